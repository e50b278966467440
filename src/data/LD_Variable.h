#pragma once
// LD_Variable: the variable names of the database (`TLcfVariable`, global `LcfVariable`), shown in the debug
// scene.

#include <string>

#include "data/Catalog.h"

class TLcfVariableItem : public TCatalogItem {
 public:
  TLcfVariableItem() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;

  std::string Name;
};

class TLcfVariable : public TCatalogOf<TLcfVariableItem> {
 public:
  // The variable with id `Id`; raises ERecordNotFound("Event script referenced a variable that does not
  // exist.") when there is none.
  TLcfVariableItem& Get(int Id) const;
};
