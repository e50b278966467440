/*
 * Finds, for each troop, the nearest map where the party can meet it, counted in teleports from
 * the start map. ReadMaps walks the map tree once and folds each area into the map that holds it.
 * For each map it collects the teleport targets and the troops met there, by random encounter or
 * by an event battle. FindTroopMeetings then runs a breadth-first search over those teleport
 * targets from the start map and keeps, for each troop, the meeting with the fewest teleports.
 * Last, it sums into expBefore the experience of every troop met strictly nearer.
 */
#include "BalanceEncounters.h"

#include <deque>
#include <memory>
#include <set>

#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "files/GameFiles.h"

namespace {

// Event command codes matched against TLcfEventScriptLine::Code: ReadScript reads parameter 0 of
// the first as the target map and parameter 1 of the second as the troop.
constexpr int kTeleport = 10810, kBattle = 10710;

struct MapFacts {
  std::set<int> leadsTo;
  std::map<int, std::string> troops;  // troop id, how it is met
};

void ReadScript(const TLcfEventScriptList& script, MapFacts& facts) {
  for (int i = 0; i < script.Count(); ++i) {
    const TLcfEventScriptLine& line = *script.Lines(i);
    if (line.Code == kTeleport) facts.leadsTo.insert(line.Param(0));
    // Only battle lines whose parameter 0 is 0 are read. emplace leaves an entry that is already
    // there, so the first way a troop was recorded for a map stays.
    if (line.Code == kBattle && line.Param(0) == 0) facts.troops.emplace(line.Param(1), "event battle");
  }
}

// The map an entry belongs to: itself, or for an area the map it lies in.
int MapOf(const TSTJMBPCWUW& tree, const TSTJMBPCWUWItem& entry) {
  const TSTJMBPCWUWItem* at = &entry;
  // The depth bound ends the climb after as many steps as the tree has entries, so a parent chain
  // that loops still stops. A missing parent also stops it, and the last entry reached is
  // returned.
  for (int depth = 0; at->IsArea() && depth < tree.Count(); ++depth) {
    const TSTJMBPCWUWItem* parent = tree.ItemById(at->ParentId);
    if (!parent) break;
    at = parent;
  }
  return at->Id;
}

std::map<int, MapFacts> ReadMaps(const TSTJMBPCWUW& tree) {
  std::map<int, MapFacts> maps;
  for (int i = 0; i < tree.Count(); ++i) {
    const TSTJMBPCWUWItem& entry = *tree.Items(i);
    const int mapId = MapOf(tree, entry);
    MapFacts& facts = maps[mapId];
    // A map with no steps between encounters has no random battles.
    const TSTJMBPCWUWItem* owner = tree.ItemById(mapId);
    // The steps come from the owning map, not the area, so an area's encounters follow its map's
    // setting. owner is null when mapId has no entry in the tree, and then no encounters are
    // added.
    if (owner && owner->EncounterSteps > 0)
      for (int e = 0; e < entry.Encounters.Count(); ++e)
        facts.troops.emplace(entry.Encounters.Items(e)->MonGroupId, "random encounter");
    // Areas have no map file of their own, so only real maps with a positive id are loaded for
    // their event scripts.
    if (entry.IsArea() || entry.Id <= 0) continue;
    try {
      TLcfMap map;
      map.LoadMap(GameFolder, entry.Id);
      for (int e = 0; e < map.Events.Count(); ++e)
        for (int p = 0; p < map.Events.Items(e)->Pages.Count(); ++p)
          ReadScript(map.Events.Items(e)->Pages.Items(p)->Script, facts);
    } catch (const std::exception&) {
      // `lint` names a map that does not read; here it only leads nowhere.
    }
  }
  return maps;
}

// Sums the Exp of each member monster; an unknown troop or an unknown monster adds 0.
int TroopExp(int troopId) {
  const TLcfMonGroupItem* troop = LcfMonGroup->ItemById(troopId);
  int exp = 0;
  for (int m = 0; troop && m < troop->Members.Count(); ++m)
    if (const TLcfMonsterItem* monster = LcfMonster->ItemById(troop->Members.Items(m)->MonsterId)) exp += monster->Exp;
  return exp;
}

}  // namespace

std::map<int, TroopMeeting> FindTroopMeetings() {
  TSTJMBPCWUW tree;
  tree.Load(GameFolder);
  const std::map<int, MapFacts> maps = ReadMaps(tree);
  // Teleports from the start map, breadth first.
  std::map<int, int> distance;
  std::deque<int> queue;
  // The start map sits at distance 0 and is the only seed of the search.
  distance[tree.StartPosition.MapId(0)] = 0;
  queue.push_back(tree.StartPosition.MapId(0));
  while (!queue.empty()) {
    const int at = queue.front();
    queue.pop_front();
    const auto facts = maps.find(at);
    // A teleport target with no entry in the tree still gets a distance, but it leads nowhere
    // further.
    if (facts == maps.end()) continue;
    for (int next : facts->second.leadsTo)
      if (distance.emplace(next, distance[at] + 1).second) queue.push_back(next);
  }
  std::map<int, TroopMeeting> meetings;
  // Only maps reached from the start count, so a troop found only on unreachable maps gets no
  // meeting.
  for (const auto& [mapId, steps] : distance) {
    const auto facts = maps.find(mapId);
    if (facts == maps.end()) continue;
    for (const auto& [troop, how] : facts->second.troops) {
      auto [at, added] = meetings.emplace(troop, TroopMeeting{mapId, steps, how, 0});
      // A strictly nearer map replaces the meeting. On a tie the map met first in ascending map id
      // order is kept, because distance is walked by key.
      if (!added && steps < at->second.teleports) at->second = {mapId, steps, how, 0};
    }
  }
  // The strict < leaves out troops met at the same distance, the troop itself among them. For
  // example, troops at 0, 1 and 1 teleports give each of the two at 1 only the exp of the troop at
  // 0.
  for (auto& [troop, meeting] : meetings)
    for (const auto& [other, earlier] : meetings)
      if (earlier.teleports < meeting.teleports) meeting.expBefore += TroopExp(other);
  return meetings;
}
