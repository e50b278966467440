/*
 * Builds and reads signature sheets: FillSignatureSheet stores each 8x8 unit's position as two
 * palette indices, and UnitAt reads it back from two adjacent board pixels through IndexAt.
 */
#include "TileTestSheets.h"

namespace tiletest {

void SetSignaturePalette(TTesselSheet& sheet) {
  for (int i = 0; i < 256; ++i) sheet.SetPaletteColor(i, (i >> 3) << 3, (i & 7) << 5, 0);
  sheet.UpdateColorTable();
}

int IndexAt(const TTesselBoard& board, int x, int y) {
  uint16_t p = board.ScanLine(y)[x];
  // Signature colours keep blue and low green bits zero; index 25 encodes as red 3, green 8, and
  // decodes to 3 << 3 | 8 >> 3.
  if ((p & 31) != 0 || (((p >> 5) & 7) != 0)) return -1;
  return ((p >> 11) << 3) | (((p >> 5) & 63) >> 3);
}

void FillSignatureSheet(TTesselSheet& sheet) {
  for (int y = 0; y < sheet.Height(); ++y)
    for (int x = 0; x < sheet.Width(); ++x) {
      int ux = x / 8, uy = y / 8;
      uint8_t index = 200;
      if (x % 8 == 0 && y % 8 == 0) index = static_cast<uint8_t>(1 + ux);
      if (x % 8 == 1 && y % 8 == 0) index = static_cast<uint8_t>(100 + uy);
      sheet.ScanLine(y)[x] = index;
    }
  SetSignaturePalette(sheet);
}

std::pair<int, int> UnitAt(const TTesselBoard& board, int x, int y) {
  int a = IndexAt(board, x, y), b = IndexAt(board, x + 1, y);
  if (a < 1 || a > 99 || b < 100 || b > 199) return {-1, -1};
  return {a - 1, b - 100};
}

}  // namespace tiletest
