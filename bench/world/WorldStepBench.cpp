// One world step of the field: every character of a 500 x 500 map with 1,000 events, each
// walking a repeating route of random moves, is updated once, as the field scene does each
// frame (steps, collisions with the characters on the destination, passability, animation).
// Target: 0.5 ms or less per step on one core (the Time column).
//
// The events here run only their imposed routes; page selection and scripts belong to the map
// events proper and are not part of this measure.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "platform/Random.h"
#include "world/LGD_Character.h"
#include "world/LGD_Map.h"

namespace {

constexpr int kSide = 500;
constexpr int kEvents = 1000;

// A character that walks the route imposed on it.
class Walker : public TLcfgCharacter {
 public:
  void DecideMove() override { RunRoute(ForcedRoute, ForcedRouteIndex, true); }
};

std::unique_ptr<TLcfgMapEventList> WalkerList() {
  return std::make_unique<TLcfgMapEventList>(
      []() -> std::unique_ptr<TCatalogItem> { return std::make_unique<Walker>(); });
}

void BM_WorldStep(benchmark::State& state) {
  SeedRandom(1);
  TSTJMBPCWUWX database;
  TLcfChipSetItem& tiles = database.ChipSet.Need(1);
  std::fill(std::begin(tiles.LowerFlags), std::end(tiles.LowerFlags), 0x0F);
  std::fill(std::begin(tiles.UpperFlags), std::end(tiles.UpperFlags), 0x1F);
  tiles.LowerFlags[TLcfChipSetItem::TileKind(5001)] = 0;

  TLcfMap unit;
  unit.Width = unit.Height = kSide;
  unit.Lower.Resize(kSide, kSide);
  unit.Upper.Resize(kSide, kSide);
  // Open floor with a wall every few cells, so that some steps are refused.
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) unit.Lower.SetCell(x, y, (x * 7 + y * 13) % 11 ? 5000 : 5001);
  CurrentMap = &unit;

  TLcfgMap map(WalkerList());
  map.ChipSet = &tiles;
  GameMap = &map;
  Walker hero;
  hero.SetPosition(1, kSide / 2, kSide / 2);
  map.Hero = &hero;

  TLcfMoveRoute route;
  TLcfMoveRouteItem moveRandom;
  moveRandom.Code = 8;
  route.Commands = {moveRandom};
  route.Repeat = 1;
  route.Skippable = 1;
  for (int id = 1; id <= kEvents; ++id) {
    auto& event = static_cast<Walker&>(map.Events->Need(id));
    // Crowded around the hero, so that collisions happen.
    event.SetPosition(1, kSide / 2 - 40 + RandInt(80), kSide / 2 - 40 + RandInt(80));
    event.MoveSpeed = 3 + id % 4;
    event.StartForcedRoute(route, 3 + id % 6);
  }

  for (auto _ : state) {
    map.BeginFrame();
    for (int i = 0, count = map.CharacterCount(); i < count; ++i) map.Characters(i)->Update();
  }
  // How many events were under way at the end: the walk is real, not blocked everywhere.
  int moving = 0;
  for (int i = 0; i < map.Events->Count(); ++i) moving += map.Events->CharacterAt(i)->IsMoving();
  state.counters["moving"] = moving;
  GameMap = nullptr;
  CurrentMap = nullptr;
}
BENCHMARK(BM_WorldStep)->Unit(benchmark::kMicrosecond);

}  // namespace
