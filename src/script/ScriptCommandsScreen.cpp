#include "script/ScriptCommandsScreen.h"

#include "script/ScriptCommands.h"

void RegisterScreenCommands(TScriptCommandTable& Table) { (void)Table; }
