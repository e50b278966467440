/*
 * Describes the element records' chunks and reads their rank rates.
 */
#include "data/LD_Attrib.h"

namespace {
constexpr int32_t kDefaultRates[TLcfAttribItem::kRanks] = {300, 200, 100, 50, 0};
constexpr const char* kRateNames[TLcfAttribItem::kRanks] = {"RateA", "RateB", "RateC", "RateD", "RateE"};
}  // namespace

void TLcfAttribItem::DescribeField(int Id, TCatalogVarData& VarData, bool) {
  // Chunks 11 to 15 are the rates of ranks A to E: chunk 13 gives rank 2, RateC, default 100.
  if (Id >= 11 && Id < 11 + kRanks) {
    int rank = Id - 11;
    VarData.SetIntVar(Rates[rank], kDefaultRates[rank], kRateNames[rank]);
    return;
  }
  switch (Id) {
    case 1: VarData.SetStringVar(Name, true, "Name"); break;
    case 2: VarData.SetFixedVar(&Type, 1, "Type"); break;
    default: break;
  }
}

// Ranks outside 0 to 4 give 0, so Rate(5) or Rate(-1) never reads past Rates.
int TLcfAttribItem::Rate(int Rank) const {
  if (Rank < 0 || Rank >= kRanks) return 0;
  return Rates[Rank];
}

TLcfAttribItem& TLcfAttrib::Get(int Id) const {
  return GetOrRaise(*this, Id, "Event script referenced an attribute that does not exist.");
}
