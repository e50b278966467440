#pragma once
// GameTextsCodePage: the code page a game's texts read best in, from as much of the game as it
// takes to be sure: the database and the map tree first, then the maps' texts (event names,
// messages, choices), the start map first and then in the tree's order, until the guess is
// clear or a bounded amount of map data has been read.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class TSTJMBPCWUWX;
class TSTJMBPCWUW;

// The bytes of the map file of `mapId` ("Map0001.lmu"), or nothing when there is none or it
// cannot be read.
using MapFileReader = std::function<std::optional<std::vector<uint8_t>>(int mapId)>;

// At most this many bytes of map files are read for detection: a few dozen maps, some
// milliseconds at start-up.
inline constexpr size_t MaxDetectionMapBytes = size_t(2) << 20;

// The detected code page (platform/CodePageDetector.h). A map that cannot be read or is damaged
// is passed over: it fails in its own words when the game enters it.
int DetectGameCodePage(const TSTJMBPCWUWX& database, const TSTJMBPCWUW& tree, const MapFileReader& readMap);
