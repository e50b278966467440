/*
 * Variable names: chunk 1 is the name, and Get looks a variable up by id or raises.
 */
#include "data/LD_Variable.h"

#include "data/LD_RecordParts.h"

void TLcfVariableItem::DescribeField(int Id, TCatalogVarData& V, bool) {
  if (Id == 1) V.SetStringVar(Name, true, "Name");
}

TLcfVariableItem& TLcfVariable::Get(int Id) const {
  return GetOrRaise(*this, Id, "Event script referenced a variable that does not exist.");
}
