#pragma once
// The engine's own picture format "XYZ1": a 4-byte signature, width and height as little-endian
// 16-bit values, then one zlib stream that inflates to 768 bytes of palette (red, green, blue)
// followed by width x height palette indices, top row first.

#include <cstdint>
#include <iosfwd>
#include <span>
#include <vector>

#include "graphics/TesselBitmap.h"

class TTesselXyz : public TPictureBitmap {
 public:
  // Reads a whole XYZ file. Raises EInvalidGraphic("Invalid XYZ Image") for a wrong signature or
  // a large size that the compressed data cannot fill, EZlibError for a broken stream,
  // EStreamReadError when the header is cut short. A stream shorter than the picture leaves the
  // rest at index 0.
  void LoadFromMemory(std::span<const uint8_t> bytes);
  // Reads from the current position to the end of the stream.
  void LoadFromStream(std::istream& stream);

  // Writes the picture (8 bits per pixel; anything else raises EInvalidGraphic("Inavlid image
  // format"), as does a side above 65535). Raises EZlibError when deflate fails.
  std::vector<uint8_t> SaveToMemory() const;
  void SaveToStream(std::ostream& stream) const;
};
