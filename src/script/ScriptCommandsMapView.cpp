/*
 * Implements the event commands that move the camera, show, flash and route characters, change the
 * current map's tileset, panorama, encounter rate and tiles, and edit the teleport and escape
 * destinations. Each handler reads its parameters through Call.P and writes to the hero party, the
 * scripter's characters, GameMap, TeleportTargets or GameSystem, and does nothing when the global
 * it needs is null. Commands that wait only set the scripter's WaitFrames or WaitMoves.
 * RegisterMapViewCommands binds each handler to its command code.
 */
#include "script/ScriptCommandsMapView.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "script/LGD_Scripter.h"
#include "script/ScriptCommands.h"
#include "script/ScriptLinks.h"
#include "script/ScriptOperands.h"
#include "world/LGD_Character.h"
#include "world/LGD_Map.h"
#include "world/LGD_Party.h"
#include "world/LGD_Ship.h"
#include "world/LGD_System.h"
#include "world/LGD_Teleport.h"

namespace {

constexpr int kHeroRef = 10001;
// The first parameter of a move route's command bytes.
constexpr int kRouteParamStart = 4;

// The cast yields null when the character found is not a party, and PanScreen then does nothing.
TLcfgParty* HeroParty() { return dynamic_cast<TLcfgParty*>(GameScriptLinks().Character(kHeroRef)); }

// --- Camera and characters -----------------------------------------------------------------------

enum TPanOperation : int { poLock = 0, poUnlock = 1, poPan = 2, poReturn = 3 };

void PanScreen(TScriptCall& Call) {
  TLcfgParty* hero = HeroParty();
  if (!hero) return;
  const int operation = Call.P(0);
  // P0 picks the operation: lock and unlock only toggle whether the camera follows the hero, pan
  // passes P1, P2 and P3 to Pan, and return passes only P3.
  switch (operation) {
    case poLock: hero->CameraFollows = 0; break;
    case poUnlock: hero->CameraFollows = 1; break;
    case poPan: hero->Pan(Call.P(1), Call.P(2), Call.P(3)); break;
    case poReturn: hero->ResetPan(Call.P(3)); break;
    default: break;
  }
  // A pan whose target is already reached waits no frame at all.
  if (operation > poUnlock && Call.P(4) != 0) Call.Scripter.WaitFrames = hero->PanFramesLeft();
}

// A P0 of 0 hides the hero; any other value shows it.
void HeroVisibility(TScriptCall& Call) { Call.Scripter.CharacterRef(kHeroRef, Call.Frame).SetHidden(Call.P(0) == 0); }

void FlashCharacter(TScriptCall& Call) {
  TLcfgCharacter& who = Call.Scripter.CharacterRef(Call.P(0), Call.Frame);
  // P5 is a duration in tenths of a second. With P6 set, the script waits for it, for at least one
  // frame even when the duration is zero.
  const int32_t frames = TenthsToFrames(Call.P(5));
  who.StartFlash(Call.P(1), Call.P(2), Call.P(3), Call.P(4), frames);
  if (Call.P(6) != 0) Call.Scripter.WaitFrames = std::max(1, frames);
}

// A route for a vehicle that the hero rides is the hero's: the hero carries the vehicle along.
TLcfgCharacter& RouteTaker(TScriptCall& Call, TLcfgCharacter& Named) {
  // The cast leaves vehicle null for any character that is not a ship, so only a ship whose Kind
  // equals the ridden vehicle redirects the route.
  const auto* vehicle = dynamic_cast<const TLcfgShip*>(&Named);
  if (vehicle && vehicle->Kind == GameScriptLinks().RiddenVehicle())
    return Call.Scripter.CharacterRef(kHeroRef, Call.Frame);
  return Named;
}

void SetMoveRoute(TScriptCall& Call) {
  TLcfgCharacter& who = RouteTaker(Call, Call.Scripter.CharacterRef(Call.P(0), Call.Frame));
  // One command byte per parameter: the low 8 bits of each.
  std::vector<uint8_t> bytes;
  // The route is every parameter from P4 to the last, so a line with four or fewer parameters
  // gives an empty route; a value of 0x1A3 becomes the byte 0xA3.
  for (int i = kRouteParamStart, n = Call.Line.ParamCount(); i < n; ++i)
    bytes.push_back(static_cast<uint8_t>(Call.P(i) & 0xFF));
  Call.Scripter.ChargeLines(static_cast<int64_t>(bytes.size()));  // the route is copied byte by byte
  // P3 and P2 go in as flags and P1 as a number, with the byte count passed beside the bytes.
  who.StartForcedRoute(bytes, static_cast<int>(bytes.size()), Call.P(3) != 0, Call.P(2) != 0, Call.P(1));
}

// Only sets the scripter's WaitMoves flag; nothing else is changed here.
void WaitForAllMovement(TScriptCall& Call) { Call.Scripter.WaitMoves = 1; }

void CancelAllMovement(TScriptCall&) {
  if (!GameMap) return;
  // Ends the forced route in each character slot the map reports, skipping null slots.
  for (int i = 0; i < GameMap->CharacterCount(); ++i)
    if (TLcfgCharacter* who = GameMap->Characters(i)) who->EndForcedRoute();
}

// --- Map settings --------------------------------------------------------------------------------

void ChangeTileset(TScriptCall& Call) {
  if (GameMap) GameMap->SetChipSet(Call.P(0));
}

void ChangePanorama(TScriptCall& Call) {
  if (!GameMap) return;
  // P0, P1, P2 and P4 are read as flags, while P3 and P5 are speeds passed on unchanged.
  GameMap->SetPanoramaHScroll(Call.P(0) != 0);
  GameMap->SetPanoramaVScroll(Call.P(1) != 0);
  GameMap->SetPanoramaHAuto(Call.P(2) != 0);
  GameMap->SetPanoramaHSpeed(Call.P(3));
  GameMap->SetPanoramaVAuto(Call.P(4) != 0);
  GameMap->SetPanoramaVSpeed(Call.P(5));
  // The panorama's name comes from the line's text and is set after its scroll flags and speeds.
  GameMap->SetPanorama(Call.Line.Text);
}

void ChangeEncounterSteps(TScriptCall& Call) {
  if (GameMap) GameMap->SetEncounterSteps(Call.P(0));
}

void ChangeTile(TScriptCall& Call) {
  if (GameMap) GameMap->SubstituteTile(Call.P(0), Call.P(1), Call.P(2));
}

// --- Teleport and escape destinations ------------------------------------------------------------

void TeleportDestinations(TScriptCall& Call) {
  if (!TeleportTargets) return;
  // A P0 of 0 adds or updates the destination of map P1 at P2, P3, with switch flag P4 and switch
  // P5. Any other P0 removes it.
  const int mapId = Call.P(1);
  if (Call.P(0) == 0) {
    TeleportTargets->SetTarget(mapId, Call.P(2), Call.P(3), Call.P(4) != 0, Call.P(5));
  } else if (mapId == 0) {
    // Destination 0 is the escape destination. Its entry stays (escape skills and the escape
    // command look it up) and only forgets where it led.
    TeleportTargets->EscapeTarget().Reset();
  } else {
    // Removes only the entry of map mapId.
    TeleportTargets->RemoveTarget(mapId);
  }
}

void AllowTeleport(TScriptCall& Call) {
  if (GameSystem) GameSystem->TeleportAllowed = Call.P(0) != 0;
}

void SetEscapeLocation(TScriptCall& Call) {
  if (!TeleportTargets) return;
  TLcfgTeleportItem& escape = TeleportTargets->EscapeTarget();
  // Overwrites each field of the escape destination, which TeleportDestinations resets when told
  // to remove map 0.
  escape.MapId = Call.P(0);
  escape.X = Call.P(1);
  escape.Y = Call.P(2);
  escape.SwitchOn = Call.P(3) != 0;
  escape.SwitchId = Call.P(4);
}

void AllowEscape(TScriptCall& Call) {
  if (GameSystem) GameSystem->EscapeAllowed = Call.P(0) != 0;
}

}  // namespace

// The table dispatches an event line by its code to the handler added for that code.
void RegisterMapViewCommands(TScriptCommandTable& Table) {
  Table.Add(11060, &PanScreen);
  Table.Add(11310, &HeroVisibility);
  Table.Add(11320, &FlashCharacter);
  Table.Add(11330, &SetMoveRoute);
  Table.Add(11340, &WaitForAllMovement);
  Table.Add(11350, &CancelAllMovement);
  Table.Add(11710, &ChangeTileset);
  Table.Add(11720, &ChangePanorama);
  Table.Add(11740, &ChangeEncounterSteps);
  Table.Add(11750, &ChangeTile);
  Table.Add(11810, &TeleportDestinations);
  Table.Add(11820, &AllowTeleport);
  Table.Add(11830, &SetEscapeLocation);
  Table.Add(11840, &AllowEscape);
}
