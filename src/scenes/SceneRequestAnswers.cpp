/*
 * Each answer forwards to the global FieldScene or SaveFileScene as it stands at the moment of the
 * call; while FieldScene is nullptr, teleports do nothing and StartBattle returns false.
 */
#include "scenes/SceneRequestAnswers.h"

#include "scenes/LS_Field.h"
#include "scenes/LS_SaveFile.h"

TLcfScene* TSceneRequestAnswers::Field() { return FieldScene; }

void TSceneRequestAnswers::RequestTeleport(int MapId, int X, int Y, int Direction) {
  if (FieldScene) FieldScene->RequestTeleport(MapId, X, Y, Direction);
}

void TSceneRequestAnswers::ProcessTeleport() {
  if (FieldScene) FieldScene->ProcessTeleport();
}

bool TSceneRequestAnswers::StartBattle(int Layout, int Terrain) {
  return FieldScene && FieldScene->StartBattle(Layout, Terrain).ScreenWasDark;
}

TSaveOrder* TSceneRequestAnswers::SaveScene() { return SaveFileScene; }
