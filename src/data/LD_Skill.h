#pragma once
// LD_Skill: the skill table of the database (`TLcfSkill`, global `LcfSkill`).

#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "data/LD_BattleWeapon.h"
#include "data/LD_RecordParts.h"
#include "data/LD_System.h"

// One skill.
class TLcfSkillItem : public TCatalogItem {
 public:
  // Skill types; any value above 3 counts as normal.
  enum : uint8_t { skNormal = 0, skTeleport = 1, skEscape = 2, skSwitch = 3 };
  // Scopes.
  enum : uint8_t { ssOneEnemy = 0, ssAllEnemies = 1, ssSelf = 2, ssOneAlly = 3, ssAllAllies = 4 };

  TLcfSkillItem() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;
  // A reset skill carries the battle motion of one actor.
  void Reset() override;
  void AfterLoad() override;
  // Shortens the condition and element lists to their last set entry and to the size of their
  // tables.
  void BeforeSave() override;

  // Whether the skill changes condition `StateId` / carries element `AttributeId` (1 yes, 0 no;
  // 0 for an id the list lacks).
  int State(int StateId) const { return States.Get(StateId, 0); }
  int Attribute(int AttributeId) const { return Attributes.Get(AttributeId, 0); }
  // The type with every unknown value read as normal.
  int EffectiveType() const { return Type > skSwitch ? int{skNormal} : int{Type}; }

  std::string Name;
  std::string Description;
  std::string UseMessage1;
  std::string UseMessage2;
  int32_t FailureMessage = 0;
  uint8_t Type = skNormal;
  int32_t MpCostInPercent = 0;
  int32_t MpPercent = 0;
  int32_t MpCost = 0;
  uint8_t Scope = ssOneEnemy;
  int32_t SwitchId = 1;
  int32_t AnimationId = 1;
  TLcfSound Sound;
  uint8_t UsableOnMap = 1;
  uint8_t UsableInBattle = 0;
  int32_t ReverseStateEffect = 0;
  int32_t PhysicalRate = 0;
  int32_t MagicalRate = 3;
  int32_t Variance = 4;
  int32_t Power = 0;
  int32_t HitRate = 100;
  uint8_t AffectsHp = 0;
  uint8_t AffectsMp = 0;
  uint8_t AffectsAttack = 0;
  uint8_t AffectsDefence = 0;
  uint8_t AffectsSpirit = 0;
  uint8_t AffectsAgility = 0;
  uint8_t Absorb = 0;
  uint8_t IgnoreDefence = 0;
  uint8_t Unused39 = 0;
  TLcfByteList States;
  TLcfByteList Attributes;
  uint8_t LowersAttributeDefence = 0;
  int32_t BattlerPose = -1;
  TLcfCBAData BattleMotion;
};

// The skill table.
class TLcfSkill : public TCatalogOf<TLcfSkillItem> {
 public:
  // The skill with id `Id`; raises ERecordNotFound("Event script referenced a skill that does
  // not exist.") when there is none.
  TLcfSkillItem& Get(int Id) const;
};
