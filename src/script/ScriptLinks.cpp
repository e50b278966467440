#include "script/ScriptLinks.h"

#include "audio/Cadence.h"
#include "data/LD_Event.h"
#include "data/LD_Map.h"
#include "data/LD_RecordParts.h"
#include "world/LGD_Character.h"
#include "world/LGD_Map.h"
#include "world/LGD_PartyInfo.h"

namespace {

constexpr const char* kEventMissing = "Event script referenced an event that does not exist.";

const TLcfEventScriptList& PageOfCurrentMap(int EventId, int Page) {
  if (!CurrentMap) throw ERecordNotFound(kEventMissing);
  return CurrentMap->Events.Get(EventId).Pages.Get(Page).Script;
}

TLcfgCharacter* CharacterOfGameMap(int Ref) {
  if (!GameMap) return nullptr;
  if (Ref == 10001) return GameMap->Hero;
  if (Ref >= 10002 && Ref <= 10004) return GameMap->Vehicles[static_cast<size_t>(Ref - 10002)];
  return GameMap->Events ? GameMap->Events->CharacterById(Ref) : nullptr;
}

TScriptLinks DefaultLinks() {
  TScriptLinks links;
  links.EventPageScript = &PageOfCurrentMap;
  links.Character = &CharacterOfGameMap;
  links.RefreshPages = [] { WorldLinks().RefreshPages(); };
  links.MusicPlayedOnce = [] { return CadenceHasLooped(); };
  links.MusicPosition = [] { return CadencePosition(); };
  return links;
}

}  // namespace

TScriptLinks& GameScriptLinks() {
  static TScriptLinks links = DefaultLinks();
  return links;
}

void ResetGameScriptLinks() { GameScriptLinks() = DefaultLinks(); }
