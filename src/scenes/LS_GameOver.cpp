/*
 * Shows the game-over picture: the first Step loads it and fades in, then Decision or Cancel fades
 * out, clears the scene and resets the game, while Draw paints black and the picture once Loaded.
 */
#include "scenes/LS_GameOver.h"

#include "data/DataBaseObj.h"
#include "files/GameFiles.h"
#include "graphics/TesselDraw.h"
#include "input/MultiInput.h"
#include "world/RunGlobals.h"

void TLcfGameOverScene::Reset() {
  TLcfScene::Reset();
  Loaded = false;
  Sheet.FreePixels();
}

void TLcfGameOverScene::Step() {
  if (!Loaded) {
    Sheet.SetSize(320, 240);
    Sheet.LoadFromGameFile(LcfSystem->GameOverPicture, "GameOver", true);
    Loaded = true;
    FadeIn(1);
  }
  if (Input->Pressed & (ButtonBit(ibDecision) | ButtonBit(ibCancel))) {
    FadeOut(1);
    // Reset clears Loaded and frees the picture, so a later game over loads it again.
    Reset();
    // The reset that follows stops the music.
    GameDraw->Reset();
  }
}

void TLcfGameOverScene::Draw() {
  if (!Loaded) return;
  TTesselBoard& board = GameDraw->Board;
  board.FillRect({0, 0, 320, 240}, 0x000000);
  board.Draw(0, 0, Sheet, Sheet.BoundsRect());
}
