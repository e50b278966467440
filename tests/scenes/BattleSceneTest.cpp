// The battle scene's own rules, on a small database with two heroes: a troop whose only monster
// stays hidden is won at once without rewards; one press of the decision key gives one command
// only (it does not also take the next ready actor); every swing of a weapon that swings three
// times lands its own blow; a skill is followed by the after-action battle events as an attack
// is; a party timer that runs in battle counts down and ends the battle with the forced result;
// a battle-start page that makes the party flee ends the battle in an escape; a berserk hero
// strikes the monster she chose when her action started; an equipped item counts as held; and an
// actor whose action became invalid keeps the head of the queue until her new command; only the
// compact battle layout 1 gives 15-pixel rows; the party command window shows on its first slide
// frame, and the target arrow is drawn over the windows; a member who joins in battle stands on
// the field and fights, a party emptied by an event ends the battle as an escape, and a monster
// whose turn brings no action is not left tinted by its acting flash.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "battle/BattleSetup.h"
#include "battle/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "data/LD_BattleCMD.h"
#include "scenes/BattlerMotion.h"
#include "scenes/LS_Battle.h"
#include "scenes/SceneHarness.h"
#include "support/NoSceneLinks.h"
#include "world/LGD_PartyInfo.h"

namespace {

// No pictures: monsters and heroes without a picture name are simply not drawn. The sword
// swings three times (two repeats) for Ada; the wall outlives any of her blows; the fleeing
// troop's battle-start page makes the party flee.
const std::string kDatabase = R"({
  "format": "database",
  "LcfPlayer": [{"Id": 1, "Name": "Ada", "InitialLevel": 5, "BattleCommands": [1, 2, 3, -1, -1, -1, -1],
                 "Learning": [{"Id": 1, "Level": 1, "SkillId": 1}]},
                {"Id": 2, "Name": "Bo", "InitialLevel": 5, "BattleCommands": [1, -1, -1, -1, -1, -1, -1]}],
  "LcfSkill": [{"Id": 1, "Name": "Fire", "MpCost": 0, "Scope": 0, "AnimationId": 0, "Power": 10, "Variance": 0,
                "AffectsHp": 1},
               {"Id": 2, "Name": "Mend", "MpCost": 0, "Scope": 2, "AnimationId": 0, "Power": 40, "Variance": 0,
                "AffectsHp": 1}],
  "LcfItem": [{"Id": 1, "Name": "Sword", "Type": 1, "AnimationId": 0, "BattleMotion": [{"Id": 1, "Repeats": 2}]},
              {"Id": 2, "Name": "Healing Rod", "Type": 1, "AnimationId": 0, "UsableAsSkill": 1, "SkillId": 2}],
  "LcfMonster": [{"Id": 1, "Name": "Ghost", "MaxHp": 50, "Agility": 1, "Exp": 40, "Gold": 30},
                 {"Id": 2, "Name": "Wall", "MaxHp": 9999, "Agility": 1},
                 {"Id": 3, "Name": "Statue", "MaxHp": 9999, "Agility": 50,
                  "Actions": [{"Id": 1, "Kind": 0, "Basic": 0, "ConditionType": 1, "ConditionSwitch": 1}]}],
  "LcfMonGroup": [{"Id": 1, "Name": "Hidden", "Members": [{"Id": 1, "MonsterId": 1, "X": 100, "Y": 120, "Hidden": 1}]},
                  {"Id": 2, "Name": "Ghost", "Members": [{"Id": 1, "MonsterId": 1, "X": 100, "Y": 120}]},
                  {"Id": 3, "Name": "Wall", "Members": [{"Id": 1, "MonsterId": 2, "X": 100, "Y": 120}],
                   "Pages": [{"Id": 1, "Trigger": {"Flags": "2000", "MonsterPosition": 0, "MonsterHpLow": 0,
                                                   "MonsterHpHigh": 99},
                              "Script": [{"code": 0, "indent": 0}]}]},
                  {"Id": 4, "Name": "Fleeing", "Members": [{"Id": 1, "MonsterId": 2, "X": 100, "Y": 120}],
                   "Pages": [{"Id": 1, "Trigger": {"Flags": "0800", "TurnInterval": 0, "TurnFirst": 0},
                              "Script": [{"code": 1006, "indent": 0, "params": [0]}, {"code": 0, "indent": 0}]}]},
                  {"Id": 7, "Name": "Reinforced", "Members": [{"Id": 1, "MonsterId": 2, "X": 100, "Y": 120}],
                   "Pages": [{"Id": 1, "Trigger": {"Flags": "0800", "TurnInterval": 0, "TurnFirst": 0},
                              "Script": [{"code": 10330, "indent": 0, "params": [0, 0, 2]},
                                         {"code": 0, "indent": 0}]}]},
                  {"Id": 8, "Name": "Deserted", "Members": [{"Id": 1, "MonsterId": 2, "X": 100, "Y": 120}],
                   "Pages": [{"Id": 1, "Trigger": {"Flags": "0800", "TurnInterval": 0, "TurnFirst": 0},
                              "Script": [{"code": 10330, "indent": 0, "params": [1, 0, 1]},
                                         {"code": 10330, "indent": 0, "params": [1, 0, 2]},
                                         {"code": 0, "indent": 0}]}]},
                  {"Id": 9, "Name": "Statue", "Members": [{"Id": 1, "MonsterId": 3, "X": 100, "Y": 120}]},
                  {"Id": 6, "Name": "Low wall", "Members": [{"Id": 1, "MonsterId": 2, "X": 160, "Y": 200}]},
                  {"Id": 5, "Name": "Two walls", "Members": [{"Id": 1, "MonsterId": 2, "X": 80, "Y": 100},
                                                             {"Id": 2, "MonsterId": 2, "X": 120, "Y": 140}]}],
  "LcfStatus": [{"Id": 1, "Name": "Death", "Restriction": 1, "Priority": 100},
                {"Id": 2, "Name": "Berserk", "Restriction": 2, "Priority": 50}],
  "LcfBattle": {"BattleType": 1, "Commands": [{"Id": 1, "Name": "Attack", "Type": 0},
                                              {"Id": 2, "Name": "Magic", "Type": 1},
                                              {"Id": 3, "Name": "Item", "Type": 4}]},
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

  // Fight, then wait until the first hero's gauge is full and take her.
  void TakeFirstHero() {
    Frame(scene);
    for (int frame = 0; frame < 200 && !scene.PartyCommandWindow.IsReady(); ++frame) Frame(scene);
    Press(scene, ibDecision);
    for (int frame = 0; frame < 600 && scene.Rules->ReadyList[0] < 0; ++frame) Frame(scene);
    Press(scene, ibDecision);
    ASSERT_EQ(scene.ActivePosition, 0);
    Idle(scene, 10);
  }
  // Runs the battle until the first hero's action is over (it has started and she is home).
  void RunUntilHeroIsDone(const std::function<void()>& EachFrame = [] {}) {
    TLcfgPlayerItem& ada = *PartyMember(party->Party, 0);
    for (int frame = 0; frame < 600 && ada.ActState == 0; ++frame) Frame(scene);
    for (int frame = 0; frame < 600 && ada.ActState != 0; ++frame) {
      Frame(scene);
      EachFrame();
    }
  }
  TLcfgMonsterItem& Monster(int position) { return *scene.Monsters.Items(position); }

  TLcfBattleScene scene;
  TLinkScope<TBattleCommandLinks> sceneLink{BattleCommandLinksLink(), &scene};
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

TEST_F(BattleScene, EverySwingLandsItsOwnBlow) {
  PartyMember(party->Party, 0)->SetEquipmentRaw(0, 1);
  Fight(3);
  TakeFirstHero();
  Press(scene, ibDecision);  // Attack
  Press(scene, ibDecision);  // the wall
  std::vector<int> blows;    // the wall's pop-ups counted on each frame one appeared
  int seen = 0;
  RunUntilHeroIsDone([&] {
    if (Monster(0).PopupCount != seen) blows.push_back(Monster(0).PopupCount - seen);
    seen = Monster(0).PopupCount;
  });
  EXPECT_EQ(blows, (std::vector<int>{1, 1, 1}));
}

TEST_F(BattleScene, SkillIsFollowedByTheAfterActionEvents) {
  Fight(3);
  TakeFirstHero();
  Press(scene, ibDown);
  Press(scene, ibDecision);  // Magic
  for (int frame = 0; frame < 30 && !scene.SkillWindow.IsReady(); ++frame) Frame(scene);
  Press(scene, ibDecision);  // Fire
  Press(scene, ibDecision);  // the wall
  RunUntilHeroIsDone();
  EXPECT_LT(Monster(0).Hp, Monster(0).MaxHp());
  EXPECT_TRUE(scene.Interpreter.PageDone[1]) << "the page for the wall's HP below 100 % ran";
}

TEST_F(BattleScene, TimerRunningInBattleEndsItWithTheForcedResult) {
  Fight(2);
  uint8_t result = 0;
  BattleSetup.ResultTarget = &result;
  party->Party.SetTimer(false, 1);  // 119 frames: it stops when under 60 are left
  party->Party.StartTimer(false, false, true);
  for (int frame = 0; frame < 300 && system->Scene == scBattle; ++frame) Frame(scene);
  EXPECT_EQ(system->Scene, scField);
  EXPECT_EQ(scene.LastResult, brForced);
  EXPECT_EQ(result, brForced);
  EXPECT_LT(party->Party.Timer1Frames, 60);
}

TEST_F(BattleScene, PartyMadeToFleeAtTheStartEscapes) {
  Fight(4);
  BattleSetup.CanEscape = true;
  for (int frame = 0; frame < 300 && system->Scene == scBattle; ++frame) Frame(scene);
  EXPECT_EQ(system->Scene, scField);
  EXPECT_EQ(scene.LastResult, brEscape);
}

TEST_F(BattleScene, BerserkHeroStrikesTheMonsterSheChose) {
  constexpr int kBerserk = 2;
  Fight(5);
  Frame(scene);
  for (int frame = 0; frame < 200 && !scene.PartyCommandWindow.IsReady(); ++frame) Frame(scene);
  Press(scene, ibDecision);
  TLcfgPlayerItem& ada = *PartyMember(party->Party, 0);
  int actions = 0, struckTheChosen = 0, chosen = -1;
  int popups[2] = {0, 0};
  for (int frame = 0; frame < 4000 && actions < 8; ++frame) {
    if (!ada.HasState(kBerserk)) ada.AddState(kBerserk);
    Frame(scene);
    if (chosen < 0 && ada.ActState == 2) {
      chosen = ada.Act.TargetIndex;
      for (int i = 0; i < 2; ++i) popups[i] = Monster(i).PopupCount;
    }
    if (chosen < 0) continue;
    for (int i = 0; i < 2; ++i)
      if (Monster(i).PopupCount != popups[i]) {
        struckTheChosen += i == chosen;
        ++actions;
        chosen = -1;
        break;
      }
  }
  ASSERT_EQ(actions, 8) << "the berserk hero kept acting";
  EXPECT_EQ(struckTheChosen, actions);
}

TEST_F(BattleScene, WornItemIsChosenInTheItemWindowAndCastsItsSkill) {
  TLcfgPlayerItem& ada = *PartyMember(party->Party, 0);
  ada.SetEquipmentRaw(0, 2);  // the healing rod, none in the bag
  Fight(3);
  ada.Hp = 10;
  TakeFirstHero();
  Press(scene, ibDown, 2);
  Press(scene, ibDecision);  // Item
  for (int frame = 0; frame < 30 && !scene.ItemWindow.IsReady(); ++frame) Frame(scene);
  ASSERT_TRUE(scene.ItemWindow.IsReady());
  Press(scene, ibDecision);  // the rod she wears: its skill aims at herself
  RunUntilHeroIsDone();
  EXPECT_GT(ada.Hp, 10) << "the rod's skill mended her";
  EXPECT_EQ(ada.EquipmentAt(0), 2) << "the rod is still worn";
}

TEST_F(BattleScene, EquippedItemCountsAsHeld) {
  TLcfgPlayerItem& ada = *PartyMember(party->Party, 0);
  ada.SetEquipmentRaw(0, 1);  // the sword, none in the bag
  Fight(3);
  Frame(scene);
  ada.Act.Reset();
  ada.Act.Kind = TLcfgUnitActItem::akItem;
  ada.Act.ItemId = 1;
  EXPECT_FALSE(scene.Rules->ActionInvalid(ada));
  ada.SetEquipmentRaw(0, 0);
  EXPECT_TRUE(scene.Rules->ActionInvalid(ada));
}

TEST_F(BattleScene, InvalidActionKeepsTheHeadUntilTheNextCommand) {
  Fight(3);
  Frame(scene);
  TLcfBattleRules& rules = *scene.Rules;
  TLcfgPlayerItem& ada = *PartyMember(party->Party, 0);
  rules.ActionQueue.clear();
  ada.Act.Reset();
  ada.Act.Kind = TLcfgUnitActItem::akItem;
  ada.Act.ItemId = 1;  // not held
  rules.QueueCommand(ada);
  rules.QueueCommand(Monster(0));
  EXPECT_FALSE(rules.ExecuteNextAction());
  ASSERT_EQ(rules.ActionQueue.front(), &ada);
  // Her new command replaces the old one at the head.
  ada.Act.SetBasic(TLcfgUnitActItem::baDefend, TLcfgUnitActItem::tkNone, 0);
  rules.QueueCommand(ada);
  ASSERT_EQ(rules.ActionQueue.size(), 2u);
  EXPECT_TRUE(rules.ExecuteNextAction());
  EXPECT_EQ(rules.ActionQueue.front(), &Monster(0));
}

TEST_F(BattleScene, OnlyCompactLayoutOneUsesFifteenPixelRows) {
  const struct { int compact, y, rowHeight; } rows[] = {{0, 160, 16}, {1, 172, 15}, {2, 172, 16}};
  for (const auto& r : rows) {
    LcfBattle->CompactWindows = r.compact;
    Fight(2);
    Frame(scene);
    EXPECT_EQ(scene.StatusWindow.Y, r.y) << "layout " << r.compact;
    EXPECT_EQ(scene.PartyCommandWindow.RowHeight, r.rowHeight) << "layout " << r.compact;
  }
}

// The board's lower part as the scene draws it, on a board cleared first.
std::vector<uint16_t> LowerPart(TLcfBattleScene& scene, TTesselBoard& board) {
  board.Clear();
  scene.Draw();
  std::vector<uint16_t> pixels;
  for (int y = 160; y < 240; ++y) pixels.insert(pixels.end(), board.ScanLine(y), board.ScanLine(y) + 320);
  return pixels;
}

TEST_F(BattleScene, PartyCommandWindowShowsWhileItSlides) {
  Fight(2);
  for (int frame = 0; frame < 200 && !scene.PartyCommandWindow.IsReady(); ++frame) Frame(scene);
  scene.PartyCommandWindow.X = -8;  // its first slide frame
  const std::vector<uint16_t> sliding = LowerPart(scene, draw.Board);
  scene.PartyCommandWindow.X = -scene.PartyCommandWindow.Width;  // all gone
  EXPECT_NE(sliding, LowerPart(scene, draw.Board));
}

TEST_F(BattleScene, TargetArrowIsDrawnOverTheWindows) {
  Fight(6);  // the wall stands low, behind the status window
  for (int frame = 0; frame < 200 && !scene.PartyCommandWindow.IsReady(); ++frame) Frame(scene);
  scene.MonsterWindow.RefreshList(scene.Monsters);
  ASSERT_EQ(scene.MonsterWindow.CurrentPosition(), 0);
  ASSERT_GT(Monster(0).PosY, 168);
  const std::vector<uint16_t> plain = LowerPart(scene, draw.Board);
  scene.ChoosingTarget = true;
  EXPECT_NE(plain, LowerPart(scene, draw.Board));
}

TEST_F(BattleScene, MemberWhoJoinsStandsOnTheFieldAndFights) {
  // The running game links the party command to the scene the same way.
  NoSceneLinks links;
  links.script.memberJoined = [this](int actorId) { scene.PartyMembersChanged(actorId); };
  party->Party.RemoveMember(2);
  Fight(7);  // its battle-start page adds Bo
  for (int frame = 0; frame < 200 && !scene.PartyCommandWindow.IsReady(); ++frame) Frame(scene);
  ASSERT_EQ(party->Party.MemberCount(), 2);
  TLcfgPlayerItem& joined = *PartyMember(party->Party, 1);
  ASSERT_EQ(joined.GetName(), "Bo");
  TActorBattler* battler = scene.Drawing.ActorBattler(1);
  ASSERT_NE(battler, nullptr) << "a battler stands for the new member";
  EXPECT_EQ(&battler->Actor, &joined);
  EXPECT_GE(joined.HomeX, 24);
  EXPECT_EQ(joined.PosX, joined.HomeX);
  EXPECT_GT(joined.HomeY, 0);
  EXPECT_EQ(scene.Drawing.ActorBattler(0)->Actor.GetName(), "Ada");
  // Both fight on: Bo's attack is played by his battler (he is acting while his blow lands), not
  // settled at once without a motion.
  Press(scene, ibDecision);  // Fight
  bool boStruck = false;
  for (int frame = 0; frame < 3000 && !boStruck; ++frame) {
    const int popups = Monster(0).PopupCount;
    const bool boActing = joined.ActState == 2;
    if (frame % 8 == 0) Press(scene, ibDecision);
    Frame(scene);
    boStruck = boActing && Monster(0).PopupCount > popups;
  }
  EXPECT_TRUE(boStruck) << "Bo's blow landed during his own motion";
}

TEST_F(BattleScene, PartyEmptiedByAnEventEndsTheBattleAsAnEscape) {
  Fight(8);
  uint8_t result = 0xFF;
  BattleSetup.ResultTarget = &result;
  for (int frame = 0; frame < 300 && system->Scene == scBattle; ++frame) Frame(scene);
  EXPECT_EQ(system->Scene, scField);
  EXPECT_EQ(scene.LastResult, brEscape);
}

TEST_F(BattleScene, MonsterWhoseTurnBringsNothingIsNotLeftFlashing) {
  Fight(9);  // the statue's only action needs a switch that is off: each of its turns is nothing
  for (int frame = 0; frame < 200 && !scene.PartyCommandWindow.IsReady(); ++frame) Frame(scene);
  Press(scene, ibDecision);  // Fight
  for (int frame = 0; frame < 3000 && Monster(0).Turns < 1; ++frame) Frame(scene);
  ASSERT_GE(Monster(0).Turns, 1) << "the statue's turn came";
  const auto& queue = scene.Rules->ActionQueue;
  for (int frame = 0; frame < 600 && std::find(queue.begin(), queue.end(), &Monster(0)) != queue.end(); ++frame)
    Frame(scene);
  ASSERT_EQ(std::find(queue.begin(), queue.end(), &Monster(0)), queue.end()) << "the statue's turn is over";
  Idle(scene, 2);
  EXPECT_EQ(Monster(0).FlashStrength, 0);
  EXPECT_EQ(Monster(0).FlashFrames, 0);
}

}  // namespace
