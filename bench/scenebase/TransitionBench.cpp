// One step of a screen transition over a full 320 x 240 board: the copies and the picture of step
// 20, for each transition number, and one cross-fade step. Reported: us_per_step, the processor
// time of one step. Figure to reach: 200 (0.2 ms) or less for every number.
#include <benchmark/benchmark.h>

#include <ctime>

#include "platform/Random.h"
#include "scenebase/ScreenTransition.h"

namespace {

constexpr int W = 320, H = 240;

// Varied pixels, so that no copy or blend can be skipped.
TTesselBoard MakeBoard(uint32_t seed) {
  TTesselBoard board(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      seed = seed * 1664525 + 1013904223;
      board.ScanLine(y)[x] = static_cast<uint16_t>(seed >> 16);
    }
  return board;
}

template <class StepFn>
void Run(benchmark::State& state, StepFn step) {
  const TTesselBoard from = MakeBoard(1), to = MakeBoard(2);
  TTesselBoard board(W, H);
  // Processor time of the whole loop, so that other programs on the machine do not count.
  const std::clock_t start = std::clock();
  for (auto _ : state) {
    step(from, to, board);
    benchmark::ClobberMemory();
  }
  const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  state.counters["us_per_step"] = seconds * 1e6 / static_cast<double>(state.iterations());
}

// The argument is the transition number; the range is the direction (0 erase, 1 show).
void TransitionStep(benchmark::State& state) {
  const int transition = static_cast<int>(state.range(0));
  const auto direction = state.range(1) ? TTransitionDirection::Show : TTransitionDirection::Erase;
  SeedRandom(1);
  Run(state, [&](const TTesselBoard& from, const TTesselBoard& to, TTesselBoard& board) {
    const TTransitionPainter painter(direction, transition, from, to, {40, 40});
    painter.PaintStep(20, board);
  });
}
BENCHMARK(TransitionStep)->ArgsProduct({benchmark::CreateDenseRange(1, 18, 1), {0, 1}});

// Making the dissolve order is part of the first step of numbers 1 to 3.
void DissolveOrder(benchmark::State& state) {
  SeedRandom(1);
  Run(state,
      [](const TTesselBoard&, const TTesselBoard&, TTesselBoard&) { benchmark::DoNotOptimize(MakeDissolveOrder(1)); });
}
BENCHMARK(DissolveOrder);

void CrossFade(benchmark::State& state) {
  Run(state, [](const TTesselBoard& from, const TTesselBoard& to, TTesselBoard& board) {
    CrossFadeStep(20, from, to, board);
  });
}
BENCHMARK(CrossFade);

}  // namespace
