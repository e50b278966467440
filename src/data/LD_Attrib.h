#pragma once
// LD_Attrib: the element table of the database (`TLcfAttrib`, global `LcfAttrib`): each element
// with the damage rate of its five ranks.

#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "data/LD_RecordParts.h"

// One element.
class TLcfAttribItem : public TCatalogItem {
 public:
  static constexpr int kRanks = 5;

  TLcfAttribItem() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;

  // The damage rate in percent of rank `Rank` (0 to 4 for A to E); 0 for any other rank.
  int Rate(int Rank) const;

  std::string Name;
  // 0 physical (the element a weapon carries), 1 magical.
  uint8_t Type = 0;
  int32_t Rates[kRanks] = {300, 200, 100, 50, 0};
};

// The element table.
class TLcfAttrib : public TCatalogOf<TLcfAttribItem> {
 public:
  // The element with id `Id`; raises ERecordNotFound("Event script referenced an attribute
  // that does not exist.") when there is none.
  TLcfAttribItem& Get(int Id) const;
};
