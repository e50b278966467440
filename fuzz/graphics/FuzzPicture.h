#pragma once
// The part every picture fuzz target shares: a picture that reads cleanly is loaded into an
// auto-sized sheet (when 8-bit) and drawn onto a small board, clipped.
#include <exception>

#include "graphics/TesselSheet.h"

inline void DrawIfReadable(const TPictureBitmap& picture) {
  if (picture.BitsPerPixel() != 8 || picture.Empty()) return;
  TTesselSheet sheet;
  sheet.AutoSize = true;
  sheet.LoadFromBitmap(picture);
  TTesselBoard board(64, 48);
  sheet.Transparent = true;
  board.Draw(-3, -2, sheet, sheet.BoundsRect());
  board.StretchDraw({-5, 4, 70, 30}, sheet, sheet.BoundsRect());
}
