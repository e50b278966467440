// The interpreter core: branching by indentation, loops, labels, calls and their limit, the run
// loops and their budget, waits, key input, ending scripts, F10, bad scripts, and the save
// encoding of the foreground interpreter.
#include <gtest/gtest.h>

#include <functional>

#include "data/DataBaseObj.h"
#include "data/LD_RecordParts.h"
#include "platform/Assertion.h"
#include "script/ScriptFixture.h"
#include "world/LGD_PartyInfo.h"

using namespace scripttest;
using namespace actortest;

namespace {

// Control variables: variable `id` := value.
TLcfEventScriptLine SetVar(int id, int value, int indent = 0) { return L(10220, indent, {0, id, 0, 0, 0, value}); }
// Control variables: variable `id` += 1.
TLcfEventScriptLine AddOne(int id, int indent = 0) { return L(10220, indent, {0, id, 0, 1, 0, 1}); }

class Interpreter : public ScriptFixture {
 protected:
  TLcfgScripter fg;

  // Runs `script` in the foreground until it ends (at most `frames` frames).
  void RunScript(const TLcfEventScriptList& script, int frames = 200) {
    fg.StartScript(0, script);
    for (int i = 0; i < frames && fg.IsRunning(); ++i) Frame(fg);
  }
};

TEST_F(Interpreter, ConditionalBranchOnEveryConditionKind) {
  // Each case: the condition's parameters (and text), a set-up, and whether it holds.
  struct Case {
    const char* what;
    std::vector<int32_t> params;
    std::string text;
    std::function<void()> setUp;
    bool holds;
  };
  const std::vector<Case> cases = {
      {"switch on", {0, 3, 0}, "", [&] { system->SetSwitch(3, true); }, true},
      {"switch off asked, is on", {0, 3, 1}, "", [&] { system->SetSwitch(3, true); }, false},
      {"variable >= constant", {1, 4, 0, 10, 1}, "", [&] { system->SetVariable(4, 10); }, true},
      {"variable < variable",
       {1, 4, 1, 5, 4},
       "",
       [&] { system->SetVariable(4, 9), system->SetVariable(5, 9); },
       false},
      {"variable != constant", {1, 4, 0, 2, 5}, "", [&] { system->SetVariable(4, 3); }, true},
      {"unknown comparison", {1, 4, 0, 0, 9}, "", [] {}, false},
      {"timer 1 at least", {2, 5, 0}, "", [&] { Party().SetTimer(false, 5); }, true},
      {"timer 1 at most", {2, 4, 1}, "", [&] { Party().SetTimer(false, 5); }, false},
      {"gold at least", {3, 100, 0}, "", [&] { Party().GainGold(100); }, true},
      {"gold at most", {3, 99, 1}, "", [&] { Party().GainGold(100); }, false},
      {"item held", {4, kPotion, 0}, "", [&] { Party().GainItem(kPotion, 1); }, true},
      {"item not held but equipped", {4, kSword, 1}, "", [&] { Party().AddMember(kAlex); }, false},
      {"actor in party", {5, kAlex, 0}, "", [&] { Party().AddMember(kAlex); }, true},
      {"actor name", {5, kAlex, 1}, "Alex", [] {}, true},
      {"actor level", {5, kAlex, 2, 4}, "", [] {}, false},
      {"actor HP", {5, kAlex, 3, 1}, "", [] {}, true},
      {"actor skill", {5, kAlex, 4, kHeal}, "", [] {}, true},
      {"actor equipment", {5, kAlex, 5, kShield}, "", [] {}, true},
      {"actor state", {5, kAlex, 6, kPoison}, "", [&] { Actor(kAlex).AddState(kPoison); }, true},
      {"actor unknown property", {5, kAlex, 9}, "", [] {}, false},
      {"hero faces left", {6, 10001, 3}, "", [&] { characters[10001]->Facing = 3; }, true},
      {"hero facing out of range", {6, 10001, 7}, "", [] {}, false},
      {"riding the ship", {7, 1}, "", [&] { ridden = 2; }, true},
      {"riding the boat", {7, 0}, "", [&] { ridden = 2; }, false},
      {"started by action", {8}, "", [] {}, false},
      {"music played once", {9}, "", [] {}, true},
      {"timer 2 at least", {10, 1, 0}, "", [&] { Party().SetTimer(true, 0); }, false},
      {"unknown kind", {11}, "", [] {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeState();
    system->Reset();
    ridden = 0;
    characters[10001]->Facing = 2;
    c.setUp();
    RunScript(Script({L(12010, 0, c.params, c.text), SetVar(1, 1, 1), L(10, 1), L(22010), SetVar(1, 2, 1), L(10, 1),
                      L(22011), SetVar(2, 7)}));
    EXPECT_EQ(Var(1), c.holds ? 1 : 2);
    EXPECT_EQ(Var(2), 7);
  }
}

TEST_F(Interpreter, BranchWithoutElseSkipsToItsEnd) {
  RunScript(Script({L(12010, 0, {0, 1, 0}), SetVar(1, 1, 1), L(10, 1), L(22011), SetVar(2, 2)}));
  EXPECT_EQ(Var(1), 0);
  EXPECT_EQ(Var(2), 2);
}

TEST_F(Interpreter, LoopsBreaksLabelsAndJumps) {
  // A loop counts to five and breaks from inside a branch; the break leaves at the next loop end.
  RunScript(Script({L(12210), AddOne(1, 1), L(12010, 1, {1, 1, 0, 5, 1}), L(12220, 2), L(10, 2), L(22011, 1), L(10, 1),
                    L(22210), SetVar(2, 9)}));
  EXPECT_EQ(Var(1), 5);
  EXPECT_EQ(Var(2), 9);

  // A jump backwards to a label makes a loop; a jump to a missing label goes on with the next line.
  system->Reset();
  RunScript(Script({L(12110, 0, {1}), AddOne(1), L(12010, 0, {1, 1, 0, 3, 4}), L(12120, 1, {1}), L(10, 1), L(22011),
                    L(12120, 0, {42}), SetVar(2, 1)}));
  EXPECT_EQ(Var(1), 3);
  EXPECT_EQ(Var(2), 1);
}

TEST_F(Interpreter, ForegroundLoopWithoutWaitStopsAtTheBudgetEachFrame) {
  fg.StartScript(0, Script({L(12210), AddOne(1, 1), L(10, 1), L(22210)}));
  Frame(fg);
  // The loop head, then 9999 lines in threes: the addition, the end of its block, the loop end.
  EXPECT_EQ(Var(1), 3333);
  Frame(fg);
  EXPECT_EQ(Var(1), 6667);
  EXPECT_TRUE(fg.IsRunning());
}

TEST_F(Interpreter, ARangeCountsItsSizeAgainstTheBudgetSoFramesEnd) {
  // Variables 1 to 1,000,000 += 1 in an endless loop: one range a frame, and the frames go on.
  fg.StartScript(0, Script({L(12210), L(10220, 1, {1, 1, 1000000, 1, 0, 1}), L(10, 1), L(22210)}));
  for (int frame = 1; frame <= 3; ++frame) {
    Frame(fg);
    EXPECT_EQ(Var(1), frame);
    EXPECT_EQ(Var(1000000), frame);
  }

  // A range of ten variables counts ten lines: after the loop head, 9999 lines in passes of 12
  // (the range, the end of its block, the loop end). The range starts while lines are left:
  // 834 times, the last with 3 lines left.
  system->Reset();
  TLcfgRegularScripter looping;
  looping.Start(Script({L(12210), L(10220, 1, {1, 1, 10, 1, 0, 1}), L(10, 1), L(22210)}), 0);
  looping.RunFrame();
  EXPECT_EQ(Var(1), 834);
  EXPECT_EQ(Var(10), 834);
}

TEST_F(Interpreter, ParallelScriptRunsOnePassAFrame) {
  TLcfgRegularScripter parallel;
  parallel.Start(Script({AddOne(1), AddOne(2), L(12310)}), 0);
  for (int i = 0; i < 3; ++i) parallel.RunFrame();
  EXPECT_EQ(Var(1), 3);
  EXPECT_EQ(Var(2), 3);
  EXPECT_TRUE(parallel.HasScript());

  // A parallel loop that never waits stops at the budget.
  TLcfgRegularScripter looping;
  looping.Start(Script({L(12210), AddOne(3, 1), L(10, 1), L(22210)}), 0);
  looping.RunFrame();
  EXPECT_EQ(Var(3), 3333);
}

TEST_F(Interpreter, ParallelScriptOfAnInactiveEventStopsAfterEachLine) {
  Standing& event = AddCharacter(4);
  TLcfgRegularScripter parallel;
  parallel.Start(Script({AddOne(1), AddOne(1), AddOne(1)}), 4);
  parallel.RunFrame();
  EXPECT_EQ(Var(1), 3);
  // Inactive: one line a frame.
  event.Active = 0;
  parallel.RunFrame();
  parallel.RunFrame();
  EXPECT_EQ(Var(1), 5);
}

TEST_F(Interpreter, WaitCountsTenthsOfASecondAsSixFrames) {
  fg.StartScript(0, Script({L(11410, 0, {2}), SetVar(1, 1)}));
  int frames = 0;
  while (Var(1) == 0 && frames < 100) {
    Frame(fg);
    ++frames;
  }
  EXPECT_EQ(frames, 13);  // the wait's own frame, then 12 frames of waiting
  fg.StartScript(0, Script({L(11410, 0, {0}), SetVar(2, 1)}));
  Frame(fg);
  EXPECT_EQ(Var(2), 0);  // a wait of 0 still waits one frame
  Frame(fg);
  Frame(fg);
  EXPECT_EQ(Var(2), 1);
}

TEST_F(Interpreter, CallsReturnToTheCaller) {
  database->CommonEvent.SetCount(2);
  database->CommonEvent.Need(2).Script = Script({AddOne(1), L(1005, 0, {2 + 100})});
  pages[4][2] = Script({AddOne(2), L(12310), AddOne(2)});
  AddCharacter(4);
  fg.StartScript(4, Script({L(12330, 0, {1, 10005, 2}), L(12330, 0, {1, 4, 2}), SetVar(3, 1)}));
  Frame(fg);
  EXPECT_EQ(Var(2), 2);  // each call ended at its end-processing line
  EXPECT_EQ(Var(3), 1);

  // The common event calls a common event that does not exist.
  fg.StartScript(0, Script({L(12330, 0, {0, 2})}));
  try {
    Frame(fg);
    FAIL() << "no error";
  } catch (const ERecordNotFound& e) {
    EXPECT_STREQ(e.what(), "Event script referenced a common event that does not exist.");
  }
  EXPECT_EQ(Var(1), 1);

  fg.StartScript(0, Script({L(12330, 0, {1, 4, 9})}));
  EXPECT_THROW(
      {
        try {
          Frame(fg);
        } catch (const ERecordNotFound& e) {
          EXPECT_STREQ(e.what(), kScriptPageMissingError);
          throw;
        }
      },
      ERecordNotFound);
  // 10005 in a script without an event.
  fg.StartScript(0, Script({L(12330, 0, {1, 10005, 1})}));
  EXPECT_THROW(Frame(fg), ERecordNotFound);
}

TEST_F(Interpreter, ScriptThatCallsItselfOverflowsTheStack) {
  database->CommonEvent.SetCount(1);
  std::vector<TLcfEventScriptLine> lines;
  for (int i = 0; i < 200; ++i) lines.push_back(L(12410, 0, {}, "a long comment that makes the list big"));
  lines.push_back(AddOne(1));
  lines.push_back(L(1005, 0, {1}));
  database->CommonEvent.Need(1).Script = Script(lines);
  fg.StartScript(0, database->CommonEvent.Need(1).Script);
  try {
    for (int i = 0; i < 100; ++i) Frame(fg);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Event call stack overflow.");
  }
  EXPECT_EQ(Var(1), 1001);
  EXPECT_EQ(fg.Frames.Count(), 1001);
  // Every frame of the recursion shares one copy of the list.
  EXPECT_EQ(fg.Frames.Items(0)->Commands.get(), fg.TopFrame().Commands.get());
}

TEST_F(Interpreter, EndingAMapEventScriptReleasesTheEvent) {
  Standing& event = AddCharacter(3);
  event.Running = 1;
  system->FaceName = "Face";
  pages[5][1] = Script({});
  AddCharacter(5);
  fg.StartScript(3, Script({L(12330, 0, {1, 5, 1}), SetVar(1, 1)}));
  Frame(fg);
  EXPECT_EQ(Var(1), 1);
  EXPECT_FALSE(fg.IsRunning());
  EXPECT_EQ(event.Running, 0);
  EXPECT_EQ(event.facingUpdates, 1);
  EXPECT_EQ(characters[5]->facingUpdates, 0);  // the called page's event was not the bottom frame
  EXPECT_TRUE(system->FaceName.empty());
}

TEST_F(Interpreter, AutoStartCommonEventRunsWhenIdle) {
  database->CommonEvent.SetCount(1);
  TLcfCommonEventItem& common = database->CommonEvent.Need(1);
  common.Trigger = ctAutoStart;
  common.SwitchCondition = 1;
  common.SwitchId = 2;
  common.Script = Script({AddOne(1), L(10210, 0, {0, 2, 0, 1})});
  TLcfgCommonEvent states;
  CommonEventStates = &states;
  states.ResetStates();
  Frame(fg);
  EXPECT_EQ(Var(1), 0);
  system->SetSwitch(2, true);
  for (int i = 0; i < 3; ++i) Frame(fg);
  EXPECT_EQ(Var(1), 1);  // it switched itself off
  CommonEventStates = nullptr;
}

TEST_F(Interpreter, KeyInputStoresAtOnceOrWaitsForAKey) {
  // Held keys at once: Decision with directions, Decision and Cancel enabled.
  fg.StartScript(0, Script({L(11610, 0, {1, 0, 1, 1, 1})}));
  input.Buttons = ButtonBit(ibDecision);
  fg.Run();
  EXPECT_EQ(Var(1), 5);
  EXPECT_EQ(pageRefreshes, 1);

  // A wait for a number key, timed.
  fg.StartScript(0, Script({L(11610, 0, {2, 1, 0, 0, 0, 1, 0, 3, 1}), SetVar(4, 1)}));
  for (int i = 0; i < 12; ++i) Frame(fg);
  EXPECT_EQ(Var(4), 0);
  Frame(fg, ButtonBit(ibDigit7) | ButtonBit(ibDigit2));
  EXPECT_EQ(Var(2), 17);  // the highest digit
  EXPECT_EQ(Var(3), 2);   // 12 or 13 frames of waiting: two tenths
  EXPECT_EQ(Var(4), 1);

  // Ten parameters: single directions and Shift instead of the four directions.
  struct Case {
    std::vector<int32_t> params;
    uint32_t pressed;
    int code;
  } cases[] = {
      {{5, 1, 1, 0, 0, 0, 0, 1, 0, 0}, ButtonBit(ibUp), 0},                 // directions off; only Left
      {{5, 1, 1, 0, 0, 0, 0, 1, 0, 0}, ButtonBit(ibLeft), 2},               //
      {{5, 1, 0, 0, 0, 1, 0, 0, 0, 0}, ButtonBit(ibShift), 7},              // Shift
      {{5, 1, 0, 0, 0, 0, 1, 1, 1, 1}, ButtonBit(ibRight), 3},              // all four: the directions kind
      {{5, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0}, ButtonBit(ibPlus), 20},  // fourteen: symbols
  };
  for (const Case& c : cases) {
    system->SetVariable(5, -1);
    fg.StartScript(0, Script({L(11610, 0, c.params)}));
    Frame(fg);
    Frame(fg, c.pressed);
    if (c.code == 0) {
      EXPECT_TRUE(fg.IsRunning());
      EXPECT_EQ(Var(5), 0);
    } else {
      EXPECT_EQ(Var(5), c.code);
      EXPECT_FALSE(fg.KeyWait);
    }
  }
}

TEST_F(Interpreter, WaitForDecision) {
  fg.StartScript(0, Script({L(11410, 0, {0, 1}), SetVar(1, 1)}));
  for (int i = 0; i < 5; ++i) Frame(fg);
  EXPECT_EQ(Var(1), 0);
  Frame(fg, ButtonBit(ibDecision));
  EXPECT_EQ(Var(1), 1);
}

TEST_F(Interpreter, F10StopsTheForegroundScriptOnlyInATestPlay) {
  pool.Clear();
  fg.StartScript(0, Script({L(10110, 0, {}, "Hello"), SetVar(1, 1)}));
  Frame(fg);
  EXPECT_TRUE(window->IsShowing());
  f10 = true;
  Frame(fg);
  EXPECT_TRUE(fg.IsRunning());  // not a test play
  testPlay = true;
  Frame(fg);
  EXPECT_FALSE(fg.IsRunning());
  EXPECT_TRUE(window->IsClosing() || !window->IsShowing());
  EXPECT_EQ(Var(1), 0);
}

TEST_F(Interpreter, BadScriptsEndOrRaiseTheirMessages) {
  // Unknown codes and missing parameters (read as 0): variable 0 is ignored, the script goes on.
  RunScript(Script({L(55555, 0, {1, 2, 3}), L(10220), L(-7), SetVar(1, 4)}));
  EXPECT_EQ(Var(1), 4);
  // A structure that never closes: the skip stops at the closing line.
  RunScript(Script({L(12010, 0, {0, 9, 0}), SetVar(2, 1, 1)}));
  EXPECT_FALSE(fg.IsRunning());
  EXPECT_EQ(Var(2), 0);
  // A list without its closing line ends where it ends.
  TLcfEventScriptList open;
  open.Add(SetVar(3, 3));
  RunScript(open);
  EXPECT_EQ(Var(3), 3);
  EXPECT_FALSE(fg.IsRunning());
  // A break with no loop end runs to the closing line.
  RunScript(Script({L(12220), SetVar(4, 1)}));
  EXPECT_EQ(Var(4), 0);
  // An indent no editor writes is the interpreter's failed assertion, not an allocation.
  fg.StartScript(0, Script({L(12010, 2000000000, {0, 1, 0})}));
  EXPECT_THROW(Frame(fg), EAssertionFailed);
  // A variable far beyond what the game keeps is refused with a message; a range that starts far
  // below 1 does not walk through the ids that are ignored.
  fg.StartScript(0, Script({L(10220, 0, {1, -2000000000, 2, 0, 0, 6})}));
  Frame(fg);
  EXPECT_EQ(Var(1), 6);
  EXPECT_EQ(Var(2), 6);
  fg.StartScript(0, Script({SetVar(2000000000, 1)}));
  EXPECT_THROW(Frame(fg), ESwitchRangeError);
}

TEST_F(Interpreter, SavedForegroundInterpreterResumesWhereItStood) {
  TLcfEventScriptList script = Script({L(12010, 0, {0, 1, 1}), L(11410, 1, {1}), SetVar(1, 1, 1), L(10, 1), L(22010),
                                       SetVar(1, 2, 1), L(10, 1), L(22011), SetVar(2, 3)});
  fg.StartScript(7, script);
  AddCharacter(7);
  fg.KeyVariable = 300;
  fg.KeyDecision = 1;
  Frame(fg);  // the condition holds; the wait begins
  ASSERT_GT(fg.WaitFrames, 0);
  const std::vector<uint8_t> bytes = Encode(fg);

  TLcfgScripter loaded;
  Decode(loaded, bytes);
  ASSERT_TRUE(loaded.IsRunning());
  EXPECT_EQ(loaded.TopFrame().EventId, 7);
  EXPECT_EQ(loaded.TopFrame().Index, fg.TopFrame().Index);
  EXPECT_EQ(loaded.TopFrame().Branches, fg.TopFrame().Branches);
  EXPECT_EQ(loaded.WaitFrames, fg.WaitFrames);
  EXPECT_EQ(loaded.KeyVariable, 300 & 0xFF);  // the save keeps the low 8 bits
  EXPECT_EQ(Encode(loaded), bytes);
  for (int i = 0; i < 20; ++i) Frame(loaded);
  EXPECT_EQ(Var(1), 1);
  EXPECT_EQ(Var(2), 3);

  // Saved on another version of the map: nothing is resumed.
  links.savedMapMatches = false;
  TLcfgScripter stale;
  Decode(stale, bytes);
  EXPECT_FALSE(stale.IsRunning());
}

TEST_F(Interpreter, CharacterReferences) {
  AddCharacter(10002);
  AddCharacter(6);
  fg.StartScript(6, Script({}));
  const TLcfgScriptData& frame = fg.TopFrame();
  EXPECT_EQ(&fg.CharacterRef(10001, frame), characters[10001].get());
  EXPECT_EQ(&fg.CharacterRef(10002, frame), characters[10002].get());
  EXPECT_EQ(&fg.CharacterRef(10005, frame), characters[6].get());
  EXPECT_EQ(&fg.CharacterRef(6, frame), characters[6].get());
  EXPECT_THROW(fg.CharacterRef(10003, frame), ERecordNotFound);
  EXPECT_THROW(fg.CharacterRef(99, frame), ERecordNotFound);
  fg.StartScript(0, Script({}));
  EXPECT_THROW(fg.CharacterRef(10005, fg.TopFrame()), ERecordNotFound);
  fg.Reset();
  EXPECT_THROW(fg.TopFrame(), ERecordNotFound);
}

}  // namespace
