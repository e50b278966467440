#pragma once
// LD_ChipSet: the tileset table of the database (`TLcfChipSet`, global `LcfChipSet`): the
// picture of a tileset with the terrain and passage flags of each tile kind.
//
// Tile ids name 162 lower tile kinds (0 to 2 water, 3 to 5 animated, 6 to 17 terrain autotiles,
// 18 to 161 the plain tiles 5000 to 5143) and 144 upper tiles (10000 to 10143).

#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "data/LD_RecordParts.h"

// One tileset.
class TLcfChipSetItem : public TCatalogItem {
 public:
  static constexpr int kLowerKinds = 162;
  static constexpr int kUpperTiles = 144;
  // Passage flag bits.
  enum : uint8_t {
    pfDown = 0x01,
    pfLeft = 0x02,
    pfRight = 0x04,
    pfUp = 0x08,
    pfAbove = 0x10,
    pfWallTop = 0x20,
    pfCounter = 0x40,
  };

  TLcfChipSetItem() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;
  void Reset() override;
  // Leaves out the three tables while they hold only their reset values.
  void SaveToStream(ByteWriter& Stream) override;

  // The tile kind of `TileId`: a lower kind (0 to 161, larger for ids past the plain tiles) or,
  // for ids above 9999, the upper tile index (clamped to 0 to 143).
  static int TileKind(int TileId);
  // Terrain id and lower passage flags at the kind of `TileId`; upper passage flags of an upper
  // tile id. An index outside a table reads 0.
  int TerrainOf(int TileId) const;
  int LowerFlagsOf(int TileId) const;
  int UpperFlagsOf(int TileId) const;

  std::string Name;
  std::string PictureName;
  uint16_t Terrains[kLowerKinds] = {};
  uint8_t LowerFlags[kLowerKinds] = {};
  uint8_t UpperFlags[kUpperTiles] = {};
  // Water and animated tiles: 0 frames 0, 1, 2, 1; otherwise 0, 1, 2.
  int32_t AnimationType = 0;
  // 0 a new frame every 24 frames, otherwise every 12.
  int32_t AnimationSpeed = 0;

 private:
  bool TablesAtReset(int Id) const;

  // Set while the record writes itself: only then are tables at their reset values described
  // as absent, so that everyone else (the data tool's field names included) sees every chunk.
  bool saving_ = false;
};

// The tileset table.
class TLcfChipSet : public TCatalogOf<TLcfChipSetItem> {
 public:
  // The tileset with id `Id`; raises ERecordNotFound("Event script referenced a tileset that
  // does not exist.") when there is none.
  TLcfChipSetItem& Get(int Id) const;
};
