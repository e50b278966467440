// Saving and loading a game in progress: a map with 50 events, 8 actors, a party of four carrying
// 100 different items, some switches and variables. Measured:
//   - BM_SaveToSlot: filling the header, encoding every state object and replacing the slot file
//     (temporary file, flush to the disk, rename);
//   - BM_LoadFromSlot: reading the slot and every state object back, the hero's map unit and its
//     events included;
//   - BM_EncodeSave / BM_DecodeSave: the same without the file system, to tell the two apart.
// Target: 2 ms or less each for writing and reading on one core.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "battle/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "files/GameFiles.h"
#include "save/GameState.h"
#include "save/SaveData.h"
#include "support/TempFolder.h"
#include "world/LGD_Map.h"
#include "world/LGD_Party.h"
#include "world/LGD_PartyInfo.h"
#include "world/LGD_System.h"

namespace {

constexpr int kEvents = 50;
constexpr int kActors = 8;
constexpr int kItems = 100;

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A game folder with one 40 by 30 map of 50 events, and the running state of a game on it.
class SaveBenchGame {
 public:
  SaveBenchGame() {
    database.Player.SetCount(kActors);
    for (int id = 1; id <= kActors; ++id) database.Player.Need(id).Name = "Actor" + std::to_string(id);
    database.Item.SetCount(kItems);
    database.ChipSet.Need(1);
    GameSystem = &system;
    SetGameFolder(folder.Path(), folder.Path() + "player");
    WriteBytes(folder.Path() + TLcfMap::FileName(1), MapWithEvents());
    CurrentMap = &unit;
    saves.GameFolder = folder.Path();
    saves.ReadOnly = false;
    saves.Clock = [] { return 36526.5; };
    state.Reset();
    for (int id = 1; id <= 4; ++id) state.Party->Party.AddMember(id);
    for (int id = 1; id <= kItems; ++id) state.Party->Party.GainItem(id, id % 99 + 1);
    state.Party->Party.Gold = 123456;
    for (int id = 1; id <= 200; id += 3) system.SetSwitch(id, true);
    for (int id = 1; id <= 100; ++id) system.SetVariable(id, id * 1000 - 7);
    state.Hero->MapId = 1;
    state.Hero->X = 12;
    state.Hero->Y = 9;
    state.Map->LoadMap(true);
  }
  ~SaveBenchGame() {
    GameSystem = nullptr;
    CurrentMap = nullptr;
  }

  int EventCount() const { return state.Map->Events->Count(); }

  TSTJMBPCWUWX database;
  TempFolder folder;
  TLcfgSystem system;
  TLcfMap unit;
  TGameState state;
  TLcfgSaveData saves;

 private:
  static std::vector<uint8_t> MapWithEvents() {
    TLcfMap map;
    map.Width = 40;
    map.Height = 30;
    map.Lower.Resize(40, 30);
    map.Upper.Resize(40, 30);
    for (int id = 1; id <= kEvents; ++id) {
      TLcfEventItem& event = map.Events.Need(id);
      event.Name = "Event" + std::to_string(id);
      event.X = id % 40;
      event.Y = id / 40 + 2;
      // A page without a sprite: the game folder holds no pictures.
      event.Pages.Need(1).Facing = static_cast<uint8_t>(id % 4 * 2 + 2);
    }
    return map.SaveToBytes();
  }
};

void BM_SaveToSlot(benchmark::State& state) {
  SaveBenchGame game;
  for (auto _ : state) game.saves.Save(1);
  state.counters["events"] = game.EventCount();
  state.counters["actors"] = GameActors->Count();
  state.counters["items"] = game.state.Party->Party.InventoryCount();
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(game.saves.SavePath(1)));
}
BENCHMARK(BM_SaveToSlot)->Unit(benchmark::kMicrosecond);

void BM_LoadFromSlot(benchmark::State& state) {
  SaveBenchGame game;
  game.saves.Save(1);
  for (auto _ : state) {
    if (!game.saves.Load(1)) state.SkipWithError("slot 1 did not load");
  }
  state.counters["events"] = game.EventCount();
}
BENCHMARK(BM_LoadFromSlot)->Unit(benchmark::kMicrosecond);

void BM_EncodeSave(benchmark::State& state) {
  SaveBenchGame game;
  game.saves.FillHeader();
  for (auto _ : state) benchmark::DoNotOptimize(game.saves.Encode());
}
BENCHMARK(BM_EncodeSave)->Unit(benchmark::kMicrosecond);

void BM_DecodeSave(benchmark::State& state) {
  SaveBenchGame game;
  game.saves.FillHeader();
  const std::vector<uint8_t> bytes = game.saves.Encode();
  for (auto _ : state) game.saves.Decode(bytes);
  state.counters["events"] = game.EventCount();
}
BENCHMARK(BM_DecodeSave)->Unit(benchmark::kMicrosecond);

}  // namespace
