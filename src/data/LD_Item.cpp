/*
 * Describes the fields of an item and keeps its four byte tables in shape around loading and
 * saving. DescribeField maps each field id to a member. The tables for actors, states, attributes
 * and classes are each described as a count field and a bytes field under two ids. Reset adds one
 * battle motion record, AfterLoad normalizes every table, and BeforeSave normalizes two tables and
 * trims the other two. Get finds an item by id and raises when there is none.
 */
#include "data/LD_Item.h"

void TLcfItemItem::DescribeField(int Id, TCatalogVarData& VarData, bool) {
  switch (Id) {
    case 1: VarData.SetStringVar(Name, true, "Name"); break;
    case 2: VarData.SetStringVar(Description, true, "Description"); break;
    case 3: VarData.SetFixedVar(&Type, 1, "Type"); break;
    case 5: VarData.SetIntVar(Price, 0, "Price"); break;
    case 6: VarData.SetIntVar(Uses, 1, "Uses"); break;
    case 11: VarData.SetIntVar(AttackBonus, 0, "AttackBonus"); break;
    case 12: VarData.SetIntVar(DefenceBonus, 0, "DefenceBonus"); break;
    case 13: VarData.SetIntVar(SpiritBonus, 0, "SpiritBonus"); break;
    case 14: VarData.SetIntVar(AgilityBonus, 0, "AgilityBonus"); break;
    case 15: VarData.SetFixedVar(&TwoHanded, 1, "TwoHanded"); break;
    case 16: VarData.SetIntVar(MpPerAttack, 0, "MpPerAttack"); break;
    case 17: VarData.SetIntVar(HitRate, 90, "HitRate"); break;
    case 18: VarData.SetIntVar(CriticalBonus, 0, "CriticalBonus"); break;
    case 20: VarData.SetIntVar(AnimationId, 1, "AnimationId"); break;
    case 21: VarData.SetByteVar(Preemptive, 0, "Preemptive"); break;
    case 22: VarData.SetByteVar(DoubleAttack, 0, "DoubleAttack"); break;
    case 23: VarData.SetByteVar(AttackAll, 0, "AttackAll"); break;
    case 24: VarData.SetByteVar(IgnoreEvasion, 0, "IgnoreEvasion"); break;
    case 25: VarData.SetByteVar(PreventCritical, 0, "PreventCritical"); break;
    case 26: VarData.SetByteVar(RaiseEvasion, 0, "RaiseEvasion"); break;
    case 27: VarData.SetByteVar(HalfMpCost, 0, "HalfMpCost"); break;
    case 28: VarData.SetByteVar(NoTerrainDamage, 0, "NoTerrainDamage"); break;
    case 29: VarData.SetByteVar(Cursed, 0, "Cursed"); break;
    case 31: VarData.SetFixedVar(&EntireParty, 1, "EntireParty"); break;
    case 32: VarData.SetIntVar(HpPercent, 0, "HpPercent"); break;
    case 33: VarData.SetIntVar(HpAmount, 0, "HpAmount"); break;
    case 34: VarData.SetIntVar(MpPercent, 0, "MpPercent"); break;
    case 35: VarData.SetIntVar(MpAmount, 0, "MpAmount"); break;
    case 37: VarData.SetByteVar(MapOnly, 0, "MapOnly"); break;
    case 38: VarData.SetByteVar(DeadOnly, 0, "DeadOnly"); break;
    case 41: VarData.SetIntVar(MaxHpGain, 0, "MaxHpGain"); break;
    case 42: VarData.SetIntVar(MaxMpGain, 0, "MaxMpGain"); break;
    case 43: VarData.SetIntVar(AttackGain, 0, "AttackGain"); break;
    case 44: VarData.SetIntVar(DefenceGain, 0, "DefenceGain"); break;
    case 45: VarData.SetIntVar(SpiritGain, 0, "SpiritGain"); break;
    case 46: VarData.SetIntVar(AgilityGain, 0, "AgilityGain"); break;
    case 51: VarData.SetFixedVar(&UseSkillMessage, 1, "UseSkillMessage"); break;
    case 53: VarData.SetIntVar(SkillId, 1, "SkillId"); break;
    case 55: VarData.SetIntVar(SwitchId, 1, "SwitchId"); break;
    case 57: VarData.SetByteVar(UsableOnMap, 1, "UsableOnMap"); break;
    case 58: VarData.SetByteVar(UsableInBattle, 0, "UsableInBattle"); break;
    // Each table is described by two ids, first its count and then its bytes: 61/62, 63/64, 65/66
    // and 72/73.
    case 61: Actors.DescribeCount(VarData, "ActorCount"); break;
    case 62: Actors.DescribeBytes(VarData, "Actors"); break;
    case 63: States.DescribeCount(VarData, "StateCount"); break;
    case 64: States.DescribeBytes(VarData, "States"); break;
    case 65: Attributes.DescribeCount(VarData, "AttributeCount"); break;
    case 66: Attributes.DescribeBytes(VarData, "Attributes"); break;
    case 67: VarData.SetIntVar(StateChance, 0, "StateChance"); break;
    case 68: VarData.SetIntVar(StateEffect, 0, "StateEffect"); break;
    // WeaponAnimation is paired with -1, unlike the other integer fields here, which pair with 0
    // or a positive value.
    case 69: VarData.SetIntVar(WeaponAnimation, -1, "WeaponAnimation"); break;
    // BattleMotion is a nested list of TLcfCBAData records, one per actor id.
    case 70: VarData.SetListVar(BattleMotion, "BattleMotion"); break;
    case 71: VarData.SetByteVar(UsableAsSkill, 0, "UsableAsSkill"); break;
    case 72: Classes.DescribeCount(VarData, "ClassCount"); break;
    case 73: Classes.DescribeBytes(VarData, "Classes"); break;
    case 75: VarData.SetIntVar(RangedTrajectory, 0, "RangedTrajectory"); break;
    case 76: VarData.SetIntVar(RangedTarget, 0, "RangedTarget"); break;
    default: break;
  }
}

// Reset clears the fields through the base reset before it appends, so a reset item holds exactly
// one battle motion record.
void TLcfItemItem::Reset() {
  TCatalogItem::Reset();
  BattleMotion.Append();
}

// All four tables are normalized after loading, so code reads them in the same form whatever count
// and bytes the file held.
void TLcfItemItem::AfterLoad() {
  Actors.Normalize();
  States.Normalize();
  Attributes.Normalize();
  Classes.Normalize();
}

// Actors and Classes are normalized again, while States and Attributes are trimmed against
// ConditionTableCount() and ElementTableCount() before they are written.
void TLcfItemItem::BeforeSave() {
  Actors.Normalize();
  Classes.Normalize();
  States.Trim(0, ConditionTableCount());
  Attributes.Trim(0, ElementTableCount());
}

// Looks up by id and raises ERecordNotFound with the item message when there is none.
TLcfItemItem& TLcfItem::Get(int Id) const {
  return GetOrRaise(*this, Id, "Event script referenced an item that does not exist.");
}
