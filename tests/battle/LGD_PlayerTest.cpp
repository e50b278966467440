// Actors: experience curves and levels, parameters, equipment, skills, class
// changes, battle commands, names, and the save chunks of the actor state.
#include <gtest/gtest.h>

#include "battle/ActorTestDatabase.h"
#include "platform/Assertion.h"

namespace {

using namespace actortest;

class Actors : public ActorFixture {};

// The experience need in closed form, capped: (L - 1) x (base + correction) +
// inflation x L x (L - 1) / 2.
int64_t ClosedFormNeed(int64_t base, int64_t inflation, int64_t correction, int64_t level) {
  if (level < 2) return 0;
  const int64_t need = (level - 1) * (base + correction) + inflation * level * (level - 1) / 2;
  return need > 9999999 ? 10000000 : need;
}

TEST_F(Actors, ExperienceForEveryLevelMatchesTheClosedForm) {
  struct Curve {
    int32_t base, inflation, correction;
  };
  const Curve curves[] = {{300, 300, 0},
                          {50, 50, 40},
                          {1, 0, 0},
                          {0, 0, 0},
                          {25, 7, 1000},
                          {999, 999, 999},
                          {INT32_MAX, INT32_MAX, INT32_MAX}};
  for (const Curve& c : curves) {
    TLcfPlayerItem& record = *LcfPlayer->ItemById(kCarl);
    record.ExpBase = c.base;
    record.ExpIncrease = c.inflation;
    record.ExpCorrection = c.correction;
    for (int level = -1; level <= 100; ++level)
      ASSERT_EQ(Actor(kCarl).ExpForLevel(level), ClosedFormNeed(c.base, c.inflation, c.correction, level))
          << c.base << "/" << c.inflation << "/" << c.correction << " level " << level;
  }
  EXPECT_EQ(Actor(kAlex).ExpForLevel(1), 0);
  EXPECT_EQ(Actor(kAlex).ExpForLevel(2), 600);
  EXPECT_EQ(Actor(kAlex).ExpForLevel(3), 1500);
}

TEST_F(Actors, LevelsStopWhereTheNeedStillFits) {
  // Dora's curve passes 9999999 after level 5.
  TLcfgPlayerItem& dora = Actor(kDora);
  EXPECT_EQ(dora.MaxReachableLevel(), 5);
  dora.GainExp(INT32_MAX, false);
  EXPECT_EQ(dora.Level, 5);
  EXPECT_EQ(dora.Exp, 9999999);
  struct Case {
    int32_t finalLevel;
    int expected;
  };
  for (Case c : {Case{50, 50}, Case{INT32_MAX, 99}, Case{-5, 1}, Case{0, 1}}) {
    LcfPlayer->ItemById(kAlex)->FinalLevel = c.finalLevel;
    EXPECT_EQ(Actor(kAlex).MaxReachableLevel(), c.expected) << c.finalLevel;
  }
}

TEST_F(Actors, GainingLevelsLearnsAndReports) {
  TLcfgPlayerItem& alex = Actor(kAlex);
  ASSERT_EQ(alex.Level, 3);
  EXPECT_EQ(alex.Exp, alex.ExpForLevel(3));
  EXPECT_EQ(alex.Skills, (std::vector<uint16_t>{kHeal}));
  EXPECT_EQ(alex.MaxHp(), 140);
  alex.ChangeLevelUp(3, true);
  EXPECT_EQ(alex.Level, 6);
  EXPECT_EQ(alex.Skills, (std::vector<uint16_t>{kHeal, kFire, kSlash}));
  EXPECT_EQ(messages, (std::vector<std::string>{"Alex  Lv\x01"
                                                "6\x01 up!",
                                                "Fire learned", "Slash learned", ""}));
  alex.FullRecover();
  alex.ChangeLevelDown(4);
  EXPECT_EQ(alex.Level, 2);
  EXPECT_EQ(alex.Hp, alex.MaxHp());  // cut down to the lower maximum
  EXPECT_EQ(alex.SkillCount(), 3);   // skills stay
  alex.ChangeLevelUp(INT32_MAX, false);
  EXPECT_EQ(alex.Level, 50);
  alex.ChangeLevelDown(INT32_MAX);
  EXPECT_EQ(alex.Level, 1);
  alex.LoseExp(INT32_MIN);  // a negative loss is a gain, capped
  EXPECT_EQ(alex.Exp, 9999999);
}

TEST_F(Actors, ParametersAddBonusesAndEquipmentWithinTheirLimits) {
  TLcfgPlayerItem& alex = Actor(kAlex);
  EXPECT_EQ(alex.BaseAttack(), 28 + 10);
  EXPECT_EQ(alex.BaseDefence(), 29 + 5);
  alex.ChangeParameter(0, INT32_MAX);
  EXPECT_EQ(alex.MaxHpBonus, 9999);
  EXPECT_EQ(alex.MaxHp(), 9999);
  alex.ChangeParameter(2, INT32_MIN);
  EXPECT_EQ(alex.AttackBonus, -999);
  EXPECT_EQ(alex.BaseAttack(), 1);
  alex.ChangeParameter(1, -999);
  EXPECT_EQ(alex.MaxMp(), 0);
  EXPECT_EQ(alex.Mp, 0);
  alex.ChangeParameter(6, 5);  // no such parameter
  alex.Hp = alex.MaxHp();
  EXPECT_EQ(alex.HpColor(), 0);
  alex.Hp = alex.MaxHp() / 4;
  EXPECT_EQ(alex.HpColor(), 4);
  alex.Hp = 0;
  EXPECT_EQ(alex.HpColor(), 5);
  EXPECT_EQ(alex.MpColor(), 0);  // no MP at all is not low MP
}

TEST_F(Actors, WhoMayEquipWhatWhere) {
  struct Case {
    int actor, slot, item;
    bool fits;
  };
  const Case cases[] = {
      {kAlex, 0, kSword, true},          {kAlex, 0, kShield, false}, {kAlex, 1, kShield, true},
      {kAlex, 1, kSword, false},         {kBrina, 1, kSword, true},  {kAlex, 2, kCursedMail, true},
      {kAlex, 2, kHelmet, false},        {kAlex, 3, kHelmet, true},  {kBrina, 3, kHelmet, false},
      {kAlex, 4, kRing, true},           {kAlex, 4, kPotion, false}, {kAlex, 3, 0, true},
      {kAlex, 0, kItemCount + 1, false}, {kAlex, 0, -1, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Actor(c.actor).CanEquip(c.slot, c.item), c.fits) << c.actor << " " << c.slot << " " << c.item;
  EXPECT_THROW(Actor(kAlex).CanEquip(5, kSword), EAssertionFailed);
  EXPECT_THROW(Actor(kAlex).SetEquipmentRaw(-1, kSword), EAssertionFailed);
  // With equipment by class, the class list decides (entry 1 stands for no
  // class).
  LcfSystem->ClassItemRestrictions = 1;
  SetList(LcfItem->ItemById(kSword)->Classes, {0, 1});
  EXPECT_FALSE(Actor(kAlex).CanEquip(0, kSword));
  Actor(kAlex).ClassId = kKnight;
  EXPECT_TRUE(Actor(kAlex).CanEquip(0, kSword));
}

TEST_F(Actors, InitialEquipmentFollowsTheRules) {
  EXPECT_EQ(Actor(kAlex).EquipmentAt(0), kSword);
  EXPECT_EQ(Actor(kAlex).EquipmentAt(1), kShield);
  TLcfgPlayerItem& brina = Actor(kBrina);
  EXPECT_EQ(brina.EquipmentAt(0), kGreatAxe);
  EXPECT_EQ(brina.EquipmentAt(1), 0);         // two-handed axe
  EXPECT_EQ(brina.EquipmentAt(3), 0);         // the helmet is not for Brina
  EXPECT_EQ(Actor(kCarl).EquipmentAt(4), 0);  // beyond the item table
  EXPECT_EQ(Actor(kAlex).EquipmentAt(7), 0);
}

TEST_F(Actors, EquippingGoesThroughTheInventory) {
  TLcfgPlayerItem& alex = Actor(kAlex);
  Party().GainItem(kGreatAxe, 1);
  alex.Equip(0, kGreatAxe);  // the two-handed axe sends the shield back too
  EXPECT_EQ(alex.EquipmentAt(0), kGreatAxe);
  EXPECT_EQ(alex.EquipmentAt(1), 0);
  EXPECT_EQ(Party().HeldCount(kSword), 1);
  EXPECT_EQ(Party().HeldCount(kShield), 1);
  EXPECT_EQ(Party().HeldCount(kGreatAxe), 0);
  alex.Equip(1, kShield);  // and the shield sends the axe back
  EXPECT_EQ(alex.EquipmentAt(0), 0);
  EXPECT_EQ(alex.EquipmentAt(1), kShield);
  EXPECT_EQ(Party().HeldCount(kGreatAxe), 1);

  Party().GainItem(kCursedAxe, 1);
  alex.Equip(0, kCursedAxe);
  EXPECT_EQ(alex.EquipmentAt(1), 0);
  alex.Equip(1, kShield);  // the cursed two-handed axe holds the other hand
  EXPECT_EQ(alex.EquipmentAt(1), 0);
  EXPECT_EQ(Party().HeldCount(kShield), 1);

  alex.SetEquipmentRaw(1,
                       kShield);  // raw: no inventory, but the two-handed rule
  EXPECT_EQ(alex.EquipmentAt(0), 0);
  EXPECT_EQ(Party().HeldCount(kShield), 1);
  EXPECT_EQ(Party().HeldCount(kCursedAxe), 0);
  EXPECT_TRUE(alex.IsEquipped(kShield));
  EXPECT_EQ(Party().EquippedCount(kShield), 0);  // Alex is not in the party
  Party().AddMember(kAlex);
  EXPECT_EQ(Party().EquippedCount(kShield), 1);
  EXPECT_TRUE(Party().IsHeld(kShield));
}

TEST_F(Actors, ArmourThatInflictsAStateKeepsIt) {
  TLcfgPlayerItem& alex = Actor(kAlex);
  Party().GainItem(kCursedMail, 1);
  alex.Equip(2, kCursedMail);
  EXPECT_TRUE(alex.HasState(kBlessing));
  alex.RemoveState(kBlessing);
  EXPECT_TRUE(alex.HasState(kBlessing));
  alex.FullRecover();
  EXPECT_TRUE(alex.HasState(kBlessing));
  alex.Unequip(2);
  EXPECT_FALSE(alex.HasState(kBlessing));
  EXPECT_EQ(Party().HeldCount(kCursedMail), 1);
}

TEST_F(Actors, WeaponAndArmourAnswers) {
  TLcfgPlayerItem& alex = Actor(kAlex);
  EXPECT_TRUE(alex.WeaponHasAttribute(kBlade));
  EXPECT_FALSE(alex.WeaponHasAttribute(kFlame));
  EXPECT_EQ(alex.HitRate(), 95);
  EXPECT_DOUBLE_EQ(alex.CriticalRate(), 100.0 / 30 + 5);
  EXPECT_EQ(alex.AttributeRank(kFlame), 2);
  alex.SetEquipmentRaw(3, kHelmet);  // resists flame: one rank up
  EXPECT_EQ(alex.AttributeRank(kFlame), 3);
  EXPECT_EQ(alex.StateRank(kPoison), 2);
  EXPECT_EQ(alex.StateRank(0), 2);
  alex.SetEquipmentRaw(0, 0);
  EXPECT_EQ(alex.HitRate(), 90);
  // Two weapons: each hand's blow uses its own weapon's agility.
  TLcfgPlayerItem& brina = Actor(kBrina);
  brina.SetEquipmentRaw(0, kSword);
  brina.SetEquipmentRaw(1, kDagger);
  brina.CurrentHand = 0;
  const int first = brina.HandAgility();
  brina.CurrentHand = 1;
  EXPECT_EQ(brina.HandAgility(), first + 6);
  EXPECT_EQ(brina.BaseAgility(), first + 6);
  EXPECT_EQ(brina.HandAttack(), brina.BaseAttack() - 10);
}

TEST_F(Actors, ClassChangeModes) {
  struct Case {
    int paramMode, skillMode;
    int maxHp, attack;
    std::vector<uint16_t> skills;
  };
  const Case cases[] = {
      {0, 1, 140, 28, {kSlash}},        // values without equipment kept, only the class's skills
      {1, 0, 70, 14, {kHeal}},          // half the old values (without equipment), old skills
      {2, 2, 50, 52, {kHeal, kSlash}},  // the class's level-1 values, both skill lists
      {3, 1, 60, 62, {kSlash}},         // no bonuses: the class's level-3 values
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paramMode);
    MakeState();
    TLcfgPlayerItem& alex = Actor(kAlex);
    alex.ChangeClass(kKnight, false, false, c.paramMode, c.skillMode);
    EXPECT_EQ(alex.ClassId, kKnight);
    EXPECT_EQ(alex.Level, 3);
    EXPECT_EQ(alex.MaxHp(), c.maxHp);
    EXPECT_EQ(alex.BaseAttack(), c.attack);
    EXPECT_EQ(alex.Skills, c.skills);
    EXPECT_EQ(alex.EquipmentAt(0),
              0);  // the class changed: everything taken off
    EXPECT_EQ(Party().HeldCount(kSword), 1);
    EXPECT_EQ(alex.TwoWeapons, 1);
    EXPECT_EQ(alex.BattleCommand(1), 2);
    EXPECT_EQ(alex.BattleCommand(2), -1);
    EXPECT_LE(alex.Hp, alex.MaxHp());
    EXPECT_EQ(alex.ClassChanged, 0);
  }
  // The sword's attack is not folded into the bonus: changes back and forth
  // with the sword put on again in between leave the attack where it was.
  MakeState();
  TLcfgPlayerItem& alex = Actor(kAlex);
  ASSERT_EQ(alex.BaseAttack(), 28 + 10);
  alex.ChangeClass(kKnight, false, false, 0, 1);
  EXPECT_EQ(alex.BaseAttack(), 28);
  alex.Equip(0, kSword);
  alex.ChangeClass(kMage, false, false, 0, 1);
  EXPECT_EQ(alex.BaseAttack(), 28);
  MakeState();
  Actor(kAlex).ChangeClass(kKnight, true, true, 0, 1);
  EXPECT_EQ(Actor(kAlex).Level, 1);
  EXPECT_EQ(messages, (std::vector<std::string>{"Slash learned"}));
  EXPECT_THROW(Actor(kAlex).ChangeClass(9, false, false, 0, 0), ERecordNotFound);
  // A class the table lacks (a save of another database) reads the actor's own
  // rules.
  Actor(kAlex).ClassId = 9;
  EXPECT_EQ(Actor(kAlex).ExpForLevel(2), 600);
}

TEST_F(Actors, BattleCommandChanges) {
  TLcfgPlayerItem& alex = Actor(kAlex);
  auto commands = [&] { return std::vector<int32_t>(std::begin(alex.BattleCommands), std::end(alex.BattleCommands)); };
  EXPECT_EQ(alex.BattleCommand(0), 1);
  EXPECT_EQ(alex.BattleCommand(6), -1);
  alex.ChangeBattleCommand(4, true);
  EXPECT_EQ(commands(), (std::vector<int32_t>{1, 2, 3, 4, 0, -1, -1}));
  alex.ChangeBattleCommand(2, true);  // already there
  alex.ChangeBattleCommand(9, true);  // beyond the battle commands
  EXPECT_EQ(commands(), (std::vector<int32_t>{1, 2, 3, 4, 0, -1, -1}));
  alex.ChangeBattleCommand(2, false);
  EXPECT_EQ(commands(), (std::vector<int32_t>{1, 3, 4, 0, -1, -1, -1}));
  alex.ChangeBattleCommand(0, false);
  EXPECT_EQ(commands(), (std::vector<int32_t>{0, -1, -1, -1, -1, -1, -1}));
  EXPECT_EQ(alex.BattleCommand(0), 0);
}

TEST_F(Actors, NamesAndGraphicsOverrideTheDatabase) {
  TLcfgPlayerItem& alex = Actor(kAlex);
  alex.SetName("Al");
  EXPECT_EQ(alex.GetName(), "Al");
  alex.SetName("Alex");
  EXPECT_EQ(alex.Name, "\x01");
  EXPECT_EQ(alex.GetName(), "Alex");
  alex.SetTitle("");
  EXPECT_EQ(alex.GetTitle(), "");
  alex.SetCharSet("other", 2, true);
  EXPECT_EQ(alex.GetCharSetName(), "other");
  EXPECT_EQ(alex.CharSetFlags, 3);
  alex.SetCharSet("hero", 0, false);  // the database's: cleared
  EXPECT_EQ(alex.CharSetName, "");
  EXPECT_EQ(alex.GetCharSetName(), "hero");
  alex.SetFace("faces", 3);
  EXPECT_EQ(alex.GetFaceIndex(), 3);
  alex.SetFace("", 1);
  EXPECT_EQ(alex.FaceName, "");
  EXPECT_EQ(alex.GetFaceIndex(), 1);
}

TEST_F(Actors, BattleItemsMergeInventoryAndUsableEquipment) {
  TLcfgPlayerItem& alex = Actor(kAlex);
  Party().GainItem(kPotion, 5);
  Party().GainItem(kHealStaff, 99);
  alex.SetEquipmentRaw(0, kHealStaff);
  EXPECT_EQ(alex.BattleItems(), (std::vector<std::pair<int, int>>{{kPotion, 5}, {kHealStaff, 99}}));
  Party().LoseItem(kHealStaff, 99);
  EXPECT_EQ(alex.BattleItems(), (std::vector<std::pair<int, int>>{{kPotion, 5}, {kHealStaff, 1}}));
}

TEST_F(Actors, SaveChunksRoundTripByteExact) {
  TLcfgPlayerItem& alex = Actor(kAlex);
  alex.SetName("Al");
  alex.SetFace("faces", 2);
  alex.SetCharSet("other", 1, true);
  alex.ChangeLevelUp(4, false);
  alex.AddState(kPoison);
  alex.ChangeBattleCommand(4, true);
  alex.ChangeParameter(3, -7);
  alex.Row = 1;
  alex.ClassId = 0;
  const std::vector<uint8_t> bytes = Encode(alex);
  TLcfgPlayerItem copy;
  copy.Id = kAlex;
  Decode(copy, bytes);
  EXPECT_EQ(Encode(copy), bytes);
  EXPECT_EQ(copy.GetName(), "Al");
  EXPECT_EQ(copy.Skills, alex.Skills);
  EXPECT_EQ(copy.StateTurns(kPoison), 1);
  EXPECT_EQ(copy.DefenceBonus, -7);
  // A flag cleared against the database's value stays cleared: a read starts
  // from the record's defaults, not from the database actor.
  TLcfgPlayerItem& brina = Actor(kBrina);
  brina.TwoWeapons = 0;
  TLcfgPlayerItem brinaCopy;
  brinaCopy.Id = kBrina;
  Decode(brinaCopy, Encode(brina));
  EXPECT_EQ(brinaCopy.TwoWeapons, 0);
  EXPECT_EQ(brinaCopy.EquipmentAt(0), kGreatAxe);

  // The chunks that are always written, for a cleared actor of the default
  // database entry.
  TLcfgPlayerItem plain;
  const std::vector<uint8_t> cleared = Encode(plain);
  const std::vector<uint8_t> expectedStart = {1,  1, 1, 2,  1, 1,  // name and title: the byte 01
                                              31, 1, 1, 32, 1, 0, 33, 1, 0, 34, 1, 0, 51, 1, 0, 52, 0};
  ASSERT_GE(cleared.size(), expectedStart.size());
  EXPECT_EQ(std::vector<uint8_t>(cleared.begin(), cleared.begin() + expectedStart.size()), expectedStart);

  // The catalog creates the actors a save lacks.
  TLcfgPlayer players;
  ByteWriter one;
  WriteBerInt(one, 1);
  WriteBerInt(one, kBrina);
  copy.SaveToStream(one);
  ByteReader reader(one.Bytes());
  players.LoadFromStream(reader);
  EXPECT_EQ(players.Count(), kActorCount);
  EXPECT_EQ(players.Get(kAlex).Level, 3);
  EXPECT_EQ(players.Get(kBrina).Level,
            7);  // Brina's entry holds what was saved under her id
  EXPECT_THROW(players.Get(kActorCount + 1), ERecordNotFound);
}

}  // namespace
