#include "scenes/LS_Field.h"

#include <algorithm>
#include <tuple>

#include "audio/Cadence.h"
#include "battle/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Ground.h"
#include "data/LD_System.h"
#include "graphics/GR_System.h"
#include "graphics/TesselDraw.h"
#include "platform/Random.h"
#include "windows/MessageWindow.h"
#include "world/LGD_CmnEvent.h"
#include "world/LGD_Event.h"
#include "world/LGD_Map.h"
#include "world/LGD_Panorama.h"
#include "world/LGD_Party.h"
#include "world/LGD_PartyInfo.h"
#include "world/LGD_Picture.h"
#include "world/LGD_Screen.h"
#include "world/LGD_Ship.h"
#include "world/LGD_System.h"
#include "world/RunGlobals.h"

TLcfFieldScene* FieldScene = nullptr;

namespace {

constexpr int kNoTransition = 20;
constexpr int kAboveFlag = 0x10;

int FloorDiv(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
int FloorMod(int a, int b) { return a - FloorDiv(a, b) * b; }

void RunParallelCommonEvents() {
  if (!CommonEventStates) return;
  for (int i = 0; i < CommonEventStates->Count(); ++i) CommonEventStates->RunParallel(*CommonEventStates->Items(i));
}

void CloseMessageWindow() {
  if (MessageWindow) MessageWindow->Close();
}

// The window sits at the top of the screen, where the timers would cover it.
bool MessageWindowAtTop() { return MessageWindow && MessageWindow->IsShowing() && MessageWindow->Position == 0; }

// The step of the closing animation whose frame the main loop must not skip.
constexpr int kLastVisibleCloseStep = 7;

// Drawing order inside a layer: higher on the screen first, the hero after others on the same
// row, then left to right.
template <class Drawn>
bool DrawsBefore(const Drawn& a, const Drawn& b) {
  return std::tie(a.Layer, a.Y, a.Hero, a.X) < std::tie(b.Layer, b.Y, b.Hero, b.X);
}

}  // namespace

TLcfFieldScene::TLcfFieldScene() = default;
TLcfFieldScene::~TLcfFieldScene() = default;

void TLcfFieldScene::Reset() {
  TLcfScene::Reset();
  Started = false;
  TeleportPending = false;
  TeleportMapId = TeleportX = TeleportY = 0;
  ForceDrawFrame = false;
  TeleportDirection = 0;
}

TPoint TLcfFieldScene::FocusPoint() {
  if (!GameMap || !GameHero) return TLcfScene::FocusPoint();
  // The zoom transition takes the hero's own screen point and raises it by 8 pixels itself.
  return {GameHero->ScreenX(), GameHero->ScreenY()};
}

// --- Step -------------------------------------------------------------------------------------

void TLcfFieldScene::Step() {
  if (!Started) {
    FadeIn(10);
    Started = true;
  }
  // A message opened while the window was just beginning to close (the same frame) comes up
  // without the opening animation; from here on the next one animates again.
  if (MessageWindow && MessageWindow->IsClosing()) MessageWindow->AlreadyOpen = false;
  GameMap->BeginFrame();
  RunParallelCommonEvents();
  // Events in list order, then the hero, then the vehicles on the hero's map. A script may change
  // the list while it runs, so the count is asked again each time.
  for (int i = 0; i < GameMap->CharacterCount(); ++i) GameMap->Characters(i)->Update();
  if (MessageWindow) MessageWindow->Update();
  if (GamePartyInfo) GamePartyInfo->TickTimers();
  if (GameScreen) GameScreen->Update();
  if (GamePictures) GamePictures->UpdateAll();
  if (MapInterpreter) MapInterpreter->RunFrame();
  if (GamePanorama) GamePanorama->AutoScroll();
  ProcessTeleport();
  // The last visible step of the closing window must reach the screen even when drawing lags.
  if (MessageWindow && MessageWindow->CloseState == kLastVisibleCloseStep) ForceDrawFrame = true;
  if (GameSystem->Scene != scField) {
    FadeOut(10);
    Started = false;
  } else if (DebugKeyHeld()) {
    GameSystem->Scene = scDebug;
  }
}

// --- Teleport ---------------------------------------------------------------------------------

void TLcfFieldScene::RequestTeleport(int MapId, int X, int Y, int Direction) {
  TeleportMapId = MapId;
  TeleportX = X;
  TeleportY = Y;
  TeleportDirection = Direction;
  TeleportPending = true;
}

void TLcfFieldScene::UpdateEventsOnly() {
  TLcfgMapEventList& events = *GameMap->Events;
  for (int i = 0; i < events.Count(); ++i) events.CharacterAt(i)->Updated = 0;
  RunParallelCommonEvents();
  for (int i = 0; i < events.Count(); ++i) events.CharacterAt(i)->Update();
}

void TLcfFieldScene::ProcessTeleport() {
  if (!TeleportPending || !GameHero || GameHero->Leaving) return;
  CloseMessageWindow();
  bool dark = GameDraw->Board.Brightness == 0;
  int erase = GameSystem->GetTransition(stTeleportErase);
  if (!dark && erase != kNoTransition) {
    GameHero->ResetAnimation();
    EraseScreen(erase);
  }
  static constexpr uint8_t kDirections[5] = {0, cdUp, cdRight, cdDown, cdLeft};
  // One teleport a pass: a script that asks for another while the events update on the
  // destination (a parallel event that teleports each time it runs, two maps that send the hero
  // back and forth) is served on the next frame, so the game never stops drawing and reading keys.
  TeleportPending = false;
  int oldMap = GameHero->MapId;
  GameHero->SetPosition(TeleportMapId, TeleportX, TeleportY);
  if (GameHero->MapId != oldMap) {
    if (GameScreen) {
      GameScreen->StartFlash(0, 0, 0, 0, 0, 0);
      GameScreen->AnimationPlaying = 0;
    }
    if (GamePictures) GamePictures->EraseAll();
  }
  if (dark) GameHero->ResetAnimation();
  if (TeleportDirection >= 1 && TeleportDirection <= 4) GameHero->Direction = kDirections[TeleportDirection];
  GameHero->UpdateFacing();
  UpdateEventsOnly();
  GameDraw->CheckMessages();
  if (!dark) ShowScreen(GameSystem->GetTransition(stTeleportShow));
}

// --- Battle, inn, game over -------------------------------------------------------------------

int TLcfFieldScene::RollLayout(int Terrain) {
  const TLcfGroundItem* terrain = LcfGround ? LcfGround->ItemById(Terrain) : nullptr;
  if (!terrain) return 0;
  struct Chance {
    int32_t Flag;
    int32_t TLcfGroundItem::*Percent;
    int Layout;
  };
  static constexpr Chance kChances[] = {
      {TLcfGroundItem::gfFirstStrike, &TLcfGroundItem::FirstStrikeChance, 1},
      {TLcfGroundItem::gfBackAttack, &TLcfGroundItem::BackAttackChance, 2},
      {TLcfGroundItem::gfSurround, &TLcfGroundItem::SurroundChance, 3},
      {TLcfGroundItem::gfSurrounded, &TLcfGroundItem::SurroundedChance, 4},
  };
  for (const Chance& c : kChances)
    if ((terrain->SpecialFlags & c.Flag) && RandInt(100) < terrain->*c.Percent) return c.Layout;
  return 0;
}

TLcfFieldScene::TBattleStart TLcfFieldScene::StartBattle(int Layout, int Terrain) {
  CloseMessageWindow();
  if (GameSystem->GetTransition(stBattleStartErase) != kNoTransition && GameHero) GameHero->ResetAnimation();
  Frame();
  GameSystem->BattleReturnMusic.Assign(GameSystem->CurrentMusic);
  CadenceStopSounds();
  GameSystem->PlaySystemSound(ssBattleStart);
  GameSystem->PlayMusic(GameSystem->GetBattleMusic());
  GameSystem->FaceName.clear();
  GameSystem->LoadFace();
  TBattleStart result;
  result.ScreenWasDark = GameDraw->Board.Brightness == 0;
  if (!result.ScreenWasDark) Flash();
  EraseScreen(GameSystem->GetTransition(stBattleStartErase));
  GameSystem->Scene = scBattle;
  result.Layout = Layout == 0 && Terrain >= 1 ? RollLayout(Terrain) : Layout;
  return result;
}

void TLcfFieldScene::Inn() {
  TLcfMusic kept;
  kept.Assign(GameSystem->CurrentMusic);
  GameSystem->FadeOutMusic(800);
  CloseMessageWindow();
  if (GameHero) GameHero->ResetAnimation();
  FadeOut(3);
  GameSystem->PlayMusic(GameSystem->GetInnMusic());
  for (int i = 0; GamePartyInfo && i < GamePartyInfo->MemberCount(); ++i)
    if (TLcfgPlayerItem* member = PartyMember(*GamePartyInfo, i)) member->FullRecover();
  for (int frame = 0; frame < 600 && CadenceIsPlaying() && !CadenceHasLooped(); ++frame) {
    GameDraw->Present();
    EndFrame();
  }
  GameSystem->PlayMusic(kept);
  FadeIn(3);
}

bool TLcfFieldScene::PartyDefeated() {
  if (!GamePartyInfo || GamePartyInfo->MemberCount() == 0) return false;
  for (int i = 0; i < GamePartyInfo->MemberCount(); ++i)
    if (const TLcfgPlayerItem* member = PartyMember(*GamePartyInfo, i); member && member->IsAlive()) return false;
  return true;
}

void TLcfFieldScene::CheckGameOver() {
  if (!PartyDefeated()) return;
  if (GameSystem->Scene == scField && MessageWindow && MessageWindow->IsShowing()) {
    // The message that told of the defeat closes on the map before the game-over screen.
    MessageWindow->Close();
    while (MessageWindow->IsShowing()) {
      Step();
      Frame();
    }
  }
  GameSystem->PlayMusic(GameSystem->GetGameOverMusic());
  GameSystem->Scene = scGameOver;
  FadeOut(3);
}

// --- Draw -------------------------------------------------------------------------------------

void TLcfFieldScene::AddDrawn(TLcfgCharacter* Who, int Layer) {
  layers_[Layer].push_back({Who->Layer, Who->ScreenY(), Who == GameHero, Who->ScreenX(), Who});
}

void TLcfFieldScene::CollectCharacters() {
  for (auto& layer : layers_) layer.clear();
  TLcfgMapEventList& events = *GameMap->Events;
  for (int i = 0; i < events.Count(); ++i) {
    TLcfgCharacter* e = events.CharacterAt(i);
    if (e->HasLooks() && e->IsOnScreen()) AddDrawn(e, std::min<int>(e->Layer, clAbove));
  }
  if (GameHero) AddDrawn(GameHero, clSame);
  for (TLcfgShip* v : {GameBoat, GameShip, GameAirship}) {
    if (v && v->IsOnScreen() && !(v->Kind == vkAirship && v->Flying)) AddDrawn(v, clSame);
  }
  for (auto& layer : layers_) std::stable_sort(layer.begin(), layer.end(), DrawsBefore<DrawnCharacter>);
}

void TLcfFieldScene::DrawTiles(bool Above, int FirstCol, int FirstRow, int OffsetX, int OffsetY) {
  TLcfgMap& map = *GameMap;
  TLcfChipSetGraphic& tiles = map.ChipSetGraphic;
  if (!tiles.ChipSet) return;
  TTesselBoard& board = GameDraw->Board;
  int frame = GameSystem->FrameCount;
  for (int row = -1; row <= 15; ++row) {
    int y = map.WrapY(FirstRow + row);
    for (int col = -1; col <= 20; ++col) {
      int x = map.WrapX(FirstCol + col);
      if (!map.Contains(x, y)) continue;
      int lower = map.LowerTileAt(x, y), upper = map.UpperTileAt(x, y);
      int px = col * 16 - OffsetX, py = row * 16 - OffsetY;
      bool lowerAbove = (map.LowerFlagsOf(lower) & kAboveFlag) != 0;
      bool upperAbove = (map.UpperFlagsOf(upper) & kAboveFlag) != 0;
      if (!Above && GamePanorama && (lower < 0 || !tiles.IsTileSolid(lower))) {
        int shakeX = GameScreen ? GameScreen->ShakeX : 0, shakeY = GameScreen ? GameScreen->ShakeY : 0;
        GamePanorama->DrawPiece(board, px, py, shakeX, shakeY);
      }
      if (lower >= 0 && lowerAbove == Above) tiles.DrawTile(board, px, py, 16, lower, frame);
      if (upper >= 0 && upperAbove == Above) tiles.DrawTile(board, px, py, 16, upper, frame);
    }
  }
}

void TLcfFieldScene::DrawTimers() {
  if (!GamePartyInfo || !GameSystem->SystemGraphic) return;
  const int y = MessageWindowAtTop() ? 220 : 4;
  if (GamePartyInfo->Timer1Visible) GameSystem->SystemGraphic->DrawTimer(4, y, GamePartyInfo->Timer1Frames);
  if (GamePartyInfo->Timer2Visible) GameSystem->SystemGraphic->DrawTimer(276, y, GamePartyInfo->Timer2Frames);
}

void TLcfFieldScene::Draw() {
  ForceDrawFrame = false;
  if (!GameMap) return;
  TLcfgMap& map = *GameMap;
  CollectCharacters();
  TTesselBoard& board = GameDraw->Board;
  board.Clear();
  int vx = map.ScrollX - map.Links->ShakeX() * 16;
  int vy = map.ScrollY - map.Links->ShakeY() * 16;
  int firstCol = FloorDiv(vx, kTileUnits), firstRow = FloorDiv(vy, kTileUnits);
  int ox = FloorMod(FloorDiv(vx, 16), 16), oy = FloorMod(FloorDiv(vy, 16), 16);
  if (GameScreen) {
    GameScreen->ApplyScreenColor(map.ChipSetGraphic.Sheet);
    if (GamePanorama) GameScreen->ApplyScreenColor(GamePanorama->Sheet);
  } else {
    map.Links->ApplyScreenTone(map.ChipSetGraphic.Sheet);
  }
  DrawTiles(false, firstCol, firstRow, ox, oy);
  for (const DrawnCharacter& c : layers_[clBelow]) c.Who->Draw(board);
  // The characters' layer in bands of one tile row, top to bottom.
  for (int row = -1; row <= 16; ++row) {
    int top = row * 16 - oy;
    for (const DrawnCharacter& c : layers_[clSame]) {
      if (top < c.Y && c.Y <= top + 16) c.Who->Draw(board);
    }
  }
  DrawTiles(true, firstCol, firstRow, ox, oy);
  for (const DrawnCharacter& c : layers_[clAbove]) c.Who->Draw(board);
  if (GameAirship && GameAirship->Flying && GameAirship->IsOnScreen()) GameAirship->Draw(board);
  if (GameScreen) {
    GameScreen->DrawWeather(board);
    if (GamePictures) GamePictures->DrawAll(board, *GameScreen);
    GameScreen->DrawAnimation(board);
  }
  if (MessageWindow) MessageWindow->Draw();
  DrawTimers();
  if (LcfSystem && LcfSystem->UseFrame == 1 && GameSystem->SystemGraphic) GameSystem->SystemGraphic->DrawFrame();
}
