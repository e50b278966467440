/*
 * Draws a 12 x 12 glyph with its one-pixel shadow in three ways: pixel by pixel with clipping, one
 * set bit at a time, or whole lines blended through 64- and 32-bit words with byte masks built at
 * compile time. Bit j of glyph row i is column j of line i, and each ink pixel takes the colour of
 * the same column of pattern row i. Every path writes a pixel's shadow before any ink that lands
 * on it, so ink wins.
 */
#include "graphics/GlyphDraw.h"

#include <array>
#include <bit>
#include <cstring>

#include "graphics/TesselSheet.h"

namespace {

// The low twelve bits of a glyph row, 0xFFF; every path ignores higher bits.
constexpr unsigned RowMask = (1u << GlyphCellSize) - 1;

// Byte masks of the 256 patterns of eight pixels: bit j of the pattern selects byte j.
constexpr std::array<uint64_t, 256> MakeByteMasks() {
  // Example: pattern 0b101 gives 0x0000000000FF00FF, bytes 0 and 2.
  std::array<uint64_t, 256> masks{};
  for (unsigned bits = 0; bits < 256; ++bits)
    for (int j = 0; j < 8; ++j)
      if (bits & (1u << j)) masks[bits] |= uint64_t{0xFF} << (8 * j);
  return masks;
}
constexpr std::array<uint64_t, 256> ByteMasks = MakeByteMasks();

template <typename Word>
Word Load(const uint8_t* at) {
  Word word;
  // memcpy reads rows and patterns that need not be aligned for Word.
  std::memcpy(&word, at, sizeof word);
  return word;
}

// Sets the bytes of the word at `at` that `inkBits` select to the ink, those that only
// `shadowBits` select to the shadow colour.
template <typename Word>
void BlendWord(uint8_t* at, const uint8_t* ink, unsigned inkBits, Word shadows, unsigned shadowBits) {
  // For uint32_t the cast keeps the low four bytes, which are the columns 8 to 11 shifted down by
  // the caller.
  const auto inkMask = static_cast<Word>(ByteMasks[inkBits & 0xFF]);
  const auto shadowMask = static_cast<Word>(ByteMasks[shadowBits & 0xFF]);
  // Shadow goes in first so that ink written next overrides it where both bits are set.
  Word pixels = (Load<Word>(at) & ~shadowMask) | (shadows & shadowMask);
  if (inkBits & 0xFF) pixels = (pixels & ~inkMask) | (Load<Word>(ink) & inkMask);
  std::memcpy(at, &pixels, sizeof pixels);
}

}  // namespace

// BlendWord takes byte j of a loaded word as column j, which holds only when the low byte sits at
// the lowest address.
bool CanDrawGlyphByLines() { return std::endian::native == std::endian::little; }

void DrawGlyphClipped(TTesselSheet& sheet, int x, int y, const platform::GlyphBitmap& glyph, const TGlyphInk& ink) {
  const int width = sheet.Width(), height = sheet.Height();
  const auto put = [&](int px, int py, uint8_t value) {
    if (px >= 0 && px < width && py >= 0 && py < height) sheet.ScanLine(py)[px] = value;
  };
  for (int i = 0; i < GlyphCellSize; ++i) {
    const unsigned bits = glyph.Rows[size_t(i)] & RowMask;
    const uint8_t* pattern = ink.pattern + size_t(i) * ink.patternStride;
    for (int j = 0; j < GlyphCellSize; ++j) {
      if (!(bits & (1u << j))) continue;
      // Rows run top to bottom, so a row's shadow on the next line is overwritten by that line's
      // ink drawn later.
      if (ink.shadow != 0) put(x + j + 1, y + i + 1, ink.shadow);
      put(x + j, y + i, pattern[j]);
    }
  }
}

void DrawGlyphBySetPixels(uint8_t* cell, size_t stride, const platform::GlyphBitmap& glyph, const TGlyphInk& ink) {
  for (int i = 0; i < GlyphCellSize; ++i) {
    unsigned bits = glyph.Rows[size_t(i)] & RowMask;
    if (!bits) continue;
    const uint8_t* pattern = ink.pattern + size_t(i) * ink.patternStride;
    // The shadow row starts one line down and one column right, so the cell needs 13 x 13 pixels.
    uint8_t* shadowRow = cell + size_t(i + 1) * stride + 1;
    uint8_t* inkRow = cell + size_t(i) * stride;
    // bits &= bits - 1 clears the lowest set bit; countr_zero names its column: 0b1010 visits 1,
    // then 3.
    for (; bits; bits &= bits - 1) {
      const int j = std::countr_zero(bits);
      if (ink.shadow != 0) shadowRow[j] = ink.shadow;
      inkRow[j] = pattern[j];
    }
  }
}

void DrawGlyphByLines(uint8_t* cell, size_t stride, const platform::GlyphBitmap& glyph, const TGlyphInk& ink) {
  // Replicates the shadow index into every byte: 5 becomes 0x0505050505050505.
  const uint64_t shadows = uint64_t{ink.shadow} * 0x0101010101010101u;
  // One line more than the cell, for the shadow of the last glyph row.
  for (int line = 0; line <= GlyphCellSize; ++line) {
    const unsigned inkBits = line < GlyphCellSize ? glyph.Rows[size_t(line)] & RowMask : 0;
    // The previous row moved one column right, less this line's ink: previous 0b0011, ink 0b0100
    // give shadow 0b0010.
    const unsigned shadowBits =
        ink.shadow != 0 && line > 0 ? ((glyph.Rows[size_t(line) - 1] & RowMask) << 1) & ~inkBits : 0;
    if (!(inkBits | shadowBits)) continue;
    uint8_t* row = cell + size_t(line) * stride;
    // The pattern has twelve columns: the line's last word reads only four of them.
    const uint8_t* pattern = ink.pattern + size_t(line < GlyphCellSize ? line : 0) * ink.patternStride;
    // Columns 0 to 7 in one 64-bit word, columns 8 to 11 in a 32-bit word at row + 8.
    if ((inkBits | shadowBits) & 0xFF) BlendWord<uint64_t>(row, pattern, inkBits, shadows, shadowBits);
    if ((inkBits | shadowBits) & 0xF00)
      BlendWord<uint32_t>(row + 8, pattern + 8, inkBits >> 8, uint32_t(shadows), shadowBits >> 8);
    // Column 12 is reached only by the shadow of column 11, outside both words.
    if (shadowBits & (1u << GlyphCellSize)) row[GlyphCellSize] = ink.shadow;
  }
}
