/*
 * Binds class chunks 1 and 2 to name and note, hands other chunks to the shared rules record, and
 * finds classes by id.
 */
#include "data/LD_Job.h"

void TLcfJobItem::DescribeField(int Id, TCatalogVarData& VarData, bool Reading) {
  switch (Id) {
    case 1: VarData.SetStringVar(Name, true, "Name"); break;
    case 2: VarData.SetStringVar(Note, true, "Note"); break;
    default: TLcfPlayerRulesItem::DescribeField(Id, VarData, Reading); break;
  }
}

TLcfJobItem& TLcfJob::Get(int Id) const {
  return GetOrRaise(*this, Id, "Event script referenced a job class that does not exist.");
}
