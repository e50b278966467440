/*
 * Maps the numbered fields of a monster record and of each of its actions onto members, and keeps
 * the monster's two rank lists consistent. Field ids missing from a switch fall to default and
 * describe nothing. AfterLoad cuts each rank list to the shorter of its count and block.
 * BeforeSave drops trailing entries that equal the lookup's absent value and caps each list at its
 * database table size. Get turns a missing id into ERecordNotFound.
 */
#include "data/LD_Monster.h"

void TLcfMonsterActItem::DescribeField(int Id, TCatalogVarData& VarData, bool) {
  switch (Id) {
    // Kind is a uint8_t, so a fixed size of 1 covers the whole member; the same holds for Basic
    // and ConditionType.
    case 1: VarData.SetFixedVar(&Kind, 1, "Kind"); break;
    case 2: VarData.SetFixedVar(&Basic, 1, "Basic"); break;
    case 3: VarData.SetIntVar(SkillId, 1, "SkillId"); break;
    case 4: VarData.SetIntVar(TransformId, 1, "TransformId"); break;
    case 5: VarData.SetFixedVar(&ConditionType, 1, "ConditionType"); break;
    case 6: VarData.SetIntVar(ConditionA, 0, "ConditionA"); break;
    case 7: VarData.SetIntVar(ConditionB, 0, "ConditionB"); break;
    case 8: VarData.SetIntVar(ConditionSwitch, 1, "ConditionSwitch"); break;
    case 9: VarData.SetByteVar(TurnsSwitchOn, 0, "TurnsSwitchOn"); break;
    case 10: VarData.SetIntVar(SwitchOnId, 1, "SwitchOnId"); break;
    case 11: VarData.SetByteVar(TurnsSwitchOff, 0, "TurnsSwitchOff"); break;
    case 12: VarData.SetIntVar(SwitchOffId, 1, "SwitchOffId"); break;
    case 13: VarData.SetIntVar(Rating, 50, "Rating"); break;
    default: break;
  }
}

void TLcfMonsterItem::DescribeField(int Id, TCatalogVarData& VarData, bool) {
  switch (Id) {
    case 1: VarData.SetStringVar(Name, true, "Name"); break;
    case 2: VarData.SetStringVar(PictureName, true, "PictureName"); break;
    case 3: VarData.SetIntVar(Hue, 0, "Hue"); break;
    case 4: VarData.SetIntVar(MaxHp, 10, "MaxHp"); break;
    case 5: VarData.SetIntVar(MaxMp, 10, "MaxMp"); break;
    case 6: VarData.SetIntVar(Attack, 10, "Attack"); break;
    case 7: VarData.SetIntVar(Defence, 10, "Defence"); break;
    case 8: VarData.SetIntVar(Spirit, 10, "Spirit"); break;
    case 9: VarData.SetIntVar(Agility, 10, "Agility"); break;
    case 10: VarData.SetByteVar(Transparent, 0, "Transparent"); break;
    case 11: VarData.SetIntVar(Exp, 0, "Exp"); break;
    case 12: VarData.SetIntVar(Gold, 0, "Gold"); break;
    case 13: VarData.SetIntVar(DropItem, 0, "DropItem"); break;
    case 14: VarData.SetIntVar(DropChance, 100, "DropChance"); break;
    case 21: VarData.SetByteVar(CriticalHits, 0, "CriticalHits"); break;
    case 22: VarData.SetIntVar(CriticalChance, 30, "CriticalChance"); break;
    case 26: VarData.SetByteVar(UsuallyMisses, 0, "UsuallyMisses"); break;
    case 28: VarData.SetByteVar(Flies, 0, "Flies"); break;
    // Count and block are separate fields; DescribeBytes takes the block length from Count, so a
    // list is only complete when both ids are described.
    case 31: StateRanks.DescribeCount(VarData, "StateRankCount"); break;
    case 32: StateRanks.DescribeBytes(VarData, "StateRanks"); break;
    case 33: AttributeRanks.DescribeCount(VarData, "AttributeRankCount"); break;
    case 34: AttributeRanks.DescribeBytes(VarData, "AttributeRanks"); break;
    case 42: VarData.SetListVar(Actions, "Actions"); break;
    default: break;
  }
}

void TLcfMonsterItem::Reset() {
  TCatalogItem::Reset();
  Actions.Append();
}

void TLcfMonsterItem::AfterLoad() {
  // Example: a count of 5 with a 3-byte block leaves both at 3, so StateRank never reads past the
  // block.
  StateRanks.Normalize();
  AttributeRanks.Normalize();
}

void TLcfMonsterItem::BeforeSave() {
  // Trailing 1s can go because StateRank answers 1 for an id past the list: {3,1,1} becomes {3}
  // with count 1, and StateRank(2) still returns 1.
  StateRanks.Trim(1, ConditionTableCount());
  AttributeRanks.Trim(2, ElementTableCount());
}

TLcfMonsterItem& TLcfMonster::Get(int Id) const {
  // Throws instead of returning null, so callers get a reference they can use without a check.
  return GetOrRaise(*this, Id, "Event script referenced a monster that does not exist.");
}
