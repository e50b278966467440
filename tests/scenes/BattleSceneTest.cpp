// The battle scene's own rules, on a small database with one hero: a troop whose only monster
// stays hidden is won at once without rewards, and one press of the decision key gives one
// command only (it does not also take the next ready actor).

#include <gtest/gtest.h>

#include <string>

#include "battle/BattleSetup.h"
#include "battle/LGD_Player.h"
#include "scenes/LS_Battle.h"
#include "scenes/SceneHarness.h"
#include "world/LGD_PartyInfo.h"

namespace {

// No pictures: monsters and heroes without a picture name are simply not drawn.
const std::string kDatabase = R"({
  "format": "database",
  "LcfPlayer": [{"Id": 1, "Name": "Ada", "InitialLevel": 5, "BattleCommands": [1, -1, -1, -1, -1, -1, -1]},
                {"Id": 2, "Name": "Bo", "InitialLevel": 5, "BattleCommands": [1, -1, -1, -1, -1, -1, -1]}],
  "LcfMonster": [{"Id": 1, "Name": "Ghost", "MaxHp": 50, "Agility": 1, "Exp": 40, "Gold": 30}],
  "LcfMonGroup": [{"Id": 1, "Name": "Hidden", "Members": [{"Id": 1, "MonsterId": 1, "X": 100, "Y": 120, "Hidden": 1}]},
                  {"Id": 2, "Name": "Ghost", "Members": [{"Id": 1, "MonsterId": 1, "X": 100, "Y": 120}]}],
  "LcfBattle": {"BattleType": 1, "Commands": [{"Id": 1, "Name": "Attack", "Type": 0}]},
  "LcfSystem": {"PartyCount": 2, "Party": [1, 2], )" +
                              std::string(scenetest::kSystemSounds) +
                              R"(}
})";

class BattleScene : public scenetest::SceneTest {
 protected:
  void SetUp() override {
    StartGame(kDatabase);
    system->Scene = scBattle;
  }
  void Fight(int troop) {
    BattleSetup = TLcfBattleSetup{};
    BattleSetup.Troop = troop;
    scene.Reset();
  }

  TLcfBattleScene scene;
};

TEST_F(BattleScene, TroopWithoutVisibleMonsterIsWonWithoutRewards) {
  Fight(1);
  const int exp = PartyMember(party->Party, 0)->Exp;
  for (int frame = 0; frame < 400 && system->Scene == scBattle; ++frame) Frame(scene);
  EXPECT_EQ(system->Scene, scField);
  EXPECT_EQ(scene.LastResult, brVictory);
  EXPECT_EQ(party->Party.Gold, 0);
  EXPECT_EQ(PartyMember(party->Party, 0)->Exp, exp);
}

TEST_F(BattleScene, OnePressGivesOneCommand) {
  Fight(2);
  // Fight once the party's commands are open, then wait until both heroes are ready (the ghost is
  // far slower).
  Frame(scene);
  for (int frame = 0; frame < 200 && !scene.PartyCommandWindow.IsReady(); ++frame) Frame(scene);
  Press(scene, ibDecision);
  ASSERT_EQ(scene.Phase, 1);
  for (int frame = 0; frame < 600 && scene.Rules->ReadyList[1] < 0; ++frame) Frame(scene);
  ASSERT_GE(scene.Rules->ReadyList[1], 0) << "both heroes ready";
  // Take the first hero, choose Attack, choose the ghost: three presses, three steps.
  Press(scene, ibDecision);
  EXPECT_EQ(scene.ActivePosition, 0);
  EXPECT_FALSE(scene.ChoosingTarget);
  Idle(scene, 10);
  Press(scene, ibDecision);
  EXPECT_TRUE(scene.ChoosingTarget);
  Press(scene, ibDecision);
  // The command is queued; the same press did not take the second hero.
  EXPECT_FALSE(scene.ChoosingTarget);
  EXPECT_EQ(scene.ActivePosition, -1);
  EXPECT_NE(PartyMember(party->Party, 0)->ActState, 0) << "the attack is queued or under way";
  Press(scene, ibDecision);
  EXPECT_EQ(scene.ActivePosition, 1);
}

}  // namespace
