#pragma once
// LD_BattleCMD: the battle layout record of the database (`TLcfBattle`, global `LcfBattle`)
// with the battle commands that actors and classes choose from (`TLcfBattleCMD`).

#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "data/LD_RecordParts.h"

// One battle command (list ids are the command ids of actors and classes).
class TLcfBattleCMDItem : public TCatalogItem {
 public:
  // Command types; every other type opens a skill list.
  enum : int32_t { btAttack = 0, btDefend = 3, btItem = 4, btEscape = 5 };

  TLcfBattleCMDItem() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;

  std::string Name;
  int32_t Type = btAttack;
};

class TLcfBattleCMD : public TCatalogOf<TLcfBattleCMDItem> {
 public:
  // The command with id `Id`; raises ERecordNotFound("Event script referenced a battle command
  // that does not exist.") when there is none.
  TLcfBattleCMDItem& Get(int Id) const;
};

// The battle layout: battle type, window style, the battle commands and what follows a lost
// battle that does not end the game.
class TLcfBattle : public TCatalogBaseItem {
 public:
  // Battle types.
  enum : int32_t { bkTraditional = 0, bkAlternative = 1, bkGauge = 2 };

  TLcfBattle() { Reset(); }
  // Chunks 4 and 15 both hold `NoGameOver`; when both are read the later one wins.
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;
  // A reset layout has one battle command.
  void Reset() override;

  int32_t AutoPlacement = 0;
  int32_t NoGameOver = 0;
  int32_t Unused6 = 0;
  int32_t BattleType = bkTraditional;
  uint8_t Unused9 = 1;
  TLcfBattleCMD Commands;
  // Common event run after a lost battle that does not end the game.
  int32_t DefeatCommonEvent = 1;
  // Non-zero: the battle windows sit 12 pixels lower and are 68 pixels high; exactly 1: windows
  // set up during a battle use rows 15 pixels high.
  int32_t CompactWindows = 0;
  uint8_t TranslucentWindows = 0;
  // After a lost battle that does not end the game, the party moves to this place.
  uint8_t DefeatTeleport = 0;
  int32_t DefeatMapId = 1;
  int32_t DefeatX = 0;
  int32_t DefeatY = 0;
  int32_t DefeatFacing = 0;
};
