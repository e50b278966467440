// Sheet-to-board draws over a full 320 x 240 board, one draw kind per benchmark. Reported:
// ns_per_pixel. Figures to reach: plain draws 0.25 or less and keyed draws 0.4 or less (an
// unchanged sheet drawn again copies its converted colours), draws with opacity 2 or less,
// zoomed, rotated and waved draws 5 or less. PlainChangedEachTime and KeyedChangedEachTime
// write one pixel of the sheet before every draw, so that each draw converts every pixel again
// (the path of pictures that change every frame): 1 or less.
#include <benchmark/benchmark.h>

#include <ctime>

#include "graphics/TesselSheet.h"

namespace {

constexpr int W = 320, H = 240;

// A 320 x 240 sheet of varied indices, about one pixel in eight index 0.
TTesselSheet MakeSheet() {
  TTesselSheet sheet(W, H);
  uint32_t seed = 12345;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      seed = seed * 1664525 + 1013904223;
      sheet.ScanLine(y)[x] = (seed >> 29) == 0 ? 0 : static_cast<uint8_t>(seed >> 24);
    }
  for (int i = 0; i < 256; ++i) sheet.SetPaletteColor(i, i, 255 - i, (i * 3) & 255);
  sheet.UpdateColorTable();
  return sheet;
}

template <class DrawFn>
void Run(benchmark::State& state, bool transparent, int opacity, DrawFn draw) {
  TTesselSheet sheet = MakeSheet();
  sheet.Transparent = transparent;
  sheet.Opacity = opacity;
  TTesselBoard board(W, H);
  // Processor time of the whole loop, so that other programs on the machine do not count.
  const std::clock_t start = std::clock();
  for (auto _ : state) {
    draw(board, sheet);
    benchmark::ClobberMemory();
  }
  const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  state.counters["ns_per_pixel"] = seconds * 1e9 / (static_cast<double>(state.iterations()) * W * H);
}

void Plain(benchmark::State& s) {
  Run(s, false, 255, [](TTesselBoard& b, TTesselSheet& t) { b.Draw(0, 0, t, t.BoundsRect()); });
}
void Keyed(benchmark::State& s) {
  Run(s, true, 255, [](TTesselBoard& b, TTesselSheet& t) { b.Draw(0, 0, t, t.BoundsRect()); });
}
void WithOpacity(benchmark::State& s) {
  Run(s, false, 128, [](TTesselBoard& b, TTesselSheet& t) { b.Draw(0, 0, t, t.BoundsRect()); });
}
void KeyedWithOpacity(benchmark::State& s) {
  Run(s, true, 128, [](TTesselBoard& b, TTesselSheet& t) { b.Draw(0, 0, t, t.BoundsRect()); });
}
// Half-size source zoomed by 2 to cover the board.
void Zoomed(benchmark::State& s) {
  Run(s, true, 255, [](TTesselBoard& b, TTesselSheet& t) { b.DrawZoom(160, 120, t, {0, 0, 160, 120}, 80, 60, 2.0); });
}
// The whole sheet turned by 1/8 turn and zoomed so that the turned picture covers the board.
void Rotated(benchmark::State& s) {
  Run(s, true, 255,
      [](TTesselBoard& b, TTesselSheet& t) { b.DrawRotate(160, 120, t, t.BoundsRect(), 160, 120, 32, 1.5); });
}
void Waved(benchmark::State& s) {
  Run(s, true, 255,
      [](TTesselBoard& b, TTesselSheet& t) { b.DrawWave(160, 120, t, t.BoundsRect(), 160, 120, 8, 2, 17, 1.0); });
}
void RotatedWithOpacity(benchmark::State& s) {
  Run(s, true, 160,
      [](TTesselBoard& b, TTesselSheet& t) { b.DrawRotate(160, 120, t, t.BoundsRect(), 160, 120, 32, 1.5); });
}

// One pixel written before each draw: the sheet is never drawn twice in the same state.
void PlainChangedEachTime(benchmark::State& s) {
  Run(s, false, 255, [](TTesselBoard& b, TTesselSheet& t) {
    t.ScanLine(0)[0] ^= 1;
    b.Draw(0, 0, t, t.BoundsRect());
  });
}
void KeyedChangedEachTime(benchmark::State& s) {
  Run(s, true, 255, [](TTesselBoard& b, TTesselSheet& t) {
    t.ScanLine(0)[0] ^= 1;
    b.Draw(0, 0, t, t.BoundsRect());
  });
}

BENCHMARK(Plain);
BENCHMARK(Keyed);
BENCHMARK(PlainChangedEachTime);
BENCHMARK(KeyedChangedEachTime);
BENCHMARK(WithOpacity);
BENCHMARK(KeyedWithOpacity);
BENCHMARK(Zoomed);
BENCHMARK(Rotated);
BENCHMARK(RotatedWithOpacity);
BENCHMARK(Waved);

}  // namespace
