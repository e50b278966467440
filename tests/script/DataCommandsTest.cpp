// The data commands and the actor commands: each code with the state it leaves, as a table of
// scripts; control variables with every operand form and operation; the whole-party target rule.
#include <gtest/gtest.h>

#include <functional>

#include "data/DataBaseObj.h"
#include "data/LD_RecordParts.h"
#include "platform/Random.h"
#include "script/ScriptFixture.h"
#include "world/LGD_PartyInfo.h"

using namespace scripttest;
using namespace actortest;

namespace {

// Fixture whose Run and Operate helpers drive one foreground scripter. Each test reads results
// back through the ScriptFixture accessors such as Var, Switch, Party and Actor.
class DataCommands : public ScriptFixture {
 protected:
  // One foreground scripter is reused by every Run call in a test, so each script starts only
  // after the previous one has ended.
  TLcfgScripter fg;

  void Run(std::vector<TLcfEventScriptLine> lines) {
    fg.StartScript(0, Script(std::move(lines)));
    // Allows at most 50 frames. The assertion below fails any script that waits or loops longer,
    // so every table entry must finish quickly.
    for (int i = 0; i < 50 && fg.IsRunning(); ++i) Frame(fg);
    ASSERT_FALSE(fg.IsRunning());
  }
  // Control variables on variable 1 with operation `op`, operand kind and its two parameters.
  int32_t Operate(int32_t start, int op, int kind, int32_t a, int32_t b = 0) {
    system->SetVariable(1, start);
    // Parameters: 0 selects a single variable, then its id 1, an unused range end, the operation,
    // the operand kind and the operand's two values.
    Run({L(10220, 0, {0, 1, 0, op, kind, a, b})});
    return Var(1);
  }
};

TEST_F(DataCommands, ControlSwitches) {
  // The range 3 to 5 with operation 0 turns all three switches on.
  Run({L(10210, 0, {1, 3, 5, 0})});
  EXPECT_TRUE(Switch(3) && Switch(4) && Switch(5));
  // Switch 4 was on after the first run, so the toggle turns it off. The reversed range touches
  // nothing, so switch 5 stays on.
  Run({L(10210, 0, {0, 4, 0, 2}), L(10210, 0, {1, 5, 3, 1})});  // toggle; a range 5 to 3 is empty
  EXPECT_FALSE(Switch(4));
  EXPECT_TRUE(Switch(5));
  system->SetVariable(9, 7);
  // Mode 2 takes the switch id from variable 9, so this line turns on switch 7.
  Run({L(10210, 0, {2, 9, 0, 0})});
  EXPECT_TRUE(Switch(7));
  // Four switch lines have run, the empty range among them, and each one asked for a page refresh.
  EXPECT_EQ(pageRefreshes, 4);
}

// Worked rows: -7 / 2 truncates to -3, and -7 % 2 keeps the dividend's sign, giving -1. Dividing
// by 0 leaves 7 unchanged, while modulo 0 gives 0. Results clamp to ±9999999, so 3000 × 4000 =
// 12,000,000 becomes 9999999. Operation 6 is unknown and leaves 5 as it was.
TEST_F(DataCommands, ControlVariablesOperations) {
  struct Case {
    int32_t start;
    int op;
    int32_t operand;
    int32_t result;
  } cases[] = {
      {5, 0, 3, 3},
      {5, 1, 3, 8},
      {5, 2, 3, 2},
      {5, 3, -3, -15},
      {-7, 4, 2, -3},
      {-7, 5, 2, -1},
      {7, 4, 0, 7},
      {7, 5, 0, 0},
      {9999999, 1, 1, 9999999},
      {-9999999, 2, 1, -9999999},
      {3000, 3, 4000, 9999999},
      {5, 6, 9, 5},
  };
  for (const Case& c : cases) {
    // Names the failing row in the assertion output, since every row runs through the same
    // expectation.
    SCOPED_TRACE(testing::Message() << c.start << " op " << c.op << " " << c.operand);
    EXPECT_EQ(Operate(c.start, c.op, 0, c.operand), c.result);
  }
}

// Every row reads one operand into variable 1. Rows that expect 0 show that an unmatched property,
// item or kind reads as zero rather than failing.
TEST_F(DataCommands, ControlVariablesOperands) {
  system->SetVariable(5, 6);
  system->SetVariable(6, 42);
  Party().AddMember(kAlex);
  Party().GainItem(kPotion, 3);
  Party().GainGold(250);
  Party().SetTimer(true, 61);
  system->SaveCount = 4;
  characters[10001]->X = 12;
  // Facing 1 is read back as 6 by the "hero facing right" row, and X 12 by the "hero X" row.
  characters[10001]->Facing = 1;
  TLcfgPlayerItem& alex = Actor(kAlex);
  struct Case {
    const char* what;
    int kind;
    int32_t a, b;
    int32_t expected;
  } cases[] = {
      {"variable", 1, 5, 0, 6},
      {"variable of variable", 2, 5, 0, 42},
      {"items held", 4, kPotion, 0, 3},
      {"items equipped", 4, kSword, 1, 1},
      {"item, other property", 4, kSword, 2, 0},
      {"item far out of range", 4, 1 << 30, 0, 0},
      {"actor level", 5, kAlex, 0, alex.Level},
      {"actor max HP", 5, kAlex, 4, alex.MaxHp()},
      {"actor attack", 5, kAlex, 6, alex.Attack()},
      {"actor shield slot", 5, kAlex, 11, kShield},
      {"actor other", 5, kAlex, 20, 0},
      {"hero X", 6, 10001, 1, 12},
      {"hero facing right", 6, 10001, 3, 6},
      {"gold", 7, 0, 0, 250},
      {"party size", 7, 2, 0, 1},
      {"save count", 7, 3, 0, 4},
      {"music position", 7, 8, 0, 77},
      {"timer 2 seconds", 7, 9, 0, 61},
      {"unknown kind", 9, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starting at -1 with operation 0 (set) makes every result, including 0, come from the operand
    // rather than from the old value.
    EXPECT_EQ(Operate(-1, 0, c.kind, c.a, c.b), c.expected);
  }
  // An unknown actor (kind 5) or character (kind 6) raises, whereas an unknown item id under kind
  // 4 reads 0.
  EXPECT_THROW(Operate(0, 0, 5, 99, 0), ERecordNotFound);
  EXPECT_THROW(Operate(0, 0, 6, 55, 0), ERecordNotFound);
}

TEST_F(DataCommands, RandomOperandCoversItsRangeForEachVariable) {
  SeedRandom(7);
  std::vector<int> seen(12, 0);
  // Kind 3 draws between a = 10 and b = 1 inclusive. The 12 slots cover 0 to 11, so the checks
  // below can confirm that both bounds were never passed.
  for (int i = 0; i < 400; ++i) ++seen[static_cast<size_t>(Operate(0, 0, 3, 10, 1))];
  EXPECT_EQ(seen[0], 0);
  EXPECT_EQ(seen[11], 0);
  for (int v = 1; v <= 10; ++v) EXPECT_GT(seen[static_cast<size_t>(v)], 0) << v;
  // A range of variables draws once for each.
  Run({L(10220, 0, {1, 20, 59, 0, 3, 1, 1000000})});
  int same = 0;
  for (int id = 21; id <= 59; ++id) same += Var(id) == Var(20);
  EXPECT_LT(same, 3);
}

TEST_F(DataCommands, TimersGoldItemsAndParty) {
  Run({L(10230, 0, {0, 0, 0}), L(10230, 0, {1, 0, 0, 1, 1})});
  // A set timer holds seconds × 60 + 59 frames, so 0 seconds gives 59 and the 2 seconds read from
  // variable 3 below give 179.
  EXPECT_EQ(Party().Timer1Frames, 59);  // 0 seconds
  EXPECT_EQ(Party().Timer1Running, 1);
  EXPECT_EQ(Party().Timer1Visible, 1);
  system->SetVariable(3, 2);
  Run({L(10230, 0, {0, 1, 3, 0, 0, 1}), L(10230, 0, {2, 0, 0, 0, 0, 0})});
  EXPECT_EQ(Party().Timer2Frames, 179);
  // The stop line acts on timer 1 only, so timer 2 keeps its 179 frames.
  EXPECT_EQ(Party().Timer1Running, 0);

  const int refreshes = pageRefreshes;
  Run({L(10310, 0, {0, 0, 500}), L(10310, 0, {1, 1, 3})});
  // The second line subtracts variable 3's value, 2, so 500 − 2 = 498.
  EXPECT_EQ(Party().Gold, 498);
  EXPECT_EQ(pageRefreshes, refreshes);  // gold does not choose pages again

  Run({L(10320, 0, {0, 0, kPotion, 0, 5}), L(10320, 0, {1, 0, kPotion, 1, 3})});
  // In the same way, 5 potions minus variable 3's 2 leaves 3.
  EXPECT_EQ(Party().HeldCount(kPotion), 3);
  EXPECT_GT(pageRefreshes, refreshes);
  fg.StartScript(0, Script({L(10320, 0, {0, 0, 5000, 0, 1})}));
  // Item id 5000 is not in the database, so the first frame raises.
  EXPECT_THROW(Frame(fg), ERecordNotFound);

  Run({L(10330, 0, {0, 0, kBrina}), L(10330, 0, {0, 0, kCarl}), L(10330, 0, {1, 0, kBrina})});
  EXPECT_EQ(Party().Members, (std::vector<uint16_t>{kCarl}));
  // Each of the three party changes checks for game over once.
  EXPECT_EQ(gameOverChecks, 3);
  fg.StartScript(0, Script({L(10330, 0, {0, 0, 77})}));
  EXPECT_THROW(Frame(fg), ERecordNotFound);
}

// Rows run in order on one party, so each check sees what the earlier rows left. Alex's HP of 1
// after the loss becomes 11 after the gain, and the full heal clears the poison and death set
// above.
TEST_F(DataCommands, ActorCommandsChangeTheirTargets) {
  Party().AddMember(kAlex);
  Party().AddMember(kBrina);
  TLcfgPlayerItem& alex = Actor(kAlex);
  TLcfgPlayerItem& brina = Actor(kBrina);
  TLcfgPlayerItem& carl = Actor(kCarl);
  // The first row's target mode 2 reads the actor id from this variable, so Carl gains the
  // experience.
  system->SetVariable(4, kCarl);
  struct Case {
    const char* what;
    TLcfEventScriptLine line;
    std::function<bool()> check;
  };
  // Kept so the party level-up (+2) and the single level-down (−1) can be checked against Alex's
  // starting level.
  const int alexLevel = alex.Level;
  const std::vector<Case> cases = {
      {"experience to Carl through a variable", L(10410, 0, {2, 4, 0, 0, 100, 0}), [&] { return carl.Exp == 100; }},
      {"level up the party", L(10420, 0, {0, 0, 0, 0, 2, 0}),
       [&] { return alex.Level == alexLevel + 2 && brina.Level == 3; }},
      {"level down Alex", L(10420, 0, {1, kAlex, 1, 0, 1}), [&] { return alex.Level == alexLevel + 1; }},
      {"lower attack", L(10430, 0, {1, kAlex, 1, 2, 0, 5}), [&] { return alex.AttackBonus == -5; }},
      {"learn fire", L(10440, 0, {1, kBrina, 0, 0, kFire}), [&] { return brina.HasSkill(kFire); }},
      {"forget heal", L(10440, 0, {1, kAlex, 1, 0, kHeal}), [&] { return !alex.HasSkill(kHeal); }},
      {"remove the shield", L(10450, 0, {1, kAlex, 1, 1}), [&] { return alex.EquipmentAt(1) == 0; }},
      {"equip the helmet", L(10450, 0, {1, kAlex, 0, 0, kHelmet}), [&] { return alex.EquipmentAt(3) == kHelmet; }},
      {"remove everything", L(10450, 0, {1, kAlex, 1, 5}),
       [&] { return alex.EquipmentAt(0) == 0 && alex.EquipmentAt(3) == 0; }},
      {"lose HP without killing", L(10460, 0, {1, kAlex, 1, 0, 99999, 0}), [&] { return alex.Hp == 1; }},
      {"gain HP", L(10460, 0, {1, kAlex, 0, 0, 10}), [&] { return alex.Hp == 11; }},
      {"lose HP and die", L(10460, 0, {1, kBrina, 1, 0, 99999, 1}), [&] { return brina.HasState(kDeath); }},
      {"lose MP", L(10470, 0, {1, kAlex, 1, 0, 99999}), [&] { return alex.Mp == 0; }},
      {"gain MP", L(10470, 0, {1, kAlex, 0, 0, 4}), [&] { return alex.Mp == 4; }},
      {"poison Alex", L(10480, 0, {1, kAlex, 0, kPoison}), [&] { return alex.HasState(kPoison); }},
      {"full heal the party", L(10490, 0, {0}),
       [&] { return alex.Hp == alex.MaxHp() && !alex.HasState(kPoison) && !brina.HasState(kDeath); }},
      {"simulated attack stored", L(10500, 0, {1, kAlex, 50, 0, 0, 0, 1, 6}),
       [&] { return Var(6) == 50 && alex.Hp == alex.MaxHp() - 50; }},
      {"change class", L(1008, 0, {1, kBrina, kKnight, 0, 0, 0, 0}), [&] { return brina.ClassId == kKnight; }},
      {"remove every battle command", L(1009, 0, {1, kAlex, 0, 0}), [&] { return alex.BattleCommand(0) <= 0; }},
      {"name", L(10610, 0, {kAlex}, "Al"), [&] { return alex.GetName() == "Al"; }},
      {"name back to the database's", L(10610, 0, {kAlex}, "Alex"),
       [&] { return alex.Name == TLcfgPlayerItem::kUseDatabase; }},
      {"title", L(10620, 0, {kAlex}, "Sir"), [&] { return alex.GetTitle() == "Sir"; }},
      {"walking graphic", L(10630, 0, {kAlex, 2, 1}, "knight"),
       [&] { return alex.GetCharSetName() == "knight" && alex.CharSetFlags == 3; }},
      {"face of an actor outside the party", L(10640, 0, {kCarl, 4}, "carl2"),
       [&] { return carl.GetFaceName() == "carl2" && carl.GetFaceIndex() == 4; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Run({c.line});
    EXPECT_TRUE(c.check());
  }
  // Unknown skill, state and actor ids each raise instead of being skipped.
  fg.StartScript(0, Script({L(10440, 0, {1, kAlex, 0, 0, 999})}));
  EXPECT_THROW(Frame(fg), ERecordNotFound);
  fg.StartScript(0, Script({L(10480, 0, {1, kAlex, 0, 999})}));
  EXPECT_THROW(Frame(fg), ERecordNotFound);
  fg.StartScript(0, Script({L(10490, 0, {1, 999})}));
  EXPECT_THROW(Frame(fg), ERecordNotFound);
}

TEST_F(DataCommands, SecondWeaponGoesToTheFreeHand) {
  TLcfgPlayerItem& brina = Actor(kBrina);  // fights with two weapons
  Party().AddMember(kBrina);
  Party().GainItem(kSword, 1);
  Party().GainItem(kDagger, 1);
  // Removing everything first empties both hands. The sword then takes slot 0, and the dagger
  // takes slot 1 instead of a shield.
  Run({L(10450, 0, {1, kBrina, 1, 5}), L(10450, 0, {1, kBrina, 0, 0, kSword}),
       L(10450, 0, {1, kBrina, 0, 0, kDagger})});
  EXPECT_EQ(brina.EquipmentAt(0), kSword);
  EXPECT_EQ(brina.EquipmentAt(1), kDagger);
}

TEST_F(DataCommands, WholePartyOfNobodyDoesNothing) {
  // Target mode 0 is the whole party, here empty, so neither line reaches an actor or checks for
  // game over.
  Run({L(10460, 0, {0, 0, 1, 0, 5, 0}), L(10490, 0, {0})});
  EXPECT_EQ(gameOverChecks, 0);
  // Naming Alex directly still acts although Alex is not in the party, and the heal is followed by
  // one game-over check.
  Run({L(10490, 0, {1, kAlex})});
  EXPECT_EQ(gameOverChecks, 1);
}

}  // namespace
