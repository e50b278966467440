#pragma once
// LD_Player: the actor table of the database (`TLcfPlayer`, global `LcfPlayer`).
//
// Also holds what actors and classes share: the learning list and `TLcfPlayerRulesItem`, the
// part of a record that decides how an actor grows and fights (parameters, experience curve,
// skills learned, ranks, battle commands). An actor without a class follows its own record, an
// actor with a class the class record (unit LD_Job).

#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "data/LD_RecordParts.h"

// One entry of a learning list: the skill is learned on reaching the level.
class TLcfPlayerLearningItem : public TCatalogItem {
 public:
  TLcfPlayerLearningItem() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;

  int32_t Level = 1;
  int32_t SkillId = 1;
};

class TLcfPlayerLearning : public TCatalogOf<TLcfPlayerLearningItem> {};

// The growth and battle rules shared by actor and class records.
class TLcfPlayerRulesItem : public TCatalogItem {
 public:
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;
  // Fills the parameter table with the built-in curves and clears the battle commands (-1).
  void Reset() override;
  void AfterLoad() override;
  // Shortens the rank lists to their last entry that is not 2 (rank C) and to the size of the
  // condition and element tables.
  void BeforeSave() override;

  // The learning list of the record (actor and class lists differ only in their class).
  virtual TCatalog& LearningList() = 0;
  // Number of learning entries and the entry at `Index` (from 0), or nullptr.
  int LearningCount() const;
  const TLcfPlayerLearningItem* LearningAt(int Index) const;

  // Parameter `Row` (0 max HP .. 5 agility) at `Level` (1 to 99); 0 outside.
  int Parameter(int Row, int Level) const { return Parameters.Get(Row, Level); }
  // Condition and element ranks by id: 0 to 4 for A to E; 2 for an id the list lacks.
  int StateRank(int StateId) const { return StateRanks.Get(StateId, 2); }
  int AttributeRank(int AttributeId) const { return AttributeRanks.Get(AttributeId, 2); }
  // Battle command id at `Index` (from 0); -1 ends the list and is read from index 6 on.
  int BattleCommand(int Index) const;

  static constexpr int kBattleCommandSlots = 7;

  uint8_t TwoWeapons = 0;
  uint8_t LockEquipment = 0;
  uint8_t AutoBattle = 0;
  uint8_t SuperGuard = 0;
  TLcfParameterTable Parameters;
  int32_t ExpBase = 300;
  int32_t ExpIncrease = 300;
  int32_t ExpCorrection = 0;
  int32_t BattlerAnimation = 1;
  TLcfByteList StateRanks;
  TLcfByteList AttributeRanks;
  int32_t BattleCommands[kBattleCommandSlots] = {};
};

// One actor.
class TLcfPlayerItem : public TLcfPlayerRulesItem {
 public:
  static constexpr int kEquipmentSlots = 5;

  TLcfPlayerItem() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;
  TCatalog& LearningList() override { return Learning; }

  // The item id of initial equipment slot `Slot` (0 weapon, 1 shield or second weapon, 2 armour,
  // 3 helmet, 4 accessory); 0 outside.
  int Equipment(int Slot) const;

  std::string Name;
  std::string Title;
  std::string CharSetName;
  int32_t CharSetIndex = 0;
  uint8_t Transparent = 0;
  int32_t InitialLevel = 1;
  int32_t FinalLevel = 99;
  uint8_t CriticalHits = 1;
  int32_t CriticalChance = 30;
  std::string FaceName;
  int32_t FaceIndex = 0;
  uint16_t InitialEquipment[kEquipmentSlots] = {};
  int32_t UnarmedAnimation = 1;
  int32_t ClassId = 0;
  int32_t Unused58 = 0;
  int32_t BattleX = 220;
  int32_t BattleY = 120;
  TLcfPlayerLearning Learning;
  int32_t Unused64 = 0;
  uint8_t Unused66 = 0;
  std::string Unused67;
};

// The actor table.
class TLcfPlayer : public TCatalogOf<TLcfPlayerItem> {
 public:
  // The actor with id `Id`; raises ERecordNotFound("Event script referenced a hero that does
  // not exist.") when there is none.
  TLcfPlayerItem& Get(int Id) const;
};
