#pragma once
// LD_Monster: the monster table of the database (`TLcfMonster`, global `LcfMonster`) with each
// monster's list of actions.

#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "data/LD_RecordParts.h"

// One action a monster may choose in battle, with the condition under which it may.
class TLcfMonsterActItem : public TCatalogItem {
 public:
  // Kinds of action.
  enum : uint8_t { akBasic = 0, akSkill = 1, akTransform = 2 };

  TLcfMonsterActItem() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;

  uint8_t Kind = akBasic;
  uint8_t Basic = 0;
  int32_t SkillId = 1;
  int32_t TransformId = 1;
  // 0 always, 1 switch, 2 turn count, 3 number of monsters, 4 own HP percentage, 5 own MP
  // percentage, 6 party's average level, 7 party's exhaustion.
  uint8_t ConditionType = 0;
  int32_t ConditionA = 0;
  int32_t ConditionB = 0;
  int32_t ConditionSwitch = 1;
  uint8_t TurnsSwitchOn = 0;
  int32_t SwitchOnId = 1;
  uint8_t TurnsSwitchOff = 0;
  int32_t SwitchOffId = 1;
  int32_t Rating = 50;
};

class TLcfMonsterAct : public TCatalogOf<TLcfMonsterActItem> {};

// One monster.
class TLcfMonsterItem : public TCatalogItem {
 public:
  TLcfMonsterItem() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;
  // A reset monster holds one default action.
  void Reset() override;
  void AfterLoad() override;
  // Shortens the condition ranks to their last entry that is not 1 (B) and the element ranks to
  // their last entry that is not 2 (C), each to the size of its table.
  void BeforeSave() override;

  // Condition rank by id (1 for an id the list lacks) and element rank (2), 0 to 4 for A to E.
  int StateRank(int StateId) const { return StateRanks.Get(StateId, 1); }
  int AttributeRank(int AttributeId) const { return AttributeRanks.Get(AttributeId, 2); }

  std::string Name;
  std::string PictureName;
  int32_t Hue = 0;
  int32_t MaxHp = 10;
  int32_t MaxMp = 10;
  int32_t Attack = 10;
  int32_t Defence = 10;
  int32_t Spirit = 10;
  int32_t Agility = 10;
  uint8_t Transparent = 0;
  int32_t Exp = 0;
  int32_t Gold = 0;
  int32_t DropItem = 0;
  int32_t DropChance = 100;
  uint8_t CriticalHits = 0;
  int32_t CriticalChance = 30;
  uint8_t UsuallyMisses = 0;
  uint8_t Flies = 0;
  TLcfByteList StateRanks;
  TLcfByteList AttributeRanks;
  TLcfMonsterAct Actions;
};

// The monster table.
class TLcfMonster : public TCatalogOf<TLcfMonsterItem> {
 public:
  // The monster with id `Id`; raises ERecordNotFound("Event script referenced a monster that
  // does not exist.") when there is none.
  TLcfMonsterItem& Get(int Id) const;
};
