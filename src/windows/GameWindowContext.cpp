#include "windows/GameWindowContext.h"

#include "data/DataBaseObj.h"
#include "data/LD_BattleCMD.h"
#include "graphics/TesselDraw.h"
#include "input/MultiInput.h"
#include "scenebase/LcfScene.h"
#include "world/LGD_System.h"
#include "world/RunGlobals.h"

void FillGameWindowContext(TWindowContext& context) {
  context.SystemGraphic = GameSystem->SystemGraphic.get();
  context.Board = &GameDraw->Board;
  context.Input = Input;
  context.PlayCursorSound = [] { GameSystem->PlaySystemSound(ssCursor); };
  // Asked at each window's set-up: the message window serves the map and the battle alike, and a
  // scene's windows are set up again when it opens.
  context.TranslucentWindows = [] {
    const bool fieldOrBattle = GameSystem && (GameSystem->Scene == scField || GameSystem->Scene == scBattle);
    return fieldOrBattle && LcfBattle && LcfBattle->TranslucentWindows != 0;
  };
  context.MessageTransparent = [] { return GameSystem && GameSystem->MessageTransparent != 0; };
}
