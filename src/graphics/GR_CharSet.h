#pragma once
// A cache of character sprite sheets (folder "CharSet") and the drawing of one character cell:
// one of eight characters of a sheet, in one of four directions and one of three walking
// frames, with an optional half-transparent lower body for characters in bushes or shallows.
//
// A sheet is 288x256: eight characters in two rows of four, each 72x128 made of 3 frames across
// (24 pixels) and 4 direction rows down (32 pixels). Frame 3 shows frame 1.

#include <memory>
#include <string>
#include <vector>

#include "graphics/TesselSheet.h"

class TLcfMap;

class TLcfCharSetGraphic {
 public:
  static constexpr int SheetWidth = 288;
  static constexpr int SheetHeight = 256;
  static constexpr int CellWidth = 24;
  static constexpr int CellHeight = 32;
  // Unused sheets are evicted only while the cache holds this many names or more.
  static constexpr int KeepBelow = 20;

  // The index of the sheet for `fileName` (names compare without regard to ASCII letter case,
  // per character, so Shift-JIS second bytes are never folded), marked
  // used. A new name is added first and then loaded; a missing or unreadable file raises the
  // loader's error with the entry already added and its sheet cleared.
  int Acquire(const std::string& fileName);
  // Index of the name, or -1.
  int IndexOfName(const std::string& fileName) const;
  TTesselSheet& SheetAt(int index) { return *Sheets[index]; }
  int Count() const { return static_cast<int>(Names.size()); }
  // Every entry becomes unused.
  void ClearMarks();
  // Frees unused entries from the front while 20 or more names are held; the last entry is
  // never examined.
  void Purge();
  // Readies the sheets a newly loaded map can show: ClearMarks, Acquire for the sprite sheet of
  // every page of every event (pages without one are skipped), then Purge, also when a sheet
  // fails to load (that error is passed on).
  void PreloadMapSprites(const TLcfMap& map);
  // Frees every sheet; the drawing settings return to their defaults.
  void Clear();
  // Draws one cell so that its bottom centre is at (x, y). BushType 0 draws the whole cell;
  // 1 and 2 draw the lower 11 or 16 rows at half opacity; 3 the whole cell at half opacity;
  // other values nothing.
  void DrawCharacter(TTesselBoard& board, int x, int y, int sheetIndex, int charIndex, int direction, int frame,
                     int bushType);

  std::vector<std::string> Names;
  std::vector<std::unique_ptr<TTesselSheet>> Sheets;
  std::vector<bool> InUse;
  bool Transparent = false;   // copied into a sheet's Transparent flag at each draw
  int TransparencyLevel = 0;  // drawing opacity is 255 - 30 x level
  bool Disabled = false;      // characters are drawn fully grey
  int LoadCount = 0;          // sheets read so far
};
