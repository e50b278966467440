/*
 * Runs the passes of the main loop and the frame loops that every scene shares. Each frame ends in
 * EndFrame, which goes through GameFastForward when it is set and straight to GameDraw otherwise.
 * FrameMayDraw joins the fast-forward skip with the display's lag check. Fades and the flash are
 * nested loops of Frame calls that end with a Draw, a Present and an Input clear.
 */
#include "scenebase/LcfScene.h"

#include <algorithm>
#include <cmath>

#include "graphics/TesselDraw.h"
#include "input/MultiInput.h"
#include "platform/VirtualKeys.h"
#include "world/LGD_System.h"
#include "world/RunGlobals.h"

TFastForward* GameFastForward = nullptr;

// skipped_ counts the frames skipped since the last shown one: with Speed 4 and Tab held, counts
// 0, 1 and 2 skip and count 3 waits, so one frame in four is shown.
bool TFastForward::SkipsThisFrame() const { return host_.IsKeyDown(platform::vk::Tab) && skipped_ + 1 < Speed; }

void TFastForward::WaitForNextFrame() {
  if (SkipsThisFrame()) {
    ++skipped_;
    draw_.CheckMessages();
    return;
  }
  // A waited frame starts the count again.
  skipped_ = 0;
  draw_.WaitForNextFrame();
}

bool FrameMayDraw() {
  if (GameFastForward && GameFastForward->SkipsThisFrame()) return false;
  return GameDraw->LagCount() < GameDraw->MaxLag() / 2;
}

void EndFrame() {
  if (GameFastForward) {
    GameFastForward->WaitForNextFrame();
  } else {
    GameDraw->WaitForNextFrame();
  }
}

void RunScenePass(const std::function<TLcfScene*(int number)>& sceneOf) {
  const int scene = GameSystem->Scene;
  // The count comes from the save and runs on for ever: it wraps as the 32-bit counter it is.
  GameSystem->FrameCount = static_cast<int32_t>(static_cast<uint32_t>(GameSystem->FrameCount) + 1u);
  Input->Update();
  TLcfScene* current = sceneOf(scene);
  if (current) {
    current->Step();
  } else if (scene < SceneCount) {
    // A scene that does not exist yet hands back to the title.
    GameSystem->Scene = scTitle;
  }
  // A scene that handed over is neither drawn nor waited for: the next one
  // steps at once.
  if (GameSystem->Scene != scene) return;
  // ForceDraw draws even on a lagging or skipped frame; EndFrame still decides the wait.
  if (current && (FrameMayDraw() || current->ForceDraw())) {
    current->Draw();
    GameDraw->Present();
  }
  EndFrame();
}

TLcfScene::TLcfScene() = default;

void TLcfScene::Reset() {
  FromBoard.Clear();
  ToBoard.Clear();
}

void TLcfScene::Frame() {
  if (FrameMayDraw()) {
    Draw();
    GameDraw->Present();
  }
  EndFrame();
}

void TLcfScene::FadeIn(double step) {
  TTesselBoard& board = GameDraw->Board;
  // A double accumulator keeps fractional steps: step 1.5 from 0 gives 1, 3, 4, 6.
  double value = board.Brightness;
  // The step has to be above 0 for this loop to end.
  while (board.Brightness < 100) {
    value += step;
    board.Brightness = std::min(static_cast<int>(std::trunc(value)), 100);
    Frame();
  }
  // After the loop the scene is drawn once more even when lagging, so the final brightness is
  // shown.
  Draw();
  GameDraw->Present();
  Input->Clear();
}

void TLcfScene::FadeOut(double step) {
  TTesselBoard& board = GameDraw->Board;
  double value = board.Brightness;
  while (board.Brightness > 0) {
    value -= step;
    board.Brightness = std::max(static_cast<int>(std::trunc(value)), 0);
    Frame();
  }
  Draw();
  GameDraw->Present();
  Input->Clear();
}

void TLcfScene::Flash() {
  TTesselBoard& board = GameDraw->Board;
  for (int flash = 0; flash < 2; ++flash) {
    for (int i = 0; i <= 9; ++i) {
      board.Brightness = 200 - 10 * i;
      Frame();
    }
  }
  board.Brightness = 100;
  Draw();
  GameDraw->Present();
  Input->Clear();
}

void TLcfScene::ShowScreen(int transition) { ::ShowScreen(transition, FromBoard, ToBoard, *this); }

void TLcfScene::EraseScreen(int transition) { ::EraseScreen(transition, FromBoard, ToBoard, *this); }

TTesselBoard& TLcfScene::ScreenBoard() { return GameDraw->Board; }

void TLcfScene::Present() { GameDraw->Present(); }

void TLcfScene::ClearInput() { Input->Clear(); }
