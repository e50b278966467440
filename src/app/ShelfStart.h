#pragma once
// The start without a game: the shelf of the games the player knows (shelf/GameShelf.h), run on
// the player's host before the game, so that the chosen game then starts as if given with
// --game. A headless run prints the shelf's entries and checks its script's checks on the shelf
// as in a game ("expect scene shelf", "expect picture").

#include <optional>
#include <string>

#include "app/PlayerOptions.h"
#include "platform/Host.h"

struct ShelfStartResult {
  std::string gameFolder;  // the game chosen; empty when the player left the shelf
  int exitStatus = 0;      // the program's status when no game was chosen
  int frames = 0;          // the frames the shelf took, which the game's frame count goes on from
};

// A game picked on the shelf that could not start: its path as the shelf lists it, and why.
struct ShelfStartFailure {
  std::string path;
  std::string message;
};

// Shows the shelf, `framesBefore` frames into the run; after `failure`, with the game that
// failed marked and under the cursor.
ShelfStartResult RunShelfStart(platform::Host& host, const PlayerOptions& options,
                               const std::optional<ShelfStartFailure>& failure = std::nullopt, int framesBefore = 0);
