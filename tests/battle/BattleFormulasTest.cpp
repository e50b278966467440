// The damage, hit, critical, escape, skill and gauge formulas, each checked
// on a table of cases worked out by hand from the rules' words, plus the edge
// cases of the blows themselves.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/BattleTestDatabase.h"

namespace {

using namespace battletest;

// A battler whose answers a test sets directly.
class StubBattler : public TLcfgUnitItem {
 public:
  // Every answer the battle rules ask for comes from a public field below, so a test sets attack,
  // rank or evasion flags directly instead of building equipment and states. ClearUnit runs in the
  // constructor to reset the base record, and actor_ alone decides which side the stub is on.
  explicit StubBattler(bool actor) : actor_(actor) { ClearUnit(); }
  void DescribeField(int, TCatalogVarData&, bool) override {}
  std::string GetName() const override { return "Stub"; }
  int MaxHp() const override { return maxHp; }
  int MaxMp() const override { return maxMp; }
  int BaseAttack() const override { return attack; }
  int BaseDefence() const override { return defence; }
  int BaseSpirit() const override { return spirit; }
  int BaseAgility() const override { return agility; }
  // One rank for every element: whatever element the rules look up, the target answers with rank.
  int AttributeRank(int) const override { return rank; }
  int StateRank(int) const override { return stateRank; }
  // The weapon carries at most one element; weaponAttribute 0 names none, since the elements are
  // numbered from 1.
  bool WeaponHasAttribute(int id) const override { return id == weaponAttribute; }
  double CriticalRate() const override { return critical; }
  int HitRate() const override { return hit; }
  bool IsActor() const override { return actor_; }
  bool IgnoresEvasion() const override { return ignoresEvasion; }
  bool RaisesEvasion() const override { return raisesEvasion; }
  bool PreventsCritical() const override { return preventsCritical; }
  bool HasSuperGuard() const override { return superGuard; }

  // The defaults give the base case used throughout: attack 100 against defence 40 is 50 - 10 =
  // 40, and rank 2 is the 100 % rank in the cases below.
  int maxHp = 9999, maxMp = 999, attack = 100, defence = 40, spirit = 50, agility = 50;
  int rank = 2, stateRank = 0, weaponAttribute = 0, hit = 90;
  double critical = 0;
  bool ignoresEvasion = false, raisesEvasion = false, preventsCritical = false, superGuard = false;

 private:
  bool actor_;
};

// Sets blade's rates for ranks A and E and flame's for rank A. The other ranks come from
// BattleFixture, and the cases rely on blade giving 200 % at B, 100 % at C and 50 % at D.
class Formulas : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    // Element 1 (physical) rates by rank A..E, element 2 (magical).
    database->Attrib.Need(kBlade).Rates[0] = 150;
    database->Attrib.Need(kBlade).Rates[4] = -50;
    database->Attrib.Need(kFlame).Rates[0] = 250;
  }
};

// Attack 100 against defence 40 gives 100 / 2 - 40 / 4 = 40 before the rows
// and the element, unless a row says otherwise.
TEST_F(Formulas, PhysicalDamageByRowsLayoutsAndElements) {
  // attackerRow and targetRow use 0 for the front row and 1 for the back, as the case names read
  // them.
  struct Case {
    const char* what;
    bool actorAttacks, actorTarget;
    int layout, attack, defence, attackerRow, targetRow;
    int element, rank;  // the attacker's weapon element, the target's rank for it (0 A .. 4 E)
    int expected;
  };
  const Case cases[] = {
      {"monster on a front-row actor", false, true, blNormal, 100, 40, 0, 0, 0, 2, 40},
      {"monster on a back-row actor: 40 x 75 / 100", false, true, blNormal, 100, 40, 0, 1, 0, 2, 30},
      {"front-row actor on a monster: 40 x 125 / 100", true, false, blNormal, 100, 40, 0, 0, 0, 2, 50},
      {"back-row actor on a monster", true, false, blNormal, 100, 40, 1, 0, 0, 2, 40},
      {"initiative rows as normal: front-row bonus", true, false, blInitiative, 100, 40, 0, 0, 0, 2, 50},
      {"back attack: the back row gets the bonus", true, false, blBackAttack, 100, 40, 1, 0, 0, 2, 50},
      {"back attack: the front row does not", true, false, blBackAttack, 100, 40, 0, 0, 0, 2, 40},
      {"back attack: a front-row actor is shielded", false, true, blBackAttack, 100, 40, 0, 0, 0, 2, 30},
      {"back attack: a back-row actor is not", false, true, blBackAttack, 100, 40, 0, 1, 0, 2, 40},
      {"surround: every actor gets the bonus", true, false, blSurround, 100, 40, 1, 0, 0, 2, 50},
      {"surround: every actor is shielded", false, true, blSurround, 100, 40, 0, 0, 0, 2, 30},
      {"pincer: no bonus", true, false, blPincer, 100, 40, 0, 0, 0, 2, 40},
      {"pincer: no shield", false, true, blPincer, 100, 40, 0, 1, 0, 2, 40},
      {"actor on a back-row actor: 40 -> 50 -> 50 x 75 / 100 = 37.5", true, true, blNormal, 100, 40, 0, 1, 0, 2, 37},
      {"each half truncated: 31 / 2 - 7 / 4 = 15 - 1 (not 13.75)", false, true, blNormal, 31, 7, 0, 0, 0, 2, 14},
      {"14 x 125 / 100 = 17.5", true, false, blNormal, 31, 7, 0, 0, 0, 2, 17},
      {"14 x 75 / 100 = 10.5", false, true, blNormal, 31, 7, 0, 1, 0, 2, 10},
      {"5 - 25 is no damage, whatever the rows", true, false, blNormal, 10, 100, 0, 0, 0, 2, 0},
      {"blade on rank A: 40 x 150 / 100", true, false, blNormal, 100, 40, 1, 0, kBlade, 0, 60},
      {"blade on rank B: 40 x 200 / 100", true, false, blNormal, 100, 40, 1, 0, kBlade, 1, 80},
      {"blade on rank D: 40 x 50 / 100", true, false, blNormal, 100, 40, 1, 0, kBlade, 3, 20},
      {"blade on rank E: 40 x -50 / 100", true, false, blNormal, 100, 40, 1, 0, kBlade, 4, -20},
      {"a weapon without element ignores the rank", true, false, blNormal, 100, 40, 1, 0, 0, 0, 40},
      {"row bonus before the element: 14 -> 17 -> 17 x 150 / 100 = 25.5", true, false, blNormal, 31, 7, 0, 0, kBlade, 0,
       25},
  };
  // Each case builds a fresh attacker and target, so nothing carries from one row to the next
  // except battle->Layout, which every case sets.
  for (const Case& c : cases) {
    battle->Layout = c.layout;
    StubBattler attacker(c.actorAttacks), target(c.actorTarget);
    attacker.attack = c.attack;
    attacker.Row = c.attackerRow;
    attacker.weaponAttribute = c.element;
    target.defence = c.defence;
    target.Row = c.targetRow;
    target.rank = c.rank;
    EXPECT_EQ(battle->PhysicalDamage(attacker, target), c.expected) << c.what;
  }
}

// Alex's sword is taken off and his attack bonus set so his bare-hand attack is exactly 100, and
// the assertion stops the test if it lands elsewhere. In the front row he deals 40 x 125 / 100 =
// 50. In the back row he deals 40, and against a back-row target 40 x 75 / 100 = 30.
TEST_F(Formulas, HandDamageOfAFrontRowActorAndItsVariance) {
  // Attack 100 against defence 40: 50 - 10 = 40, and 50 from the front row.
  TLcfgPlayerItem& alex = Member(0);
  alex.Unequip(0);
  alex.AttackBonus = 100 - alex.HandAttack();
  ASSERT_EQ(alex.HandAttack(), 100);
  StubBattler target(false);
  target.defence = 40;
  alex.Row = 0;
  EXPECT_EQ(battle->HandDamage(alex, target), 50);
  alex.Row = 1;
  EXPECT_EQ(battle->HandDamage(alex, target), 40);
  target.Row = 1;  // a target's row counts for an actor's blow, whatever its side
  EXPECT_EQ(battle->HandDamage(alex, target), 30);
  int low = 1000, high = 0;
  // 2000 draws of Vary(50, 4) must reach both ends of 50 ± 10, the same width the skill variance
  // table gives for power 50 and variance 4. Zero and negative values come back unchanged.
  for (int i = 0; i < 2000; ++i) {
    const int d = TLcfBattleRules::Vary(50, 4);
    low = std::min(low, d);
    high = std::max(high, d);
  }
  EXPECT_EQ(low, 40);
  EXPECT_EQ(high, 60);
  EXPECT_EQ(TLcfBattleRules::Vary(0, 4), 0);
  EXPECT_EQ(TLcfBattleRules::Vary(-5, 4), -5);
}

TEST_F(Formulas, AttributeRatesCombinePhysicalAndMagical) {
  // A skill of both elements on ranks that give 150 % (blade A) and 250 %
  // (flame A), then a negative physical rate.
  TLcfSkillItem& skill = database->Skill.Need(kMirror);
  SetList(skill.Attributes, {1, 1});
  StubBattler user(false), target(true);
  target.rank = 0;
  skill.Power = 100;
  // Attributes {1, 1} gives kMirror both elements, and the rates multiply with truncation after
  // each step: 100 x 150 / 100 = 150, then 150 x 250 / 100 = 375.
  EXPECT_EQ(battle->SkillValue(user, skill, target), 100 * 150 / 100 * 250 / 100);
  target.rank = 2;  // 100 % and 100 %
  EXPECT_EQ(battle->SkillValue(user, skill, target), 100);
  target.rank = 4;  // blade -50 %, flame 0 %: a negative rate, so the lower rate alone
  EXPECT_EQ(battle->SkillValue(user, skill, target), -50);
  // Flame alone at rank E gives 0; with no elements at all the power passes through as 100.
  SetList(skill.Attributes, {0, 1});
  EXPECT_EQ(battle->SkillValue(user, skill, target), 0);
  SetList(skill.Attributes, {});
  EXPECT_EQ(battle->SkillValue(user, skill, target), 100);
}

// The miss chance in percent. Unless a row says otherwise: the normal layout,
// both agilities 50 (factor (50 / 50 - 1) x 0.5 + 1 = 1), no states, a monster
// striking a front-row actor.
TEST_F(Formulas, MissChanceByHitRatesAgilityEvasionAndRows) {
  struct Case {
    const char* what;
    bool hand, actorTarget;
    int layout, hit;
    int weakRate, blessingRate;  // hit rates of two states the attacker holds; 0: not held
    int attackerAgility, targetAgility;
    bool ignoresEvasion, raisesEvasion;
    int targetRow;
    double expected;
  };
  const Case cases[] = {
      {"hit 90: 100 - 90", false, true, blNormal, 90, 0, 0, 50, 50, false, false, 0, 10},
      {"hit 70 (usually misses)", false, true, blNormal, 70, 0, 0, 50, 50, false, false, 0, 30},
      {"hit 100 never misses", false, true, blNormal, 100, 0, 0, 50, 50, false, false, 0, 0},
      {"hit 0 always misses", false, true, blNormal, 0, 0, 0, 50, 50, false, false, 0, 100},
      {"state rate 50 x hit 95 = 4750, / 100 = 47 (not 47.5)", false, true, blNormal, 95, 50, 0, 50, 50, false, false,
       0, 53},
      {"the lower of two state rates: 80 x 90 / 100 = 72", false, true, blNormal, 90, 95, 80, 50, 50, false, false, 0,
       28},
      {"target twice as fast: (2 - 1) x 0.5 + 1 = 1.5, x 10", false, true, blNormal, 90, 0, 0, 50, 100, false, false, 0,
       15},
      {"target a quarter as fast: (0.25 - 1) x 0.5 + 1 = 0.625, x 10", false, true, blNormal, 90, 0, 0, 100, 25, false,
       false, 0, 6.25},
      {"target 30 against 20: 1.25 x 30", false, true, blNormal, 70, 0, 0, 20, 30, false, false, 0, 37.5},
      {"raised evasion: 10 + 25", false, true, blNormal, 90, 0, 0, 50, 50, false, true, 0, 35},
      {"a back-row actor: 10 + 25", false, true, blNormal, 90, 0, 0, 50, 50, false, false, 1, 35},
      {"initiative rows as normal", false, true, blInitiative, 90, 0, 0, 50, 50, false, false, 1, 35},
      {"back attack: the front row is shielded", false, true, blBackAttack, 90, 0, 0, 50, 50, false, false, 0, 35},
      {"back attack: the back row is not", false, true, blBackAttack, 90, 0, 0, 50, 50, false, false, 1, 10},
      {"surround: every actor", false, true, blSurround, 90, 0, 0, 50, 50, false, false, 0, 35},
      {"pincer: none", false, true, blPincer, 90, 0, 0, 50, 50, false, false, 1, 10},
      {"a hand blow on a monster in a surround", true, false, blSurround, 90, 0, 0, 50, 50, false, false, 0, 35},
      {"a hand blow on a monster (front row) in a back attack", true, false, blBackAttack, 90, 0, 0, 50, 50, false,
       false, 0, 35},
      {"any other blow on a monster: no row rule", false, false, blSurround, 90, 0, 0, 50, 50, false, false, 0, 10},
      {"agility first, then both additions: 1.5 x 10 + 25 + 25", false, true, blNormal, 90, 0, 0, 50, 100, false, true,
       1, 65},
      {"ignoring evasion leaves only the hit rates", false, true, blNormal, 90, 0, 0, 50, 100, true, true, 1, 10},
      {"ignoring evasion keeps the state rate", false, true, blNormal, 95, 50, 0, 50, 100, true, true, 1, 53},
  };
  // Each iteration rewrites both states' HitRate in the shared database, so a rate from an earlier
  // case never lingers. The stubs are fresh, so states added earlier are gone too.
  for (const Case& c : cases) {
    battle->Layout = c.layout;
    StubBattler attacker(c.hand), target(c.actorTarget);
    attacker.hit = c.hit;
    attacker.agility = c.attackerAgility;
    attacker.ignoresEvasion = c.ignoresEvasion;
    for (auto [state, rate] : {std::pair{kWeak, c.weakRate}, std::pair{kBlessing, c.blessingRate}}) {
      database->Status.Need(state).HitRate = rate;
      if (rate > 0) attacker.AddState(state);
    }
    target.agility = c.targetAgility;
    target.raisesEvasion = c.raisesEvasion;
    target.Row = c.targetRow;
    // Expected values such as 6.25 and 37.5 are fractional, so the comparison is on doubles.
    EXPECT_DOUBLE_EQ(battle->MissChance(attacker, target, c.hand), c.expected) << c.what;
  }
}

// A monster's critical rate is 100 / CriticalChance when it has critical hits, so 8 gives 12.5 and
// 1 gives 100. A chance of 0, a negative chance or CriticalHits off gives 0. The target then
// decides: an actor that prevents criticals gets none, and so does a monster target.
TEST_F(Formulas, CriticalChanceOfMonstersAndItsExceptions) {
  struct Case {
    bool criticalHits;
    int chance;
    double expected;
  };
  const Case cases[] = {{true, 8, 12.5}, {true, 1, 100}, {true, 0, 0}, {true, -3, 0}, {false, 8, 0}};
  StubBattler actor(true);
  for (const Case& c : cases) {
    // The database record is changed before each bat is made, and bat reaches it only through
    // MonsterId.
    database->Monster.Need(kBat).CriticalHits = c.criticalHits;
    database->Monster.Need(kBat).CriticalChance = c.chance;
    TLcfgMonsterItem bat;
    bat.MonsterId = kBat;
    EXPECT_DOUBLE_EQ(bat.CriticalRate(), c.expected) << c.chance;
    EXPECT_DOUBLE_EQ(battle->CriticalChance(bat, actor), c.expected);
    // preventsCritical is set and cleared inside the case, so the next case starts without it.
    actor.preventsCritical = true;
    EXPECT_EQ(battle->CriticalChance(bat, actor), 0);
    actor.preventsCritical = false;
    TLcfgMonsterItem other;
    EXPECT_EQ(battle->CriticalChance(bat, other), 0) << "no critical hits on one's own side";
  }
}

// A skill's value without variance: power + the user's attack x physical rate
// / 20 + its spirit x magical rate / 40, less the target's defence x physical
// rate / 40 and spirit x magical rate / 80 on enemies, each division
// truncated on its own.
TEST_F(Formulas, SkillValueByScopeAndRates) {
  // ignoreDefence drops only the subtraction. The scope cases show that the user and allies never
  // have defence or spirit subtracted.
  struct Case {
    const char* what;
    uint8_t scope;
    bool ignoreDefence;
    int power, physical, magical;
    int userAttack, userSpirit, targetDefence, targetSpirit;
    int expected;
  };
  const Case cases[] = {
      {"power alone", TLcfSkillItem::ssOneEnemy, false, 30, 0, 0, 100, 50, 40, 30, 30},
      {"10 + 100 x 10 / 20 - 40 x 10 / 40", TLcfSkillItem::ssOneEnemy, false, 10, 10, 0, 100, 50, 40, 30, 50},
      {"all enemies: the same", TLcfSkillItem::ssAllEnemies, false, 10, 10, 0, 100, 50, 40, 30, 50},
      {"ignoring defence: 10 + 50", TLcfSkillItem::ssOneEnemy, true, 10, 10, 0, 100, 50, 40, 30, 60},
      {"on oneself: no defence", TLcfSkillItem::ssSelf, false, 10, 10, 0, 100, 50, 40, 30, 60},
      {"on an ally: no defence", TLcfSkillItem::ssOneAlly, false, 10, 10, 0, 100, 50, 40, 30, 60},
      {"on all allies: no defence", TLcfSkillItem::ssAllAllies, false, 10, 10, 0, 100, 50, 40, 30, 60},
      {"50 x 10 / 40 = 12 less 30 x 10 / 80 = 3 (not 12.5 - 3.75)", TLcfSkillItem::ssOneEnemy, false, 0, 0, 10, 100, 50,
       40, 30, 9},
      {"5 + 99 / 20 + 147 / 40 - 150 / 40 - 315 / 80 = 5 + 4 + 3 - 3 - 3", TLcfSkillItem::ssOneEnemy, false, 5, 3, 7,
       33, 21, 50, 45, 6},
      {"the same on an ally: 5 + 4 + 3", TLcfSkillItem::ssOneAlly, false, 5, 3, 7, 33, 21, 50, 45, 12},
      {"5 - 9990 / 40 is no effect", TLcfSkillItem::ssOneEnemy, false, 0, 10, 0, 10, 50, 999, 30, 0},
      {"no cap here: 9999 + 99990 / 20", TLcfSkillItem::ssOneAlly, false, 9999, 10, 0, 9999, 50, 40, 30, 14998},
  };
  // Variance 0 makes every value exact, so one call per case is enough.
  TLcfSkillItem& skill = database->Skill.Need(kMirror);
  skill.Variance = 0;
  for (const Case& c : cases) {
    skill.Scope = c.scope;
    skill.IgnoreDefence = c.ignoreDefence;
    skill.Power = c.power;
    skill.PhysicalRate = c.physical;
    skill.MagicalRate = c.magical;
    StubBattler user(true), target(false);
    user.attack = c.userAttack;
    user.spirit = c.userSpirit;
    target.defence = c.targetDefence;
    target.spirit = c.targetSpirit;
    EXPECT_EQ(battle->SkillValue(user, skill, target), c.expected) << c.what;
  }
}

// The width w is power x variance / 10, at least 1 when the value is not 0, and results run from
// value - w / 2 to that plus w. The test relies on 2000 calls reaching both ends, and power 0
// stays 0 whatever the variance.
TEST_F(Formulas, SkillVarianceSpansTenthsOfTheValue) {
  struct Case {
    int power, variance, low, high;
  };
  const Case cases[] = {
      {50, 4, 40, 60},  // w = 50 x 4 / 10 = 20: 50 - 10 .. 50 + 10
      {45, 3, 39, 52},  // w = 135 / 10 = 13: 45 - 13 / 2 = 39 .. 39 + 13
      {2, 1, 2, 3},     // w = max(1, 0) = 1: 2 - 0 .. 2 + 1
      {0, 5, 0, 0},     // nothing to vary
  };
  TLcfSkillItem& skill = database->Skill.Need(kMirror);
  // Both rates are 0, so the value before variance is the power alone.
  skill.PhysicalRate = skill.MagicalRate = 0;
  StubBattler user(true), target(false);
  for (const Case& c : cases) {
    skill.Power = c.power;
    skill.Variance = c.variance;
    int low = INT32_MAX, high = INT32_MIN;
    for (int i = 0; i < 2000; ++i) {
      const int v = battle->SkillValue(user, skill, target);
      low = std::min(low, v);
      high = std::max(high, v);
    }
    EXPECT_EQ(low, c.low) << c.power << " " << c.variance;
    EXPECT_EQ(high, c.high) << c.power << " " << c.variance;
  }
}

TEST_F(Formulas, EscapeChanceFromTheAverageAgilities) {
  // 150 - Round(100 x monsters' average / party's average), kept within 0..100; Round takes
  // halves to even. Worked values, both heroes at the party's average:
  struct Case {
    int monsters, party, chance;
  };
  const Case cases[] = {
      {10, 10, 50},  // equal: 150 - 100
      {7, 9, 72},    // 77.78 rounds to 78
      {9, 8, 38},    // 112.5 rounds down to the even 112
      {11, 8, 12},   // 137.5 rounds up to the even 138
      {5, 8, 88},    // 62.5 rounds down to 62
      {7, 8, 62},    // 87.5 rounds up to 88
      {5, 10, 100},  // 150 - 50 is over 100
      {20, 10, 0},   // 150 - 200 is under 0
      {1, 999, 100},
  };
  // Two slimes share the one database agility, so the monsters' average is exactly c.monsters.
  Start(kTwoSlimes);
  for (const Case& c : cases) {
    database->Monster.Need(kSlime).Agility = c.monsters;
    // The bonus is zeroed and then set to c.party minus the base agility, so both heroes' agility,
    // and so their average, is exactly c.party; the assertion checks the first hero.
    for (int i = 0; i < 2; ++i) {
      Member(i).AgilityBonus = 0;
      Member(i).AgilityBonus = c.party - Member(i).BaseAgility();
    }
    ASSERT_EQ(Member(0).Agility(), c.party);
    EXPECT_EQ(battle->EscapeChanceAtStart(), c.chance) << c.monsters << " vs " << c.party;
  }
}

// Gauge growth per frame: 300000 / (total agility x 100 / (agility + 1)),
// both divisions on integers.
TEST_F(Formulas, GaugeStepByAgility) {
  struct Case {
    int agility, total, step;
  };
  const Case cases[] = {
      {50, 200, 765},       // 20000 / 51 = 392; 300000 / 392 = 765
      {2, 7, 1287},         // 700 / 3 = 233 (233.3); 300000 / 233 = 1287 (as reals 1285)
      {1, 1, 6000},         // 100 / 2 = 50
      {99, 100, 3000},      // 10000 / 100 = 100
      {9999, 19998, 1507},  // 1999800 / 10000 = 199 (199.98); 300000 / 199 = 1507 (as reals 1500)
      {5, 0, 300000},       // no share of the field at all: full at once instead of a division by zero
  };
  // Truncating the inner division first makes the step larger than the real quotient, as the rows
  // for 2 of 7 and 9999 of 19998 show.
  for (const Case& c : cases)
    EXPECT_EQ(TLcfBattleRules::GaugeStep(c.agility, c.total), c.step) << c.agility << " of " << c.total;
}

// --- Blows
// ------------------------------------------------------------------------------------------

class Blows : public Formulas {
 protected:
  // A monster attacks an actor. The target sleeps so blows always land, and its HP starts at 9999,
  // the cap.
  StubBattler attacker{false}, target{true};
  void SetUp() override {
    Formulas::SetUp();
    target.AddState(kSleep);  // cannot act: never missed
    target.Hp = 9999;
  }
  // Damage of one blow.
  int Blow() {
    const int before = target.Hp;
    battle->AttackTarget(attacker, target);
    const int dealt = before - target.Hp;
    target.Hp = 9999;
    return dealt;
  }
};

// Base 40 varies by four tenths, w = 16, giving 32 to 48. A charge doubles and a critical triples,
// but both together still only triple. Every blow clears Charged, whether or not it was critical.
TEST_F(Blows, CriticalTriplesOnceAndClearsTheCharge) {
  attacker.attack = 100;  // base 50 - 10 = 40
  struct Case {
    double critical;
    bool charged;
    int low, high;
  };
  const Case cases[] = {
      {0, false, 32, 48},     // 40, w 16
      {0, true, 64, 96},      // 80, w 32
      {100, false, 96, 144},  // 120, w 48
      {100, true, 96, 144},   // tripled, not sextupled
  };
  for (const Case& c : cases) {
    attacker.critical = c.critical;
    int low = 100000, high = 0;
    for (int i = 0; i < 400; ++i) {
      // Charged is set again before each blow because the blow clears it.
      attacker.Charged = c.charged;
      const int d = Blow();
      low = std::min(low, d);
      high = std::max(high, d);
      EXPECT_EQ(attacker.Charged, 0);
    }
    EXPECT_EQ(low, c.low) << c.critical << " " << c.charged;
    EXPECT_EQ(high, c.high) << c.critical << " " << c.charged;
  }
}

// With hit 0 an awake target is never hit, yet a sleeping one always is. kBlink outweighs sleep:
// with both held and hit 100, every blow does nothing and PopupMiss is left at 1.
TEST_F(Blows, ASleepingTargetIsAlwaysHitAndAnAvoidingOneNever) {
  attacker.hit = 0;  // would always miss an awake target
  attacker.attack = 100;
  for (int i = 0; i < 50; ++i) EXPECT_GT(Blow(), 0);
  target.RemoveState(kSleep);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(Blow(), 0);
  attacker.hit = 100;
  target.AddState(kSleep);
  target.AddState(kBlink);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(Blow(), 0);
  EXPECT_EQ(target.PopupMiss, 1);
}

// Defending halves the loss and super guard with defending quarters it, but super guard alone
// changes nothing. 20000 is cut to 9999, and 3 quartered truncates to 0. DealDamage still returns
// true for a landed blow that takes nothing.
TEST_F(Blows, DefendingAndSuperGuardAndTheCap) {
  struct Case {
    bool defending, superGuard;
    int amount, lost;
  };
  const Case cases[] = {
      {false, false, 100, 100}, {true, false, 100, 50},      {true, true, 100, 25},
      {false, true, 100, 100},  {false, false, 20000, 9999}, {true, true, 3, 0},
  };
  for (const Case& c : cases) {
    target.Hp = 9999;
    // Act.Reset clears the previous case's defend action before this case chooses its own.
    target.Act.Reset();
    if (c.defending) target.Act.SetBasic(TLcfgUnitActItem::baDefend, 0, 0);
    target.superGuard = c.superGuard;
    EXPECT_TRUE(battle->DealDamage(target, c.amount, 0, 100));
    EXPECT_EQ(9999 - target.Hp, c.lost) << c.amount << " " << c.defending << c.superGuard;
  }
  EXPECT_FALSE(battle->DealDamage(target, 100, 0, 0)) << "a chance of 0 never hits";
}

// 200 / 2 - 40 / 4 = 90 before the element, and rank E's -50 % makes it -45, which raises HP. The
// upper bound allows twice 45 plus a variance of 9, from w = 18.
TEST_F(Blows, ANegativeElementRateHeals) {
  attacker.attack = 200;  // 100 - 10 = 90
  attacker.weaponAttribute = kBlade;
  target.rank = 4;  // -50 %
  target.Hp = 100;
  battle->AttackTarget(attacker, target);
  EXPECT_GT(target.Hp, 100);
  EXPECT_LE(target.Hp, 100 + 2 * (45 + 9));
}

// Parameter 1 acts on MP here. Lowering by 5000 from 999 stops at 0 and reports true, and lowering
// again has nothing to take and reports false. Raising back stops at MaxMp, 999. For attack the
// change lands in AttackMod, which ends at 999 after a large raise and at 0 after a large lower.
TEST_F(Blows, ChangesAreCappedAndReportWhetherTheyTookEffect) {
  StubBattler unit(false);
  unit.Mp = 999;
  EXPECT_TRUE(battle->LowerStat(unit, 1, 100, 5000));
  EXPECT_EQ(unit.Mp, 0);
  EXPECT_FALSE(battle->LowerStat(unit, 1, 100, 5)) << "nothing left to lose";
  EXPECT_TRUE(battle->RaiseStat(unit, 1, 100, 5000));
  EXPECT_EQ(unit.Mp, 999);
  unit.attack = 3000;
  EXPECT_TRUE(battle->RaiseStat(unit, TLcfgUnitItem::bpAttack, 100, 5000));
  EXPECT_EQ(unit.AttackMod, 999);
  EXPECT_TRUE(battle->LowerStat(unit, TLcfgUnitItem::bpAttack, 100, 5000));
  EXPECT_EQ(unit.AttackMod, 0);
  unit.Hp = 0;
  EXPECT_FALSE(battle->Heal(unit, 50, 100)) << "the dead are not healed";
}

// State rank 4 is the 0 % rate, so a full-chance infliction fails every time, while rank 0 lands
// it. Inflicting a state already held reports true even at chance 0, and an id beyond the state
// table reports false. Curing works once, and death drops HP to 0.
TEST_F(Blows, StatesByRankAndArmour) {
  StubBattler unit(false);
  unit.Hp = 100;
  unit.stateRank = 4;  // rate E: 0 %
  for (int i = 0; i < 100; ++i) EXPECT_FALSE(battle->InflictState(unit, kPoison, 100));
  unit.stateRank = 0;
  EXPECT_TRUE(battle->InflictState(unit, kPoison, 100));
  EXPECT_TRUE(battle->InflictState(unit, kPoison, 0)) << "already held";
  EXPECT_FALSE(battle->InflictState(unit, 999, 100)) << "a state the table lacks";
  EXPECT_TRUE(battle->CureState(unit, kPoison, 100));
  EXPECT_FALSE(battle->CureState(unit, kPoison, 100));
  EXPECT_TRUE(battle->InflictState(unit, kDeath, 100));
  EXPECT_EQ(unit.Hp, 0);
}

}  // namespace

namespace {

using namespace battletest;

// Swings are motion repeats + 1, doubled by the weapon's DoubleAttack and multiplied by ComboCount
// when ComboCommand equals LastCommand, so repeats 1 with combo 3 gives 2 x 3 = 6. Negative
// repeats count as none, and the overflowing last row is held at 99.
TEST_F(Formulas, SwingsOfAHand) {
  TLcfgPlayerItem& alex = Member(0);  // holds the sword
  TLcfItemItem& sword = database->Item.Need(kSword);
  struct Case {
    int repeats;
    bool doubleAttack;
    int combo;
    int swings;
  };
  const Case cases[] = {{0, false, 0, 1}, {2, false, 0, 3},  {2, true, 0, 6},
                        {1, false, 3, 6}, {-5, false, 0, 1}, {INT32_MAX, true, INT32_MAX, 99}};
  for (const Case& c : cases) {
    // Each case writes only Alex's own motion entry; the sword's other fields stay as the database
    // set them.
    sword.BattleMotion.Need(kAlex).Repeats = c.repeats;
    sword.DoubleAttack = c.doubleAttack;
    alex.ComboCommand = c.combo ? 1 : 0;
    alex.LastCommand = 1;
    alex.ComboCount = c.combo;
    EXPECT_EQ(TLcfBattleRules::SwingsOfHand(alex), c.swings) << c.repeats << " " << c.doubleAttack << " " << c.combo;
  }
  // DoubleAttack is still true from the last case, which is why no motion gives 2.
  sword.BattleMotion.Clear();
  alex.ComboCommand = 0;
  EXPECT_EQ(TLcfBattleRules::SwingsOfHand(alex), 2) << "no motion for this actor: one swing, doubled";
}

}  // namespace
