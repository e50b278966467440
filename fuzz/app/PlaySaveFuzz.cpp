// Plays a save made from the fuzzer's bytes. The first 120 bytes are the buttons held in each of
// 120 frames of play (bit 0 Down, 1 Left, 2 Right, 3 Up, 4 Decision, 5 Cancel, 6 Shift, 7 F12);
// the rest is the save file. The whole player runs headless on a private copy of the demo game
// of the build folder: the title's continue opens the load scene, which loads the save from
// slot 1 through the game's own loading code, and the game then plays 120 frames with those
// buttons. Whatever the game raises ends the run as it ends the player (its message, a non-zero
// status): that is a clean end. Only a crash, a hang or a sanitizer finding is a fault.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <system_error>

#include "app/GameMain.h"
#include "app/PlayerOptions.h"
#include "files/GameFiles.h"
#include "platform/Host.h"
#include "platform/UserSettings.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kPlayFrames = 120;
// The demo's title is up and takes input by then; the load scene follows, and the field of the
// loaded game is in (after the load's waits and fade) by kPlayFrom.
// tests/scenarios/scenario_play_save_seeds.sh checks these frames with the seed corpus.
constexpr int kContinueFrame = 200;
constexpr int kLoadFrame = 260;
constexpr int kPlayFrom = 360;
constexpr std::array<const char*, 8> kButtons = {"Down", "Left", "Right", "Up", "Decision", "Cancel", "Shift", "F12"};

// A copy of the demo game for this process, removed when the process ends.
class TPlayFolder {
 public:
  TPlayFolder() {
    root_ = fs::temp_directory_path() / ("torvel-play-save-fuzz-" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    fs::copy(TORVEL_DEMO_GAME, root_ / "game", fs::copy_options::recursive);
  }
  ~TPlayFolder() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  fs::path Game() const { return root_ / "game"; }
  fs::path InputScript() const { return root_ / "input.txt"; }

  // Only the fuzzer's save in the game folder: saves the last run made are gone.
  void PutSave(std::span<const uint8_t> bytes) const {
    for (const fs::directory_entry& entry : fs::directory_iterator(Game()))
      if (entry.path().filename().string().rfind("Save", 0) == 0) fs::remove_all(entry.path());
    std::ofstream(Game() / "Save01.lsd", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // Continue on the title, slot 1 in the load scene, then each frame's buttons from `held`.
  void PutInput(std::span<const uint8_t> held) const {
    std::ofstream script(InputScript());
    script << kContinueFrame << " down Down\n" << kContinueFrame + 2 << " up Down\n";
    script << kContinueFrame + 30 << " tap Decision\n" << kLoadFrame << " tap Decision\n";
    uint8_t before = 0;
    for (size_t frame = 0; frame < held.size(); ++frame) {
      const uint8_t now = held[frame];
      for (size_t bit = 0; bit < kButtons.size(); ++bit) {
        const bool was = before >> bit & 1, is = now >> bit & 1;
        if (was != is)
          script << kPlayFrom + static_cast<int>(frame) << (is ? " down " : " up ") << kButtons[bit] << '\n';
      }
      before = now;
    }
  }

 private:
  fs::path root_;
};

TPlayFolder& PlayFolder() {
  static TPlayFolder folder;
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const std::span<const uint8_t> held = bytes.first(std::min(size, kPlayFrames));
  const TPlayFolder& folder = PlayFolder();
  folder.PutSave(bytes.subspan(held.size()));
  folder.PutInput(held);

  PlayerOptions options;
  options.headless = true;
  options.frames = kPlayFrom + static_cast<int>(kPlayFrames);
  options.seed = HeadlessSeed;
  options.gameFolder = folder.Game().string();
  options.inputScript = folder.InputScript().string();
  platform::SetUserSettingsEnabled(false);
  SetGameFolder(options.gameFolder, "");  // no program file in the game folder: its ini is TORVEL_RT.ini
  platform::HeadlessOptions headless;
  headless.frames = options.frames;
  headless.inputScriptPath = options.inputScript;
  std::unique_ptr<platform::Host> host = platform::CreateHeadlessHost(headless);
  TFormLcfGameMain form(*host, options);
  // A non-zero status is the game's own end with its message (a save it refuses, a file it
  // lacks): the run is over either way.
  (void)form.Run();
  return 0;
}
