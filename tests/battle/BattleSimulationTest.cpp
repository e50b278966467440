// Whole battles run by the rules alone: a seeded battle's turn-by-turn log is
// a golden text file, so any change to a rule shows in its diff; battles over
// extreme data end without faults.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "battle/BattleChoices.h"
#include "battle/BattleSimulation.h"
#include "battle/BattleTestDatabase.h"

namespace {

using namespace battletest;
namespace fs = std::filesystem;

const char* OutcomeName(TLcfBattleRules::TOutcome outcome) {
  switch (outcome) {
    case TLcfBattleRules::TOutcome::Victory: return "victory";
    case TLcfBattleRules::TOutcome::Defeat: return "defeat";
    case TLcfBattleRules::TOutcome::Escaped: return "escaped";
    default: return "still running";
  }
}

// Compares with the golden file; TORVEL_REBASELINE=1 writes it instead.
void ExpectGoldenText(const std::string& actual, const fs::path& golden) {
  // Only the exact value "1" rebaselines; an unset variable or any other value, such as "0", falls
  // through to the comparison.
  const char* rebaseline = std::getenv("TORVEL_REBASELINE");
  if (rebaseline && std::string(rebaseline) == "1") {
    // Creating the directories lets the first rebaseline of a new golden path succeed, and binary
    // mode keeps line endings byte for byte, matching the binary read below.
    fs::create_directories(golden.parent_path());
    std::ofstream(golden, std::ios::binary) << actual;
    // Returning here skips the comparison, so a rebaseline run passes this check whatever the
    // text.
    return;
  }
  std::ifstream in(golden, std::ios::binary);
  // ASSERT_TRUE leaves this function when the file cannot be opened, so no comparison against
  // empty text is made.
  ASSERT_TRUE(in) << golden << " is missing (run with TORVEL_REBASELINE=1 to create it)";
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(actual, expected.str()) << golden;
}

// Widens the base fixture to four members and gives actors and monsters several choices each, so a
// whole simulated battle covers healing, status skills, transforms and charging.
class Simulation : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    // The base SetUp already built a two-member party and rules over it, so the state, new game
    // and rules are all rebuilt here for the four-member party.
    SetStartingParty({kAlex, kBrina, kCarl, kDora});
    MakeState();
    Party().NewGame();
    battle = std::make_unique<TLcfBattleRules>(Party(), *monsters);
    battle->Hooks.Set(&battleScene);
    // Every side has something to choose: Alex heals and smites, Carl mends,
    // the monsters poison, heal each other and charge.
    Actor(kAlex).LearnSkill(kSmite);
    Actor(kCarl).LearnSkill(kMend);
    Actor(kCarl).LearnSkill(kPoisonDart);
    // Twenty MP covers five casts of Mend at its cost of 4.
    Actor(kCarl).Mp = 20;
    // The golem's first action now has rating 50, the same as the charge-up action BuildMonsters
    // adds to it.
    database->Monster.Need(kGolem).Actions.Items(0)->Rating = 50;
    // The bat gains a transform into a shaman, weighted 50, with a condition on the bat's state
    // and a request to set switch 5.
    TLcfMonsterActItem& transform = AddAction(database->Monster.Need(kBat), TLcfMonsterActItem::akTransform, 50);
    transform.TransformId = kShaman;
    transform.ConditionType = 4;  // when hurt
    transform.ConditionA = 0;
    transform.ConditionB = 50;
    transform.TurnsSwitchOn = 1;
    transform.SwitchOnId = 5;
  }

  // Produces the whole text compared against the golden file: escape chance, the simulation's own
  // log lines, the outcome and, on victory only, the reward totals.
  std::string Run(uint32_t seed, int troop) {
    SeedRandom(seed);
    // Every actor is fully recovered before each run, so repeated Run calls in one test start from
    // the same HP and MP; without it the determinism check below would compare a fresh battle with
    // a wounded one.
    for (int id = 1; id <= kActorCount; ++id) Actor(id).FullRecover();
    battle->StartBattle(troop, blNormal, false, true);
    battle->FaceEachOther();
    // The escape chance is logged first, so a change to how it is computed shows in the golden
    // diff.
    std::string log = "Escape chance " + std::to_string(battle->EscapeChance) + "%\n";
    TBattleSimulation options;
    options.Log = [&](const std::string& text) { log += text; };
    const TLcfBattleRules::TOutcome outcome = SimulateBattle(*battle, options);
    log += std::string("Outcome: ") + OutcomeName(outcome) + "\n";
    if (outcome == TLcfBattleRules::TOutcome::Victory) {
      const TBattleRewards rewards = battle->CollectRewards();
      // Items are logged as a count, not as ids.
      log += "Rewards: " + std::to_string(rewards.Exp) + " exp, " + std::to_string(rewards.Gold) + " gold, " +
             std::to_string(rewards.Items.size()) + " items\n";
    }
    return log;
  }
};

TEST_F(Simulation, ASeededBattleMatchesItsGoldenLog) {
  const std::string log = Run(20260101, kMixed);
  // Running the same seed again must give identical text, which also shows Run leaves no state
  // behind that changes the next battle.
  EXPECT_EQ(Run(20260101, kMixed), log) << "the same seed gives the same battle";
  // A different seed must give different text, showing the log really depends on the random
  // stream.
  EXPECT_NE(Run(4242, kMixed), log);
  EXPECT_NE(log.find("Outcome: "), std::string::npos) << log;
  // TORVEL_SOURCE_DIR must be defined by the build; the golden file lives in the source tree, so a
  // rebaseline writes it where it is kept.
  ExpectGoldenText(log, fs::path(TORVEL_SOURCE_DIR) / "tests/golden/battle/mixed_troop.txt");
}

TEST_F(Simulation, AStrategyGivesTheActorsTheirCommands) {
  Start(kTwoSlimes);
  int asked = 0;
  TBattleSimulation options;
  // A party that only defends may not finish the battle, so the run is capped at 30 actions.
  options.MaxActions = 30;
  // The strategy replaces each actor's own choice: every call sets Defend with no target.
  options.ChooseCommand = [&](TLcfBattleRules&, TLcfgPlayerItem& actor) {
    ++asked;
    actor.Act.SetBasic(TLcfgUnitActItem::baDefend, TLcfgUnitActItem::tkNone, 0);
  };
  std::string log;
  options.Log = [&](const std::string& text) { log += text; };
  SimulateBattle(*battle, options);
  EXPECT_GT(asked, 0);
  EXPECT_NE(log.find("Alex defend"), std::string::npos) << log;
  // "Alex attack" would appear only if the actor's automatic choice ran instead of the strategy.
  EXPECT_EQ(log.find("Alex attack"), std::string::npos) << "the actor's own choice never ran:\n" << log;
}

TEST_F(Simulation, APartyThatCannotActLoses) {
  // The states are added before Start, so the battle must keep them when it begins.
  for (int i = 0; i < battle->ActorCount(); ++i) Member(i).AddState(kParalysis);
  Start(kMixed);
  // -1 means no unit on the party side will ever become ready.
  EXPECT_EQ(battle->FramesUntilReady(), -1);
  // Default options with no strategy still must end in defeat rather than run on.
  EXPECT_EQ(SimulateBattle(*battle, {}), TLcfBattleRules::TOutcome::Defeat);
}

TEST_F(Simulation, ExtremeDataEndsWithoutFaults) {
  // The database's maxima everywhere, then zero agility and zero max HP: no
  // division by zero, no overflow (the sanitizer build checks).
  struct Case {
    int value;
    int monsterHp;
  };
  // Three cases: maxima, all zeros, and all ones; each is run with three seeds.
  for (const Case& c : {Case{9999, 9999}, Case{0, 0}, Case{1, 1}}) {
    for (int id = 1; id <= kMonsterCount; ++id) {
      TLcfMonsterItem& m = database->Monster.Need(id);
      m.MaxHp = c.monsterHp;
      // MP is capped at 999, so the cases give 999, 0 and 1.
      m.MaxMp = std::min(c.value, 999);
      m.Attack = m.Defence = m.Spirit = m.Agility = c.value;
      // With four monsters at 9999999 exp and gold each, unclamped totals would reach 39999996,
      // far above the limits checked below.
      m.Exp = m.Gold = 9999999;
      m.CriticalHits = 1;
      m.CriticalChance = c.value;
      // Ratings go to the ends of the int range: INT32_MAX for the nonzero cases, INT32_MIN for
      // the zero case.
      for (int a = 0; a < m.Actions.Count(); ++a) m.Actions.Items(a)->Rating = c.value ? INT32_MAX : INT32_MIN;
    }
    for (int id = 1; id <= kAllSkills; ++id) {
      TLcfSkillItem& s = database->Skill.Need(id);
      s.Power = s.Variance = c.value;
      // Rates become 10, 0 and 1 for the three cases.
      s.PhysicalRate = s.MagicalRate = std::min(c.value, 10);
    }
    for (int id = 1; id <= kActorCount; ++id) {
      TLcfgPlayerItem& actor = Actor(id);
      // The zero case pushes every bonus to -9999, driving stats below zero before any clamp; the
      // other two cases add 9999.
      actor.MaxHpBonus = actor.AttackBonus = actor.DefenceBonus = actor.SpiritBonus = c.value ? 9999 : -9999;
      actor.AgilityBonus = c.value ? 9999 : -9999;
      actor.FullRecover();
    }
    for (uint32_t seed : {1u, 2u, 3u}) {
      SeedRandom(seed);
      battle->StartBattle(kMixed, blNormal, false, true);
      TBattleSimulation options;
      options.MaxActions = 400;
      const TLcfBattleRules::TOutcome outcome = SimulateBattle(*battle, options);
      // Only the zero-HP case has a fixed outcome: monsters with no HP must lose.
      if (c.monsterHp == 0) {
        EXPECT_EQ(outcome, TLcfBattleRules::TOutcome::Victory) << "monsters without HP";
      }
      // Rewards are collected whatever the outcome, so the clamps are checked even after a defeat
      // or an unfinished battle.
      const TBattleRewards rewards = battle->CollectRewards();
      EXPECT_LE(rewards.Exp, 9999999);
      EXPECT_LE(rewards.Gold, 999999);
      for (int i = 0; i < battle->ActorCount(); ++i) {
        EXPECT_GE(Member(i).Hp, 0);
        EXPECT_LE(Member(i).Hp, Member(i).MaxHp());
      }
    }
  }
}

TEST_F(Simulation, AutomaticActorsPreferAKillingSkillAndOtherwiseAttack) {
  Start(kTwoSlimes);
  TLcfgPlayerItem& carl = Member(2);
  // Fifty MP pays for any of Carl's skills, so MP never decides the choice below.
  carl.Mp = 50;
  // Twenty tries catch a choice that varies with the random stream; each one must give the same
  // action.
  for (int i = 0; i < 20; ++i) {
    carl.ChooseAction();
    ASSERT_TRUE(carl.Act.IsBasic(TLcfgUnitActItem::baAttack)) << "nobody is hurt: Mend is worth nothing";
    EXPECT_EQ(carl.Act.TargetKind, TLcfgUnitActItem::tkOneMonster);
  }
  // Blows that cannot hurt (rating at most 0.5 x 1.5 + 0.99) against a skill
  // that kills the first slime (1.5 x 1.5 + 0.5 less its cost).
  database->Monster.Need(kSlime).Defence = 9999;
  carl.LearnSkill(kSmite);
  // Power 9999 makes Smite kill the first slime outright.
  database->Skill.Need(kSmite).Power = 9999;
  for (int i = 0; i < 20; ++i) {
    carl.ChooseAction();
    ASSERT_EQ(carl.Act.Kind, TLcfgUnitActItem::akSkill);
    EXPECT_EQ(carl.Act.SkillId, kSmite);
    EXPECT_EQ(carl.Act.TargetKind, TLcfgUnitActItem::tkOneMonster);
    EXPECT_EQ(carl.Act.TargetIndex, 0) << "the lowest living position is worth most";
  }
  // Confusion keeps the plain attack but turns it on an actor.
  carl.AddState(kConfusion);
  carl.ChooseAction();
  EXPECT_TRUE(carl.Act.IsBasic(TLcfgUnitActItem::baAttack));
  EXPECT_EQ(carl.Act.TargetKind, TLcfgUnitActItem::tkOneActor);
  // Paralysis on top of confusion leaves Carl no action at all.
  carl.AddState(kParalysis);
  carl.ChooseAction();
  EXPECT_EQ(carl.Act.Kind, TLcfgUnitActItem::akNothing);
}

TEST_F(Simulation, SkillsReviveReflectAndDrain) {
  Start(kMixed);
  TLcfgPlayerItem& alex = Member(0);
  TLcfgPlayerItem& brina = Member(1);
  // Revival by power 30 on a target of max HP 200: HP 30.
  brina.MaxHpBonus += 200 - brina.MaxHp();
  brina.AddState(kDeath);
  alex.Act.Kind = TLcfgUnitActItem::akSkill;
  alex.Act.TargetKind = TLcfgUnitActItem::tkOneActor;
  alex.Act.TargetIndex = 1;
  // The skill id is passed to UseSkill, so Act.SkillId is not set for it.
  battle->UseSkill(alex, kRevive, true, false);
  EXPECT_FALSE(brina.HasState(kDeath));
  EXPECT_EQ(brina.Hp, 30);
  // A monster's bolt on a reflecting actor comes back to the monster.
  TLcfgMonsterItem& shaman = Monster(2);
  alex.AddState(kReflect);
  const int alexHp = alex.Hp;
  shaman.Act.Kind = TLcfgUnitActItem::akSkill;
  shaman.Act.TargetKind = TLcfgUnitActItem::tkOneActor;
  shaman.Act.TargetIndex = 0;
  battle->UseSkill(shaman, kMirror, true, false);
  EXPECT_EQ(alex.Hp, alexHp);
  // Bolt has power 40 and ignores defence, so the reflected hit takes the shaman from 80 to 40.
  EXPECT_EQ(shaman.Hp, 80 - 40);
  // Drain moves HP from the target to the user, no more than the target has.
  Monster(0).Hp = 10;
  alex.Hp = 50;
  alex.Act.TargetKind = TLcfgUnitActItem::tkOneMonster;
  alex.Act.TargetIndex = 0;
  battle->UseSkill(alex, kDrain, true, false);
  EXPECT_EQ(Monster(0).Hp, 0);
  EXPECT_EQ(Monster(0).DeathTimer, TLcfgMonsterItem::kDeathTime);
  EXPECT_EQ(alex.Hp, 60);
}

TEST_F(Simulation, EscapeAndMonstersLeaving) {
  Start(kMixed);
  battle->EscapeChance = 0;
  EXPECT_FALSE(battle->TryEscape());
  // The failure adds 10, taking the chance from 0 to 10.
  EXPECT_EQ(battle->EscapeChance, 10) << "each failure adds 10";
  battle->FirstStrike = true;
  // First strike lets the escape succeed even at a 10% chance.
  EXPECT_TRUE(battle->TryEscape());
  EXPECT_EQ(battle->Outcome(), TLcfBattleRules::TOutcome::Escaped);
  // Starting again clears the escaped outcome for the monster checks.
  Start(kMixed, blInitiative);
  Monster(1).Act.SetBasic(TLcfgUnitActItem::baEscape, 0, 0);
  battle->BasicAction(Monster(1));
  EXPECT_FALSE(Monster(1).Present);
  // The bat leaves at once and vanishes over 36 frames.
  EXPECT_EQ(Monster(1).VanishTimer, 36);
  database->Battle.AutoPlacement = 1;
  // With automatic placement on, a surround layout keeps monsters from escaping.
  Start(kMixed, blSurround);
  battle->BasicAction(Monster(1));
  EXPECT_TRUE(Monster(1).Present) << "surrounded, it waits";
  Monster(3).Act.SetBasic(TLcfgUnitActItem::baSelfDestruct, TLcfgUnitActItem::tkAllActors, 0);
  const int hp = Member(0).Hp;
  battle->BasicAction(Monster(3));
  EXPECT_FALSE(Monster(3).Present);
  EXPECT_LT(Member(0).Hp, hp);
  const TBattleRewards rewards = battle->CollectRewards();
  // The golem's 40 is missing because it left by self-destructing; the remaining 5 and 3 come from
  // slime and bat, with the shaman adding 0.
  EXPECT_EQ(rewards.Exp, 5 + 0 + 3) << "monsters that left give nothing";
}

TEST_F(Simulation, RewardsGoToTheLiving) {
  Start(kTwoSlimes);
  Member(1).AddState(kDeath);
  // Experience is taken before the rewards, since the amount a new game starts with is not fixed
  // here.
  const int alexExp = Member(0).Exp, brinaExp = Member(1).Exp;
  TBattleRewards rewards;
  rewards.Exp = 12;
  rewards.Gold = 30;
  rewards.Items = {kPotion};
  const int gold = Party().Gold, potions = Party().HeldCount(kPotion);
  battle->GiveRewards(rewards);
  EXPECT_EQ(Member(0).Exp, alexExp + 12);
  EXPECT_EQ(Member(1).Exp, brinaExp);
  EXPECT_EQ(Party().Gold, gold + 30);
  EXPECT_EQ(Party().HeldCount(kPotion), potions + 1);
}

}  // namespace

namespace {

using namespace battletest;

// Uses the base two-member party; UseOn makes Alex the user of every item in these tests.
class ItemsAndSwitches : public BattleFixture {
 protected:
  // Alex uses the item on the party position (or on everyone with -1).
  void UseOn(int item, int position) {
    TLcfgPlayerItem& alex = Member(0);
    alex.Act.Kind = TLcfgUnitActItem::akItem;
    alex.Act.ItemId = item;
    alex.Act.TargetKind = position < 0 ? TLcfgUnitActItem::tkAllActors : TLcfgUnitActItem::tkOneActor;
    // The index is kept at 0 or above when -1 picks all actors.
    alex.Act.TargetIndex = std::max(position, 0);
    battle->UseItem(alex);
  }
};

TEST_F(ItemsAndSwitches, MedicineHealsRevivesAndIsSpent) {
  TLcfItemItem& phoenix = NewItem(database->Item, kItemCount + 1, "Phoenix", TLcfItemItem::itMedicine);
  phoenix.DeadOnly = 1;
  phoenix.HpPercent = 50;
  SetList(phoenix.States, {1});
  Start(kTwoSlimes);
  Party().GainItem(kPotion, 2);
  Party().GainItem(phoenix.Id, 1);
  // Max HP is set to exactly 200 so the heal and the half-HP revival below have known numbers.
  Member(1).MaxHpBonus += 200 - Member(1).MaxHp();
  Member(1).Hp = 10;
  UseOn(kPotion, 1);
  // The potion adds 50 here: 10 to 60, and one of the two potions is spent.
  EXPECT_EQ(Member(1).Hp, 60);
  EXPECT_EQ(Party().HeldCount(kPotion), 1);
  // Using an item sets the user's pose to 6.
  EXPECT_EQ(Member(0).Pose, 6);
  UseOn(phoenix.Id, 1);
  EXPECT_EQ(Member(1).Hp, 60) << "the living are left alone";
  Member(1).AddState(kDeath);
  Party().GainItem(phoenix.Id, 1);
  UseOn(phoenix.Id, 1);
  EXPECT_FALSE(Member(1).HasState(kDeath));
  // HpPercent 50 of max HP 200 revives Brina at 100.
  EXPECT_EQ(Member(1).Hp, Member(1).MaxHp() / 2);
  // The item's actor list keeps Brina from a helmet's use; medicine with an
  // actor list does the same unless the database lifts the restriction.
  SetList(database->Item.Need(kPotion).Actors, {1, 0});
  Member(1).Hp = 10;
  UseOn(kPotion, 1);
  EXPECT_EQ(Member(1).Hp, 10);
  // With class restrictions on, the potion's actor list no longer blocks Brina, so the same use
  // now heals 10 to 60.
  database->System.ClassItemRestrictions = 1;
  Party().GainItem(kPotion, 1);
  UseOn(kPotion, 1);
  EXPECT_EQ(Member(1).Hp, 60);
}

TEST_F(ItemsAndSwitches, SwitchSkillsAndMonsterActionsSetSwitches) {
  Start(kMixed);
  database->Skill.Need(kAlarm).SwitchId = 9;
  database->Skill.Need(kAlarm).UsableInBattle = 1;
  int afterEvents = 0;
  // Counts the scene's after-action event calls; one action must give exactly one call.
  battleScene.afterActionEvents = [&] { ++afterEvents; };
  Member(0).LearnSkill(kAlarm);
  Member(0).Act.Kind = TLcfgUnitActItem::akSkill;
  Member(0).Act.SkillId = kAlarm;
  // RunAction is used rather than UseSkill so the after-action events and the skill's switch go
  // through the full action path.
  battle->RunAction(Member(0));
  EXPECT_TRUE(switches[9]);
  EXPECT_EQ(afterEvents, 1);
  TLcfgMonsterItem& golem = Monster(3);
  golem.Act.SetBasic(TLcfgUnitActItem::baChargeUp, 0, 0);
  golem.Act.SwitchOn = 11;
  golem.Act.SwitchOff = 9;
  // One action both turns switch 11 on and switch 9 off, undoing what the alarm set.
  battle->RunAction(golem);
  EXPECT_TRUE(switches[11]);
  EXPECT_FALSE(switches[9]);
  EXPECT_EQ(golem.Charged, 1);
}

}  // namespace
