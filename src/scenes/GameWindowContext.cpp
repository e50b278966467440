/*
 * Points a window context at the game's system graphic, board and input, and at the cursor sound.
 */
#include "scenes/GameWindowContext.h"

#include "graphics/TesselDraw.h"
#include "startup/GameMain.h"
#include "world/LGD_System.h"

void FillGameWindowContext(TWindowContext& context) {
  context.SystemGraphic = GameSystem->SystemGraphic.get();
  context.Board = &GameDraw->Board;
  context.Input = Input;
  context.PlayCursorSound = [] { GameSystem->PlaySystemSound(ssCursor); };
}
