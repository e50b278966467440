#pragma once
// GameLint: `torvel-data lint GAME`, the checks themselves. Reads the game folder with the
// player's own readers (database, map tree, every map unit), finds its resources with the
// player's resource lookup (the game folder, then the runtime package) and measures its message
// lines with the message window's own measure, in the game's code page; returns what would break
// in play (errors) and what looks like a slip (warnings).

#include <string>

#include "LintFindings.h"

// Raises std::exception only when the folder holds no game at all; a file that does not read
// is a finding.
LintFindings LintGame(const std::string& folder);
