#pragma once
// LD_MonGroup: the troop table of the database (`TLcfMonGroup`, global `LcfMonGroup`): the
// monsters met together, where they stand, on which terrains they appear, and the battle event
// pages that run during their battles.

#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "data/LD_Event.h"
#include "data/LD_RecordParts.h"

// One member of a troop (list ids are the members' positions from 1).
class TLcfMonGroupMonsterItem : public TCatalogItem {
 public:
  TLcfMonGroupMonsterItem() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;

  int32_t MonsterId = 1;
  int32_t X = 0;
  int32_t Y = 0;
  // Hidden at the start of battle.
  uint8_t Hidden = 0;
};

class TLcfMonGroupMonster : public TCatalogOf<TLcfMonGroupMonsterItem> {};

// When a battle event page runs: the set bits of `Flags` name the conditions, all of which
// must hold. A page with no flag set never runs.
class TLcfBattleEventTrigger : public TCatalogBaseItem {
 public:
  // Bits of `Flags`.
  enum : uint16_t {
    tfSwitchA = 1 << 0,
    tfSwitchB = 1 << 1,
    tfVariable = 1 << 2,     // the variable is at least the value
    tfTurn = 1 << 3,         // the battle turn count matches
    tfExhaustion = 1 << 4,   // the party's exhaustion is within the range
    tfMonsterHp = 1 << 5,    // a monster's HP percentage is within the range
    tfActorHp = 1 << 6,      // an actor's HP percentage is within the range
    tfMonsterTurn = 1 << 7,  // a monster's turn count matches
    tfActorTurn = 1 << 8,    // an actor's turn count matches
    tfCommand = 1 << 9,      // an actor used a battle command
  };

  TLcfBattleEventTrigger() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;

  bool Has(uint16_t Flag) const { return (Flags & Flag) != 0; }
  // Whether turn count `Turn` matches `Interval` and `First`: with interval 0 only the first
  // turn itself; otherwise every interval-th turn from the first on.
  static bool TurnMatches(int Turn, int Interval, int First);

  uint16_t Flags = 0;
  int32_t SwitchA = 1;
  int32_t SwitchB = 1;
  int32_t VariableId = 1;
  int32_t VariableValue = 0;
  int32_t TurnInterval = 0;
  int32_t TurnFirst = 0;
  int32_t ExhaustionLow = 0;
  int32_t ExhaustionHigh = 100;
  // Troop position of the monster.
  int32_t MonsterPosition = 0;
  int32_t MonsterHpLow = 0;
  int32_t MonsterHpHigh = 100;
  int32_t ActorId = 1;
  int32_t ActorHpLow = 0;
  int32_t ActorHpHigh = 100;
  int32_t MonsterTurnPosition = 0;
  int32_t MonsterTurnInterval = 0;
  int32_t MonsterTurnFirst = 0;
  int32_t ActorTurnId = 1;
  int32_t ActorTurnInterval = 0;
  int32_t ActorTurnFirst = 0;
  int32_t CommandActorId = 1;
  int32_t CommandId = 1;
};

// One battle event page: its trigger and its script.
class TLcfBattleEventPageItem : public TLcfBaseEventPageItem {
 public:
  TLcfBattleEventPageItem() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;

  TLcfBattleEventTrigger Trigger;
};

class TLcfBattleEventPage : public TCatalogOf<TLcfBattleEventPageItem> {};

// One troop.
class TLcfMonGroupItem : public TCatalogItem {
 public:
  TLcfMonGroupItem() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;
  // A reset troop has one battle event page.
  void Reset() override;
  void AfterLoad() override;
  void BeforeSave() override;

  // Whether the troop may be met on terrain `TerrainId`; 1 for a terrain the list lacks.
  int TerrainAllowed(int TerrainId) const { return Terrains.Get(TerrainId, 1); }

  std::string Name;
  TLcfMonGroupMonster Members;
  int32_t AutoArrange = 0;
  TLcfByteList Terrains;
  uint8_t RandomAppearance = 0;
  TLcfBattleEventPage Pages;
};

// The troop table.
class TLcfMonGroup : public TCatalogOf<TLcfMonGroupItem> {
 public:
  // The troop with id `Id`; raises ERecordNotFound("Event script referenced a monster group
  // that does not exist.") when there is none.
  TLcfMonGroupItem& Get(int Id) const;
};
