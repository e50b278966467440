/*
 * Mounts a zip archive under a root computed from its absolute path, finds the game folder inside
 * it, and maps a mounted folder back to its archive. MountGameArchive opens, mounts and searches
 * in that order, and it removes the mount again when the search throws. UnmountGameArchive
 * recomputes the same root from the archive path, so both calls must normalise the path the same
 * way.
 */
#include "files/GameArchive.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/FileLookup.h"
#include "platform/MountedTree.h"
#include "platform/SafeFile.h"
#include "platform/TextCodec.h"
#include "platform/archive/ArchiveTree.h"
#include "platform/archive/ZipArchive.h"

namespace {

constexpr const char* kDatabaseName = "TORVEL_RT.ldb";

// Made absolute and normalised so that different spellings of one archive path, such as
// "x/../Game.zip" and "Game.zip", yield the same mount root for mounting and unmounting.
std::string AbsoluteArchivePath(const std::string& path) {
  std::error_code error;
  return std::filesystem::absolute(path, error).lexically_normal().string();
}

bool HoldsDatabase(const std::string& folder) {
  return !platform::FindFileNoCase(folder, kDatabaseName, platform::EntryKind::File).empty();
}

// The game folder inside a mounted archive's root: the root itself, or the one folder at the root
// that holds the database.
std::string FindGameFolderInArchive(const std::string& root, const platform::MountedTree& tree,
                                    const std::string& archivePath) {
  // A database at the root wins, and the folders below are then not looked at.
  if (HoldsDatabase(root)) return root;
  std::vector<std::string> games;
  // Only folders directly at the root are checked; each is named root + name + "/".
  for (const platform::MountedTree::Entry& entry : *tree.List("")) {
    if (entry.kind != platform::EntryKind::Folder) continue;
    const std::string folder = root + entry.name + "/";
    if (HoldsDatabase(folder)) games.push_back(folder);
  }
  // Exactly one game folder is accepted; none or several throw, carrying a message for the player
  // and a short reason.
  if (games.size() == 1) return games.front();
  throw platform::EArchiveRefused("The archive \"" + archivePath + "\" " +
                                      (games.empty() ? "holds no game: there is no " + std::string(kDatabaseName) +
                                                           " at its root or in a folder at its root."
                                                     : "holds " + std::to_string(games.size()) +
                                                           " games, one in each of several folders at its "
                                                           "root; unpack it and open the game's folder."),
                                  games.empty() ? "no game in the archive" : "several games in the archive");
}

}  // namespace

bool IsGameArchive(const std::string& path) {
  // A path inside a mounted archive is never taken for an archive, so an archive within an archive
  // is not mounted.
  return !platform::IsMountedPath(path) && platform::EntryKindOf(path) == platform::EntryKind::File;
}

std::string MountGameArchive(const std::string& archivePath) {
  const std::string path = AbsoluteArchivePath(archivePath);
  auto tree = std::make_shared<platform::ArchiveTree>(platform::ZipArchive::OpenFile(path));
  const std::string root = platform::MountRootFor(path);
  // The mount comes before the search because the lookup reads through it. An exception from
  // OpenFile happens before MountTree, so only a failed search needs the unmount below.
  platform::MountTree(root, tree);
  try {
    return FindGameFolderInArchive(root, *tree, path);
  } catch (...) {
    platform::UnmountTree(root);
    throw;
  }
}

void UnmountGameArchive(const std::string& archivePath) {
  platform::UnmountTree(platform::MountRootFor(AbsoluteArchivePath(archivePath)));
}

std::string OpenGameLocation(const std::string& path) { return IsGameArchive(path) ? MountGameArchive(path) : path; }

GameFolderFault GameLocationFault(const std::string& path, const std::runtime_error& error) {
  // A file named as an archive is one the player meant to open as such: a damaged download.
  const std::string extension = FoldAsciiCase(std::filesystem::path(path).extension().string());
  const auto* refused = dynamic_cast<const platform::EArchiveRefused*>(&error);
  // The extension is case-folded, so ".ZIP" counts as a zip, and a damaged zip keeps its own error
  // text.
  if (refused && refused->Reason() == platform::NotAZipArchive && extension != ".zip")
    return {"Not a folder", "\"" + path +
                                "\" is neither a game's folder nor a zip archive. The player opens a game's "
                                "folder, the one that holds its TORVEL_RT.ldb, or the game's zip archive."};
  return {"Cannot open the game", error.what()};
}

std::string GameArchiveOf(const std::string& folder) {
  const std::optional<platform::MountedPath> mounted = platform::FindMountedPath(folder);
  if (!mounted) return {};
  // A root of "/games/Shore.zip!/" gives "/games/Shore.zip".
  return mounted->root.substr(0, mounted->root.size() - 2);  // without "!/"
}
