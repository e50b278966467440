// The running game's window context: which windows are translucent (the database's option, on the
// map and in battle only) and which draw no backdrop (the message-transparent option, every
// window set up while it is on).
#include "scenes/SceneHarness.h"
#include "windows/GameWindowContext.h"

namespace {

using scenetest::SceneTest;

class GameWindowContext : public SceneTest {
 protected:
  // A game of the alternative battle type (the traditional one clears the option).
  void Start(int translucent) {
    StartGame(std::string(R"({"format": "database",
     "LcfPlayer": [{"Id": 1, "Name": "Alex"}],
     "LcfBattle": {"BattleType": 1, "TranslucentWindows": )") +
              std::to_string(translucent) + R"(},
     "LcfSystem": {"PartyCount": 1, "Party": [1], )" +
              scenetest::kSystemSounds + "}}");
    FillGameWindowContext(context);
  }
  // A window set up now, in the current scene.
  std::unique_ptr<TLcfWindow> SetUpWindow() {
    auto window = std::make_unique<TLcfWindow>(context);
    window->Setup(0, 0, 160, 80, false);
    return window;
  }
  TWindowContext context;
};

TEST_F(GameWindowContext, TranslucentOnTheMapAndInBattleOnly) {
  struct Case {
    int option;
    TSceneNumber scene;
    bool translucent;
  };
  for (const Case& c : {Case{1, scField, true}, Case{1, scBattle, true}, Case{1, scMenu, false}, Case{1, scShop, false},
                        Case{1, scSaveFile, false}, Case{0, scField, false}}) {
    SCOPED_TRACE(testing::Message() << "option " << c.option << ", scene " << int{c.scene});
    Start(c.option);
    system->Scene = c.scene;
    // A translucent window's backdrop is the window fill at opacity 160; an opaque one has none.
    EXPECT_EQ(SetUpWindow()->Backdrop.Opacity == 160, c.translucent);
    TearDown();
  }
}

TEST_F(GameWindowContext, MessageTransparentReachesEveryWindowSetUpWhileItIsOn) {
  Start(0);
  system->Scene = scMenu;
  EXPECT_FALSE(SetUpWindow()->NoBackdrop);
  system->MessageTransparent = 1;
  auto bare = SetUpWindow();
  EXPECT_TRUE(bare->NoBackdrop);
  system->MessageTransparent = 0;
  EXPECT_TRUE(bare->NoBackdrop) << "taken at set-up";
  EXPECT_FALSE(SetUpWindow()->NoBackdrop);
}

}  // namespace
