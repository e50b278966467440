/*
 * Answers what the map, hero and party state ask of the units around them. It forwards view
 * movement, panorama settings and screen tone to the panorama, screen and pictures. It reads the
 * party for the leader's look, step states and terrain damage, and reports system flags, teleports
 * and the hero's vehicle state. Nearly every answer checks its global first and falls back to a
 * neutral result when it is missing: 0, false, the field scene, or "allowed". That lets the links
 * be asked before those units exist. The map and world answers reach the hero, map and teleports
 * through the TGameState that owns them. The hero answers keep only the battle starter.
 */
#include "save/GameStateLinks.h"

#include "battle/LGD_Player.h"
#include "data/LD_Map.h"
#include "save/GameState.h"
#include "script/LGD_Scripter.h"
#include "windows/MessageWindow.h"
#include "world/LGD_Panorama.h"
#include "world/LGD_Picture.h"
#include "world/LGD_Screen.h"
#include "world/LGD_System.h"
#include "world/LGD_Teleport.h"

namespace {

// The panorama, the screen effects and the pictures follow the view; each may be missing.
void FollowView(TScrollDirection Dir, int Amount) {
  // Each direction moves the panorama, the screen effects and the pictures by the same amount, in
  // that order. A direction outside the four cases moves nothing.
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
  // The lambda reads GameMap each time it runs instead of capturing it, so it follows whichever
  // map is current and gives (0, 0) when there is none.
  GamePanorama->MapScroll = [] { return GameMap ? TPoint{GameMap->ScrollX, GameMap->ScrollY} : TPoint{}; };
  GamePanorama->SetSettings(S.Name, S.Used, S.HScroll, S.VScroll, S.HAuto, S.VAuto, S.LoopX, S.LoopY, false, true,
                            S.HSpeed, S.VSpeed, S.MapWidth, S.MapHeight);
  // The settings are applied either way; only the picture load depends on the flag.
  if (LoadPicture) GamePanorama->LoadPicture();
}

}  // namespace

// --- The map -------------------------------------------------------------------------------------

void TGameMapAnswers::Panorama(const TPanoramaSettings& Settings, bool LoadPicture) {
  TakePanorama(Settings, LoadPicture);
}

void TGameMapAnswers::PanoramaScrollTo(int ScrollX, int ScrollY) {
  if (!GamePanorama) return;
  // Both axes are set before the parallax is recomputed, so the recomputation sees the new
  // position on both.
  GamePanorama->SetScrollX(ScrollX);
  GamePanorama->SetScrollY(ScrollY);
  GamePanorama->RecomputeParallax();
}

void TGameMapAnswers::ViewMoved(TScrollDirection Dir, int Amount) { FollowView(Dir, Amount); }
void TGameMapAnswers::PrepareHero() { state_.Hero->PrepareForMap(); }
void TGameMapAnswers::ForceLeaveVehicle() { state_.Hero->ForceLeaveVehicle(); }
// With no map interpreter at all, the map counts as idle.
bool TGameMapAnswers::InterpreterIdle() { return !MapInterpreter || !MapInterpreter->IsBusy(); }
// The shake offset is truncated to an int, and is 0 without a screen.
int TGameMapAnswers::ShakeX() { return GameScreen ? static_cast<int>(GameScreen->ShakeX) : 0; }
int TGameMapAnswers::ShakeY() { return GameScreen ? static_cast<int>(GameScreen->ShakeY) : 0; }

void TGameMapAnswers::ApplyScreenTone(TTesselSheet& Sheet) {
  if (GameScreen) GameScreen->ApplyScreenColor(Sheet);
}

int TGameMapAnswers::SavedDatabaseCount() { return state_.Hero->DatabaseSaveCount; }

// --- The hero ------------------------------------------------------------------------------------

bool TGameHeroAnswers::MessageWindowOpen() { return MessageWindow && MessageWindow->IsShowing(); }

bool TGameHeroAnswers::LeaderLook(std::string& Name, int& Index, bool& Translucent) {
  // The leader is party member 0. Without party info or a member there the method returns false
  // and leaves the outputs untouched.
  const TLcfgPlayerItem* leader = GamePartyInfo ? PartyMember(*GamePartyInfo, 0) : nullptr;
  if (!leader) return false;
  Name = leader->GetCharSetName();
  Index = leader->GetCharSetIndex();
  Translucent = leader->GetCharSetTranslucent();
  return true;
}

void TGameHeroAnswers::MembersStepped(int StepCount) {
  // GamePartyInfo is rechecked on every pass, and empty member entries are skipped.
  for (int i = 0; GamePartyInfo && i < GamePartyInfo->MemberCount(); ++i)
    if (TLcfgPlayerItem* member = PartyMember(*GamePartyInfo, i)) member->StepStates(StepCount);
}

int TGameHeroAnswers::TerrainDamage(int Damage) {
  int hurt = 0;
  for (int i = 0; GamePartyInfo && i < GamePartyInfo->MemberCount(); ++i) {
    TLcfgPlayerItem* member = PartyMember(*GamePartyInfo, i);
    if (!member) continue;
    // A negative Damage heals every member by its size and hurts nobody. Otherwise members without
    // terrain immunity lose HP and are counted, including when Damage is 0. Example: Damage 5 with
    // three members, one immune, returns 2. Damage -5 heals all three and returns 0.
    if (Damage < 0) {
      member->GainHp(-Damage);
    } else if (!member->NoTerrainDamage()) {
      member->LoseHp(Damage, false);
      ++hurt;
    }
  }
  return hurt;
}

void TGameHeroAnswers::StartBattle(const TEncounterSetup& Setup) {
  if (!BattleStarter) throw EMissingLink("battle starter");
  BattleStarter(Setup);
}

// --- The party -----------------------------------------------------------------------------------

int TGameWorldAnswers::Scene() { return GameSystem ? static_cast<int>(GameSystem->Scene) : scField; }
// Without a system state, teleporting and escaping are both allowed.
bool TGameWorldAnswers::TeleportAllowed() { return !GameSystem || GameSystem->TeleportAllowed; }
bool TGameWorldAnswers::EscapeAllowed() { return !GameSystem || GameSystem->EscapeAllowed; }
int TGameWorldAnswers::TeleportEntries() { return state_.Teleports->Count(); }

int TGameWorldAnswers::EscapeMapId() {
  // The escape target is asked for only when the table has entries; otherwise the map id is 0.
  return state_.Teleports->Count() > 0 ? state_.Teleports->EscapeTarget().MapId : 0;
}

bool TGameWorldAnswers::HeroFlying() { return state_.Hero->Flying != 0; }
bool TGameWorldAnswers::InVehicle() { return state_.Hero->InVehicle != 0; }
void TGameWorldAnswers::RefreshPages() { state_.Map->Events->RefreshPages(); }

void TGameWorldAnswers::RefreshHeroGraphic() {
  // The graphic is refreshed only while the hero is on a map and a map unit is loaded.
  if (state_.Hero->MapId != 0 && CurrentMap) state_.Hero->RefreshGraphic();
}

void TGameWorldAnswers::FlashScreen(int Red, int Green, int Blue, int Level, int Frames) {
  if (GameScreen) GameScreen->StartFlash(Red, Green, Blue, Level, Frames, 0);
}

void TGameWorldAnswers::QueueMessage(const std::string& Line) {
  // Without a message pool the line is dropped.
  if (MessagePool) MessagePool->Add(Line);
}
