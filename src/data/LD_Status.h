#pragma once
// LD_Status: the condition table of the database (`TLcfStatus`, global `LcfStatus`).
//
// Condition 1 is the incapacity condition: it persists after battle, shows in colour 5, has
// priority 100 and stops its holder from acting unless the data says otherwise, and it never
// has the already-affected and recovery texts (53 and 54), whatever the data holds. Its colour
// and priority are always written, as game files carry them.

#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "data/LD_RecordParts.h"

// One condition.
class TLcfStatusItem : public TCatalogItem {
 public:
  static constexpr int kRanks = 5;
  static constexpr int kTexts = 5;
  // Restrictions.
  enum : uint8_t { srNone = 0, srCannotAct = 1, srAttackEnemies = 2, srAttackAllies = 3 };

  TLcfStatusItem() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;
  // The defaults of the table, or for condition 1 its own.
  void Reset() override;
  // A new item that becomes condition 1 takes that condition's defaults.
  void SetId(int32_t NewId) override;
  void AfterLoad() override;

  bool IsIncapacity() const { return Id == 1; }
  // The chance in percent of rank `Rank` (0 to 4 for A to E); 0 for any other rank.
  int Chance(int Rank) const { return Rank >= 0 && Rank < kRanks ? Chances[Rank] : 0; }

  std::string Name;
  uint8_t Persists = 0;
  int32_t Color = 6;
  int32_t Priority = 50;
  uint8_t Restriction = srNone;
  int32_t Chances[kRanks] = {100, 80, 60, 30, 0};
  int32_t HoldTurns = 0;
  int32_t ReleaseChance = 0;
  int32_t DamageReleaseChance = 0;
  // How the parameter changes below act: 0 halve, 1 double.
  int32_t ParamChangeType = 0;
  uint8_t ChangesAttack = 0;
  uint8_t ChangesDefence = 0;
  uint8_t ChangesSpirit = 0;
  uint8_t ChangesAgility = 0;
  int32_t HitRate = 100;
  uint8_t AvoidAttacks = 0;
  uint8_t ReflectMagic = 0;
  uint8_t LocksEquipment = 0;
  int32_t BattlerPose = 6;
  uint8_t SealSkills = 0;
  int32_t SealPhysicalRate = 0;
  uint8_t SealMagic = 0;
  int32_t SealMagicalRate = 0;
  // 0 loss, 1 gain.
  int32_t HpEffect = 0;
  int32_t MpEffect = 0;
  // The five battle texts (chunks 51 to 55); Texts[2] is the already-affected text.
  std::string Texts[kTexts];
  int32_t HpTurnPercent = 0;
  int32_t HpTurnAmount = 0;
  int32_t HpStepInterval = 0;
  int32_t HpStepAmount = 0;
  int32_t MpTurnPercent = 0;
  int32_t MpTurnAmount = 0;
  int32_t MpStepInterval = 0;
  int32_t MpStepAmount = 0;

 private:
  // The default a writer compares an integer field with: the column's default, or for
  // condition 1 none, so the field is always written.
  int32_t WriteDefault(int32_t ColumnDefault) const;
};

// The condition table.
class TLcfStatus : public TCatalogOf<TLcfStatusItem> {
 public:
  // The condition with id `Id`; raises ERecordNotFound("Event script referenced a condition
  // that does not exist.") when there is none.
  TLcfStatusItem& Get(int Id) const;
};
