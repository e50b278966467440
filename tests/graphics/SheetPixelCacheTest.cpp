// The opaque blits from converted colours against the portable per-pixel path: the first draw of
// a sheet's state goes the portable way, the second copies from the cache, and both must give
// the same picture, on random sheets and after every kind of change to the source.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "graphics/SheetPixelCache.h"
#include "graphics/TesselSheet.h"

namespace {

// A small generator of our own, so that the cases are the same on every machine.
struct Random {
  uint32_t state;
  uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
};

// A sheet of random indices, `zeroPercent` of them 0, with a random palette.
TTesselSheet RandomSheet(int width, int height, int zeroPercent, uint32_t seed) {
  Random random{seed};
  TTesselSheet sheet(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      sheet.ScanLine(y)[x] = random.Below(100) < zeroPercent ? 0 : static_cast<uint8_t>(1 + random.Below(255));
  for (int i = 0; i < 256; ++i) sheet.SetPaletteColor(i, random.Below(256), random.Below(256), random.Below(256));
  sheet.UpdateColorTable();
  return sheet;
}

TTesselBoard NoisyBoard(int width, int height, uint32_t seed) {
  Random random{seed};
  TTesselBoard board(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) board.ScanLine(y)[x] = static_cast<uint16_t>(random.Next());
  return board;
}

std::vector<uint16_t> Pixels(const TTesselBoard& board) {
  return {board.Pixels(), board.Pixels() + board.Width() * board.Height()};
}

// The same pixels, colour table and drawing settings in a sheet that has never been drawn, so
// that its first draw takes the portable path.
std::unique_ptr<TTesselSheet> FreshCopy(const TTesselSheet& sheet) {
  auto copy = std::make_unique<TTesselSheet>(sheet.Width(), sheet.Height());
  if (sheet.Width() > 0 && sheet.Height() > 0)
    std::memcpy(copy->Pixels(), sheet.Pixels(), static_cast<size_t>(sheet.Width()) * sheet.Height());
  copy->ColorTable = sheet.ColorTable;
  copy->Brightness = sheet.Brightness;
  copy->Transparent = sheet.Transparent;
  copy->Opacity = sheet.Opacity;
  return copy;
}

TEST(SheetPixelCache, CachedDrawsMatchThePortablePathOnRandomSheets) {
  struct Case {
    int width, height, zeroPercent;
    bool keyed;
    int opacity;
    TRect source;
    int x, y;
  };
  const Case cases[] = {
      {1, 1, 0, false, 255, {0, 0, 1, 1}, 3, 4},          {7, 5, 30, true, 255, {0, 0, 7, 5}, 0, 0},
      {8, 8, 0, true, 255, {0, 0, 8, 8}, 8, 8},           {8, 8, 100, true, 255, {0, 0, 8, 8}, 1, 1},
      {13, 29, 12, true, 255, {2, 3, 11, 27}, -3, 5},     {64, 40, 12, true, 300, {5, 7, 61, 39}, 30, -9},
      {64, 40, 50, false, 255, {-6, -4, 70, 50}, 2, 2},   {96, 96, 80, true, 255, {16, 0, 112, 96}, -40, 20},
      {300, 17, 5, true, 255, {1, 1, 299, 16}, -100, 30}, {33, 65, 12, true, 128, {0, 0, 33, 65}, 10, 0},
      {33, 65, 12, false, 0, {3, 9, 30, 60}, 10, 0},      {50, 50, 20, true, 255, {9, 9, 9, 40}, 0, 0},
  };
  uint32_t seed = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " zero " << c.zeroPercent << "% keyed " << c.keyed
                                    << " opacity " << c.opacity << " at " << c.x << "," << c.y);
    TTesselSheet sheet = RandomSheet(c.width, c.height, c.zeroPercent, ++seed);
    sheet.Transparent = c.keyed;
    sheet.Opacity = c.opacity;
    TTesselBoard portable = NoisyBoard(80, 60, seed), cached = NoisyBoard(80, 60, seed);
    portable.Draw(c.x, c.y, sheet, c.source);
    EXPECT_EQ(sheet.PixelCache().HeldBlocks(), 0u);
    cached.Draw(c.x, c.y, sheet, c.source);
    EXPECT_EQ(Pixels(cached), Pixels(portable));
    // Smaller pieces of the same sheet, drawn again from the blocks now held.
    for (int piece = 0; piece < 6; ++piece) {
      Random random{seed * 31 + static_cast<uint32_t>(piece)};
      const int left = random.Below(c.width), top = random.Below(c.height);
      const TRect part{left, top, left + 1 + random.Below(c.width), top + 1 + random.Below(c.height)};
      const int x = random.Below(90) - 10, y = random.Below(70) - 10;
      auto reference = FreshCopy(sheet);
      portable.Draw(x, y, *reference, part);
      cached.Draw(x, y, sheet, part);
    }
    EXPECT_EQ(Pixels(cached), Pixels(portable));
  }
}

TEST(SheetPixelCache, OpaqueDrawsUseTheCacheFromTheSecondDrawOn) {
  TTesselSheet sheet = RandomSheet(24, 16, 10, 7);
  sheet.Transparent = true;
  TTesselBoard board(40, 40);
  board.Draw(0, 0, sheet, sheet.BoundsRect());
  EXPECT_EQ(sheet.PixelCache().HeldBlocks(), 0u);
  board.Draw(0, 0, sheet, {0, 0, 8, 8});
  EXPECT_EQ(sheet.PixelCache().HeldBlocks(), 1u);  // only what is drawn is converted
  board.Draw(4, 4, sheet, sheet.BoundsRect());
  EXPECT_EQ(sheet.PixelCache().HeldBlocks(), 6u);
}

// Each change to a sheet between two cached draws must show in the next draw exactly as a
// sheet drawn for the first time with the same content shows it.
TEST(SheetPixelCache, EveryChangeOfTheSourceShowsInTheNextDraw) {
  TTesselSheet other = RandomSheet(40, 24, 20, 99);
  TPictureBitmap picture;
  picture.SetFormat(8, 40, 24);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 40; ++x) picture.Row(y)[x] = static_cast<uint8_t>(x * 5 + y);
  for (int i = 0; i < 768; ++i) picture.Palette[i] = static_cast<uint8_t>(i * 7);

  struct Change {
    const char* name;
    std::function<void(TTesselSheet&, TTesselBoard&)> apply;
  };
  const Change changes[] = {
      {"pixel written through ScanLine", [](TTesselSheet& s, TTesselBoard&) { s.ScanLine(3)[5] = 77; }},
      {"pixels written through Pixels", [](TTesselSheet& s, TTesselBoard&) { s.Pixels()[41] = 0; }},
      {"filled",
       [](TTesselSheet& s, TTesselBoard&) {
         s.FillRect({4, 4, 20, 12}, 3);
       }},
      {"drawn into from another sheet",
       [&](TTesselSheet& s, TTesselBoard&) {
         s.Draw(6, 2, other, {0, 0, 16, 16});
       }},
      {"flipped", [](TTesselSheet& s, TTesselBoard&) { s.FlipHorizontal(); }},
      {"own tone", [](TTesselSheet& s, TTesselBoard&) { s.ColorControl->SetTone(150, 60, 100, 40, true); }},
      {"screen flash", [](TTesselSheet& s, TTesselBoard&) { s.ScreenColorControl->SetFlash(31, 0, 9, 20, true); }},
      {"hue shifted", [](TTesselSheet& s, TTesselBoard&) { s.ShiftHue(120); }},
      {"board brightness", [](TTesselSheet&, TTesselBoard& b) { b.Brightness = 60; }},
      {"colour table taken from another sheet",
       [&](TTesselSheet& s, TTesselBoard&) { s.ColorTable = other.ColorTable; }},
      {"picture loaded again", [&](TTesselSheet& s, TTesselBoard&) { s.LoadFromBitmap(picture); }},
      {"resized", [](TTesselSheet& s, TTesselBoard&) { s.SetSize(17, 30); }},
      {"cleared", [](TTesselSheet& s, TTesselBoard&) { s.Clear(); }},
      {"moved over", [&](TTesselSheet& s, TTesselBoard&) { s = RandomSheet(40, 24, 20, 5); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    TTesselSheet sheet = RandomSheet(40, 24, 20, 3);
    sheet.Transparent = true;
    TTesselBoard board = NoisyBoard(48, 32, 11);
    board.Draw(2, 3, sheet, sheet.BoundsRect());
    board.Draw(2, 3, sheet, sheet.BoundsRect());  // from the cache now
    ASSERT_GT(sheet.PixelCache().HeldBlocks(), 0u);
    change.apply(sheet, board);
    sheet.Transparent = true;
    TTesselBoard expected = NoisyBoard(48, 32, 11);
    expected.Brightness = board.Brightness;
    TTesselBoard drawn = NoisyBoard(48, 32, 11);
    drawn.Brightness = board.Brightness;
    drawn.Draw(2, 3, sheet, sheet.BoundsRect());
    drawn.Draw(2, 3, sheet, sheet.BoundsRect());  // the second draw of the new state: cached again
    EXPECT_GT(sheet.PixelCache().HeldBlocks(), 0u);
    auto reference = FreshCopy(sheet);
    expected.Draw(2, 3, *reference, reference->BoundsRect());
    EXPECT_EQ(Pixels(drawn), Pixels(expected));
  }
}

TEST(SheetPixelCache, AllCachesStayWithinTheBudgetAndOnlyIdleOnesGiveWay) {
  // Each sheet needs 40 x 30 = 1200 blocks: two of them cannot both be held.
  TTesselSheet first = RandomSheet(320, 240, 10, 21), second = RandomSheet(320, 240, 10, 22);
  TTesselBoard board(320, 240);
  auto drawsLikeAFreshSheet = [&](const TTesselSheet& sheet) {
    auto reference = FreshCopy(sheet);
    TTesselBoard expected(320, 240);
    expected.Draw(0, 0, *reference, reference->BoundsRect());
    EXPECT_EQ(Pixels(board), Pixels(expected));
  };
  // Whatever other sheets of the program hold becomes idle first.
  TTesselSheet small = RandomSheet(8, 8, 0, 23);
  auto drawOthersForAWhile = [&] {
    for (uint64_t i = 0; i <= TSheetPixelCache::IdleDraws; ++i) board.Draw(0, 0, small, small.BoundsRect());
  };
  drawOthersForAWhile();
  for (int round = 0; round < 2; ++round) {
    board.Draw(0, 0, first, first.BoundsRect());
    board.Draw(0, 0, second, second.BoundsRect());
  }
  // The first sheet is drawn as often as the second: it keeps its blocks, the second is drawn
  // the portable way.
  EXPECT_EQ(first.PixelCache().HeldBlocks(), 1200u);
  EXPECT_EQ(second.PixelCache().HeldBlocks(), 0u);
  drawsLikeAFreshSheet(second);
  // Once the first has not been drawn for a while, the second takes its blocks.
  drawOthersForAWhile();
  board.Draw(0, 0, second, second.BoundsRect());
  EXPECT_EQ(second.PixelCache().HeldBlocks(), 1200u);
  EXPECT_EQ(first.PixelCache().HeldBlocks(), 0u);
  EXPECT_LE(TSheetPixelCache::AllHeldBlocks(), TSheetPixelCache::MaxBlocks);
  drawsLikeAFreshSheet(second);
  board.Draw(0, 0, first, first.BoundsRect());
  drawsLikeAFreshSheet(first);
  EXPECT_LE(TSheetPixelCache::AllHeldBlocks(), TSheetPixelCache::MaxBlocks);
}

// What a stretch must give, pixel by pixel: destination (dx, dy) inside destRect shows source
// pixel (L + (dx - DL) x SW / DW, T + (dy - DT) x SH / DH) when that lies in the sheet, keyed on
// index 0 and blended by Opacity + 1 against 256 - Opacity.
void ReferenceStretch(TTesselBoard& board, const TRect& dest, const TTesselSheet& sheet, const TRect& source) {
  const int w = sheet.Opacity >= 255 ? 256 : std::max(0, sheet.Opacity) + 1, u = 257 - w;
  for (int dy = std::max(0, dest.Top); dy < std::min(board.Height(), dest.Bottom); ++dy)
    for (int dx = std::max(0, dest.Left); dx < std::min(board.Width(), dest.Right); ++dx) {
      const int sx = source.Left + (dx - dest.Left) * source.Width() / dest.Width();
      const int sy = source.Top + (dy - dest.Top) * source.Height() / dest.Height();
      if (sx < 0 || sy < 0 || sx >= sheet.Width() || sy >= sheet.Height()) continue;
      const uint8_t v = sheet.ScanLine(sy)[sx];
      if (sheet.Transparent && v == 0) continue;
      uint16_t& d = board.ScanLine(dy)[dx];
      const int s = sheet.ColorTable[v];
      if (w == 256) {
        d = static_cast<uint16_t>(s);
        continue;
      }
      d = static_cast<uint16_t>((((s >> 11) * w + (d >> 11) * u) >> 8) << 11 |
                                ((((s >> 5) & 63) * w + ((d >> 5) & 63) * u) >> 8) << 5 |
                                (((s & 31) * w + (d & 31) * u) >> 8));
    }
}

// A cell of battle animation: empty but for a blob in its middle, on a row of other cells.
TTesselSheet CellSheet(uint32_t seed) {
  Random random{seed};
  TTesselSheet sheet(96 * 3, 96);
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 96 * 3; ++x) {
      const int cx = x % 96 - 48, cy = y - 40;
      const bool inside = cx * cx + cy * cy < 600 + random.Below(300);
      sheet.ScanLine(y)[x] = inside && random.Below(10) != 0 ? static_cast<uint8_t>(1 + random.Below(255)) : 0;
    }
  for (int i = 0; i < 256; ++i) sheet.SetPaletteColor(i, random.Below(256), random.Below(256), random.Below(256));
  sheet.UpdateColorTable();
  sheet.Transparent = true;
  return sheet;
}

TEST(SheetPixelCache, KeyedStretchesOverRowSpansDrawEveryPixelOfTheCell) {
  struct Case {
    TRect dest;
    int cell, opacity;
    bool upsideDown = false;  // the source rectangle from its bottom row up
  };
  const Case cases[] = {
      {{20, 10, 20 + 96, 10 + 96}, 1, 255, true},
      {{10, 5, 10 + 77, 5 + 77}, 1, 255},          // zoom 0.8
      {{-30, -20, -30 + 115, -20 + 115}, 0, 178},  // zoom 1.2, translucent, clipped
      {{60, 30, 60 + 192, 30 + 192}, 2, 255},      // zoom 2, clipped at the far sides
      {{0, 0, 40, 130}, 1, 90},                    // squeezed and stretched
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cell " << c.cell << " opacity " << c.opacity << " upside down "
                                    << c.upsideDown);
    TTesselSheet sheet = CellSheet(40 + static_cast<uint32_t>(c.cell));
    sheet.Opacity = c.opacity;
    const TRect source = c.upsideDown ? TRect{96 * c.cell, 95, 96 * c.cell + 96, -1} : Bounds(96 * c.cell, 0, 96, 96);
    TTesselBoard drawn = NoisyBoard(160, 120, 8), expected = NoisyBoard(160, 120, 8);
    for (int round = 0; round < 2; ++round) drawn.StretchDraw(c.dest, sheet, source);
    for (int round = 0; round < 2; ++round) ReferenceStretch(expected, c.dest, sheet, source);
    EXPECT_EQ(Pixels(drawn), Pixels(expected));
  }
}

TEST(SheetPixelCache, TranslucentKeyedDrawsOverRowSpansDrawEveryPixelOfTheCell) {
  struct Case {
    int x, y, opacity;
    TRect source;
  };
  const Case cases[] = {
      {10, 5, 178, Bounds(96, 0, 96, 96)},     // a whole cell
      {-30, 40, 90, Bounds(0, 0, 96, 96)},     // clipped on the left and at the bottom
      {100, -50, 1, Bounds(180, 10, 60, 80)},  // across two cells, clipped on the right and the top
      {20, 20, 200, Bounds(100, 30, 20, 20)},  // too small to keep spans for
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " opacity " << c.opacity);
    TTesselSheet sheet = CellSheet(60 + static_cast<uint32_t>(c.opacity));
    sheet.Opacity = c.opacity;
    TTesselBoard drawn = NoisyBoard(160, 120, 9), expected = NoisyBoard(160, 120, 9);
    const TRect dest = Bounds(c.x, c.y, c.source.Width(), c.source.Height());
    for (int round = 0; round < 2; ++round) drawn.Draw(c.x, c.y, sheet, c.source);
    for (int round = 0; round < 2; ++round) ReferenceStretch(expected, dest, sheet, c.source);
    EXPECT_EQ(Pixels(drawn), Pixels(expected));
    // A pixel set in a row that was empty shows in the next draw.
    sheet.ScanLine(c.source.Top + 1)[c.source.Left + 2] = 200;
    drawn.Draw(c.x, c.y, sheet, c.source);
    ReferenceStretch(expected, dest, sheet, c.source);
    EXPECT_EQ(Pixels(drawn), Pixels(expected));
  }
}

TEST(SheetPixelCache, RowSpansFollowTheCellsPixelsButNotItsColours) {
  TTesselSheet sheet = CellSheet(77);
  const TRect source = Bounds(96, 0, 96, 96), dest{4, 4, 4 + 115, 4 + 115};
  auto check = [&] {
    TTesselBoard drawn(128, 128), expected(128, 128);
    drawn.StretchDraw(dest, sheet, source);
    ReferenceStretch(expected, dest, sheet, source);
    EXPECT_EQ(Pixels(drawn), Pixels(expected));
  };
  check();
  // A new tone changes the colours, not where the cell has pixels.
  sheet.ColorControl->SetTone(50, 150, 100, 100, true);
  check();
  // Pixels at the cell's edges, in rows that were empty and beyond the spans of others.
  sheet.ScanLine(0)[96] = 5;
  sheet.ScanLine(50)[96 + 95] = 6;
  sheet.FillRect({96, 90, 192, 96}, 7);
  check();
  sheet.FillRect({96, 0, 192, 96}, 0);
  sheet.ScanLine(95)[100] = 9;
  check();
}

}  // namespace
