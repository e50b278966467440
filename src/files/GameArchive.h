#pragma once
// Games played straight from their zip archive. The archive is mounted (platform/MountedTree.h)
// under "<archive path>!/", so that the game folder inside it is read by the same resource
// lookup, ini reading and data loading as a folder on disk, under the same rules: names stay
// inside the game folder, every read is capped. Nothing is unpacked to disk; the saves of such a
// game go to the user's data folder, since the game folder cannot be written.

#include <stdexcept>
#include <string>

#include "files/GameFiles.h"

// True when `path` names a regular file (links followed): a game given as its archive.
bool IsGameArchive(const std::string& path);

// Opens the zip archive at `archivePath`, mounts it and returns the game folder inside it, ending
// in '/': the archive's root when the database TORVEL_RT.ldb lies there, else the one folder at
// its root that holds it. Raises platform::EArchiveRefused or platform::EFileRefused with a
// message for the player (not a zip, damaged, too many members, no game or more than one in it).
std::string MountGameArchive(const std::string& archivePath);
// Forgets an archive MountGameArchive mounted; its paths read as missing from then on.
void UnmountGameArchive(const std::string& archivePath);

// The game folder for a path the player names: a folder as it stands, an archive mounted as
// MountGameArchive does.
std::string OpenGameLocation(const std::string& path);

// What the player is told when OpenGameLocation raised `error` for `path`: a file that is no zip
// archive at all is "Not a folder", as the player asks for a game's folder or its archive.
GameFolderFault GameLocationFault(const std::string& path, const std::runtime_error& error);

// The archive the folder lies in, or the empty string for a folder on disk.
std::string GameArchiveOf(const std::string& folder);
