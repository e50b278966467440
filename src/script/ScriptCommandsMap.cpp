#include "script/ScriptCommandsMap.h"

#include "script/ScriptCommands.h"

void RegisterMapCommands(TScriptCommandTable& Table) { (void)Table; }
