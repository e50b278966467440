#pragma once
// LD_Switch: the switch names of the database (`TLcfSwitch`, global `LcfSwitch`), shown in the debug
// scene.

#include <string>

#include "data/Catalog.h"

class TLcfSwitchItem : public TCatalogItem {
 public:
  TLcfSwitchItem() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;

  std::string Name;
};

class TLcfSwitch : public TCatalogOf<TLcfSwitchItem> {
 public:
  // The switch with id `Id`; raises ERecordNotFound("Event script referenced a switch that does not
  // exist.") when there is none.
  TLcfSwitchItem& Get(int Id) const;
};
