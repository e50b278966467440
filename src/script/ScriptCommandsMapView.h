#pragma once
// ScriptCommandsMapView: the event commands of the camera (pan, lock), the characters' visibility,
// flashes and forced move routes, the current map's tileset, panorama, encounter rate and tile
// substitutions, and the teleport and escape destinations with their permissions.

class TScriptCommandTable;

void RegisterMapViewCommands(TScriptCommandTable& Table);
