/*
 * Maps field ids to the members of a weapon graphic and of a battle motion record for
 * TCatalogVarData, and finds an actor's motion by id. Ids that no case names fall through the
 * default and are not described.
 */
#include "data/LD_BattleWeapon.h"

void TLcfCBAWeaponItem::DescribeField(int Id, TCatalogVarData& VarData, bool) {
  switch (Id) {
    case 1: VarData.SetStringVar(Name, true, "Name"); break;
    case 2: VarData.SetStringVar(FileName, true, "FileName"); break;
    case 3: VarData.SetIntVar(Row, 0, "Row"); break;
    default: break;
  }
}

// Field ids 1, 10 and 11 have no case, so a battle motion record never describes them.
void TLcfCBADataItem::DescribeField(int Id, TCatalogVarData& VarData, bool) {
  switch (Id) {
    case 2: VarData.SetIntVar(Unused2, 0, "Unused2"); break;
    case 3: VarData.SetIntVar(SwingKind, 0, "SwingKind"); break;
    case 4: VarData.SetIntVar(WeaponIndex, 0, "WeaponIndex"); break;
    case 5: VarData.SetIntVar(Movement, 0, "Movement"); break;
    case 6: VarData.SetIntVar(AfterImage, 0, "AfterImage"); break;
    case 7: VarData.SetIntVar(Repeats, 0, "Repeats"); break;
    case 8: VarData.SetByteVar(Ranged, 0, "Ranged"); break;
    case 9: VarData.SetIntVar(RangedIndex, 0, "RangedIndex"); break;
    case 12: VarData.SetIntVar(RangedSpeed, 0, "RangedSpeed"); break;
    case 13: VarData.SetIntVar(AnimationId, 1, "AnimationId"); break;
    // The value paired with Pose is 3, the same as the member's initial value, while AnimationId
    // pairs with 1 as its member does.
    case 14: VarData.SetIntVar(Pose, 3, "Pose"); break;
    default: break;
  }
}

// The list id is the actor id, so this looks up by id, not by position from 0.
TLcfCBADataItem& TLcfCBAData::Get(int ActorId) const {
  return GetOrRaise(*this, ActorId, "Event script referenced a battle animation that does not exist.");
}
