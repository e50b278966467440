#include "save/GameState.h"

#include <algorithm>

#include "battle/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/LD_RecordParts.h"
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

TGameState* GameState = nullptr;

namespace {

// The panorama, the screen effects and the pictures follow the view; each may be missing.
void FollowView(TScrollDirection Dir, int Amount) {
  switch (Dir) {
    case sdRight:
      if (GamePanorama) GamePanorama->ViewMovedRight(Amount);
      if (GameScreen) GameScreen->ViewMovedRight(Amount);
      if (GamePictures) GamePictures->ViewMovedRight(Amount);
      break;
    case sdLeft:
      if (GamePanorama) GamePanorama->ViewMovedLeft(Amount);
      if (GameScreen) GameScreen->ViewMovedLeft(Amount);
      if (GamePictures) GamePictures->ViewMovedLeft(Amount);
      break;
    case sdDown:
      if (GamePanorama) GamePanorama->ViewMovedDown(Amount);
      if (GameScreen) GameScreen->ViewMovedDown(Amount);
      if (GamePictures) GamePictures->ViewMovedDown(Amount);
      break;
    case sdUp:
      if (GamePanorama) GamePanorama->ViewMovedUp(Amount);
      if (GameScreen) GameScreen->ViewMovedUp(Amount);
      if (GamePictures) GamePictures->ViewMovedUp(Amount);
      break;
  }
}

// The map's panorama on the field: never transparent, following the map's scroll range.
void TakePanorama(const TPanoramaSettings& S, bool LoadPicture) {
  if (!GamePanorama) return;
  GamePanorama->MapScroll = [] { return GameMap ? TPoint{GameMap->ScrollX, GameMap->ScrollY} : TPoint{}; };
  GamePanorama->SetSettings(S.Name, S.Used, S.HScroll, S.VScroll, S.HAuto, S.VAuto, S.LoopX, S.LoopY, false, true,
                            S.HSpeed, S.VSpeed, S.MapWidth, S.MapHeight);
  if (LoadPicture) GamePanorama->LoadPicture();
}

}  // namespace

TGameState::TGameState()
    : Map(std::make_unique<TLcfgMap>(std::make_unique<TLcfgEvent>())),
      Hero(std::make_unique<TLcfgParty>()),
      Boat(std::make_unique<TLcfgShip>(vkBoat)),
      Ship(std::make_unique<TLcfgShip>(vkShip)),
      Airship(std::make_unique<TLcfgShip>(vkAirship)),
      Party(std::make_unique<TLcfgPartyState>()),
      CommonEvents(std::make_unique<TLcfgCommonEvent>()),
      Teleports(std::make_unique<TLcfgTeleport>()) {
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
  LinkMap();
  LinkHero();
  LinkParty();
}

TGameState::~TGameState() {
  if (GameState == this) GameState = nullptr;
  if (GameMap == Map.get()) GameMap = nullptr;
  if (GameHero == Hero.get()) GameHero = nullptr;
  if (GameBoat == Boat.get()) GameBoat = nullptr;
  if (GameShip == Ship.get()) GameShip = nullptr;
  if (GameAirship == Airship.get()) GameAirship = nullptr;
  if (CommonEventStates == CommonEvents.get()) CommonEventStates = nullptr;
  if (TeleportTargets == Teleports.get()) TeleportTargets = nullptr;
}

void TGameState::LinkMap() {
  TLcfgMapLinks& links = Map->Links;
  links.PrepareHero = [this] { Hero->PrepareForMap(); };
  links.ForceLeaveVehicle = [this] { Hero->ForceLeaveVehicle(); };
  links.InterpreterIdle = [] { return !MapInterpreter || !MapInterpreter->IsBusy(); };
  links.SavedDatabaseCount = [this] { return Hero->DatabaseSaveCount; };
  links.Panorama = TakePanorama;
  links.PanoramaScrollTo = [](int ScrollX, int ScrollY) {
    if (!GamePanorama) return;
    GamePanorama->SetScrollX(ScrollX);
    GamePanorama->SetScrollY(ScrollY);
    GamePanorama->RecomputeParallax();
  };
  links.ViewMoved = FollowView;
  links.ShakeX = [] { return GameScreen ? static_cast<int>(GameScreen->ShakeX) : 0; };
  links.ShakeY = [] { return GameScreen ? static_cast<int>(GameScreen->ShakeY) : 0; };
  links.ApplyScreenTone = [](TTesselSheet& Sheet) {
    if (GameScreen) GameScreen->ApplyScreenColor(Sheet);
  };
}

void TGameState::LinkHero() {
  TLcfgHeroLinks& links = Hero->Links;
  links.LeaderLook = [](std::string& Name, int& Index, bool& Translucent) {
    const TLcfgPlayerItem* leader = GamePartyInfo ? PartyMember(*GamePartyInfo, 0) : nullptr;
    if (!leader) return false;
    Name = leader->GetCharSetName();
    Index = leader->GetCharSetIndex();
    Translucent = leader->GetCharSetTranslucent();
    return true;
  };
  links.MembersStepped = [](int StepCount) {
    for (int i = 0; GamePartyInfo && i < GamePartyInfo->MemberCount(); ++i)
      if (TLcfgPlayerItem* member = PartyMember(*GamePartyInfo, i)) member->StepStates(StepCount);
  };
  links.TerrainDamage = [](int Damage) {
    int hurt = 0;
    for (int i = 0; GamePartyInfo && i < GamePartyInfo->MemberCount(); ++i) {
      TLcfgPlayerItem* member = PartyMember(*GamePartyInfo, i);
      if (!member) continue;
      if (Damage < 0) {
        member->GainHp(-Damage);
      } else if (!member->NoTerrainDamage()) {
        member->LoseHp(Damage, false);
        ++hurt;
      }
    }
    return hurt;
  };
  links.MessageWindowOpen = [] { return MessageWindow && MessageWindow->IsShowing(); };
}

void TGameState::LinkParty() {
  TLcfgWorldLinks& links = Party->Party.Links;
  links.Scene = [] { return GameSystem ? static_cast<int>(GameSystem->Scene) : kSceneField; };
  links.TeleportAllowed = [] { return !GameSystem || GameSystem->TeleportAllowed; };
  links.EscapeAllowed = [] { return !GameSystem || GameSystem->EscapeAllowed; };
  links.TeleportEntries = [this] { return Teleports->Count(); };
  links.EscapeMapId = [this] { return Teleports->Count() > 0 ? Teleports->EscapeTarget().MapId : 0; };
  links.HeroFlying = [this] { return Hero->Flying != 0; };
  links.InVehicle = [this] { return Hero->InVehicle != 0; };
  links.RefreshPages = [this] { Map->Events->RefreshPages(); };
  links.RefreshHeroGraphic = [this] {
    if (Hero->MapId != 0 && CurrentMap) Hero->RefreshGraphic();
  };
  links.FlashScreen = [](int Red, int Green, int Blue, int Level, int Frames) {
    if (GameScreen) GameScreen->StartFlash(Red, Green, Blue, Level, Frames, 0);
  };
  links.QueueMessage = [](const std::string& Line) {
    if (MessagePool) MessagePool->Add(Line);
  };
}

void TGameState::SetInput(const TMultiInput* Keys, bool TestPlay) {
  Hero->Keys = Keys;
  Hero->TestPlay = TestPlay;
}

void TGameState::SetBattleStarter(std::function<void(const TEncounterSetup&)> Start) {
  Hero->Links.StartBattle = std::move(Start);
}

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
  int mapId = MapTree ? MapTree->StartPosition.MapId(0) : 0;
  if (mapId == 0) throw ERecordNotFound(kMapMissingError);
  const int x = MapTree->StartPosition.X(0), y = MapTree->StartPosition.Y(0);
  if (TSceneRequests& field = SceneRequests(); field.Field()) {
    // The hero arrives as by a teleport without a change of facing; the screen is still dark.
    field.RequestTeleport(mapId, x, y, 0);
    field.ProcessTeleport();
  } else {
    Hero->SetPosition(mapId, x, y);
  }
  // Loading the start map has kept the hero on its tiles.
  Hero->Direction = cdDown;
  Hero->UpdateFacing();
}
