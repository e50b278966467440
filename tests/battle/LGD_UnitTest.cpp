// The battler base through an actor: states with their priorities and
// restrictions, effective parameters, battle changes, element shifts, HP and MP
// changes, skill usability.
#include <gtest/gtest.h>

#include "battle/ActorTestDatabase.h"

namespace {

using namespace actortest;

class Battler : public ActorFixture {
 protected:
  // Returns the fixture's actor with id kAlex by reference, so changes made through it carry into
  // later steps of the same test.
  TLcfgPlayerItem& alex() { return Actor(kAlex); }
};

// A new state removes each held state whose priority is at most its own minus 10. A new state
// whose priority is at most a held state's minus 10 is not kept at all. Here Weak at 10 is at most
// 20 - 10 against Poison, so it never stays.
TEST_F(Battler, LowerPriorityStatesAreDroppedByOnesTenAbove) {
  TLcfgPlayerItem& a = alex();
  a.AddState(kPoison);  // priority 20
  a.AddState(kWeak);    // priority 10: removed at once
  EXPECT_TRUE(a.HasState(kPoison));
  EXPECT_FALSE(a.HasState(kWeak));
  a.AddState(kHalfAttack);  // priority 30 drops the poison (20 <= 30 - 10)
  EXPECT_FALSE(a.HasState(kPoison));
  EXPECT_TRUE(a.HasState(kHalfAttack));
  a.AddState(kSleep);  // 40 drops 30 too (at most 40 - 10)
  EXPECT_FALSE(a.HasState(kHalfAttack));
  EXPECT_EQ(a.TopState(), kSleep);
  EXPECT_EQ(a.StateName(), "Sleep");
  a.AddState(kParalysis);  // same priority: the higher id is on top
  EXPECT_EQ(a.TopState(), kParalysis);
  // TopStatesForDisplay fills five slots, highest priority first and ties by higher id, and pads
  // the unused slots with 0.
  EXPECT_EQ(a.TopStatesForDisplay(), (std::array<int, 5>{kParalysis, kSleep, 0, 0, 0}));
  // Adding Death also drops HP to 0.
  a.AddState(kDeath);
  EXPECT_EQ(a.Hp, 0);
  EXPECT_FALSE(a.IsAlive());
  a.RemoveState(kDeath);
  // Removing Death brings HP back to 1, not 0, so the actor is alive again.
  EXPECT_EQ(a.Hp, 1);
}

TEST_F(Battler, StateIdsOutsideTheTableAreNotHeld) {
  TLcfgPlayerItem& a = alex();
  // Id 0, a negative id, one past the table and a far-off id are all ignored by AddState and
  // SetStateTurns, so StateTurns reads 0 for each.
  for (int id : {0, -3, kStateCount + 1, 70000}) {
    a.AddState(id);
    a.SetStateTurns(id, 4);
    EXPECT_EQ(a.StateTurns(id), 0) << id;
  }
  // With no state held, the top state is 0, shown as "Normal" with colour 0.
  EXPECT_EQ(a.TopState(), 0);
  EXPECT_EQ(a.StateName(), "Normal");
  EXPECT_EQ(a.StateColor(), 0);
}

// Each case adds one state (0 means none) and checks all four restriction queries. Sleep and
// paralysis both stop action, but only paralysis counts as incapacitated. Confusion still acts,
// but hits allies at random.
TEST_F(Battler, Restrictions) {
  struct Case {
    int state;
    bool canAct, incapacitated, alliesAtRandom, normal;
  };
  const Case cases[] = {
      {0, true, false, false, true},
      {kSleep, false, false, false, false},     // release chance 50: only cannot act
      {kParalysis, false, true, false, false},  // release chance 0: incapacitated
      {kConfusion, true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    TLcfgPlayerItem& a = alex();
    // FullRecover clears the state from the previous case, so each case starts from only its own
    // state.
    a.FullRecover();
    a.AddState(c.state);
    EXPECT_EQ(a.CanAct(), c.canAct);
    EXPECT_EQ(a.IsIncapacitated(), c.incapacitated);
    EXPECT_EQ(a.AttacksAlliesAtRandom(), c.alliesAtRandom);
    // None of the cases makes the actor attack enemies at random.
    EXPECT_FALSE(a.AttacksEnemiesAtRandom());
    EXPECT_EQ(a.ActsNormally(), c.normal);
  }
}

TEST_F(Battler, EffectiveParametersWithStates) {
  TLcfgPlayerItem& a = alex();
  // Bases of 38 and 30 make the halved and doubled values exact: 19 and 76, 15 and 60.
  ASSERT_EQ(a.BaseAttack(), 38);
  ASSERT_EQ(a.BaseSpirit(), 30);
  struct Case {
    std::vector<int> states;
    int attack, spirit;
  };
  const Case cases[] = {
      {{}, 38, 30},
      {{kHalfAttack}, 19, 30},
      {{kDoubleAttack}, 76, 30},
      {{kHalfAttack, kDoubleAttack}, 38, 30},  // both kinds: unchanged
      {{kHalfSpirit}, 38, 15},
      {{kDoubleSpirit}, 38, 60},
      {{kHalfSpirit, kDoubleSpirit}, 38, 15},  // only the lower id counts
  };
  for (const Case& c : cases) {
    // FullRecover clears the states added by the previous case, which is why the first case of the
    // table can expect the plain bases.
    a.FullRecover();
    for (int s : c.states) a.AddState(s);
    EXPECT_EQ(a.Attack(), c.attack) << testing::PrintToString(c.states);
    EXPECT_EQ(a.Spirit(), c.spirit) << testing::PrintToString(c.states);
  }
  // Halving never goes below 1; the battle change counts before the states.
  a.FullRecover();
  // 38 - 37 leaves 1 before the halving state applies, so the halved 0 is raised back to 1.
  a.AttackMod = -37;
  a.AddState(kHalfAttack);
  EXPECT_EQ(a.Attack(), 1);
}

// ChangeBattleParam returns the change actually applied and keeps the running change between
// -(base / 2) and +base. From -50, a request of 1000 moves by 151 up to the cap of 101. A second
// huge request adds 0. An unknown parameter index such as 7 changes nothing.
TEST_F(Battler, BattleChangeIsLimitedByTheBase) {
  TLcfgPlayerItem& a = alex();
  // The bonus is chosen so the base is exactly 101, an odd number, which makes the lower limit 101
  // / 2 = 50 after truncation.
  a.AttackBonus = 101 - a.BaseAttack();
  ASSERT_EQ(a.BaseAttack(), 101);
  EXPECT_EQ(a.ChangeBattleParam(TLcfgUnitItem::bpAttack, -500), -50);
  EXPECT_EQ(a.AttackMod, -50);
  EXPECT_EQ(a.ChangeBattleParam(TLcfgUnitItem::bpAttack, 1000), 151);
  EXPECT_EQ(a.AttackMod, 101);
  EXPECT_EQ(a.ChangeBattleParam(TLcfgUnitItem::bpAttack, INT32_MAX), 0);
  // Starting from no change, INT32_MIN reaches only the lower limit of minus half the defence
  // base.
  EXPECT_EQ(a.ChangeBattleParam(TLcfgUnitItem::bpDefence, INT32_MIN), -(a.BaseDefence() / 2));
  EXPECT_EQ(a.ChangeBattleParam(7, 10), 0);
}

// For kBlade, a shift of -1, 0 or +1 moves the base rank of 2 within 1 to 3. Each Raise or Lower
// moves one step and returns false, changing nothing, once at the limit. Attribute 9 lies outside
// the table, so it never shifts and reads 0. EndBattleCleanup sets the shifts back to 0.
TEST_F(Battler, ElementShiftsMoveOneStepWithinTheRanks) {
  TLcfgPlayerItem& a = alex();
  EXPECT_EQ(a.EffectiveAttributeRank(kBlade), 2);
  EXPECT_TRUE(a.LowerAttributeShift(kBlade));
  EXPECT_FALSE(a.LowerAttributeShift(kBlade));  // already -1
  EXPECT_EQ(a.EffectiveAttributeRank(kBlade), 1);
  EXPECT_TRUE(a.RaiseAttributeShift(kBlade));
  EXPECT_TRUE(a.RaiseAttributeShift(kBlade));
  EXPECT_FALSE(a.RaiseAttributeShift(kBlade));
  EXPECT_EQ(a.EffectiveAttributeRank(kBlade), 3);
  EXPECT_FALSE(a.RaiseAttributeShift(9));  // outside the table
  EXPECT_EQ(a.AttributeShift(9), 0);
  a.EndBattleCleanup();
  EXPECT_EQ(a.AttributeShift(kBlade), 0);
}

// Every HP and MP call returns the amount actually moved, not the amount asked for. LoseHp with
// false stops at 1 HP, and with true may kill and adds kDeath. A dead actor neither gains nor
// loses HP. DrainHp keeps the same 1 HP floor and counts a pop-up only when HP really fell.
TEST_F(Battler, HpAndMpChanges) {
  TLcfgPlayerItem& a = alex();
  a.FullRecover();
  const int max = a.MaxHp();
  EXPECT_EQ(a.LoseHp(30, false), 30);
  EXPECT_EQ(a.GainHp(1000), 30);
  EXPECT_EQ(a.Hp, max);
  // Asking for max + 5 removes only max - 1, leaving the actor at 1 HP.
  EXPECT_EQ(a.LoseHp(max + 5, false), max - 1);  // cannot kill: 1 HP stays
  EXPECT_EQ(a.Hp, 1);
  EXPECT_EQ(a.LoseHp(INT32_MAX, true), 1);
  EXPECT_TRUE(a.HasState(kDeath));
  EXPECT_EQ(a.GainHp(50), 0);  // the dead gain nothing
  EXPECT_EQ(a.LoseHp(5, true), 0);
  a.FullRecover();
  const int popups = a.PopupCount;
  EXPECT_EQ(a.DrainHp(0, false), 0);
  EXPECT_EQ(a.PopupCount, popups);  // nothing fell, no pop-up
  EXPECT_EQ(a.DrainHp(INT32_MAX, false), max - 1);
  EXPECT_EQ(a.PopupCount, popups + 1);
  // MP is capped at max, so the INT32_MAX gain restores only the 10 just lost. A negative loss
  // such as INT32_MIN moves nothing and returns 0.
  EXPECT_EQ(a.LoseMp(10), 10);
  EXPECT_EQ(a.GainMp(INT32_MAX), 10);
  EXPECT_EQ(a.LoseMp(INT32_MIN), 0);
}

TEST_F(Battler, SkillCostsAndSeals) {
  TLcfgPlayerItem& a = alex();
  // The bonus sets max MP to exactly 99, so fire's 5% comes out at 4.95 and is cut to 4.
  a.MaxMpBonus = 99 - a.MaxMp();
  a.FullRecover();
  ASSERT_EQ(a.MaxMp(), 99);
  const TLcfSkillItem& fire = *LcfSkill->ItemById(kFire);
  const TLcfSkillItem& heal = *LcfSkill->ItemById(kHeal);
  EXPECT_EQ(a.SkillMpCost(fire), 4);  // 5% of 99
  EXPECT_EQ(a.SkillMpCost(heal), 5);
  // With the ring in equipment slot 4, fire's 4 halves to 2 and heal's 5 becomes 3.
  a.Equip(4, kRing);  // halves costs
  EXPECT_EQ(a.SkillMpCost(fire), 2);
  EXPECT_EQ(a.SkillMpCost(heal), 3);

  // CanUseSkill reads the global scene. Skill ids 0 and 99 fall outside the table and are never
  // usable.
  scene = scBattle;
  EXPECT_TRUE(a.CanUseSkill(kFire));
  EXPECT_FALSE(a.CanUseSkill(0));
  EXPECT_FALSE(a.CanUseSkill(99));
  // 1 MP is below fire's cost, which is 2 while the ring is worn.
  a.Mp = 1;
  EXPECT_FALSE(a.CanUseSkill(kFire));
  a.Mp = 99;
  a.AddState(kSilence);  // seals magical rate 5 and above: fire has 6, heal 3
  EXPECT_FALSE(a.CanUseSkill(kFire));
  EXPECT_TRUE(a.CanUseSkill(kHeal));
  // A physical element needs a weapon that carries it.
  EXPECT_TRUE(a.CanUseSkill(kSlash));
  // With slot 0 emptied, no weapon carries the slash element, so the skill becomes unusable.
  a.Unequip(0);
  EXPECT_FALSE(a.CanUseSkill(kSlash));
}

// The worldLinks callbacks capture the local variables by reference, so later changes to escapeMap
// or inVehicle change what CanUseSkill sees. In the menu, Escape needs an escape map id other than
// 0, and being in a vehicle then blocks both Escape and Warp.
TEST_F(Battler, SkillsByScene) {
  TLcfgPlayerItem& a = alex();
  a.FullRecover();
  int teleports = 2, escapeMap = 0;
  bool inVehicle = false;
  worldLinks.teleportEntries = [&] { return teleports; };
  worldLinks.escapeMapId = [&] { return escapeMap; };
  worldLinks.inVehicle = [&] { return inVehicle; };
  struct Case {
    int scene, skill;
    bool usable;
  };
  const Case cases[] = {
      {scMenu, kHeal, true},     {scMenu, kFire, false},   {scMenu, kWarp, true},
      {scMenu, kEscape, false},  {scMenu, kAlarm, true},   {scBattle, kFire, true},
      {scBattle, kAlarm, false}, {scBattle, kWarp, false}, {scField, kHeal, false},
  };
  for (const Case& c : cases) {
    scene = c.scene;
    EXPECT_EQ(a.CanUseSkill(c.skill), c.usable) << c.scene << " " << c.skill;
  }
  scene = scMenu;
  escapeMap = 3;
  EXPECT_TRUE(a.CanUseSkill(kEscape));
  inVehicle = true;
  EXPECT_FALSE(a.CanUseSkill(kEscape));
  EXPECT_FALSE(a.CanUseSkill(kWarp));
}

// In battle, a state that seals the queued skill cancels the action: Kind becomes akNothing,
// Charged drops to 0 and the pose switches to psState. Death then sets psDead and zeroes both the
// battle change and the gauge. Because Death outranks Silence, Silence is removed. Removing Death
// returns the actor to psStanding.
TEST_F(Battler, StatesInBattleStopTheQueuedAction) {
  TLcfgPlayerItem& a = alex();
  a.FullRecover();
  scene = scBattle;
  a.Act.Kind = TLcfgUnitActItem::akSkill;
  a.Act.SkillId = kFire;
  a.Charged = 1;
  a.AddState(kSilence);  // the skill is sealed now
  EXPECT_EQ(a.Act.Kind, TLcfgUnitActItem::akNothing);
  EXPECT_EQ(a.Charged, 0);
  EXPECT_EQ(a.Pose, TLcfgUnitItem::psState);
  a.AttackMod = 5;
  a.Gauge = 1000;
  a.LoseHp(INT32_MAX, true);
  EXPECT_EQ(a.Pose, TLcfgUnitItem::psDead);
  EXPECT_EQ(a.AttackMod, 0);
  EXPECT_EQ(a.Gauge, 0);
  EXPECT_FALSE(a.HasState(kSilence));  // outranked by death
  a.RemoveState(kDeath);
  EXPECT_EQ(a.Pose, TLcfgUnitItem::psStanding);
}

// One action's ageing of a single state, on an actor of max HP 200 and max
// MP 50. A state held longer than its hold turns ends when RandInt(100) is
// below its release chance (0 never, 100 always); otherwise it counts a turn
// and changes HP by max HP x percent / 100 + amount (and MP likewise).
TEST_F(Battler, StatesAgePerAction) {
  // The values given to HpEffect and MpEffect: 0 subtracts the per-turn change, 1 adds it.
  enum : int { kLose = 0, kGain = 1 };
  struct Case {
    const char* what;
    int hold, release, turns;
    int hpPercent, hpAmount, hpEffect, mpPercent, mpAmount, mpEffect;
    int hp, mp;
    int turnsAfter, hpAfter, mpAfter;  // turnsAfter 0: the state ended
  };
  // Turns is the count before ageing. A state that stays ends one turn higher, so 2 becomes 3 and
  // 9 becomes 10. A release chance of 0 with hold 9 keeps the state, so the HP and MP rows test
  // only the change. In the MP rows, integer division truncates 350 / 100 to 3 before the amount
  // of 2 is added.
  const Case cases[] = {
      {"2 turns held of 2: not past the hold yet", 2, 100, 2, 0, 0, kLose, 0, 0, kLose, 100, 20, 3, 100, 20},
      {"3 turns held of 2, release 100: ends", 2, 100, 3, 0, 0, kLose, 0, 0, kLose, 100, 20, 0, 100, 20},
      {"hold 0, release 100: ends at its first ageing", 0, 100, 1, 0, 0, kLose, 0, 0, kLose, 100, 20, 0, 100, 20},
      {"release 0 never ends it", 0, 0, 9, 0, 0, kLose, 0, 0, kLose, 100, 20, 10, 100, 20},
      {"lose 200 x 10 / 100 + 5 = 25 HP", 9, 0, 1, 10, 5, kLose, 0, 0, kLose, 100, 20, 2, 75, 20},
      {"gain 25 HP", 9, 0, 1, 10, 5, kGain, 0, 0, kLose, 100, 20, 2, 125, 20},
      {"the loss never kills: 10 - 25 leaves 1", 9, 0, 1, 10, 5, kLose, 0, 0, kLose, 10, 20, 2, 1, 20},
      {"the gain stops at max HP", 9, 0, 1, 10, 5, kGain, 0, 0, kLose, 190, 20, 2, 200, 20},
      {"lose 50 x 7 / 100 + 2 = 3 + 2 MP (not 5.5)", 9, 0, 1, 0, 0, kLose, 7, 2, kLose, 100, 20, 2, 100, 15},
      {"gain 5 MP", 9, 0, 1, 0, 0, kLose, 7, 2, kGain, 100, 20, 2, 100, 25},
      {"the MP loss stops at 0", 9, 0, 1, 0, 0, kLose, 7, 2, kLose, 100, 3, 2, 100, 0},
      {"a state that ends changes nothing more", 0, 100, 5, 10, 5, kLose, 7, 2, kLose, 100, 20, 0, 100, 20},
  };
  scene = scBattle;
  TLcfgPlayerItem& a = alex();
  // The bonuses fix max HP at 200 and max MP at 50, the bases the percentages in the table are
  // worked from.
  a.MaxHpBonus = 200 - a.MaxHp();
  a.MaxMpBonus = 50 - a.MaxMp();
  ASSERT_EQ(a.MaxHp(), 200);
  ASSERT_EQ(a.MaxMp(), 50);
  // Every case rewrites the one shared kWeak record in the database, so no earlier case's values
  // carry over into the state definition.
  TLcfStatusItem& state = database->Status.Need(kWeak);
  for (const Case& c : cases) {
    state.HoldTurns = c.hold;
    state.ReleaseChance = c.release;
    state.HpTurnPercent = c.hpPercent;
    state.HpTurnAmount = c.hpAmount;
    state.HpEffect = c.hpEffect;
    state.MpTurnPercent = c.mpPercent;
    state.MpTurnAmount = c.mpAmount;
    state.MpEffect = c.mpEffect;
    // HP, MP and the held turns are set afresh for each case, so a case never inherits the result
    // of the one before.
    a.SetStateTurns(kWeak, c.turns);
    a.Hp = c.hp;
    a.Mp = c.mp;
    // TurnStates ages the held state once, then either ends it or applies the per-turn HP and MP
    // change.
    a.TurnStates();
    EXPECT_EQ(a.StateTurns(kWeak), c.turnsAfter) << c.what;
    EXPECT_EQ(a.Hp, c.hpAfter) << c.what;
    EXPECT_EQ(a.Mp, c.mpAfter) << c.what;
  }
}

// EndBattleCleanup keeps kPoison but drops kHalfSpirit and clears DefenceMod. Stepping then
// applies Poison's HP loss on even step counts only. Step 4 takes 3 HP and counts one flash.
TEST_F(Battler, EndOfBattleAndSteps) {
  TLcfgPlayerItem& a = alex();
  a.FullRecover();
  a.AddState(kPoison);  // persists, no release chance
  a.AddState(kHalfSpirit);
  a.DefenceMod = 7;
  a.EndBattleCleanup();
  EXPECT_TRUE(a.HasState(kPoison));
  EXPECT_FALSE(a.HasState(kHalfSpirit));
  EXPECT_EQ(a.DefenceMod, 0);
  const int hp = a.Hp;
  a.StepStates(3);  // every 2nd step
  EXPECT_EQ(a.Hp, hp);
  a.StepStates(4);
  EXPECT_EQ(a.Hp, hp - 3);
  EXPECT_EQ(flashes, 1);
  // At 2 HP, a step loss of 3 stops at 1.
  a.Hp = 2;
  a.StepStates(6);
  EXPECT_EQ(a.Hp, 1);  // steps never kill
}

}  // namespace
