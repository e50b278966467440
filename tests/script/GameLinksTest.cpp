// The interpreter through the running game's own links rather than the interpreter fixture's
// stand-ins: map events started by one press take turns from the event list's start queue, a
// monster's value outside a battle, a new game whose start map has a parallel event, and the links
// the program answers.
#include <gtest/gtest.h>

#include "script/MapScriptFixture.h"
#include "script/ScriptCommandsBattle.h"
#include "script/ScriptCommandsScene.h"

namespace mapscript {
namespace {

constexpr int kActionButton = 0, kParallel = 4, kBelowHero = 0;

// Control variables: variable `Id` (operation: 0 set, 1 add, 3 multiply) with a constant.
TLcfEventScriptLine Variable(int Id, int Operation, int Value) { return L(10220, {0, Id, Id, Operation, 0, Value}); }

// Events 1 and 2 lie under the hero's start cell; one press of the action button starts both.
// Each appends its digit to variable 1: list order gives 12.
TEST_F(MapScriptTest, EventsStartedByOnePressRunOneAfterAnotherInListOrder) {
  WriteMap(1, {{1, 9, 7}, {2, 9, 7}}, [](int id, TLcfEventPageItem& page) {
    page.Trigger = kActionButton;
    page.Layer = kBelowHero;
    // A wait, so that the second event's turn cannot come in the first one's frame.
    page.Script = Script({Variable(1, 3, 10), L(11410, {1}), Variable(1, 1, id)});
  });
  state->NewGame();
  ASSERT_EQ(GameMap->Events->Count(), 2);
  Frame();  // the field fades in
  Frame(ButtonBit(ibDecision));
  for (int i = 0; i < 60 && (Foreground().IsRunning() || GameMap->Events->CharacterById(2)->Running); ++i) Frame();
  EXPECT_EQ(Var(1), 12);
  EXPECT_EQ(Event(1).Running, 0);
  EXPECT_EQ(Event(2).Running, 0) << "the second event walks on its own again";
  EXPECT_FALSE(static_cast<TLcfgEvent&>(*GameMap->Events).AnyStartRequested());
}

TEST_F(MapScriptTest, AMonstersValueOutsideABattleIsZero) {
  system.SetVariable(5, 7);
  RunForeground(Script({L(10220, {0, 5, 5, 0, 8, 1, 2})}));  // variable 5 := monster 1's max HP
  EXPECT_EQ(Var(5), 0);
}

// The start map's parallel event has run once when the new game hands over to the field, before
// the screen fades in.
TEST_F(MapScriptTest, ANewGameRunsTheStartMapsParallelEventsBeforeTheFirstFrame) {
  WriteMap(1, {{1, 2, 2}}, [](int, TLcfEventPageItem& page) {
    page.Trigger = kParallel;
    page.Script = Script({Variable(5, 1, 1)});
  });
  state->NewGame();
  EXPECT_EQ(Var(5), 1);
  EXPECT_EQ(GameHero->MapId, 1);
  EXPECT_EQ(GameHero->X, 9);
  EXPECT_EQ(GameHero->Y, 7);
}

// The scene registry links every answer the layers below ask of the program while it lives; a
// command that reaches one after it is gone stops with an error naming the link instead of doing
// nothing.
TEST_F(MapScriptTest, TheScenesLinkEveryAnswerAndAMissingOneIsNamed) {
  EXPECT_TRUE(GameScriptLinksLink().IsSet());
  EXPECT_TRUE(SceneRequestsLink().IsSet());
  EXPECT_TRUE(SceneCommandTargetsLink().IsSet());
  EXPECT_TRUE(BattleCommandLinksLink().IsSet());
  EXPECT_TRUE(GameMap->Links.IsSet());
  EXPECT_TRUE(GameHero->Links.IsSet());

  scenes.reset();
  EXPECT_FALSE(SceneRequestsLink().IsSet());
  EXPECT_FALSE(SceneCommandTargetsLink().IsSet());
  EXPECT_FALSE(GameScriptLinksLink().IsSet());
  EXPECT_FALSE(BattleCommandLinksLink().IsSet());
  try {
    SceneRequests().ProcessTeleport();
    FAIL() << "a teleport without the field's answer ran";
  } catch (const EMissingLink& e) {
    EXPECT_EQ(e.Name, "scene request");
    EXPECT_NE(std::string(e.what()).find("scene request link"), std::string::npos) << e.what();
  }
  // A random encounter without the program's battle starter is named the same way.
  state->SetBattleStarter({});
  EXPECT_THROW(GameHero->Links->StartBattle(TEncounterSetup{}), EMissingLink);
}

}  // namespace
}  // namespace mapscript
