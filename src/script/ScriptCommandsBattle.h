#pragma once
// ScriptCommandsBattle: the event commands of battle events: monsters, backdrop, battle animations, the battle branch,
// ending and fleeing, combos.

class TScriptCommandTable;

void RegisterBattleCommands(TScriptCommandTable& Table);
