#pragma once
// PNG pictures: a reader for the subset that games use (8-bit palette or 8-bit RGB, not
// interlaced; transparency chunks and other extras are skipped) and a writer.

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

#include "graphics/TesselBitmap.h"

class TTesselPng : public TPictureBitmap {
 public:
  // Reads a whole PNG file. Palette pictures give 8 bits per pixel, RGB pictures 24.
  // Raises EInvalidGraphic("Invalid PNG Image") for a wrong signature, an IHDR longer than 13 or
  // a PLTE longer than 768 bytes, another chunk inside the image data, an IEND with data, an
  // unknown row filter, a zlib stream that ends inside a row, or a size that the file cannot
  // hold; EInvalidGraphic("Unsupported PNG Image") for other colour types, bit depths or
  // interlacing; EZlibError for a broken stream; EStreamReadError for a file cut short. Image
  // data that stops on a row boundary before the last row leaves the other rows at index 0.
  void LoadFromMemory(std::span<const uint8_t> bytes);
  void LoadFromStream(std::istream& stream);

  // Writes 8-bit pictures with their 256-entry palette and 24-bit pictures as RGB; image data in
  // IDAT chunks of 65536 bytes. Raises EInvalidGraphic("Inavlid image format") for an empty
  // picture and EZlibError when deflate fails.
  std::vector<uint8_t> SaveToMemory() const;
  void SaveToStream(std::ostream& stream) const;

 private:
  struct Decoder;
};

// Encodes an RGB565 picture (rows of `width` pixels, top row first) as an RGB PNG file.
std::vector<uint8_t> EncodeRgb565Png(const uint16_t* pixels, int width, int height);
// The same, written to a file; raises std::runtime_error when the file cannot be written.
void WriteRgb565Png(const std::string& fileName, const uint16_t* pixels, int width, int height);

// The picture formats this unit and the XYZ unit add to the ones the desktop knows, for file
// dialogs and tools: extension and description.
struct TPictureFormat {
  const char* Extension;
  const char* Description;
};
std::span<const TPictureFormat> RegisteredPictureFormats();
