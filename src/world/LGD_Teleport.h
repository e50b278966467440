#pragma once
// LGD_Teleport: the destinations that teleport and escape skills may use (`TLcfgTeleport`,
// global `TeleportTargets`). The item with id 0 always exists and is the escape destination;
// every other item is a teleport destination whose id is its map id.

#include <cstdint>

#include "data/Catalog.h"

class TLcfgTeleportItem : public TCatalogItem {
 public:
  TLcfgTeleportItem() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;

  int32_t MapId = 0;  // 0 in the escape item: no escape destination
  int32_t X = 0;
  int32_t Y = 0;
  uint8_t SwitchOn = 0;  // arriving turns SwitchId on
  int32_t SwitchId = 0;
};

class TLcfgTeleport : public TCatalogOf<TLcfgTeleportItem> {
 public:
  TLcfgTeleport() { ResetTargets(); }

  // Empty except for the escape item.
  void ResetTargets();
  // The saved list; then the escape item is made sure of (an old file may lack it).
  void LoadFromStream(ByteReader& Stream) override;

  // The escape item (position 0). Raises the assertion failure of this unit when absent.
  TLcfgTeleportItem& EscapeTarget() const;
  // By position / by id; both raise the assertion failure of this unit when there is none.
  TLcfgTeleportItem& TargetAt(int Index) const;
  TLcfgTeleportItem& TargetById(int Id) const;
  // Adds or replaces the destination of map `MapId`.
  void SetTarget(int MapId, int X, int Y, bool SwitchOn, int SwitchId);
  // Removes the item with that id (also the escape item); nothing when absent. The ids of the
  // other items stay.
  void RemoveTarget(int MapId);
  // Moves the hero (GameMap->Hero) to the destination: out of any vehicle, to the area's parent
  // map for an area, facing down; turns the switch on when asked and lets every event choose its
  // page again. Raises the map's message for a destination on map 0.
  void TeleportTo(const TLcfgTeleportItem& Item);
};

// The teleport destinations of the running game; nullptr outside a run.
extern TLcfgTeleport* TeleportTargets;
