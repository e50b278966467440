#pragma once
// The game folder's TORVEL_RT.ini says whether the game carries every resource itself. When it
// cannot be read and the shared runtime package is missing, the file is the fault to report.

#include <optional>

#include "files/GameFiles.h"

// What keeps GameFolder's TORVEL_RT.ini from being read (too large, no regular file, no access),
// naming the file and the cause; nothing when it is missing or reads.
std::optional<GameFolderFault> FindGameIniFault();
