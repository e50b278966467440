/*
 * Describes the chunks of battle poses and of the battle character animation sets. It resets a set
 * to default poses, some of them named, and default weapons, finds poses and weapons by position,
 * and finds sets by id, raising when one is missing.
 */
#include "data/LD_BattleMyCharacter.h"

#include <iterator>

namespace {
// The names of the first twelve poses of a new set.
constexpr const char* kPoseNames[] = {
    "Idle Stance", "Right Hand", "Left Hand",    "Skill",         "Dead",    "Damage",
    "Bad Status",  "Defend",     "Walking Left", "Walking Right", "Victory", "Item",
};
}  // namespace

void TLcfBattleMyCharacterItem::DescribeField(int Id, TCatalogVarData& VarData, bool) {
  switch (Id) {
    case 1: VarData.SetStringVar(Name, true, "Name"); break;
    case 2: VarData.SetStringVar(FileName, true, "FileName"); break;
    case 3: VarData.SetIntVar(Row, 0, "Row"); break;
    case 4: VarData.SetIntVar(IsAnimation, 0, "IsAnimation"); break;
    case 5: VarData.SetIntVar(AnimationId, 1, "AnimationId"); break;
    default: break;
  }
}

void TLcfAnimation2Item::DescribeField(int Id, TCatalogVarData& VarData, bool) {
  switch (Id) {
    case 1: VarData.SetStringVar(Name, true, "Name"); break;
    case 2: VarData.SetIntVar(Speed, 20, "Speed"); break;
    case 10: VarData.SetListVar(Poses, "Poses"); break;
    case 11: VarData.SetListVar(Weapons, "Weapons"); break;
    default: break;
  }
}

// The base reset runs first, then both lists are sized to kResetEntries. The first twelve poses
// take the names in kPoseNames by index, so index 0 is "Idle Stance" and index 11 is "Item". The
// naming loop needs kResetEntries to be at least twelve.
void TLcfAnimation2Item::Reset() {
  TCatalogItem::Reset();
  Poses.SetCount(kResetEntries);
  int named = static_cast<int>(std::size(kPoseNames));
  for (int i = 0; i < named; ++i) Poses.Items(i)->Name = kPoseNames[i];
  Weapons.SetCount(kResetEntries);
}

// Looks up by position in Poses, not by id as Get does.
TLcfBattleMyCharacterItem& TLcfAnimation2Item::Pose(int Index) const {
  return GetAtOrRaise(Poses, Index, "Event script referenced a battle pose that does not exist.");
}

TLcfCBAWeaponItem& TLcfAnimation2Item::Weapon(int Index) const {
  return GetAtOrRaise(Weapons, Index, "Event script referenced a weapon animation that does not exist.");
}

TLcfAnimation2Item& TLcfAnimation2::Get(int Id) const {
  return GetOrRaise(*this, Id, "Event script referenced a battle animation that does not exist.");
}
