/*
 * Builds and owns the world's run-time objects, links them to one another, and places the hero for
 * a new game. The constructor creates the three answer objects first, then the map, hero,
 * vehicles, party, common events and teleports. It points the globals at these objects and gives
 * the map its hero and vehicles. It also hands each link set its answer object. The destructor
 * clears only those globals that still point here. NewGame resets every object before the party
 * and the hero's start position are set up.
 */
#include "save/GameState.h"

#include <algorithm>

#include "battle/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/LD_RecordParts.h"
#include "save/GameStateLinks.h"
#include "script/SceneRequests.h"
#include "windows/MessageWindow.h"
#include "world/LGD_CmnEvent.h"
#include "world/LGD_Map.h"
#include "world/LGD_Panorama.h"
#include "world/LGD_Party.h"
#include "world/LGD_PartyInfo.h"
#include "world/LGD_Picture.h"
#include "world/LGD_Screen.h"
#include "world/LGD_Ship.h"
#include "world/LGD_System.h"
#include "world/LGD_Teleport.h"

// Set by each constructor and cleared by the destructor only while it still names that instance.
TGameState* GameState = nullptr;

TGameState::TGameState()
    : mapAnswers_(std::make_unique<TGameMapAnswers>(*this)),
      heroAnswers_(std::make_unique<TGameHeroAnswers>()),
      worldAnswers_(std::make_unique<TGameWorldAnswers>(*this)),
      Map(std::make_unique<TLcfgMap>(std::make_unique<TLcfgEvent>())),
      Hero(std::make_unique<TLcfgParty>()),
      Boat(std::make_unique<TLcfgShip>(vkBoat)),
      Ship(std::make_unique<TLcfgShip>(vkShip)),
      Airship(std::make_unique<TLcfgShip>(vkAirship)),
      Party(std::make_unique<TLcfgPartyState>()),
      CommonEvents(std::make_unique<TLcfgCommonEvent>()),
      Teleports(std::make_unique<TLcfgTeleport>()) {
  // A TGameState built later takes these globals over, so they always name the newest instance's
  // objects.
  GameMap = Map.get();
  GameHero = Hero.get();
  GameBoat = Boat.get();
  GameShip = Ship.get();
  GameAirship = Airship.get();
  CommonEventStates = CommonEvents.get();
  TeleportTargets = Teleports.get();
  GameState = this;
  Map->Hero = Hero.get();
  Map->Vehicles = {Boat.get(), Ship.get(), Airship.get()};
  Map->Links.Set(mapAnswers_.get());
  Hero->Links.Set(heroAnswers_.get());
  Party->Party.Links.Set(worldAnswers_.get());
}

TGameState::~TGameState() {
  // Each global is compared before it is cleared. Destroying an older instance after a newer one
  // was built therefore leaves the newer one's globals in place.
  if (GameState == this) GameState = nullptr;
  if (GameMap == Map.get()) GameMap = nullptr;
  if (GameHero == Hero.get()) GameHero = nullptr;
  if (GameBoat == Boat.get()) GameBoat = nullptr;
  if (GameShip == Ship.get()) GameShip = nullptr;
  if (GameAirship == Airship.get()) GameAirship = nullptr;
  if (CommonEventStates == CommonEvents.get()) CommonEventStates = nullptr;
  if (TeleportTargets == Teleports.get()) TeleportTargets = nullptr;
}

void TGameState::SetInput(const TMultiInput* Keys, bool TestPlay) {
  Hero->Keys = Keys;
  Hero->TestPlay = TestPlay;
}

void TGameState::SetBattleStarter(std::function<void(const TEncounterSetup&)> Start) {
  heroAnswers_->BattleStarter = std::move(Start);
}

// The map's event list is cleared as well as the map state, so events of the previous map do not
// survive a return to the title.
void TGameState::Reset() {
  Map->Reset();
  Map->Events->Clear();
  Hero->Reset();
  Boat->Reset();
  Ship->Reset();
  Airship->Reset();
  Party->Players.ResetAll();
  Party->Party.Reset();
  CommonEvents->ResetStates();
  Teleports->ResetTargets();
}

void TGameState::NewGame() {
  Reset();
  Party->NewGame();
  // A missing map tree gives map 0, which raises the same error as a tree whose start position
  // names no map.
  int mapId = MapTree ? MapTree->StartPosition.MapId(0) : 0;
  if (mapId == 0) throw ERecordNotFound(kMapMissingError);
  const int x = MapTree->StartPosition.X(0), y = MapTree->StartPosition.Y(0);
  if (TSceneRequests& field = SceneRequests(); field.Field()) {
    // The hero arrives as by a teleport without a change of facing; the screen is still dark.
    field.RequestTeleport(mapId, x, y, 0);
    // Carried out at once rather than on a later frame, so the start map is already loaded when
    // NewGame returns.
    field.ProcessTeleport();
  } else {
    Hero->SetPosition(mapId, x, y);
  }
  // Loading the start map has kept the hero on its tiles.
  Hero->Direction = cdDown;
  Hero->UpdateFacing();
}
