#pragma once
// Small pictures and a game folder for the tests of the screen effects, panorama and pictures.

#include <algorithm>
#include <string>

#include "files/GameFiles.h"
#include "graphics/TesselBitmap.h"
#include "graphics/TesselPng.h"
#include "graphics/TesselSheet.h"
#include "support/TempFolder.h"

namespace effects {

// A palette of clearly different colours: 0 dark blue-grey, then hues around the wheel.
inline void SetTestPalette(TTesselSheet& sheet) {
  sheet.SetPaletteColor(0, 24, 32, 48);
  const int colours[][3] = {{230, 60, 50},  {240, 170, 40}, {240, 230, 70}, {80, 200, 80},
                            {60, 190, 220}, {70, 90, 230},  {170, 80, 220}, {250, 250, 250}};
  for (int i = 0; i < 8; ++i) sheet.SetPaletteColor(i + 1, colours[i][0], colours[i][1], colours[i][2]);
  sheet.UpdateColorTable();
}

// A landscape-like sheet of horizontal bands of colours 1 to 7 with a diagonal white stripe every
// 40 pixels, so that position, tone and movement all show.
inline void MakeBackdrop(TTesselSheet& sheet, int width, int height) {
  sheet.SetSize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool stripe = (x + y) % 40 < 4;
      sheet.ScanLine(y)[x] = static_cast<uint8_t>(stripe ? 8 : 1 + (y / 16) % 7);
    }
  SetTestPalette(sheet);
}

// A picture with a visible orientation: a frame of colour 6, an upward arrow of colour 1 on
// index 0 (the transparent colour), and a bar of colour 4 along the bottom.
inline void MakeArrowPicture(TTesselSheet& sheet, int width, int height) {
  sheet.SetSize(width, height);
  sheet.FillRect(sheet.BoundsRect(), 0);
  sheet.FillRect({0, 0, width, 2}, 6);
  sheet.FillRect({0, 0, 2, height}, 6);
  sheet.FillRect({width - 2, 0, width, height}, 6);
  sheet.FillRect({0, height - 6, width, height}, 4);
  const int cx = width / 2;
  for (int y = 4; y < height / 2; ++y) {
    const int half = y - 4;
    sheet.FillRect({cx - half, y, cx + half + 1, y + 1}, 1);
  }
  sheet.FillRect({cx - 3, height / 2, cx + 4, height - 8}, 1);
  SetTestPalette(sheet);
}

// Writes an 8-bit sheet as a PNG file.
inline void WriteSheetPng(const TTesselSheet& sheet, const std::string& path) {
  TTesselPng png;
  png.SetFormat(8, sheet.Width(), sheet.Height());
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) png.Palette[i * 3 + c] = sheet.Palette[i][c];
  for (int y = 0; y < sheet.Height(); ++y) std::copy_n(sheet.ScanLine(y), sheet.Width(), png.Row(y));
  WriteWholeFile(path, png.SaveToMemory());
}

// A game folder for the test's lifetime; the previous one comes back afterwards.
class GameFolderScope {
 public:
  GameFolderScope() : previous_(GameFolder) { GameFolder = folder_.Path(); }
  ~GameFolderScope() { GameFolder = previous_; }
  GameFolderScope(const GameFolderScope&) = delete;
  GameFolderScope& operator=(const GameFolderScope&) = delete;

  // Writes `sheet` as `<folder>/<name>.png` of the game folder.
  void AddPicture(const std::string& folder, const std::string& name, const TTesselSheet& sheet) const {
    folder_.MakeFolder(folder);
    WriteSheetPng(sheet, folder_.Path() + folder + "/" + name + ".png");
  }
  std::string Path() const { return folder_.Path(); }

 private:
  TempFolder folder_;
  std::string previous_;
};

}  // namespace effects
