#pragma once
// Drawing one glyph of the game's font into an 8-bit window sheet: each pixel of the glyph's ink
// takes the colour of the same pixel of a 12x12 colour pattern, and when the text has a shadow,
// each ink pixel casts one in the shadow colour one pixel right and one line down. Ink always
// covers shadow: within a glyph a row's shadow falls on the line of the next row.

#include <cstddef>
#include <cstdint>

#include "platform/fonts/GameFont.h"

class TTesselSheet;

struct TGlyphInk {
  const uint8_t* pattern = nullptr;  // the pattern's top-left pixel
  size_t patternStride = 0;          // bytes from one pattern row to the next
  uint8_t shadow = 0;                // the shadow's colour index; 0 casts none
};

constexpr int GlyphCellSize = 12;

// Draws the glyph whose cell's top-left pixel is (x, y), pixel by pixel, leaving out what falls
// outside the sheet. Any position.
void DrawGlyphClipped(TTesselSheet& sheet, int x, int y, const platform::GlyphBitmap& glyph, const TGlyphInk& ink);

// The same for a cell and shadow wholly inside the sheet (13 x 13 pixels from `cell`), a line at
// a time: each pixel is written once, with whole-word reads and writes, so the cost does not
// depend on the glyph's ink. Only for machines whose words hold bytes in memory order.
void DrawGlyphByLines(uint8_t* cell, size_t stride, const platform::GlyphBitmap& glyph, const TGlyphInk& ink);

// The same for a cell and shadow wholly inside the sheet, a set pixel at a time: the cost grows
// with the ink, which makes it the faster way for the sparse glyphs of half-width letters.
void DrawGlyphBySetPixels(uint8_t* cell, size_t stride, const platform::GlyphBitmap& glyph, const TGlyphInk& ink);

// Whether DrawGlyphByLines runs on this machine.
bool CanDrawGlyphByLines();
