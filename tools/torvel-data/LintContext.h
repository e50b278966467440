#pragma once
// LintContext: what the checks of `torvel-data lint` share while they walk a game: the game's
// files as the player reads them, the findings so far, and what the scripts and records use
// (switches and variables read and written, maps led to, gold sources, prices) for the checks
// that need the whole game before they can speak.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "LintFindings.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "files/GameFiles.h"

// A switch or variable as the game uses it: the first place that reads it and the first that
// writes it (empty when none does).
struct LintUse {
  std::string readAt, writtenAt;
};

// A map place that a command or the map tree names.
struct LintMapPlace {
  int mapId, x, y;
  // Whether the party stands there on its feet (a teleport), so the tile must be walkable.
  bool onFoot;
};

struct LintContext {
  LintContext(LintFindings& findings, TSTJMBPCWUWX& database, TSTJMBPCWUW& tree)
      : findings(findings), database(database), tree(tree) {}

  LintFindings& findings;
  TSTJMBPCWUWX& database;
  TSTJMBPCWUW& tree;
  // Every map unit that read cleanly, by id.
  std::map<int, std::unique_ptr<TLcfMap>> maps;

  std::map<int, LintUse> switches, variables;
  // A command that names a switch or variable through another variable: any id may be meant.
  bool switchesWrittenIndirectly = false, variablesReadIndirectly = false, variablesWrittenIndirectly = false;
  std::set<int> mapsLedTo;
  // A teleport whose map comes from variables: any map may be led to.
  bool mapsLedToIndirectly = false;
  bool goldSource = false;
  // Shops and inns that ask for gold: place and the lowest price.
  std::vector<std::pair<std::string, int>> prices;

  void ReadSwitch(int id, const std::string& place);
  void WriteSwitch(int id, const std::string& place);
  void ReadVariable(int id, const std::string& place);
  void WriteVariable(int id, const std::string& place);

  // An error unless the database table holds a record with that id; `what` names the record
  // kind ("common event", "troop" ...).
  template <class Table>
  bool CheckRecord(const Table& table, int id, const char* what, const std::string& place) {
    if (table.ItemById(id)) return true;
    findings.Error("missing-record", place,
                   std::string("names ") + what + " " + std::to_string(id) + ", which the database does not have");
    return false;
  }
  // An error unless the resource lookup finds `name` in `folder` of the game or the runtime
  // package. Empty names (nothing to show or play) pass; so does "(OFF)" for music and sounds.
  void CheckResource(const std::string& name, const std::string& folder, const TExtList& exts,
                     const std::string& place);
  // Errors for a place on a map that does not exist, lies outside it, or (on foot) on a tile
  // that cannot be stood on.
  void CheckMapPlace(const LintMapPlace& where, const std::string& place);
};

// A text of the game in UTF-8 for the report (the game's own bytes decoded in its code page).
std::string LintText(const std::string& gameText);

// Walks a script: every command's records, resources, labels, messages, places and the
// switches and variables it uses. `owner` names the script's place ("Map0001.lmu: event 3 ...").
void LintScript(LintContext& context, const TLcfEventScriptList& script, const std::string& owner);
