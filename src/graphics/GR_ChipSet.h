#pragma once
// The picture side of a tileset: loads the tileset picture (folder "ChipSet"), classifies every
// tile once at load time (blank, solid, similar autotile) and draws any tile of a map by its tile
// id, assembling water and autotiles from 8x8 corner pieces and animating water and the animated
// tiles from the system frame counter.
//
// Positions inside the picture are in units of 8 pixels; a position code packs x in its low
// byte and y in its high byte.

#include <array>
#include <cstdint>
#include <string>

#include "graphics/TesselSheet.h"

class TLcfChipSetItem;

class TLcfChipSetGraphic {
 public:
  static constexpr int SheetWidth = 480;
  static constexpr int SheetHeight = 256;
  static constexpr int TileCount = 162;  // 18 water/animated/autotile kinds + 144 lower tiles
  static constexpr int UpperTileCount = 144;

  struct TTileInfo {
    uint16_t Position = 0;  // position code of the tile (or of the kind's base)
    int Similar = 0;        // autotiles: the first kind whose top-left tile looks the same, or -1
    bool Blank = false;     // every pixel is index 0
    bool Solid = false;     // no pixel is index 0
  };
  struct TUpperTileInfo {
    uint16_t Position = 0;
    bool Blank = false;
  };

  TLcfChipSetGraphic();

  // Takes the tileset record (kept by reference; nothing when absent) and loads its picture.
  void SetChipSet(const TLcfChipSetItem* chipSet);
  // Loads and classifies the picture of that name; does nothing when the name is unchanged.
  // Raises the picture loader's error for a missing or unreadable file.
  void LoadGraphic(const std::string& fileName);
  void SetTransparent(bool value) { Sheet.Transparent = value; }
  // Sheet opacity 255 - 30 x level, for characters that show a tile.
  void SetOpacityLevel(int level) { Sheet.Opacity = 255 - 30 * level; }
  // The similar-autotile kind of record `kind` (0 to 17); -1 outside.
  int GetSimilarAutotile(int kind) const;
  // Whether no pixel of the tile is index 0. Ids of 100000 and above and negative ids give
  // false; ids from 5144 to 99999 raise the assertion failure.
  bool IsTileSolid(int tileId) const;
  // Draws tile `tileId` with its top-left corner at (x, y), scaled to size x size pixels.
  // `animCounter` is the system frame counter. Raises the assertion failure for negative ids,
  // lower tiles past the last one, and drawing without a tileset record.
  void DrawTile(TTesselBoard& board, int x, int y, int size, int tileId, int animCounter);

  // Classifies every tile of the sheet as it stands (done after each load).
  void Classify();

  // Animation settings, taken from the tileset record.
  int AnimationType = 0;   // 0: frames 0, 1, 2, 1; otherwise 0, 1, 2
  int AnimationSpeed = 0;  // 0: a new frame every 24 frames; otherwise every 12

  const TLcfChipSetItem* ChipSet = nullptr;
  std::string FileName;
  TTesselSheet Sheet;
  std::array<TTileInfo, TileCount> Tiles{};
  std::array<TUpperTileInfo, UpperTileCount> UpperTiles{};
  // How many pictures were read so far (a repeated name is not read again).
  int LoadCount = 0;

 private:
  using TCorners = std::array<uint16_t, 4>;  // top-left, top-right, bottom-left, bottom-right
  TCorners WaterCorners(int tileId, int animCounter) const;
  // `solid` tells that the pieces have no index-0 pixel, so the key test can be left out.
  void DrawWhole(TTesselBoard& board, int x, int y, int size, uint16_t position, bool solid);
  void DrawCorners(TTesselBoard& board, int x, int y, int size, const TCorners& corners, bool solid);
  bool hasRecord_ = false;
};

// Position code of a unit position.
constexpr uint16_t UnitPos(int x, int y) { return static_cast<uint16_t>(x | (y << 8)); }
