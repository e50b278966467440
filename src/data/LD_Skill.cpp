/*
 * Maps the numbered fields of a skill record onto members, with its condition and element lists
 * kept as byte lists of a count and a block. A reset skill holds one battle motion entry.
 * AfterLoad makes each list's count and block agree. BeforeSave drops trailing zero entries and
 * caps each list at the size of its database table. Get turns a missing id into ERecordNotFound.
 */
#include "data/LD_Skill.h"

void TLcfSkillItem::DescribeField(int Id, TCatalogVarData& VarData, bool) {
  switch (Id) {
    case 1: VarData.SetStringVar(Name, true, "Name"); break;
    case 2: VarData.SetStringVar(Description, true, "Description"); break;
    case 3: VarData.SetStringVar(UseMessage1, true, "UseMessage1"); break;
    case 4: VarData.SetStringVar(UseMessage2, true, "UseMessage2"); break;
    case 7: VarData.SetIntVar(FailureMessage, 0, "FailureMessage"); break;
    // A raw fixed field one byte long; the same size is used for Scope.
    case 8: VarData.SetFixedVar(&Type, 1, "Type"); break;
    case 9: VarData.SetIntVar(MpCostInPercent, 0, "MpCostInPercent"); break;
    case 10: VarData.SetIntVar(MpPercent, 0, "MpPercent"); break;
    case 11: VarData.SetIntVar(MpCost, 0, "MpCost"); break;
    case 12: VarData.SetFixedVar(&Scope, 1, "Scope"); break;
    case 13: VarData.SetIntVar(SwitchId, 1, "SwitchId"); break;
    case 14: VarData.SetIntVar(AnimationId, 1, "AnimationId"); break;
    // Sound is described as a nested record, not as a single value.
    case 16: VarData.SetRecordVar(Sound, "Sound"); break;
    case 18: VarData.SetByteVar(UsableOnMap, 1, "UsableOnMap"); break;
    case 19: VarData.SetByteVar(UsableInBattle, 0, "UsableInBattle"); break;
    case 20: VarData.SetIntVar(ReverseStateEffect, 0, "ReverseStateEffect"); break;
    case 21: VarData.SetIntVar(PhysicalRate, 0, "PhysicalRate"); break;
    case 22: VarData.SetIntVar(MagicalRate, 3, "MagicalRate"); break;
    case 23: VarData.SetIntVar(Variance, 4, "Variance"); break;
    case 24: VarData.SetIntVar(Power, 0, "Power"); break;
    case 25: VarData.SetIntVar(HitRate, 100, "HitRate"); break;
    case 31: VarData.SetByteVar(AffectsHp, 0, "AffectsHp"); break;
    case 32: VarData.SetByteVar(AffectsMp, 0, "AffectsMp"); break;
    case 33: VarData.SetByteVar(AffectsAttack, 0, "AffectsAttack"); break;
    case 34: VarData.SetByteVar(AffectsDefence, 0, "AffectsDefence"); break;
    case 35: VarData.SetByteVar(AffectsSpirit, 0, "AffectsSpirit"); break;
    case 36: VarData.SetByteVar(AffectsAgility, 0, "AffectsAgility"); break;
    case 37: VarData.SetByteVar(Absorb, 0, "Absorb"); break;
    case 38: VarData.SetByteVar(IgnoreDefence, 0, "IgnoreDefence"); break;
    case 39: VarData.SetByteVar(Unused39, 0, "Unused39"); break;
    // The count field and the block field of each list are separate ids; DescribeBytes sizes the
    // block from the count.
    case 41: States.DescribeCount(VarData, "StateCount"); break;
    case 42: States.DescribeBytes(VarData, "States"); break;
    case 43: Attributes.DescribeCount(VarData, "AttributeCount"); break;
    case 44: Attributes.DescribeBytes(VarData, "Attributes"); break;
    case 45: VarData.SetByteVar(LowersAttributeDefence, 0, "LowersAttributeDefence"); break;
    case 49: VarData.SetIntVar(BattlerPose, -1, "BattlerPose"); break;
    case 50: VarData.SetListVar(BattleMotion, "BattleMotion"); break;
    default: break;
  }
}

void TLcfSkillItem::Reset() {
  TCatalogItem::Reset();
  // Runs after the base reset, so a reset skill starts with one battle motion entry.
  BattleMotion.Append();
}

void TLcfSkillItem::AfterLoad() {
  States.Normalize();
  Attributes.Normalize();
}

void TLcfSkillItem::BeforeSave() {
  // Zero is the trimmed value here, unlike the rank lists. Example: {1,0,1,0,0} becomes {1,0,1}
  // with count 3, then it is cut further only if the condition table is smaller.
  States.Trim(0, ConditionTableCount());
  Attributes.Trim(0, ElementTableCount());
}

TLcfSkillItem& TLcfSkill::Get(int Id) const {
  // Throws instead of returning null, so callers need no check.
  return GetOrRaise(*this, Id, "Event script referenced a skill that does not exist.");
}
