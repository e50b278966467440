#pragma once
// LD_Ground: the terrain table of the database (`TLcfGround`, global `LcfGround`): what a
// terrain does to the party walking on it, which vehicles may cross it, and the battle backdrop
// and battle layout chances of battles fought on it.

#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "data/LD_RecordParts.h"
#include "data/LD_System.h"

// One terrain.
class TLcfGroundItem : public TCatalogItem {
 public:
  // Bits of `SpecialFlags`: which special battle starts the terrain allows.
  enum : int32_t { gfFirstStrike = 1, gfBackAttack = 2, gfSurround = 4, gfSurrounded = 8 };

  TLcfGroundItem() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;

  std::string Name;
  int32_t Damage = 0;
  int32_t EncounterRate = 100;
  std::string BackdropName;
  uint8_t Vehicle1Pass = 0;
  uint8_t Vehicle2Pass = 0;
  uint8_t Vehicle3Pass = 1;
  uint8_t Vehicle3Land = 1;
  // How deep characters standing on the terrain sink into it.
  uint8_t BushDepth = 0;
  TLcfSound StepSound;
  // The step sound plays on every step; otherwise only on a step that dealt damage.
  uint8_t SoundOnEveryStep = 0;
  // 0 the backdrop picture; otherwise the two frame layers.
  int32_t BackdropKind = 0;
  std::string Frame1Name;
  uint8_t Frame1HScroll = 0;
  uint8_t Frame1VScroll = 0;
  int32_t Frame1HSpeed = 0;
  int32_t Frame1VSpeed = 0;
  uint8_t UseFrame2 = 0;
  std::string Frame2Name;
  uint8_t Frame2HScroll = 0;
  uint8_t Frame2VScroll = 0;
  int32_t Frame2HSpeed = 0;
  int32_t Frame2VSpeed = 0;
  int32_t SpecialFlags = 0;
  int32_t FirstStrikeChance = 15;
  int32_t BackAttackChance = 10;
  int32_t SurroundChance = 10;
  int32_t SurroundedChance = 5;
  int32_t Unused45 = 0;
  int32_t GridTop = 120;
  int32_t GridSlope = 392;
  int32_t GridDepth = 16000;
};

// The terrain table.
class TLcfGround : public TCatalogOf<TLcfGroundItem> {
 public:
  // The terrain with id `Id`; raises ERecordNotFound("Event script referenced terrain that
  // does not exist.") when there is none.
  TLcfGroundItem& Get(int Id) const;
};
