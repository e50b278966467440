/*
 * Keeps the teleport destination list and moves the hero to one of its destinations. Position 0
 * holds the escape item, and every other item is keyed by its map id. Resetting and loading both
 * end by calling Need(0), so the escape item exists afterwards. Removal rebuilds the list from
 * serialized bytes so that ids stay unchanged. TeleportTo works through the globals GameMap,
 * MapTree and GameSystem.
 */
#include "world/LGD_Teleport.h"

#include <vector>

#include "data/LD_MapTree.h"
#include "data/LD_RecordParts.h"
#include "platform/Assertion.h"
#include "world/LGD_Character.h"
#include "world/LGD_Map.h"
#include "world/LGD_System.h"

TLcfgTeleport* TeleportTargets = nullptr;

void TLcfgTeleportItem::DescribeField(int Id, TCatalogVarData& VarData, bool) {
  switch (Id) {
    case 1: VarData.SetIntVar(MapId, 0, "MapId"); break;
    case 2: VarData.SetIntVar(X, 0, "X"); break;
    case 3: VarData.SetIntVar(Y, 0, "Y"); break;
    case 4: VarData.SetByteVar(SwitchOn, 0, "SwitchOn"); break;
    case 5: VarData.SetIntVar(SwitchId, 0, "SwitchId"); break;
    default: break;
  }
}

void TLcfgTeleport::ResetTargets() {
  Clear();
  Need(0);
}

void TLcfgTeleport::LoadFromStream(ByteReader& Stream) {
  try {
    TCatalog::LoadFromStream(Stream);
  } catch (...) {
    // Even when loading fails partway, the escape item is restored before the error is rethrown,
    // so EscapeTarget still finds it.
    Need(0);
    throw;
  }
  Need(0);
}

TLcfgTeleportItem& TLcfgTeleport::EscapeTarget() const {
  TLcfgTeleportItem* item = Items(0);
  Assert(item != nullptr && item->Id == 0, "LGD_Teleport", __LINE__);
  return *item;
}

TLcfgTeleportItem& TLcfgTeleport::TargetAt(int Index) const {
  TLcfgTeleportItem* item = Items(Index);
  Assert(item != nullptr, "LGD_Teleport", __LINE__);
  return *item;
}

TLcfgTeleportItem& TLcfgTeleport::TargetById(int Id) const {
  TLcfgTeleportItem* item = ItemById(Id);
  Assert(item != nullptr, "LGD_Teleport", __LINE__);
  return *item;
}

void TLcfgTeleport::SetTarget(int MapId, int X, int Y, bool SwitchOn, int SwitchId) {
  // The map id doubles as the item id, so a second call for the same map overwrites that item's
  // fields instead of adding another.
  TLcfgTeleportItem& item = Need(MapId);
  item.MapId = MapId;
  item.X = X;
  item.Y = Y;
  item.SwitchOn = SwitchOn;
  item.SwitchId = SwitchId;
}

void TLcfgTeleport::RemoveTarget(int MapId) {
  if (!ItemById(MapId)) return;
  // The list can only drop an item by renumbering the ones after it, so the others are
  // rebuilt under their own ids.
  std::vector<std::pair<int, std::vector<uint8_t>>> kept;
  // Each kept item is serialized together with its id. For example, ids 0, 5, 9 with 5 removed
  // give kept {0, 9}, which are reloaded under ids 0 and 9.
  for (int i = 0; i < Count(); ++i) {
    TLcfgTeleportItem* item = Items(i);
    if (item->Id == MapId) continue;
    ByteWriter bytes;
    item->SaveToStream(bytes);
    kept.emplace_back(item->Id, bytes.Take());
  }
  Clear();
  for (auto& [id, bytes] : kept) {
    ByteReader reader(bytes);
    Need(id).LoadFromStream(reader);
  }
}

void TLcfgTeleport::TeleportTo(const TLcfgTeleportItem& Item) {
  Assert(GameMap != nullptr && GameMap->Hero != nullptr, "LGD_Teleport", __LINE__);
  if (Item.MapId == 0) throw ERecordNotFound(kMapMissingError);
  TLcfgCharacter& hero = *GameMap->Hero;
  // Copies: the item may belong to a list that the switch below leads a script to change.
  const int mapId = Item.MapId, x = Item.X, y = Item.Y;
  const bool switchOn = Item.SwitchOn;
  const int switchId = Item.SwitchId;
  GameMap->Links->ForceLeaveVehicle();
  // A map tree entry that is an area sends the hero to its parent map at the same coordinates.
  int destination = mapId;
  if (MapTree)
    if (const TSTJMBPCWUWItem* entry = MapTree->ItemById(mapId); entry && entry->IsArea())
      destination = entry->ParentId;
  hero.SetPosition(destination, x, y);
  hero.Direction = cdDown;
  hero.Facing = cdDown;
  // The switch is turned on before RefreshPages, so events whose pages depend on it can pick those
  // pages at once.
  if (switchOn && GameSystem) GameSystem->SetSwitch(switchId, true);
  GameMap->Events->RefreshPages();
}
