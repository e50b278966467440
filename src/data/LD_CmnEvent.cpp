/*
 * Describes the fields of a common event and decides whether one may start by itself. Get and
 * GetAt find an event by id or by position and raise the same message.
 */
#include "data/LD_CmnEvent.h"

#include "data/LD_RecordParts.h"

namespace {
const char* const kCommonEventMissing = "Event script referenced a common event that does not exist.";
}

void TLcfCommonEventItem::DescribeField(int Id, TCatalogVarData& V, bool) {
  switch (Id) {
    case 1: V.SetStringVar(Name, true, "Name"); break;
    // Trigger is one raw byte, paired with ctCalled as the member's initial value.
    case 11: V.SetFixedVar(&Trigger, 1, "Trigger", FieldShape::Raw, ctCalled); break;
    case 12: V.SetByteVar(SwitchCondition, 0, "SwitchCondition"); break;
    case 13: V.SetIntVar(SwitchId, 1, "SwitchId"); break;
    case 21: DescribeScriptBytes(V); break;
    case 22: DescribeScriptBlock(V); break;
  }
}

bool TLcfCommonEventItem::ReadyToAutoStart(bool SwitchOn) const {
  // A reset event holds only the end line, so a count of 1 keeps it from starting.
  return Trigger == ctAutoStart && (SwitchCondition == 0 || SwitchOn) && Script.Count() > 1;
}

TLcfCommonEventItem& TLcfCommonEvent::Get(int Id) const { return GetOrRaise(*this, Id, kCommonEventMissing); }

TLcfCommonEventItem& TLcfCommonEvent::GetAt(int Index) const { return GetAtOrRaise(*this, Index, kCommonEventMissing); }
