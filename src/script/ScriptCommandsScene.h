#pragma once
// ScriptCommandsScene: the event commands of hand-overs to the other scenes: battle, shop, inn, name input, save, menu,
// game over and title.

class TScriptCommandTable;

void RegisterSceneCommands(TScriptCommandTable& Table);
