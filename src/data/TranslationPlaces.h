#pragma once
// TranslationPlaces: every text of a game that a translation may give in another language, each
// with the name of its place (the gettext msgctxt of its PO entry), in a stable order: the
// database table by table and record by record, then each script line by line. Names of files
// are never among them: they stay as the game gives them for the resource lookup.
//
// The PO files of a translation: "database.po" (names, descriptions, terms, battle texts),
// "MapNNNN.po" for each map with texts (its events' messages, choices and the names its
// commands set), "common.po" (the common events and the troops' battle pages).

#include <string>
#include <vector>

class TSTJMBPCWUWX;
class TLcfMap;
class TLcfEventScriptList;

enum class TextKind {
  Field,       // a text of the database, replaced in the loaded database
  ActorName,   // an actor's name or title, translated where it is shown (saves keep the original)
  Message,     // the lines of one Show Message, joined with '\n'
  Choice,      // one choice of a Show Choices
  CommandName  // a name or title that a command gives an actor
};

struct TextPlace {
  std::string context;   // "item 3 Name", "Map0001 event 2 page 1 line 4"
  std::string original;  // bytes in the game's code page
  TextKind kind = TextKind::Field;
  std::string* field = nullptr;  // the database field of a Field or ActorName place
  bool face = false;             // a face was chosen earlier in the same script (messages, choices)
  bool numberInput = false;      // a number input follows the message in its window
  int choicesAfter = 0;          // choices that follow the message in its window
};

inline constexpr const char* kDatabasePoFile = "database.po";
inline constexpr const char* kCommonPoFile = "common.po";
// The lines of a message's text as its PO entry holds them (joined with '\n'); one line, maybe
// empty, for a text without one.
std::vector<std::string> SplitMessageLines(const std::string& text);

// "Map0001.po" for map 1.
std::string MapPoFile(int mapId);

// The database's texts: the actors' names and titles, the classes', skills', items', monsters',
// elements' and conditions' names and texts, the battle commands and every term of the
// vocabulary.
void CollectDatabasePlaces(TSTJMBPCWUWX& database, std::vector<TextPlace>& places);
// The texts of a map's events ("Map0001 event 2 page 1 line 4").
void CollectMapPlaces(const TLcfMap& map, int mapId, std::vector<TextPlace>& places);
// The texts of the common events and of the troops' battle pages.
void CollectCommonPlaces(const TSTJMBPCWUWX& database, std::vector<TextPlace>& places);
// The texts of one script, each named `prefix` + " line N" (N from 1).
void CollectScriptPlaces(const TLcfEventScriptList& script, const std::string& prefix, std::vector<TextPlace>& places);
