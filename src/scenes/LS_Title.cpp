/*
 * Runs the title scene. The first Step calls SetUp, which shows the logo once per run, loads the
 * title picture, starts the music and builds the three-command window. Later steps send decision
 * presses to NewGame, Continue or ShutDown. LeaveTitle resets the scene and clears Fresh, so the
 * next entry puts the cursor on Continue and skips the short title fade.
 */
#include "scenes/LS_Title.h"

#include <algorithm>

#include "data/DataBaseObj.h"
#include "files/GameFiles.h"
#include "graphics/GR_System.h"
#include "graphics/TesselDraw.h"
#include "input/MultiInput.h"
#include "save/GameState.h"
#include "save/SaveData.h"
#include "scenes/LS_Field.h"
#include "scenes/LS_SaveFile.h"
#include "windows/GameWindowContext.h"
#include "world/LGD_System.h"
#include "world/RunGlobals.h"

namespace {

// Vocabulary terms of the three commands.
constexpr int kNewGameTerm = 114;
constexpr int kContinueTerm = 115;
constexpr int kShutDownTerm = 117;
// Text colours of the window: normal and disabled.
constexpr int kNormalColor = 0;
constexpr int kDisabledColor = 3;

void WaitFrames(int count) {
  // Ends frames without other work, giving the music time to fade.
  for (int i = 0; i < count; ++i) EndFrame();
}

}  // namespace

TLcfTitleScene::TLcfTitleScene() : CommandWindow(std::make_unique<TLcfWindow>(windowContext_)) {}

TLcfTitleScene::~TLcfTitleScene() = default;

void TLcfTitleScene::Reset() {
  TLcfScene::Reset();
  Started = false;
  // A plain Reset marks the next entry as fresh; LeaveTitle clears Fresh again right after calling
  // it.
  Fresh = true;
  Sheet.FreePixels();
  CommandWindow->Release();
}

void TLcfTitleScene::SetUp() {
  Started = true;
  Sheet.SetSize(320, 240);
  FillGameWindowContext(windowContext_);
  // The logo appears only on a fresh entry while ShowLogo is set, after 10 blank frames, and
  // ShowLogo is cleared so that it never shows again.
  if (Fresh && ShowLogo) {
    for (int i = 0; i < 10; ++i) Frame();
    Sheet.LoadFromXyzResource("LOGO1", true);
    ShowLogoSequence();
    ShowLogo = false;
  }
  // Asked on every setup, so that a save made since the last visit counts.
  CanContinue = FindSavedGame();
  Sheet.LoadFromGameFile(LcfSystem->TitlePicture, "Title", true);
  if (ShowTitle) GameSystem->PlayMusic(GameSystem->GetTitleMusic());
  const int width = CommandWindowWidth();
  // For example, a width of 100 gives x 110, centring the window on the 320-pixel screen.
  const int x = 160 - width / 2;
  if (ShowTitle && Fresh) FadeIn(3);
  SetUpCommandWindow(x, width);
  FadeIn(20);
}

void TLcfTitleScene::ShowLogoSequence() {
  FadeIn(10);
  GameDraw->ResetTiming();
  // The logo stays for 20 frames, then for up to 60 more unless decision is pressed; Input->Clear
  // keeps that press from reaching the command window.
  for (int i = 0; i < 20; ++i) Frame();
  for (int i = 0; i < 60; ++i) {
    Input->Update();
    if (Input->Buttons & ButtonBit(ibDecision)) break;
    Frame();
  }
  Input->Clear();
  FadeOut(10);
}

int TLcfTitleScene::CommandWindowWidth() {
  size_t longest = 0;
  for (int term : {kNewGameTerm, kContinueTerm, kShutDownTerm})
    longest = std::max(longest, LcfVocabulary->Term(term).size());
  // 6 pixels per byte plus 16 for the frame, so a longest term of 8 bytes gives 64.
  return 6 * static_cast<int>(longest) + 16;
}

void TLcfTitleScene::SetUpCommandWindow(int x, int width) {
  // Without the title picture the window sits higher and simply appears.
  CommandWindow->Setup(x, ShowTitle ? 148 : 88, width, 64, ShowTitle && Fresh);
  CommandWindow->DrawText(8, 8, LcfVocabulary->Term(kNewGameTerm), kNormalColor, true);
  CommandWindow->DrawText(8, 24, LcfVocabulary->Term(kContinueTerm), CanContinue ? kNormalColor : kDisabledColor, true);
  CommandWindow->DrawText(8, 40, LcfVocabulary->Term(kShutDownTerm), kNormalColor, true);
  CommandWindow->SetActive(true);
  // On a return from the load screen the cursor starts on Continue.
  if (!Fresh) CommandWindow->SetIndex(tcContinue);
}

void TLcfTitleScene::Step() {
  if (!Started) SetUp();
  CommandWindow->Update();
  // Acts only once the window is ready and decision was pressed this frame.
  if (!CommandWindow->IsReady() || !(Input->Pressed & ButtonBit(ibDecision))) return;
  switch (CommandWindow->Index) {
    case tcNewGame: NewGame(); break;
    case tcContinue: Continue(); break;
    case tcShutDown: ShutDown(); break;
    default: break;
  }
}

void TLcfTitleScene::NewGame() {
  GameSystem->PlaySystemSound(ssDecision);
  GameSystem->FadeOutMusic(800);
  LeaveTitle();
  // 48 frames into the music fade-out the music is stopped, then 16 more frames pass before the
  // game starts.
  WaitFrames(48);
  GameSystem->StopMusic();
  WaitFrames(16);
  // The field first: a parallel event of the start map runs while the new game places the hero
  // and may ask for another scene (a shop, a battle, the menu ...), which must stand.
  GameSystem->Scene = scField;
  if (SaveData) {
    SaveData->NewGame();
  } else if (GameState) {
    GameState->NewGame();
  }
  // Another scene opens with its own fade; the field, not yet started, fades in when it is back.
  if (FieldScene && GameSystem->Scene == scField) {
    FieldScene->Started = true;
    FieldScene->FadeIn(3);
  }
}

void TLcfTitleScene::Continue() {
  // With no saved game, Continue only buzzes.
  if (!CanContinue) {
    GameSystem->PlaySystemSound(ssBuzzer);
    return;
  }
  GameSystem->PlaySystemSound(ssDecision);
  LeaveTitle();
  if (SaveFileScene) {
    // The save file scene opens in load mode, marked as entered from the title rather than from
    // the menu.
    SaveFileScene->SaveMode = false;
    SaveFileScene->FromMenu = false;
  }
  GameSystem->Scene = scSaveFile;
}

void TLcfTitleScene::ShutDown() {
  GameSystem->PlaySystemSound(ssDecision);
  GameSystem->FadeOutMusic(400);
  FadeOut(4);
  // The program ends as when the window is closed.
  throw ETesselDrawAbort();
}

void TLcfTitleScene::LeaveTitle() {
  FadeOut(20);
  GameDraw->Board.Clear();
  GameDraw->Present();
  Reset();
  Fresh = false;
}

void TLcfTitleScene::Draw() {
  if (!Started) return;
  TTesselBoard& board = GameDraw->Board;
  // The fill colour comes from the system graphic when there is one, and is 0 otherwise.
  const uint32_t background = GameSystem->SystemGraphic ? GameSystem->SystemGraphic->BackgroundColor() : 0;
  board.FillRect({0, 0, 320, 240}, background);
  // The picture is drawn only while the logo or the title is shown and the sheet holds pixels.
  if ((ShowLogo || ShowTitle) && Sheet.Width() > 0) board.Draw(0, 0, Sheet, Sheet.BoundsRect());
  CommandWindow->Draw();
}
