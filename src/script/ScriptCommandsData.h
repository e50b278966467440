#pragma once
// ScriptCommandsData: the commands that change the game's data: switches, variables (with every
// operand form), timers, gold, items and party members.

class TScriptCommandTable;

void RegisterDataCommands(TScriptCommandTable& Table);
