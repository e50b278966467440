// The debug scene: switches and variables by groups of ten, turning a switch, typing a variable's
// value digit by digit, the pages that run from one list into the other, rows past the last id,
// and where the scene returns to; golden pictures of both lists and the value editor.
#include <climits>

#include "platform/VirtualKeys.h"
#include "scenes/LS_Debug.h"
#include "scenes/SceneHarness.h"

namespace {

using scenetest::SceneTest;
using Sounds = std::vector<std::string>;

// A game with 250 switches and 130 variables, a few of them named.
std::string DebugGame() {
  std::string switches, variables;
  for (int id = 1; id <= 250; ++id) {
    const std::string name = id == 3 ? "Door open" : id == 1 ? "Met the king" : "";
    switches += (id > 1 ? "," : "") + std::string("{\"Id\": ") + std::to_string(id) + ", \"Name\": \"" + name + "\"}";
  }
  for (int id = 1; id <= 130; ++id) {
    const std::string name = id == 2 ? "Apples" : "";
    variables += (id > 1 ? "," : "") + std::string("{\"Id\": ") + std::to_string(id) + ", \"Name\": \"" + name + "\"}";
  }
  return R"({"format": "database", "LcfSwitch": [)" + switches + R"(], "LcfVariable": [)" + variables +
         R"(], "LcfSystem": {)" + scenetest::kSystemSounds + "}}";
}

class DebugScene : public SceneTest {
 protected:
  void SetUp() override {
    StartGame(DebugGame());
    DebugPosition = {};
    worldLinks.refreshPages = [this] { ++pageRefreshes; };
    system->Scene = scDebug;
  }
  const TDebugPosition& Position() const { return DebugPosition; }

  TLcfDebugScene debug;
  int pageRefreshes = 0;
};

TEST_F(DebugScene, TurnsASwitchOnAndTypesAVariable) {
  Frame(debug);
  ASSERT_TRUE(debug.Started);
  EXPECT_TRUE(debug.LeftWindow.Active);
  Press(debug, ibDecision);
  ASSERT_TRUE(debug.RightWindow.Active);
  Press(debug, ibDown, 2);
  Press(debug, ibDecision);  // switch 3
  EXPECT_TRUE(system->GetSwitch(3));
  EXPECT_FALSE(system->GetSwitch(1));
  EXPECT_EQ(testpics::CompareWithGolden(draw.Board, "debug/switches"), "");

  Press(debug, ibCancel);
  Press(debug, ibLeft);  // the first page of the switches leads to the variables' last page
  EXPECT_EQ(Position().Mode, TDebugPosition::dmVariables);
  EXPECT_EQ(Position().VariableGroup, 10);
  Press(debug, ibLeft);
  EXPECT_EQ(Position().VariableGroup, 0);
  Press(debug, ibDecision);
  EXPECT_EQ(debug.RightWindow.Index, 2) << "the right window keeps its row";
  Press(debug, ibUp);
  Press(debug, ibDecision);  // variable 2
  ASSERT_TRUE(debug.ValueWindow.Active);
  EXPECT_EQ(debug.ValueWindow.Characters(), "+0000000");
  Press(debug, ibLeft);
  Press(debug, ibUp, 5);  // tens
  Press(debug, ibLeft);
  Press(debug, ibUp);  // hundreds
  EXPECT_EQ(debug.ValueWindow.Value, 150);
  EXPECT_EQ(testpics::CompareWithGolden(draw.Board, "debug/value"), "");
  Press(debug, ibDecision);
  EXPECT_EQ(system->GetVariable(2), 150);
  EXPECT_FALSE(debug.ValueWindow.HasImage());
  EXPECT_TRUE(debug.RightWindow.Active);
  EXPECT_EQ(testpics::CompareWithGolden(draw.Board, "debug/variables"), "");

  Press(debug, ibCancel);
  Press(debug, ibCancel);
  EXPECT_EQ(system->Scene, scField);
  EXPECT_EQ(pageRefreshes, 1) << "the map's events choose their pages again";
  EXPECT_EQ(Position().RightIndex, 1);

  // The next visit opens on the same list, group and row.
  system->Scene = scDebug;
  Frame(debug);
  EXPECT_EQ(Position().Mode, TDebugPosition::dmVariables);
  EXPECT_EQ(debug.RightWindow.Index, 1);
}

TEST_F(DebugScene, PagesRunFromOneListIntoTheOther) {
  Frame(debug);
  Press(debug, ibDown, 4);
  EXPECT_EQ(Position().SwitchGroup, 4);
  struct Step {
    TInputButton button;
    int mode, switchGroup, variableGroup;
  } steps[] = {
      {ibRight, TDebugPosition::dmSwitches, 14, 0},
      {ibRight, TDebugPosition::dmSwitches, 24, 0},   // ids 241 to 250 on the last page
      {ibRight, TDebugPosition::dmVariables, 24, 4},  // the variables' first page, same row
      {ibRight, TDebugPosition::dmVariables, 24, 14},
      {ibLeft, TDebugPosition::dmVariables, 24, 4},
      {ibLeft, TDebugPosition::dmSwitches, 24, 4},  // the switches' last page, same row
  };
  for (const Step& s : steps) {
    Press(debug, s.button);
    EXPECT_EQ(Position().Mode, s.mode);
    EXPECT_EQ(Position().SwitchGroup, s.switchGroup);
    EXPECT_EQ(Position().VariableGroup, s.variableGroup);
    EXPECT_TRUE(debug.LeftWindow.Active);
  }
  // Ids 251 to 260 do not exist: the row still shows its range, the right side stays empty and
  // Decision there does nothing.
  Press(debug, ibDown);
  EXPECT_EQ(Position().SwitchGroup, 25);
  EXPECT_EQ(testpics::CompareWithGolden(draw.Board, "debug/past_the_last_switch"), "");
  Press(debug, ibDecision);
  recorder.Take();
  Press(debug, ibDecision);
  EXPECT_EQ(recorder.Take(), Sounds{});
  EXPECT_TRUE(debug.RightWindow.Active);
  EXPECT_EQ(system->SwitchCount, 0);
}

TEST_F(DebugScene, ValueEditorChangesOneDigitWithoutCarrying) {
  struct Case {
    int32_t start;
    int cell;
    TInputButton button;
    int32_t value;
    std::string shown;
  } cases[] = {
      {9, 7, ibUp, 0, "+0000000"},  // 9 wraps to 0, the tens stay
      {19, 7, ibUp, 10, "+0000010"},
      {0, 7, ibDown, 9, "+0000009"},
      {0, 0, ibDown, 0, "+0000000"},  // the sign of 0 stays
      {150, 0, ibUp, -150, "-0000150"},
      {-7, 7, ibUp, -8, "-0000008"},
      {INT_MAX, 1, ibUp, INT_MAX, "+2147483647"},  // 3147483647 is kept within 32 bits
      {INT_MIN, 0, ibUp, INT_MAX, "+2147483647"},
      {12345678, 1, ibDown, 2345678, "+02345678"},  // the editor keeps its width
  };
  Frame(debug);
  for (const Case& c : cases) {
    debug.ValueWindow.Open(c.start);
    debug.ValueWindow.SetIndex(c.cell);
    recorder.Take();
    input.Repeated = ButtonBit(c.button);
    debug.ValueWindow.Update();
    input.Repeated = 0;
    EXPECT_EQ(debug.ValueWindow.Value, c.value) << c.start;
    EXPECT_EQ(debug.ValueWindow.Characters(), c.shown) << c.start;
    EXPECT_EQ(recorder.Take(), Sounds{"cursor"});
  }
}

TEST_F(DebugScene, ABattleRunsTheSceneInItsOwnLoopAndGetsBackIntoIt) {
  debug.MonsterCount = [] { return 3; };
  host.QueueKey(platform::vk::Escape, true);
  debug.RunNested();
  EXPECT_EQ(system->Scene, scBattle);
  EXPECT_FALSE(debug.Started);
  EXPECT_EQ(pageRefreshes, 1);
}

TEST_F(DebugScene, AGameWithoutSwitchesOrVariables) {
  LcfSwitch->Clear();
  LcfVariable->Clear();
  Frame(debug);
  Press(debug, ibRight);
  EXPECT_EQ(Position().Mode, TDebugPosition::dmVariables);
  Press(debug, ibLeft);
  EXPECT_EQ(Position().Mode, TDebugPosition::dmSwitches);
  EXPECT_EQ(Position().SwitchGroup, 0);
  Press(debug, ibDecision);
  recorder.Take();
  Press(debug, ibDecision);
  EXPECT_EQ(recorder.Take(), Sounds{});
  EXPECT_EQ(system->SwitchCount, 0);
}

}  // namespace
