/*
 * Edits the game's switches and variables during a test play. The left list chooses a group of ten
 * ids, and each page holds ten groups, so it covers 100 ids. The right list shows the ten entries
 * of the group that is chosen. Decision on the right list flips a switch at once, or opens the
 * value window with a variable's current value. The global DebugPosition holds the mode, the group
 * and the right cursor, and SetUp restores the windows from it. Leave sends the game back to the
 * battle or the field, and RunNested can run the scene as its own frame loop.
 */
#include "scenes/LS_Debug.h"

#include "graphics/GR_System.h"
#include "graphics/TesselDraw.h"
#include "input/MultiInput.h"
#include "windows/GameWindowContext.h"
#include "world/LGD_PartyInfo.h"
#include "world/LGD_System.h"
#include "world/RunGlobals.h"

// Reset never clears this, so the next visit reopens the same mode, page and cursors.
TDebugPosition DebugPosition;

namespace {

bool Pressed(TInputButton button) { return Input->Pressed & ButtonBit(button); }
bool Repeated(TInputButton button) { return Input->Repeated & ButtonBit(button); }
void PlaySound(TSystemSound sound) { GameSystem->PlaySystemSound(sound); }

// The last page of 100 ids that a list of `count` entries reaches (0 for an empty list).
int LastPage(int count) { return count > 0 ? (count - 1) / 100 : 0; }

}  // namespace

TLcfDebugScene::TLcfDebugScene()
    : LeftWindow(windowContext_, DebugPosition),
      RightWindow(windowContext_, DebugPosition),
      ValueWindow(windowContext_) {}

TLcfDebugScene::~TLcfDebugScene() = default;

void TLcfDebugScene::Reset() {
  TLcfScene::Reset();
  Started = false;
  LeftWindow.Release();
  RightWindow.Release();
  ValueWindow.Release();
}

void TLcfDebugScene::SetUp() {
  Started = true;
  FillGameWindowContext(windowContext_);
  LeftWindow.Setup(0, 32, 96, 176, false);
  LeftWindow.SetActive(true);
  // The left cursor is the group's last digit; for example, group 23 puts the cursor on row 3.
  LeftWindow.SetIndex(DebugPosition.Group() % 10);
  LeftWindow.Refresh();
  RightWindow.Setup(96, 32, 224, 176, false);
  RightWindow.SetIndex(DebugPosition.RightIndex);
  RightWindow.Refresh();
}

long long TLcfDebugScene::RightId() const {
  // The group times ten plus the cursor, counted from 1; for example, group 23 with the cursor on
  // row 4 gives id 235.
  return static_cast<long long>(DebugPosition.Group()) * 10 + RightWindow.Index + 1;
}

void TLcfDebugScene::Step() {
  if (!Started) SetUp();
  LeftWindow.Update();
  RightWindow.Update();
  ValueWindow.Update();
  if (LeftWindow.Active) {
    StepLeft();
  } else if (RightWindow.Active) {
    StepRight();
  } else if (ValueWindow.Active) {
    StepValue();
  }
}

void TLcfDebugScene::StepLeft() {
  int& group = DebugPosition.Group();
  // Keeps the group in step with the cursor. For example, moving the cursor from row 3 to row 7
  // turns group 23 into group 27.
  if (LeftWindow.Index != group % 10) {
    group = group / 10 * 10 + LeftWindow.Index;
    RightWindow.Refresh();
  }
  if (Repeated(ibRight)) {
    PlaySound(ssCursor);
    NextPage();
  } else if (Repeated(ibLeft)) {
    PlaySound(ssCursor);
    PreviousPage();
  } else if (Pressed(ibDecision)) {
    PlaySound(ssDecision);
    LeftWindow.SetActive(false);
    RightWindow.SetActive(true);
  } else if (Pressed(ibCancel)) {
    PlaySound(ssCancel);
    Leave();
  }
}

void TLcfDebugScene::NextPage() {
  int& group = DebugPosition.Group();
  // Paging past the last page switches the mode and goes back to page 0 on the same row.
  if (group / 10 < LastPage(DebugEntryCount(DebugPosition.Mode))) {
    group += 10;
  } else {
    DebugPosition.Mode = 1 - DebugPosition.Mode;
    DebugPosition.Group() = LeftWindow.Index;
  }
  RefreshLists();
}

void TLcfDebugScene::PreviousPage() {
  int& group = DebugPosition.Group();
  if (group / 10 > 0) {
    group -= 10;
  } else {
    DebugPosition.Mode = 1 - DebugPosition.Mode;
    // Paging back from page 0 switches the mode and goes to that mode's last page. For example,
    // with 250 entries and row 3, the group becomes 23.
    DebugPosition.Group() = LastPage(DebugEntryCount(DebugPosition.Mode)) * 10 + LeftWindow.Index;
  }
  RefreshLists();
}

void TLcfDebugScene::RefreshLists() {
  LeftWindow.Refresh();
  RightWindow.Refresh();
  LeftWindow.SetActive(true);
}

void TLcfDebugScene::StepRight() {
  // Rows beyond the entry count on the last page take no Decision.
  const bool exists = RightId() <= DebugEntryCount(DebugPosition.Mode);
  if (Pressed(ibDecision) && exists) {
    PlaySound(ssDecision);
    const int id = static_cast<int>(RightId());
    if (DebugPosition.Mode == TDebugPosition::dmSwitches) {
      GameSystem->SetSwitch(id, !GameSystem->GetSwitch(id));
      RightWindow.Refresh();
    } else {
      RightWindow.SetActive(false);
      ValueWindow.Open(GameSystem->GetVariable(id));
    }
  } else if (Pressed(ibCancel)) {
    PlaySound(ssCancel);
    LeftWindow.SetActive(true);
    RightWindow.SetCursorVisible(false);
  }
}

void TLcfDebugScene::StepValue() {
  if (Pressed(ibDecision)) {
    PlaySound(ssDecision);
    // Decision writes the entered value, while Cancel leaves the variable as it was.
    ValueWindow.Release();
    GameSystem->SetVariable(static_cast<int>(RightId()), ValueWindow.Value);
    RightWindow.Refresh();
    RightWindow.SetActive(true);
  } else if (Pressed(ibCancel)) {
    PlaySound(ssCancel);
    ValueWindow.Release();
    RightWindow.SetActive(true);
  }
}

void TLcfDebugScene::Leave() {
  // Saved here because Reset releases the windows, and SetUp reads the cursor back on the next
  // visit.
  DebugPosition.RightIndex = RightWindow.Index;
  Reset();
  // When monsters are present, a debug visit started from a battle returns to that battle.
  GameSystem->Scene = MonsterCount() > 0 ? scBattle : scField;
  WorldLinks().RefreshPages();
}

void TLcfDebugScene::RunNested() {
  while (GameSystem->Scene == scDebug) {
    Input->Update();
    Step();
    // Once Step has left the scene, the loop stops without drawing that frame.
    if (GameSystem->Scene != scDebug) break;
    if (FrameMayDraw()) {
      Draw();
      GameDraw->Present();
    }
    EndFrame();
  }
}

void TLcfDebugScene::Draw() {
  if (!Started) return;
  TTesselBoard& board = GameDraw->Board;
  const uint32_t background = GameSystem->SystemGraphic ? GameSystem->SystemGraphic->BackgroundColor() : 0;
  board.FillRect({0, 0, 320, 240}, background);
  LeftWindow.Draw();
  RightWindow.Draw();
  ValueWindow.Draw();
}
