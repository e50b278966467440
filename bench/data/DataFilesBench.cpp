// Loading a synthetic database of about 5 MB (thousands of items and skills, hundreds of common
// events with long scripts) and a 500 x 500 map unit with 1,000 events.
// Target: 100 MB/s or more on one core for each (the bytes_per_second column).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/LD_Map.h"

namespace {

// Every third line (i % 3 == 0) carries text; the others carry codes 10310 to 10359 and six
// integers. With lines = 12 this gives 4 text lines and 8 others.
TLcfEventScriptList LongScript(int lines, int seed) {
  TLcfEventScriptList script;
  for (int i = 0; i < lines; ++i) {
    if (i % 3 == 0)
      script.Add({10110, i % 4, "Line " + std::to_string(i) + " of a message that the hero reads.", {0}});
    else
      script.Add({10310 + i % 50, i % 4, "", {seed, i, -i, 1000 + i, 0, 3}});
  }
  // An empty entry is appended after the lines, so the list holds lines + 1 entries.
  script.Add({});
  return script;
}

// Builds 400 named actors, 4,000 named items and 4,000 named skills, plus 2,000 switches and 2,000
// variables without names. It adds 500 common events of 301 script entries each, then returns the
// saved bytes.
std::vector<uint8_t> SyntheticDatabase() {
  auto db = std::make_unique<TSTJMBPCWUWX>();
  db->Player.SetCount(400);
  for (int i = 1; i <= 400; ++i) db->Player.ItemById(i)->Name = "Actor " + std::to_string(i);
  db->Item.SetCount(4000);
  for (int i = 1; i <= 4000; ++i) db->Item.ItemById(i)->Name = "Item number " + std::to_string(i);
  db->Skill.SetCount(4000);
  for (int i = 1; i <= 4000; ++i) db->Skill.ItemById(i)->Name = "Skill number " + std::to_string(i);
  db->Switch.SetCount(2000);
  db->Variable.SetCount(2000);
  db->CommonEvent.SetCount(500);
  for (int i = 1; i <= 500; ++i) {
    TLcfCommonEventItem& event = *db->CommonEvent.ItemById(i);
    event.Name = "Common event " + std::to_string(i);
    event.Script = LongScript(300, i);
  }
  return db->SaveToBytes();
}

// Lower cells cycle through 5000 to 5039 by (x * 7 + y) % 40; for example, (1, 2) gives 5009. The
// upper layer is left as resized.
std::vector<uint8_t> SyntheticMap() {
  auto map = std::make_unique<TLcfMap>();
  map->Width = map->Height = 500;
  map->Lower.Resize(500, 500);
  map->Upper.Resize(500, 500);
  for (int y = 0; y < 500; ++y) {
    for (int x = 0; x < 500; ++x) map->Lower.SetCell(x, y, 5000 + (x * 7 + y) % 40);
  }
  // Event i sits at X = i % 500 and Y = i / 2; for example, event 7 is at (7, 3). Each event has
  // two pages with a 13-entry script.
  for (int i = 1; i <= 1000; ++i) {
    TLcfEventItem& event = map->Events.Need(i);
    event.Name = "EV" + std::to_string(i);
    event.X = i % 500;
    event.Y = i / 2;
    event.Pages.SetCount(2);
    for (int p = 1; p <= 2; ++p) {
      TLcfEventPageItem& page = *event.Pages.ItemById(p);
      page.CharSetName = "people";
      page.Script = LongScript(12, i);
      page.Route.Commands = {{1, 0, "", 0, 0, 0, 0}, {2, 0, "", 0, 0, 0, 0}, {32, 4, "", 0, 0, 0, 0}};
    }
  }
  return map->SaveToBytes();
}

void BM_LoadDatabase(benchmark::State& state) {
  auto bytes = SyntheticDatabase();
  auto db = std::make_unique<TSTJMBPCWUWX>();
  // Loads into the same object on every iteration.
  for (auto _ : state) {
    db->LoadFromBytes(bytes);
    benchmark::DoNotOptimize(LcfItem->Count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
  // file_MB uses decimal megabytes (10^6 bytes).
  state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
}
BENCHMARK(BM_LoadDatabase)->Unit(benchmark::kMillisecond);

void BM_LoadMap(benchmark::State& state) {
  auto bytes = SyntheticMap();
  auto map = std::make_unique<TLcfMap>();
  // Loads the map into the same object on every iteration, as the database benchmark does.
  for (auto _ : state) {
    map->LoadFromBytes(bytes);
    benchmark::DoNotOptimize(map->Events.Count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
  state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
}
BENCHMARK(BM_LoadMap)->Unit(benchmark::kMillisecond);

}  // namespace
