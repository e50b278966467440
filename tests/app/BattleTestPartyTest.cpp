// The party of a battle test: the system record's test members at their levels and with their
// equipment, fully restored, with 99 of every item a battle can use.

#include <gtest/gtest.h>

#include "app/BattleTest.h"
#include "battle/ActorTestDatabase.h"

using namespace actortest;

class BattleTestParty : public ActorFixture {
 protected:
  void AddTestMember(int actorId, int level, std::vector<int> equipment) {
    TLcfTestPlayerItem& entry = database->System.TestPlayers.Need(database->System.TestPlayers.Count() + 1);
    entry.ActorId = actorId;
    entry.Level = level;
    for (size_t slot = 0; slot < equipment.size(); ++slot) entry.Equip[slot] = static_cast<uint16_t>(equipment[slot]);
  }
};

TEST_F(BattleTestParty, MembersStandAtTheirLevelsWearTheirEquipmentAndHoldBattleItems) {
  SetStartingParty({kCarl});
  MakeState();
  state->NewGame();
  Actor(kAlex).ChangeLevelUp(20, false);  // far above its test level: it is taken down first
  state->Party.GainItem(kSword, 3);
  AddTestMember(kAlex, 7, {kSword, kShield, kHelmet, kHelmet, kRing});
  AddTestMember(kBrina, 3, {0, kSword});

  scene = scBattle;  // the battle test sets the battle scene before forming its party
  FormBattleTestParty(*state);

  EXPECT_EQ(state->Party.Members, (std::vector<uint16_t>{kAlex, kBrina}));  // Carl left
  EXPECT_EQ(Actor(kAlex).Level, 7);
  EXPECT_EQ(Actor(kBrina).Level, 3);
  // Slot 2 takes body armour, not a helmet: left empty.
  const int alexWears[] = {kSword, kShield, 0, kHelmet, kRing};
  for (int slot = 0; slot < 5; ++slot) EXPECT_EQ(Actor(kAlex).EquipmentAt(slot), alexWears[slot]) << slot;
  EXPECT_EQ(Actor(kBrina).EquipmentAt(0), 0);
  EXPECT_EQ(Actor(kBrina).EquipmentAt(1), kSword);
  for (int actor : {kAlex, kBrina}) EXPECT_EQ(Actor(actor).Hp, Actor(actor).MaxHp()) << actor;
  EXPECT_TRUE(messages.empty());  // no level-up lines
  // Medicine usable in battle: 99; equipment and a tent are not battle items, and the swords
  // held before stay as they were.
  EXPECT_EQ(state->Party.HeldCount(kPotion), 99);
  EXPECT_EQ(state->Party.HeldCount(kEther), 99);
  EXPECT_EQ(state->Party.HeldCount(kTent), 0);
  EXPECT_EQ(state->Party.HeldCount(kSword), 3);
}
