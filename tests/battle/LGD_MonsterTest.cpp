// The monsters of a battle: building them from a troop, their answers,
// transformation, their action choice, and the arrangement and gauges of both
// sides.
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/BattleChoices.h"
#include "battle/BattleTestDatabase.h"

namespace {

using namespace battletest;

using Monsters = BattleFixture;

// The kMixed troop yields four monsters with their database HP and MP and their per-monster rates
// and ranks filled in. Valid indexes run from 0 to Count() - 1, so 4 and -1 must both throw. Start
// itself throws for a troop that names a missing monster and for a troop id the table lacks.
TEST_F(Monsters, ATroopBuildsFullMonstersAndRaisesForWhatItLacks) {
  Start(kMixed);
  ASSERT_EQ(monsters->Count(), 4);
  EXPECT_EQ(Monster(2).GetName(), "Shaman");
  EXPECT_EQ(Monster(2).Hp, 80);
  EXPECT_EQ(Monster(2).Mp, 50);
  EXPECT_EQ(Monster(3).Id, 4);
  EXPECT_EQ(Monster(1).HitRate(), 70) << "usually misses";
  EXPECT_EQ(Monster(0).HitRate(), 90);
  EXPECT_DOUBLE_EQ(Monster(1).CriticalRate(), 12.5);
  EXPECT_EQ(Monster(0).StateRank(kPoison), 1);
  EXPECT_EQ(Monster(0).AttributeRank(kFlame), 2);
  EXPECT_FALSE(Monster(0).IsActor());
  // FAIL() is reached only if MonsterAt returns instead of throwing; the catch then pins the exact
  // message text, not just the exception type.
  try {
    monsters->MonsterAt(4);
    FAIL();
  } catch (const ERecordNotFound& e) {
    EXPECT_STREQ(e.what(), "Event script referenced a monster that does not exist.");
  }
  EXPECT_THROW(monsters->MonsterAt(-1), ERecordNotFound);
  EXPECT_THROW(Start(kMissingMonster), ERecordNotFound);
  EXPECT_THROW(Start(99), ERecordNotFound);
}

// The first slot must be present in every battle. Each of the three later slots is sampled in each
// of 600 battles, giving 1800 draws; their present fraction must land within 0.04 of 9/15 = 0.6.
TEST_F(Monsters, RandomAppearanceKeepsTheFirstAndEachLaterOneAtNineInFifteen) {
  int later = 0, laterPresent = 0;
  for (int battleNo = 0; battleNo < 600; ++battleNo) {
    Start(kFourRandom);
    EXPECT_TRUE(Monster(0).Present);
    for (int i = 1; i < 4; ++i) {
      ++later;
      laterPresent += Monster(i).Present;
    }
  }
  EXPECT_NEAR(double(laterPresent) / later, 9.0 / 15, 0.04);
  // A troop of hidden monsters leaves nothing alive: the hidden monster's gauge stays 0, the
  // outcome is already Victory, and the rewards give no experience.
  Start(kHiddenOnly);
  EXPECT_FALSE(Monster(0).Present);
  EXPECT_EQ(Monster(0).Gauge, 0);
  EXPECT_EQ(battle->Outcome(), TLcfBattleRules::TOutcome::Victory) << "no monster alive";
  EXPECT_EQ(battle->CollectRewards().Exp, 0);
}

// Transform switches MonsterId and clamps HP and MP to the new form. Going to the shaman, MP is
// lifted from 0 to 50 while HP stays at 10. An id the table lacks throws.
TEST_F(Monsters, TransformationKeepsHpAndMpWithinTheNewMaximumsAndRaisesMp) {
  Start(kMixed);
  TLcfgMonsterItem& golem = Monster(3);
  golem.Mp = 0;
  golem.Transform(kSlime);
  EXPECT_EQ(golem.MonsterId, kSlime);
  EXPECT_EQ(golem.Hp, 60);
  EXPECT_EQ(golem.Mp, 0) << "a slime has no MP";
  TLcfgMonsterItem& slime = Monster(0);
  slime.Hp = 10;
  slime.Transform(kShaman);
  EXPECT_EQ(slime.Hp, 10);
  EXPECT_EQ(slime.Mp, 50);
  // The flash of 20 frames starts with the transformation.
  EXPECT_EQ(slime.FlashFrames, 20);
  // A form with less MP than the monster has: MP stays within the new maximum.
  TLcfgMonsterItem& shaman = Monster(2);
  shaman.Mp = 50;
  shaman.Transform(kSlime);
  EXPECT_EQ(shaman.Mp, 0) << "a slime has no MP, whatever the shaman had";
  EXPECT_THROW(slime.Transform(77), ERecordNotFound);
}

// With ratings 50 and 30 the gap is 20, beyond the window of nine, so 200 draws must all be a
// single-actor attack.
TEST_F(Monsters, OnlyActionsRatedWithinNineOfTheBestAreChosen) {
  Start(kMixed);
  // The record is edited after Start, so ChooseAction must read the database ratings at each call,
  // not a copy taken at battle start.
  TLcfMonsterItem& record = database->Monster.Need(kGolem);
  record.Actions.Items(0)->Rating = 50;  // attack
  record.Actions.Items(1)->Rating = 30;  // charge up
  for (int i = 0; i < 200; ++i) {
    Monster(3).ChooseAction();
    ASSERT_TRUE(Monster(3).Act.IsBasic(TLcfgUnitActItem::baAttack));
    EXPECT_EQ(Monster(3).Act.TargetKind, TLcfgUnitActItem::tkOneActor);
  }
  // With ratings 50 and 45, weights 10 and 5 equal each rating minus (50 - 10). Charge up should
  // then come out 5 of 15 times, about 0.333 of 1500 draws, within 0.04.
  record.Actions.Items(1)->Rating = 45;  // weights 10 and 5
  int charges = 0;
  for (int i = 0; i < 1500; ++i) {
    Monster(3).ChooseAction();
    charges += Monster(3).Act.IsBasic(TLcfgUnitActItem::baChargeUp);
  }
  EXPECT_NEAR(charges / 1500.0, 5.0 / 15, 0.04);
}

// A heal-only list yields no action while every monster is at full HP. Once monster 1 is hurt, all
// 20 draws pick the skill on index 1. With no MP the skill is again refused.
TEST_F(Monsters, AHealerWaitsForSomeoneToHeal) {
  Start(kMixed);
  TLcfMonsterItem& shaman = database->Monster.Need(kShaman);
  // After the first Delete(1) the third action moves to index 1, so the second call removes it
  // too.
  shaman.Actions.Delete(1);
  shaman.Actions.Delete(1);  // only Mend is left
  shaman.Actions.Items(0)->Kind = TLcfMonsterActItem::akSkill;
  shaman.Actions.Items(0)->SkillId = kMend;
  Monster(2).ChooseAction();
  EXPECT_EQ(Monster(2).Act.Kind, TLcfgUnitActItem::akNothing) << "everyone at full HP";
  Monster(1).Hp = 5;
  for (int i = 0; i < 20; ++i) {
    Monster(2).ChooseAction();
    ASSERT_EQ(Monster(2).Act.Kind, TLcfgUnitActItem::akSkill);
    EXPECT_EQ(Monster(2).Act.TargetIndex, 1) << "the draw settles on the one who can be healed";
  }
  Monster(2).Mp = 0;
  Monster(2).ChooseAction();
  EXPECT_EQ(Monster(2).Act.Kind, TLcfgUnitActItem::akNothing) << "without MP for it";
}

// A charged monster bypasses its action list and attacks one actor. Member 0 is dead, so every
// draw targets index 1. Confusion and paralysis are then checked in turn on the same monster.
TEST_F(Monsters, AChargedOrConfusedMonsterIgnoresItsList) {
  Start(kMixed);
  Member(0).AddState(kDeath);
  TLcfgMonsterItem& golem = Monster(3);
  golem.Charged = 1;
  for (int i = 0; i < 30; ++i) {
    golem.ChooseAction();
    ASSERT_TRUE(golem.Act.IsBasic(TLcfgUnitActItem::baAttack));
    EXPECT_EQ(golem.Act.TargetKind, TLcfgUnitActItem::tkOneActor);
    EXPECT_EQ(golem.Act.TargetIndex, 1) << "only Brina lives";
  }
  golem.Charged = 0;
  // No ChooseAction call follows, so AddState itself must re-choose, aiming at a monster, and must
  // leave Charged at 0.
  golem.AddState(kConfusion);  // chooses at once, on its own side
  EXPECT_EQ(golem.Act.TargetKind, TLcfgUnitActItem::tkOneMonster);
  EXPECT_EQ(golem.Charged, 0);
  golem.RemoveState(kConfusion);
  golem.AddState(kParalysis);
  golem.ChooseAction();
  EXPECT_EQ(golem.Act.Kind, TLcfgUnitActItem::akNothing);
}

// Each case runs one condition type with bounds a and b and a switch number against a prepared
// state: the shaman at 25 % HP and 20 % MP, turn count 7 and switch 3 on. Type 0 always holds. The
// type 4 and 5 rows bracket those percentages. The slime, which has no MP, counts as 0 for type 5.
// Type 9 holds for none of its rows.
TEST_F(Monsters, ActionConditions) {
  Start(kMixed);
  TLcfgMonsterItem& slime = Monster(0);  // no MP at all
  TLcfgMonsterItem& shaman = Monster(2);
  shaman.Hp = 20;  // 25 %
  shaman.Mp = 10;  // 20 %
  Party().TurnCount = 7;
  switches[3] = true;
  struct Case {
    const TLcfgMonsterItem* monster;
    int type, a, b, sw;
    bool holds;
  };
  const Case cases[] = {
      {&shaman, 0, 0, 0, 1, true},     {&shaman, 1, 0, 0, 3, true},   {&shaman, 1, 0, 0, 4, false},
      {&shaman, 2, 0, 7, 1, true},     {&shaman, 2, 0, 6, 1, false},  {&shaman, 2, 3, 1, 1, true},
      {&shaman, 2, 3, 2, 1, false},    {&shaman, 2, 2, 9, 1, false},  {&shaman, 2, -1, 0, 1, true},
      {&shaman, 3, 4, 4, 1, true},     {&shaman, 3, 0, 3, 1, false},  {&shaman, 4, 0, 25, 1, true},
      {&shaman, 4, 26, 100, 1, false}, {&shaman, 5, 20, 20, 1, true}, {&slime, 5, 0, 0, 1, true},
      {&slime, 5, 1, 100, 1, false},   {&shaman, 6, 1, 99, 1, true},  {&shaman, 7, 0, 0, 1, true},
      {&shaman, 9, 0, 100, 1, false},
  };
  for (const Case& c : cases) {
    // A fresh action per case leaves every field not set here at its default.
    TLcfMonsterActItem action;
    action.ConditionType = static_cast<uint8_t>(c.type);
    action.ConditionA = c.a;
    action.ConditionB = c.b;
    action.ConditionSwitch = c.sw;
    EXPECT_EQ(MonsterConditionHolds(*battle, *c.monster, action), c.holds)
        << "type " << c.type << " " << c.a << ".." << c.b;
  }
}

// --- Arrangement and gauges
// ---------------------------------------------------------------------------

TEST_F(Monsters, StartingGaugesByLayout) {
  Member(1).EquipmentAt(0);
  struct Case {
    int layout;
    bool firstStrike;
    int actorGauge, monsterGauge;
    int finalLayout;
  };
  // A full gauge is 300000, and a normal start without first strike gives both sides half of it.
  // Surround without automatic placement ends up as Initiative, and Pincer ends up as BackAttack.
  const Case cases[] = {
      {blNormal, false, 150000, 150000, blNormal},    {blNormal, true, 300000, 0, blNormal},
      {blInitiative, false, 300000, 0, blInitiative}, {blBackAttack, true, 0, 300000, blBackAttack},
      {blSurround, false, 300000, 0, blInitiative},  // without automatic placement
      {blPincer, false, 0, 300000, blBackAttack},
  };
  for (const Case& c : cases) {
    Start(kTwoSlimes, c.layout, c.firstStrike);
    EXPECT_EQ(battle->Layout, c.finalLayout) << c.layout;
    EXPECT_EQ(Member(0).Gauge, c.actorGauge) << c.layout;
    EXPECT_EQ(Monster(1).Gauge, c.monsterGauge) << c.layout;
    // The first-strike flag survives only if it was asked for and the layout is not a back attack.
    EXPECT_EQ(battle->FirstStrike, c.firstStrike && c.layout != blBackAttack) << c.layout;
  }
  // With automatic placement on, Surround is kept and the two actors face opposite ways.
  database->Battle.AutoPlacement = 1;
  Start(kTwoSlimes, blSurround);
  EXPECT_EQ(battle->Layout, blSurround);
  EXPECT_EQ(Member(0).Facing, 1);
  EXPECT_EQ(Member(1).Facing, 0);
}

// In a back attack, actor positions are mirrored across the 320-wide field. Alex's BattleX of 250
// becomes 320 - 250 - 24 = 46, so the front row sits 24 further forward. Member 1, in row 1, sits
// at 100.
TEST_F(Monsters, BackAttackMirrorsBothSidesAndTheFrontRowStepsForward) {
  database->Player.Need(kAlex).BattleX = 250;
  Member(1).Row = 1;
  Start(kTwoSlimes, blBackAttack);
  EXPECT_EQ(Monster(0).PosX, 240);
  EXPECT_EQ(Member(0).PosX, 320 - 250 - 24);
  EXPECT_EQ(Member(1).PosX, 100);
  EXPECT_EQ(Monster(0).Facing, 1);
  // FaceEachOther turns the monster to facing 1 while some actor stands at or left of its x of
  // 240. Once both actors are at 300, it and Member 0 switch to facing 0.
  battle->FaceEachOther();
  EXPECT_EQ(Monster(0).Facing, 1) << "an actor stands at or left of it";
  EXPECT_EQ(Member(0).Facing, 1);
  Member(0).PosX = Member(1).PosX = 300;
  battle->FaceEachOther();
  EXPECT_EQ(Monster(0).Facing, 0) << "every actor stands right of it";
  EXPECT_EQ(Member(0).Facing, 0);
  // When both actors are in row 1, the next Start moves them to row 0.
  Member(0).Row = 1;
  Member(1).Row = 1;
  Start(kTwoSlimes);
  EXPECT_EQ(Member(0).Row, 0) << "nobody able in front: all move to the front row";
}

TEST_F(Monsters, GaugesFillByAgilityAndStandStillWhileWaiting) {
  database->Monster.Need(kSlime).Agility = 50;
  Start(kTwoSlimes);
  // Old bonus + 50 - BaseAgility() makes the base agility exactly 50. For example, a base of 38
  // with a bonus of 0 gets a bonus of 12. Four units at 50 then make the total of 200.
  Member(0).AgilityBonus = 50 - Member(0).BaseAgility() + Member(0).AgilityBonus;
  Member(1).AgilityBonus = 50 - Member(1).BaseAgility() + Member(1).AgilityBonus;
  ASSERT_EQ(battle->TotalAgility(), 200);
  // Gauges start at 0, so 765 is exactly one step's gain at equal agility.
  for (int i = 0; i < 2; ++i) Member(i).Gauge = Monster(i).Gauge = 0;
  battle->StepGauges(TGaugeFrame{});
  EXPECT_EQ(Member(0).Gauge, 765);
  EXPECT_EQ(Monster(1).Gauge, 765);
  TGaugeFrame waiting;
  waiting.Phase = 2;
  waiting.WaitSetting = true;
  // Phase 2 with the wait setting on freezes gauges. With the setting off, the gauge gains another
  // 765, and phase 0 freezes it again.
  battle->StepGauges(waiting);
  EXPECT_EQ(Member(0).Gauge, 765) << "the command window is open and the wait setting is on";
  waiting.WaitSetting = false;
  battle->StepGauges(waiting);
  EXPECT_EQ(Member(0).Gauge, 1530);
  TGaugeFrame partyCommand;
  partyCommand.Phase = 0;
  battle->StepGauges(partyCommand);
  EXPECT_EQ(Member(0).Gauge, 1530);
}

// Both monsters are over the 300000 threshold, yet one StepGauges call starts only Monster 0. It
// resets that monster's gauge, sets ActState 1 and counts one turn. The actor at exactly 300000 is
// queued as ReadyList entry 0.
TEST_F(Monsters, OneMonsterStartsPerFrameAndReadyActorsQueueUp) {
  Start(kTwoSlimes);
  Monster(0).Gauge = Monster(1).Gauge = 300001;
  Member(0).Gauge = 300000;
  EXPECT_EQ(battle->StepGauges(TGaugeFrame{}), &Monster(0));
  EXPECT_EQ(Monster(0).Gauge, 0);
  EXPECT_EQ(Monster(0).ActState, 1);
  EXPECT_EQ(Monster(0).Turns, 1);
  EXPECT_EQ(battle->ReadyList[0], 0);
  EXPECT_EQ(battle->StepGauges(TGaugeFrame{}), &Monster(1));
  // The second step starts Monster 1 without adding the still-ready actor a second time.
  EXPECT_EQ(battle->ReadyList[1], -1) << "listed once";
  TGaugeFrame held;
  held.MonstersMayAct = false;
  Monster(0).ActState = 0;
  Monster(0).Gauge = 300001;
  // MonstersMayAct false blocks a monster that is over the threshold, and the call returns
  // nullptr.
  EXPECT_EQ(battle->StepGauges(held), nullptr);
  Member(0).AddState(kConfusion);
  Member(0).AddState(kSleep);
  battle->StepGauges(TGaugeFrame{});
  EXPECT_EQ(battle->ReadyList[0], -1) << "an actor who cannot act leaves the list";
  // With one actor dead and the other paralysed, no gauge moves and the outcome is Defeat.
  Member(0).AddState(kDeath);
  Member(1).AddState(kParalysis);
  Member(1).Gauge = 7;
  battle->StepGauges(TGaugeFrame{});
  EXPECT_EQ(Member(1).Gauge, 7) << "nothing fills when every actor is incapacitated";
  EXPECT_EQ(battle->Outcome(), TLcfBattleRules::TOutcome::Defeat);
}

}  // namespace

namespace {

using namespace battletest;

// Reopening the unnamed namespace keeps the Monsters alias from the first block in scope.
// BasicAction only records the row change; AdvanceFrame applies it, shifting PosX by 24.
TEST_F(Monsters, AFrameMovesAChangedRowAndRunsTheTimers) {
  Start(kTwoSlimes);
  TLcfgPlayerItem& alex = Member(0);
  const int x = alex.PosX;
  alex.Act.SetBasic(TLcfgUnitActItem::baChangeRow, 0, 0);
  battle->BasicAction(alex);
  EXPECT_EQ(alex.Row, 0) << "the new row takes effect at the next frame";
  battle->AdvanceFrame();
  EXPECT_EQ(alex.Row, 1);
  EXPECT_EQ(alex.PosX, x + 24);
  EXPECT_EQ(alex.FrameCounter, 2);
  TLcfgMonsterItem& slime = Monster(0);
  const int frames = slime.FrameCounter;
  slime.AddState(kPoison);
  battle->DealDamage(slime, 5, 0, 100);
  // Damage sets a 20-frame damage timer and a 128-frame popup timer. The popup only shows from the
  // next frame on, and 41 frames in total bring the damage timer to 0 and hide the popup.
  EXPECT_EQ(slime.DamageTimer, 20);
  EXPECT_EQ(slime.PopupTimer, 128);
  EXPECT_FALSE(slime.PopupShown());
  battle->AdvanceFrame();
  EXPECT_EQ(slime.DamageTimer, 19);
  EXPECT_TRUE(slime.PopupShown());
  EXPECT_EQ(slime.FrameCounter, frames + 1);
  EXPECT_EQ(slime.TopStates[0], kPoison);
  for (int i = 0; i < 40; ++i) battle->AdvanceFrame();
  EXPECT_EQ(slime.DamageTimer, 0);
  EXPECT_FALSE(slime.PopupShown());
}

}  // namespace

namespace {

using namespace battletest;

// Leftovers set before Start (pose, attack change, charge, attribute shift) must all be reset by
// Start.
TEST_F(Monsters, BattleStartClearsWhatTheLastBattleLeft) {
  TLcfgPlayerItem& alex = Member(0);
  alex.Pose = 14;  // the victory pose
  alex.AttackMod = 9;
  alex.Charged = 1;
  // LowerAttributeShift returns true here, so a shift is really in place before Start clears it.
  ASSERT_TRUE(alex.LowerAttributeShift(kBlade));
  Start(kTwoSlimes);
  EXPECT_EQ(alex.Pose, TLcfgUnitItem::psStanding);
  EXPECT_EQ(alex.AttackMod, 0);
  EXPECT_EQ(alex.Charged, 0);
  EXPECT_EQ(alex.AttributeShift(kBlade), 0);
}

// EndBattle must clear the armour's battle-only state while keeping its lasting one. It must also
// reset Carl, who is outside the party.
TEST_F(Monsters, TheEndOfABattleReachesEveryActorAndTheArmoursBattleOnlyStates) {
  // The gloom mail inflicts Dull (battle only) as well as the lasting Blessing.
  SetList(database->Item.Need(kCursedMail).States, {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1});
  Start(kTwoSlimes);
  TLcfgPlayerItem& alex = Member(0);
  Party().GainItem(kCursedMail, 1);
  alex.Equip(2, kCursedMail);
  ASSERT_TRUE(alex.HasState(kHalfSpirit));
  TLcfgPlayerItem& carl = Actor(kCarl);  // left the party during the battle
  carl.DefenceMod = 4;
  carl.AddState(kHalfSpirit);
  ASSERT_TRUE(carl.LowerAttributeShift(kBlade));
  battle->EndBattle();  // still in the battle scene
  EXPECT_FALSE(alex.HasState(kHalfSpirit));
  EXPECT_TRUE(alex.HasState(kBlessing));
  EXPECT_EQ(carl.DefenceMod, 0);
  EXPECT_FALSE(carl.HasState(kHalfSpirit));
  EXPECT_EQ(carl.AttributeShift(kBlade), 0);
}

TEST_F(Monsters, RandomTargetsSkipPartySlotsWithoutAnActor) {
  // Slot 0 names actor 77, which the table lacks, so only slot 1 can ever be drawn.
  Party().Members = {77, kAlex};  // a save naming an actor the table lacks
  Start(kTwoSlimes);
  Monster(0).Charged = 1;  // attacks a random living actor
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(battle->RandomLivingActor(), 1);
    Monster(0).ChooseAction();
    EXPECT_EQ(Monster(0).Act.TargetIndex, 1);
  }
}

// Two slimes each drop a potion. 500 reward collections give 0 drops at chance 0 and 2 × 500 =
// 1000 drops at chance 100.
TEST_F(Monsters, DropChanceIsAPercentage) {
  Start(kTwoSlimes);  // two slimes that drop a potion
  for (int chance : {0, 100}) {
    database->Monster.Need(kSlime).DropChance = chance;
    size_t drops = 0;
    for (int i = 0; i < 500; ++i) drops += battle->CollectRewards().Items.size();
    EXPECT_EQ(drops, chance == 0 ? 0u : 1000u) << chance;
  }
}

// With negative maximums and attack, parameter changes in either direction yield 0. Gaining MP
// gives nothing, and LoseMp(1) reports 4 while taking MP to 0.
TEST_F(Monsters, NegativeDatabaseParametersLeaveNoRoom) {
  TLcfMonsterItem& slime = database->Monster.Need(kSlime);
  slime.MaxHp = -10;
  slime.MaxMp = -5;
  slime.Attack = -8;
  Start(kTwoSlimes);
  TLcfgMonsterItem& m = Monster(0);
  EXPECT_EQ(m.ChangeBattleParam(TLcfgUnitItem::bpAttack, 3), 0);
  EXPECT_EQ(m.ChangeBattleParam(TLcfgUnitItem::bpAttack, -3), 0);
  m.Mp = 0;
  EXPECT_EQ(m.GainMp(10), 0);
  EXPECT_EQ(m.Mp, 0);
  m.Mp = 4;
  EXPECT_EQ(m.LoseMp(1), 4);
  EXPECT_EQ(m.Mp, 0);
  m.Hp = 5;
  // From 5 HP, DrainHp(3, false) leaves 1. LoseHp(3, true) then reaches 0.
  m.DrainHp(3, false);
  EXPECT_EQ(m.Hp, 1);
  m.LoseHp(3, true);
  EXPECT_EQ(m.Hp, 0);
}

// With attack rated 0 and both skills naming ids the table lacks, no draw yields an action.
// Running a skill of 999 directly resets ActState to 0. The drop of item 999 never appears in the
// rewards, even at chance 100.
TEST_F(Monsters, DataNamingWhatTheTablesLackIsLeftOut) {
  TLcfMonsterItem& shaman = database->Monster.Need(kShaman);
  shaman.Actions.Items(0)->Rating = 0;     // attack: never
  shaman.Actions.Items(1)->SkillId = 999;  // a skill the table lacks
  shaman.Actions.Items(2)->SkillId = 0;
  shaman.DropItem = 999;  // an item the table lacks
  shaman.DropChance = 100;
  Start(kMixed);
  for (int i = 0; i < 20; ++i) {
    Monster(2).ChooseAction();
    EXPECT_EQ(Monster(2).Act.Kind, TLcfgUnitActItem::akNothing);
  }
  Monster(2).Act.Kind = TLcfgUnitActItem::akSkill;
  Monster(2).Act.SkillId = 999;
  battle->RunAction(Monster(2));
  EXPECT_EQ(Monster(2).ActState, 0) << "an unusable skill is dropped";
  for (int i = 0; i < 4; ++i) Monster(i).Hp = 0;
  const TBattleRewards rewards = battle->CollectRewards();
  EXPECT_EQ(std::count(rewards.Items.begin(), rewards.Items.end(), 999), 0);
}

}  // namespace
