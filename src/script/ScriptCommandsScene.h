#pragma once
// ScriptCommandsScene: the event commands of hand-overs to the other scenes: battle, shop, inn, name input, save, menu,
// game over and title.

#include <functional>

#include "script/SceneRequests.h"

class TScriptCommandTable;
class TLcfScene;

void RegisterSceneCommands(TScriptCommandTable& Table);

// The scene objects the hand-over commands fill in or fade, each nullptr when the game has none.
// The scene registry of the running game puts its scenes in while it lives; tests put their own
// scenes in; ResetSceneCommandTargets goes back to a game without them. The field and save scenes
// are reached through the scene requests (SceneRequests.h).
struct TSceneCommandTargets {
  std::function<TShopOrder*()> Shop = [] { return nullptr; };
  std::function<TNameOrder*()> Name = [] { return nullptr; };
  std::function<TLcfScene*()> Battle = [] { return nullptr; };
};
TSceneCommandTargets& SceneCommandTargets();
void ResetSceneCommandTargets();
