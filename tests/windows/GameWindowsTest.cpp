// Windows: opening and closing, cursor movement, scrolling lists, arrows, backdrops; small
// golden pictures of what a window shows.
#include <gtest/gtest.h>

#include "battle/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "graphics/TestPictures.h"
#include "input/MultiInput.h"
#include "platform/Host.h"
#include "windows/GameWindows.h"

namespace {

// A list whose items read "Item N".
class TListWindow : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;
  // Each row shows its own index, so pixel comparisons and golden pictures change whenever a
  // different item lands on a row.
  void DrawItem(int x, int y, int index) override { DrawText(x, y, "Item " + std::to_string(index), 0, false); }
};

// Fixture that wires a headless host, input, a 320 x 240 board and a system graphic into one
// context; every window in a test is built on that context.
class Windows : public testing::Test {
 protected:
  std::unique_ptr<platform::Host> host = platform::CreateHeadlessHost({});
  TMultiInput input{*host};
  TTesselBoard board{320, 240};
  // The system graphic draws onto the board; SetUp fills its system sheet before any window uses
  // it.
  TLcfSystemGraphic graphic{board};
  TWindowContext context;
  int cursorSounds = 0;

  void SetUp() override {
    testpics::MakeSystemSheet(graphic.SystemSheet);
    context.SystemGraphic = &graphic;
    context.Board = &board;
    context.Input = &input;
    // Counting instead of playing lets tests check how many cursor sounds the windows asked for;
    // in the wrap test one up and one down give two.
    context.PlayCursorSound = [this] { ++cursorSounds; };
  }

  // One frame with `buttons` as the repeated buttons.
  void Frame(TLcfWindow& window, uint32_t buttons = 0) {
    // Only the repeat buttons are set for a frame, and they are cleared after Update so that a
    // later Frame without buttons, or a Draw, sees no leftover press.
    input.Repeated = buttons;
    window.Update();
    input.Repeated = 0;
  }
  std::vector<uint16_t> Shown(TLcfWindow& window) {
    // One fill colour before every draw makes two results comparable pixel by pixel, so any
    // difference is the window's own drawing.
    board.FillRect({0, 0, 320, 240}, 0x204060);
    window.Draw();
    // Copies all 320 x 240 pixels, so the result stays valid after the board is drawn on again.
    return {board.Pixels(), board.Pixels() + 320 * 240};
  }
  // A list of `count` items in a box with four visible rows, cursor active.
  void OpenList(TLcfWindow& window, int count, int columns = 1) {
    // Columns is set before Setup and ItemCount before Refresh; the 80-pixel-high box is what
    // gives the four visible rows the tests expect.
    window.Columns = columns;
    window.Setup(20, 20, 160, 80, false);
    window.ItemCount = count;
    window.Refresh();
    window.SetActive(true);
  }
};

TEST_F(Windows, OpensOverSevenFramesFromTheMiddleLine) {
  TListWindow window(context);
  // Setup with true starts at OpenState 1, and the window drawn in that state must leave the board
  // exactly as it was.
  window.SetupAndRefresh(20, 20, 160, 80, true);
  const auto background = Shown(window);
  board.FillRect({0, 0, 320, 240}, 0x204060);
  EXPECT_EQ(window.OpenState, 1);
  EXPECT_EQ(Shown(window), std::vector<uint16_t>(background));  // nothing visible yet
  TListWindow open(context);
  open.SetupAndRefresh(20, 20, 160, 80, false);
  // Seven updates take OpenState from 1 to 8, and IsReady stays false before each of them.
  for (int frame = 1; frame <= 7; ++frame) {
    EXPECT_FALSE(window.IsReady());
    Frame(window);
  }
  EXPECT_EQ(window.OpenState, 8);
  EXPECT_TRUE(window.IsReady());
  // A window that has finished opening must look exactly like one set up already open.
  EXPECT_EQ(Shown(window), Shown(open));
  // Half way the box covers the middle rows only.
  TListWindow half(context);
  half.SetupAndRefresh(20, 20, 160, 80, true);
  // Four frames take OpenState from 1 to 5; the two checks below sit on either side of the inset,
  // at rows 20 + 16 and 20 + 17 of column 100.
  for (int frame = 0; frame < 4; ++frame) Frame(half);  // OpenState 5: inset Trunc(80 x 0.214) = 17
  const auto shown = Shown(half);
  EXPECT_EQ(shown[(20 + 16) * 320 + 100], background[(20 + 16) * 320 + 100]);
  EXPECT_NE(shown[(20 + 17) * 320 + 100], background[(20 + 17) * 320 + 100]);
}

TEST_F(Windows, CloseShrinksAndReleasesAfterSevenFrames) {
  TListWindow window(context);
  OpenList(window, 3);
  // Close hides the cursor at once; the image survives six frames and is released on the seventh,
  // leaving CloseState back at 0.
  window.Close();
  EXPECT_FALSE(window.CursorVisible);
  for (int frame = 0; frame < 6; ++frame) Frame(window);
  EXPECT_TRUE(window.HasImage());
  Frame(window);
  EXPECT_FALSE(window.HasImage());
  EXPECT_EQ(window.CloseState, 0);
  window.Draw();  // a released window draws nothing and does not fail
}

TEST_F(Windows, ShortListWrapsAroundLongListStopsAtTheEnds) {
  TListWindow shortList(context);
  OpenList(shortList, 3);
  EXPECT_EQ(shortList.VisibleRows, 4);
  // Three items fit in four rows, so up from item 0 wraps to the last item 2 and down from there
  // wraps back to 0.
  Frame(shortList, ButtonBit(ibUp));
  EXPECT_EQ(shortList.Index, 2);
  Frame(shortList, ButtonBit(ibDown));
  EXPECT_EQ(shortList.Index, 0);
  EXPECT_EQ(cursorSounds, 2);

  TListWindow longList(context);
  OpenList(longList, 10);
  // Ten items are more than the box shows, so up at item 0 does not wrap.
  Frame(longList, ButtonBit(ibUp));
  EXPECT_EQ(longList.Index, 0);
  for (int step = 0; step < 3; ++step) Frame(longList, ButtonBit(ibDown));
  EXPECT_EQ(longList.Index, 3);
  EXPECT_EQ(longList.TopRow, 0);
  Frame(longList, ButtonBit(ibDown));  // past the last visible row: scroll one row
  EXPECT_EQ(longList.Index, 4);
  EXPECT_EQ(longList.TopRow, 1);
  EXPECT_EQ(longList.ScrollOffset, -12);  // started at -16 and moved 4 in the same frame
  // The offset rises by 4 each frame, so a 16-pixel row scroll takes four frames counting the one
  // the press started.
  std::vector<int> offsets;
  for (int frame = 0; frame < 3; ++frame) {
    Frame(longList, ButtonBit(ibDown));  // ignored while the scroll runs
    offsets.push_back(longList.ScrollOffset);
  }
  EXPECT_EQ(offsets, (std::vector<int>{-8, -4, 0}));
  EXPECT_EQ(longList.Index, 4);
  // Down lands on every fifth frame, eight times in all, more than the five needed; the index
  // stops at the last item 9 with TopRow 9 - 4 + 1 = 6.
  for (int step = 0; step < 40; ++step) Frame(longList, step % 5 == 0 ? ButtonBit(ibDown) : 0);
  EXPECT_EQ(longList.Index, 9);
  EXPECT_EQ(longList.TopRow, 6);
  // At the last item of a long list down does not wrap either.
  Frame(longList, ButtonBit(ibDown));
  EXPECT_EQ(longList.Index, 9);
}

TEST_F(Windows, SeveralColumnsMoveByRowAndColumn) {
  TListWindow window(context);
  OpenList(window, 9, 2);
  // With two columns right moves one item and down one row of two: 0 to 1 to 3, then left to 2 and
  // up to 0.
  Frame(window, ButtonBit(ibRight));
  EXPECT_EQ(window.Index, 1);
  Frame(window, ButtonBit(ibDown));
  EXPECT_EQ(window.Index, 3);
  Frame(window, ButtonBit(ibLeft));
  EXPECT_EQ(window.Index, 2);
  Frame(window, ButtonBit(ibUp));
  EXPECT_EQ(window.Index, 0);
  // Nine items in two columns make five rows, more than the four visible, so up on the first row
  // stays put.
  Frame(window, ButtonBit(ibUp));
  EXPECT_EQ(window.Index, 0);
  window.SetIndex(7);
  // Item 7 + 2 would be past the end, so the test expects the cursor on the last item instead.
  Frame(window, ButtonBit(ibDown));  // to item 8, the last, scrolling one row
  EXPECT_EQ(window.Index, 8);
  EXPECT_EQ(window.TopRow, 1);
}

TEST_F(Windows, EmptyOneColumnListIgnoresMoves) {
  TListWindow window(context);
  // With no items the index stays 0, and neither up nor down changes it.
  OpenList(window, 0);
  Frame(window, ButtonBit(ibDown));
  Frame(window, ButtonBit(ibUp));
  EXPECT_EQ(window.Index, 0);
}

TEST_F(Windows, SetIndexOnAnEmptyListLeavesNoItemChosen) {
  TListWindow window(context);
  OpenList(window, 0);
  // SetIndex keeps the index within 0 to ItemCount - 1; with no items that range is empty and the
  // index becomes -1, while on three items -4 gives 0 and 7 gives 2.
  window.SetIndex(0);
  EXPECT_EQ(window.Index, -1);
  window.SetIndex(5);
  EXPECT_EQ(window.Index, -1);
  window.ItemCount = 3;
  window.SetIndex(-4);
  EXPECT_EQ(window.Index, 0);
  window.SetIndex(7);
  EXPECT_EQ(window.Index, 2);
}

TEST_F(Windows, ArrowsShowWhileMoreRowsExistAndBlinkEvery40Frames) {
  TListWindow window(context);
  OpenList(window, 10);
  window.SetIndex(6);  // rows 3..6 visible
  EXPECT_EQ(window.TopRow, 3);
  // The up arrow is probed 6 pixels below the box top and the down arrow 6 pixels above its
  // bottom, both at x = 20 + 80; system colour 5 marks an arrow pixel.
  auto arrowsAt = [&](int frameCounter) {
    window.FrameCounter = frameCounter;
    board.Clear();
    window.Draw();
    const bool up = board.ScanLine(20 + 6)[20 + 80] == graphic.SystemSheet.ColorTable[5];
    const bool down = board.ScanLine(20 + 80 - 8 + 2)[20 + 80] == graphic.SystemSheet.ColorTable[5];
    return std::pair{up, down};
  };
  // Arrows show for FrameCounter 0 to 19 and hide for 20 to 39, repeating every 40 frames.
  EXPECT_EQ(arrowsAt(0), std::pair(true, true));
  EXPECT_EQ(arrowsAt(19), std::pair(true, true));
  EXPECT_EQ(arrowsAt(20), std::pair(false, false));
  EXPECT_EQ(arrowsAt(39), std::pair(false, false));
  EXPECT_EQ(arrowsAt(40), std::pair(true, true));
  // At TopRow 0 only the down arrow shows; at TopRow 6 the last four of ten rows are visible, so
  // only the up arrow shows.
  window.SetTopRow(0);
  EXPECT_EQ(arrowsAt(40), std::pair(false, true));
  window.SetTopRow(6);
  EXPECT_EQ(arrowsAt(40), std::pair(true, false));
}

TEST_F(Windows, TranslucentBackdropAndMessageTransparentOption) {
  context.TranslucentWindows = [] { return true; };
  // Each window is opened after its option is set: translucent gets a backdrop of opacity 160, and
  // bare, opened once MessageTransparent returns true, gets none.
  TListWindow translucent(context);
  OpenList(translucent, 3);
  EXPECT_EQ(translucent.Backdrop.Opacity, 160);
  const auto withBackdrop = Shown(translucent);
  context.MessageTransparent = [] { return true; };
  TListWindow bare(context);
  OpenList(bare, 3);
  EXPECT_TRUE(bare.NoBackdrop);
  const auto withoutBackdrop = Shown(bare);
  // Inside the frame: the backdrop tints the board, without it the board shows through.
  const int inside = (20 + 60) * 320 + 150;
  EXPECT_NE(withBackdrop[inside], withoutBackdrop[inside]);
  // Shown copied the board, so refilling it gives the plain background to compare with.
  board.FillRect({0, 0, 320, 240}, 0x204060);
  EXPECT_EQ(withoutBackdrop[inside], board.ScanLine(80)[150]);
}

TEST_F(Windows, HelpAndGoldWindows) {
  TLcfHelpWindow help(context);
  help.Setup(0, 0, 320, 32, false);
  // The stored text has the byte 1 in place of each space, the narrow space measured in the
  // message tests.
  help.SetText("Heals 50 HP");
  EXPECT_EQ(help.Text(),
            "Heals\x01"
            "50\x01HP");
  EXPECT_FALSE(help.Contents.IsRectBlank(Bounds(8, 10, 60, 12)));
  // Release empties the text as well as the image.
  help.Release();
  EXPECT_EQ(help.Text(), "");

  // The database and party state are never handed to the gold window; they are only alive while it
  // is set up and drawn, with term 95 as the currency text and 1234 gold.
  TSTJMBPCWUWX database;
  database.Vocabulary.SetTerm(95, "G");
  TLcfgPartyState partyState;
  partyState.Party.GainGold(1234);
  TLcfGoldWindow gold(context);
  gold.SetupAndRefresh(0, 0, 120, 32, true);
  EXPECT_TRUE(gold.Contents.IsRectBlank(Bounds(20, 10, 90, 12)));  // not drawn while opening
  // Seven frames finish the opening, after which the gold text appears in Contents.
  for (int frame = 0; frame < 7; ++frame) Frame(gold);
  EXPECT_FALSE(gold.Contents.IsRectBlank(Bounds(20, 10, 90, 12)));
}

TEST_F(Windows, ListGolden) {
  context.TranslucentWindows = [] { return true; };
  TListWindow list(context);
  OpenList(list, 12, 2);
  list.SetIndex(9);
  TListWindow opaque(context);
  // list was set up while windows were translucent and opaque is set up after the option turns
  // false, so the golden picture holds one window of each kind.
  context.TranslucentWindows = [] { return false; };
  opaque.Setup(190, 20, 110, 64, false);
  opaque.ItemCount = 6;
  opaque.Refresh();
  opaque.SetActive(true);
  Frame(opaque, ButtonBit(ibDown));
  // Quiet frames between presses let earlier movement settle, so that the last press starts a
  // scroll that is still running when the board is drawn.
  for (int frame = 0; frame < 5; ++frame) Frame(opaque, frame == 0 ? ButtonBit(ibDown) : 0);
  Frame(opaque, ButtonBit(ibDown));  // scroll starts
  board.FillRect({0, 0, 320, 240}, 0x406080);
  list.Draw();
  opaque.Draw();  // mid-scroll
  EXPECT_EQ(opaque.TopRow, 1);
  EXPECT_NE(opaque.ScrollOffset, 0);
  EXPECT_EQ(testpics::CompareWithGolden(board, "scenes/list_windows"), "");
}

TEST_F(Windows, ScrollThroughTheRingShowsEveryRowInOrder) {
  // Scrolling down a whole list one row at a time, through every slot of the ring: one frame
  // into a scroll the picture is the previous one moved up 4 pixels, and once the scroll ends
  // it is the picture of a window refreshed at that top row.
  TListWindow scrolled(context);
  OpenList(scrolled, 14);
  // Three downs reach item 3, the last visible row, so each later down scrolls by one row.
  for (int step = 0; step < 3; ++step) Frame(scrolled, ButtonBit(ibDown));
  // The compared band stops 4 pixels short of the visible rows, because the moved picture leaves
  // that much new space at its bottom.
  const int band = scrolled.VisibleRows * scrolled.RowHeight;
  // Ten scrolls over 14 items take TopRow from 0 to 10, the last possible top row.
  for (int step = 0; step < 10; ++step) {
    SCOPED_TRACE(step);
    scrolled.Compose();
    TTesselSheet before(160, 80);
    // Copy taken before the press, as the next Compose redraws scrolled.Image.
    before.Draw(0, 0, scrolled.Image, scrolled.Image.BoundsRect());
    Frame(scrolled, ButtonBit(ibDown));
    // One frame into a scroll the rows must have moved exactly 4 pixels.
    ASSERT_EQ(scrolled.ScrollOffset, -12);
    scrolled.Compose();
    // Compare the item text only: the background stays in place while the items move.
    auto text = [&](const TTesselSheet& image, int y, int x) {
      // A pixel equal to CleanBack at the same spot is background and becomes 0, so only text
      // pixels are compared.
      const uint8_t v = image.ScanLine(y)[x];
      return v == scrolled.CleanBack.ScanLine(y)[x] ? 0 : v;
    };
    // Row 8 + y of the new image must match row 12 + y of the old one: the band starts 8 pixels
    // into the image and has moved up 4.
    for (int y = 0; y < band - 4; ++y)
      for (int x = 0; x < 160; ++x) ASSERT_EQ(text(scrolled.Image, 8 + y, x), text(before, 12 + y, x)) << x << "," << y;
    // Three more frames bring the offset through -8 and -4 to 0.
    for (int frame = 0; frame < 3; ++frame) Frame(scrolled);
    TListWindow fresh(context);
    OpenList(fresh, 14);
    fresh.SetIndex(scrolled.Index);
    // A fresh window set straight to the same index must land on the same TopRow for the two
    // pictures to be comparable.
    ASSERT_EQ(fresh.TopRow, scrolled.TopRow);
    scrolled.Compose();
    fresh.Compose();
    // Once the scroll ends, the scrolled window's image must equal the fresh one over all 160 x 80
    // pixels.
    EXPECT_TRUE(std::equal(scrolled.Image.Pixels(), scrolled.Image.Pixels() + 160 * 80, fresh.Image.Pixels()));
  }
}

}  // namespace
