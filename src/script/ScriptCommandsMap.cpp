#include "script/ScriptCommandsMap.h"

#include "data/LD_RecordParts.h"
#include "script/LGD_Scripter.h"
#include "script/SceneRequests.h"
#include "script/ScriptCommands.h"
#include "script/ScriptCommandsMapView.h"
#include "script/ScriptLinks.h"
#include "script/ScriptOperands.h"
#include "world/LGD_Character.h"
#include "world/LGD_Map.h"
#include "world/LGD_Party.h"
#include "world/LGD_Ship.h"

namespace {

constexpr int kHeroRef = 10001;
constexpr int kFirstVehicleRef = 10002;
constexpr int kOwnEventRef = 10005;

TLcfgCharacter* Hero() { return GameScriptLinks().Character(kHeroRef); }

// Vehicle number 0 boat, 1 ship, 2 airship; nullptr for any other number.
TLcfgCharacter* VehicleByNumber(int Number) {
  if (Number < 0 || Number > 2) return nullptr;
  return GameScriptLinks().Character(kFirstVehicleRef + Number);
}

// The map event a command names by id (10005 the frame's own). The hero's and the vehicles'
// references are not event ids.
TLcfgCharacter& MapEvent(const TScriptCall& Call, int Id) {
  if (Id == kOwnEventRef) Id = Call.Frame.EventId;
  const bool isEventId = Id != 0 && (Id < kHeroRef || Id > kOwnEventRef);
  TLcfgCharacter* event = isEventId ? GameScriptLinks().Character(Id) : nullptr;
  if (!event) throw ERecordNotFound(kScriptEventMissingError);
  return *event;
}

// Direction parameters 1 up, 2 right, 3 down, 4 left; anything else keeps the direction.
bool IsDirectionParam(int Value) { return Value >= 1 && Value <= 4; }

bool IsForeground(const TScriptCall& Call) { return dynamic_cast<TLcfgScripter*>(&Call.Scripter) != nullptr; }

// The hero now stands on another map: the script goes on there but no longer belongs to an
// event of the old map (its own-event references, the end of its script and erase-event must not
// reach an event of the new map that has the same id).
void ForgetOwningEvents(TLcfgBaseScripter& Scripter) {
  for (int i = 0, n = Scripter.Frames.Count(); i < n; ++i) Scripter.Frames.Items(i)->EventId = 0;
}

// --- Teleport and positions ----------------------------------------------------------------------

// The foreground interpreter teleports at once, so that the rest of its script runs on the
// destination; any other interpreter only asks, and the field scene moves the hero at the end of
// the frame, after every script of the frame has run (a parallel script may belong to an event
// that the new map replaces).
void TeleportHero(TScriptCall& Call, int MapId, int X, int Y, int Direction) {
  TSceneRequests& field = SceneRequests();
  if (!field.Field()) return;
  field.RequestTeleport(MapId, X, Y, Direction);
  if (!IsForeground(Call)) return;
  const TLcfgCharacter* hero = Hero();
  const int oldMapId = hero ? hero->MapId : 0;
  field.ProcessTeleport();
  if (MapId != oldMapId) ForgetOwningEvents(Call.Scripter);
}

void Teleport(TScriptCall& Call) { TeleportHero(Call, Call.P(0), Call.P(1), Call.P(2), Call.P(3)); }

void MemorizePosition(TScriptCall& Call) {
  const TLcfgCharacter& hero = Call.Scripter.CharacterRef(kHeroRef, Call.Frame);
  SetScriptVariable(Call.P(0), hero.MapId);
  SetScriptVariable(Call.P(1), hero.X);
  SetScriptVariable(Call.P(2), hero.Y);
}

void RecallPosition(TScriptCall& Call) {
  TeleportHero(Call, ScriptVariable(Call.P(0)), ScriptVariable(Call.P(1)), ScriptVariable(Call.P(2)), Call.P(3));
}

// --- Vehicles ------------------------------------------------------------------------------------

void BoardOrLeaveVehicle(TScriptCall&) {
  if (auto* hero = dynamic_cast<TLcfgParty*>(Hero())) hero->TryBoardOrLeave();
}

// Places the hero riding a vehicle. Another map is loaded at once only by the foreground
// interpreter; from any other interpreter the field scene carries the hero there at the end of
// the frame, because loading the map replaces the events whose scripts may be running now.
void MoveRidingHero(TScriptCall& Call, TLcfgCharacter& Hero, int MapId, int X, int Y) {
  if (MapId == Hero.MapId) {
    Hero.SetPosition(MapId, X, Y);
    return;
  }
  if (!IsForeground(Call)) {
    SceneRequests().RequestTeleport(MapId, X, Y, 0);
    return;
  }
  Hero.SetPosition(MapId, X, Y);
  ForgetOwningEvents(Call.Scripter);
}

void SetVehicleLocation(TScriptCall& Call) {
  const int number = Call.P(0);
  TLcfgCharacter* vehicle = VehicleByNumber(number);
  if (!vehicle) return;
  const bool ridden = GameScriptLinks().RiddenVehicle() == number + 1;
  TLcfgCharacter* hero = ridden ? Hero() : nullptr;
  TLcfgCharacter& mover = hero ? *hero : *vehicle;
  const bool fromVariables = Call.P(1) != 0;
  auto value = [&](int i) { return fromVariables ? ScriptVariable(Call.P(i)) : Call.P(i); };
  const int mapId = value(2), x = value(3), y = value(4);
  if (hero)
    MoveRidingHero(Call, *hero, mapId, x, y);
  else
    vehicle->SetPosition(mapId, x, y);
  if (fromVariables) return;
  if (IsDirectionParam(Call.P(5))) mover.Direction = static_cast<uint8_t>(Call.P(5) - 1);
  mover.UpdateFacing();
}

void ChangeVehicleGraphic(TScriptCall& Call) {
  auto* vehicle = dynamic_cast<TLcfgShip*>(VehicleByNumber(Call.P(0)));
  if (!vehicle) return;
  vehicle->SetVehicleGraphic(Call.Line.Text, Call.P(1));
  vehicle->RefreshGraphic();
}

// --- Events --------------------------------------------------------------------------------------

// Events are placed with map id 0: they belong to whatever map is loaded.
void SetEventLocation(TScriptCall& Call) {
  TLcfgCharacter& event = MapEvent(Call, Call.P(0));
  if (Call.P(1) != 0) {
    event.SetPosition(0, ScriptVariable(Call.P(2)), ScriptVariable(Call.P(3)));
    return;
  }
  event.SetPosition(0, Call.P(2), Call.P(3));
  if (IsDirectionParam(Call.P(4))) {
    event.Direction = static_cast<uint8_t>(Call.P(4) - 1);
    event.UpdateFacing();
  }
}

void SwapEventLocations(TScriptCall& Call) {
  TLcfgCharacter& first = MapEvent(Call, Call.P(0));
  TLcfgCharacter& second = MapEvent(Call, Call.P(1));
  const int x0 = first.X, y0 = first.Y, x1 = second.X, y1 = second.Y;
  first.SetPosition(0, x1, y1);
  second.SetPosition(0, x0, y0);
}

// The tile of the get-terrain and get-event commands: constants P1, P2, or (P0 not 0) the values
// of variables P1 and P2.
struct TTile {
  int X = 0, Y = 0;
};

TTile TileOf(const TScriptCall& Call) {
  if (Call.P(0) != 0) return {ScriptVariable(Call.P(1)), ScriptVariable(Call.P(2))};
  return {Call.P(1), Call.P(2)};
}

void GetTerrainId(TScriptCall& Call) {
  const TTile tile = TileOf(Call);
  // A tile off a map that does not loop has no terrain.
  int terrain = 0;
  if (GameMap && GameMap->Contains(tile.X, tile.Y)) {
    const int lower = GameMap->LowerTileAt(tile.X, tile.Y);
    if (lower >= 0) terrain = GameMap->TerrainOf(lower);
  }
  SetScriptVariable(Call.P(3), terrain);
  RefreshEventPages(Call.Scripter);
}

void GetEventId(TScriptCall& Call) {
  const TTile tile = TileOf(Call);
  SetScriptVariable(Call.P(3), GameMap ? GameMap->EventIdAt(tile.X, tile.Y) : 0);
  RefreshEventPages(Call.Scripter);
}

// The running script's event disappears until it chooses its page anew; a script that no longer
// belongs to an event (a common event, or after a teleport to another map) erases nothing.
void EraseEvent(TScriptCall& Call) {
  const int id = Call.Frame.EventId;
  if (id == 0) return;
  if (TLcfgCharacter* event = GameScriptLinks().Character(id)) event->Active = 0;
}

}  // namespace

void RegisterMapCommands(TScriptCommandTable& Table) {
  Table.Add(10650, &ChangeVehicleGraphic);
  Table.Add(10810, &Teleport);
  Table.Add(10820, &MemorizePosition);
  Table.Add(10830, &RecallPosition);
  Table.Add(10840, &BoardOrLeaveVehicle);
  Table.Add(10850, &SetVehicleLocation);
  Table.Add(10860, &SetEventLocation);
  Table.Add(10870, &SwapEventLocations);
  Table.Add(10910, &GetTerrainId);
  Table.Add(10920, &GetEventId);
  Table.Add(12320, &EraseEvent);
  RegisterMapViewCommands(Table);
}
