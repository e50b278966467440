/*
 * Binds the troop table's records to their chunk ids and adds the few rules the table keeps: turn
 * matching, a troop's starting page and the upkeep of its terrain list. Each DescribeField maps a
 * chunk id to a member with its default and name, and an id with no case binds nothing.
 */
#include "data/LD_MonGroup.h"

void TLcfMonGroupMonsterItem::DescribeField(int Id, TCatalogVarData& VarData, bool) {
  switch (Id) {
    // The second argument of each SetIntVar matches the member's initial value, for example
    // MonsterId 1 and ExhaustionHigh 100.
    case 1: VarData.SetIntVar(MonsterId, 1, "MonsterId"); break;
    case 2: VarData.SetIntVar(X, 0, "X"); break;
    case 3: VarData.SetIntVar(Y, 0, "Y"); break;
    case 4: VarData.SetByteVar(Hidden, 0, "Hidden"); break;
    default: break;
  }
}

void TLcfBattleEventTrigger::DescribeField(int Id, TCatalogVarData& VarData, bool) {
  switch (Id) {
    case 1: VarData.SetFixedVar(&Flags, sizeof Flags, "Flags"); break;
    case 2: VarData.SetIntVar(SwitchA, 1, "SwitchA"); break;
    case 3: VarData.SetIntVar(SwitchB, 1, "SwitchB"); break;
    case 4: VarData.SetIntVar(VariableId, 1, "VariableId"); break;
    case 5: VarData.SetIntVar(VariableValue, 0, "VariableValue"); break;
    case 6: VarData.SetIntVar(TurnInterval, 0, "TurnInterval"); break;
    case 7: VarData.SetIntVar(TurnFirst, 0, "TurnFirst"); break;
    case 8: VarData.SetIntVar(ExhaustionLow, 0, "ExhaustionLow"); break;
    case 9: VarData.SetIntVar(ExhaustionHigh, 100, "ExhaustionHigh"); break;
    case 10: VarData.SetIntVar(MonsterPosition, 0, "MonsterPosition"); break;
    case 11: VarData.SetIntVar(MonsterHpLow, 0, "MonsterHpLow"); break;
    case 12: VarData.SetIntVar(MonsterHpHigh, 100, "MonsterHpHigh"); break;
    case 13: VarData.SetIntVar(ActorId, 1, "ActorId"); break;
    case 14: VarData.SetIntVar(ActorHpLow, 0, "ActorHpLow"); break;
    case 15: VarData.SetIntVar(ActorHpHigh, 100, "ActorHpHigh"); break;
    case 16: VarData.SetIntVar(MonsterTurnPosition, 0, "MonsterTurnPosition"); break;
    case 17: VarData.SetIntVar(MonsterTurnInterval, 0, "MonsterTurnInterval"); break;
    case 18: VarData.SetIntVar(MonsterTurnFirst, 0, "MonsterTurnFirst"); break;
    case 19: VarData.SetIntVar(ActorTurnId, 1, "ActorTurnId"); break;
    case 20: VarData.SetIntVar(ActorTurnInterval, 0, "ActorTurnInterval"); break;
    case 21: VarData.SetIntVar(ActorTurnFirst, 0, "ActorTurnFirst"); break;
    case 22: VarData.SetIntVar(CommandActorId, 1, "CommandActorId"); break;
    case 23: VarData.SetIntVar(CommandId, 1, "CommandId"); break;
    default: break;
  }
}

// With interval 3 and first 2, turns 2, 5 and 8 match, while turn 1 fails because it comes before
// the first. With interval 0 and first 4, only turn 4 matches. A negative interval never matches.
bool TLcfBattleEventTrigger::TurnMatches(int Turn, int Interval, int First) {
  if (Interval == 0) return Turn == First;
  return Interval > 0 && Turn >= First && Turn % Interval == First % Interval;
}

void TLcfBattleEventPageItem::DescribeField(int Id, TCatalogVarData& VarData, bool) {
  switch (Id) {
    case 2: VarData.SetRecordVar(Trigger, "Trigger"); break;
    // Chunks 11 and 12 both belong to the page's script and are handed to the base event page's
    // helpers.
    case 11: DescribeScriptBytes(VarData); break;
    case 12: DescribeScriptBlock(VarData); break;
    default: break;
  }
}

void TLcfMonGroupItem::DescribeField(int Id, TCatalogVarData& VarData, bool) {
  switch (Id) {
    case 1: VarData.SetStringVar(Name, true, "Name"); break;
    case 2: VarData.SetListVar(Members, "Members"); break;
    case 3: VarData.SetIntVar(AutoArrange, 0, "AutoArrange"); break;
    // Chunk 4 carries the terrain count and chunk 5 the flag bytes, and both describe the same
    // Terrains list.
    case 4: Terrains.DescribeCount(VarData, "TerrainCount"); break;
    case 5: Terrains.DescribeBytes(VarData, "Terrains"); break;
    case 6: VarData.SetByteVar(RandomAppearance, 0, "RandomAppearance"); break;
    case 11: VarData.SetListVar(Pages, "Pages"); break;
    default: break;
  }
}

void TLcfMonGroupItem::Reset() {
  TCatalogItem::Reset();
  Pages.Append();
}

// Normalizing both after loading and before saving keeps the terrain list in one form, whether it
// came from a file or was edited in between.
void TLcfMonGroupItem::AfterLoad() { Terrains.Normalize(); }

void TLcfMonGroupItem::BeforeSave() { Terrains.Normalize(); }

TLcfMonGroupItem& TLcfMonGroup::Get(int Id) const {
  return GetOrRaise(*this, Id, "Event script referenced a monster group that does not exist.");
}
