/*
 * Runs the save and load scene. SetUp reads every slot, fills its window and picks the starting
 * slot: the last save slot in save mode, or the newest by SaveTime in load mode. Step moves the
 * cursor only while the list is not scrolling, and starts a one-slot slide whenever the selection
 * leaves the three visible rows. SaveGame, LoadGame and Cancel all end through Leave, which clears
 * Started so the next entry sets up again, and then choose the next scene.
 */
#include "scenes/LS_SaveFile.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "data/DataBaseObj.h"
#include "graphics/GR_System.h"
#include "graphics/TesselDraw.h"
#include "input/MultiInput.h"
#include "platform/MessageText.h"
#include "save/SaveData.h"
#include "scenes/LS_Field.h"
#include "windows/GameWindowContext.h"
#include "world/LGD_Map.h"
#include "world/LGD_System.h"
#include "world/RunGlobals.h"

TLcfSaveFileScene* SaveFileScene = nullptr;

namespace {

// Vocabulary terms of the help line.
constexpr int kSaveHelpTerm = 146;
constexpr int kLoadHelpTerm = 147;
// Where the list starts and how tall one slot is.
constexpr int kListTop = 40;
constexpr int kSlotHeight = TLcfSaveFileWindow::kHeight;
// Frames of a blink phase of the scroll arrows.
constexpr int kArrowBlinkFrames = 20;

void WaitFrames(int count) {
  for (int i = 0; i < count; ++i) EndFrame();
}

bool NewlyPressed(int button) { return Input->Pressed & ButtonBit(button); }
bool Repeating(int button) { return Input->Repeated & ButtonBit(button); }

}  // namespace

TLcfSaveFileScene::TLcfSaveFileScene() : HelpWindow(windowContext_) {
  for (auto& window : SlotWindows) window = std::make_unique<TLcfSaveFileWindow>(windowContext_);
  ReportError = [](const std::string& message) { platform::WriteTerminalLine(stderr, message); };
}

TLcfSaveFileScene::~TLcfSaveFileScene() = default;

void TLcfSaveFileScene::Reset() {
  TLcfScene::Reset();
  Started = false;
  SaveMode = false;
  FromMenu = false;
  TopSlot = 1;
  Selected = 1;
  FrameCounter = 0;
  ScrollOffset = 0;
  HelpWindow.Release();
}

void TLcfSaveFileScene::SetUp() {
  FillGameWindowContext(windowContext_);
  GameDraw->Board.Clear();
  GameDraw->Present();
  Started = true;
  HelpWindow.Setup(0, 0, 320, 32, false);
  HelpWindow.SetText(LcfVocabulary->Term(SaveMode ? kSaveHelpTerm : kLoadHelpTerm));

  int newest = 1;
  for (int slot = 1; slot <= kSaveSlotCount; ++slot) {
    // Without SaveData every slot shows as empty.
    const TSaveSlot holds = SaveData ? SaveData->ReadSlot(slot) : TSaveSlot::Empty;
    if (holds == TSaveSlot::Damaged)
      Window(slot).FillDamaged(slot, SaveMode);
    else
      Window(slot).Fill(slot, SaveMode, holds == TSaveSlot::HoldsGame ? &SaveData->Header : nullptr);
    // Ties keep the lower slot, so a load with no saves starts on slot 1.
    if (Window(slot).SaveTime > Window(newest).SaveTime) newest = slot;
  }
  if (SaveMode)
    Selected = std::clamp<int>(GameSystem->LastSaveSlot, 1, kSaveSlotCount);
  else
    Selected = newest;
  // Places the selection in the third visible row where possible: Selected 5 gives TopSlot 3, and
  // Selected 1 gives 1. The last slot gives kLastTopSlot, so it sits in the bottom row.
  TopSlot = std::min(std::max(1, Selected - 2), kLastTopSlot);
  Window(Selected).SetActive(true);
  FrameCounter = 0;
  FadeIn(20);
}

void TLcfSaveFileScene::Step() {
  if (!Started) SetUp();
  HelpWindow.Update();
  for (auto& window : SlotWindows) window->Update();
  ++FrameCounter;
  // The offset eases back toward 0 by kScrollStep per frame; the cursor stays locked until it gets
  // there.
  if (ScrollOffset > 0) ScrollOffset = std::max(0, ScrollOffset - kScrollStep);
  if (ScrollOffset < 0) ScrollOffset = std::min(0, ScrollOffset + kScrollStep);

  if (ScrollOffset == 0) {
    if (Repeating(ibDown) && Selected < kSaveSlotCount) {
      MoveCursor(Selected + 1);
      if (Selected - 3 >= TopSlot) {
        ++TopSlot;
        // TopSlot moves at once, and the offset of -kSlotHeight cancels that in Draw (Y subtracts
        // ScrollOffset), so the list first appears at its old place and then slides up.
        ScrollOffset = -kSlotHeight;
      }
    } else if (Repeating(ibUp) && Selected > 1) {
      MoveCursor(Selected - 1);
      if (Selected < TopSlot) {
        --TopSlot;
        ScrollOffset = kSlotHeight;
      }
    }
  }
  // Decision is checked first; if both are pressed in one frame, Cancel is ignored.
  if (NewlyPressed(ibDecision))
    Choose();
  else if (NewlyPressed(ibCancel))
    Cancel();
}

void TLcfSaveFileScene::MoveCursor(int NewSlot) {
  GameSystem->PlaySystemSound(ssCursor);
  Window(Selected).SetActive(false);
  Window(Selected).SetCursorVisible(false);
  Selected = NewSlot;
  Window(Selected).SetActive(true);
}

// In load mode only a slot holding a game can be chosen; empty and damaged slots play the buzzer.
void TLcfSaveFileScene::Choose() {
  if (SaveMode) {
    SaveGame();
  } else if (Window(Selected).HoldsGame()) {
    LoadGame();
  } else {
    GameSystem->PlaySystemSound(ssBuzzer);
  }
}

void TLcfSaveFileScene::SaveGame() {
  GameSystem->PlaySystemSound(ssDecision);
  // The slot and the save count are changed before writing and put back if Save throws.
  const int lastSlot = GameSystem->LastSaveSlot;
  GameSystem->LastSaveSlot = Selected;
  GameSystem->SaveCount += 1;
  std::string kept;
  try {
    kept = SaveData->Save(Selected);
  } catch (const std::exception& error) {
    // The old slot is intact; the player stays here and may try another slot.
    GameSystem->LastSaveSlot = lastSlot;
    GameSystem->SaveCount -= 1;
    GameSystem->PlaySystemSound(ssBuzzer);
    HelpWindow.SetText("The game could not be saved.");
    if (ReportError) ReportError(error.what());
    return;
  }
  // A nonempty result names the file under which an unreadable old save was kept.
  if (!kept.empty() && ReportError)
    ReportError(SlotLabel(Selected) + " could not be read; it is kept as \"" + kept + "\" beside the new save.");
  const bool fromMenu = FromMenu;
  Leave();
  GameSystem->Scene = fromMenu ? scMenu : scField;
}

void TLcfSaveFileScene::LoadGame() {
  GameSystem->PlaySystemSound(ssDecision);
  // The music fades while the scene fades out, then 48 and 16 idle frames pass before the load
  // replaces the game.
  GameSystem->FadeOutMusic(800);
  Leave();
  WaitFrames(48);
  GameSystem->StopMusic();
  WaitFrames(16);
  std::string failure;
  try {
    // The file can have gone since the list was read.
    if (!SaveData->Load(Selected)) failure = SlotLabel(Selected) + " is gone.";
  } catch (const std::exception& error) {
    // The load has reset the game already: nothing of the damaged file stays.
    failure = error.what();
  }
  if (!failure.empty()) {
    if (ReportError) ReportError(failure);
    GameSystem->Scene = scTitle;
    return;
  }
  GameSystem->Scene = scField;
  // A fade-in of 0 makes the saved music start at full volume, and the events then refresh their
  // pages against the loaded state.
  GameSystem->CurrentMusic.FadeIn = 0;
  TLcfMusic music;
  music.Assign(GameSystem->CurrentMusic);
  GameSystem->PlayMusic(music, true);
  if (GameMap && GameMap->Events) GameMap->Events->RefreshPages();
  if (FieldScene) FieldScene->FadeIn(3);
}

void TLcfSaveFileScene::Cancel() {
  GameSystem->PlaySystemSound(ssCancel);
  const bool saveMode = SaveMode, fromMenu = FromMenu;
  Leave();
  // Cancel in load mode goes to the title; in save mode it returns to the menu or the field.
  if (!saveMode)
    GameSystem->Scene = scTitle;
  else
    GameSystem->Scene = fromMenu ? scMenu : scField;
}

void TLcfSaveFileScene::Leave() {
  FadeOut(20);
  GameDraw->Board.Clear();
  GameDraw->Present();
  Started = false;
  HelpWindow.Release();
  FrameCounter = 0;
  ScrollOffset = 0;
}

void TLcfSaveFileScene::Draw() {
  if (!Started) return;
  TTesselBoard& board = GameDraw->Board;
  for (int slot = 1; slot <= kSaveSlotCount; ++slot) {
    TLcfSaveFileWindow& window = Window(slot);
    window.Y = kListTop + kSlotHeight * (slot - TopSlot) - ScrollOffset;
    window.Draw();
  }
  HelpWindow.Draw();
  TLcfSystemGraphic* graphic = GameSystem->SystemGraphic.get();
  const uint32_t background = graphic ? graphic->BackgroundColor() : 0;
  // The bands at y 32–40 and 232–240 are painted over the slot windows as they scroll past the
  // list area, and the arrows sit on them.
  board.FillRect({0, 32, 320, 40}, background);
  board.FillRect({0, 232, 320, 240}, background);
  // The arrows blink: they show for frames 0–19, hide for 20–39, and so on.
  if (!graphic || (FrameCounter / kArrowBlinkFrames) % 2 != 0) return;
  if (TopSlot > 1) graphic->DrawUpArrow(152, 32);
  if (TopSlot < kLastTopSlot) graphic->DrawDownArrow(152, 232);
}
