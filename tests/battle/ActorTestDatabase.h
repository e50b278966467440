/*
 * Fills a TSTJMBPCWUWX with states, items, skills, actors and classes through the Build functions,
 * then adds two elements, four battle commands and a few vocabulary terms inside a gtest fixture.
 * SetUp completes the database first and calls MakeState last. MakeState creates the run-time
 * party state and points its links at a WorldLinksStandIn whose callbacks write into plain fixture
 * fields. Tests therefore read scene, queued messages, page refreshes and screen flashes straight
 * from members. A test that edits the database later calls MakeState again, and Encode and Decode
 * pass a single record through a byte stream and back.
 */
#pragma once
// A small database built in code for the actor, battler and party tests, with
// the run-time state (actors and party) that reads it. Ids are named below so
// that tests read as the game would.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "support/WorldStandIns.h"

namespace actortest {

// States.
enum : int {
  kDeath = 1,
  kPoison,
  kWeak,
  kHalfAttack,
  kDoubleAttack,
  kSleep,
  kParalysis,
  kConfusion,
  kHalfSpirit,
  kDoubleSpirit,
  kSilence,
  kBlessing,
  // Ids run from 1 without gaps, so the last id is also the count, and SetCount(kStateCount)
  // leaves room for every id. The item, skill and actor lists follow the same rule.
  kStateCount = kBlessing
};
// Items.
enum : int {
  kSword = 1,
  kGreatAxe,
  kCursedAxe,
  kShield,
  kCursedMail,
  kHelmet,
  kRing,
  kPotion,
  kEther,
  kTent,
  kWarpStone,
  kDagger,
  kHealStaff,
  kItemCount = kHealStaff
};
// Skills.
enum : int { kHeal = 1, kFire, kSlash, kWarp, kEscape, kAlarm, kSkillCount = kAlarm };
// Elements.
enum : int { kBlade = 1, kFlame = 2 };
// Actors.
enum : int { kAlex = 1, kBrina, kCarl, kDora, kActorCount = kDora };
// Classes.
enum : int { kKnight = 1, kMage };

// Writes a straight line over levels 1 to 99: at1 at level 1, plus step for each level above it.
// Alex's row 0 with 100 and 20 gives 100, 120 and so on, up to 100 + 20 x 98 = 2060 at level 99,
// well inside uint16_t.
inline void SetTable(TLcfParameterTable& table, int row, int at1, int step) {
  for (int level = 1; level <= 99; ++level) table.Set(row, level, static_cast<uint16_t>(at1 + step * (level - 1)));
}

// Count is set from the bytes just stored, so the two always agree.
inline void SetList(TLcfByteList& list, std::vector<uint8_t> bytes) {
  list.Bytes = std::move(bytes);
  list.Count = static_cast<int32_t>(list.Bytes.size());
}

// Appends one learning entry; the cast relies on the catalog's Append returning a
// TLcfPlayerLearningItem.
inline void Learns(TCatalog& list, int level, int skill) {
  auto& entry = static_cast<TLcfPlayerLearningItem&>(list.Append());
  entry.Level = level;
  entry.SkillId = skill;
}

// The table is sized before any Need call. named sets the two fields every state gets and returns
// the record so the caller can set the rest.
inline void BuildStates(TLcfStatus& states) {
  states.SetCount(kStateCount);
  auto named = [&](int id, const char* name, int priority) -> TLcfStatusItem& {
    TLcfStatusItem& s = states.Need(id);
    s.Name = name;
    s.Priority = priority;
    return s;
  };
  named(kDeath, "Dead", 100);
  TLcfStatusItem& poison = named(kPoison, "Poison", 20);
  poison.Persists = 1;
  poison.HpStepInterval = 2;
  poison.HpStepAmount = 3;
  poison.Color = 3;
  named(kWeak, "Weak", 10);
  named(kHalfAttack, "Feeble", 30).ChangesAttack = 1;
  TLcfStatusItem& strong = named(kDoubleAttack, "Rage", 30);
  strong.ChangesAttack = 1;
  strong.ParamChangeType = 1;
  TLcfStatusItem& sleep = named(kSleep, "Sleep", 40);
  sleep.Restriction = TLcfStatusItem::srCannotAct;
  // Sleep and Paralysis share the cannot-act restriction; only Sleep has a release chance, 50.
  sleep.ReleaseChance = 50;
  named(kParalysis, "Paralysis", 40).Restriction = TLcfStatusItem::srCannotAct;
  named(kConfusion, "Confusion", 40).Restriction = TLcfStatusItem::srAttackAllies;
  named(kHalfSpirit, "Dull", 25).ChangesSpirit = 1;
  TLcfStatusItem& sharp = named(kDoubleSpirit, "Focus", 25);
  sharp.ChangesSpirit = 1;
  sharp.ParamChangeType = 1;
  TLcfStatusItem& silence = named(kSilence, "Silence", 25);
  silence.SealMagic = 1;
  silence.SealMagicalRate = 5;
  TLcfStatusItem& blessing = named(kBlessing, "Blessing", 15);
  blessing.Persists = 1;
}

// Every item gets a description built from its name, such as "About Sword".
inline TLcfItemItem& NewItem(TLcfItem& items, int id, const char* name, uint8_t type) {
  TLcfItemItem& item = items.Need(id);
  item.Name = name;
  item.Type = type;
  item.Description = std::string("About ") + name;
  return item;
}

inline void BuildItems(TLcfItem& items) {
  items.SetCount(kItemCount);
  TLcfItemItem& sword = NewItem(items, kSword, "Sword", TLcfItemItem::itWeapon);
  sword.AttackBonus = 10;
  sword.CriticalBonus = 5;
  sword.HitRate = 95;
  SetList(sword.Attributes, {1});
  TLcfItemItem& axe = NewItem(items, kGreatAxe, "Great Axe", TLcfItemItem::itWeapon);
  axe.AttackBonus = 30;
  axe.TwoHanded = 1;
  TLcfItemItem& cursed = NewItem(items, kCursedAxe, "Cursed Axe", TLcfItemItem::itWeapon);
  cursed.TwoHanded = 1;
  cursed.Cursed = 1;
  NewItem(items, kShield, "Shield", TLcfItemItem::itShield).DefenceBonus = 5;
  TLcfItemItem& mail = NewItem(items, kCursedMail, "Gloom Mail", TLcfItemItem::itArmour);
  mail.DefenceBonus = 8;
  mail.StateEffect = 1;
  // Twelve entries with only the twelfth set, matching kBlessing's id of 12.
  SetList(mail.States, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});  // inflicts the blessing
  TLcfItemItem& helmet = NewItem(items, kHelmet, "Helmet", TLcfItemItem::itHelmet);
  helmet.DefenceBonus = 2;
  SetList(helmet.Attributes, {0, 1});  // resists flame
  SetList(helmet.Actors, {1, 0});      // not for Brina
  TLcfItemItem& ring = NewItem(items, kRing, "Ring", TLcfItemItem::itAccessory);
  ring.HalfMpCost = 1;
  ring.AgilityBonus = 4;
  NewItem(items, kPotion, "Potion", TLcfItemItem::itMedicine).HpAmount = 50;
  NewItem(items, kEther, "Ether", TLcfItemItem::itMedicine).Uses = 3;
  NewItem(items, kTent, "Tent", TLcfItemItem::itCommon).Uses = 0;
  NewItem(items, kWarpStone, "Warp Stone", TLcfItemItem::itSpecial).SkillId = kHeal;
  TLcfItemItem& dagger = NewItem(items, kDagger, "Dagger", TLcfItemItem::itWeapon);
  dagger.AttackBonus = 4;
  dagger.AgilityBonus = 6;
  TLcfItemItem& staff = NewItem(items, kHealStaff, "Heal Staff", TLcfItemItem::itWeapon);
  staff.UsableAsSkill = 1;
  staff.SkillId = kHeal;
}

// Heal has a scope, affects HP and costs a flat 5 MP. Fire's cost is a percentage of 5. Warp, Flee
// and Alarm differ only by Type.
inline void BuildSkills(TLcfSkill& skills) {
  skills.SetCount(kSkillCount);
  TLcfSkillItem& heal = skills.Need(kHeal);
  heal.Name = "Heal";
  heal.Description = "Restores HP";
  heal.Scope = TLcfSkillItem::ssOneAlly;
  heal.AffectsHp = 1;
  heal.MpCost = 5;
  TLcfSkillItem& fire = skills.Need(kFire);
  fire.Name = "Fire";
  fire.MpCostInPercent = 1;
  fire.MpPercent = 5;
  fire.MagicalRate = 6;
  TLcfSkillItem& slash = skills.Need(kSlash);
  slash.Name = "Slash";
  SetList(slash.Attributes, {1});
  skills.Need(kWarp).Name = "Warp";
  skills.Need(kWarp).Type = TLcfSkillItem::skTeleport;
  skills.Need(kEscape).Name = "Flee";
  skills.Need(kEscape).Type = TLcfSkillItem::skEscape;
  skills.Need(kAlarm).Name = "Alarm";
  skills.Need(kAlarm).Type = TLcfSkillItem::skSwitch;
}

inline void BuildActors(TLcfPlayer& actors, TLcfJob& classes) {
  actors.SetCount(kActorCount);
  TLcfPlayerItem& alex = actors.Need(kAlex);
  alex.Name = "Alex";
  alex.Title = "Hero";
  alex.CharSetName = "hero";
  alex.FaceIndex = 1;  // no face file: the face test names one
  alex.InitialLevel = 3;
  alex.FinalLevel = 50;
  // All six rows first get 20 + row, rising by 3 a level; rows 0 and 1 are then written again with
  // their own lines, so the later calls win.
  for (int row = 0; row < 6; ++row) SetTable(alex.Parameters, row, 20 + row, 3);
  SetTable(alex.Parameters, 0, 100, 20);
  SetTable(alex.Parameters, 1, 30, 2);
  Learns(alex.Learning, 1, kHeal);
  Learns(alex.Learning, 4, kFire);
  Learns(alex.Learning, 6, kSlash);
  alex.InitialEquipment[0] = kSword;
  alex.InitialEquipment[1] = kShield;
  // Alex's first three battle commands are ids 1, 2 and 3, within the four commands SetUp creates.
  for (int i = 0; i < 3; ++i) alex.BattleCommands[i] = i + 1;
  TLcfPlayerItem& brina = actors.Need(kBrina);
  brina.Name = "Brina";
  brina.FaceIndex = 5;
  brina.InitialEquipment[0] = kGreatAxe;  // two-handed: the shield is not worn
  brina.InitialEquipment[1] = kShield;
  brina.InitialEquipment[3] = kHelmet;  // not allowed for Brina
  brina.TwoWeapons = 1;
  TLcfPlayerItem& carl = actors.Need(kCarl);
  carl.Name = "Carl";
  carl.ExpBase = 50;
  carl.ExpIncrease = 50;
  carl.ExpCorrection = 40;
  carl.InitialEquipment[4] = 200;  // beyond the item table
  actors.Need(kDora).Name = "Dora";
  actors.Need(kDora).ExpBase = 2000000;  // only a few levels fit under the cap

  // Two classes, matching kKnight and kMage.
  classes.SetCount(2);
  TLcfJobItem& knight = classes.Need(kKnight);
  knight.Name = "Knight";
  for (int row = 0; row < 6; ++row) SetTable(knight.Parameters, row, 50 + row, 5);
  Learns(knight.Learning, 1, kSlash);
  Learns(knight.Learning, 5, kAlarm);
  knight.TwoWeapons = 1;
  knight.BattleCommands[0] = 1;
  knight.BattleCommands[1] = 2;
  classes.Need(kMage).Name = "Mage";
}

// The database and the run-time state of one test.
class ActorFixture : public testing::Test {
 protected:
  // Owned by the fixture and filled in SetUp before any run-time state exists.
  std::unique_ptr<TSTJMBPCWUWX> database = std::make_unique<TSTJMBPCWUWX>();
  WorldLinksStandIn worldLinks;
  // Empty until MakeState runs; replaced each time it runs again.
  std::unique_ptr<TLcfgPartyState> state;
  // Returned through worldLinks.scene, so a test changes the scene the state sees by assigning
  // this field.
  int scene = scField;
  // Every text the state queues through the links, in order.
  std::vector<std::string> messages;
  int pageRefreshes = 0;
  int flashes = 0;

  // MakeState runs last, so the run-time state is created only after every table is filled and the
  // starting party is left empty.
  void SetUp() override {
    BuildStates(database->Status);
    BuildItems(database->Item);
    BuildSkills(database->Skill);
    BuildActors(database->Player, database->Job);
    database->Attrib.SetCount(2);
    database->Attrib.Need(kBlade).Name = "Blade";
    database->Attrib.Need(kFlame).Name = "Flame";
    // Flame is the one element given Type 1; Blade keeps the default type.
    database->Attrib.Need(kFlame).Type = 1;
    database->Battle.Commands.SetCount(4);
    database->Vocabulary.SetTerm(123, "Lv");
    database->Vocabulary.SetTerm(36, " up!");
    database->Vocabulary.SetTerm(37, " learned");
    database->Vocabulary.SetTerm(126, "Normal");
    database->System.PartyCount = 0;
    database->System.PartyBlock.clear();
    MakeState();
  }

  // A fresh run-time state (after the database changed).
  void MakeState() {
    // The old state is destroyed before the new one is created, so the two never exist together.
    state.reset();
    state = std::make_unique<TLcfgPartyState>();
    // The lambdas capture this and write into this fixture's fields, and they are set before
    // ResetAll runs.
    state->Party.Links.Set(&worldLinks);
    worldLinks.scene = [this] { return scene; };
    worldLinks.queueMessage = [this](const std::string& text) { messages.push_back(text); };
    worldLinks.refreshPages = [this] { ++pageRefreshes; };
    worldLinks.flashScreen = [this](int, int, int, int, int) { ++flashes; };
    state->Players.ResetAll();
  }

  // Each id takes two bytes, low byte first, so id 258 would be stored as 2, 1. PartyCount is set
  // to the number of ids to match.
  void SetStartingParty(const std::vector<int>& ids) {
    database->System.PartyCount = static_cast<int32_t>(ids.size());
    database->System.PartyBlock.clear();
    for (int id : ids) {
      database->System.PartyBlock.push_back(static_cast<uint8_t>(id));
      database->System.PartyBlock.push_back(static_cast<uint8_t>(id >> 8));
    }
  }

  // Looks the id up in the run-time actor list, not in the database.
  TLcfgPlayerItem& Actor(int id) { return state->Players.Get(id); }
  TLcfgPartyInfo& Party() { return state->Party; }
};

// The bytes a record writes.
inline std::vector<uint8_t> Encode(TCatalogBaseItem& record) {
  ByteWriter writer;
  record.SaveToStream(writer);
  return writer.Take();
}

inline void Decode(TCatalogBaseItem& record, const std::vector<uint8_t>& bytes) {
  ByteReader reader(bytes);
  record.LoadFromStream(reader);
}

}  // namespace actortest
