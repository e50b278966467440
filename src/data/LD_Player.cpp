/*
 * Describes the fields of learning entries, of the growth and battle rules that actors and classes
 * share, and of an actor. An actor's DescribeField handles its own ids and hands every other id to
 * the rules part. In the shown cases the two id sets do not overlap. The rules part keeps its
 * parameter table on the shared built-in curves until a read claims it. It trims its rank lists
 * before a write the same way the other records do. The getters turn an out-of-range index or slot
 * into -1, 0 or nullptr instead of reading outside the arrays.
 */
#include "data/LD_Player.h"

#include <algorithm>

void TLcfPlayerLearningItem::DescribeField(int Id, TCatalogVarData& VarData, bool) {
  switch (Id) {
    case 1: VarData.SetIntVar(Level, 1, "Level"); break;
    case 2: VarData.SetIntVar(SkillId, 1, "SkillId"); break;
    default: break;
  }
}

void TLcfPlayerRulesItem::DescribeField(int Id, TCatalogVarData& VarData, bool Reading) {
  switch (Id) {
    case 21: VarData.SetByteVar(TwoWeapons, 0, "TwoWeapons"); break;
    case 22: VarData.SetByteVar(LockEquipment, 0, "LockEquipment"); break;
    case 23: VarData.SetByteVar(AutoBattle, 0, "AutoBattle"); break;
    case 24: VarData.SetByteVar(SuperGuard, 0, "SuperGuard"); break;
    case 31:
      // Reading asks for BytesToRead, which gives the record its own table to be filled. Writing
      // uses BytesToWrite, so a record on the built-in curves stays shared. The size is 6 rows ×
      // 99 levels × 2 bytes = 1,188.
      VarData.SetFixedVar(Reading ? Parameters.BytesToRead() : Parameters.BytesToWrite(), TLcfParameterTable::kBytes,
                          "Parameters", FieldShape::UInt16Array);
      break;
    case 41: VarData.SetIntVar(ExpBase, 300, "ExpBase"); break;
    case 42: VarData.SetIntVar(ExpIncrease, 300, "ExpIncrease"); break;
    case 43: VarData.SetIntVar(ExpCorrection, 0, "ExpCorrection"); break;
    case 62: VarData.SetIntVar(BattlerAnimation, 1, "BattlerAnimation"); break;
    case 63: VarData.SetListVar(LearningList(), "Learning"); break;
    case 71: StateRanks.DescribeCount(VarData, "StateRankCount"); break;
    case 72: StateRanks.DescribeBytes(VarData, "StateRanks"); break;
    case 73: AttributeRanks.DescribeCount(VarData, "AttributeRankCount"); break;
    case 74: AttributeRanks.DescribeBytes(VarData, "AttributeRanks"); break;
    case 80:
      // sizeof gives 7 slots × 4 bytes = 28 bytes.
      VarData.SetFixedVar(BattleCommands, sizeof BattleCommands, "BattleCommands", FieldShape::Int32Array);
      break;
    default: break;
  }
}

void TLcfPlayerRulesItem::Reset() {
  TCatalogItem::Reset();
  Parameters.FillBuiltIn();
  // All seven slots become -1, the end mark, so a reset record shows no battle commands.
  std::fill(std::begin(BattleCommands), std::end(BattleCommands), -1);
}

void TLcfPlayerRulesItem::AfterLoad() {
  StateRanks.Normalize();
  AttributeRanks.Normalize();
}

void TLcfPlayerRulesItem::BeforeSave() {
  // Both lists trim 2, which is the value StateRank and AttributeRank return for an absent id.
  // Example: {0,2,2} becomes {0}, and StateRank(2) still returns 2.
  StateRanks.Trim(2, ConditionTableCount());
  AttributeRanks.Trim(2, ElementTableCount());
}

// The learning lists are only read here; LearningList is non-const because the encoding
// describes it as a field that reading fills.
int TLcfPlayerRulesItem::LearningCount() const {
  return const_cast<TLcfPlayerRulesItem*>(this)->LearningList().Count();
}

const TLcfPlayerLearningItem* TLcfPlayerRulesItem::LearningAt(int Index) const {
  TCatalog& list = const_cast<TLcfPlayerRulesItem*>(this)->LearningList();
  // The static_cast relies on every item of the learning list being a TLcfPlayerLearningItem, as
  // TLcfPlayerLearning holds for actors.
  return static_cast<const TLcfPlayerLearningItem*>(list.Items(Index));
}

int TLcfPlayerRulesItem::BattleCommand(int Index) const {
  // Only six commands are shown; the seventh slot holds the end mark.
  if (Index < 0 || Index >= kBattleCommandSlots - 1) return -1;
  // Index here is 0 to 5.
  return BattleCommands[Index];
}

void TLcfPlayerItem::DescribeField(int Id, TCatalogVarData& VarData, bool Reading) {
  switch (Id) {
    case 1: VarData.SetStringVar(Name, true, "Name"); break;
    case 2: VarData.SetStringVar(Title, true, "Title"); break;
    case 3: VarData.SetStringVar(CharSetName, true, "CharSetName"); break;
    case 4: VarData.SetIntVar(CharSetIndex, 0, "CharSetIndex"); break;
    case 5: VarData.SetByteVar(Transparent, 0, "Transparent"); break;
    case 7: VarData.SetIntVar(InitialLevel, 1, "InitialLevel"); break;
    case 8: VarData.SetIntVar(FinalLevel, 99, "FinalLevel"); break;
    case 9: VarData.SetByteVar(CriticalHits, 1, "CriticalHits"); break;
    case 10: VarData.SetIntVar(CriticalChance, 30, "CriticalChance"); break;
    case 15: VarData.SetStringVar(FaceName, true, "FaceName"); break;
    case 16: VarData.SetIntVar(FaceIndex, 0, "FaceIndex"); break;
    case 51:
      // Five uint16_t slots make 10 bytes.
      VarData.SetFixedVar(InitialEquipment, sizeof InitialEquipment, "InitialEquipment", FieldShape::UInt16Array);
      break;
    case 56: VarData.SetIntVar(UnarmedAnimation, 1, "UnarmedAnimation"); break;
    case 57: VarData.SetIntVar(ClassId, 0, "ClassId"); break;
    case 58: VarData.SetIntVar(Unused58, 0, "Unused58"); break;
    case 59: VarData.SetIntVar(BattleX, 220, "BattleX"); break;
    case 60: VarData.SetIntVar(BattleY, 120, "BattleY"); break;
    case 64: VarData.SetIntVar(Unused64, 0, "Unused64"); break;
    case 66: VarData.SetByteVar(Unused66, 0, "Unused66"); break;
    case 67: VarData.SetStringVar(Unused67, true, "Unused67"); break;
    // Ids the actor does not claim, such as the parameter and rank fields, go to the shared rules
    // part, so an actor record carries both sets.
    default: TLcfPlayerRulesItem::DescribeField(Id, VarData, Reading); break;
  }
}

int TLcfPlayerItem::Equipment(int Slot) const {
  // The uint16_t item id is widened to int; 0 also means no item id for slots outside 0 to 4.
  if (Slot < 0 || Slot >= kEquipmentSlots) return 0;
  return InitialEquipment[Slot];
}

TLcfPlayerItem& TLcfPlayer::Get(int Id) const {
  // Throws ERecordNotFound instead of returning null.
  return GetOrRaise(*this, Id, "Event script referenced a hero that does not exist.");
}
