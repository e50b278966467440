#pragma once
// LD_Item: the item table of the database (`TLcfItem`, global `LcfItem`): common items,
// equipment, medicine, books, seeds, skill-casting and switch items.

#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "data/LD_BattleWeapon.h"
#include "data/LD_RecordParts.h"

// One item.
class TLcfItemItem : public TCatalogItem {
 public:
  // Item types.
  enum : uint8_t {
    itCommon = 0,
    itWeapon = 1,
    itShield = 2,
    itArmour = 3,
    itHelmet = 4,
    itAccessory = 5,
    itMedicine = 6,
    itBook = 7,
    itSeed = 8,
    itSpecial = 9,
    itSwitch = 10,
  };

  TLcfItemItem() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;
  // A reset item carries the battle motion of one actor.
  void Reset() override;
  void AfterLoad() override;
  // Shortens the condition and element lists to their last set entry and to the size of their
  // tables.
  void BeforeSave() override;

  bool IsWeapon() const { return Type == itWeapon; }
  // Shield, armour, helmet or accessory.
  bool IsArmour() const { return Type >= itShield && Type <= itAccessory; }
  // The equipment slot of an armour-kind item: 1 shield .. 4 accessory.
  int ArmourSlot() const { return Type - 1; }
  bool IsTwoHandedWeapon() const { return IsWeapon() && TwoHanded != 0; }

  // Whether actor `ActorId` / a member of class `ClassId` (0 none) may equip or use the item;
  // 1 for an entry the list lacks.
  int ActorAllowed(int ActorId) const { return Actors.Get(ActorId, 1); }
  int ClassAllowed(int ClassId) const { return Classes.Get(ClassId + 1, 1); }
  // Whether condition `StateId` / element `AttributeId` is listed; 0 for an id the list lacks.
  int State(int StateId) const { return States.Get(StateId, 0); }
  int Attribute(int AttributeId) const { return Attributes.Get(AttributeId, 0); }

  std::string Name;
  std::string Description;
  uint8_t Type = itCommon;
  int32_t Price = 0;
  int32_t Uses = 1;
  int32_t AttackBonus = 0;
  int32_t DefenceBonus = 0;
  int32_t SpiritBonus = 0;
  int32_t AgilityBonus = 0;
  uint8_t TwoHanded = 0;
  int32_t MpPerAttack = 0;
  int32_t HitRate = 90;
  int32_t CriticalBonus = 0;
  int32_t AnimationId = 1;
  uint8_t Preemptive = 0;
  uint8_t DoubleAttack = 0;
  uint8_t AttackAll = 0;
  uint8_t IgnoreEvasion = 0;
  uint8_t PreventCritical = 0;
  uint8_t RaiseEvasion = 0;
  uint8_t HalfMpCost = 0;
  uint8_t NoTerrainDamage = 0;
  uint8_t Cursed = 0;
  uint8_t EntireParty = 0;
  int32_t HpPercent = 0;
  int32_t HpAmount = 0;
  int32_t MpPercent = 0;
  int32_t MpAmount = 0;
  uint8_t MapOnly = 0;
  uint8_t DeadOnly = 0;
  int32_t MaxHpGain = 0;
  int32_t MaxMpGain = 0;
  int32_t AttackGain = 0;
  int32_t DefenceGain = 0;
  int32_t SpiritGain = 0;
  int32_t AgilityGain = 0;
  uint8_t UseSkillMessage = 0;
  int32_t SkillId = 1;
  int32_t SwitchId = 1;
  uint8_t UsableOnMap = 1;
  uint8_t UsableInBattle = 0;
  TLcfByteList Actors;
  TLcfByteList States;
  TLcfByteList Attributes;
  int32_t StateChance = 0;
  // Armour: 0 guards against the listed conditions, 1 inflicts them on the wearer.
  int32_t StateEffect = 0;
  int32_t WeaponAnimation = -1;
  TLcfCBAData BattleMotion;
  uint8_t UsableAsSkill = 0;
  // By class id + 1 (entry 1 stands for no class).
  TLcfByteList Classes;
  int32_t RangedTrajectory = 0;
  int32_t RangedTarget = 0;
};

// The item table.
class TLcfItem : public TCatalogOf<TLcfItemItem> {
 public:
  // The item with id `Id`; raises ERecordNotFound("Event script referenced an item that does
  // not exist.") when there is none.
  TLcfItemItem& Get(int Id) const;
};
