// The damage, hit, critical, escape, skill and gauge formulas, each checked
// over a grid of parameters against a formulation written out here, plus the
// edge cases of the blows themselves.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/BattleTestDatabase.h"

namespace {

using namespace battletest;

// A battler whose answers a test sets directly.
class StubBattler : public TLcfgUnitItem {
 public:
  explicit StubBattler(bool actor) : actor_(actor) { ClearUnit(); }
  void DescribeField(int, TCatalogVarData&, bool) override {}
  std::string GetName() const override { return "Stub"; }
  int MaxHp() const override { return maxHp; }
  int MaxMp() const override { return maxMp; }
  int BaseAttack() const override { return attack; }
  int BaseDefence() const override { return defence; }
  int BaseSpirit() const override { return spirit; }
  int BaseAgility() const override { return agility; }
  int AttributeRank(int) const override { return rank; }
  int StateRank(int) const override { return stateRank; }
  bool WeaponHasAttribute(int id) const override { return id == weaponAttribute; }
  double CriticalRate() const override { return critical; }
  int HitRate() const override { return hit; }
  bool IsActor() const override { return actor_; }
  bool IgnoresEvasion() const override { return ignoresEvasion; }
  bool RaisesEvasion() const override { return raisesEvasion; }
  bool PreventsCritical() const override { return preventsCritical; }
  bool HasSuperGuard() const override { return superGuard; }

  int maxHp = 9999, maxMp = 999, attack = 100, defence = 40, spirit = 50, agility = 50;
  int rank = 2, stateRank = 0, weaponAttribute = 0, hit = 90;
  double critical = 0;
  bool ignoresEvasion = false, raisesEvasion = false, preventsCritical = false, superGuard = false;

 private:
  bool actor_;
};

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

bool RowHelps(int layout, int row) { return (layout <= 1 && row == 0) || (layout == 2 && row == 1) || layout == 3; }
bool RowShields(int layout, int row) { return (layout <= 1 && row == 1) || (layout == 2 && row == 0) || layout == 3; }

TEST_F(Formulas, PhysicalDamageOverAGrid) {
  const int rates[] = {150, 200, 100, 50, -50};  // blade, as set up above
  int checked = 0;
  for (bool actorAttacks : {false, true}) {
    for (int layout = 0; layout <= 4; ++layout) {
      battle->Layout = layout;
      for (int attack : {1, 37, 100, 999, 9999}) {
        for (int defence : {1, 40, 333, 9999}) {
          for (int row : {0, 1}) {
            for (int element : {0, 1}) {
              for (int rank : {0, 2, 4}) {
                StubBattler attacker(actorAttacks), target(!actorAttacks);
                attacker.attack = attack;
                attacker.Row = row;
                attacker.weaponAttribute = element;
                target.defence = defence;
                target.Row = 1 - row;
                target.rank = rank;
                long long v = attack / 2 - defence / 4;
                if (v < 0) v = 0;
                if (actorAttacks && RowHelps(layout, row)) v = v * 5 / 4;
                if (element) v = v * rates[rank] / 100;
                if (!actorAttacks && RowShields(layout, 1 - row)) v = v * 3 / 4;
                EXPECT_EQ(battle->PhysicalDamage(attacker, target), v)
                    << actorAttacks << " layout " << layout << " " << attack << "/" << defence << " row " << row
                    << " element " << element << " rank " << rank;
                ++checked;
              }
            }
          }
        }
      }
    }
  }
  EXPECT_EQ(checked, 2 * 5 * 5 * 4 * 2 * 2 * 3);
}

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
  EXPECT_EQ(battle->SkillValue(user, skill, target), 100 * 150 / 100 * 250 / 100);
  target.rank = 2;  // 100 % and 100 %
  EXPECT_EQ(battle->SkillValue(user, skill, target), 100);
  target.rank = 4;  // blade -50 %, flame 0 %: a negative rate, so the lower rate alone
  EXPECT_EQ(battle->SkillValue(user, skill, target), -50);
  SetList(skill.Attributes, {0, 1});
  EXPECT_EQ(battle->SkillValue(user, skill, target), 0);
  SetList(skill.Attributes, {});
  EXPECT_EQ(battle->SkillValue(user, skill, target), 100);
}

TEST_F(Formulas, MissChanceOverAGrid) {
  for (int layout = 0; layout <= 4; ++layout) {
    battle->Layout = layout;
    for (int hit : {0, 70, 90, 100}) {
      for (int attackerAgility : {1, 50, 999}) {
        for (int targetAgility : {1, 50, 999}) {
          for (int flags = 0; flags < 8; ++flags) {
            for (bool hand : {false, true}) {
              StubBattler attacker(hand), target(!hand);
              attacker.hit = hit;
              attacker.agility = attackerAgility;
              target.agility = targetAgility;
              attacker.ignoresEvasion = flags & 1;
              target.raisesEvasion = flags & 2;
              target.Row = (flags & 4) ? 1 : 0;
              double m = 100 - hit;
              if (!attacker.ignoresEvasion) {
                m = m * (1 + 0.5 * (double(targetAgility) / attackerAgility - 1));
                m += target.raisesEvasion ? 25 : 0;
                m += RowShields(layout, target.Row) && (hand || target.IsActor()) ? 25 : 0;
              }
              EXPECT_DOUBLE_EQ(battle->MissChance(attacker, target, hand), m)
                  << layout << " " << hit << " " << attackerAgility << "/" << targetAgility << " " << flags;
            }
          }
        }
      }
    }
  }
}

TEST_F(Formulas, CriticalChanceOfMonstersAndItsExceptions) {
  struct Case {
    bool criticalHits;
    int chance;
    double expected;
  };
  const Case cases[] = {{true, 8, 12.5}, {true, 1, 100}, {true, 0, 0}, {true, -3, 0}, {false, 8, 0}};
  StubBattler actor(true);
  for (const Case& c : cases) {
    database->Monster.Need(kBat).CriticalHits = c.criticalHits;
    database->Monster.Need(kBat).CriticalChance = c.chance;
    TLcfgMonsterItem bat;
    bat.MonsterId = kBat;
    EXPECT_DOUBLE_EQ(bat.CriticalRate(), c.expected) << c.chance;
    EXPECT_DOUBLE_EQ(battle->CriticalChance(bat, actor), c.expected);
    actor.preventsCritical = true;
    EXPECT_EQ(battle->CriticalChance(bat, actor), 0);
    actor.preventsCritical = false;
    TLcfgMonsterItem other;
    EXPECT_EQ(battle->CriticalChance(bat, other), 0) << "no critical hits on one's own side";
  }
}

TEST_F(Formulas, SkillValueOverAGrid) {
  TLcfSkillItem& skill = database->Skill.Need(kMirror);
  skill.Variance = 0;
  for (int scope : {0, 3}) {
    for (int ignore : {0, 1}) {
      for (int power : {0, 25, 9999}) {
        for (int physical : {0, 7, 10}) {
          for (int magical : {0, 3, 10}) {
            for (int level : {1, 500, 9999}) {
              skill.Scope = static_cast<uint8_t>(scope);
              skill.IgnoreDefence = static_cast<uint8_t>(ignore);
              skill.Power = power;
              skill.PhysicalRate = physical;
              skill.MagicalRate = magical;
              StubBattler user(true), target(false);
              user.attack = level;
              user.spirit = level / 2 + 1;
              target.defence = level;
              target.spirit = level;
              long long v = power + (long long)level * physical / 20 + (long long)(level / 2 + 1) * magical / 40;
              if (scope < 2 && !ignore) v -= (long long)level * physical / 40 + (long long)level * magical / 80;
              EXPECT_EQ(battle->SkillValue(user, skill, target), std::max(0LL, v))
                  << scope << ignore << " " << power << " " << physical << " " << magical << " " << level;
            }
          }
        }
      }
    }
  }
}

TEST_F(Formulas, EscapeChanceOverAGrid) {
  // Round halves to even: 150 - Round(100 * monsters / party), within 0..100.
  Start(kTwoSlimes);
  for (int monsterAgility : {1, 10, 20, 33, 75, 200, 999}) {
    for (int partyBonus : {-60, 0, 7, 100, 900}) {
      database->Monster.Need(kSlime).Agility = monsterAgility;
      Member(0).AgilityBonus = partyBonus;
      Member(1).AgilityBonus = partyBonus;
      const int party = std::max(1, (Member(0).Agility() + Member(1).Agility()) / 2);
      const double ratio = double(monsterAgility) / party;
      double rounded = std::floor(100 * ratio);
      const double fraction = 100 * ratio - rounded;
      if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2) != 0)) rounded += 1;
      const int expected = static_cast<int>(std::clamp(150 - rounded, 0.0, 100.0));
      EXPECT_EQ(battle->EscapeChanceAtStart(), expected) << monsterAgility << " vs " << party;
    }
  }
  // Equal agility: 50 %.
  database->Monster.Need(kSlime).Agility = Member(0).Agility();
  Member(1).AgilityBonus = Member(0).AgilityBonus + Member(0).BaseAgility() - Member(1).BaseAgility();
  EXPECT_EQ(battle->EscapeChanceAtStart(), 50);
}

TEST_F(Formulas, GaugeStepOverAGrid) {
  EXPECT_EQ(TLcfBattleRules::GaugeStep(50, 200), 765);  // 300000 / (20000 / 51)
  for (int total : {1, 2, 100, 4000, 240000}) {
    for (int agility : {0, 1, 50, 9999, 19998}) {
      const long long share = (long long)total * 100 / (agility + 1);
      const long long expected = share > 0 ? std::min(300000LL, 300000 / share) : 300000;
      EXPECT_EQ(TLcfBattleRules::GaugeStep(agility, total), expected) << agility << " of " << total;
    }
  }
}

// --- Blows
// ------------------------------------------------------------------------------------------

class Blows : public Formulas {
 protected:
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
    target.Act.Reset();
    if (c.defending) target.Act.SetBasic(TLcfgUnitActItem::baDefend, 0, 0);
    target.superGuard = c.superGuard;
    EXPECT_TRUE(battle->DealDamage(target, c.amount, 0, 100));
    EXPECT_EQ(9999 - target.Hp, c.lost) << c.amount << " " << c.defending << c.superGuard;
  }
  EXPECT_FALSE(battle->DealDamage(target, 100, 0, 0)) << "a chance of 0 never hits";
}

TEST_F(Blows, ANegativeElementRateHeals) {
  attacker.attack = 200;  // 100 - 10 = 90
  attacker.weaponAttribute = kBlade;
  target.rank = 4;  // -50 %
  target.Hp = 100;
  battle->AttackTarget(attacker, target);
  EXPECT_GT(target.Hp, 100);
  EXPECT_LE(target.Hp, 100 + 2 * (45 + 9));
}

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
    sword.BattleMotion.Need(kAlex).Repeats = c.repeats;
    sword.DoubleAttack = c.doubleAttack;
    alex.ComboCommand = c.combo ? 1 : 0;
    alex.LastCommand = 1;
    alex.ComboCount = c.combo;
    EXPECT_EQ(TLcfBattleRules::SwingsOfHand(alex), c.swings) << c.repeats << " " << c.doubleAttack << " " << c.combo;
  }
  sword.BattleMotion.Clear();
  alex.ComboCommand = 0;
  EXPECT_EQ(TLcfBattleRules::SwingsOfHand(alex), 2) << "no motion for this actor: one swing, doubled";
}

}  // namespace
