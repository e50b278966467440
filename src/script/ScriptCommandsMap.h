#pragma once
// ScriptCommandsMap: the event commands of the map, its characters and vehicles: teleports, positions, move routes, the
// camera, map settings.

class TScriptCommandTable;

void RegisterMapCommands(TScriptCommandTable& Table);
