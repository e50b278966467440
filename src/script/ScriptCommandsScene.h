#pragma once
// ScriptCommandsScene: the event commands of hand-overs to the other scenes: battle, shop, inn, name input, save, menu,
// game over and title.

#include <functional>

class TScriptCommandTable;
class TLcfScene;
class TLcfShopScene;
class TLcfNameScene;

void RegisterSceneCommands(TScriptCommandTable& Table);

// The scene objects the hand-over commands fill in or fade, each nullptr when the game has none.
// The defaults ask the main window for the running game's scenes (SceneObject); tests put their
// own scenes in and restore the defaults with ResetSceneCommandTargets. The field and save scenes
// are reached through their globals (FieldScene, SaveFileScene).
struct TSceneCommandTargets {
  std::function<TLcfShopScene*()> Shop;
  std::function<TLcfNameScene*()> Name;
  std::function<TLcfScene*()> Battle;
};
TSceneCommandTargets& SceneCommandTargets();
void ResetSceneCommandTargets();
