#pragma once
// ScriptCommandsScene: the event commands of hand-overs to the other scenes: battle, shop, inn, name input, save, menu,
// game over and title.

#include "script/SceneRequests.h"

class TScriptCommandTable;
class TLcfScene;

void RegisterSceneCommands(TScriptCommandTable& Table);

// The scene objects the hand-over commands fill in or fade, each nullptr when the game has none.
// The scene registry of the running game answers them while it lives (tests link their own); the
// field and save scenes are reached through the scene requests (SceneRequests.h). Using them with
// nothing linked raises EMissingLink.
class TSceneCommandTargets {
 public:
  virtual ~TSceneCommandTargets() = default;
  virtual TShopOrder* Shop() = 0;
  virtual TNameOrder* Name() = 0;
  virtual TLcfScene* Battle() = 0;
};
TRequiredLink<TSceneCommandTargets>& SceneCommandTargetsLink();
inline TSceneCommandTargets& SceneCommandTargets() { return *SceneCommandTargetsLink(); }
