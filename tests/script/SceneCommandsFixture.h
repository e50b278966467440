#pragma once
// The interpreter's world (ScriptFixture) with what the screen and scene commands reach: the
// display on a fake host, the field scene without a map, the screen effects, the fifty pictures,
// a game folder for picture files and an audio front that records what the system state asks of
// it. Single lines run through the interpreter's ExecuteOne, so that a command's wait is seen as
// the command left it, or are invoked directly where the interpreter would wait for the window.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "files/GameFiles.h"
#include "graphics/TesselDraw.h"
#include "input/MultiInput.h"
#include "scenebase/LcfScene.h"
#include "scenes/LS_Field.h"
#include "scenes/SceneRequestAnswers.h"
#include "script/ScriptCommands.h"
#include "script/ScriptFixture.h"
#include "support/FakeHost.h"
#include "support/TempFolder.h"
#include "world/LGD_Picture.h"
#include "world/LGD_Screen.h"
#include "world/RunGlobals.h"

namespace scripttest {

// Writes down every call as one readable line.
class AudioLog final : public TSystemAudio {
 public:
  void PlayMusic(const std::string& name) override { calls.push_back("play " + name); }
  void FadeInMusic(int ms) override { calls.push_back("fade in " + std::to_string(ms)); }
  void SetMusicVolume(int v) override { calls.push_back("volume " + std::to_string(v)); }
  void SetMusicTempo(int t) override { calls.push_back("tempo " + std::to_string(t)); }
  void SetMusicBalance(int b) override { calls.push_back("balance " + std::to_string(b)); }
  void FadeOutMusic(int ms) override { calls.push_back("fade out " + std::to_string(ms)); }
  void StopMusic() override { calls.push_back("stop"); }
  void PlaySound(const std::string& name, int v, int t, int b) override {
    calls.push_back("sound " + name + " " + std::to_string(v) + " " + std::to_string(t) + " " + std::to_string(b));
  }
  void PreloadSound(const std::string&) override {}
  void UnloadSound(const std::string&) override {}

  // The calls since the last Take.
  std::vector<std::string> Take() { return std::exchange(calls, {}); }

  std::vector<std::string> calls;
};

class SceneCommandsFixture : public ScriptFixture {
 protected:
  FakeHost displayHost;
  TTesselDraw draw{displayHost};
  TLcfgScreen screen{nullptr};
  TLcfgPicture pictures;
  TLcfFieldScene field;
  // The field and save scenes answer the commands' requests, as in the game.
  TSceneRequestAnswers sceneAnswers;
  TLinkScope<TSceneRequests> sceneAnswersScope{SceneRequestsLink(), &sceneAnswers};
  AudioLog audioLog;
  TempFolder folder;
  TLcfgScripter fg;

  void SetUp() override {
    ScriptFixture::SetUp();
    draw.SetFrameRate(60);
    draw.SetMaxLag(20);
    draw.ResetTiming();
    draw.Board.Brightness = 100;
    GameDraw = &draw;
    Input = &input;
    GameScreen = &screen;
    GamePictures = &pictures;
    FieldScene = &field;
    MessageWindow = window.get();
    system->Audio = &audioLog;
    SetGameFolder(folder.Path(), folder.Path() + "player");
  }

  void TearDown() override {
    SetGameFolder("", "");
    MessageWindow = nullptr;
    FieldScene = nullptr;
    GamePictures = nullptr;
    GameScreen = nullptr;
    Input = nullptr;
    GameDraw = nullptr;
    ScriptFixture::TearDown();
  }

  // Starts a script of `lines` (owned by event `eventId`) and executes its first line only.
  void RunFirst(std::vector<TLcfEventScriptLine> lines, int eventId = 0) {
    fg.StartScript(eventId, Script(std::move(lines)));
    fg.ExecuteOne();
  }
  // Runs the command of `line` itself, as the first line of a fresh script, also while the
  // message window shows (when the interpreter would hold the line back).
  void Invoke(const TLcfEventScriptLine& line, int eventId = 0) {
    fg.StartScript(eventId, Script({line}));
    TLcfgScriptData& frame = fg.TopFrame();
    ++frame.Index;
    TScriptCall call{fg, frame, *frame.Line(0)};
    ScriptCommands().Find(line.Code)(call);
  }
  // Frames the display has ended so far.
  int FramesShown() const { return displayHost.framesEnded; }
};

}  // namespace scripttest
