#pragma once
// The game shelf: the screen the player shows when it is started without a game. It lists the
// games it knows (ShelfEntries.h), each with its title and a small picture of its title screen,
// and lets the player pick one with the arrows and Decision (keyboard or game controller, as
// the game's keys map them) or a click on its row; Cancel or closing the window leaves.
//
// The shelf runs its own display component on the host, at the game's frame rate, so F4 and F5
// work as in a game and a headless run counts its frames and takes its input script the same way.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "graphics/TesselDraw.h"
#include "input/MultiInput.h"
#include "shelf/ShelfEntries.h"
#include "shelf/ShelfLook.h"
#include "shelf/ShelfThumbnail.h"

class TGameShelf {
 public:
  static constexpr int VisibleRows = 4;
  static constexpr int ThumbnailWidth = 48;
  static constexpr int ThumbnailHeight = 36;

  // `emptyHint` is the games folder in use: shown when the shelf has no games (where to put
  // them), and offered by the settings scene (F1).
  TGameShelf(platform::Host& host, std::vector<ShelfEntry> entries, std::string emptyHint);
  ~TGameShelf();

  struct TResult {
    std::optional<ShelfEntry> chosen;  // nothing: the player left the shelf
    int exitStatus = 0;                // non-zero after an error was shown
  };
  // Shows the shelf in `mode` at `zoom` until a game is chosen or the player leaves.
  TResult Run(TScreenMode mode, int zoom);
  // The game at `path` was picked and could not start: the header says so and the cursor rests
  // on it.
  void ShowStartFailure(const std::string& path);

  // --- One frame, for the loop and for tests ---
  // Takes the input of the frame: moves the cursor, picks or leaves.
  void Step(const TMultiInput& input);
  // A click of the left mouse button at a board point (from the frame's events).
  void Click(int x, int y);
  // Draws the whole shelf into `board`.
  void Draw(TTesselBoard& board);
  // The entry whose row holds the board point, or -1.
  int RowAt(int x, int y) const;

  int Cursor() const { return cursor_; }
  int Top() const { return top_; }
  bool Done() const { return done_; }
  const std::optional<ShelfEntry>& Chosen() const { return chosen_; }

 private:
  TRect RowRect(int visibleRow) const;
  void MoveCursor(int to);
  void Pick(int index);
  void DrawRow(TTesselBoard& board, int index, const TRect& rect);
  void DrawKindAndLanguages(TTesselBoard& board, const ShelfEntry& entry, int x, int y, int width) const;
  const ShelfThumbnail* ThumbnailOf(int index);
  void RunFrames(TTesselDraw& draw, TMultiInput& input);

  platform::Host& host_;
  std::vector<ShelfEntry> entries_;
  std::string emptyHint_;
  // Read when a row first shows; nothing inside when the game has no picture.
  std::vector<std::optional<std::optional<ShelfThumbnail>>> thumbnails_;
  TShelfLook look_;
  int cursor_ = 0;
  int top_ = 0;
  bool done_ = false;
  std::optional<ShelfEntry> chosen_;
  std::string notice_;  // said in the header instead of the prompt, until a game is picked
  std::vector<std::pair<int, int>> clicks_;
};
