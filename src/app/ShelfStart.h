#pragma once
// The start without a game: the shelf of the games the player knows (shelf/GameShelf.h), run on
// the player's host before the game, so that the chosen game then starts as if given with
// --game. A headless run prints the shelf's entries and checks its script's checks on the shelf
// as in a game ("expect scene shelf", "expect picture").

#include <string>

#include "app/PlayerOptions.h"
#include "platform/Host.h"

struct ShelfStartResult {
  std::string gameFolder;  // the game chosen; empty when the player left the shelf
  int exitStatus = 0;      // the program's status when no game was chosen
  int frames = 0;          // the frames the shelf took, which the game's frame count goes on from
};

ShelfStartResult RunShelfStart(platform::Host& host, const PlayerOptions& options);
