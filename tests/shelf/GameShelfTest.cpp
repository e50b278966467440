#include <gtest/gtest.h>

#include "shelf/GameShelf.h"
#include "support/FakeHost.h"

namespace {

std::vector<ShelfEntry> SixGames() {
  std::vector<ShelfEntry> entries;
  for (int i = 0; i < 6; ++i) entries.push_back({"/games/g" + std::to_string(i) + "/", "Game " + std::to_string(i)});
  return entries;
}

struct ShelfFixture {
  FakeHost host;
  TMultiInput input{host};
  TGameShelf shelf{host, SixGames(), "/home/me/games/"};

  // One frame in which `button` was pressed (and, for arrows, fired its repeat).
  void Press(TInputButton button) {
    input.Pressed = input.Repeated = ButtonBit(button);
    shelf.Step(input);
    input.Pressed = input.Repeated = 0;
  }
};

}  // namespace

// The cursor wraps at the ends of the list and the visible rows follow it.
TEST(GameShelf, CursorMovesWrapsAndScrolls) {
  ShelfFixture f;
  struct Move {
    TInputButton button;
    int cursor, top;
  };
  const Move moves[] = {
      {ibUp, 5, 2},    // from the first to the last, which shows at the bottom row
      {ibDown, 0, 0},  // and back to the first
      {ibRight, 4, 1}, {ibRight, 5, 2}, {ibLeft, 1, 1}, {ibLeft, 0, 0}, {ibDown, 1, 0},
  };
  for (const Move& move : moves) {
    f.Press(move.button);
    EXPECT_EQ(f.shelf.Cursor(), move.cursor);
    EXPECT_EQ(f.shelf.Top(), move.top);
  }
  EXPECT_FALSE(f.shelf.Done());
}

TEST(GameShelf, DecisionPicksTheGameUnderTheCursor) {
  ShelfFixture f;
  f.Press(ibDown);
  f.Press(ibDecision);
  EXPECT_TRUE(f.shelf.Done());
  ASSERT_TRUE(f.shelf.Chosen().has_value());
  EXPECT_EQ(f.shelf.Chosen()->path, "/games/g1/");
}

TEST(GameShelf, CancelLeavesWithoutAGame) {
  ShelfFixture f;
  f.Press(ibCancel);
  EXPECT_TRUE(f.shelf.Done());
  EXPECT_FALSE(f.shelf.Chosen().has_value());
}

// A click picks the row under the pointer, counted from the first visible row.
TEST(GameShelf, ClickPicksTheRowUnderThePointer) {
  ShelfFixture f;
  EXPECT_EQ(f.shelf.RowAt(160, 20), -1);  // the header
  EXPECT_EQ(f.shelf.RowAt(160, 40), 0);
  f.Press(ibUp);          // rows 2 to 5 visible
  f.shelf.Click(4, 100);  // left of the rows
  f.shelf.Step(f.input);
  EXPECT_FALSE(f.shelf.Done());
  f.shelf.Click(160, 170);  // the fourth visible row
  f.shelf.Step(f.input);
  ASSERT_TRUE(f.shelf.Chosen().has_value());
  EXPECT_EQ(f.shelf.Chosen()->path, "/games/g5/");
}

// Run on the host: frames are presented until the window is closed, which leaves the shelf.
TEST(GameShelf, ClosingTheWindowEndsTheShelf) {
  FakeHost host;
  TGameShelf shelf(host, SixGames(), "/home/me/games/");
  host.queue.push_back(platform::Event{});  // a quit event
  const TGameShelf::TResult result = shelf.Run(smWindow, 2);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_FALSE(result.chosen.has_value());
  EXPECT_EQ(host.mode, platform::ScreenMode::Window);
  EXPECT_EQ(host.zoom, 2);
}
