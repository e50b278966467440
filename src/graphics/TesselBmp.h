#pragma once
// Windows BMP pictures: 1, 4 and 8 bits per pixel with a palette (uncompressed, RLE4, RLE8),
// rows stored bottom-up or top-down, and 24-bit pictures (read as 24 bits per pixel, which
// sheets refuse). OS/2 core headers are read too.

#include <cstdint>
#include <span>

#include "graphics/TesselBitmap.h"

// Reads a whole BMP file into `bitmap`: palette pictures become 8 bits per pixel. Raises
// EInvalidGraphic("Invalid Bitmap Image.") for a file that is not a BMP we can read or whose
// size its data cannot fill, EStreamReadError for a file cut short.
void ReadBmp(TPictureBitmap& bitmap, std::span<const uint8_t> bytes);
