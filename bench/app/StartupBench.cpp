// Start-up to the first title frame: a headless run of the whole player on the demo game with
// the logo skipped (test-play argument): the main window's objects, the database and map tree,
// the window skin and fonts, the audio front, the 20 frames after the reset, and the title's
// set-up up to its first presented frame. Target: 150 ms or less.
//
// The same start in the demo's French translation (--language fr: its description and five PO
// files read, the database's texts put in place, the script texts converted into their tables,
// the title picture found in Language/fr/Title/). Target: within 20 ms of the start in the
// game's own language.
//
// The game folder is $TORVEL_BENCH_GAME, else the demo game of the build (TORVEL_BENCH_DEMO).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/GameMain.h"
#include "app/PlayerOptions.h"
#include "files/GameFiles.h"
#include "platform/Host.h"
#include "platform/UserSettings.h"

namespace {

std::string BenchGame() {
  if (const char* game = std::getenv("TORVEL_BENCH_GAME")) return game;
#ifdef TORVEL_BENCH_DEMO
  return TORVEL_BENCH_DEMO;
#else
  return "build/demo";
#endif
}

// 20 frames after the reset, then the title's first fade-in frame.
constexpr int kFirstTitleFrame = 21;

void RunToFirstTitleFrame(benchmark::State& state, std::optional<std::string> language) {
  const std::string game = BenchGame();
  if (!std::filesystem::exists(std::filesystem::path(game) / "TORVEL_RT.ldb")) {
    state.SkipWithError(("no game in " + game + " (set TORVEL_BENCH_GAME)").c_str());
    return;
  }
  platform::SetUserSettingsEnabled(false);
  PlayerOptions options;
  options.headless = true;
  options.gameFolder = game;
  options.frames = kFirstTitleFrame;
  options.seed = 1;
  options.arguments = {"STJMBPCW"};
  options.language = std::move(language);
  SetGameFolder(game, game + "/torvel-rt");
  for (auto _ : state) {
    platform::HeadlessOptions headless;
    headless.frames = options.frames;
    auto host = platform::CreateHeadlessHost(headless);
    TFormLcfGameMain form(*host, options);
    const int status = form.Run();
    if (status != 0) state.SkipWithError("the player did not reach the title");
    benchmark::DoNotOptimize(status);
  }
}
void BM_StartUpToFirstTitleFrame(benchmark::State& state) { RunToFirstTitleFrame(state, std::nullopt); }
void BM_StartUpToFirstTitleFrameInFrench(benchmark::State& state) { RunToFirstTitleFrame(state, "fr"); }
BENCHMARK(BM_StartUpToFirstTitleFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_StartUpToFirstTitleFrameInFrench)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
