/*
 * Holds the current map's run-time state: scroll position, saved overrides for encounter steps,
 * tileset and panorama, tile substitution tables and the event list. Size, looping and wrapping
 * come from CurrentMap. Passability combines the lower and upper tile flags with any tile-showing
 * event on the cell. A per-tile index lists character slots (events first, then the hero, then
 * vehicles on the hero's map) as linked lists; EnsureOccupancy rebuilds it lazily and
 * CharacterMoved patches it. LoadMap needs the hero's map id and CurrentMap, then loads the file,
 * tileset, generated layers, scroll, panorama and finally the event states.
 */
#include "world/LGD_Map.h"

#include <algorithm>

#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapGenerator.h"
#include "data/LD_MapTree.h"
#include "data/LD_RecordParts.h"
#include "files/GameFiles.h"
#include "world/LGD_Character.h"

TLcfgMap* GameMap = nullptr;

namespace {

// Autotile shapes (tile id mod 50) of a wall-top autotile that can be walked on.
constexpr std::array<bool, 50> kWallTop = [] {
  std::array<bool, 50> table{};
  for (int shape : {20, 21, 22, 23, 33, 34, 35, 36, 37, 42, 43, 45, 46}) table[shape] = true;
  return table;
}();

// Ids from a base up to base + kSubstCount - 1 are chip tiles and go through the substitution
// tables.
constexpr int kLowerChipBase = 5000;
constexpr int kUpperChipBase = 10000;
// The four direction bits of a tile's flags; pdAny asks for all of them.
constexpr int kDirectionBits = 0x0F;

// x mod m in 0 ... m - 1 for any sign of x.
int PositiveMod(int x, int m) {
  // With x = -1 and m = 20, the remainder is -1, which becomes 19.
  int r = x % m;
  return r < 0 ? r + m : r;
}

// A map no larger than the screen has an upper bound of max(0, negative) = 0, so the scroll is
// held at 0.
int ClampScroll(int v, int mapUnits, int screenUnits) { return std::clamp(v, 0, std::max(0, mapUnits - screenUnits)); }

}  // namespace

// --- Event list -------------------------------------------------------------------------------

TLcfgCharacter* TLcfgMapEventList::CharacterAt(int Index) const { return static_cast<TLcfgCharacter*>(Items(Index)); }

TLcfgCharacter* TLcfgMapEventList::CharacterById(int Id) const { return static_cast<TLcfgCharacter*>(ItemById(Id)); }

void TLcfgMapEventList::CreateFromMap(const TLcfMap& Map) {
  Clear();
  // Creates bare items by id only; TLcfgEvent overrides this to attach and place them.
  for (int i = 0; i < Map.Events.Count(); ++i) Need(Map.Events.Items(i)->Id);
}

// --- Record -----------------------------------------------------------------------------------

TLcfgMap::TLcfgMap(std::unique_ptr<TLcfgMapEventList> EventList) : Events(std::move(EventList)) { Reset(); }

TLcfgMap::~TLcfgMap() = default;

void TLcfgMap::DescribeField(int Id, TCatalogVarData& VarData, bool) {
  switch (Id) {
    case 1: VarData.SetIntVar(ScrollX, 0, "ScrollX"); break;
    case 2: VarData.SetIntVar(ScrollY, 0, "ScrollY"); break;
    // -1 means no override (see GetEncounterSteps); ChipSetIdOverride uses 0 for none.
    case 3: VarData.SetIntVar(EncounterStepsOverride, -1, "EncounterStepsOverride"); break;
    case 5: VarData.SetIntVar(ChipSetIdOverride, 0, "ChipSetIdOverride"); break;
    case 11: VarData.SetListVar(*Events, "Events"); break;
    case 21: VarData.SetFixedVar(LowerSubst.data(), kSubstCount, "LowerSubst", FieldShape::ByteArray); break;
    case 22: VarData.SetFixedVar(UpperSubst.data(), kSubstCount, "UpperSubst", FieldShape::ByteArray); break;
    case 32: VarData.SetStringVar(PanoramaName, true, "PanoramaName"); break;
    case 33: VarData.SetByteVar(PanoramaHScroll, 0, "PanoramaHScroll"); break;
    case 34: VarData.SetByteVar(PanoramaVScroll, 0, "PanoramaVScroll"); break;
    case 35: VarData.SetByteVar(PanoramaHAuto, 0, "PanoramaHAuto"); break;
    case 36: VarData.SetIntVar(PanoramaHSpeed, 0, "PanoramaHSpeed"); break;
    case 37: VarData.SetByteVar(PanoramaVAuto, 0, "PanoramaVAuto"); break;
    case 38: VarData.SetIntVar(PanoramaVSpeed, 0, "PanoramaVSpeed"); break;
    default: break;
  }
}

void TLcfgMap::Reset() { ResetKeeping(nullptr); }

// Identity tables: entry i holds i, so tile lookups return the stored ids until SubstituteTile
// changes them.
void TLcfgMap::ResetKeeping(const void* Kept) {
  ResetExcept(Kept);
  for (int i = 0; i < kSubstCount; ++i) {
    LowerSubst[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    UpperSubst[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  }
}

void TLcfgMap::LoadFromStream(ByteReader& Stream) {
  // A save's hero record, read before this one, loaded the map with fresh event states. They
  // stay unless the saved list replaces them (the event list takes it only when the map unit
  // was not saved again since the game was), so the reset leaves the list alone.
  ResetKeeping(Events.get());
  ReadChunks(Stream);
  // What the record does not hold follows what it does: the panorama, and the tileset in use
  // (the map's own until now) after a saved change of tileset. A tileset the database no longer
  // has leaves the map's own, as a map unit naming one does.
  Links->Panorama(EffectivePanorama(), false);
  // A saved override is applied only once a tileset is in place and the override is nonzero.
  if (ChipSet && ChipSetIdOverride != 0 && LcfChipSet && LcfChipSet->ItemById(ChipSetIdOverride))
    SetChipSet(ChipSetIdOverride);
}

// --- Geometry ---------------------------------------------------------------------------------

int TLcfgMap::MapWidth() const { return CurrentMap ? std::max(1, CurrentMap->Width) : 20; }
int TLcfgMap::MapHeight() const { return CurrentMap ? std::max(1, CurrentMap->Height) : 15; }
bool TLcfgMap::LoopsHorizontally() const {
  // Scroll types 2 and 3 loop horizontally, 1 and 3 vertically.
  return CurrentMap && (CurrentMap->ScrollType == 2 || CurrentMap->ScrollType == 3);
}
bool TLcfgMap::LoopsVertically() const {
  return CurrentMap && (CurrentMap->ScrollType == 1 || CurrentMap->ScrollType == 3);
}

bool TLcfgMap::Contains(int X, int Y) const {
  // A looping axis accepts any coordinate, since WrapX and WrapY bring it back into range.
  return (LoopsHorizontally() || (X >= 0 && X < MapWidth())) && (LoopsVertically() || (Y >= 0 && Y < MapHeight()));
}

int TLcfgMap::WrapX(int X) const { return LoopsHorizontally() ? PositiveMod(X, MapWidth()) : X; }
int TLcfgMap::WrapY(int Y) const { return LoopsVertically() ? PositiveMod(Y, MapHeight()) : Y; }

int TLcfgMap::LowerTileAt(int X, int Y) const {
  if (!CurrentMap) return -1;
  // Returns -1 without a map; a cell of 5003 with LowerSubst[3] equal to 7 reads as 5007, and
  // other ids pass unchanged.
  int id = CurrentMap->Lower.GetCell(X, Y);
  int chip = id - kLowerChipBase;
  if (chip >= 0 && chip < kSubstCount) return kLowerChipBase + LowerSubst[static_cast<size_t>(chip)];
  return id;
}

int TLcfgMap::UpperTileAt(int X, int Y) const {
  if (!CurrentMap) return -1;
  int id = CurrentMap->Upper.GetCell(X, Y);
  int chip = id - kUpperChipBase;
  if (chip >= 0 && chip < kSubstCount) return kUpperChipBase + UpperSubst[static_cast<size_t>(chip)];
  return id;
}

// Replaces every entry that currently reads From, so substitutions chain: after 3 to 7, a later 7
// to 9 also moves entry 3. Layers other than 0 and 1 are ignored, and To is truncated to a byte.
void TLcfgMap::SubstituteTile(int Layer, int From, int To) {
  if (Layer != 0 && Layer != 1) return;
  auto& table = Layer == 0 ? LowerSubst : UpperSubst;
  for (uint8_t& entry : table)
    if (entry == From) entry = static_cast<uint8_t>(To);
}

// --- Scrolling --------------------------------------------------------------------------------

void TLcfgMap::SetScrollX(int V) {
  int units = MapWidth() * kTileUnits;
  // A looping axis wraps: -1 becomes units - 1. Otherwise the value is clamped between 0 and the
  // map's units minus the screen's.
  ScrollX = LoopsHorizontally() ? PositiveMod(V, units) : ClampScroll(V, units, kScreenUnitsX);
}

void TLcfgMap::SetScrollY(int V) {
  int units = MapHeight() * kTileUnits;
  ScrollY = LoopsVertically() ? PositiveMod(V, units) : ClampScroll(V, units, kScreenUnitsY);
}

bool TLcfgMap::ScrollBy(bool Horizontal, int D, TScrollDirection Dir) {
  int32_t& scroll = Horizontal ? ScrollX : ScrollY;
  int old = scroll;
  // Right and down add D, while left and up subtract it.
  int signedD = (Dir == sdRight || Dir == sdDown) ? D : -D;
  if (Horizontal)
    SetScrollX(old + signedD);
  else
    SetScrollY(old + signedD);
  // A scroll held at its bound reports false and sends no ViewMoved; when it moves, ViewMoved gets
  // the requested D, not the distance actually moved.
  if (scroll == old) return false;
  Links->ViewMoved(Dir, D);
  return true;
}

bool TLcfgMap::ScrollRight(int D) { return ScrollBy(true, D, sdRight); }
bool TLcfgMap::ScrollLeft(int D) { return ScrollBy(true, D, sdLeft); }
bool TLcfgMap::ScrollDown(int D) { return ScrollBy(false, D, sdDown); }
bool TLcfgMap::ScrollUp(int D) { return ScrollBy(false, D, sdUp); }

// --- Overrides --------------------------------------------------------------------------------

int TLcfgMap::GetEncounterSteps() const {
  // The override first, then the map tree entry for this map's id, and 25 when neither exists.
  if (EncounterStepsOverride != -1) return EncounterStepsOverride;
  if (MapTree && CurrentMap)
    if (const TSTJMBPCWUWItem* entry = MapTree->ItemById(CurrentMap->Id)) return entry->EncounterSteps;
  return 25;
}

int TLcfgMap::GetChipSetId() const {
  if (ChipSetIdOverride != 0) return ChipSetIdOverride;
  return CurrentMap ? CurrentMap->ChipSetId : 1;
}

void TLcfgMap::SetChipSet(int Id) {
  // The override is stored before the check, so it stays set even when the throw follows. An Id of
  // 0 falls back to the map's own tileset.
  ChipSetIdOverride = Id;
  if (!LcfChipSet) throw ERecordNotFound("Event script referenced a tileset that does not exist.");
  ChipSet = &LcfChipSet->Get(GetChipSetId());
  ChipSetGraphic.SetChipSet(ChipSet);
}

bool TLcfgMap::UsesPanorama() const {
  // A set override name alone turns the panorama on, whatever the map unit says.
  if (!PanoramaName.empty()) return true;
  return CurrentMap && CurrentMap->PanoramaUsed;
}

std::string TLcfgMap::GetPanoramaName() const {
  if (!PanoramaName.empty()) return PanoramaName;
  return CurrentMap ? CurrentMap->PanoramaName : std::string();
}

// Each panorama getter: the override's field while an override name is set, else the unit's.
#define TORVEL_PANORAMA_GETTER(Type, Getter, Field, UnitField)             \
  Type TLcfgMap::Getter() const {                                          \
    if (!PanoramaName.empty()) return static_cast<Type>(Field);            \
    return CurrentMap ? static_cast<Type>(CurrentMap->UnitField) : Type{}; \
  }
TORVEL_PANORAMA_GETTER(bool, GetPanoramaHScroll, PanoramaHScroll, PanoramaLoopX)
TORVEL_PANORAMA_GETTER(bool, GetPanoramaVScroll, PanoramaVScroll, PanoramaLoopY)
TORVEL_PANORAMA_GETTER(bool, GetPanoramaHAuto, PanoramaHAuto, PanoramaAutoX)
TORVEL_PANORAMA_GETTER(int, GetPanoramaHSpeed, PanoramaHSpeed, PanoramaSpeedX)
TORVEL_PANORAMA_GETTER(bool, GetPanoramaVAuto, PanoramaVAuto, PanoramaAutoY)
TORVEL_PANORAMA_GETTER(int, GetPanoramaVSpeed, PanoramaVSpeed, PanoramaSpeedY)
#undef TORVEL_PANORAMA_GETTER

TPanoramaSettings TLcfgMap::EffectivePanorama() const {
  // Every field comes from the getters, so the override rules apply to each one and looping
  // follows the map's scroll type.
  TPanoramaSettings s;
  s.Name = GetPanoramaName();
  s.Used = UsesPanorama();
  s.MapWidth = MapWidth();
  s.MapHeight = MapHeight();
  s.HScroll = GetPanoramaHScroll();
  s.VScroll = GetPanoramaVScroll();
  s.HAuto = GetPanoramaHAuto();
  s.HSpeed = GetPanoramaHSpeed();
  s.VAuto = GetPanoramaVAuto();
  s.VSpeed = GetPanoramaVSpeed();
  s.LoopX = LoopsHorizontally();
  s.LoopY = LoopsVertically();
  return s;
}

void TLcfgMap::SetPanorama(const std::string& Name) {
  // The flag tells Links whether the name differs from the previous override.
  bool changed = Name != PanoramaName;
  PanoramaName = Name;
  Links->Panorama(EffectivePanorama(), changed);
}

// --- Tile index ------------------------------------------------------------------------------

void TLcfgMap::EnsureOccupancy() const {
  // The count covers events, the hero and the vehicles on the hero's map, in the same order as
  // Characters.
  int count = CharacterCount();
  if (occupancyValid_ && occupiedEvents_ == Events->Revision() && static_cast<int>(occupants_.size()) == count) {
    // The event list is the one indexed (its revision changes with every item added, removed or
    // replaced: a new event may take a freed one's address); the hero and the vehicles after it
    // are checked one by one.
    bool same = true;
    for (int i = Events->Count(); i < count && same; ++i)
      same = occupants_[static_cast<size_t>(i)].Who == Characters(i);
    if (same) return;
  }
  occupiedEvents_ = Events->Revision();
  occupants_.assign(static_cast<size_t>(count), TOccupant{});
  tileHeads_.clear();
  for (int i = 0; i < count; ++i) {
    TLcfgCharacter* c = Characters(i);
    TOccupant& slot = occupants_[static_cast<size_t>(i)];
    slot.Who = c;
    // The slot is stored on the character, so CharacterMoved can find its entry directly.
    c->OccupancySlot = i;
    slot.Key = TileKey(c->X, c->Y);
  }
  // Linking from the back keeps every tile's list in slot order.
  for (int i = count - 1; i >= 0; --i) {
    TOccupant& slot = occupants_[static_cast<size_t>(i)];
    // Linking backward puts each new slot at the head: slots 5 and then 2 on one tile give the
    // list 2 then 5.
    auto [head, inserted] = tileHeads_.try_emplace(slot.Key, i);
    if (!inserted) {
      slot.Next = head->second;
      head->second = i;
    }
  }
  occupancyValid_ = true;
}

// Inserts while keeping slot order: with the list 1 then 4, inserting 3 stops at 1, because 4 is
// not below 3, giving 1, 3, 4. A slot below the head becomes the new head.
void TLcfgMap::LinkOccupant(int Slot) const {
  TOccupant& slot = occupants_[static_cast<size_t>(Slot)];
  auto [head, inserted] = tileHeads_.try_emplace(slot.Key, Slot);
  slot.Next = -1;
  if (inserted) return;
  if (head->second > Slot) {
    slot.Next = head->second;
    head->second = Slot;
    return;
  }
  int at = head->second;
  while (occupants_[static_cast<size_t>(at)].Next != -1 && occupants_[static_cast<size_t>(at)].Next < Slot)
    at = occupants_[static_cast<size_t>(at)].Next;
  slot.Next = occupants_[static_cast<size_t>(at)].Next;
  occupants_[static_cast<size_t>(at)].Next = Slot;
}

void TLcfgMap::UnlinkOccupant(int Slot) const {
  TOccupant& slot = occupants_[static_cast<size_t>(Slot)];
  auto head = tileHeads_.find(slot.Key);
  if (head == tileHeads_.end()) return;
  // Removing the only entry erases the tile's key, so VisitTile finds nothing there.
  if (head->second == Slot) {
    if (slot.Next == -1)
      tileHeads_.erase(head);
    else
      head->second = slot.Next;
    return;
  }
  for (int at = head->second; at != -1; at = occupants_[static_cast<size_t>(at)].Next) {
    if (occupants_[static_cast<size_t>(at)].Next == Slot) {
      occupants_[static_cast<size_t>(at)].Next = slot.Next;
      return;
    }
  }
}

void TLcfgMap::CharacterMoved(TLcfgCharacter& Who) {
  // A slot that is out of range, or that holds another character, means the index is stale; it is
  // rebuilt on next use rather than patched.
  int slot = Who.OccupancySlot;
  if (!occupancyValid_ || slot < 0 || slot >= static_cast<int>(occupants_.size()) ||
      occupants_[static_cast<size_t>(slot)].Who != &Who) {
    occupancyValid_ = false;  // a character the index does not know: rebuilt on next use
    return;
  }
  uint64_t key = TileKey(Who.X, Who.Y);
  // A move within the same tile key leaves the lists alone.
  if (occupants_[static_cast<size_t>(slot)].Key == key) return;
  UnlinkOccupant(slot);
  occupants_[static_cast<size_t>(slot)].Key = key;
  LinkOccupant(slot);
}

template <class Visit>
void TLcfgMap::VisitTile(int X, int Y, Visit&& Call) const {
  // Visits slots in ascending order, so events come before the hero and vehicles.
  EnsureOccupancy();
  auto head = tileHeads_.find(TileKey(X, Y));
  if (head == tileHeads_.end()) return;
  for (int at = head->second; at != -1; at = occupants_[static_cast<size_t>(at)].Next) Call(at);
}

void TLcfgMap::CharactersOn(int X, int Y, std::vector<TLcfgCharacter*>& Out) const {
  VisitTile(X, Y, [&](int slot) { Out.push_back(occupants_[static_cast<size_t>(slot)].Who); });
}

void TLcfgMap::BeginFrame() {
  // Clears the per-frame Updated flag on every character, so each one updates once this frame.
  for (int i = 0, n = CharacterCount(); i < n; ++i) Characters(i)->Updated = 0;
}

// --- Lookups ----------------------------------------------------------------------------------

int TLcfgMap::EventIdAt(int X, int Y) const {
  int events = Events->Count(), found = 0;
  VisitTile(X, Y, [&](int slot) {
    // Only slots below the event count are events; the last one on the tile wins, so the event
    // with the highest slot is reported, or 0 for none.
    if (slot < events) found = occupants_[static_cast<size_t>(slot)].Who->Id;
  });
  return found;
}

int TLcfgMap::TileEventAt(int X, int Y, int ExcludeId) const {
  int events = Events->Count(), found = 0;
  VisitTile(X, Y, [&](int slot) {
    const TLcfgCharacter* e = occupants_[static_cast<size_t>(slot)].Who;
    // A qualifying event presents itself as upper tile kUpperChipBase + CharSetIndex; the last
    // such event in slot order wins.
    if (slot < events && e->Active && !e->Through && e->Layer == clBelow && e->ShowsTile() && e->Id != ExcludeId)
      found = kUpperChipBase + e->CharSetIndex;
  });
  return found;
}

int TLcfgMap::LowerFlagsOf(int TileId) const { return ChipSet ? ChipSet->LowerFlagsOf(TileId) : 0; }
int TLcfgMap::UpperFlagsOf(int TileId) const {
  // Ids past the upper tiles (a tile event with a stray index) read as closed, not as the last
  // tile's flags.
  if (!ChipSet || TileId < kUpperChipBase || TileId >= kUpperChipBase + kSubstCount) return 0;
  return ChipSet->UpperFlagsOf(TileId);
}
int TLcfgMap::TerrainOf(int TileId) const { return ChipSet ? ChipSet->TerrainOf(TileId) : 0; }

bool TLcfgMap::IsPassable(int X, int Y, int SelfId, int Dir) const {
  int lower = LowerTileAt(X, Y);
  int upper = UpperTileAt(X, Y);
  int tileEvent = TileEventAt(X, Y, SelfId);
  // A tile-showing event that is not above the characters takes the upper layer's place.
  if (tileEvent > 0 && !(UpperFlagsOf(tileEvent) & TLcfChipSetItem::pfAbove)) upper = tileEvent;
  int lf = lower < 0 ? 0 : LowerFlagsOf(lower);
  int uf = upper < 0 ? 0 : UpperFlagsOf(upper);
  // A specific direction asks for the single bit 1 << Dir; pdAny asks for all four bits.
  int wanted = Dir == pdAny ? kDirectionBits : (1 << Dir);
  // A solid upper tile decides alone; under a transparent ("star") one the lower tile decides.
  if (!(uf & wanted)) return false;
  if (!(uf & TLcfChipSetItem::pfAbove)) return true;
  if (lf & wanted) return true;
  // A lower tile without the wanted bit is passable only when it is a wall-top tile of one of the
  // kWallTop shapes.
  if (!(lf & TLcfChipSetItem::pfWallTop)) return false;
  return kWallTop[static_cast<size_t>(PositiveMod(lower, 50))];
}

int TLcfgMap::CharacterCount() const {
  int count = Events->Count();
  // Without a hero only events are counted; vehicles count only when they are on the hero's map.
  if (!Hero) return count;
  ++count;
  for (const TLcfgCharacter* v : Vehicles)
    if (v && v->MapId == Hero->MapId) ++count;
  return count;
}

TLcfgCharacter* TLcfgMap::Characters(int I) const {
  int events = Events->Count();
  if (I < 0) return nullptr;
  if (I < events) return Events->CharacterAt(I);
  if (!Hero) return nullptr;
  if (I == events) return Hero;
  int left = I - events - 1;
  for (TLcfgCharacter* v : Vehicles) {
    if (!v || v->MapId != Hero->MapId) continue;
    if (left-- == 0) return v;
  }
  return nullptr;
}

// --- Loading ----------------------------------------------------------------------------------

void TLcfgMap::LoadMap(bool ResetFirst) {
  if (ResetFirst) Reset();
  // The hero's map id and CurrentMap are both required before any loading starts.
  if (!Hero || Hero->MapId == 0) throw ERecordNotFound(kMapMissingError);
  if (!CurrentMap) throw ERecordNotFound(kMapMissingError);
  ReadNamingTheFile("The map file \"" + TLcfMap::FileName(Hero->MapId) + "\"",
                    [this] { CurrentMap->LoadMap(GameFolder, Hero->MapId); });
  // Runs after the file is read, so it sees the newly loaded map.
  Hero->KeepOnMap(*this);
  // The tileset comes before a generated map, so that the generator sees the similar autotiles
  // of this map's own tileset.
  if (!LcfChipSet) throw ERecordNotFound("Event script referenced a tileset that does not exist.");
  ChipSet = &LcfChipSet->Get(GetChipSetId());
  ChipSetGraphic.SetChipSet(ChipSet);
  if (CurrentMap->Generate) {
    GenerateMapLayers(*CurrentMap, MapTree ? &MapTree->StartPosition : nullptr, Hero->X, Hero->Y,
                      [this](int kind) { return ChipSetGraphic.GetSimilarAutotile(kind); });
  }
  ChipSetGraphic.SetTransparent(true);
  CharSetGraphic.Transparent = true;
  Links->PrepareHero();
  // Centers on the hero through SetScrollX and SetScrollY, so the result is clamped, or wrapped on
  // looping maps.
  SetScrollX(Hero->X * kTileUnits - 2304);
  SetScrollY(Hero->Y * kTileUnits - 1792);
  Links->Panorama(EffectivePanorama(), true);
  Links->PanoramaScrollTo(ScrollX, ScrollY);
  CharSetGraphic.PreloadMapSprites(*CurrentMap);
  // Event states come last: CreateFromMap clears the list and attaches each event, choosing its
  // page against the loaded map.
  Events->CreateFromMap(*CurrentMap);
}
