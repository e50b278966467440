#include "windows/GameWindowContext.h"

#include "graphics/TesselDraw.h"
#include "input/MultiInput.h"
#include "world/LGD_System.h"
#include "world/RunGlobals.h"

void FillGameWindowContext(TWindowContext& context) {
  context.SystemGraphic = GameSystem->SystemGraphic.get();
  context.Board = &GameDraw->Board;
  context.Input = Input;
  context.PlayCursorSound = [] { GameSystem->PlaySystemSound(ssCursor); };
}
