#pragma once
// LD_Job: the class table of the database (`TLcfJob`, global `LcfJob`). A class replaces an
// actor's own growth and battle rules (see TLcfPlayerRulesItem in LD_Player).

#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "data/LD_Player.h"

// One entry of a class's learning list (same chunks as an actor's).
class TLcfJobLearningItem : public TLcfPlayerLearningItem {};

class TLcfJobLearning : public TCatalogOf<TLcfJobLearningItem> {};

// One class.
class TLcfJobItem : public TLcfPlayerRulesItem {
 public:
  TLcfJobItem() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;
  TCatalog& LearningList() override { return Learning; }

  std::string Name;
  // A second text of the class that the player does not show.
  std::string Note;
  TLcfJobLearning Learning;
};

// The class table.
class TLcfJob : public TCatalogOf<TLcfJobItem> {
 public:
  // The class with id `Id`; raises ERecordNotFound("Event script referenced a job class that
  // does not exist.") when there is none.
  TLcfJobItem& Get(int Id) const;
};
