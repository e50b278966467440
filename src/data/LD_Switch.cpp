/*
 * Switch names: chunk 1 is the name, and Get looks a switch up by id or raises.
 */
#include "data/LD_Switch.h"

#include "data/LD_RecordParts.h"

void TLcfSwitchItem::DescribeField(int Id, TCatalogVarData& V, bool) {
  if (Id == 1) V.SetStringVar(Name, true, "Name");
}

TLcfSwitchItem& TLcfSwitch::Get(int Id) const {
  return GetOrRaise(*this, Id, "Event script referenced a switch that does not exist.");
}
