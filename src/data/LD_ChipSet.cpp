/*
 * Describes a tileset's fields, resets its three tables, maps tile ids to table indexes and reads
 * terrain and passage flags through them. SaveToStream sets `saving_` for the length of the base
 * save; only while it is set and the record is writing does DescribeField skip a table whose
 * entries all hold their reset values. TileKind turns a tile id into an index, KindOrNone keeps
 * negative ids out, and each lookup reads 0 for an index outside its table.
 */
#include "data/LD_ChipSet.h"

#include <algorithm>

namespace {
constexpr uint16_t kResetTerrain = 1;
constexpr uint8_t kResetFlags = 15;       // passable in all four directions
constexpr uint8_t kResetFirstUpper = 31;  // the empty upper tile is also drawn above characters
}  // namespace

void TLcfChipSetItem::DescribeField(int Id, TCatalogVarData& VarData, bool Reading) {
  // Returning before the switch leaves the table undescribed. This happens only while SaveToStream
  // runs and the record is writing, so reading and every other caller still see all three tables.
  if (saving_ && !Reading && (Id == 3 || Id == 4 || Id == 5) && TablesAtReset(Id)) return;
  switch (Id) {
    case 1: VarData.SetStringVar(Name, true, "Name"); break;
    case 2: VarData.SetStringVar(PictureName, true, "PictureName"); break;
    case 3: VarData.SetFixedVar(Terrains, sizeof Terrains, "Terrains", FieldShape::UInt16Array); break;
    case 4: VarData.SetFixedVar(LowerFlags, sizeof LowerFlags, "LowerFlags", FieldShape::ByteArray); break;
    case 5: VarData.SetFixedVar(UpperFlags, sizeof UpperFlags, "UpperFlags", FieldShape::ByteArray); break;
    case 11: VarData.SetIntVar(AnimationType, 0, "AnimationType"); break;
    case 12: VarData.SetIntVar(AnimationSpeed, 0, "AnimationSpeed"); break;
    default: break;
  }
}

// Compares a table with the values Reset fills in. Ids other than 3, 4 and 5 answer false, so no
// other field is ever skipped.
bool TLcfChipSetItem::TablesAtReset(int Id) const {
  auto all = [](const auto& table, auto value) {
    return std::all_of(std::begin(table), std::end(table), [value](auto v) { return v == value; });
  };
  switch (Id) {
    case 3: return all(Terrains, kResetTerrain);
    case 4: return all(LowerFlags, kResetFlags);
    // Entry 0 (the empty upper tile) is not compared.
    case 5:
      return std::all_of(std::begin(UpperFlags) + 1, std::end(UpperFlags), [](uint8_t v) { return v == kResetFlags; });
    default: return false;
  }
}

// The guard clears `saving_` in its destructor, so the flag drops when the base save ends or
// throws.
void TLcfChipSetItem::SaveToStream(ByteWriter& Stream) {
  struct Saving {
    bool& flag;
    explicit Saving(bool& f) : flag(f) { flag = true; }
    ~Saving() { flag = false; }
  } saving(saving_);
  TCatalogItem::SaveToStream(Stream);
}

// Entry 0 of UpperFlags is set last, so it ends at 31 while every other upper entry holds 15.
void TLcfChipSetItem::Reset() {
  TCatalogItem::Reset();
  std::fill(std::begin(Terrains), std::end(Terrains), kResetTerrain);
  std::fill(std::begin(LowerFlags), std::end(LowerFlags), kResetFlags);
  std::fill(std::begin(UpperFlags), std::end(UpperFlags), kResetFlags);
  UpperFlags[0] = kResetFirstUpper;
}

// Worked cases: 2500 gives 2; 3120 gives 120 / 50 + 3 = 5; 4070 gives 70 / 50 + 6 = 7; 5000 gives
// 18 and 5143 gives 161; 10005 gives 5 and 20000 clamps to 143. An id from 5144 to 9999 gives a
// kind past 161, which the lookups read as 0.
int TLcfChipSetItem::TileKind(int TileId) {
  if (TileId < 3000) return TileId / 1000;
  if (TileId < 4000) return (TileId - 3000) / 50 + 3;
  if (TileId < 5000) return (TileId - 4000) / 50 + 6;
  if (TileId > 9999) return std::clamp(TileId - 10000, 0, kUpperTiles - 1);
  return TileId - 4982;
}

namespace {

// The kind of a tile id, -1 for a negative id: it is no tile, though its kind would truncate into
// the first one.
int KindOrNone(int TileId) { return TileId < 0 ? -1 : TLcfChipSetItem::TileKind(TileId); }

}  // namespace

// Id -500 gives kind -1 and so terrain 0, not the first kind's terrain. A kind of 162 or more also
// reads 0.
int TLcfChipSetItem::TerrainOf(int TileId) const {
  const int kind = KindOrNone(TileId);
  return kind >= 0 && kind < kLowerKinds ? Terrains[kind] : 0;
}

int TLcfChipSetItem::LowerFlagsOf(int TileId) const {
  const int kind = KindOrNone(TileId);
  return kind >= 0 && kind < kLowerKinds ? LowerFlags[kind] : 0;
}

int TLcfChipSetItem::UpperFlagsOf(int TileId) const {
  const int kind = KindOrNone(TileId);
  // Indexes by kind alone: 10003 gives kind 3, so UpperFlags[3] is read.
  return kind >= 0 && kind < kUpperTiles ? UpperFlags[kind] : 0;
}

TLcfChipSetItem& TLcfChipSet::Get(int Id) const {
  return GetOrRaise(*this, Id, "Event script referenced a tileset that does not exist.");
}
