/*
 * Reads and writes XYZ pictures: the signature "XYZ1", a little-endian 16-bit width and height,
 * then one zlib stream holding a 768-byte palette followed by the 8-bit rows. Loading checks the
 * header against the stream's size, inflates everything in one call into a buffer of the exact
 * decoded size, then copies the palette and rows into the picture. Saving builds the same raw
 * block and deflates it in one call. The stream variants only pass whole byte vectors to and from
 * the memory ones.
 */
#include "graphics/TesselXyz.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <istream>
#include <iterator>
#include <ostream>

void TTesselXyz::LoadFromMemory(std::span<const uint8_t> bytes) {
  TByteReader reader(bytes);
  auto signature = reader.Read(4);
  if (std::memcmp(signature.data(), "XYZ1", 4) != 0) throw EInvalidGraphic("Invalid XYZ Image");
  const int width = reader.U16LE();
  const int height = reader.U16LE();
  // Decoded size: palette plus one byte per pixel, e.g. 320 x 240 gives 76800 + 768 = 77568 bytes.
  const size_t total = static_cast<size_t>(width) * height + 768;
  auto stream = reader.Read(reader.Remaining());
  // Checked before SetFormat and the buffer, so a refused header allocates nothing here.
  if (SizeIsUnjustified(total, stream.size())) throw EInvalidGraphic("Invalid XYZ Image");
  SetFormat(8, width, height);

  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw EZlibError();
  std::vector<uint8_t> buffer(total, 0);
  z.next_in = const_cast<Bytef*>(stream.data());
  z.avail_in = static_cast<uInt>(stream.size());
  z.next_out = buffer.data();
  z.avail_out = static_cast<uInt>(buffer.size());
  const int result = inflate(&z, Z_FINISH);
  const std::string cause = z.msg                   ? z.msg
                            : result == Z_BUF_ERROR ? "the compressed data ends too early"
                                                    : "the picture's data is damaged";
  inflateEnd(&z);
  // Only negative codes fail; the message was chosen before inflateEnd.
  if (result < 0) throw EZlibError(cause.c_str());

  std::copy_n(buffer.begin(), 768, Palette.begin());
  // Each decoded row is exactly width bytes, with no padding, following the palette.
  if (width > 0)
    for (int y = 0; y < height; ++y) std::memcpy(Row(y), buffer.data() + 768 + static_cast<size_t>(y) * width, width);
}

void TTesselXyz::LoadFromStream(std::istream& stream) {
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  LoadFromMemory(bytes);
}

std::vector<uint8_t> TTesselXyz::SaveToMemory() const {
  // The header holds each dimension in two bytes, so 65535 is the most it can store.
  if (BitsPerPixel() != 8 || Width() > 65535 || Height() > 65535) throw EInvalidGraphic("Inavlid image format");
  std::vector<uint8_t> raw(Palette.begin(), Palette.end());
  raw.insert(raw.end(), Pixels().begin(), Pixels().end());

  std::vector<uint8_t> out = {'X',
                              'Y',
                              'Z',
                              '1',
                              static_cast<uint8_t>(Width()),
                              static_cast<uint8_t>(Width() >> 8),
                              static_cast<uint8_t>(Height()),
                              static_cast<uint8_t>(Height() >> 8)};
  z_stream z{};
  if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) throw EZlibError();
  // deflateBound's size lets one Z_FINISH call hold the whole output.
  std::vector<uint8_t> packed(deflateBound(&z, static_cast<uLong>(raw.size())));
  z.next_in = raw.data();
  z.avail_in = static_cast<uInt>(raw.size());
  z.next_out = packed.data();
  z.avail_out = static_cast<uInt>(packed.size());
  const int result = deflate(&z, Z_FINISH);
  const size_t produced = packed.size() - z.avail_out;
  deflateEnd(&z);
  if (result < 0) throw EZlibError();
  out.insert(out.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(produced));
  return out;
}

void TTesselXyz::SaveToStream(std::ostream& stream) const {
  auto bytes = SaveToMemory();
  stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
