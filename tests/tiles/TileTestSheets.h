#pragma once
// Sheets whose pixels tell where they came from: every 8x8 unit of a signature sheet carries its
// own unit position in its first two pixels, and every palette index has its own colour, so a
// board pixel names the sheet pixel drawn there.

#include <utility>

#include "graphics/TesselSheet.h"

namespace tiletest {

// Palette index i gets a colour whose RGB565 value encodes i.
void SetSignaturePalette(TTesselSheet& sheet);
// The palette index whose signature colour a board pixel shows, or -1.
int IndexAt(const TTesselBoard& board, int x, int y);
// Fills the sheet: unit (ux, uy) has index 1 + ux at its top-left pixel, 100 + uy next to it and
// 200 elsewhere; then the signature palette.
void FillSignatureSheet(TTesselSheet& sheet);
// The unit (ux, uy) drawn with its top-left pixel at board (x, y); (-1, -1) when none.
std::pair<int, int> UnitAt(const TTesselBoard& board, int x, int y);

}  // namespace tiletest
