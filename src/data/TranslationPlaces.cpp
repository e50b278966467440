/*
 * Gathers the texts a translation may replace from a game's database and event scripts into
 * TextPlace records, each named by a context string. For the database, the context is built from
 * the table's word, the record ids and the field name; for a script, it is built from a prefix and
 * a 1-based line number. CollectDatabasePlaces walks the shown tables through CollectList and
 * CollectRecord, which call each other over nested lists. The map and common collectors each build
 * a prefix and hand every script to CollectScriptPlaces. Places are appended to the caller's
 * vector in walk order, and Field and ActorName places keep a pointer to the database's own
 * string.
 */
#include "data/TranslationPlaces.h"

#include <cstdio>
#include <set>
#include <string_view>

#include "data/Catalog.h"
#include "data/DataBaseObj.h"
#include "data/LD_CmnEvent.h"
#include "data/LD_Event.h"
#include "data/LD_Map.h"
#include "data/LD_MonGroup.h"

namespace {

// Script command codes compared with each line's Code: a Show Message's further lines carry
// kMessageLine, and each branch of a Show Choices carries kChoiceCase, as CollectScriptPlaces and
// CountChoicesAfter read them.
constexpr int kShowMessage = 10110;
constexpr int kMessageLine = 20110;
constexpr int kSelectFace = 10130;
constexpr int kShowChoices = 10140;
constexpr int kChoiceCase = 20140;
constexpr int kInputNumber = 10150;
constexpr int kChangeName = 10610;
constexpr int kChangeTitle = 10620;
// Choice cases 0 to 3 carry a text; case 4 is the cancel branch.
constexpr int kLastChoiceCase = 3;

// The tables whose texts a player sees, with the word their places start with. The others
// (troops, terrains, animations, tilesets, switches, variables, common events' names) are
// the author's own labels.
struct ShownTable {
  const char* table;
  const char* word;
  bool everyText;  // every text field; else only those of kShownFields
};
// CollectDatabasePlaces loops over this array on the outside, so its order, not the database's
// table order, sets the order of the database places.
constexpr ShownTable kShownTables[] = {
    {"LcfPlayer", "actor", false},    {"LcfJob", "class", false},
    {"LcfSkill", "skill", false},     {"LcfItem", "item", false},
    {"LcfMonster", "monster", false}, {"LcfAttrib", "element", false},
    {"LcfStatus", "condition", true}, {"LcfVocabulary", "vocabulary", true},
    {"LcfBattle", "battle", false},
};
// Matched against a field's name, or its id's digits when it has no name, for tables whose
// everyText is false.
const std::set<std::string_view> kShownFields = {"Name", "Title", "Description", "UseMessage1", "UseMessage2"};

// One walk's shared state, passed unchanged down the recursion; actors is set only for LcfPlayer,
// and it makes Name and Title ActorName places.
struct Walk {
  std::vector<TextPlace>& places;
  bool everyText;
  bool actors;
};

// Declared ahead because CollectRecord and CollectList call each other.
void CollectList(TCatalog& list, const std::string& prefix, const Walk& walk);

// The record's own texts; lists inside it are walked too, records inside it are not (they are
// music and sounds, whose "Name" is a file's).
void CollectRecord(TCatalogBaseItem& record, const std::string& prefix, const Walk& walk) {
  for (int id : record.DescribedIds()) {
    TCatalogVarData field;
    record.DescribeField(id, field, false);
    // A nameless field is known by its id, so field 7 adds " 7" to the context; such a field is
    // collected only when everyText is set, since kShownFields holds names alone.
    const std::string name = field.Name ? field.Name : std::to_string(id);
    if (field.Kind == cvList) {
      CollectList(*static_cast<TCatalog*>(field.Data), prefix + " " + name, walk);
      continue;
    }
    // Non-string fields are skipped, and so are strings outside kShownFields unless everyText is
    // set; an empty text is skipped next, so it gives no place.
    if (field.Kind != cvString || !(walk.everyText || kShownFields.count(name))) continue;
    auto* text = static_cast<std::string*>(field.Data);
    if (text->empty()) continue;
    const bool actorName = walk.actors && (name == "Name" || name == "Title");
    // The place keeps a pointer into the record's string, so it stays usable only while the
    // database it came from lives.
    walk.places.push_back({});
    TextPlace& place = walk.places.back();
    place.context = prefix + " " + name;
    place.original = *text;
    place.kind = actorName ? TextKind::ActorName : TextKind::Field;
    place.field = text;
  }
}

void CollectList(TCatalog& list, const std::string& prefix, const Walk& walk) {
  for (int i = 0; i < list.Count(); ++i) {
    TCatalogItem* item = list.Items(i);
    // Prefix "item", record id 3 and field "Name" give the context "item 3 Name".
    CollectRecord(*item, prefix + " " + std::to_string(item->Id), walk);
  }
}

// Counts the kChoiceCase lines at the head's indent that carry cases 0 to 3, passing over deeper
// lines (the branches' contents). It stops at the first same-indent line that is anything else or
// the cancel case, or where Lines returns null. Cases 0, 1 and then the cancel branch give 2.
int CountChoicesAfter(const TLcfEventScriptList& script, int head) {
  const TLcfEventScriptLine* first = script.Lines(head);
  int count = 0;
  for (int i = head + 1; const TLcfEventScriptLine* line = script.Lines(i); ++i) {
    if (line->Indent != first->Indent) continue;
    if (line->Code != kChoiceCase || line->Param(0) > kLastChoiceCase) break;
    ++count;
  }
  return count;
}

}  // namespace

// "a\nb" gives {"a", "b"}, "a\n" gives {"a", ""}, and "" gives {""}.
std::vector<std::string> SplitMessageLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at; (at = text.find('\n', start)) != std::string::npos; start = at + 1)
    lines.push_back(text.substr(start, at - start));
  lines.push_back(text.substr(start));
  return lines;
}

std::string MapPoFile(int mapId) {
  char name[32];
  std::snprintf(name, sizeof name, "Map%04d.po", mapId);
  return name;
}

// A listed table the database lacks adds nothing; a table with both a list and a record gives the
// list's places first.
void CollectDatabasePlaces(TSTJMBPCWUWX& database, std::vector<TextPlace>& places) {
  for (const ShownTable& shown : kShownTables) {
    for (const auto& table : database.Tables()) {
      if (std::string_view(table.Name) != shown.table) continue;
      const Walk walk{places, shown.everyText, std::string_view(shown.table) == "LcfPlayer"};
      if (table.List) CollectList(*table.List, shown.word, walk);
      if (table.Record) CollectRecord(*table.Record, shown.word, walk);
    }
  }
}

void CollectScriptPlaces(const TLcfEventScriptList& script, const std::string& prefix, std::vector<TextPlace>& places) {
  // A chosen face holds for every later message and choice until the next face command; a face
  // command with empty text clears it.
  bool face = false;
  for (int i = 0; i < script.Count(); ++i) {
    const TLcfEventScriptLine& line = *script.Lines(i);
    const std::string context = prefix + " line " + std::to_string(i + 1);
    switch (line.Code) {
      case kSelectFace: face = !line.Text.empty(); break;
      case kShowMessage: {
        // The context is the Show Message's own line; the joined continuation lines fall to the
        // default case later and add no place of their own.
        TextPlace place{context, line.Text, TextKind::Message};
        int next = i + 1;
        for (; script.Lines(next) && script.Lines(next)->Code == kMessageLine; ++next)
          place.original += "\n" + script.Lines(next)->Text;
        place.face = face;
        // next is the first line after the message's lines; at the end of the script it is null,
        // which leaves numberInput false and choicesAfter 0.
        if (const TLcfEventScriptLine* after = script.Lines(next)) {
          place.numberInput = after->Code == kInputNumber;
          if (after->Code == kShowChoices) place.choicesAfter = CountChoicesAfter(script, next);
        }
        places.push_back(std::move(place));
        break;
      }
      case kChoiceCase:
        // The cancel branch and choices with empty text give no place.
        if (line.Param(0) <= kLastChoiceCase && !line.Text.empty()) {
          TextPlace place{context, line.Text, TextKind::Choice};
          place.face = face;
          places.push_back(std::move(place));
        }
        break;
      case kChangeName:
      case kChangeTitle:
        if (!line.Text.empty()) places.push_back({context, line.Text, TextKind::CommandName});
        break;
      default: break;
    }
  }
}

void CollectMapPlaces(const TLcfMap& map, int mapId, std::vector<TextPlace>& places) {
  // "Map0001.po" cut to its first 7 characters gives "Map0001".
  const std::string mapName = MapPoFile(mapId).substr(0, 7);
  for (int e = 0; e < map.Events.Count(); ++e) {
    const TLcfEventItem& event = *map.Events.Items(e);
    for (int p = 0; p < event.Pages.Count(); ++p) {
      const TLcfEventPageItem& page = *event.Pages.Items(p);
      CollectScriptPlaces(page.Script,
                          mapName + " event " + std::to_string(event.Id) + " page " + std::to_string(page.Id), places);
    }
  }
}

// Common events come first in id order of the list, then every troop's pages, which sets the order
// of these places.
void CollectCommonPlaces(const TSTJMBPCWUWX& database, std::vector<TextPlace>& places) {
  const TLcfCommonEvent& common = database.CommonEvent;
  for (int i = 0; i < common.Count(); ++i)
    CollectScriptPlaces(common.Items(i)->Script, "common " + std::to_string(common.Items(i)->Id), places);
  const TLcfMonGroup& troops = database.MonGroup;
  for (int t = 0; t < troops.Count(); ++t) {
    const TLcfMonGroupItem& troop = *troops.Items(t);
    for (int p = 0; p < troop.Pages.Count(); ++p)
      CollectScriptPlaces(troop.Pages.Items(p)->Script,
                          "troop " + std::to_string(troop.Id) + " page " + std::to_string(troop.Pages.Items(p)->Id),
                          places);
  }
}
