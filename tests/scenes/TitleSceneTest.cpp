// The title and game-over scenes on a fake host: window placement from the vocabulary and the
// command line, the logo's frames, the three commands, and the game-over picture's way out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "graphics/TesselDraw.h"
#include "input/MultiInput.h"
#include "platform/VirtualKeys.h"
#include "scenebase/LcfScene.h"
#include "scenes/LS_GameOver.h"
#include "scenes/LS_Title.h"
#include "support/FakeHost.h"
#include "world/LGD_System.h"
#include "world/RunGlobals.h"

namespace {

// Keeps the names of the sounds played and the music started.
class SoundLog final : public TSystemAudio {
 public:
  void PlayMusic(const std::string& name) override { log.push_back("music " + name); }
  void FadeInMusic(int) override {}
  void SetMusicVolume(int) override {}
  void SetMusicTempo(int) override {}
  void SetMusicBalance(int) override {}
  void FadeOutMusic(int ms) override { log.push_back("fadeout " + std::to_string(ms)); }
  void StopMusic() override { log.push_back("stop"); }
  void PlaySound(const std::string& name, int, int, int) override { log.push_back("sound " + name); }
  void PreloadSound(const std::string&) override {}
  void UnloadSound(const std::string&) override {}
  std::vector<std::string> log;
};

class TitleSceneTest : public ::testing::Test {
 protected:
  TitleSceneTest() {
    draw.SetFrameRate(60);
    draw.SetMaxLag(20);
    draw.OnInputEvent = [this](const platform::Event& e) { input.OnEvent(e); };
    GameDraw = &draw;
    Input = &input;
    LcfVocabulary->SetTerm(114, "New Game");
    LcfVocabulary->SetTerm(115, "Continue");
    LcfVocabulary->SetTerm(117, "Shut Down!");
    LcfSystem->TitleMusic.Name = "Theme";
    LcfSystem->DecisionSound.Name = "Decide";
    LcfSystem->BuzzerSound.Name = "Buzz";
    system.Audio = &sounds;
    system.CreateSystemGraphic(draw.Board);
    GameSystem = &system;
    ShowLogo = false;
    ShowTitle = true;
  }
  ~TitleSceneTest() override {
    GameSystem = nullptr;
    Input = nullptr;
    GameDraw = nullptr;
    ShowLogo = true;
    ShowTitle = true;
  }
  // Holds or releases a key and lets the input see it, as a frame of the main loop would.
  void Key(int vk, bool down) {
    host.QueueKey(vk, down);
    draw.CheckMessages();
    input.Update();
  }
  // Steps the title until its window has opened.
  void OpenTitle() {
    for (int i = 0; i < 20 && !title.CommandWindow->IsReady(); ++i) {
      input.Update();
      title.Step();
    }
    ASSERT_TRUE(title.CommandWindow->IsReady());
  }
  void Choose(int index) {
    title.CommandWindow->SetIndex(index);
    Key(platform::vk::Space, true);
  }

  FakeHost host;
  TTesselDraw draw{host};
  TMultiInput input{host};
  TSTJMBPCWUWX database;
  SoundLog sounds;
  TLcfgSystem system;
  TLcfTitleScene title;
};

}  // namespace

TEST_F(TitleSceneTest, TheWindowFollowsTheLongestTermAndTheTitleSwitch) {
  struct Case {
    bool showTitle;
    bool fresh;
    int y;
    bool animated;
    int cursor;
  } cases[] = {
      {true, true, 148, true, 0},
      {false, true, 88, false, 0},
      {true, false, 148, false, 1},  // back from the load screen: cursor on continue
  };
  for (const Case& c : cases) {
    ShowTitle = c.showTitle;
    title.Reset();
    title.Fresh = c.fresh;
    title.Step();
    const TLcfWindow& window = *title.CommandWindow;
    // Terms of 8, 8 and 10 bytes: 6 x 10 + 16 wide, centred.
    EXPECT_EQ(window.Width, 76);
    EXPECT_EQ(window.X, 122);
    EXPECT_EQ(window.Y, c.y);
    EXPECT_EQ(window.Height, 64);
    EXPECT_EQ(window.OpenState < 8, c.animated) << "show title " << c.showTitle;
    EXPECT_EQ(window.Index, c.cursor);
  }
  // The title music plays only with the title shown.
  EXPECT_EQ(std::count(sounds.log.begin(), sounds.log.end(), "music Theme"), 1);
}

TEST_F(TitleSceneTest, TheLogoEndsEarlyWhileDecisionIsHeld) {
  struct Case {
    bool holdDecision;
    int frames;  // 10 + fade 10 + 20 + (60 or none) + fade 10, then the title's fade-in of 34
  } cases[] = {{false, 144}, {true, 84}};
  for (const Case& c : cases) {
    ShowLogo = true;
    title.Reset();
    draw.Board.Brightness = 0;
    if (c.holdDecision) Key(platform::vk::Space, true);
    const int before = host.framesEnded;
    title.Step();
    EXPECT_EQ(host.framesEnded - before, c.frames) << "hold " << c.holdDecision;
    EXPECT_FALSE(ShowLogo);
    if (c.holdDecision) Key(platform::vk::Space, false);
  }
}

TEST_F(TitleSceneTest, ContinueWithoutSavesBuzzesAndStays) {
  OpenTitle();
  Choose(TLcfTitleScene::tcContinue);
  sounds.log.clear();
  title.Step();
  EXPECT_EQ(sounds.log, (std::vector<std::string>{"sound Buzz"}));
  EXPECT_EQ(system.Scene, 0);
  EXPECT_TRUE(title.Started);
}

TEST_F(TitleSceneTest, ContinueWithASaveOpensTheSaveScene) {
  title.FindSavedGame = [] { return true; };
  OpenTitle();
  Choose(TLcfTitleScene::tcContinue);
  title.Step();
  EXPECT_EQ(system.Scene, scSaveFile);
  EXPECT_FALSE(title.Started);
  EXPECT_FALSE(title.Fresh);
}

TEST_F(TitleSceneTest, NewGameFadesWaitsAndHandsOverToTheField) {
  system.Scene = scTitle;
  OpenTitle();
  Choose(TLcfTitleScene::tcNewGame);
  sounds.log.clear();
  const int before = host.framesEnded;
  title.Step();
  // Fade-out of 5 frames, then 48 and 16 frames around the music's stop.
  EXPECT_EQ(host.framesEnded - before, 5 + 48 + 16);
  EXPECT_EQ(system.Scene, scField);
  EXPECT_EQ(sounds.log, (std::vector<std::string>{"sound Decide", "fadeout 800", "stop"}));
}

TEST_F(TitleSceneTest, ShutDownEndsTheProgram) {
  OpenTitle();
  Choose(TLcfTitleScene::tcShutDown);
  const int before = host.framesEnded;
  EXPECT_THROW(title.Step(), ETesselDrawAbort);
  EXPECT_EQ(host.framesEnded - before, 25);  // FadeOut(4)
}

TEST_F(TitleSceneTest, DecisionOrCancelOnTheGameOverPictureResetsTheGame) {
  for (int key : {platform::vk::Space, platform::vk::Escape}) {
    TLcfGameOverScene gameOver;
    draw.Board.Brightness = 0;
    input.Update();
    int before = host.framesEnded;
    gameOver.Step();
    EXPECT_EQ(host.framesEnded - before, 100);  // FadeIn(1)
    EXPECT_TRUE(gameOver.Loaded);

    Key(key, true);
    before = host.framesEnded;
    EXPECT_THROW(gameOver.Step(), ETesselDrawReset) << key;
    EXPECT_EQ(host.framesEnded - before, 100);  // FadeOut(1)
    EXPECT_FALSE(gameOver.Loaded);
    Key(key, false);
  }
}
