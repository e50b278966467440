#include "graphics/TesselBmp.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t biRgb = 0, biRle8 = 1, biRle4 = 2;

[[noreturn]] void Refuse() { throw EInvalidGraphic("Invalid Bitmap Image."); }

struct BmpHeader {
  int width = 0;
  int height = 0;  // positive
  bool topDown = false;
  int bits = 0;
  uint32_t compression = biRgb;
  uint32_t colorsUsed = 0;
  int paletteEntrySize = 4;
};

BmpHeader ReadHeader(TByteReader& reader) {
  BmpHeader h;
  const size_t start = reader.Position();
  const uint32_t size = reader.U32LE();
  if (size == 12) {  // OS/2 core header
    h.width = reader.U16LE();
    h.height = reader.U16LE();
    reader.Skip(2);
    h.bits = reader.U16LE();
    h.paletteEntrySize = 3;
    return h;
  }
  if (size < 40) Refuse();
  const int32_t width = static_cast<int32_t>(reader.U32LE());
  const int32_t height = static_cast<int32_t>(reader.U32LE());
  reader.Skip(2);
  h.bits = reader.U16LE();
  h.compression = reader.U32LE();
  reader.Skip(12);
  h.colorsUsed = reader.U32LE();
  reader.Seek(start + size);  // the palette follows the header, whatever its version
  if (width < 0 || height == INT32_MIN) Refuse();
  h.width = width;
  h.topDown = height < 0;
  h.height = height < 0 ? -height : height;
  return h;
}

// Walks the run-length codes, handing each pixel index to `put(x, y, index)` with y counted
// from the bottom row as the file does. Pixels outside the picture are dropped by `put`.
template <class Put>
void DecodeRle(TByteReader& reader, bool fourBit, Put put) {
  int x = 0, y = 0;
  for (;;) {
    const int count = reader.U8();
    const int value = reader.U8();
    if (count > 0) {
      for (int i = 0; i < count; ++i) put(x++, y, fourBit ? ((i & 1) ? value & 15 : value >> 4) : value);
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of picture
      return;
    } else if (value == 2) {  // move
      x += reader.U8();
      y += reader.U8();
    } else {  // a literal run of `value` pixels, padded to a 16-bit boundary
      const int bytes = fourBit ? (value + 1) / 2 : value;
      auto data = reader.Read(bytes);
      for (int i = 0; i < value; ++i) put(x++, y, fourBit ? ((i & 1) ? data[i / 2] & 15 : data[i / 2] >> 4) : data[i]);
      if (bytes & 1) reader.Skip(1);
    }
    if (y > 0xFFFF) return;  // moved far below any picture we accept
  }
}

void ReadRows(TPictureBitmap& bitmap, TByteReader& reader, const BmpHeader& h) {
  const size_t stride = ((static_cast<size_t>(h.width) * h.bits + 31) / 32) * 4;
  if (stride * h.height > reader.Remaining()) throw EStreamReadError();
  for (int row = 0; row < h.height; ++row) {
    auto src = reader.Read(stride);
    uint8_t* dst = bitmap.Row(h.topDown ? row : h.height - 1 - row);
    switch (h.bits) {
      case 1:
        for (int x = 0; x < h.width; ++x) dst[x] = (src[x >> 3] >> (7 - (x & 7))) & 1;
        break;
      case 4:
        for (int x = 0; x < h.width; ++x) dst[x] = (x & 1) ? src[x >> 1] & 15 : src[x >> 1] >> 4;
        break;
      default:
        // A picture without width has no row memory at all.
        if (bitmap.RowBytes() > 0) std::memcpy(dst, src.data(), static_cast<size_t>(bitmap.RowBytes()));
    }
  }
}

}  // namespace

void ReadBmp(TPictureBitmap& bitmap, std::span<const uint8_t> bytes) {
  bitmap.Clear();
  TByteReader reader(bytes);
  if (reader.U8() != 'B' || reader.U8() != 'M') Refuse();
  reader.Skip(8);
  const uint32_t dataOffset = reader.U32LE();
  const BmpHeader h = ReadHeader(reader);

  const bool palette = h.bits == 1 || h.bits == 4 || h.bits == 8;
  const bool rle = h.compression == biRle8 || h.compression == biRle4;
  if (!palette && h.bits != 24) Refuse();
  if (h.compression != biRgb && !(h.compression == biRle8 && h.bits == 8) && !(h.compression == biRle4 && h.bits == 4))
    Refuse();
  if (rle && h.topDown) Refuse();
  if (h.width > MaxPictureSide || h.height > MaxPictureSide) Refuse();
  if (SizeIsUnjustified(static_cast<uint64_t>(h.width) * h.height, bytes.size())) Refuse();

  if (palette) {
    // The palette follows the header; entries beyond the file's count stay black.
    uint32_t count = h.colorsUsed ? h.colorsUsed : 1u << h.bits;
    count = std::min<uint32_t>(count, 256);
    for (uint32_t i = 0; i < count; ++i) {
      auto entry = reader.Read(h.paletteEntrySize);
      bitmap.Palette[i * 3] = entry[2];
      bitmap.Palette[i * 3 + 1] = entry[1];
      bitmap.Palette[i * 3 + 2] = entry[0];
    }
  }
  // Uncompressed rows are stored whole: the file must hold every byte they promise before
  // anything is allocated for them.
  if (!rle) {
    const uint64_t stride = ((static_cast<uint64_t>(h.width) * h.bits + 31) / 32) * 4;
    if (dataOffset > bytes.size() || stride * h.height > bytes.size() - dataOffset) throw EStreamReadError();
  }
  bitmap.SetFormat(palette ? 8 : 24, h.width, h.height);
  reader.Seek(dataOffset);
  if (!rle) {
    ReadRows(bitmap, reader, h);
    return;
  }
  DecodeRle(reader, h.compression == biRle4, [&](int x, int y, int index) {
    if (x >= 0 && x < h.width && y >= 0 && y < h.height) bitmap.Row(h.height - 1 - y)[x] = static_cast<uint8_t>(index);
  });
}
