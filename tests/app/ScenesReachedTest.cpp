// Following the current scene: the host hears of each change by name (the save scene split into
// saving and loading), and the report lists the scenes reached and the troops fought.
#include <gtest/gtest.h>

#include "app/ScenesReached.h"
#include "battle/BattleSetup.h"
#include "scenebase/LcfScene.h"
#include "scenes/LS_SaveFile.h"
#include "support/FakeHost.h"
#include "world/LGD_System.h"

namespace {

class ScenesReachedTest : public ::testing::Test {
 protected:
  ScenesReachedTest() {
    GameSystem = &system;
    SaveFileScene = &saveScene;
  }
  ~ScenesReachedTest() override {
    SaveFileScene = nullptr;
    GameSystem = nullptr;
    BattleSetup = TLcfBattleSetup{};
  }
  // One frame ended in `scene`.
  void FrameIn(uint8_t scene) {
    system.Scene = scene;
    reached.FrameEnded();
  }
  // One frame ended in the save scene, set up (or not yet) in the given mode.
  void FrameInSaveScene(bool saveMode, bool started) {
    saveScene.SaveMode = saveMode;
    saveScene.Started = started;
    FrameIn(scSaveFile);
  }

  FakeHost host;
  TLcfgSystem system;
  TLcfSaveFileScene saveScene;
  TScenesReached reached{host};
};

TEST_F(ScenesReachedTest, TellsEachChangeAndReportsScenesInTheirOrder) {
  FrameIn(scField);  // the reset's black frames before the first title do not count
  FrameIn(scTitle);
  FrameIn(scTitle);
  FrameInSaveScene(false, true);  // the title's Continue
  FrameIn(scField);
  FrameIn(scMenu);
  FrameInSaveScene(true, true);  // the menu's save command
  FrameIn(scDebug);
  EXPECT_EQ(host.scenesTold, (std::vector<std::string>{"title", "load", "field", "menu", "save", "debug"}));
  EXPECT_EQ(reached.Report(), "scenes reached: title field menu save load debug");
}

TEST_F(ScenesReachedTest, TheSaveSceneCountsOnceItIsSetUp) {
  FrameIn(scTitle);
  // A game reset clears the save scene's mode while its number still stands.
  FrameInSaveScene(false, false);
  EXPECT_EQ(reached.Report(), "scenes reached: title");
}

TEST_F(ScenesReachedTest, BattlesReportTheirTroopsOnceEachAscending) {
  FrameIn(scTitle);
  for (int troop : {3, 1, 3}) {
    BattleSetup.Troop = troop;
    FrameIn(scBattle);
    FrameIn(scBattle);  // the same battle goes on: counted once
    FrameIn(scField);
  }
  EXPECT_EQ(reached.Report(), "scenes reached: title field battle\nbattles fought: troops 1 3");
}

TEST_F(ScenesReachedTest, ABattleTestStartsInItsBattle) {
  BattleSetup.Troop = 2;
  FrameIn(scBattle);
  EXPECT_EQ(host.scenesTold, (std::vector<std::string>{"battle"}));
  EXPECT_EQ(reached.Report(), "scenes reached: battle\nbattles fought: troops 2");
}

}  // namespace
