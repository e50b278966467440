// The three ways of drawing a glyph (pixel by pixel with clipping, set pixels only, line by line
// with whole words) against the rule itself, on random glyphs over random backgrounds: a pixel
// under ink takes the pattern's colour there; else a pixel one right and one down from ink takes
// the shadow colour (when there is one); else it keeps what was there.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "graphics/GlyphDraw.h"
#include "graphics/TesselSheet.h"

namespace {

constexpr int SheetWidth = 37, SheetHeight = 29;  // odd widths: rows start at every alignment
constexpr size_t PatternStride = 16;

bool Ink(const platform::GlyphBitmap& glyph, int column, int row) {
  return column >= 0 && column < GlyphCellSize && row >= 0 && row < GlyphCellSize &&
         (glyph.Rows[size_t(row)] >> column) & 1;
}

// What the sheet must hold after the glyph is drawn with its cell at (x, y).
TTesselSheet Expected(const TTesselSheet& before, int x, int y, const platform::GlyphBitmap& glyph,
                      const uint8_t* pattern, uint8_t shadow) {
  TTesselSheet sheet(SheetWidth, SheetHeight);
  for (int py = 0; py < SheetHeight; ++py)
    for (int px = 0; px < SheetWidth; ++px) {
      uint8_t value = before.ScanLine(py)[px];
      if (Ink(glyph, px - x, py - y))
        value = pattern[size_t(py - y) * PatternStride + size_t(px - x)];
      else if (shadow != 0 && Ink(glyph, px - x - 1, py - y - 1))
        value = shadow;
      sheet.ScanLine(py)[px] = value;
    }
  return sheet;
}

TTesselSheet Copy(const TTesselSheet& from) {
  TTesselSheet sheet(SheetWidth, SheetHeight);
  for (int py = 0; py < SheetHeight; ++py) std::copy_n(from.ScanLine(py), SheetWidth, sheet.ScanLine(py));
  return sheet;
}

void ExpectSamePixels(const TTesselSheet& actual, const TTesselSheet& expected, const std::string& what) {
  for (int py = 0; py < SheetHeight; ++py)
    for (int px = 0; px < SheetWidth; ++px)
      ASSERT_EQ(actual.ScanLine(py)[px], expected.ScanLine(py)[px]) << what << " at " << px << "," << py;
}

TEST(GlyphDraw, EveryWayDrawsInkOverShadowOverTheBackground) {
  std::mt19937 random(20261213);
  const auto byte = [&] { return static_cast<uint8_t>(random() & 0xFF); };
  for (int trial = 0; trial < 400; ++trial) {
    TTesselSheet background(SheetWidth, SheetHeight);
    for (int py = 0; py < SheetHeight; ++py)
      for (int px = 0; px < SheetWidth; ++px) background.ScanLine(py)[px] = byte();
    uint8_t pattern[GlyphCellSize * PatternStride];
    for (auto& p : pattern) p = byte();
    // Sparse, dense and half-width glyphs; bits above the twelfth column must be ignored.
    platform::GlyphBitmap glyph;
    const unsigned density = random() % 4, width = trial % 3 == 0 ? 0x3F : 0xFFFF;
    for (auto& row : glyph.Rows) {
      unsigned bits = random() & 0xFFFF;
      for (unsigned d = 0; d < density; ++d) bits &= random();
      row = static_cast<uint16_t>(bits & width);
    }
    const uint8_t shadow = trial % 4 == 0 ? 0 : byte();
    const TGlyphInk ink{pattern, PatternStride, shadow};
    const std::string what = "trial " + std::to_string(trial);

    // Anywhere, partly outside the sheet too.
    const int x = int(random() % (SheetWidth + 20)) - 14, y = int(random() % (SheetHeight + 20)) - 14;
    TTesselSheet clipped = Copy(background);
    DrawGlyphClipped(clipped, x, y, glyph, ink);
    ExpectSamePixels(clipped, Expected(background, x, y, glyph, pattern, shadow), what + " clipped");

    // Cell and shadow inside.
    const int ix = int(random() % (SheetWidth - GlyphCellSize)), iy = int(random() % (SheetHeight - GlyphCellSize));
    const TTesselSheet expected = Expected(background, ix, iy, glyph, pattern, shadow);
    TTesselSheet bySetPixels = Copy(background);
    DrawGlyphBySetPixels(bySetPixels.ScanLine(iy) + ix, SheetWidth, glyph, ink);
    ExpectSamePixels(bySetPixels, expected, what + " by set pixels");
    if (CanDrawGlyphByLines()) {
      TTesselSheet byLines = Copy(background);
      DrawGlyphByLines(byLines.ScanLine(iy) + ix, SheetWidth, glyph, ink);
      ExpectSamePixels(byLines, expected, what + " by lines");
    }
  }
}

}  // namespace
