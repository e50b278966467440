// Colour table arithmetic, the blits with their clipping, brightness and opacity rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "graphics/TesselSheet.h"

namespace {

// Packs already-reduced channels (red and blue 0-31, green 0-63) into one 16-bit value; nothing is
// masked, so a channel past its range spills into the neighbouring field.
uint16_t Rgb565(int r, int g, int b) { return static_cast<uint16_t>((r << 11) | (g << 5) | b); }

// One colour-table case: a palette entry pushed through the sheet's own colour control, the screen
// colour control and the brightness, with the 565 value entry 1 must end up as.
struct ColourCase {
  const char* name;
  int red, green, blue;  // palette entry 1
  int toneR, toneG, toneB, gray;
  // Only red of the screen tone varies; its green, blue and grey stay at the neutral 100.
  int screenToneR;  // the screen control's red tone
  int flashR, flashG, flashB, flashLevel;
  // The screen flash is blue only, mixed in after the sheet's own flash.
  int screenFlashB, screenFlashLevel;
  int brightness;
  // Entry 1 of the colour table after one rebuild.
  uint16_t expected;
};

// Worked numbers: neutral 128, 64, 32 truncates to 128>>3 = 16, 64>>2 = 16, 32>>3 = 4; green 252
// at tone 50 is 126, so 31; brightness 50 takes white to 127, giving 15 and 31; the screen flash
// at level 16 halves the own full red flash to 15 and brings blue up to 15.
const ColourCase colourCases[] = {
    {"neutral white", 255, 255, 255, 100, 100, 100, 100, 100, 0, 0, 0, 0, 0, 0, 100, 0xFFFF},
    {"neutral mixed", 128, 64, 32, 100, 100, 100, 100, 100, 0, 0, 0, 0, 0, 0, 100, Rgb565(16, 16, 4)},
    {"red off", 255, 255, 255, 0, 100, 100, 100, 100, 0, 0, 0, 0, 0, 0, 100, Rgb565(0, 63, 31)},
    {"green halved", 0, 252, 0, 100, 50, 100, 100, 100, 0, 0, 0, 0, 0, 0, 100, Rgb565(0, 31, 0)},
    {"two red 150s clamp to full", 0, 0, 0, 150, 100, 100, 100, 150, 0, 0, 0, 0, 0, 0, 100, Rgb565(31, 0, 0)},
    {"grey", 255, 0, 0, 100, 100, 100, 0, 100, 0, 0, 0, 0, 0, 0, 100, Rgb565(9, 18, 9)},
    {"double saturation clamps", 255, 0, 0, 100, 100, 100, 200, 100, 0, 0, 0, 0, 0, 0, 100, Rgb565(31, 0, 0)},
    {"half saturation", 255, 128, 0, 100, 100, 100, 50, 100, 0, 0, 0, 0, 0, 0, 100, Rgb565(24, 34, 9)},
    {"white flash, green stops at 62", 0, 0, 0, 100, 100, 100, 100, 100, 31, 31, 31, 32, 0, 0, 100, Rgb565(31, 62, 31)},
    {"half red flash", 0, 0, 0, 100, 100, 100, 100, 100, 31, 0, 0, 16, 0, 0, 100, Rgb565(15, 0, 0)},
    {"screen flash after own", 0, 0, 0, 100, 100, 100, 100, 100, 31, 0, 0, 32, 31, 16, 100, Rgb565(15, 0, 15)},
    {"brightness 0 is black", 255, 255, 255, 100, 100, 100, 100, 100, 0, 0, 0, 0, 0, 0, 0, 0},
    {"brightness 200 is white", 0, 0, 0, 100, 100, 100, 100, 100, 0, 0, 0, 0, 0, 0, 200, 0xFFFF},
    {"brightness 50", 255, 255, 255, 100, 100, 100, 100, 100, 0, 0, 0, 0, 0, 0, 50, Rgb565(15, 31, 15)},
    {"brightness 150", 0, 0, 0, 100, 100, 100, 100, 100, 0, 0, 0, 0, 0, 0, 150, Rgb565(15, 31, 15)},
};

// Each case builds a fresh 1 x 1 sheet so no setting carries over from the previous case.
TEST(ColorTable, ToneSaturationFlashAndBrightness) {
  for (const auto& c : colourCases) {
    SCOPED_TRACE(c.name);
    TTesselSheet sheet(1, 1);
    sheet.SetPaletteColor(1, c.red, c.green, c.blue);
    // Arguments are the red, green and blue tones, grey, then the flash's red, green, blue and
    // level; the final false defers the rebuild to UpdateColorTable below.
    sheet.ColorControl->SetColor(c.toneR, c.toneG, c.toneB, c.gray, c.flashR, c.flashG, c.flashB, c.flashLevel, false);
    sheet.ScreenColorControl->SetColor(c.screenToneR, 100, 100, 100, 0, 0, c.screenFlashB, c.screenFlashLevel, false);
    sheet.Brightness = c.brightness;
    sheet.UpdateColorTable();
    EXPECT_EQ(sheet.ColorTable[1], c.expected);
  }
}

// Palette and control setters only change the colour table when asked to update and when a value
// really changed.
TEST(ColorTable, SettersRebuildOnlyOnChangeWithUpdate) {
  TTesselSheet sheet(1, 1);
  sheet.SetPaletteColor(1, 255, 255, 255);
  sheet.UpdateColorTable();
  sheet.SetPaletteColor(1, 0, 0, 0);                      // not rebuilt yet
  // The same values with update true leave entry 1 white even though the palette now holds black.
  sheet.ColorControl->SetTone(100, 100, 100, 100, true);  // unchanged values: no rebuild
  EXPECT_EQ(sheet.ColorTable[1], 0xFFFF);
  sheet.ColorControl->SetTone(100, 100, 100, 99, false);  // changed, no update
  EXPECT_EQ(sheet.ColorTable[1], 0xFFFF);
  // A new flash with update true rebuilds at last: the black entry under a full red flash gives
  // pure red.
  sheet.ColorControl->SetFlash(31, 0, 0, 32, true);
  EXPECT_EQ(sheet.ColorTable[1], Rgb565(31, 0, 0));
  // Reset clears the flash and tone, leaving entry 1's black.
  sheet.ColorControl->Reset(true);
  EXPECT_EQ(sheet.ColorTable[1], 0);
}

// Entry 0 keeps its colour while entries 1 and up turn round the hue circle; entry 3 is grey and
// stays put.
TEST(ShiftHue, RotatesThroughHsvAndKeepsEntryZero) {
  TTesselSheet sheet(1, 1);
  sheet.SetPaletteColor(0, 255, 0, 0);
  sheet.SetPaletteColor(1, 255, 0, 0);
  sheet.SetPaletteColor(2, 0, 0, 255);
  sheet.SetPaletteColor(3, 100, 100, 100);
  // A turn of 120 degrees takes red to green and blue (240) round to 360, that is red.
  sheet.ShiftHue(120);
  EXPECT_EQ((std::array<uint8_t, 3>{sheet.Palette[0][0], sheet.Palette[0][1], sheet.Palette[0][2]}),
            (std::array<uint8_t, 3>{255, 0, 0}));
  EXPECT_EQ((std::array<uint8_t, 3>{sheet.Palette[1][0], sheet.Palette[1][1], sheet.Palette[1][2]}),
            (std::array<uint8_t, 3>{0, 255, 0}));
  EXPECT_EQ((std::array<uint8_t, 3>{sheet.Palette[2][0], sheet.Palette[2][1], sheet.Palette[2][2]}),
            (std::array<uint8_t, 3>{255, 0, 0}));
  EXPECT_EQ(sheet.Palette[3][0], 100);  // grey has no hue
  // ShiftHue rebuilds the table itself, so entry 1 is already full green without UpdateColorTable.
  EXPECT_EQ(sheet.ColorTable[1], Rgb565(0, 63, 0));

  // A half-way hue: 30 degrees from red gives orange (255, 128, 0) by rounding m = 127.5 to 128.
  TTesselSheet orange(1, 1);
  orange.SetPaletteColor(1, 255, 0, 0);
  orange.ShiftHue(30);
  EXPECT_EQ(orange.Palette[1][1], 128);

  TTesselSheet untouched(1, 1);
  untouched.SetPaletteColor(1, 10, 20, 30);
  untouched.Palette[1][3] = 7;
  // With 0 degrees neither the palette nor its fourth byte change, and the table is not rebuilt,
  // so entry 1 keeps the 0 a new sheet starts with.
  untouched.ShiftHue(0);
  EXPECT_EQ(untouched.Palette[1][3], 7);
  EXPECT_EQ(untouched.ColorTable[1], 0);  // degrees 0 does not even rebuild
}

// The angle tables divide a turn into 256 steps: 64 is a quarter, 128 a half and 32 an eighth,
// whose sine is the square root of one half.
TEST(Trig, TablesHave256StepsPerTurn) {
  EXPECT_DOUBLE_EQ(SinOf(64), 1.0);
  EXPECT_DOUBLE_EQ(CosOf(128), -1.0);
  EXPECT_NEAR(SinOf(32), std::sqrt(0.5), 1e-12);
  EXPECT_DOUBLE_EQ(CosOf(0), 1.0);
}

// A 4 x 3 sheet whose index at (x, y) is 1 + x + 4y; entry i is a distinct colour.
TTesselSheet MakeNumbered(int w = 4, int h = 3) {
  // Indices start at 1, so with the default 4 x 3 size no pixel is index 0 and no keyed draw skips
  // anything.
  TTesselSheet sheet(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) sheet.ScanLine(y)[x] = static_cast<uint8_t>(1 + x + w * y);
  for (int i = 0; i < 256; ++i) sheet.SetPaletteColor(i, i * 8, 255 - i, i * 4);
  sheet.UpdateColorTable();
  return sheet;
}

// What Draw must give: every source pixel of the rectangle that lies in the sheet lands at the
// same offset from (x, y), when that lies on the board.
std::vector<uint16_t> ReferenceDraw(const TTesselSheet& sheet, const TRect& source, int x, int y, int bw, int bh,
                                    uint16_t background) {
  // Board pixels that no source pixel reaches keep the background.
  std::vector<uint16_t> out(static_cast<size_t>(bw) * bh, background);
  for (int sy = source.Top; sy < source.Bottom; ++sy)
    for (int sx = source.Left; sx < source.Right; ++sx) {
      // Source pixels outside the sheet are skipped, never moved, so the rest stay at their own
      // offset.
      if (sx < 0 || sy < 0 || sx >= sheet.Width() || sy >= sheet.Height()) continue;
      const int dx = x + sx - source.Left, dy = y + sy - source.Top;
      if (dx < 0 || dy < 0 || dx >= bw || dy >= bh) continue;
      // Plain copy through the colour table: this reference holds only for the default opacity and
      // no keying.
      out[dy * bw + dx] = sheet.ColorTable[sheet.ScanLine(sy)[sx]];
    }
  return out;
}

std::vector<uint16_t> Pixels(const TTesselBoard& board) {
  return {board.Pixels(), board.Pixels() + board.Width() * board.Height()};
}

// Each case compares the whole 7 x 6 board against ReferenceDraw, so pixels drawn where they must
// not be show up as well as missing ones.
TEST(BoardDraw, ClipsOnEverySide) {
  struct Case {
    int x, y;
    TRect source;
  };
  // Pictures hanging off each side and each corner, source rectangles reaching past the sheet, a
  // zero-width source and a source entirely left of and above the sheet.
  const Case cases[] = {
      {2, 2, {0, 0, 4, 3}},     {-2, 1, {0, 0, 4, 3}},  {5, 1, {0, 0, 4, 3}},  {1, -2, {0, 0, 4, 3}},
      {1, 4, {0, 0, 4, 3}},     {-3, -2, {0, 0, 4, 3}}, {6, 5, {0, 0, 4, 3}},  {1, 1, {-2, 0, 3, 3}},
      {1, 1, {1, -1, 6, 2}},    {1, 1, {2, 1, 9, 9}},   {-9, 0, {0, 0, 4, 3}}, {1, 1, {0, 0, 0, 3}},
      {1, 1, {-5, -5, -1, -1}},
  };
  TTesselSheet sheet = MakeNumbered();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " from " << c.source.Left << "," << c.source.Top << ","
                                    << c.source.Right << "," << c.source.Bottom);
    TTesselBoard board(7, 6);
    board.FillRect({0, 0, 7, 6}, 0x102030);
    const uint16_t background = board.ScanLine(0)[0];
    board.Draw(c.x, c.y, sheet, c.source);
    EXPECT_EQ(Pixels(board), ReferenceDraw(sheet, c.source, c.x, c.y, 7, 6, background));
  }
}

TEST(BoardDraw, NegativeSourceLeftShiftsPictureRight) {
  TTesselSheet sheet = MakeNumbered();
  TTesselBoard board(8, 4);
  // Columns -2 and -1 lie outside the sheet, so board columns 0 and 1 stay 0 and the sheet's
  // column 0 (index 1) lands at board column 2.
  board.Draw(0, 0, sheet, {-2, 0, 2, 1});
  EXPECT_EQ(board.ScanLine(0)[0], 0);
  EXPECT_EQ(board.ScanLine(0)[2], sheet.ColorTable[1]);
  EXPECT_EQ(board.ScanLine(0)[3], sheet.ColorTable[2]);
}

TEST(BoardDraw, TransparencyAndOpacity) {
  TTesselSheet sheet(2, 1);
  sheet.ScanLine(0)[0] = 0;
  sheet.ScanLine(0)[1] = 1;
  sheet.SetPaletteColor(0, 255, 255, 255);  // whatever entry 0 holds, keyed draws skip it
  sheet.SetPaletteColor(1, 255, 255, 255);
  sheet.UpdateColorTable();
  const uint16_t under = Rgb565(3, 5, 7);
  struct Case {
    bool transparent;
    int opacity;
    uint16_t left, right;
  };
  // Opacity 300 acts as 255 and opacity 0 draws nothing, keyed or not. At 254 the weights are 255
  // and 2: white over (3, 5, 7) gives (31*255 + 3*2) >> 8 = 30 red, (63*255 + 5*2) >> 8 = 62 green
  // and 30 blue, so 254 never reaches full white.
  const Case cases[] = {
      {true, 255, under, 0xFFFF},
      {true, 300, under, 0xFFFF},
      {false, 255, 0xFFFF, 0xFFFF},
      {false, 0, under, under},
      {true, 0, under, under},
      {false, 254, Rgb565(30, 62, 30), Rgb565(30, 62, 30)},
      {true, 127, under, Rgb565((31 * 128 + 3 * 129) >> 8, (63 * 128 + 5 * 129) >> 8, (31 * 128 + 7 * 129) >> 8)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.transparent << " " << c.opacity);
    TTesselBoard board(2, 1);
    board.ScanLine(0)[0] = board.ScanLine(0)[1] = under;
    sheet.Transparent = c.transparent;
    sheet.Opacity = c.opacity;
    board.Draw(0, 0, sheet, sheet.BoundsRect());
    EXPECT_EQ(board.ScanLine(0)[0], c.left);
    EXPECT_EQ(board.ScanLine(0)[1], c.right);
  }
  // White over black at 254 gives red 30.
  TTesselBoard black(2, 1);
  sheet.Transparent = false;
  sheet.Opacity = 254;
  black.Draw(0, 0, sheet, sheet.BoundsRect());
  EXPECT_EQ(black.ScanLine(0)[1] >> 11, 30);
}

TEST(BoardDraw, WideBlendedRowsFollowThePerPixelFormula) {
  // Rows long enough for the eight-pixel blend, with keyed zeros scattered through them.
  TTesselSheet sheet(37, 3);
  // Every seventh pixel is index 0, a keyed hole when Transparent; the others wrap i * 11 into a
  // byte. Thirty-seven columns is no multiple of eight, so each row ends with a shorter remainder.
  for (int i = 0; i < 37 * 3; ++i) sheet.Pixels()[i] = static_cast<uint8_t>(i % 7 == 0 ? 0 : i * 11);
  for (int i = 0; i < 256; ++i) sheet.SetPaletteColor(i, i, 255 - i, i * 5);
  sheet.UpdateColorTable();
  for (bool keyed : {false, true})
    for (int opacity : {0, 1, 100, 254}) {
      TTesselBoard board(40, 3);
      // Writing past row 0 relies on the board's rows lying one after another; the hashed values
      // make every board pixel distinct.
      for (int i = 0; i < 40 * 3; ++i) board.ScanLine(0)[i] = static_cast<uint16_t>(i * 2654435761u >> 7);
      std::vector<uint16_t> expected = Pixels(board);
      // The source weight is opacity + 1 and the board's 257 minus that. At opacity 0 the weights
      // are 1 and 256, and since no channel exceeds 63, (s + 256d) >> 8 is d: the board is
      // unchanged.
      const int w = opacity + 1, u = 257 - w;
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 37; ++x) {
          const uint8_t v = sheet.ScanLine(y)[x];
          if (keyed && v == 0) continue;
          // Plus 2 because the sheet is drawn at board column 2; board columns 0, 1 and 39 stay
          // untouched.
          const int s = sheet.ColorTable[v], d = expected[y * 40 + x + 2];
          expected[y * 40 + x + 2] = static_cast<uint16_t>(((((s >> 11) * w + (d >> 11) * u) >> 8) << 11) +
                                                           (((((s >> 5) & 63) * w + ((d >> 5) & 63) * u) >> 8) << 5) +
                                                           (((s & 31) * w + (d & 31) * u) >> 8));
        }
      sheet.Transparent = keyed;
      sheet.Opacity = opacity;
      board.Draw(2, 0, sheet, sheet.BoundsRect());
      EXPECT_EQ(Pixels(board), expected) << keyed << " " << opacity;
    }
}

TEST(BoardDraw, EveryDrawKindBlendsAndKeysLikeDraw) {
  // A 20 x 6 sheet with scattered zeros; its 2x enlargement drawn plainly is what a doubled
  // stretch must give, and a flat wave or a rotation by 0 must equal Draw, in all four variants.
  TTesselSheet sheet(20, 6), doubled(40, 12);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 20; ++x) sheet.ScanLine(y)[x] = static_cast<uint8_t>((x * 7 + y * 13) % 5 == 0 ? 0 : x * 9 + y);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 40; ++x) doubled.ScanLine(y)[x] = sheet.ScanLine(y / 2)[x / 2];
  for (int i = 0; i < 256; ++i) {
    sheet.SetPaletteColor(i, i * 3, i, 255 - i);
    doubled.SetPaletteColor(i, i * 3, i, 255 - i);
  }
  sheet.UpdateColorTable();
  doubled.UpdateColorTable();
  auto fresh = [] {
    TTesselBoard board(48, 20);
    // A patterned background, so a skipped or blended pixel differs from one copied over it.
    for (int i = 0; i < 48 * 20; ++i) board.ScanLine(0)[i] = static_cast<uint16_t>(i * 40503u);
    return board;
  };
  for (bool keyed : {false, true})
    for (int opacity : {255, 90}) {
      SCOPED_TRACE(testing::Message() << keyed << " " << opacity);
      sheet.Transparent = doubled.Transparent = keyed;
      sheet.Opacity = doubled.Opacity = opacity;
      TTesselBoard a = fresh(), b = fresh();
      // The destination is 40 x 12, exactly twice the 20 x 6 source, so the stretch must match the
      // doubled sheet drawn plainly.
      a.StretchDraw({3, 2, 43, 14}, sheet, sheet.BoundsRect());
      b.Draw(3, 2, doubled, doubled.BoundsRect());
      EXPECT_EQ(Pixels(a), Pixels(b));
      TTesselBoard c = fresh(), d = fresh(), e = fresh();
      c.Draw(5, 4, sheet, sheet.BoundsRect());
      // Anchor (0, 0), angle 0 and zoom 1 put the sheet's corner at (5, 4), where Draw puts it.
      d.DrawRotate(5, 4, sheet, sheet.BoundsRect(), 0, 0, 0, 1.0);
      // Anchor (10, 3) moves the corner to 15 - 10 = 5, 7 - 3 = 4; amplitude 0 leaves every row in
      // place.
      e.DrawWave(15, 7, sheet, sheet.BoundsRect(), 10, 3, 0, 3, 0, 1.0);
      EXPECT_EQ(Pixels(d), Pixels(c));
      EXPECT_EQ(Pixels(e), Pixels(c));
    }
}

// Draw copies the board's brightness into the sheet and rebuilds its colours, so the sheet's
// brightness changes as a side effect.
TEST(BoardDraw, BrightnessIsHandedToTheSheet) {
  TTesselSheet sheet = MakeNumbered();
  const uint16_t normal = sheet.ColorTable[1];
  TTesselBoard board(4, 3);
  board.Brightness = 0;
  board.Draw(0, 0, sheet, sheet.BoundsRect());
  EXPECT_EQ(board.ScanLine(0)[0], 0);
  EXPECT_EQ(sheet.Brightness, 0);
  board.Brightness = 200;
  board.Draw(0, 0, sheet, sheet.BoundsRect());
  EXPECT_EQ(board.ScanLine(0)[0], Rgb565(31, 63, 31));
  // Back at 100 the table is rebuilt again, giving the colour MakeNumbered set up.
  board.Brightness = 100;
  board.Draw(0, 0, sheet, sheet.BoundsRect());
  EXPECT_EQ(board.ScanLine(0)[0], normal);
}

TEST(BoardFill, AppliesBrightnessThenReducesTo565) {
  TTesselBoard board(3, 3);
  // 0xFF8040 reduces to 255>>3 = 31, 0x80>>2 = 32 and 0x40>>3 = 8; the rectangle clipped to the
  // board covers only columns and rows 0-1, so (2, 2) stays 0.
  board.FillRect({-5, -5, 2, 2}, 0xFF8040);
  EXPECT_EQ(board.ScanLine(1)[1], Rgb565(31, 32, 8));
  EXPECT_EQ(board.ScanLine(2)[2], 0);
  board.Brightness = 50;
  // Brightness 50 halves first (255, 128, 64 to 127, 64, 32), then the channels are shifted down.
  board.FillRect({0, 0, 3, 3}, 0xFF8040);
  EXPECT_EQ(board.ScanLine(2)[2], Rgb565(127 >> 3, 64 >> 2, 32 >> 3));
  board.Brightness = 200;
  board.FillRect({0, 0, 3, 3}, 0x000000);
  EXPECT_EQ(board.ScanLine(0)[0], 0xFFFF);
}

// CopyFrom moves 565 values as they are: brightness 0 on the target does not darken them.
TEST(BoardCopy, CopiesClippedWithoutBrightness) {
  TTesselBoard source(3, 2);
  source.FillRect({0, 0, 3, 2}, 0xFFFFFF);
  source.ScanLine(1)[2] = 0x1234;
  TTesselBoard target(4, 4);
  target.Brightness = 0;
  // At (2, 3) only columns 2-3 of row 3 lie on the 4 x 4 target.
  target.CopyFrom(2, 3, source, source.Width() ? TRect{0, 0, 3, 2} : TRect{});
  EXPECT_EQ(target.ScanLine(3)[2], 0xFFFF);
  EXPECT_EQ(target.ScanLine(3)[3], 0xFFFF);
  // At (-2, 0) the source's column 2 becomes target column 0, so the 0x1234 written at (2, 1)
  // appears at (0, 1).
  target.CopyFrom(-2, 0, source, {0, 0, 3, 2});
  EXPECT_EQ(target.ScanLine(1)[0], 0x1234);
}

// Sheet to sheet, indices are copied rather than colours; index 0 is skipped because the source is
// keyed, and opacity is ignored.
TEST(SheetDraw, CopiesIndicesKeyedOnSourceTransparency) {
  TTesselSheet source = MakeNumbered();
  source.ScanLine(0)[1] = 0;
  TTesselSheet target(5, 5);
  target.FillRect({0, 0, 5, 5}, 99);
  source.Transparent = true;
  source.Opacity = 10;  // plays no part
  // Source (x, y) holding 1 + x + 4y lands at (x - 1, y + 1): (2, 0) gives 3 at (1, 1), (1, 1)
  // gives 6 at (0, 2), and the zeroed (1, 0) leaves 99 at (0, 1).
  target.Draw(-1, 1, source, source.BoundsRect());
  EXPECT_EQ(target.ScanLine(1)[0], 99);  // index 0 skipped
  EXPECT_EQ(target.ScanLine(1)[1], 3);
  EXPECT_EQ(target.ScanLine(2)[0], 6);
  EXPECT_EQ(target.ScanLine(0)[0], 99);
}

TEST(SheetQueries, SameBlankSolidFlip) {
  TTesselSheet sheet = MakeNumbered();
  EXPECT_TRUE(sheet.SameRect({0, 0, 2, 1}, {0, 0, 2, 1}));
  EXPECT_FALSE(sheet.SameRect({0, 0, 2, 1}, {1, 0, 3, 1}));
  // Two zero-height rectangles hold no pixels, so they compare equal wherever they lie.
  EXPECT_TRUE(sheet.SameRect({0, 0, 2, 0}, {1, 1, 3, 1}));
  EXPECT_TRUE(sheet.IsRectSolid(sheet.BoundsRect()));
  sheet.FillRect({1, 1, 3, 3}, 0);
  EXPECT_TRUE(sheet.IsRectBlank({1, 1, 3, 3}));
  EXPECT_FALSE(sheet.IsRectBlank({0, 0, 2, 2}));
  EXPECT_FALSE(sheet.IsRectSolid({0, 0, 2, 2}));
  // Row 0 was 1, 2, 3, 4 and row 1 was 5, 0, 0, 8 after the fill; flipped they start with 4 and 8.
  sheet.FlipHorizontal();
  EXPECT_EQ(sheet.ScanLine(0)[0], 4);
  EXPECT_EQ(sheet.ScanLine(1)[0], 8);
  sheet.FreePixels();
  EXPECT_EQ(sheet.Width(), 0);
}

TEST(StretchDraw, EqualSizesDrawAndDoublingRepeats) {
  TTesselSheet sheet = MakeNumbered();
  TTesselBoard a(10, 8), b(10, 8);
  // A 4 x 3 destination for a 4 x 3 source is no stretch, so even clipped on the left it must
  // match Draw.
  a.StretchDraw({-1, 2, 3, 5}, sheet, {0, 0, 4, 3});
  b.Draw(-1, 2, sheet, {0, 0, 4, 3});
  EXPECT_EQ(Pixels(a), Pixels(b));

  TTesselBoard doubled(8, 6);
  // Doubling repeats each source pixel in a 2 x 2 block.
  doubled.StretchDraw({0, 0, 8, 6}, sheet, {0, 0, 4, 3});
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(doubled.ScanLine(y)[x], sheet.ColorTable[1 + x / 2 + 4 * (y / 2)]);
}

TEST(StretchDraw, ClippingNeverShiftsThePicture) {
  TTesselSheet sheet = MakeNumbered();
  const TRect dests[] = {{-3, -2, 5, 4}, {4, 3, 12, 9}, {-7, 1, 1, 7}, {2, -3, 5, 3}};
  for (const auto& dest : dests) {
    TTesselBoard board(6, 5);
    board.StretchDraw(dest, sheet, {0, 0, 4, 3});
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x) {
        const bool inside = x >= dest.Left && x < dest.Right && y >= dest.Top && y < dest.Bottom;
        // The source column comes from the distance to the unclipped destination edge over the
        // full destination width: for dest (-3, -2, 5, 4), 8 wide, board column 0 is (0 + 3) * 4 /
        // 8 = source column 1.
        const uint16_t expected =
            inside ? sheet.ColorTable[1 + (x - dest.Left) * 4 / dest.Width() + 4 * ((y - dest.Top) * 3 / dest.Height())]
                   : 0;
        EXPECT_EQ(board.ScanLine(y)[x], expected) << x << "," << y << " dest " << dest.Left << "," << dest.Top;
      }
  }
}

TEST(DrawZoom, ZoomOneIsDrawAtRoundedCorner) {
  TTesselSheet sheet = MakeNumbered();
  TTesselBoard a(10, 8), b(10, 8);
  // With zoom 1 the corner is the point minus the anchor: (5 - 2, 4 - 1) = (3, 3).
  a.DrawZoom(5, 4, sheet, {0, 0, 4, 3}, 2, 1, 1.0);
  b.Draw(3, 3, sheet, {0, 0, 4, 3});
  EXPECT_EQ(Pixels(a), Pixels(b));
  TTesselBoard c(10, 8), d(10, 8);
  // The anchor scales with the zoom, so the corner moves to (5 - 2*2, 4 - 1*2) = (1, 2).
  c.DrawZoom(5, 4, sheet, {0, 0, 4, 3}, 2, 1, 2.0);  // Rect(1, 2, 9, 6)
  d.StretchDraw({1, 2, 9, 6}, sheet, {0, 0, 4, 3});
  EXPECT_EQ(Pixels(c), Pixels(d));
}

TEST(DrawRotate, AngleZeroPlacesAnchorAtPoint) {
  TTesselSheet sheet = MakeNumbered();
  TTesselBoard a(10, 8), b(10, 8);
  // Angle 0 and zoom 1 put the corner at (5 - 1, 4 - 2) = (4, 2).
  a.DrawRotate(5, 4, sheet, {0, 0, 4, 3}, 1, 2, 0, 1.0);
  b.Draw(4, 2, sheet, {0, 0, 4, 3});
  EXPECT_EQ(Pixels(a), Pixels(b));
}

TEST(DrawRotate, QuarterTurnStandsThePictureUpAndZeroZoomDrawsNothing) {
  TTesselSheet sheet = MakeNumbered();
  TTesselBoard board(10, 10);
  // Angle 64 is a quarter turn in 256 steps per turn.
  board.DrawRotate(5, 5, sheet, {0, 0, 4, 3}, 0, 0, 64, 1.0);
  int left = 10, right = -1, top = 10, bottom = -1;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      if (board.ScanLine(y)[x] != 0) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  // The 4-wide, 3-high picture turns a quarter clockwise round (5, 5): it stands 4 rows high
  // below row 5 and lies left of column 5.
  EXPECT_EQ(top, 5);
  EXPECT_GE(bottom - top + 1, 3);
  EXPECT_LE(right, 4);
  EXPECT_LE(right - left + 1, 3);
  TTesselBoard empty(10, 10);
  // Zoom 0 shrinks the picture to nothing, so the board keeps its zeros.
  empty.DrawRotate(5, 5, sheet, {0, 0, 4, 3}, 0, 0, 64, 0.0);
  EXPECT_EQ(Pixels(empty), std::vector<uint16_t>(100, 0));
}

TEST(DrawWave, FlatWaveIsDrawAndPeriodZeroDrawsNothing) {
  TTesselSheet sheet = MakeNumbered();
  TTesselBoard a(10, 8), b(10, 8);
  // Anchor (2, 1) places the corner at (2, 2); amplitude 0 with period 4 leaves the rows straight.
  a.DrawWave(4, 3, sheet, {0, 0, 4, 3}, 2, 1, 0, 4, 0, 1.0);
  b.Draw(2, 2, sheet, {0, 0, 4, 3});
  EXPECT_EQ(Pixels(a), Pixels(b));
  TTesselBoard c(10, 8);
  // Amplitude 3 but period 0 draws no row at all.
  c.DrawWave(4, 3, sheet, {0, 0, 4, 3}, 2, 1, 3, 0, 0, 1.0);
  EXPECT_EQ(Pixels(c), std::vector<uint16_t>(80, 0));
  // Phase 64 with amplitude 2 shifts the first row 2 pixels right.
  TTesselBoard d(10, 8);
  // Phase 64 is a quarter turn, whose sine is 1, so the first row, at board row 2, moves the full
  // amplitude of 2 from column 2 to column 4.
  d.DrawWave(4, 3, sheet, {0, 0, 4, 3}, 2, 1, 2, 4, 64, 1.0);
  EXPECT_EQ(d.ScanLine(2)[4], sheet.ColorTable[1]);
  EXPECT_EQ(d.ScanLine(2)[2], 0);
}

TEST(BoardDraw, LargeCoordinatesDrawNothingAndDoNotCrash) {
  TTesselSheet sheet = MakeNumbered();
  TTesselBoard board(4, 4);
  // Positions near the int limits must clip the picture away entirely rather than wrap into the
  // board.
  board.Draw(2147483000, 0, sheet, sheet.BoundsRect());
  board.Draw(0, -2147483000, sheet, sheet.BoundsRect());
  EXPECT_EQ(Pixels(board), std::vector<uint16_t>(16, 0));
  // The rest must only stay inside the board (the sanitizer build checks that).
  board.StretchDraw({-2147483000, 0, 2147483000, 4}, sheet, sheet.BoundsRect());
  // A zoom of 1e-300, a period of 2147483, zooms of 1e6 and 1e9, and source rectangles far larger
  // than the sheet must all stay within the board's pixels.
  board.DrawRotate(0, 0, sheet, sheet.BoundsRect(), 0, 0, 10, 1e-300);
  board.DrawWave(0, 0, sheet, sheet.BoundsRect(), 2, 1, 2147483, 1, 0, 1e6);
  board.DrawWave(0, 0, sheet, sheet.BoundsRect(), 2, 1, 1, 1, 0, 1e9);
  board.DrawWave(0, 0, sheet, {-2147483000, 0, 2147483000, 3}, 2, 1, 1, 1, 0, 1.0);
  board.StretchDraw({0, 0, 4, 4}, sheet, {-2147483000, -2147483000, 2147483000, 2147483000});
}

}  // namespace
