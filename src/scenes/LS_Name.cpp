/*
 * Runs the name input scene for one actor. On the first step where the actor exists, SetUp fills
 * the window context, loads the actor's face, clears the screen, lays out the face frame, the name
 * line and the character grid, and fades in. Each later step updates the windows and passes
 * Decision to Decide, which confirms the name, flips the grid page, composes a Hangul jamo or
 * appends the cell's bytes, while Cancel shortens the name. Started is the shared state: SetUp
 * sets it, and Reset and Leave clear it.
 */
#include "scenes/LS_Name.h"

#include "battle/LGD_Player.h"
#include "graphics/FaceSet.h"
#include "graphics/GR_System.h"
#include "graphics/TesselDraw.h"
#include "input/MultiInput.h"
#include "platform/CodePage.h"
#include "scenes/HangulInput.h"
#include "windows/GameWindowContext.h"
#include "world/LGD_System.h"
#include "world/RunGlobals.h"

namespace {

// The face is drawn at (40,16), inside the 64x64 face window at (32,8), which leaves an 8-pixel
// margin on each side.
constexpr int kFaceSize = 48;

// Gives null when the actor table is absent as well as for an unknown id; Step treats both the
// same.
TLcfgPlayerItem* FindActor(int actorId) { return GameActors ? GameActors->ItemById(actorId) : nullptr; }

}  // namespace

TLcfNameScene::TLcfNameScene() : FaceWindow(windowContext_), ViewWindow(windowContext_), InputWindow(windowContext_) {}

TLcfNameScene::~TLcfNameScene() = default;

void TLcfNameScene::Reset() {
  TLcfScene::Reset();
  Started = false;
  FaceWindow.Release();
  ViewWindow.Release();
  InputWindow.Release();
  Face.Clear();
  ActorId = 0;
  StartPage = 0;
  ShowCurrentName = false;
}

void TLcfNameScene::LoadFace(const TLcfgPlayerItem& actor) {
  // The sheet is resized and cleared first, so an actor without a face name, or with an index
  // FaceCellOrigin rejects, gets a blank transparent face rather than the previous one.
  Face.SetSize(kFaceSize, kFaceSize);
  Face.Clear();
  Face.Transparent = true;
  const std::string name = actor.GetFaceName();
  const std::optional<TPoint> origin = FaceCellOrigin(actor.GetFaceIndex());
  if (name.empty() || !origin) return;
  Face.LoadFromGameFile(name, "FaceSet", *origin, true);
  Face.Transparent = true;
}

void TLcfNameScene::SetUp(TLcfgPlayerItem& actor) {
  FillGameWindowContext(windowContext_);
  LoadFace(actor);
  GameDraw->Board.Clear();
  GameDraw->Present();
  Started = true;
  FaceWindow.Setup(32, 8, 64, 64, false);

  ViewWindow.Setup(96, 40, 192, 32, false);
  ViewWindow.LeftMargin = 48;
  ViewWindow.TopMargin = 8;
  ViewWindow.ItemWidth = 12;
  ViewWindow.ItemHeight = 16;
  ViewWindow.ItemCount = 1;
  ViewWindow.CursorVisible = true;
  ViewWindow.Text.clear();

  InputWindow.Setup(32, 72, 256, 160, false);
  InputWindow.ItemWidth = 12;
  InputWindow.ItemHeight = 16;
  InputWindow.ItemCount = 1;
  InputWindow.SetActive(true);
  InputWindow.Page = 0;
  InputWindow.SetCursorPos(0, 0);
  // The page is set after the cursor is placed at (0,0), so the grid opens on StartPage with the
  // cursor in its first cell.
  InputWindow.SetPage(StartPage);

  ViewWindow.SetText(ShowCurrentName ? actor.GetName() : std::string());
  FadeIn(20);
}

void TLcfNameScene::Step() {
  TLcfgPlayerItem* actor = FindActor(ActorId);
  if (!actor) {
    // Nobody to name: back to the field rather than leaving the game on a name it cannot store.
    Reset();
    GameSystem->Scene = scField;
    return;
  }
  if (!Started) SetUp(*actor);
  FaceWindow.Update();
  ViewWindow.Update();
  InputWindow.Update();
  if (Input->Pressed & ButtonBit(ibDecision)) {
    Decide(*actor);
    // Decide may have left the scene (Leave resets it and clears Started); returning here keeps
    // Cancel from acting on a scene that has already been reset.
    if (!Started) return;
  }
  if (Input->Pressed & ButtonBit(ibCancel)) {
    GameSystem->PlaySystemSound(ssCancel);
    // A name shorter than two bytes is left as it is.
    if (ViewWindow.Text.size() >= 2) ViewWindow.SetText(ShortenName(ViewWindow.Text));
  }
}

void TLcfNameScene::Decide(TLcfgPlayerItem& actor) {
  const int col = InputWindow.CursorCol, row = InputWindow.CursorRow;
  if (row == kNameCommandRow && col == kNameDoneColumn) {
    GameSystem->PlaySystemSound(ssDecision);
    // Done on an empty line puts the current name back instead of storing an empty one; a second
    // Done then confirms it.
    if (ViewWindow.Text.empty()) {
      ViewWindow.SetText(actor.GetName());
      return;
    }
    actor.SetName(ViewWindow.Text);
    Leave();
  } else if (row == kNameCommandRow && col == kNamePageSwitchColumn) {
    GameSystem->PlaySystemSound(ssDecision);
    StartPage = NextNamePage(InputWindow.Page);
    InputWindow.SetPage(StartPage);
  } else if (const char* cell = InputWindow.CurrentCell()) {
    // Only in code page 949 games; a jamo is composed by TypeJamo instead of being appended as
    // bytes.
    if (platform::GameCodePage() == 949 && IsHangulJamo(platform::DecodeCharacter(949, cell))) {
      TypeJamo(platform::DecodeCharacter(949, cell));
      return;
    }
    // A name of kNameMaxBytes - 2 bytes still accepts a two-byte cell and reaches kNameMaxBytes
    // exactly; anything longer is refused.
    if (ViewWindow.Text.size() > kNameMaxBytes - 2) {
      GameSystem->PlaySystemSound(ssBuzzer);
      return;
    }
    GameSystem->PlaySystemSound(ssDecision);
    ViewWindow.SetText(ViewWindow.Text + cell);
    // At full length the cursor jumps to the done command.
    if (ViewWindow.Text.size() == kNameMaxBytes) InputWindow.SetCursorPos(kNameDoneColumn, kNameCommandRow);
  }
}

void TLcfNameScene::TypeJamo(char32_t jamo) {
  const std::optional<std::string> typed = TypeHangulJamo(ViewWindow.Text, jamo, kNameMaxBytes);
  if (!typed) {
    GameSystem->PlaySystemSound(ssBuzzer);
    return;
  }
  GameSystem->PlaySystemSound(ssDecision);
  ViewWindow.SetText(*typed);
}

// The fade and the cleared board come before Reset, so the last frame seen is black when the field
// takes over.
void TLcfNameScene::Leave() {
  FadeOut(20);
  GameDraw->Board.Clear();
  GameDraw->Present();
  Reset();
  GameSystem->Scene = scField;
}

void TLcfNameScene::Draw() {
  if (!Started) return;
  TTesselBoard& board = GameDraw->Board;
  const uint32_t background = GameSystem->SystemGraphic ? GameSystem->SystemGraphic->BackgroundColor() : 0;
  board.FillRect({0, 0, 320, 240}, background);
  FaceWindow.Draw();
  ViewWindow.Draw();
  InputWindow.Draw();
  board.Draw(40, 16, Face, Face.BoundsRect());
}
