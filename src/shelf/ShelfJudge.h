#pragma once
// Judging a game on the shelf before it is started: cheap looks at what a game needs to start
// (its database and map tree present and starting as such files start, its archive readable),
// so that a broken game is marked on the shelf with its reason instead of failing when picked.
// Nothing here reads a whole data file from disk: only the first bytes of each.

#include <stdexcept>
#include <string>

// What keeps the game in `folder` (a folder on disk or inside a mounted archive) from starting,
// in a few words for the shelf's row ("no map tree TORVEL_RT.lmt"); empty when the
// database and the map tree look sound.
std::string JudgeShelfGame(const std::string& folder);

// The few words for an archive that could not be mounted (files/GameArchive.h raised `error`).
std::string ArchiveProblem(const std::exception& error);
