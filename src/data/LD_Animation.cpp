/*
 * Describes the chunks of the battle animation records, from the cell up to the whole animation:
 * each case ties a chunk id to a field, its default and its name, and the defaults match the
 * members' initialisers. An animation also resets to a fixed number of frames, and the table looks
 * animations up by id, raising when one is missing.
 */
#include "data/LD_Animation.h"

// Ids outside 1 to 10 fall to the default case and describe nothing; the unnamed flag is not used.
void TLcfAnimationCellItem::DescribeField(int Id, TCatalogVarData& VarData, bool) {
  switch (Id) {
    case 1: VarData.SetByteVar(Visible, 1, "Visible"); break;
    case 2: VarData.SetIntVar(CellIndex, 0, "CellIndex"); break;
    case 3: VarData.SetIntVar(X, 0, "X"); break;
    case 4: VarData.SetIntVar(Y, 0, "Y"); break;
    case 5: VarData.SetIntVar(Zoom, 100, "Zoom"); break;
    case 6: VarData.SetIntVar(Red, 100, "Red"); break;
    case 7: VarData.SetIntVar(Green, 100, "Green"); break;
    case 8: VarData.SetIntVar(Blue, 100, "Blue"); break;
    case 9: VarData.SetIntVar(Saturation, 100, "Saturation"); break;
    case 10: VarData.SetIntVar(Transparency, 0, "Transparency"); break;
    default: break;
  }
}

void TLcfAnimationPatternItem::DescribeField(int Id, TCatalogVarData& VarData, bool) {
  if (Id == 1) VarData.SetListVar(Cells, "Cells");
}

void TLcfAnimationTimingItem::DescribeField(int Id, TCatalogVarData& VarData, bool) {
  switch (Id) {
    case 1: VarData.SetIntVar(Frame, 0, "Frame"); break;
    case 2: VarData.SetRecordVar(Sound, "Sound"); break;
    case 3: VarData.SetFixedVar(&FlashScope, 1, "FlashScope"); break;
    case 4: VarData.SetIntVar(FlashRed, 31, "FlashRed"); break;
    case 5: VarData.SetIntVar(FlashGreen, 31, "FlashGreen"); break;
    case 6: VarData.SetIntVar(FlashBlue, 31, "FlashBlue"); break;
    case 7: VarData.SetIntVar(FlashPower, 31, "FlashPower"); break;
    case 8: VarData.SetIntVar(Shake, 0, "Shake"); break;
    default: break;
  }
}

// Only ids 1, 2, 3, 6, 9, 10 and 12 are described; any other, such as 4 or 11, describes nothing
// here.
void TLcfAnimationItem::DescribeField(int Id, TCatalogVarData& VarData, bool) {
  switch (Id) {
    case 1: VarData.SetStringVar(Name, true, "Name"); break;
    case 2: VarData.SetStringVar(PictureName, true, "PictureName"); break;
    case 3: VarData.SetByteVar(LargeCells, 0, "LargeCells"); break;
    case 6: VarData.SetListVar(Timings, "Timings"); break;
    case 9: VarData.SetFixedVar(&Scope, 1, "Scope"); break;
    case 10: VarData.SetFixedVar(&Position, 1, "Position", FieldShape::Raw, 2); break;
    case 12: VarData.SetListVar(Frames, "Frames"); break;
    default: break;
  }
}

// The base reset runs first, then Frames is set to kResetFrames entries, so a reset animation ends
// with 20 frames however many it had before.
void TLcfAnimationItem::Reset() {
  TCatalogItem::Reset();
  Frames.SetCount(kResetFrames);
}

TLcfAnimationItem& TLcfAnimation::Get(int Id) const {
  return GetOrRaise(*this, Id, "Event script referenced a battle animation that does not exist.");
}
