#pragma once
// LGD_Map: the state of the map the hero is on (`TLcfgMap`, global `GameMap`): the view's scroll
// position, the run-time states of the map's events, the tile substitutions and the overrides of
// the map's tileset, panorama and encounter rate. It answers the geometric questions movement
// asks: looping and wrapping, which tile lies where, whether a tile can be passed, and which
// characters stand on the map in update order.
//
// Units: a tile is 16 x 16 pixels; scroll positions are in 1/16 pixel, so a tile is 256 units and
// the 320 x 240 screen is 5120 x 3840 units.
//
// The map unit itself (layers, events' pages, size, looping) is `CurrentMap` (data/LD_Map.h);
// this record reads it. The tileset record in use comes from the database (`LcfChipSet`).

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/Catalog.h"
#include "graphics/GR_CharSet.h"
#include "graphics/GR_ChipSet.h"
#include "platform/RequiredLink.h"

class TLcfMap;
class TLcfChipSetItem;
class TLcfgCharacter;
class TTesselSheet;

// The view's size in 1/16 pixel.
inline constexpr int kScreenUnitsX = 5120;
inline constexpr int kScreenUnitsY = 3840;
// One tile in 1/16 pixel.
inline constexpr int kTileUnits = 256;

// Passability direction numbers: the bit number of the tileset's passage flag, or "any".
enum TPassDirection : int {
  pdDown = 0,   // flag 0x01
  pdLeft = 1,   // flag 0x02
  pdRight = 2,  // flag 0x04
  pdUp = 3,     // flag 0x08
  pdAny = 4,    // a diagonal step or a landing: some direction must be open
};

// The panorama settings that apply on the map: the override's or the map unit's.
struct TPanoramaSettings {
  std::string Name;
  bool Used = false;
  int MapWidth = 20, MapHeight = 15;
  bool HScroll = false, VScroll = false;
  bool HAuto = false;
  int HSpeed = 0;
  bool VAuto = false;
  int VSpeed = 0;
  bool LoopX = false, LoopY = false;
};

// Directions in which the view moves, as told to the panorama, the screen effects and the
// pictures.
enum TScrollDirection : int { sdUp = 0, sdRight = 1, sdDown = 2, sdLeft = 3 };

// What the map asks of the units built on top of it (panorama, screen effects, pictures, the
// hero, the interpreter). The owner of the run-time state answers them and links its answer to
// the map; a map used without one raises EMissingLink.
class TLcfgMapLinks {
 public:
  virtual ~TLcfgMapLinks() = default;
  // The panorama takes the effective settings; `LoadPicture` asks it to read its picture again.
  virtual void Panorama(const TPanoramaSettings& Settings, bool LoadPicture) = 0;
  // The panorama takes the view's position (1/16 pixel) after a map was loaded.
  virtual void PanoramaScrollTo(int ScrollX, int ScrollY) = 0;
  // The view moved by `Amount` (1/16 pixel) toward `Dir`: the panorama, the screen effects and
  // the pictures follow.
  virtual void ViewMoved(TScrollDirection Dir, int Amount) = 0;
  // A map was loaded for the hero: the hero takes the party leader's sprite and sets its camera
  // offsets to 2304 x 1792 with equal targets.
  virtual void PrepareHero() = 0;
  // The hero leaves any vehicle at once (teleports).
  virtual void ForceLeaveVehicle() = 0;
  // The foreground interpreter runs no script.
  virtual bool InterpreterIdle() = 0;
  // The screen shake's offset in pixels (drawing).
  virtual int ShakeX() = 0;
  virtual int ShakeY() = 0;
  // Gives a sprite sheet's screen colour control the screen's current tone.
  virtual void ApplyScreenTone(TTesselSheet& Sheet) = 0;
  // The database save counter recorded when the game was saved (the hero's record); common-event
  // states are read from a save only when it equals the database's current counter.
  virtual int SavedDatabaseCount() = 0;
};

// The run-time states of the map's events, in the map unit's order, as the map sees them: a list
// of characters. The event unit derives its event list from this class (overriding the item
// class, RefreshPages and the reading of saved states); the map owns one as `Events`.
//
// Encoded as a list: a count, then an id and a record per item.
class TLcfgMapEventList : public TCatalog {
 public:
  // `ItemClass` must create TLcfgCharacter descendants.
  explicit TLcfgMapEventList(ItemFactory ItemClass) : TCatalog(ItemClass) {}

  TLcfgCharacter* CharacterAt(int Index) const;
  TLcfgCharacter* CharacterById(int Id) const;
  // Replaces the list by a fresh state of every event of `Map`, in the map unit's order: each is
  // created with `Need(id)` (so a descendant's item places itself and chooses its page).
  virtual void CreateFromMap(const TLcfMap& Map);
  // Every event chooses its page again (after a switch, a variable, an item or the party
  // changed). The base list has no pages to choose.
  virtual void RefreshPages() {}
};

class TLcfgMap : public TCatalogBaseItem {
 public:
  static constexpr int kSubstCount = 144;

  // `Events` is the event list to own (the event unit's); it must not be null.
  explicit TLcfgMap(std::unique_ptr<TLcfgMapEventList> Events);
  ~TLcfgMap() override;

  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;
  // Scroll 0, overrides cleared, substitutions the identity, no events.
  void Reset() override;
  // The saved record over every field but the event list, which decides itself whether the
  // saved states replace the ones it holds. Then the panorama takes the loaded settings (without
  // loading its picture) and, once a map is loaded, a saved tileset override is applied as
  // SetChipSet does (one the database lacks is kept but not applied).
  void LoadFromStream(ByteReader& Stream) override;

  // --- Geometry of the current map unit -----------------------------------------------------
  // Size in tiles (20 x 15 while no map unit is loaded).
  int MapWidth() const;
  int MapHeight() const;
  bool LoopsHorizontally() const;
  bool LoopsVertically() const;
  // Whether (X, Y) is on the map: on a looping axis every value is.
  bool Contains(int X, int Y) const;
  // On a looping axis, the coordinate brought into 0 to size - 1; otherwise unchanged.
  int WrapX(int X) const;
  int WrapY(int Y) const;
  // The layers' tile ids with the substitutions applied. Coordinates are not clamped: outside a
  // map that does not loop they give -1, which reads flags 0 and terrain 0.
  int LowerTileAt(int X, int Y) const;
  int UpperTileAt(int X, int Y) const;
  // Layer 0: every entry of LowerSubst equal to `From` becomes `To`; layer 1 the same in
  // UpperSubst. Other layers are ignored.
  void SubstituteTile(int Layer, int From, int To);

  // --- Scrolling (1/16 pixel) -----------------------------------------------------------------
  // On a looping axis the value is brought into the map's width; otherwise it is clamped to
  // 0 ... size x 256 - 5120 (or 3840), and to 0 on a map smaller than the screen.
  void SetScrollX(int V);
  void SetScrollY(int V);
  // Move the view by D; when it moved, the panorama, screen effects and pictures are told and
  // the result is true. A clamp that left it where it was gives false and tells nobody.
  bool ScrollRight(int D);
  bool ScrollLeft(int D);
  bool ScrollDown(int D);
  bool ScrollUp(int D);

  // --- Overrides ------------------------------------------------------------------------------
  // EncounterStepsOverride unless it is -1, else the map tree entry's steps (25 without one).
  int GetEncounterSteps() const;
  void SetEncounterSteps(int N) { EncounterStepsOverride = N; }
  // ChipSetIdOverride when not 0, else the map unit's tileset.
  int GetChipSetId() const;
  // Stores the override, points ChipSet at the database tileset of GetChipSetId and has the
  // tileset graphic load its picture. Raises the table's message for a missing tileset and the
  // picture loader's for a missing picture.
  void SetChipSet(int Id);
  bool UsesPanorama() const;
  std::string GetPanoramaName() const;
  bool GetPanoramaHScroll() const;
  bool GetPanoramaVScroll() const;
  bool GetPanoramaHAuto() const;
  int GetPanoramaHSpeed() const;
  bool GetPanoramaVAuto() const;
  int GetPanoramaVSpeed() const;
  void SetPanoramaHScroll(bool V) { PanoramaHScroll = V; }
  void SetPanoramaVScroll(bool V) { PanoramaVScroll = V; }
  void SetPanoramaHAuto(bool V) { PanoramaHAuto = V; }
  void SetPanoramaHSpeed(int V) { PanoramaHSpeed = V; }
  void SetPanoramaVAuto(bool V) { PanoramaVAuto = V; }
  void SetPanoramaVSpeed(int V) { PanoramaVSpeed = V; }
  // Stores the override name and hands the panorama the effective settings; the picture is read
  // again when the name differs from the previous override.
  void SetPanorama(const std::string& Name);
  // The settings that apply now.
  TPanoramaSettings EffectivePanorama() const;

  // --- Lookups --------------------------------------------------------------------------------
  // The id of the last event (highest position) whose tile is (X, Y), whatever its page; 0.
  int EventIdAt(int X, int Y) const;
  // 10000 + the graphic index of the last event standing on (X, Y) that is active (not erased),
  // not through, below the characters, shows a tile and is not `ExcludeId`; 0 when none.
  int TileEventAt(int X, int Y, int ExcludeId) const;
  // Tile passability at (X, Y) for a move in direction `Dir` (TPassDirection) by the character
  // with id `SelfId` (a tile-showing event does not block itself).
  bool IsPassable(int X, int Y, int SelfId, int Dir) const;
  // Flags and terrain of the tileset in use; 0 without one.
  int LowerFlagsOf(int TileId) const;
  int UpperFlagsOf(int TileId) const;
  int TerrainOf(int TileId) const;

  // Every character on this map in update order: the events in list order, then the hero, then
  // the boat, the ship and the airship, each vehicle only while on the hero's map.
  int CharacterCount() const;
  TLcfgCharacter* Characters(int I) const;
  // The characters standing on (X, Y), in the order of Characters (appended to `Out`).
  void CharactersOn(int X, int Y, std::vector<TLcfgCharacter*>& Out) const;
  // The start of a frame of the field: every character's Updated flag is cleared.
  void BeginFrame();
  // A character's tile changed (its coordinates tell the map themselves).
  void CharacterMoved(TLcfgCharacter& Who);

  // --- Loading --------------------------------------------------------------------------------
  // Loads the hero's map: the map unit (generated layers are generated now), transparency of the
  // tile and sprite graphics, the hero's set-up, the scroll around the hero, the panorama, the
  // tileset and the sprite sheets, and fresh event states. With `ResetFirst` this record is reset
  // first. Raises "Event script referenced a map that does not exist." when the hero's map id is
  // 0 (or there is no hero), EDamagedFile naming the map unit's file when it is damaged, and the
  // map unit's, tileset's or picture loader's message when one of them fails otherwise.
  void LoadMap(bool ResetFirst);

  // --- Saved fields ---------------------------------------------------------------------------
  int32_t ScrollX = 0;
  int32_t ScrollY = 0;
  int32_t EncounterStepsOverride = -1;
  int32_t ChipSetIdOverride = 0;
  std::unique_ptr<TLcfgMapEventList> Events;
  std::array<uint8_t, kSubstCount> LowerSubst{};
  std::array<uint8_t, kSubstCount> UpperSubst{};
  std::string PanoramaName;
  uint8_t PanoramaHScroll = 0;
  uint8_t PanoramaVScroll = 0;
  uint8_t PanoramaHAuto = 0;
  int32_t PanoramaHSpeed = 0;
  uint8_t PanoramaVAuto = 0;
  int32_t PanoramaVSpeed = 0;

  // --- Not saved ------------------------------------------------------------------------------
  // The database tileset record in use (nullptr before a map is loaded).
  const TLcfChipSetItem* ChipSet = nullptr;
  // The hero and the three vehicles (boat, ship, airship), set by the owner of the run-time
  // state; nullptr entries are left out of Characters.
  TLcfgCharacter* Hero = nullptr;
  std::array<TLcfgCharacter*, 3> Vehicles{};
  // The map's tileset picture and its cache of sprite sheets.
  TLcfChipSetGraphic ChipSetGraphic;
  TLcfCharSetGraphic CharSetGraphic;
  TRequiredLink<TLcfgMapLinks> Links{"map"};

 private:
  bool ScrollBy(bool Horizontal, int D, TScrollDirection Dir);
  // Reset, but the field at `Kept` (nullptr: none) keeps its content.
  void ResetKeeping(const void* Kept);

  // The index of the characters by tile. Slot i holds Characters(i); the slots on one tile form
  // a list in slot order. The index is rebuilt whenever it no longer matches the list of
  // characters: the event list changed (its revision) or the hero's map holds other vehicles
  // (checked on every use, so a replaced event list is never followed).
  struct TOccupant {
    TLcfgCharacter* Who = nullptr;
    uint64_t Key = 0;
    int Next = -1;
  };
  static uint64_t TileKey(int X, int Y) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(X)) << 32) | static_cast<uint32_t>(Y);
  }
  // Rebuilds the index unless it is known to be current.
  void EnsureOccupancy() const;
  void LinkOccupant(int Slot) const;
  void UnlinkOccupant(int Slot) const;
  // Calls `Visit(slot)` for the slots on (X, Y) in order.
  template <class Visit>
  void VisitTile(int X, int Y, Visit&& Call) const;

  mutable std::vector<TOccupant> occupants_;
  mutable std::unordered_map<uint64_t, int> tileHeads_;
  mutable bool occupancyValid_ = false;
  mutable uint64_t occupiedEvents_ = 0;  // the event list's revision the index was built from
};

// The map state of the running game (owned by the run-time state's owner); nullptr outside a run.
extern TLcfgMap* GameMap;
