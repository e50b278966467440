/*
 * Describes the chunks of the battle commands and of the battle layout record, and looks commands
 * up by id, raising when one is missing.
 */
#include "data/LD_BattleCMD.h"

void TLcfBattleCMDItem::DescribeField(int Id, TCatalogVarData& VarData, bool) {
  switch (Id) {
    case 1: VarData.SetStringVar(Name, false, "Name"); break;
    // The default is btAttack, the type a new command has.
    case 2: VarData.SetIntVar(Type, btAttack, "Type"); break;
    default: break;
  }
}

TLcfBattleCMDItem& TLcfBattleCMD::Get(int Id) const {
  return GetOrRaise(*this, Id, "Event script referenced a battle command that does not exist.");
}

// Ids not listed, such as 1, 3 or 21, describe nothing.
void TLcfBattle::DescribeField(int Id, TCatalogVarData& VarData, bool) {
  switch (Id) {
    case 2: VarData.SetIntVar(AutoPlacement, 0, "AutoPlacement"); break;
    // The older chunk of the same setting; the data tool shows it by its id.
    case 4: VarData.SetIntVar(NoGameOver, 0); break;
    case 6: VarData.SetIntVar(Unused6, 0, "Unused6"); break;
    case 7: VarData.SetIntVar(BattleType, bkTraditional, "BattleType"); break;
    case 9: VarData.SetByteVar(Unused9, 1, "Unused9"); break;
    case 10: VarData.SetListVar(Commands, "Commands"); break;
    case 15: VarData.SetIntVar(NoGameOver, 0, "NoGameOver"); break;
    case 16: VarData.SetIntVar(DefeatCommonEvent, 1, "DefeatCommonEvent"); break;
    case 20: VarData.SetIntVar(CompactWindows, 0, "CompactWindows"); break;
    case 24: VarData.SetByteVar(TranslucentWindows, 0, "TranslucentWindows"); break;
    case 25: VarData.SetByteVar(DefeatTeleport, 0, "DefeatTeleport"); break;
    case 26: VarData.SetIntVar(DefeatMapId, 1, "DefeatMapId"); break;
    case 27: VarData.SetIntVar(DefeatX, 0, "DefeatX"); break;
    case 28: VarData.SetIntVar(DefeatY, 0, "DefeatY"); break;
    case 29: VarData.SetIntVar(DefeatFacing, 0, "DefeatFacing"); break;
    default: break;
  }
}

// The base reset comes first, then one entry is appended to Commands, so a layout just reset has a
// command to offer.
void TLcfBattle::Reset() {
  TCatalogBaseItem::Reset();
  Commands.Append();
}
