// Peak resident memory of the player running the demo game headless for ten seconds of game
// (600 frames) with its title music, the process's own figure (getrusage):
// - on FluidR3_GM, the large General MIDI SoundFont that `make play` installs. Only the
//   instruments a song plays are in memory. Target: peak_MB <= 50 (the whole SoundFont in memory
//   made it about 173 MB; the piano and drum kit held for every song besides, about 60 MB).
// - on TimGM6mb, the small SoundFont a headless run finds first. Target: peak_MB <= 30 (FFmpeg's
//   libraries, mapped at start-up when the player was linked with them, made it about 49 MB;
//   they are now opened when a movie first plays).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

const char* const FluidR3 = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
const char* const TimGM6mb = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// The built demo game with its music (the sources keep the music beside the JSON data).
fs::path DemoWithMusic() {
  const fs::path game = fs::temp_directory_path() / ("torvel-bench-demo-" + std::to_string(::getpid()));
  fs::remove_all(game);
  fs::copy(fs::path(TORVEL_BINARY_DIR) / "demo", game, fs::copy_options::recursive);
  if (!fs::exists(game / "Music"))
    fs::copy(fs::path(TORVEL_SOURCE_DIR) / "assets/demo/Music", game / "Music", fs::copy_options::recursive);
  return game;
}

// Runs the player to its end; answers its peak resident memory in megabytes, or -1.
double PlayerPeakMegabytes(const fs::path& game, const char* soundFont) {
  const std::string player = std::string(TORVEL_BINARY_DIR) + "/bin/torvel-rt";
  const std::string settings = (game / "settings.ini").string();
  const pid_t child = ::fork();
  if (child == 0) {
    ::setenv("TORVEL_SOUNDFONT", soundFont, 1);
    ::setenv("TORVEL_SETTINGS", settings.c_str(), 1);
    ::execl(player.c_str(), player.c_str(), "--headless", "--frames", "600", "--game", game.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void MeasurePlayerPeak(benchmark::State& state, const char* soundFont, const char* package, double target) {
  if (!fs::exists(soundFont)) {
    state.SkipWithError((std::string(soundFont) + " is not installed (package " + package + ")").c_str());
    return;
  }
  const fs::path game = DemoWithMusic();
  double peak = 0;
  for (auto _ : state) peak = PlayerPeakMegabytes(game, soundFont);
  fs::remove_all(game);
  state.counters["peak_MB"] = peak;
  const std::string targetText = std::to_string(static_cast<int>(target));
  if (peak < 0)
    state.SkipWithError("the player did not run to its end");
  else if (peak > target)
    state.SkipWithError(("peak resident memory above the " + targetText + " MB target").c_str());
  state.SetLabel("peak_MB = the player's peak resident memory; target <= " + targetText);
}

void BM_PlayerPeakMemoryWithFluidR3(benchmark::State& state) {
  MeasurePlayerPeak(state, FluidR3, "fluid-soundfont-gm", 50.0);
}
BENCHMARK(BM_PlayerPeakMemoryWithFluidR3)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PlayerPeakMemoryWithTimGM6mb(benchmark::State& state) {
  MeasurePlayerPeak(state, TimGM6mb, "timgm6mb-soundfont", 30.0);
}
BENCHMARK(BM_PlayerPeakMemoryWithTimGM6mb)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
