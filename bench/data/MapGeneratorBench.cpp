// Generating the lower and upper layers of a 500 x 500 map in each generator mode, with an autotile
// as rock so that every shape is fitted, as the map state does on entering the map. Target: 20 ms
// or less per map on one core, in every mode.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "data/LD_Map.h"
#include "data/LD_MapGenerator.h"
#include "platform/Random.h"

namespace {

void BM_GenerateMap500(benchmark::State& state) {
  TLcfMap map;
  map.Width = map.Height = 500;
  map.Lower.Resize(500, 500);
  map.Upper.Resize(500, 500);
  map.GeneratorMode = static_cast<int32_t>(state.range(0));
  const uint16_t tiles[18] = {4400,  5025,  5026,  5036,  5039,  5040,  10048, 10048, 10048,
                              10048, 10049, 10049, 10049, 10049, 10050, 10051, 10052, 10053};
  std::copy(std::begin(tiles), std::end(tiles), map.GeneratorTiles);
  for (int i = 0; i < 20; ++i) {
    TLcfEventItem& event = map.Events.Append();
    event.X = 25 * i;
    event.Y = 499 - 20 * i;
  }
  SeedRandom(1);
  for (auto _ : state) {
    GenerateMapLayers(map, nullptr, 250, 250);
    benchmark::DoNotOptimize(map.Lower.Cells.data());
  }
}
BENCHMARK(BM_GenerateMap500)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
