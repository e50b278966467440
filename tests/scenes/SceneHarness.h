#pragma once
// What a scene needs to run in a test without the main window: the display on a fake host with
// its virtual clock, the input object whose button sets the test writes, the system state with a
// System picture made in code and a recorder for its sounds, a database built from JSON with the
// data tool, the actors and party of a new game, and a game folder for the pictures the scene
// loads. Frames are run the way the main loop runs them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "battle/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "files/GameFiles.h"
#include "graphics/GR_System.h"
#include "graphics/TesselDraw.h"
#include "graphics/TesselPng.h"
#include "graphics/TestPictures.h"
#include "input/MultiInput.h"
#include "platform/SafeFile.h"
#include "scenebase/LcfScene.h"
#include "support/FakeHost.h"
#include "support/NoSceneLinks.h"
#include "support/TempFolder.h"
#include "support/WorldStandIns.h"
#include "world/LGD_System.h"
#include "world/RunGlobals.h"

namespace scenetest {

// Remembers the sounds the scene plays, by file name.
class TSoundRecorder final : public TSystemAudio {
 public:
  void PlayMusic(const std::string&) override {}
  void FadeInMusic(int) override {}
  void SetMusicVolume(int) override {}
  void SetMusicTempo(int) override {}
  void SetMusicBalance(int) override {}
  void FadeOutMusic(int) override {}
  void StopMusic() override {}
  void PlaySound(const std::string& name, int, int, int) override { sounds.push_back(name); }
  void PreloadSound(const std::string&) override {}
  void UnloadSound(const std::string&) override {}

  // The sounds since the last call.
  std::vector<std::string> Take() { return std::exchange(sounds, {}); }

  std::vector<std::string> sounds;
};

// Builds a database from JSON text with the data tool into `folder` / TORVEL_RT.ldb.
inline void BuildDatabase(const TempFolder& folder, const std::string& json) {
  const std::string source = folder.Write("TORVEL_RT.ldb.json", json);
  const std::string command =
      std::string(TORVEL_BINARY_DIR) + "/bin/torvel-data build " + source + " -o " + folder.Path() + "TORVEL_RT.ldb";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// An 8-bit PNG of `width` x `height` whose pixel colour indices come from `index(x, y)`; index 0
// is the transparent colour.
template <class F>
void WritePicture(const std::string& path, int width, int height, F index) {
  TTesselPng png;
  png.SetFormat(8, width, height);
  for (int i = 0; i < 256; ++i) {
    png.Palette[i * 3 + 0] = static_cast<uint8_t>((i * 67) & 255);
    png.Palette[i * 3 + 1] = static_cast<uint8_t>((i * 151 + 30) & 255);
    png.Palette[i * 3 + 2] = static_cast<uint8_t>((i * 37 + 200) & 255);
  }
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) png.Row(y)[x] = static_cast<uint8_t>(index(x, y));
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  WriteWholeFile(path, png.SaveToMemory());
}

class SceneTest : public testing::Test {
 protected:
  // `json` is the database; the party of its system record starts a new game.
  void StartGame(const std::string& json) {
    draw.SetFrameRate(60);
    draw.SetMaxLag(20);
    draw.ResetTiming();
    GameDraw = &draw;
    Input = &input;
    BuildDatabase(folder, json);
    SetGameFolder(folder.Path(), folder.Path() + "player");
    database.Load(folder.Path());
    system = std::make_unique<TLcfgSystem>();
    system->Audio = &recorder;
    system->SystemGraphic = std::make_unique<TLcfSystemGraphic>(draw.Board);
    testpics::MakeSystemSheet(system->SystemGraphic->SystemSheet);
    GameSystem = system.get();
    party = std::make_unique<TLcfgPartyState>();
    party->Party.Links.Set(&worldLinks);
    worldLinks.scene = [this] { return static_cast<int>(system->Scene); };
    party->NewGame();
  }

  void TearDown() override {
    party.reset();
    GameSystem = nullptr;
    system.reset();
    Input = nullptr;
    GameDraw = nullptr;
    SetGameFolder("", "");
  }

  // One pass of the main loop with `pressed` as the newly pressed buttons (also taken as the
  // repeated ones): the frame counted, the scene stepped and, unless it handed over, drawn.
  void Frame(TLcfScene& scene, uint32_t pressed = 0) {
    const int number = system->Scene;
    ++system->FrameCount;
    input.Pressed = pressed;
    input.Repeated = pressed;
    scene.Step();
    input.Pressed = input.Repeated = 0;
    if (system->Scene == number) scene.Draw();
  }
  void Press(TLcfScene& scene, TInputButton button, int times = 1) {
    for (int i = 0; i < times; ++i) Frame(scene, ButtonBit(button));
  }
  void Idle(TLcfScene& scene, int frames) {
    for (int i = 0; i < frames; ++i) Frame(scene);
  }

  FakeHost host;
  TTesselDraw draw{host};
  TMultiInput input{host};
  TSoundRecorder recorder;
  // Scripts run on the world state's own answers; a test links its scene over them.
  NoSceneLinks sceneLinks;
  WorldLinksStandIn worldLinks;
  TempFolder folder;
  TSTJMBPCWUWX database;
  std::unique_ptr<TLcfgSystem> system;
  std::unique_ptr<TLcfgPartyState> party;
};

// The system sounds of the fixture games, by the names the recorder sees.
inline const char* kSystemSounds = R"(
    "CursorSound": {"Name": "cursor"}, "DecisionSound": {"Name": "decision"},
    "CancelSound": {"Name": "cancel"}, "BuzzerSound": {"Name": "buzzer"})";

}  // namespace scenetest
