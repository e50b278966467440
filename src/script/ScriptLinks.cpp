/*
 * Answers the event interpreter's questions about the world state: the loaded map unit's event
 * pages, the live map's characters and start queue, the hero's vehicle and the music. Each method
 * first checks the global it reads (GameHero, CurrentMap, GameMap). When that global is absent,
 * the method returns a neutral value or raises the missing-event error.
 */
#include "script/ScriptLinks.h"

#include "audio/Cadence.h"
#include "data/LD_Event.h"
#include "data/LD_Map.h"
#include "data/LD_RecordParts.h"
#include "world/LGD_Character.h"
#include "world/LGD_Event.h"
#include "world/LGD_Map.h"
#include "world/LGD_Party.h"
#include "world/LGD_PartyInfo.h"

namespace {

constexpr const char* kEventMissing = "Event script referenced an event that does not exist.";

}  // namespace

bool TWorldScriptLinks::SavedMapMatches() {
  // With no hero or no loaded map there is nothing to compare, so a saved interpreter is kept.
  return !GameHero || !CurrentMap || GameHero->MapSaveCount == CurrentMap->SaveCount;
}

bool TWorldScriptLinks::TakeStartedEvent(TStartedEvent& Started) {
  // Only an event list of type TLcfgEvent has a start queue; any other list reads as having no
  // started event.
  auto* events = GameMap ? dynamic_cast<TLcfgEvent*>(GameMap->Events.get()) : nullptr;
  TLcfgEventItem* event = events ? events->TakeStarted() : nullptr;
  if (!event) return false;
  Started.EventId = event->Id;
  Started.Script = &event->Page->Script;
  Started.StartedByAction = event->StartedByAction;
  return true;
}

const TLcfEventScriptList& TWorldScriptLinks::EventPageScript(int EventId, int Page) {
  if (!CurrentMap) throw ERecordNotFound(kEventMissing);
  return CurrentMap->Events.Get(EventId).Pages.Get(Page).Script;
}

TLcfgCharacter* TWorldScriptLinks::Character(int Ref) {
  if (!GameMap) return nullptr;
  if (Ref == 10001) return GameMap->Hero;
  // The three vehicle refs index Vehicles 0 to 2; for example, 10003 gives Vehicles[1].
  if (Ref >= 10002 && Ref <= 10004) return GameMap->Vehicles[static_cast<size_t>(Ref - 10002)];
  return GameMap->Events ? GameMap->Events->CharacterById(Ref) : nullptr;
}

void TWorldScriptLinks::RefreshPages() { WorldLinks().RefreshPages(); }

bool TWorldScriptLinks::HeroBusy() { return GameHero && GameHero->VehicleBusy(); }

int TWorldScriptLinks::RiddenVehicle() { return GameHero ? GameHero->VehicleKind : 0; }

bool TWorldScriptLinks::MusicPlayedOnce() { return CadenceHasLooped(); }

int TWorldScriptLinks::MusicPosition() { return CadencePosition(); }

TRequiredLink<TScriptLinks>& GameScriptLinksLink() {
  // One link for the whole program, created on first use; the program fills it before any script
  // runs.
  static TRequiredLink<TScriptLinks> link("interpreter");
  return link;
}
