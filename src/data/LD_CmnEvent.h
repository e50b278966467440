#pragma once
// LD_CmnEvent: the common events of the database (`TLcfCommonEvent`, global `LcfCommonEvent`):
// game-wide scripts that start by themselves, run in parallel or are called from other scripts.

#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "data/LD_Event.h"

enum TCommonEventTrigger : uint8_t {
  ctAutoStart = 3,
  ctParallel = 4,
  ctCalled = 5,
};

class TLcfCommonEventItem : public TLcfBaseEventPageItem {
 public:
  TLcfCommonEventItem() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;

  // Whether the event may start by itself now: its trigger is automatic start, its switch
  // condition holds (given whether switch `SwitchId` is on) and its script has more than the
  // end line.
  bool ReadyToAutoStart(bool SwitchOn) const;

  std::string Name;
  uint8_t Trigger = ctCalled;
  uint8_t SwitchCondition = 0;
  int32_t SwitchId = 1;
};

class TLcfCommonEvent : public TCatalogOf<TLcfCommonEventItem> {
 public:
  // The common event with id `Id`; raises ERecordNotFound("Event script referenced a common
  // event that does not exist.") when there is none.
  TLcfCommonEventItem& Get(int Id) const;
  // The common event at position `Index` (from 0), with the same error.
  TLcfCommonEventItem& GetAt(int Index) const;
};
