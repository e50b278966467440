#include "script/ScriptCommandsBattle.h"

#include "script/ScriptCommands.h"

void RegisterBattleCommands(TScriptCommandTable& Table) { (void)Table; }
