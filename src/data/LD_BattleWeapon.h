#pragma once
// LD_BattleWeapon: the weapon graphics of a battler animation set (`TLcfCBAWeapon`) and the
// battle motion data that skills and weapons carry per actor (`TLcfCBAData`): how the swing is
// shown, how the actor moves, and the projectile of a ranged weapon.

#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "data/LD_RecordParts.h"

// One weapon graphic: a row of a strip file in the folder "BattleWeapon".
class TLcfCBAWeaponItem : public TCatalogItem {
 public:
  TLcfCBAWeaponItem() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;

  std::string Name;
  std::string FileName;
  int32_t Row = 0;
};

class TLcfCBAWeapon : public TCatalogOf<TLcfCBAWeaponItem> {};

// The battle motion of one actor for one skill or weapon (the list id is the actor id).
class TLcfCBADataItem : public TCatalogItem {
 public:
  TLcfCBADataItem() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;

  int32_t Unused2 = 0;
  // 0 the weapon graphic of `WeaponIndex`; 1 the battle animation `AnimationId` in the actor's place.
  int32_t SwingKind = 0;
  // Position (from 0) in the weapon list of the actor's battler animation set; negative for none.
  int32_t WeaponIndex = 0;
  // 0 none, 1 step forward, 2 jump, 3 move to the target.
  int32_t Movement = 0;
  int32_t AfterImage = 0;
  int32_t Repeats = 0;
  uint8_t Ranged = 0;
  int32_t RangedIndex = 0;
  // 0, 1, 2: a flight of 40, 80, 120 ticks.
  int32_t RangedSpeed = 0;
  int32_t AnimationId = 1;
  // Pose (position from 0 in the actor's battler animation set) of the user of a skill.
  int32_t Pose = 3;
};

class TLcfCBAData : public TCatalogOf<TLcfCBADataItem> {
 public:
  // The motion of actor `ActorId`; raises ERecordNotFound("Event script referenced a battle
  // animation that does not exist.") when the list has none.
  TLcfCBADataItem& Get(int ActorId) const;
};
