#include "script/ScriptCommandsScene.h"

#include "script/ScriptCommands.h"

void RegisterSceneCommands(TScriptCommandTable& Table) { (void)Table; }
