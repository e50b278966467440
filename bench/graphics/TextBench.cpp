// Drawing four lines of full-width text (19 characters each) into a 320 x 80 message window
// sheet, glyphs coming from the Shinonome fonts (cached after the first use). Figure to reach:
// 50 microseconds or less per four lines.
#include <benchmark/benchmark.h>

#include <ctime>

#include <string>

#include "graphics/GR_System.h"

namespace {

void FourLinesOfText(benchmark::State& state) {
  TTesselBoard board(320, 240);
  TLcfSystemGraphic graphic(board);
  for (int y = 48; y < 80; ++y)
    for (int x = 0; x < 160; ++x) graphic.SystemSheet.ScanLine(y)[x] = static_cast<uint8_t>(1 + (x + y) % 7);
  graphic.SystemSheet.ScanLine(32)[16] = 9;  // with a shadow
  TTesselSheet window(320, 80);
  // Kana and kanji: 19 two-byte characters per line.
  std::string lines[4];
  for (int line = 0; line < 4; ++line)
    for (int c = 0; c < 19; ++c) {
      const int code = line < 2 ? 0x829F + ((c * 5 + line * 3) % 83) : 0x889F + c + 19 * line;
      lines[line] += static_cast<char>(code >> 8);
      lines[line] += static_cast<char>(code & 0xFF);
    }
  // Processor time of the whole loop, so that other programs on the machine do not count.
  const std::clock_t start = std::clock();
  for (auto _ : state) {
    for (int line = 0; line < 4; ++line) graphic.DrawText(window, 8, 4 + 16 * line, lines[line], line);
    benchmark::ClobberMemory();
  }
  const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  state.counters["us_per_four_lines"] = seconds * 1e6 / static_cast<double>(state.iterations());
}
BENCHMARK(FourLinesOfText);

}  // namespace
