#pragma once
// A whole map as a picture, at 16 pixels per tile: the lower layer, the characters of each
// event's first page, the upper layer, at one animation frame. The data tool's render-map and
// generate-map draw with it.

#include <string>

class TLcfMap;
class TSTJMBPCWUW;

// Whether the map tree holds map `mapId`; when not, says so in the author's terms (naming the
// maps it has) on standard error.
bool MapInTree(const TSTJMBPCWUW& tree, int mapId);

// Draws `map` (map number `mapId`, for messages) with the tileset and sprite sheets of the game
// folder set by SetGameFolder and the loaded database, and writes it as a PNG file. Returns the
// tool's exit status: 1, with a message, for a map too large to draw; missing sprite sheets and
// tile ids outside every range are reported and left undrawn.
int DrawMapPicture(const TLcfMap& map, int mapId, int frame, const std::string& output);
