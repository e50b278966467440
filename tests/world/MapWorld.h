#pragma once
// A small world for the map and character tests: a database with one tileset, a map unit held in
// memory as the current map, the map state with an event list of test characters, and a hero.
//
// Tile set-up: lower tile 5000 (chip 0) passes every way, 5001 (chip 1) passes nothing; upper
// tile 10000 is transparent and open, 10001 is solid and closed.

#include <memory>

#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "support/WorldStandIns.h"
#include "world/LGD_Character.h"
#include "world/LGD_Map.h"

// A character that does nothing by itself when standing, unless a route is imposed on it.
class TestCharacter : public TLcfgCharacter {
 public:
  void DecideMove() override {
    ++Decisions;
    RunRoute(ForcedRoute, ForcedRouteIndex, true);
  }
  int Decisions = 0;
};

inline std::unique_ptr<TLcfgMapEventList> TestEventList() {
  return std::make_unique<TLcfgMapEventList>(
      []() -> std::unique_ptr<TCatalogItem> { return std::make_unique<TestCharacter>(); });
}

constexpr int kOpenFloor = 5000;
constexpr int kWall = 5001;
constexpr int kEmptyUpper = 10000;
constexpr int kSolidUpper = 10001;

class MapWorld {
 public:
  // ScrollType: 0 none, 1 vertical, 2 horizontal, 3 both.
  explicit MapWorld(int Width = 20, int Height = 15, int ScrollType = 0) {
    TLcfChipSetItem& tiles = database.ChipSet.Need(1);
    std::fill(std::begin(tiles.LowerFlags), std::end(tiles.LowerFlags), 0x0F);
    std::fill(std::begin(tiles.UpperFlags), std::end(tiles.UpperFlags), 0x1F);
    tiles.LowerFlags[TLcfChipSetItem::TileKind(kWall)] = 0;
    tiles.UpperFlags[1] = 0;
    Resize(Width, Height, ScrollType);
    CurrentMap = &unit;
    map.ChipSet = &tiles;
    map.Hero = &hero;
    GameMap = &map;
    map.Links.Set(&mapLinks);
  }
  ~MapWorld() {
    GameMap = nullptr;
    CurrentMap = nullptr;
  }

  void Resize(int Width, int Height, int ScrollType) {
    unit.Width = Width;
    unit.Height = Height;
    unit.ScrollType = static_cast<uint8_t>(ScrollType);
    for (TLcfMapLayer* layer : {&unit.Lower, &unit.Upper}) {
      layer->Resize(Width, Height);
      layer->LoopX = ScrollType >= 2;
      layer->LoopY = ScrollType == 1 || ScrollType == 3;
    }
    std::fill(unit.Lower.Cells.begin(), unit.Lower.Cells.end(), kOpenFloor);
  }

  TLcfChipSetItem& Tiles() { return database.ChipSet.Get(1); }

  // An event state with that id on (X, Y), in the same layer as the hero.
  TestCharacter& AddEvent(int Id, int X, int Y) {
    auto& event = static_cast<TestCharacter&>(map.Events->Need(Id));
    event.X = X;
    event.Y = Y;
    return event;
  }

  TSTJMBPCWUWX database;
  TLcfMap unit;
  MapLinksStandIn mapLinks;
  TLcfgMap map{TestEventList()};
  TestCharacter hero;
};

// Runs one frame of updates for the character (the field scene clears Updated first).
inline void Frame(TLcfgCharacter& Character) {
  Character.Updated = 0;
  Character.Update();
}
