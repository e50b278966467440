#include "graphics/TestPictures.h"

#include <cstdlib>
#include <filesystem>

#include "graphics/TesselPng.h"

namespace testpics {

namespace {
void Fill(TTesselSheet& sheet, int x, int y, int w, int h, uint8_t index) { sheet.FillRect(Bounds(x, y, w, h), index); }
}  // namespace

void MakeSystemSheet(TTesselSheet& sheet, uint8_t shadowIndex) {
  sheet.SetSize(160, 80);
  sheet.Clear();
  // Palette: a spread of colours so that every index looks different in a golden picture.
  for (int i = 0; i < 256; ++i) sheet.SetPaletteColor(i, (i * 53) & 255, (i * 97 + 40) & 255, (i * 31 + 90) & 255);
  sheet.SetPaletteColor(0, 0, 0, 0);
  sheet.SetPaletteColor(1, 24, 40, 120);    // background blue
  sheet.SetPaletteColor(2, 40, 64, 160);    // background lighter
  sheet.SetPaletteColor(3, 230, 230, 230);  // frame light
  sheet.SetPaletteColor(4, 120, 120, 140);  // frame dark
  sheet.SetPaletteColor(9, 10, 10, 10);     // shadow
  // Background: a diagonal gradient of indices 1 and 2 with a marker column every 8 pixels.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) sheet.ScanLine(y)[x] = static_cast<uint8_t>(((x + y) / 4) % 2 ? 2 : 1);
  // Frame: light outline, dark inside line, index 0 in the middle so the background shows.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const bool outer = x == 0 || y == 0 || x == 31 || y == 31;
      const bool inner = x == 1 || y == 1 || x == 30 || y == 30;
      sheet.ScanLine(y)[32 + x] = outer ? 3 : inner ? 4 : 0;
    }
  // Arrows: solid triangles inside the frame's middle.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      sheet.ScanLine(8 + y)[40 + x] = (std::abs(x - 8) <= y / 2 + 1 && y > 1) ? 5 : 0;
      sheet.ScanLine(16 + y)[40 + x] = (std::abs(x - 8) <= (7 - y) / 2 + 1 && y < 6) ? 5 : 0;
    }
  // Cursor frames: frame 0 bright, frame 1 dim, hollow in the middle area except a tint.
  for (int f = 0; f < 2; ++f)
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const bool edge = x == 0 || y == 0 || x == 31 || y == 31;
        sheet.ScanLine(y)[64 + 32 * f + x] = edge ? static_cast<uint8_t>(6 + f) : (((x + y) % 3) ? 0 : 8);
      }
  for (int n = 0; n < 16; ++n) Fill(sheet, 128 + 8 * (n % 4) + 1, 8 * (n / 4) + 1, 6, 6, static_cast<uint8_t>(20 + n));
  Fill(sheet, 0, 32, 16, 16, 1);  // menu background colour sits at (0, 32)
  Fill(sheet, 16, 32, 16, 16, shadowIndex);
  for (int d = 0; d < 11; ++d)  // digits 0-9 and the colon: a bar whose height encodes the digit
    Fill(sheet, 32 + 8 * d + 2, 32 + 14 - d, 4, d + 1, static_cast<uint8_t>(40 + d));
  Fill(sheet, 130, 36, 12, 8, 60);
  Fill(sheet, 146, 36, 12, 8, 61);
  // Text colours: colour c's pixel (x, y) holds index 64 + 8c + (x + y) % 8.
  for (int c = 0; c < 20; ++c)
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        sheet.ScanLine(48 + 16 * (c / 10) + y)[16 * (c % 10) + x] = static_cast<uint8_t>(64 + 8 * c + (x + y) % 8);
  sheet.UpdateColorTable();
}

void WriteSystemPicture(const std::string& fileName, uint8_t shadowIndex) {
  TTesselSheet sheet;
  MakeSystemSheet(sheet, shadowIndex);
  TTesselPng png;
  png.SetFormat(8, sheet.Width(), sheet.Height());
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) png.Palette[i * 3 + c] = sheet.Palette[i][c];
  for (int y = 0; y < sheet.Height(); ++y) std::copy_n(sheet.ScanLine(y), sheet.Width(), png.Row(y));
  WriteWholeFile(fileName, png.SaveToMemory());
}

void MakeSystem2Sheet(TTesselSheet& sheet) {
  sheet.SetSize(80, 96);
  sheet.Clear();
  for (int i = 0; i < 256; ++i) sheet.SetPaletteColor(i, (i * 71) & 255, (i * 29 + 60) & 255, (i * 113) & 255);
  for (int n = 0; n < 6; ++n) Fill(sheet, 16 * (n % 3) + 2, 16 * (n / 3) + 2, 12, 12, static_cast<uint8_t>(10 + n));
  for (int row = 0; row < 3; ++row)
    for (int p = 0; p < 5; ++p) Fill(sheet, 16 * p, 16 * (row + 2) + 4, 16, 8, static_cast<uint8_t>(30 + 5 * row + p));
  for (int d = 0; d < 10; ++d) Fill(sheet, 8 * d + 1, 80 + 15 - d, 6, d + 1, static_cast<uint8_t>(50 + d));
  sheet.Transparent = true;
  sheet.UpdateColorTable();
}

TTesselBoard BoardOf(TTesselSheet& sheet) {
  TTesselBoard board(sheet.Width(), sheet.Height());
  const bool transparent = sheet.Transparent;
  sheet.Transparent = false;
  board.Draw(0, 0, sheet, sheet.BoundsRect());
  sheet.Transparent = transparent;
  return board;
}

std::string CompareWithGolden(const TTesselBoard& board, const std::string& name) {
  const std::string path = std::string(TORVEL_SOURCE_DIR) + "/tests/golden/" + name + ".png";
  std::vector<uint16_t> pixels;
  for (int y = 0; y < board.Height(); ++y)
    pixels.insert(pixels.end(), board.ScanLine(y), board.ScanLine(y) + board.Width());
  const char* rebaseline = std::getenv("TORVEL_REBASELINE");
  if (rebaseline && std::string(rebaseline) == "1") {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteRgb565Png(path, pixels.data(), board.Width(), board.Height());
    return {};
  }
  TTesselPng golden;
  try {
    golden.LoadFromMemory(ReadWholeFile(path));
  } catch (const std::exception& e) {
    return path + ": " + e.what() + " (run with TORVEL_REBASELINE=1 to create it)";
  }
  if (golden.Width() != board.Width() || golden.Height() != board.Height() || golden.BitsPerPixel() != 24)
    return path + ": size or format differs";
  int differing = 0;
  std::string first;
  for (int y = 0; y < board.Height(); ++y)
    for (int x = 0; x < board.Width(); ++x) {
      const uint16_t c = board.ScanLine(y)[x];
      const uint8_t* g = golden.Row(y) + 3 * x;  // blue, green, red
      if ((g[2] >> 3) != (c >> 11) || (g[1] >> 2) != ((c >> 5) & 63) || (g[0] >> 3) != (c & 31)) {
        if (differing++ == 0) first = " first at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
      }
    }
  return differing ? path + ": " + std::to_string(differing) + " pixels differ" + first : std::string();
}

}  // namespace testpics
