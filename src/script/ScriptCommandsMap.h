#pragma once
// ScriptCommandsMap: the event commands of the map, its characters and vehicles. This unit holds
// the teleports, remembered positions, vehicles, placing and swapping events, reading the terrain
// or the event of a tile and erasing the running event; ScriptCommandsMapView holds the camera,
// the characters' looks and forced routes, the map's settings and the teleport and escape
// destinations.

class TScriptCommandTable;

// Registers every command of both units.
void RegisterMapCommands(TScriptCommandTable& Table);
