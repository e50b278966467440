#pragma once
// LD_Map: one map unit "Map%.4d.lmu" (`TLcfMap`, global `CurrentMap`): size, tileset, the lower
// and upper layers of tile cells, looping, panorama, the generator settings and the map's events.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_Event.h"

// Tile ids: 0 to 2999 water auto-tiles (kind id div 1000), 3000/3050/3100 the animated tiles
// (kinds 3 to 5), 4000 to 4599 terrain auto-tiles (kinds 6 to 17), 5000 and above plain
// lower-layer tiles (kind id - 4982), 10000 and above upper-layer tiles.
inline constexpr int kUpperTileBase = 10000;

// The kind of tile id `Id` (-1 for a negative id).
int TileKind(int Id);
// The first tile id of kind `Kind`.
int KindTile(int Kind);

// The largest map the reader accepts: a map unit asking for more is damaged data.
inline constexpr int kMaxMapSide = 10000;
inline constexpr int64_t kMaxMapCells = 4'000'000;
inline constexpr const char* kMapSizeError = "Map size out of range";

class TLcfMap;

// One layer of tile cells (not a chunked record).
class TLcfMapLayer {
 public:
  TLcfMapLayer(uint16_t EmptyTile, TLcfMap* Owner) : EmptyTile(EmptyTile), Owner(Owner) { Reset(); }

  // Size 20 x 15, every cell EmptyTile.
  void Reset();
  // Cells inside both the old and the new size keep their tile; new cells get EmptyTile.
  void Resize(int W, int H);
  // The tile at (X, Y). On an axis that loops, a coordinate outside is first wrapped into the
  // layer; a cell still outside gives -1.
  int GetCell(int X, int Y) const;
  // Ignored outside the layer.
  void SetCell(int X, int Y, int Tile);

  int32_t Width = 20;
  int32_t Height = 15;
  bool LoopX = false;
  bool LoopY = false;
  // Width x Height tile ids, row by row: cell (x, y) at x + y * Width.
  std::vector<uint16_t> Cells;
  uint16_t EmptyTile;
  TLcfMap* Owner;
};

// What every map unit has besides its chunks: a flag set when the map was changed in memory.
class TLcfBaseMapUnit : public TCatalogItem {
 public:
  bool Modified = false;
};

class TLcfMap : public TLcfBaseMapUnit {
 public:
  TLcfMap();
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;
  // The fields to their defaults, both layers reset, no events. Chunks 60 to 62 (the generator's
  // tiles and the two blocks beside them) keep their values.
  void Reset() override;
  // Takes the layer chunks into the layers and applies ScrollType to their looping.
  void AfterLoad() override;
  // Puts the layers into their chunks, at the map's Width x Height.
  void BeforeSave() override;

  // "Map%.4d.lmu" for map `Id` (map 7 is Map0007.lmu).
  static std::string FileName(int Id);
  // Loads the map unit of map `Id` from `GameFolder` (its name found in any letter case) and
  // sets the map's Id. A tileset that the database lacks is replaced by tileset 1. Raises
  // EFileOpenError for a missing file, EReadError for a wrong signature or damaged data.
  void LoadMap(const std::filesystem::path& GameFolder, int Id);
  // Reads a map unit file (signature and record), without the tileset check of LoadMap.
  void LoadFile(const std::filesystem::path& Path);
  void LoadFromBytes(std::span<const uint8_t> Bytes);
  std::vector<uint8_t> SaveToBytes();

  int32_t ChipSetId = 1;
  int32_t Width = 20;
  int32_t Height = 15;
  // 0 none, 1 vertical, 2 horizontal, 3 both.
  uint8_t ScrollType = 0;
  uint8_t PanoramaUsed = 0;
  std::string PanoramaName;
  uint8_t PanoramaLoopX = 0, PanoramaLoopY = 0;
  uint8_t PanoramaAutoX = 0;
  int32_t PanoramaSpeedX = 0;
  uint8_t PanoramaAutoY = 0;
  int32_t PanoramaSpeedY = 0;
  uint8_t Generate = 0;
  int32_t GeneratorMode = 0;
  int32_t GeneratorWide = 0;
  int32_t GeneratorSizeX = 4;
  int32_t GeneratorSizeY = 2;
  uint8_t GeneratorBorder = 1, GeneratorTallWalls = 1, GeneratorFloorB = 1, GeneratorFloorC = 1;
  uint8_t GeneratorObjectB = 1, GeneratorObjectC = 1;
  uint16_t GeneratorTiles[18] = {};
  TLcfMapLayer Lower{0, this};
  TLcfMapLayer Upper{kUpperTileBase, this};
  TLcfEvent Events;
  int32_t SaveCount = 0;

  // Settings the player does not read, kept so that a file written again keeps them.
  uint8_t Unused42 = 0;
  int32_t Unused43 = 0, Unused44 = 0, Unused45 = 0, Unused46 = 0, Unused47 = 0;
  uint8_t Unused60[36] = {};
  uint8_t Unused61[36] = {};

 private:
  // Takes a layer chunk read into `bytes` into `layer`; `chunkRead` tells whether there was one.
  void TakeLayer(std::vector<uint8_t>& bytes, bool chunkRead, TLcfMapLayer& layer);

  // The layer chunks as read or about to be written, and whether the data being read held them.
  std::vector<uint8_t> lowerBytes_, upperBytes_;
  bool lowerChunkRead_ = false, upperChunkRead_ = false;
};

// The map unit of the running game; set by its owner, nullptr until then.
extern TLcfMap* CurrentMap;
