#pragma once
// LD_BattleMyCharacter: the battler animation sets of the database (`TLcfAnimation2`, global
// `LcfAnimation2`). A set gives an actor's battle poses (`TLcfBattleMyCharacter`) and weapon
// graphics (`TLcfCBAWeapon`, unit LD_BattleWeapon); both are looked up by position from 0.

#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "data/LD_BattleWeapon.h"
#include "data/LD_RecordParts.h"

// One pose: a row of a strip file in "BattleCharSet", or a battle animation.
class TLcfBattleMyCharacterItem : public TCatalogItem {
 public:
  TLcfBattleMyCharacterItem() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;

  std::string Name;
  std::string FileName;
  int32_t Row = 0;
  int32_t IsAnimation = 0;
  int32_t AnimationId = 1;
};

class TLcfBattleMyCharacter : public TCatalogOf<TLcfBattleMyCharacterItem> {};

// One battler animation set.
class TLcfAnimation2Item : public TCatalogItem {
 public:
  static constexpr int kResetEntries = 32;

  TLcfAnimation2Item() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;
  // A reset set holds 32 poses, the first twelve named, and 32 weapon graphics.
  void Reset() override;

  // The pose at `Index` (from 0); raises ERecordNotFound("Event script referenced a battle pose
  // that does not exist.") outside the list.
  TLcfBattleMyCharacterItem& Pose(int Index) const;
  // The weapon graphic at `Index` (from 0); raises ERecordNotFound("Event script referenced a
  // weapon animation that does not exist.") outside the list.
  TLcfCBAWeaponItem& Weapon(int Index) const;

  std::string Name;
  // Frames per strip cell of the attack poses.
  int32_t Speed = 20;
  TLcfBattleMyCharacter Poses;
  TLcfCBAWeapon Weapons;
};

// The battler animation set table.
class TLcfAnimation2 : public TCatalogOf<TLcfAnimation2Item> {
 public:
  // The set with id `Id`; raises ERecordNotFound("Event script referenced a battle animation
  // that does not exist.") when there is none.
  TLcfAnimation2Item& Get(int Id) const;
};
