// A teleport command run by the foreground interpreter in the running game, on the small field
// game built from JSON (tests/fixtures/field_game) with the demo's tileset and sprites: the
// system's teleport transitions erase the meadow and show the walled ring, frame by frame, and
// the script goes on on the other map once the new map is on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameScenes.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "files/GameFiles.h"
#include "graphics/TesselDraw.h"
#include "graphics/TestPictures.h"
#include "input/MultiInput.h"
#include "platform/Random.h"
#include "save/GameState.h"
#include "scenebase/LcfScene.h"
#include "scenes/LS_Field.h"
#include "script/LGD_Scripter.h"
#include "support/FakeHost.h"
#include "support/FieldGame.h"
#include "support/SilentAudio.h"
#include "support/TempFolder.h"
#include "world/LGD_CmnEvent.h"
#include "world/LGD_Map.h"
#include "world/LGD_Party.h"
#include "world/LGD_System.h"
#include "world/RunGlobals.h"

namespace {

constexpr int kTeleport = 10810;
constexpr int kSetVariable = 10220;
// Transitions: 17 mosaic, 14 horizontal split; each takes 41 frames.
constexpr int kMosaic = 17;
constexpr int kSplit = 14;
constexpr int kTransitionFrames = 41;

TLcfEventScriptLine L(int code, std::vector<int32_t> params = {}) {
  return TLcfEventScriptLine{code, 0, std::string(), std::move(params)};
}

TLcfEventScriptList Script(std::vector<TLcfEventScriptLine> lines) {
  TLcfEventScriptList list;
  for (auto& line : lines) list.Add(std::move(line));
  list.Add(L(0));
  return list;
}

class ScreenTeleport : public testing::Test {
 protected:
  ScreenTeleport() {
    BuildFieldGame(folder);
    SeedRandom(5);
    draw.SetFrameRate(60);
    draw.SetMaxLag(20);
    draw.ResetTiming();
    SetScriptStateFactory(&MakeRegularScripter);
    SetGameFolder(folder.Path(), "");
    GameDraw = &draw;
    Input = &keys;
    MapTree = &tree;
    CurrentMap = &unit;
    tree.LoadFile(folder.Path() + "TORVEL_RT.lmt");
    database.LoadFile(folder.Path() + "TORVEL_RT.ldb");
    system.Audio = &audio;
    GameSystem = &system;
    system.CreateSystemGraphic(draw.Board);
    testpics::MakeSystemSheet(system.SystemGraphic->SystemSheet);
    state = std::make_unique<TGameState>();
    state->SetInput(&keys, false);
    TGameScenes::TOptions options;
    options.Headless = true;
    options.StopKeyHeld = [] { return false; };
    options.DebugKeyHeld = [] { return false; };
    options.ReportError = [](const std::string&) {};
    scenes = std::make_unique<TGameScenes>(keys, std::move(options));
    state->NewGame();
    // Every frame the display ends is kept as it was presented.
    host.AddFrameListener([this] { shown.push_back(draw.Board); });
  }

  ~ScreenTeleport() override {
    scenes.reset();
    state.reset();
    GameSystem = nullptr;
    CurrentMap = nullptr;
    MapTree = nullptr;
    Input = nullptr;
    GameDraw = nullptr;
    SetGameFolder("", "");
  }

  TLcfgScripter& Foreground() { return *dynamic_cast<TForegroundInterpreter&>(*MapInterpreter).Scripter; }

  // One pass of the main loop on the field: the step, then the picture.
  void Frame() {
    ++system.FrameCount;
    FieldScene->Step();
    FieldScene->Draw();
    draw.Present();
    draw.WaitForNextFrame();
  }

  TempFolder folder;
  FakeHost host;
  TTesselDraw draw{host};
  TMultiInput keys{host};
  TSTJMBPCWUW tree;
  TLcfMap unit;
  TSTJMBPCWUWX database;
  SilentAudio audio;
  TLcfgSystem system;
  std::unique_ptr<TGameState> state;
  std::unique_ptr<TGameScenes> scenes;
  std::vector<TTesselBoard> shown;
};

TEST_F(ScreenTeleport, TheSystemsTransitionsEraseTheOldMapAndShowTheNewOne) {
  system.SetTransition(stTeleportErase, kMosaic);
  system.SetTransition(stTeleportShow, kSplit);
  Frame();  // the field fades in and settles
  while (draw.Board.Brightness < 100 && shown.size() < 200) Frame();
  ASSERT_EQ(draw.Board.Brightness, 100);
  ASSERT_EQ(GameHero->MapId, 1);
  shown.clear();

  // To the ring, facing left; the line after the teleport runs on the new map.
  Foreground().StartScript(0, Script({L(kTeleport, {2, 3, 7, 4}), L(kSetVariable, {0, 1, 0, 0, 0, 9})}));
  Frame();
  EXPECT_EQ(GameHero->MapId, 2);
  EXPECT_EQ(GameHero->X, 3);
  EXPECT_EQ(GameHero->Direction, cdLeft);
  EXPECT_EQ(system.GetVariable(1), 9) << "the script went on after the transitions";
  EXPECT_FALSE(Foreground().IsRunning());
  EXPECT_EQ(draw.Board.Brightness, 100);
  // Both transitions ran their frames, then the field's own frame.
  ASSERT_EQ(shown.size(), size_t(2 * kTransitionFrames + 1));
  const TTesselBoard& before = shown.front();
  const TTesselBoard& after = shown.back();
  EXPECT_FALSE(std::equal(before.Pixels(), before.Pixels() + 320 * 240, after.Pixels()))
      << "another map is on the screen";

  // The meadow half dissolved into blocks, the ring halfway in from both sides, and the ring.
  TTesselBoard sheet(640, 480);
  const TRect whole{0, 0, 320, 240};
  sheet.CopyFrom(0, 0, shown.at(0), whole);
  sheet.CopyFrom(320, 0, shown.at(20), whole);
  sheet.CopyFrom(0, 240, shown.at(kTransitionFrames + 20), whole);
  sheet.CopyFrom(320, 240, after, whole);
  EXPECT_EQ(testpics::CompareWithGolden(sheet, "script/teleport_transitions"), "");
}

}  // namespace
