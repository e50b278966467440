#include "RuleRun.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>
#include <vector>

#include "RuleChecks.h"
#include "RuleGame.h"
#include "app/GameMain.h"
#include "app/PlayerOptions.h"
#include "files/GameFiles.h"
#include "platform/Host.h"
#include "platform/UserSettings.h"
#include "save/SaveData.h"
#include "scenebase/LcfScene.h"
#include "world/LGD_Party.h"
#include "world/LGD_System.h"

namespace fs = std::filesystem;

namespace {

// The headless backend as the game sees it, with the fuzzer between them: it keeps what the scene
// says it waits for, runs the checks as each frame ends and can end the run with the backend's
// own quit.
class TWatchedHost final : public platform::Host {
 public:
  TWatchedHost(std::unique_ptr<platform::Host> inner, std::function<void(int frame)> frameEnded)
      : inner_(std::move(inner)), frameEnded_(std::move(frameEnded)) {}

  void Stop() { stop_ = quitDue_ = true; }
  bool WaitsOnPlayer() const { return waitsOnPlayer_; }
  int Frames() const { return frames_; }

  platform::Clock& GetClock() override { return inner_->GetClock(); }
  bool IsHeadless() const override { return inner_->IsHeadless(); }
  void ApplyScreenMode(platform::ScreenMode mode, int zoom) override { inner_->ApplyScreenMode(mode, zoom); }
  void SetTitle(const std::string& title) override { inner_->SetTitle(title); }
  void Present(const uint16_t* pixels, int width, int height, int pitchBytes) override {
    inner_->Present(pixels, width, height, pitchBytes);
  }
  bool IsActive() const override { return inner_->IsActive(); }
  int DesktopBitsPerPixel() const override { return inner_->DesktopBitsPerPixel(); }
  bool PollEvent(platform::Event& event) override {
    if (quitDue_) {
      quitDue_ = false;
      event = platform::Event{};  // the quit the backend sends after a run's last frame
      return true;
    }
    return inner_->PollEvent(event);
  }
  void WaitEvent() override { inner_->WaitEvent(); }
  bool IsKeyDown(int vk) const override { return inner_->IsKeyDown(vk); }
  bool IsMouseButtonDown(int button) const override { return inner_->IsMouseButtonDown(button); }
  std::optional<platform::JoystickCaps> JoystickCapabilities() override { return inner_->JoystickCapabilities(); }
  std::optional<platform::JoystickState> ReadJoystick() override { return inner_->ReadJoystick(); }
  void FrameEnded() override {
    inner_->FrameEnded();
    NotifyFrameListeners();
    ++frames_;
    if (!stop_) frameEnded_(frames_);
  }
  const std::vector<platform::ScriptCheck>& ScriptChecks() const override { return inner_->ScriptChecks(); }
  std::optional<uint32_t> ScriptSeed() const override { return inner_->ScriptSeed(); }
  void SetScriptCheckRunner(platform::ScriptCheckRunner runner) override {
    inner_->SetScriptCheckRunner(std::move(runner));
  }
  void UseRandomInput(uint32_t seed) override { inner_->UseRandomInput(seed); }
  void SceneChanged(std::string_view name) override { inner_->SceneChanged(name); }
  void SceneWaitsFor(std::string_view what) override {
    waitsOnPlayer_ = !what.empty();
    inner_->SceneWaitsFor(what);
  }
  void ShowMessage(const std::string& title, const std::string& text) override {
    message_ = text;
    inner_->ShowMessage(title, text);
  }
  // The last message shown (the error that ended the game), or "".
  const std::string& Message() const { return message_; }

 private:
  std::unique_ptr<platform::Host> inner_;
  std::function<void(int)> frameEnded_;
  bool waitsOnPlayer_ = false;
  std::string message_;
  bool stop_ = false;
  bool quitDue_ = false;  // the quit of Stop, sent once
  int frames_ = 0;
};

std::vector<uint8_t> ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The state itself, then the saves the game wrote in this run (the menu's save command, the save
// scene): each must load back to what was written. Only on the field, where a save is made. A save
// that loading refuses is a fault too.
std::string SaveFaults(const fs::path& game) {
  // The reset after F12 or a game over shows black frames under the field's scene number with the
  // hero on no map yet: nothing can be saved there.
  if (!SaveData || !GameSystem || GameSystem->Scene != scField || !GameHero || GameHero->MapId <= 0) return "";
  // The whole file, as loading a slot reads it (the save scene's list leaves it reading headers).
  const auto decode = [](std::span<const uint8_t> bytes) {
    SaveData->HeaderOnly = false;
    SaveData->Decode(bytes);
  };
  const auto encode = [] { return SaveData->Encode(); };
  const auto check = [&](const std::string& what, const std::vector<uint8_t>& written) {
    try {
      return SaveRoundTripFault(what, written, decode, encode);
    } catch (const std::exception& error) {
      return what + " does not load: " + error.what();
    }
  };
  if (std::string fault = check("a save of the state at the end of the run", SaveData->Encode()); !fault.empty())
    return fault;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(game, error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("Save", 0) != 0 || entry.path().extension() != ".lsd") continue;
    if (std::string fault = check("the save " + name, ReadWhole(entry.path())); !fault.empty()) return fault;
  }
  return "";
}

}  // namespace

TRuleRunResult PlayRuleGame(const fs::path& game, const TRuleRunOptions& options,
                            const std::function<void(const std::string&)>& onHang) {
  PlayerOptions player;
  player.headless = true;
  player.seed = HeadlessSeed;
  player.gameFolder = game.string();
  player.randomInput = options.inputSeed;
  player.arguments = options.arguments;
  player.saveOnExit = options.saveOnExit;
  platform::SetUserSettingsEnabled(false);
  SetGameFolder(player.gameFolder, "");

  platform::HeadlessOptions headless;
  headless.frames = options.frames + options.softLockFrames;  // the watch below ends it sooner
  TRuleRunResult result;
  TRuleChecks checks(options.softLockFrames);
  TWatchedHost* watched = nullptr;
  TFrameWatchdog watchdog(options.frameBudget, [&](int frame) {
    onHang("hang: frame " + std::to_string(frame) + " did not end within " +
           std::to_string(options.frameBudget.count()) + " ms");
  });
  auto host = std::make_unique<TWatchedHost>(platform::CreateHeadlessHost(headless), [&](int frame) {
    watchdog.FrameEnded(frame);
    const TRuleFrame seen = ReadRuleFrame(frame, watched->WaitsOnPlayer());
    result.fault = checks.Observe(seen);
    // A game frozen at the end of its frames plays on: a freeze that lasts is a soft-lock.
    const bool over = frame >= options.frames && checks.FrozenFrames() == 0;
    if (result.fault.empty() && over) result.fault = SaveFaults(game);
    if (!result.fault.empty() || over) watched->Stop();
  });
  watched = host.get();
  TFormLcfGameMain form(*host, player);
  form.Run();
  result.gameError = watched->Message();
  result.frames = watched->Frames();
  return result;
}

TRuleGameFolder::TRuleGameFolder(const fs::path& demo) : demo_(demo) {
  root_ = fs::temp_directory_path() / ("torvel-rule-fuzz-" + std::to_string(getpid()));
  fs::remove_all(root_);
  fs::create_directories(root_);
  fs::copy(demo, root_ / "game", fs::copy_options::recursive);
}

TRuleGameFolder::~TRuleGameFolder() {
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

fs::path TRuleGameFolder::Prepare(std::span<const uint8_t> bytes) const {
  const fs::path game = root_ / "game";
  for (const fs::directory_entry& entry : fs::directory_iterator(game))
    if (entry.path().filename().string().rfind("Save", 0) == 0) fs::remove_all(entry.path());
  WriteRuleGame(bytes, demo_, game);
  return game;
}

uint32_t RuleInputSeed(std::span<const uint8_t> bytes) {
  const uint64_t hash = HashBytes(bytes);
  return static_cast<uint32_t>((hash ^ hash >> 32) & 0x7FFFFFFF);
}

TRuleRunResult PlayRuleInput(const TRuleGameFolder& folder, std::span<const uint8_t> bytes,
                             const TRuleRunOptions& options, const std::function<void(const std::string&)>& onHang) {
  TRuleRunOptions run = options;
  run.inputSeed = RuleInputSeed(bytes);
  // One game in four is a test play: F9 opens the debug scene, Ctrl walks through walls.
  if (run.arguments.empty() && run.inputSeed % 4 == 1) run.arguments = {"STJMBPCW"};
  return PlayRuleGame(folder.Prepare(bytes), run, onHang);
}
