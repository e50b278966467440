// Peak resident memory of the player running the demo game headless for ten seconds of game
// (600 frames) with its title music on FluidR3_GM, the large General MIDI SoundFont that
// `make play` installs. Only the instruments a song uses are in memory.
// Target: peak_MB <= 60 (the whole SoundFont in memory made it about 173 MB).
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
constexpr double TargetMegabytes = 60.0;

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
double PlayerPeakMegabytes(const fs::path& game) {
  const std::string player = std::string(TORVEL_BINARY_DIR) + "/bin/torvel-rt";
  const std::string settings = (game / "settings.ini").string();
  const pid_t child = ::fork();
  if (child == 0) {
    ::setenv("TORVEL_SOUNDFONT", FluidR3, 1);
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

void BM_PlayerPeakMemoryWithFluidR3(benchmark::State& state) {
  if (!fs::exists(FluidR3)) {
    state.SkipWithError("FluidR3_GM is not installed (package fluid-soundfont-gm)");
    return;
  }
  const fs::path game = DemoWithMusic();
  double peak = 0;
  for (auto _ : state) peak = PlayerPeakMegabytes(game);
  fs::remove_all(game);
  state.counters["peak_MB"] = peak;
  if (peak < 0)
    state.SkipWithError("the player did not run to its end");
  else if (peak > TargetMegabytes)
    state.SkipWithError("peak resident memory above the 60 MB target");
  state.SetLabel("peak_MB = the player's peak resident memory; target <= 60");
}
BENCHMARK(BM_PlayerPeakMemoryWithFluidR3)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
