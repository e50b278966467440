#pragma once
// The title screen of a game new-game makes: a night sky over hills, drawn here, with the game's
// own name written large across it in the player's font, so that every new game opens on its own
// name.

#include <string>

// Writes the 320 x 240 title picture to `path` as a PNG, with `titleBytes` (the title in the
// game's code page `codePage`) centred in its upper half. Raises std::runtime_error when the
// file cannot be written.
void WriteTitlePicture(const std::string& path, const std::string& titleBytes, int codePage);
