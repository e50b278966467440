#pragma once
// The actor test database with monsters, troops and battle skills added, and a
// battle in progress over it. Monster, troop and skill ids are named below.

#include <map>
#include <memory>

#include "battle/ActorTestDatabase.h"
#include "battle/BattleActions.h"
#include "platform/Random.h"
#include "support/BattleStandIn.h"

namespace battletest {

using namespace actortest;

// Monsters.
enum : int { kSlime = 1, kBat, kShaman, kGolem, kMonsterCount = kGolem };
// Troops.
enum : int { kTwoSlimes = 1, kFourRandom, kHiddenOnly, kMixed, kMissingMonster, kTroopCount = kMissingMonster };
// Battle skills added after the actor skills.
enum : int { kMend = kSkillCount + 1, kRevive, kMirror, kDrain, kPoisonDart, kSmite, kAllSkills = kSmite };
// A state that reflects magic, and one that makes attacks miss.
enum : int { kReflect = kStateCount + 1, kBlink, kAllStates = kBlink };

// Returns the new entry so callers can set the fields that depend on the kind, such as SkillId,
// Basic or the transform fields.
inline TLcfMonsterActItem& AddAction(TLcfMonsterItem& monster, uint8_t kind, int rating) {
  TLcfMonsterActItem& action = monster.Actions.Append();
  action.Kind = kind;
  action.Rating = rating;
  return action;
}

inline void BuildMonsters(TLcfMonster& monsters) {
  // The table is sized to the four monster ids before any Need call.
  monsters.SetCount(kMonsterCount);
  TLcfMonsterItem& slime = monsters.Need(kSlime);
  slime.Name = "Slime";
  slime.MaxHp = 60;
  slime.MaxMp = 0;
  slime.Attack = 30;
  slime.Defence = 10;
  slime.Agility = 20;
  slime.Exp = 5;
  slime.Gold = 7;
  slime.DropItem = kPotion;
  slime.DropChance = 50;
  TLcfMonsterItem& bat = monsters.Need(kBat);
  bat.Name = "Bat";
  bat.MaxHp = 40;
  bat.Attack = 25;
  bat.Agility = 60;
  bat.UsuallyMisses = 1;
  bat.CriticalHits = 1;
  bat.CriticalChance = 8;
  bat.Exp = 3;
  TLcfMonsterItem& shaman = monsters.Need(kShaman);
  shaman.Name = "Shaman";
  shaman.MaxHp = 80;
  shaman.MaxMp = 50;
  shaman.Attack = 20;
  shaman.Spirit = 40;
  shaman.Agility = 30;
  // Items(0) is read before any AddAction, so each monster already carries a first action; the
  // shaman's weighs 5 against 8 and 6 for its two skills.
  shaman.Actions.Items(0)->Rating = 5;  // attack, rarely
  AddAction(shaman, TLcfMonsterActItem::akSkill, 8).SkillId = kMend;
  AddAction(shaman, TLcfMonsterActItem::akSkill, 6).SkillId = kPoisonDart;
  TLcfMonsterItem& golem = monsters.Need(kGolem);
  golem.Name = "Golem";
  golem.MaxHp = 300;
  golem.Attack = 70;
  golem.Defence = 50;
  golem.Agility = 12;
  golem.Exp = 40;
  golem.Gold = 100;
  // The golem keeps its first action and adds charge-up at rating 50.
  AddAction(golem, TLcfMonsterActItem::akBasic, 50).Basic = TLcfgUnitActItem::baChargeUp;
}

// Hidden defaults to false, so only troops that ask for it start with a hidden member.
inline void AddMember(TLcfMonGroupItem& troop, int monster, int x, int y, bool hidden = false) {
  TLcfMonGroupMonsterItem& member = troop.Members.Append();
  member.MonsterId = monster;
  member.X = x;
  member.Y = y;
  member.Hidden = hidden;
}

inline void BuildTroops(TLcfMonGroup& troops) {
  troops.SetCount(kTroopCount);
  AddMember(troops.Need(kTwoSlimes), kSlime, 80, 100);
  AddMember(troops.Need(kTwoSlimes), kSlime, 120, 140);
  TLcfMonGroupItem& random = troops.Need(kFourRandom);
  random.RandomAppearance = 1;
  // Four bats placed at x 40, 70, 100 and 130 on one row, with random appearance on.
  for (int i = 0; i < 4; ++i) AddMember(random, kBat, 40 + 30 * i, 100);
  AddMember(troops.Need(kHiddenOnly), kSlime, 80, 100, true);
  TLcfMonGroupItem& mixed = troops.Need(kMixed);
  // The mixed troop's positions are 0 slime, 1 bat, 2 shaman, 3 golem, which the tests rely on.
  AddMember(mixed, kSlime, 60, 90);
  AddMember(mixed, kBat, 90, 60);
  AddMember(mixed, kShaman, 120, 120);
  AddMember(mixed, kGolem, 150, 150);
  // Id 77 names no monster, since the table holds only four.
  AddMember(troops.Need(kMissingMonster), 77, 80, 100);
}

inline void BuildBattleSkills(TLcfSkill& skills) {
  TLcfSkillItem& mend = skills.Need(kMend);
  mend.Name = "Mend";
  mend.Scope = TLcfSkillItem::ssOneAlly;
  mend.AffectsHp = 1;
  mend.Power = 30;
  mend.Variance = 0;
  mend.MpCost = 4;
  TLcfSkillItem& revive = skills.Need(kRevive);
  revive.Name = "Revive";
  revive.Scope = TLcfSkillItem::ssOneAlly;
  revive.AffectsHp = 1;
  revive.Power = 30;
  // With magical rate and variance at 0, the revive test expects exactly the power: HP 30.
  revive.MagicalRate = 0;
  revive.Variance = 0;
  SetList(revive.States, {1});
  TLcfSkillItem& mirror = skills.Need(kMirror);
  mirror.Name = "Bolt";
  mirror.AffectsHp = 1;
  mirror.Power = 40;
  mirror.MagicalRate = 0;
  mirror.Variance = 0;
  // Ignoring defence lets the reflected bolt take exactly its power, 40, from the shaman.
  mirror.IgnoreDefence = 1;
  TLcfSkillItem& drain = skills.Need(kDrain);
  drain.Name = "Drain";
  drain.AffectsHp = 1;
  drain.Absorb = 1;
  drain.Power = 25;
  drain.MagicalRate = 0;
  drain.Variance = 0;
  drain.IgnoreDefence = 1;
  TLcfSkillItem& dart = skills.Need(kPoisonDart);
  dart.Name = "Poison Dart";
  dart.MagicalRate = 0;
  // Poison Dart has no HP effect; it only applies states, hitting 80% of the time.
  dart.HitRate = 80;
  SetList(dart.States, {0, 1});
  TLcfSkillItem& smite = skills.Need(kSmite);
  smite.Name = "Smite";
  smite.AffectsHp = 1;
  smite.Power = 10;
  smite.PhysicalRate = 10;
  smite.MagicalRate = 0;
  smite.MpCost = 3;
}

// Gives the states after kStateCount their names and their one effect each.
inline void AddBattleStates(TLcfStatus& states) {
  states.Need(kReflect).Name = "Reflect";
  states.Need(kReflect).ReflectMagic = 1;
  states.Need(kBlink).Name = "Blink";
  states.Need(kBlink).AvoidAttacks = 1;
}

// A battle over the actor test database: the party of Alex and Brina unless a
// test asks for another, in the battle scene.
class BattleFixture : public ActorFixture {
 protected:
  // The runtime monster list the rules fight with, separate from the database's monster table.
  std::unique_ptr<TLcfgMonster> monsters = std::make_unique<TLcfgMonster>();
  // What the rules ask of the battle scene; declared first, so that it outlives the rules.
  BattleStandIn battleScene;
  std::unique_ptr<TLcfBattleRules> battle;
  std::map<int, bool>& switches = battleScene.switches;

  void SetUp() override {
    ActorFixture::SetUp();
    // The builders run before MakeState so the state is made over the full database.
    BuildBattleSkills(database->Skill);
    AddBattleStates(database->Status);
    BuildMonsters(database->Monster);
    BuildTroops(database->MonGroup);
    SetStartingParty({kAlex, kBrina});
    MakeState();
    Party().NewGame();
    scene = scBattle;
    battle = std::make_unique<TLcfBattleRules>(Party(), *monsters);
    battle->Hooks.Set(&battleScene);
    // A fixed seed makes every test that doesn't seed again repeatable.
    SeedRandom(7);
  }

  // The rules go first, before the party, the monster list and the scene they were built over.
  void TearDown() override { battle.reset(); }

  // Defaults to a normal layout without a first strike.
  void Start(int troop, int layout = blNormal, bool firstStrike = false) {
    battle->StartBattle(troop, layout, firstStrike);
  }
  TLcfgMonsterItem& Monster(int position) { return monsters->MonsterAt(position); }
  // ActorAt is dereferenced, so the position must be within the party.
  TLcfgPlayerItem& Member(int position) { return *battle->ActorAt(position); }
};

}  // namespace battletest
