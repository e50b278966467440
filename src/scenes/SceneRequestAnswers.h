#pragma once
// The scenes' answers to what the event commands and the new game ask of them: they follow the
// globals FieldScene and SaveFileScene wherever these point, and act as a game without that
// scene while one is nullptr. The program links one of these at start-up.

#include "script/SceneRequests.h"

class TSceneRequestAnswers final : public TSceneRequests {
 public:
  TLcfScene* Field() override;
  void RequestTeleport(int MapId, int X, int Y, int Direction) override;
  void ProcessTeleport() override;
  bool StartBattle(int Layout, int Terrain) override;
  TSaveOrder* SaveScene() override;
};
