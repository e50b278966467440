/*
 * Decodes PNG files into TPictureBitmap and encodes pictures as PNG. LoadFromMemory walks the
 * chunks in order. IHDR goes to Decoder::Header, which sizes the picture and two row buffers. PLTE
 * fills the palette. IDAT goes to Decoder::ImageData, which inflates one row at a time, unfilters
 * it against the previous row and copies it into the picture. For 24-bit pictures the first and
 * third byte of each pixel are swapped in both directions. The writers build rows with filter 0
 * and pass them to EncodePng, which deflates them in one call and writes every chunk with its CRC.
 */
#include "graphics/TesselPng.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <iterator>
#include <ostream>

namespace {

constexpr uint8_t PngSignature[8] = {137, 'P', 'N', 'G', 13, 10, 26, 10};

bool IsType(std::span<const uint8_t> type, const char* name) { return std::memcmp(type.data(), name, 4) == 0; }

// Predicts from left a, above b and upper-left c, and picks the neighbour closest to a + b - c,
// with ties going to a, then b. With a = 10, b = 20 and c = 15, p is 15 and pc is 0, so the result
// is 15.
uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  return static_cast<uint8_t>(pb <= pc ? b : c);
}

// Undoes the row filter in place. `row` starts with the filter byte; `previous` likewise.
void Unfilter(uint8_t* row, const uint8_t* previous, size_t length, int distance) {
  // `distance` is the number of bytes per pixel, 1 or 3. Bytes with no left neighbour use 0. For
  // the first row `previous` is all zero, as Header assigns it.
  uint8_t* cur = row + 1;
  const uint8_t* up = previous + 1;
  switch (row[0]) {
    case 0: break;
    case 1:
      for (size_t i = distance; i < length; ++i) cur[i] = static_cast<uint8_t>(cur[i] + cur[i - distance]);
      break;
    case 2:
      for (size_t i = 0; i < length; ++i) cur[i] = static_cast<uint8_t>(cur[i] + up[i]);
      break;
    case 3:
      for (size_t i = 0; i < length; ++i) {
        const int left = i >= static_cast<size_t>(distance) ? cur[i - distance] : 0;
        cur[i] = static_cast<uint8_t>(cur[i] + ((left + up[i]) >> 1));
      }
      break;
    case 4:
      for (size_t i = 0; i < length; ++i) {
        const bool hasLeft = i >= static_cast<size_t>(distance);
        cur[i] = static_cast<uint8_t>(cur[i] +
                                      Paeth(hasLeft ? cur[i - distance] : 0, up[i], hasLeft ? up[i - distance] : 0));
      }
      break;
    default: throw EInvalidGraphic("Invalid PNG Image");
  }
}

}  // namespace

// The reader's state between chunks: zlib, the two row buffers and the next row to fill.
struct TTesselPng::Decoder {
  TTesselPng& picture;
  TByteReader& reader;
  z_stream z{};
  std::vector<uint8_t> current, previous;
  int distance = 1;
  int nextRow = 0;
  size_t filled = 0;  // bytes of `current` already inflated

  // If inflateInit fails, the constructor throws, so the destructor never calls inflateEnd on a
  // stream that was never set up.
  Decoder(TTesselPng& p, TByteReader& r) : picture(p), reader(r) {
    if (inflateInit(&z) != Z_OK) throw EZlibError();
  }
  ~Decoder() { inflateEnd(&z); }

  void Header(uint32_t length) {
    // A shorter header leaves its missing bytes at zero; with fewer than 9 bytes the depth is 0,
    // which fails the depth check.
    if (length > 13) throw EInvalidGraphic("Invalid PNG Image");
    uint8_t data[13] = {};
    auto bytes = reader.Read(length);
    std::copy(bytes.begin(), bytes.end(), data);
    const uint32_t width = uint32_t{data[0]} << 24 | data[1] << 16 | data[2] << 8 | data[3];
    const uint32_t height = uint32_t{data[4]} << 24 | data[5] << 16 | data[6] << 8 | data[7];
    const int depth = data[8], colourType = data[9], interlace = data[12];
    int bits = 0;
    // Only bit depth 8 is accepted, as palette (type 3) or RGB (type 2).
    if (colourType == 2 && depth == 8) bits = 24;
    if (colourType == 3 && depth == 8) bits = 8;
    if (bits == 0 || interlace != 0) throw EInvalidGraphic("Unsupported PNG Image");
    if (width > MaxPictureSide || height > MaxPictureSide) throw EInvalidGraphic("Invalid PNG Image");
    // RGB at width 320 gives 960 bytes per row, plus 1 filter byte.
    const uint64_t rowBytes = uint64_t{width} * bits / 8;
    // The raw size, counting the filter bytes, is tested against the bytes left in the file before
    // any buffer is allocated.
    if (SizeIsUnjustified((rowBytes + 1) * height, reader.Remaining())) throw EInvalidGraphic("Invalid PNG Image");
    picture.SetFormat(bits, static_cast<int>(width), static_cast<int>(height));
    distance = (bits + 7) / 8;
    // Each buffer holds the filter byte plus one row, and `previous` starts out zeroed.
    current.assign(rowBytes + 1, 0);
    previous.assign(rowBytes + 1, 0);
    nextRow = 0;
    filled = 0;
  }

  void Feed(std::span<const uint8_t> data) {
    // zlib's input pointer is not const, but inflate only reads through it.
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
  }

  // Inflates rows until the picture is complete or the chunk's data is used up at a row boundary;
  // in the middle of a row the data continues in the next IDAT chunk.
  void ImageData(uint32_t length) {
    Feed(reader.Read(length));
    while (nextRow < picture.Height()) {
      // When the input runs out at a row boundary, the method returns, and LoadFromMemory skips
      // the CRC and reads the next chunk. In the middle of a row, the next chunk header is read
      // here and must be another IDAT.
      if (z.avail_in == 0) {
        if (filled == 0) return;
        reader.Skip(4);  // CRC of the chunk just used up
        const uint32_t next = reader.U32BE();
        if (!IsType(reader.Read(4), "IDAT")) throw EInvalidGraphic("Invalid PNG Image");
        Feed(reader.Read(next));
        continue;
      }
      z.next_out = current.data() + filled;
      z.avail_out = static_cast<uInt>(current.size() - filled);
      const int result = inflate(&z, Z_NO_FLUSH);
      // A negative zlib result or a request for a dictionary counts as damaged data.
      if (result < 0 || result == Z_NEED_DICT) throw EZlibError(z.msg ? z.msg : "the picture's data is damaged");
      filled = current.size() - z.avail_out;
      // A full row is finished. A stream that ends partway through a row is refused.
      if (filled == current.size()) {
        FinishRow();
      } else if (result == Z_STREAM_END) {
        throw EInvalidGraphic("Invalid PNG Image");
      }
    }
  }

  void FinishRow() {
    const size_t length = current.size() - 1;
    Unfilter(current.data(), previous.data(), length, distance);
    uint8_t* row = picture.Row(nextRow);
    // The copy leaves out the filter byte.
    if (length > 0) std::memcpy(row, current.data() + 1, length);  // no row memory without width
    if (picture.BitsPerPixel() == 24)
      for (size_t i = 0; i + 2 < length; i += 3) std::swap(row[i], row[i + 2]);
    // Swapping the vectors makes this row the `previous` of the next one without copying it.
    std::swap(current, previous);
    filled = 0;
    ++nextRow;
  }
};

void TTesselPng::LoadFromMemory(std::span<const uint8_t> bytes) {
  Clear();
  TByteReader reader(bytes);
  // The first eight bytes must be the PNG signature.
  if (!std::equal(std::begin(PngSignature), std::end(PngSignature), reader.Read(8).begin()))
    throw EInvalidGraphic("Invalid PNG Image");
  Decoder decoder(*this, reader);
  for (;;) {
    const uint32_t length = reader.U32BE();
    auto type = reader.Read(4);
    if (IsType(type, "IHDR")) {
      decoder.Header(length);
    } else if (IsType(type, "PLTE")) {
      if (length > 768) throw EInvalidGraphic("Invalid PNG Image");
      // The palette is zeroed first, so entries past a short PLTE stay 0.
      Palette.fill(0);
      auto data = reader.Read(length);
      std::copy(data.begin(), data.end(), Palette.begin());
    } else if (IsType(type, "IDAT")) {
      decoder.ImageData(length);
    } else if (IsType(type, "IEND")) {
      if (length != 0) throw EInvalidGraphic("Invalid PNG Image");
      // A file that ends right after IEND, without its CRC, is still accepted.
      reader.Skip(std::min<size_t>(4, reader.Remaining()));
      return;
    } else {
      // Unknown chunks such as transparency or text are skipped by their length.
      reader.Skip(length);
    }
    // ImageData has already skipped the CRCs of every IDAT it read except the last; this skip
    // covers that last one.
    reader.Skip(4);  // CRC, not checked
  }
}

void TTesselPng::LoadFromStream(std::istream& stream) {
  // istreambuf_iterator reads raw bytes and skips no whitespace. The extra parentheses keep the
  // line a variable declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  LoadFromMemory(bytes);
}

namespace {

void PutU32BE(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, std::span<const uint8_t> data) {
  PutU32BE(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  // The CRC covers the type and the data but not the length; `start` marks where the type begins.
  const uLong crc = crc32(crc32(0, nullptr, 0), out.data() + start, static_cast<uInt>(out.size() - start));
  PutU32BE(out, static_cast<uint32_t>(crc));
}

// Writes the signature, header, palette (when 8-bit), the rows (each with filter 0 before it,
// already in PNG byte order) and the end chunk.
std::vector<uint8_t> EncodePng(int bits, int width, int height, const uint8_t* palette,
                               const std::vector<uint8_t>& filteredRows) {
  std::vector<uint8_t> out(std::begin(PngSignature), std::end(PngSignature));
  std::vector<uint8_t> header;
  PutU32BE(header, static_cast<uint32_t>(width));
  PutU32BE(header, static_cast<uint32_t>(height));
  // The bytes are bit depth 8, colour type 3 or 2, then compression, filter and interlace, all 0.
  header.insert(header.end(), {8, static_cast<uint8_t>(bits == 8 ? 3 : 2), 0, 0, 0});
  PutChunk(out, "IHDR", header);
  if (bits == 8) PutChunk(out, "PLTE", std::span<const uint8_t>(palette, 768));

  z_stream z{};
  if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) throw EZlibError();
  // deflateBound is large enough for the whole output, so a single Z_FINISH call must end the
  // stream.
  std::vector<uint8_t> packed(deflateBound(&z, static_cast<uLong>(filteredRows.size())));
  z.next_in = const_cast<Bytef*>(filteredRows.data());
  z.avail_in = static_cast<uInt>(filteredRows.size());
  z.next_out = packed.data();
  z.avail_out = static_cast<uInt>(packed.size());
  const int result = deflate(&z, Z_FINISH);
  const size_t produced = packed.size() - z.avail_out;
  // The stream is freed before the result is checked, so a failure does not leave it allocated.
  deflateEnd(&z);
  if (result != Z_STREAM_END) throw EZlibError();
  constexpr size_t ChunkSize = 65536;
  // 150000 packed bytes give IDAT chunks of 65536, 65536 and 18928 bytes.
  for (size_t at = 0; at < produced; at += ChunkSize)
    PutChunk(out, "IDAT", std::span<const uint8_t>(packed.data() + at, std::min(ChunkSize, produced - at)));
  PutChunk(out, "IEND", {});
  return out;
}

}  // namespace

std::vector<uint8_t> TTesselPng::SaveToMemory() const {
  if (Empty()) throw EInvalidGraphic("Inavlid image format");
  const size_t rowBytes = RowBytes();
  std::vector<uint8_t> rows;
  rows.reserve((rowBytes + 1) * Height());
  for (int y = 0; y < Height(); ++y) {
    rows.push_back(0);
    const size_t start = rows.size();
    rows.insert(rows.end(), Row(y), Row(y) + rowBytes);
    if (BitsPerPixel() == 24)
      for (size_t i = start; i + 2 < rows.size(); i += 3) std::swap(rows[i], rows[i + 2]);
  }
  return EncodePng(BitsPerPixel(), Width(), Height(), Palette.data(), rows);
}

void TTesselPng::SaveToStream(std::ostream& stream) const {
  auto bytes = SaveToMemory();
  stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> EncodeRgb565Png(const uint16_t* pixels, int width, int height) {
  if (width <= 0 || height <= 0) throw EInvalidGraphic("Inavlid image format");
  std::vector<uint8_t> rows;
  rows.reserve((static_cast<size_t>(width) * 3 + 1) * height);
  for (int y = 0; y < height; ++y) {
    rows.push_back(0);
    for (int x = 0; x < width; ++x) {
      const uint16_t c = pixels[static_cast<size_t>(y) * width + x];
      // 5-bit and 6-bit channels are widened by copying their high bits into the low bits. For
      // example, r = 31 gives 248 | 7 = 255, r = 16 gives 128 | 4 = 132, and g = 63 gives 252 | 3
      // = 255.
      const int r = c >> 11, g = (c >> 5) & 63, b = c & 31;
      rows.push_back(static_cast<uint8_t>(r << 3 | r >> 2));
      rows.push_back(static_cast<uint8_t>(g << 2 | g >> 4));
      rows.push_back(static_cast<uint8_t>(b << 3 | b >> 2));
    }
  }
  // The palette pointer is read only for 8-bit pictures, so nullptr is never used here.
  return EncodePng(24, width, height, nullptr, rows);
}

void WriteRgb565Png(const std::string& fileName, const uint16_t* pixels, int width, int height) {
  WriteWholeFile(fileName, EncodeRgb565Png(pixels, width, height));
}

std::span<const TPictureFormat> RegisteredPictureFormats() {
  static constexpr TPictureFormat formats[] = {{"png", "Portable Network Graphics"},
                                               {"xyz", "Original Graphics Format"}};
  // The span points at static storage, which stays valid after the call.
  return formats;
}
