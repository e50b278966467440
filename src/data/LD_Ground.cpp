/*
 * Maps field ids to the members of a terrain record for TCatalogVarData, and finds a terrain by
 * id. Ids that no case names, such as 8, 10 or 12 to 14, fall through the default and are never
 * described. Each integer or byte field is paired with the same value as its member's initial
 * value, for example 100 for the encounter rate and 15, 10, 10 and 5 for the four battle start
 * chances.
 */
#include "data/LD_Ground.h"

void TLcfGroundItem::DescribeField(int Id, TCatalogVarData& VarData, bool) {
  switch (Id) {
    case 1: VarData.SetStringVar(Name, true, "Name"); break;
    case 2: VarData.SetIntVar(Damage, 0, "Damage"); break;
    case 3: VarData.SetIntVar(EncounterRate, 100, "EncounterRate"); break;
    case 4: VarData.SetStringVar(BackdropName, true, "BackdropName"); break;
    case 5: VarData.SetByteVar(Vehicle1Pass, 0, "Vehicle1Pass"); break;
    case 6: VarData.SetByteVar(Vehicle2Pass, 0, "Vehicle2Pass"); break;
    // Unlike the other two vehicles, the third crosses a reset terrain and may land on it, since
    // both fields pair with 1.
    case 7: VarData.SetByteVar(Vehicle3Pass, 1, "Vehicle3Pass"); break;
    case 9: VarData.SetByteVar(Vehicle3Land, 1, "Vehicle3Land"); break;
    // BushDepth is a fixed single byte, described with no paired value.
    case 11: VarData.SetFixedVar(&BushDepth, 1, "BushDepth"); break;
    case 15: VarData.SetRecordVar(StepSound, "StepSound"); break;
    case 16: VarData.SetByteVar(SoundOnEveryStep, 0, "SoundOnEveryStep"); break;
    case 17: VarData.SetIntVar(BackdropKind, 0, "BackdropKind"); break;
    case 21: VarData.SetStringVar(Frame1Name, true, "Frame1Name"); break;
    case 22: VarData.SetByteVar(Frame1HScroll, 0, "Frame1HScroll"); break;
    case 23: VarData.SetByteVar(Frame1VScroll, 0, "Frame1VScroll"); break;
    case 24: VarData.SetIntVar(Frame1HSpeed, 0, "Frame1HSpeed"); break;
    case 25: VarData.SetIntVar(Frame1VSpeed, 0, "Frame1VSpeed"); break;
    case 30: VarData.SetByteVar(UseFrame2, 0, "UseFrame2"); break;
    case 31: VarData.SetStringVar(Frame2Name, true, "Frame2Name"); break;
    case 32: VarData.SetByteVar(Frame2HScroll, 0, "Frame2HScroll"); break;
    case 33: VarData.SetByteVar(Frame2VScroll, 0, "Frame2VScroll"); break;
    case 34: VarData.SetIntVar(Frame2HSpeed, 0, "Frame2HSpeed"); break;
    case 35: VarData.SetIntVar(Frame2VSpeed, 0, "Frame2VSpeed"); break;
    // SpecialFlags holds the gf bits. A start is allowed only where its bit is set, and its chance
    // comes from the matching field below.
    case 40: VarData.SetIntVar(SpecialFlags, 0, "SpecialFlags"); break;
    case 41: VarData.SetIntVar(FirstStrikeChance, 15, "FirstStrikeChance"); break;
    case 42: VarData.SetIntVar(BackAttackChance, 10, "BackAttackChance"); break;
    case 43: VarData.SetIntVar(SurroundChance, 10, "SurroundChance"); break;
    case 44: VarData.SetIntVar(SurroundedChance, 5, "SurroundedChance"); break;
    case 45: VarData.SetIntVar(Unused45, 0, "Unused45"); break;
    // The three grid fields are paired with 120, 392 and 16000, the same as their initial values.
    case 46: VarData.SetIntVar(GridTop, 120, "GridTop"); break;
    case 47: VarData.SetIntVar(GridSlope, 392, "GridSlope"); break;
    case 48: VarData.SetIntVar(GridDepth, 16000, "GridDepth"); break;
    default: break;
  }
}

TLcfGroundItem& TLcfGround::Get(int Id) const {
  // Looks up by id and raises ERecordNotFound with the terrain message when there is none.
  return GetOrRaise(*this, Id, "Event script referenced terrain that does not exist.");
}
