// PNG, XYZ and BMP reading and writing, and the choice of reader by a file's first bytes.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "graphics/ProgramResources.h"
#include "graphics/TesselBmp.h"
#include "graphics/TesselPng.h"
#include "graphics/TesselSheet.h"
#include "graphics/TesselXyz.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the most significant byte first, as PNG stores chunk lengths, header sizes and CRCs; 13
// becomes 00 00 00 0D.
void PutU32BE(Bytes& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}
// Writes the least significant byte first, as BMP header fields are stored; 40 becomes 28 00 00
// 00.
void PutU32LE(Bytes& out, uint32_t v) {
  for (int s = 0; s < 32; s += 8) out.push_back(static_cast<uint8_t>(v >> s));
}
// Only the low 16 bits of `v` are written, so XYZ sizes and BMP plane and bit counts must fit in
// 16 bits; 60000 does, as 60 EA.
void PutU16LE(Bytes& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

// Appends one PNG chunk: length, the first four characters of `type`, the data, then a four-byte
// CRC field that holds a fixed value instead of a real checksum.
void Chunk(Bytes& out, const char* type, const Bytes& data) {
  PutU32BE(out, static_cast<uint32_t>(data.size()));
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutU32BE(out, 0xDEADBEEF);  // the reader does not check CRCs
}

// Builds the 13-byte IHDR body: big-endian width and height, bit depth, colour type (3 palette, 2
// RGB, 0 grey, 6 RGBA), compression and filter method 0, then the interlace flag.
Bytes Header(uint32_t width, uint32_t height, int depth, int colourType, int interlace = 0) {
  Bytes h;
  PutU32BE(h, width);
  PutU32BE(h, height);
  h.insert(h.end(),
           {static_cast<uint8_t>(depth), static_cast<uint8_t>(colourType), 0, 0, static_cast<uint8_t>(interlace)});
  return h;
}

// Produces a whole zlib stream, header and checksum included; compressBound gives room for the
// worst case and the vector is then cut to the size compress2 wrote. Level 0 gives stored blocks
// that copy the input unchanged.
Bytes Deflate(const Bytes& raw, int level = Z_DEFAULT_COMPRESSION) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes out(size);
  compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), level);
  out.resize(size);
  return out;
}

// A 5 x 4 palette picture: index (x, y) = 3x + 7y, each row filtered with filter y % 5 so that
// all five filters are exercised (the encoder below applies them).
constexpr int W = 5, H = 4;
// Pixel indexes for the test picture; the (x * y) % 4 term breaks the regular step between rows.
// Index(2, 1) = 6 + 7 + 2 = 15, and the largest, Index(4, 3), is 33.
uint8_t Index(int x, int y) { return static_cast<uint8_t>(3 * x + 7 * y + (x * y) % 4); }

// Produces the uncompressed PNG scanlines: each row is a filter-type byte followed by W *
// bytesPerPixel bytes, each minus its predictor. With 3 bytes per pixel, channel k of pixel x
// holds Index(x, y) + 40k.
Bytes FilteredRows(int bytesPerPixel = 1) {
  Bytes raw;
  // The row above the first counts as all zeros, so for row 0 the predictors b and c are 0.
  std::vector<uint8_t> prev(W * bytesPerPixel, 0);
  for (int y = 0; y < H; ++y) {
    std::vector<uint8_t> row(W * bytesPerPixel);
    for (int i = 0; i < W * bytesPerPixel; ++i)
      row[i] = static_cast<uint8_t>(Index(i / bytesPerPixel, y) + 40 * (i % bytesPerPixel));
    const int filter = y % 5;
    raw.push_back(static_cast<uint8_t>(filter));
    for (int i = 0; i < W * bytesPerPixel; ++i) {
      // a is the same channel of the pixel to the left, b the byte above and c the byte
      // above-left; outside the row a and c count as 0.
      const int a = i >= bytesPerPixel ? row[i - bytesPerPixel] : 0, b = prev[i],
                c = i >= bytesPerPixel ? prev[i - bytesPerPixel] : 0;
      int predictor = 0;
      if (filter == 1) predictor = a;
      if (filter == 2) predictor = b;
      // Integer division floors the average, as the PNG average filter does.
      if (filter == 3) predictor = (a + b) / 2;
      if (filter == 4) {
        const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        // Paeth predictor: whichever of a, b and c lies nearest to a + b - c, with ties going to
        // a, then b.
        predictor = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
      }
      // The uint8_t cast wraps the difference modulo 256; a reader adds the predictor back modulo
      // 256 to recover the byte.
      raw.push_back(static_cast<uint8_t>(row[i] - predictor));
    }
    // Keeps the unfiltered row, because predictors are taken from the original bytes of the row
    // above and not from its filtered ones.
    prev = row;
  }
  return raw;
}

// Builds a palette PNG whose compressed data is split into IDAT chunks at the given offsets.
Bytes PalettePng(const std::vector<size_t>& splits, int level = Z_DEFAULT_COMPRESSION, size_t paletteEntries = 256,
                 bool transparency = false) {
  // The eight-byte PNG signature: 137, "PNG", CR, LF, 0x1A, LF.
  Bytes png = {137, 'P', 'N', 'G', 13, 10, 26, 10};
  Chunk(png, "IHDR", Header(W, H, 8, 3));
  Bytes palette;
  for (size_t i = 0; i < paletteEntries; ++i)
    palette.insert(palette.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)});
  Chunk(png, "PLTE", palette);
  // A tRNS chunk with three alpha values, placed between PLTE and the image data.
  if (transparency) Chunk(png, "tRNS", Bytes{0, 255, 255});
  // The whole image is one zlib stream. Each split is an ascending byte offset into it that ends
  // the current IDAT chunk, and the last chunk takes the rest, so {10} gives chunks of bytes 0..9
  // and 10..end.
  const Bytes data = Deflate(FilteredRows(), level);
  size_t from = 0;
  for (size_t split : splits) {
    Chunk(png, "IDAT", Bytes(data.begin() + from, data.begin() + split));
    from = split;
  }
  Chunk(png, "IDAT", Bytes(data.begin() + from, data.end()));
  Chunk(png, "IEND", {});
  return png;
}

// The ASSERTs stop the check on a wrong format or size before any row is read past its end; then
// every pixel must equal Index(x, y).
void ExpectPicture(const TPictureBitmap& bitmap) {
  ASSERT_EQ(bitmap.BitsPerPixel(), 8);
  ASSERT_EQ(bitmap.Width(), W);
  ASSERT_EQ(bitmap.Height(), H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) EXPECT_EQ(bitmap.Row(y)[x], Index(x, y)) << x << "," << y;
}

// Returns the what() text of any std::exception that f throws, or "(no error)" when f returns, so
// the tables below can compare messages as plain strings.
std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(PngRead, AllFiltersInOneChunk) {
  TTesselPng png;
  png.LoadFromMemory(PalettePng({}));
  ExpectPicture(png);
  // The palette is a flat R, G, B array, so 3 * 7 + 1 is the green of entry 7.
  EXPECT_EQ(png.Palette[3 * 7 + 1], 255 - 7);
}

TEST(PngRead, ManySmallChunksAndARowBoundarySplitGiveTheSamePicture) {
  const Bytes whole = Deflate(FilteredRows());
  std::vector<size_t> everySeven;
  // Cuts the stream every 7 bytes into many small IDAT chunks, so the reader must keep inflating
  // across chunk ends, even inside the two-byte zlib header.
  for (size_t at = 7; at < whole.size(); at += 7) everySeven.push_back(at);
  TTesselPng small;
  small.LoadFromMemory(PalettePng(everySeven));
  ExpectPicture(small);

  // Stored (level 0) data maps input to output byte for byte: 2 bytes of zlib header and 5 of
  // block header, then the rows; splitting after two rows ends a chunk exactly on a row.
  for (size_t rows : {1u, 2u, 3u}) {
    TTesselPng split;
    // Each row is 1 filter byte plus W = 5 pixels, so for rows = 2 the chunk ends at 2 + 5 + 12 =
    // 19.
    split.LoadFromMemory(PalettePng({2 + 5 + rows * (W + 1)}, 0));
    ExpectPicture(split);
  }
}

TEST(PngRead, ShortPaletteAndTransparencyChunk) {
  TTesselPng png;
  // Only two palette entries, although the pixels use indexes up to 33.
  png.LoadFromMemory(PalettePng({}, Z_DEFAULT_COMPRESSION, 2, true));
  ExpectPicture(png);
  // Palette bytes 3 and 4 are the red (1) and green (254) of entry 1; every byte from entry 2 on
  // (bytes 6..767) stays 0.
  EXPECT_EQ(png.Palette[3], 1);
  EXPECT_EQ(png.Palette[4], 254);
  for (size_t i = 6; i < 768; ++i) EXPECT_EQ(png.Palette[i], 0) << i;
}

TEST(PngRead, RgbGivesA24BitPictureThatSheetsRefuse) {
  Bytes png = {137, 'P', 'N', 'G', 13, 10, 26, 10};
  // Colour type 2 is 8-bit RGB, three bytes per pixel, filled from FilteredRows(3).
  Chunk(png, "IHDR", Header(W, H, 8, 2));
  Chunk(png, "IDAT", Deflate(FilteredRows(3)));
  Chunk(png, "IEND", {});
  TTesselPng picture;
  picture.LoadFromMemory(png);
  ASSERT_EQ(picture.BitsPerPixel(), 24);
  // Stored blue, green, red: the file's red (the pixel's index) ends up third.
  EXPECT_EQ(picture.Row(1)[3 * 2 + 2], Index(2, 1));
  // The pixel's first stored byte is the file's third channel, Index + 80; with Index(2, 1) = 15
  // it is 95.
  EXPECT_EQ(picture.Row(1)[3 * 2 + 0], static_cast<uint8_t>(Index(2, 1) + 80));
  TTesselSheet sheet;
  // A sheet takes no 24-bit bitmap and throws with this exact text.
  EXPECT_EQ(MessageOf([&] { sheet.LoadFromBitmap(picture); }), "Inavlid image format");
}

TEST(PngRead, RefusedAndBrokenFiles) {
  const Bytes good = PalettePng({});
  // A file with the signature, one chunk of the given body and type, and IEND, with no image data.
  auto withHeader = [](const Bytes& header, const char* type = "IHDR") {
    Bytes png = {137, 'P', 'N', 'G', 13, 10, 26, 10};
    Chunk(png, type, header);
    Chunk(png, "IEND", {});
    return png;
  };
  Bytes badSignature = good;
  badSignature[1] = 'Q';
  // A 14-byte IHDR, one byte more than the format allows.
  Bytes longHeader = Header(W, H, 8, 3);
  longHeader.push_back(0);
  Bytes longPalette = {137, 'P', 'N', 'G', 13, 10, 26, 10};
  // 771 bytes are 257 palette entries, one more than 256, and no IHDR comes before them.
  Chunk(longPalette, "PLTE", Bytes(771, 1));
  Bytes endWithData = {137, 'P', 'N', 'G', 13, 10, 26, 10};
  Chunk(endWithData, "IEND", Bytes{1});
  // Image data interrupted by another chunk in the middle of a row.
  Bytes interrupted = {137, 'P', 'N', 'G', 13, 10, 26, 10};
  Chunk(interrupted, "IHDR", Header(W, H, 8, 3));
  // Stored data: the first 10 bytes are the 2-byte zlib header, the 5-byte block header and 3
  // bytes of the first 6-byte row, so the tEXt chunk cuts into row 0.
  const Bytes data = Deflate(FilteredRows(), 0);
  Chunk(interrupted, "IDAT", Bytes(data.begin(), data.begin() + 10));
  Chunk(interrupted, "tEXt", Bytes{'a'});
  Bytes brokenZlib = {137, 'P', 'N', 'G', 13, 10, 26, 10};
  Chunk(brokenZlib, "IHDR", Header(W, H, 8, 3));
  Chunk(brokenZlib, "IDAT", Bytes{0x78, 0x9c, 0xff, 0xff, 0xff, 0xff});
  // The four real rows plus a fifth that starts with filter 0 but has only two pixel bytes, under
  // a header that announces five rows.
  Bytes partialRow = FilteredRows();
  partialRow.insert(partialRow.end(), {0, 1, 2});
  Bytes endsInsideRow = {137, 'P', 'N', 'G', 13, 10, 26, 10};
  Chunk(endsInsideRow, "IHDR", Header(W, H + 1, 8, 3));
  Chunk(endsInsideRow, "IDAT", Deflate(partialRow));
  Chunk(endsInsideRow, "IEND", {});
  Bytes endsEarly = {137, 'P', 'N', 'G', 13, 10, 26, 10};
  // The header announces 9 rows but the data holds only 4 whole rows.
  Chunk(endsEarly, "IHDR", Header(W, H + 5, 8, 3));
  Chunk(endsEarly, "IDAT", Deflate(FilteredRows()));
  Chunk(endsEarly, "IEND", {});

  struct Case {
    const char* name;
    Bytes file;
    const char* message;
  };
  // Layout errors give "Invalid PNG Image" and valid but unread formats "Unsupported PNG Image";
  // zlib's own message passes through, and input that ends too early gives "Stream read error".
  // The two large sizes are refused from the header, with almost no data behind it.
  const Case cases[] = {
      {"signature", badSignature, "Invalid PNG Image"},
      {"IHDR over 13 bytes", withHeader(longHeader), "Invalid PNG Image"},
      {"PLTE over 768 bytes", longPalette, "Invalid PNG Image"},
      {"IEND with data", endWithData, "Invalid PNG Image"},
      {"other chunk inside image data", interrupted, "Invalid PNG Image"},
      {"grey", withHeader(Header(W, H, 8, 0)), "Unsupported PNG Image"},
      {"RGBA", withHeader(Header(W, H, 8, 6)), "Unsupported PNG Image"},
      {"4-bit palette", withHeader(Header(W, H, 4, 3)), "Unsupported PNG Image"},
      {"16-bit RGB", withHeader(Header(W, H, 16, 2)), "Unsupported PNG Image"},
      {"interlaced", withHeader(Header(W, H, 8, 3, 1)), "Unsupported PNG Image"},
      {"60000 x 60000 header", withHeader(Header(60000, 60000, 8, 3)), "Invalid PNG Image"},
      {"size the file cannot hold", withHeader(Header(30000, 30000, 8, 3)), "Invalid PNG Image"},
      {"broken zlib stream", brokenZlib, "Zlib Error (invalid block type)"},
      {"zlib stream ends inside a row", endsInsideRow, "Invalid PNG Image"},
      {"truncated", Bytes(good.begin(), good.begin() + 40), "Stream read error"},
      {"signature only", Bytes(good.begin(), good.begin() + 8), "Stream read error"},
  };
  for (const auto& c : cases) {
    TTesselPng png;
    EXPECT_EQ(MessageOf([&] { png.LoadFromMemory(c.file); }), c.message) << c.name;
  }
  // A small picture without image data reads as index 0 throughout, as the format allows.
  TTesselPng noData;
  // Only a header: no IDAT chunk at all.
  noData.LoadFromMemory(withHeader(Header(W, H, 8, 3)));
  EXPECT_EQ(noData.Width(), W);
  EXPECT_TRUE(std::all_of(noData.Pixels().begin(), noData.Pixels().end(), [](uint8_t v) { return v == 0; }));
  // Image data that ends on a row boundary before the last row leaves the other rows at 0.
  TTesselPng shortPicture;
  shortPicture.LoadFromMemory(endsEarly);
  // The header said 9 rows, so Row(H) exists; rows 4..8 are left at 0.
  EXPECT_EQ(shortPicture.Row(H - 1)[1], Index(1, H - 1));
  EXPECT_EQ(shortPicture.Row(H)[1], 0);
}

TEST(PngWrite, RoundTripsBothFormatsWithCorrectChunks) {
  TTesselPng picture;
  // A 300 x 300 picture is 90,000 pixels plus 300 filter bytes; pseudo-random pixels keep the
  // compressed data above 65536 bytes, so more than one IDAT chunk is needed.
  picture.SetFormat(8, 300, 300);
  uint32_t seed = 1;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 300; ++x) picture.Row(y)[x] = static_cast<uint8_t>((seed = seed * 1664525 + 1013904223) >> 24);
  // i * 7 wraps to a byte, so all 768 palette bytes vary.
  for (int i = 0; i < 768; ++i) picture.Palette[i] = static_cast<uint8_t>(i * 7);
  const Bytes file = picture.SaveToMemory();

  // Walk the chunks: CRCs are right and image data comes in 65536-byte pieces.
  std::vector<std::pair<std::string, uint32_t>> chunks;
  // After the 8-byte signature each chunk is 4 bytes of length, 4 of type, the data and 4 of CRC;
  // the CRC covers type and data, length + 4 bytes from at + 4.
  for (size_t at = 8; at < file.size();) {
    // Widening the first byte to uint32_t keeps the shift by 24 from overflowing int.
    const uint32_t length = uint32_t{file[at]} << 24 | file[at + 1] << 16 | file[at + 2] << 8 | file[at + 3];
    const std::string type(file.begin() + at + 4, file.begin() + at + 8);
    const size_t end = at + 8 + length;
    const uint32_t crc = uint32_t{file[end]} << 24 | file[end + 1] << 16 | file[end + 2] << 8 | file[end + 3];
    EXPECT_EQ(crc, crc32(0, file.data() + at + 4, length + 4)) << type;
    chunks.emplace_back(type, length);
    at = end + 4;
  }
  // At least five chunks: IHDR, PLTE, a full 65536-byte IDAT, at least one more chunk, and IEND.
  ASSERT_GE(chunks.size(), 5u);
  EXPECT_EQ(chunks[0], std::make_pair(std::string("IHDR"), 13u));
  EXPECT_EQ(chunks[1], std::make_pair(std::string("PLTE"), 768u));
  EXPECT_EQ(chunks[2], std::make_pair(std::string("IDAT"), 65536u));
  EXPECT_EQ(chunks.back(), std::make_pair(std::string("IEND"), 0u));

  TTesselPng back;
  back.LoadFromMemory(file);
  EXPECT_EQ(back.BitsPerPixel(), 8);
  EXPECT_TRUE(std::equal(back.Pixels().begin(), back.Pixels().end(), picture.Pixels().begin()));
  EXPECT_EQ(back.Palette, picture.Palette);

  TTesselPng rgb;
  // 3 x 2 pixels of 24 bits are 9 bytes per row, 18 in all, filled with i * 13.
  rgb.SetFormat(24, 3, 2);
  for (int i = 0; i < 18; ++i) rgb.Row(i / 9)[i % 9] = static_cast<uint8_t>(i * 13);
  TTesselPng rgbBack;
  rgbBack.LoadFromMemory(rgb.SaveToMemory());
  EXPECT_EQ(rgbBack.BitsPerPixel(), 24);
  EXPECT_TRUE(std::equal(rgbBack.Pixels().begin(), rgbBack.Pixels().end(), rgb.Pixels().begin()));
}

TEST(PngWrite, Rgb565ScreenshotsExpandToEightBits) {
  // A white pixel and one with red 16, green 32 and blue 1 in the 5-6-5 bit fields.
  const uint16_t pixels[2] = {0xFFFF, static_cast<uint16_t>((16 << 11) | (32 << 5) | 1)};
  TTesselPng png;
  png.LoadFromMemory(EncodeRgb565Png(pixels, 2, 1));
  // The result is read back as a 24-bit picture stored blue, green, red, so offset 3 + 2 is the
  // red of the second pixel.
  ASSERT_EQ(png.BitsPerPixel(), 24);
  EXPECT_EQ(png.Row(0)[0], 255);
  EXPECT_EQ(png.Row(0)[3 + 2], 132);  // red 16 -> 16 << 3 | 16 >> 2
  EXPECT_EQ(png.Row(0)[3 + 1], 130);  // green 32 -> 32 << 2 | 32 >> 4
  EXPECT_EQ(png.Row(0)[3 + 0], 8);    // blue 1 -> 8
}

// XYZ layout: "XYZ1", width and height as 16-bit little-endian, then the stream exactly as given;
// callers pass it compressed.
Bytes Xyz(int width, int height, const Bytes& stream) {
  Bytes file = {'X', 'Y', 'Z', '1'};
  PutU16LE(file, width);
  PutU16LE(file, height);
  file.insert(file.end(), stream.begin(), stream.end());
  return file;
}

TEST(Xyz, RoundTripShortStreamAndErrors) {
  TTesselXyz picture;
  picture.SetFormat(8, 7, 3);
  for (int i = 0; i < 21; ++i) picture.Row(i / 7)[i % 7] = static_cast<uint8_t>(i + 1);
  // Palette is a flat byte array, so index 5 is the blue of entry 1.
  picture.Palette[5] = 99;
  const Bytes file = picture.SaveToMemory();
  EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "XYZ1");
  TTesselXyz back;
  back.LoadFromMemory(file);
  EXPECT_TRUE(std::equal(back.Pixels().begin(), back.Pixels().end(), picture.Pixels().begin()));
  EXPECT_EQ(back.Palette[5], 99);

  // A stream with only the palette and one row leaves the other rows at index 0.
  Bytes partial(768, 3);
  partial.insert(partial.end(), {9, 9, 9, 9});
  TTesselXyz shortOne;
  shortOne.LoadFromMemory(Xyz(4, 3, Deflate(partial)));
  EXPECT_EQ(shortOne.Row(0)[3], 9);
  EXPECT_EQ(shortOne.Row(2)[3], 0);

  Bytes wrong = file;
  wrong[3] = '2';
  struct Case {
    const char* name;
    Bytes file;
    const char* message;
  };
  const Case cases[] = {
      {"signature", wrong, "Invalid XYZ Image"},
      {"broken stream", Xyz(4, 3, Bytes{0x78, 0x9c, 0xff, 0xee, 0x01}), "Zlib Error (invalid block type)"},
      {"60000 x 60000 on a tiny file", Xyz(60000, 60000, Deflate(partial)), "Invalid XYZ Image"},
      {"header cut short", Bytes{'X', 'Y', 'Z', '1', 4}, "Stream read error"},
      {"no stream at all", Xyz(4, 3, {}), "Zlib Error (the compressed data ends too early)"},
  };
  // Each case uses a fresh reader, so a failed load does not carry into the next case.
  for (const auto& c : cases) {
    TTesselXyz xyz;
    EXPECT_EQ(MessageOf([&] { xyz.LoadFromMemory(c.file); }), c.message) << c.name;
  }
}

TEST(Xyz, LogoInflatesToPaletteAndPixelsExactly) {
  // The built-in logo resource is an XYZ file; its first 8 bytes are signature, width and height.
  const auto logo = ProgramResource("LOGO1");
  ASSERT_GT(logo.size(), 8u);
  EXPECT_EQ(std::string(logo.begin(), logo.begin() + 4), "XYZ1");
  // 16 spare bytes: a stream longer than palette plus pixels shows up as a larger `size` instead
  // of a full-buffer error.
  Bytes out(768 + 320 * 240 + 16);
  uLongf size = static_cast<uLongf>(out.size());
  ASSERT_EQ(uncompress(out.data(), &size, logo.data() + 8, static_cast<uLong>(logo.size() - 8)), Z_OK);
  EXPECT_EQ(size, 768u + 320u * 240u);
  TTesselSheet sheet;
  sheet.AutoSize = true;
  // With AutoSize the sheet takes the picture's own size, 320 x 240.
  sheet.LoadFromXyzResource("LOGO1", true);
  EXPECT_EQ(sheet.Width(), 320);
  EXPECT_EQ(sheet.Height(), 240);
  EXPECT_FALSE(sheet.IsRectBlank(sheet.BoundsRect()));
  EXPECT_EQ(MessageOf([&] { sheet.LoadFromResource("NOPE", true); }), "Resource NOPE not found");
}

// --- BMP ---------------------------------------------------------------------------------

// A BMP file with a 40-byte header, `colours` palette entries (entry i = (i, 2i, 3i)) and the
// given pixel data.
Bytes Bmp(int width, int height, int bits, int compression, int colours, const Bytes& data) {
  // The 40-byte info header: size, width, height (negative means rows top-down), 1 plane, bits per
  // pixel, compression (0 none, 1 RLE8, 2 RLE4, 3 bit fields), data size, resolution, colours used
  // and important colours.
  Bytes info;
  PutU32LE(info, 40);
  PutU32LE(info, static_cast<uint32_t>(width));
  PutU32LE(info, static_cast<uint32_t>(height));
  PutU16LE(info, 1);
  PutU16LE(info, static_cast<uint32_t>(bits));
  PutU32LE(info, static_cast<uint32_t>(compression));
  PutU32LE(info, static_cast<uint32_t>(data.size()));
  PutU32LE(info, 2835);
  PutU32LE(info, 2835);
  PutU32LE(info, static_cast<uint32_t>(colours));
  PutU32LE(info, 0);
  Bytes palette;
  // BMP palette entries are stored blue, green, red and a reserved byte, so writing (3i, 2i, i, 0)
  // makes entry i read as red i, green 2i, blue 3i.
  for (int i = 0; i < colours; ++i) palette.insert(palette.end(), {uint8_t(3 * i), uint8_t(2 * i), uint8_t(i), 0});
  Bytes file = {'B', 'M'};
  // Pixel data starts after the 14-byte file header, the 40-byte info header and the palette; with
  // 256 colours that is 14 + 40 + 1024 = 1078.
  const uint32_t offset = 14 + 40 + static_cast<uint32_t>(palette.size());
  PutU32LE(file, offset + static_cast<uint32_t>(data.size()));
  PutU32LE(file, 0);
  PutU32LE(file, offset);
  file.insert(file.end(), info.begin(), info.end());
  file.insert(file.end(), palette.begin(), palette.end());
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

// Turns each row into ints so a whole picture compares with an expected table in one EXPECT_EQ.
std::vector<std::vector<int>> Rows(const TPictureBitmap& b) {
  std::vector<std::vector<int>> rows;
  for (int y = 0; y < b.Height(); ++y) rows.emplace_back(b.Row(y), b.Row(y) + b.Width());
  return rows;
}

TEST(BmpRead, PaletteVariantsAndRowOrder) {
  using R = std::vector<std::vector<int>>;
  struct Case {
    const char* name;
    Bytes file;
    R expected;
  };
  // Uncompressed rows are padded to 4 bytes; 4-bit takes the high nibble first and 1-bit the top
  // bit first. In the RLE8 case, {3, 7} draws three 7s on the bottom row, {0, 0} ends the line,
  // {0, 3, 1, 2, 3, 0} is a padded literal, {0, 2, 1, 1} moves right and up one line, and {0, 1}
  // ends the bitmap. In the last case only the first two of 200 fives fit, and the run after the
  // move falls outside.
  const Case cases[] = {
      {"8-bit bottom-up", Bmp(3, 2, 8, 0, 256, {1, 2, 3, 0, 4, 5, 6, 0}), R{{4, 5, 6}, {1, 2, 3}}},
      {"8-bit top-down", Bmp(3, -2, 8, 0, 256, {1, 2, 3, 0, 4, 5, 6, 0}), R{{1, 2, 3}, {4, 5, 6}}},
      {"4-bit", Bmp(3, 1, 4, 0, 16, {0x1F, 0x20, 0, 0}), R{{1, 15, 2}}},
      {"1-bit", Bmp(10, 1, 1, 0, 2, {0xA0, 0x40, 0, 0}), R{{1, 0, 1, 0, 0, 0, 0, 0, 0, 1}}},
      {"RLE8 runs, literal, move, end", Bmp(4, 3, 8, 1, 256, {3, 7, 0, 0, 0, 3, 1, 2, 3, 0, 0, 2, 1, 1, 0, 1}),
       R{{0, 0, 0, 0}, {1, 2, 3, 0}, {7, 7, 7, 0}}},
      {"RLE4 runs and literal", Bmp(6, 1, 4, 2, 16, {3, 0x12, 0, 3, 0x34, 0x50, 0, 1}), R{{1, 2, 1, 3, 4, 5}}},
      {"RLE runs past the edge are dropped", Bmp(2, 2, 8, 1, 256, {200, 5, 0, 2, 10, 10, 4, 6, 0, 1}),
       R{{0, 0}, {5, 5}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TPictureBitmap bitmap;
    ReadBmp(bitmap, c.file);
    EXPECT_EQ(bitmap.BitsPerPixel(), 8);
    EXPECT_EQ(Rows(bitmap), c.expected);
    // Every case has at least two palette entries, so entry 1 reads as (1, 2, 3) each time.
    EXPECT_EQ(bitmap.Palette[3 * 1 + 0], 1);  // entry 1 = (1, 2, 3)
    EXPECT_EQ(bitmap.Palette[3 * 1 + 2], 3);
  }
}

TEST(BmpRead, TwentyFourBitAndErrors) {
  TPictureBitmap rgb;
  // One 24-bit pixel is 3 bytes plus one byte of padding to 4.
  ReadBmp(rgb, Bmp(1, 1, 24, 0, 0, {10, 20, 30, 0}));
  EXPECT_EQ(rgb.BitsPerPixel(), 24);
  EXPECT_EQ(rgb.Row(0)[0], 10);  // blue first, as stored
  TTesselSheet sheet;
  EXPECT_EQ(MessageOf([&] { sheet.LoadFromBitmap(rgb); }), "Inavlid image format");

  const Bytes good = Bmp(3, 2, 8, 0, 256, {1, 2, 3, 0, 4, 5, 6, 0});
  struct Case {
    const char* name;
    Bytes file;
    const char* message;
  };
  // Data that ends too early gives "Stream read error"; sizes, bit depths and compression the
  // reader refuses give "Invalid Bitmap Image.", as does a file that does not start with "BM".
  const Case cases[] = {
      {"rows cut short", Bytes(good.begin(), good.end() - 2), "Stream read error"},
      {"header cut short", Bytes(good.begin(), good.begin() + 20), "Stream read error"},
      {"60000 x 60000", Bmp(60000, 60000, 8, 0, 256, {}), "Invalid Bitmap Image."},
      {"30000 x 30000 on a tiny file", Bmp(30000, 30000, 8, 1, 256, {0, 1}), "Invalid Bitmap Image."},
      {"16-bit", Bmp(1, 1, 16, 0, 0, {0, 0, 0, 0}), "Invalid Bitmap Image."},
      {"32-bit", Bmp(1, 1, 32, 0, 0, {0, 0, 0, 0}), "Invalid Bitmap Image."},
      {"16-bit bit fields", Bmp(1, 1, 16, 3, 3, {0, 0, 0, 0}), "Invalid Bitmap Image."},
      {"32-bit bit fields", Bmp(1, 1, 32, 3, 3, {0, 0, 0, 0}), "Invalid Bitmap Image."},
      {"RLE8 on 4-bit", Bmp(1, 1, 4, 1, 16, {0, 1}), "Invalid Bitmap Image."},
      {"top-down RLE", Bmp(1, -1, 8, 1, 256, {0, 1}), "Invalid Bitmap Image."},
      {"RLE without end", Bmp(2, 2, 8, 1, 256, {2, 1}), "Stream read error"},
      {"not a BMP", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "Invalid Bitmap Image."},
  };
  for (const auto& c : cases) {
    TPictureBitmap bitmap;
    EXPECT_EQ(MessageOf([&] { ReadBmp(bitmap, c.file); }), c.message) << c.name;
  }
}

// --- The reader is chosen by the first bytes, not by the name ------------------------------

class PictureFiles : public testing::Test {
 protected:
  // Files go into a folder under the build directory, which SetUp creates before each test; Write
  // returns the full path.
  std::filesystem::path dir = std::filesystem::path(TORVEL_BINARY_DIR) / "test-picture-files";
  void SetUp() override { std::filesystem::create_directories(dir); }
  std::string Write(const std::string& name, const Bytes& bytes) {
    const auto path = (dir / name).string();
    WriteWholeFile(path, bytes);
    return path;
  }
};

TEST_F(PictureFiles, DetectionByFirstBytes) {
  TPictureBitmap bitmap;
  // PNG bytes under a .bmp name are still read as PNG.
  LoadPictureFile(bitmap, Write("really-png.bmp", PalettePng({})));
  ExpectPicture(bitmap);
  TTesselXyz xyz;
  xyz.SetFormat(8, W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) xyz.Row(y)[x] = Index(x, y);
  // XYZ bytes under a .png name are still read as XYZ.
  LoadPictureFile(bitmap, Write("really-xyz.png", xyz.SaveToMemory()));
  ExpectPicture(bitmap);
  const std::string empty = Write("empty.bmp", Bmp(0, 0, 8, 0, 256, {}));
  // Through LoadPictureFile the reader's message is prefixed with the file's quoted path.
  EXPECT_EQ(MessageOf([&] { LoadPictureFile(bitmap, empty); }), "Picture \"" + empty + "\": Invalid Bitmap Image.");
}

// A picture without width has rows of no bytes and no pixel memory; both readers must get
// through its rows without touching any, and the empty result is refused.
TEST_F(PictureFiles, ZeroWidthPicturesAreRefusedAsEmpty) {
  Bytes png = {137, 'P', 'N', 'G', 13, 10, 26, 10};
  Chunk(png, "IHDR", Header(0, 3, 8, 3));
  // With no width, each row is only its filter byte, so three rows are three bytes.
  Chunk(png, "IDAT", Deflate({0, 0, 0}));  // three rows of a filter byte each
  Chunk(png, "IEND", {});
  // The same zero width as a PNG, a bottom-up BMP and a top-down BMP.
  const Bytes files[] = {png, Bmp(0, 3, 8, 0, 2, {}), Bmp(0, -3, 8, 0, 2, {})};
  for (const auto& file : files) {
    TPictureBitmap bitmap;
    EXPECT_EQ(MessageOf([&] { LoadPictureBytes(bitmap, file); }), "Invalid Bitmap Image.");
  }
}

// A broken compressed stream and a picture over the player's one budget for pictures are both
// reported with the file and the cause; the second, refused from its header, is the game's
// "Insufficient memory." with what the picture would need.
TEST_F(PictureFiles, ZlibFaultsAndPicturesOverTheBudgetNameTheFileAndTheCause) {
  TPictureBitmap bitmap;
  // A 4 x 3 XYZ header followed by a stream that zlib rejects.
  const std::string broken = Write("broken.xyz", Bytes{'X', 'Y', 'Z', '1', 4, 0, 3, 0, 0x78, 0x9c, 0xff, 0xee, 0x01});
  EXPECT_EQ(MessageOf([&] { LoadPictureFile(bitmap, broken); }),
            "Picture \"" + broken + "\": Zlib Error (invalid block type)");
  Bytes png = {137, 'P', 'N', 'G', 13, 10, 26, 10};
  // 20000 x 20000 one-byte pixels are 400,000,000 bytes, 381 MB of 1,048,576 bytes, over the 256
  // MB budget.
  Chunk(png, "IHDR", Header(20000, 20000, 8, 3));
  // 20001 bytes of data, far less than the header announces; the refusal comes before it is read.
  Chunk(png, "IDAT", Deflate(Bytes(20001)));
  Chunk(png, "IEND", {});
  const std::string huge = Write("huge.png", png);
  EXPECT_EQ(MessageOf([&] { LoadPictureFile(bitmap, huge); }),
            "Picture \"" + huge +
                "\": 20000 x 20000 pixels need 381 MB, more than the 256 MB the player holds for "
                "all its pictures.");
  TTesselSheet sheet;
  sheet.AutoSize = true;
  // Through a sheet the failure is a std::bad_alloc, and the message counts 800,000,000 bytes, 762
  // MB, twice the reader's figure.
  try {
    sheet.LoadFromFile(huge, true);
    ADD_FAILURE() << "the picture of 20000 x 20000 was read";
  } catch (const std::bad_alloc& error) {
    EXPECT_EQ(OutOfMemoryMessage(error), "Insufficient memory. Picture \"" + huge +
                                             "\": 20000 x 20000 pixels need 762 MB, more than the 256 MB the player "
                                             "holds for all its pictures.");
  }
}

TEST_F(PictureFiles, SheetLoadingCropsAndSwallowsErrorsWhenAsked) {
  // The sheet keeps its 3 x 2 size and takes the picture from offset (1, 1): sheet (0, 0) is
  // picture (1, 1) and sheet (2, 1) is picture (3, 2).
  TTesselSheet sheet(3, 2);
  sheet.LoadFromFile(Write("pic.png", PalettePng({})), {1, 1}, true);
  EXPECT_EQ(sheet.ScanLine(0)[0], Index(1, 1));
  EXPECT_EQ(sheet.ScanLine(1)[2], Index(3, 2));
  EXPECT_EQ(sheet.Palette[7][1], 255 - 7);
  EXPECT_EQ(sheet.Width(), 3);

  // From offset (3, 0) only picture columns 3 and 4 fit; sheet columns from 2 and rows from 4 stay
  // 0.
  TTesselSheet bigger(8, 8);
  bigger.LoadFromFile(Write("pic2.png", PalettePng({})), {3, 0}, true);
  EXPECT_EQ(bigger.ScanLine(0)[1], Index(4, 0));
  EXPECT_EQ(bigger.ScanLine(0)[2], 0);  // beyond the picture
  EXPECT_EQ(bigger.ScanLine(4)[0], 0);

  // The signature starts correctly but the rest is not a PNG.
  const std::string broken = Write("broken.png", Bytes{137, 'P', 'N', 'G', 1, 2, 3, 4, 5, 6});
  // With false the error is swallowed, and the sheet's pixels and palette are left cleared, as the
  // next two checks show.
  EXPECT_NO_THROW(sheet.LoadFromFile(broken, false));
  EXPECT_TRUE(sheet.IsRectBlank(sheet.BoundsRect()));
  EXPECT_EQ(sheet.Palette[7][1], 0);
  // The reader's message, with the file it is about.
  EXPECT_EQ(MessageOf([&] { sheet.LoadFromFile(broken, true); }), "Picture \"" + broken + "\": Invalid PNG Image");
  // A file that does not exist gives the opening error, not a reader's message.
  const std::string missing = (dir / "missing.png").string();
  EXPECT_EQ(MessageOf([&] { sheet.LoadFromFile(missing, true); }),
            "Cannot open file \"" + missing + "\": no such file.");
}

}  // namespace
