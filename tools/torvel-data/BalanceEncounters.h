#pragma once
// BalanceEncounters: where the party first meets each troop, for the party `balance` estimates.
// The maps form a graph by their teleports (the teleport command with a constant map); the
// party starts on the start map, and a troop is met on the maps whose random encounters name it
// (an area's encounters count for its map; a map with no steps between encounters has none) or whose events start a
// battle with it. The nearest such map, in teleports from the start, is the troop's first meeting; the party is taken
// to have won once against every troop met on a nearer map before it.

#include <map>
#include <string>

struct TroopMeeting {
  int mapId = 0;
  // Teleports from the start map to the map of the meeting.
  int teleports = 0;
  // "random encounter" or "event battle".
  std::string how;
  // Experience for one win over every troop met on a nearer map.
  int expBefore = 0;
};

// The first meeting of each troop the maps name, by troop id. Reads the map tree and the maps of
// the game folder (GameFolder) with the player's readers; maps that do not read are passed over.
// Needs the database loaded.
std::map<int, TroopMeeting> FindTroopMeetings();
