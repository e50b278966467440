/*
 * Describes the fields of one condition for reading and writing and gives condition 1 its own
 * defaults. DescribeField maps chunk ids to fields with their defaults. Reset and SetId put the
 * incapacity values in place once an item's id is 1, and WriteDefault keeps its colour and
 * priority always written. AfterLoad drops its texts 53 and 54 after loading.
 */
#include "data/LD_Status.h"

namespace {
// These must match the initializers of Chances, since they are the defaults the rank chunks are
// described with.
constexpr int32_t kDefaultChances[TLcfStatusItem::kRanks] = {100, 80, 60, 30, 0};
constexpr const char* kChanceNames[TLcfStatusItem::kRanks] = {"ChanceA", "ChanceB", "ChanceC", "ChanceD", "ChanceE"};
constexpr const char* kTextNames[TLcfStatusItem::kTexts] = {"Text1", "Text2", "Text3", "Text4", "Text5"};
}  // namespace

void TLcfStatusItem::DescribeField(int Id, TCatalogVarData& VarData, bool) {
  // Chunks 11 to 15 are ranks A to E: chunk 13 is Chances[2], rank C, with default 60.
  if (Id >= 11 && Id < 11 + kRanks) {
    VarData.SetIntVar(Chances[Id - 11], kDefaultChances[Id - 11], kChanceNames[Id - 11]);
    return;
  }
  // Chunks 51 to 55 map to Texts[0] to Texts[4], so chunk 53 is Texts[2], the already-affected
  // text.
  if (Id >= 51 && Id < 51 + kTexts) {
    VarData.SetStringVar(Texts[Id - 51], true, kTextNames[Id - 51]);
    return;
  }
  switch (Id) {
    case 1: VarData.SetStringVar(Name, true, "Name"); break;
    case 2: VarData.SetFixedVar(&Persists, 1, "Persists"); break;
    // Colour and priority take their default through WriteDefault, so for condition 1 they have
    // none and are always written.
    case 3: VarData.SetIntVar(Color, WriteDefault(6), "Color"); break;
    case 4: VarData.SetIntVar(Priority, WriteDefault(50), "Priority"); break;
    case 5: VarData.SetFixedVar(&Restriction, 1, "Restriction"); break;
    case 21: VarData.SetIntVar(HoldTurns, 0, "HoldTurns"); break;
    case 22: VarData.SetIntVar(ReleaseChance, 0, "ReleaseChance"); break;
    case 23: VarData.SetIntVar(DamageReleaseChance, 0, "DamageReleaseChance"); break;
    case 30: VarData.SetIntVar(ParamChangeType, 0, "ParamChangeType"); break;
    case 31: VarData.SetByteVar(ChangesAttack, 0, "ChangesAttack"); break;
    case 32: VarData.SetByteVar(ChangesDefence, 0, "ChangesDefence"); break;
    case 33: VarData.SetByteVar(ChangesSpirit, 0, "ChangesSpirit"); break;
    case 34: VarData.SetByteVar(ChangesAgility, 0, "ChangesAgility"); break;
    case 35: VarData.SetIntVar(HitRate, 100, "HitRate"); break;
    case 36: VarData.SetByteVar(AvoidAttacks, 0, "AvoidAttacks"); break;
    case 37: VarData.SetByteVar(ReflectMagic, 0, "ReflectMagic"); break;
    case 38: VarData.SetByteVar(LocksEquipment, 0, "LocksEquipment"); break;
    case 39: VarData.SetIntVar(BattlerPose, 6, "BattlerPose"); break;
    case 41: VarData.SetByteVar(SealSkills, 0, "SealSkills"); break;
    case 42: VarData.SetIntVar(SealPhysicalRate, 0, "SealPhysicalRate"); break;
    case 43: VarData.SetByteVar(SealMagic, 0, "SealMagic"); break;
    case 44: VarData.SetIntVar(SealMagicalRate, 0, "SealMagicalRate"); break;
    case 45: VarData.SetIntVar(HpEffect, 0, "HpEffect"); break;
    case 46: VarData.SetIntVar(MpEffect, 0, "MpEffect"); break;
    case 61: VarData.SetIntVar(HpTurnPercent, 0, "HpTurnPercent"); break;
    case 62: VarData.SetIntVar(HpTurnAmount, 0, "HpTurnAmount"); break;
    case 63: VarData.SetIntVar(HpStepInterval, 0, "HpStepInterval"); break;
    case 64: VarData.SetIntVar(HpStepAmount, 0, "HpStepAmount"); break;
    case 65: VarData.SetIntVar(MpTurnPercent, 0, "MpTurnPercent"); break;
    case 66: VarData.SetIntVar(MpTurnAmount, 0, "MpTurnAmount"); break;
    case 67: VarData.SetIntVar(MpStepInterval, 0, "MpStepInterval"); break;
    case 68: VarData.SetIntVar(MpStepAmount, 0, "MpStepAmount"); break;
    default: break;
  }
}

// Example: WriteDefault(6) gives kNoDefault for condition 1 and gives 6 for condition 2.
int32_t TLcfStatusItem::WriteDefault(int32_t ColumnDefault) const {
  // Files of the incapacity condition spell out its colour and priority, even at its reset
  // values: for it these fields have no default, so the writer never leaves them out.
  return IsIncapacity() ? TCatalogVarData::kNoDefault : ColumnDefault;
}

void TLcfStatusItem::Reset() {
  // The base reset runs first, so the incapacity values below replace its values rather than being
  // replaced by them.
  TCatalogItem::Reset();
  if (!IsIncapacity()) return;
  Persists = 1;
  Color = 5;
  Priority = 100;
  Restriction = srCannotAct;
}

void TLcfStatusItem::SetId(int32_t NewId) {
  // Lists create items before giving them their id: a fresh item takes the defaults of the id
  // it receives. An item renumbered later keeps its values.
  bool fresh = Id == 0;
  TCatalogItem::SetId(NewId);
  // Example: a new item with Id 0 that is given id 1 is reset to colour 5 and priority 100. An
  // item moved from id 3 to id 1 keeps its own colour, because fresh is false.
  if (fresh && IsIncapacity()) Reset();
}

void TLcfStatusItem::AfterLoad() {
  // This runs after the fields are read, so whatever chunks 53 and 54 held for condition 1 is
  // discarded. Other conditions keep their texts.
  if (!IsIncapacity()) return;
  Texts[2].clear();
  Texts[3].clear();
}

TLcfStatusItem& TLcfStatus::Get(int Id) const {
  // The lookup and the raise are shared through GetOrRaise; only the message is specific to
  // conditions.
  return GetOrRaise(*this, Id, "Event script referenced a condition that does not exist.");
}
