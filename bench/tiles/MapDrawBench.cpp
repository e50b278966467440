// Drawing a full screen of map: both layers of 21 x 16 visible cells (water, autotiles, plain and
// upper tiles) and 40 character sprites, with the demo tileset and sprite sheet.
// Target: 40 microseconds or less per screen on one core (the Time column).
#include <benchmark/benchmark.h>

#include "data/LD_ChipSet.h"
#include "files/GameFiles.h"
#include "graphics/GR_CharSet.h"
#include "graphics/GR_ChipSet.h"

namespace {

constexpr int kCols = 21, kRows = 16;

// A varied lower layer: a lake with shores, autotile fields and plain floors.
int LowerTile(int x, int y) {
  switch ((x / 4 + y / 3) % 4) {
    case 0: return (x * 7 + y * 3) % 50;                       // water kind 0, every shape
    case 1: return 4000 + ((x + y) % 12) * 50 + (x * y) % 47;  // autotiles
    case 2: return 1000 + (x + y * 2) % 50 + 50 * (x % 16);    // water kind 1 with edges
    default: return 5000 + (x * 5 + y) % 144;                  // plain tiles
  }
}

int UpperTile(int x, int y) { return (x + y) % 3 == 0 ? 10000 + (x * 11 + y) % 144 : 10000; }

void BM_DrawMapScreen(benchmark::State& state) {
  GameFolder = std::string(TORVEL_SOURCE_DIR) + "/assets/demo/";
  TLcfChipSetItem record;
  record.PictureName = "World";
  TLcfChipSetGraphic tiles;
  tiles.SetChipSet(&record);
  tiles.SetTransparent(true);
  TLcfCharSetGraphic sprites;
  sprites.Transparent = true;
  int sheet = sprites.Acquire("People");
  TTesselBoard board(320, 240);
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    // The view is scrolled by half a tile, as while walking: 21 x 16 cells show.
    for (int y = 0; y < kRows; ++y)
      for (int x = 0; x < kCols; ++x) tiles.DrawTile(board, x * 16 - 8, y * 16 - 8, 16, LowerTile(x, y), frame);
    for (int i = 0; i < 40; ++i)
      sprites.DrawCharacter(board, 12 + (i * 37) % 300, 40 + (i * 53) % 200, sheet, i % 8, i % 4, (frame / 8 + i) % 4,
                            i % 5 == 0 ? 1 : 0);
    for (int y = 0; y < kRows; ++y)
      for (int x = 0; x < kCols; ++x) tiles.DrawTile(board, x * 16 - 8, y * 16 - 8, 16, UpperTile(x, y), frame);
    benchmark::DoNotOptimize(board.ScanLine(0));
  }
}
BENCHMARK(BM_DrawMapScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
