/*
 * Turns fuzzer input bytes into a small game built from the demo. TRuleBytes draws bounded numbers
 * from the bytes, TScriptMaker turns those draws into event scripts of nested command lines with
 * their branch and closing lines, and the Make functions fill common events, troop battle pages
 * and map events with those scripts. WriteRuleGame loads the demo's database, maps and map tree,
 * rebuilds their events from one shared stream of draws and writes them into the game folder.
 * Operands mostly stay within the demo's tables and now and then step one past an end. The
 * generators keep scripts from looping on their own: nesting is bounded, jumps go forward, common
 * events call earlier ones, and auto-start pages end by erasing their event or turning off their
 * switch.
 */
#include "RuleGame.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/LD_CmnEvent.h"
#include "data/LD_Event.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/LD_MonGroup.h"

namespace fs = std::filesystem;

// Draws a value in 0..n-1. For n up to 256 it uses one byte; above 256 it combines two bytes into
// a 16-bit value; either way the result is reduced mod n. An n of 0 or 1 draws no byte and gives
// 0. Example: Below(6) with byte 200 gives 200 % 6 = 2, and Below(300) with bytes 1 and 44 gives
// 300 % 300 = 0.
int TRuleBytes::Below(int n) {
  if (n <= 1) return 0;
  const int value = n > 256 ? (Byte() << 8 | Byte()) : Byte();
  return value % n;
}

// Mostly a value in lo..hi. When Below(32) gives 31 (one draw in 32), the result is one step
// outside instead, lo-1 or hi+1 by a coin flip, so scripts also meet ids and counts just past
// their tables. Example: Operand(1, kSwitches) gives 1..8, and now and then 0 or 9.
int TRuleBytes::Operand(int lo, int hi) {
  if (Below(32) != 31) return Range(lo, hi);
  return OneIn(2) ? lo - 1 : hi + 1;
}

namespace {

// The demo's maps, troops and the sizes of its tables that operands refer to.
constexpr int kMaps = 3;
// Each map gets 1..kMaxEvents events, and that count is also the range of event ids its scripts
// may name.
constexpr int kMaxEvents = 8;
// Up to this many common events, with ids 1..count; a count of zero is allowed.
constexpr int kMaxCommonEvents = 4;
constexpr int kSwitches = 8;  // switches and variables the scripts and conditions use
constexpr int kVariables = 8;
// Make draws the outermost count from 0..kMaxLines, while nested blocks draw only 0..3.
constexpr int kMaxLines = 14;  // commands per block at the outermost level
// Body, the loop and the jump block give no commands once depth+1 reaches this. Commands therefore
// sit at depths 0, 1 and 2 only, which keeps every script bounded.
constexpr int kMaxDepth = 3;   // nesting of blocks

// What the scripts may name: the demo's files by folder, and the counts of its tables.
struct TGameNames {
  // Stems of the demo's files, sorted; a list is empty when its folder is missing.
  std::vector<std::string> pictures, charsets, faces, music, sounds, systems, backdrops;
  // Counts of the database tables, at least 1 each, so that Operand(1, n) always has a range.
  int items = 1, actors = 1, troops = 1, skills = 1, states = 1, animations = 1;
  // How many common events this game gets, drawn per input; 0 means none.
  int commonEvents = 0;
};

std::vector<std::string> FileStems(const fs::path& folder) {
  std::vector<std::string> stems;
  // With the error_code form, a missing or unreadable folder leaves the list empty instead of
  // throwing.
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
    if (entry.is_regular_file()) stems.push_back(entry.path().stem().string());
  // Directory order is unspecified, so sorting makes the same input bytes pick the same file on
  // every machine.
  std::sort(stems.begin(), stems.end());
  return stems;
}

// What a script runs in: a map event (which may name its own event and the map's others), a
// common event, or a battle page (where the battle commands belong).
enum class TScriptKind { MapEvent, CommonEvent, BattlePage };

// Builds one script from the shared byte stream. Every choice and operand spends bytes in the
// order the calls are made, so reordering any draw changes what every stored input decodes to.
// Make moves lines_ out, so each script needs a new maker, as every caller here constructs one.
class TScriptMaker {
 public:
  // `events`: the map's events (a map event's script); `ownId`: the common event's own id.
  TScriptMaker(TRuleBytes& bytes, const TGameNames& names, TScriptKind kind, int events, int ownId = 0)
      : b_(bytes), names_(names), kind_(kind), events_(std::max(events, 1)), ownId_(ownId) {}

  // A script of up to kMaxLines commands, then the `closing` commands (those that stop an
  // auto-start page from starting again at once) and the end line.
  TLcfEventScriptList Make(const std::vector<TLcfEventScriptLine>& closing = {}) {
    // The outermost commands sit at indent 0 and depth 0; nested blocks add their own closing
    // lines.
    Block(0, 0, b_.Range(0, kMaxLines));
    // The closing lines go after all drawn commands, just before the end line.
    for (const TLcfEventScriptLine& line : closing) lines_.Add(line);
    // Code 0 at indent 0 is the end line that every script made here finishes with.
    Add(0, 0, {});
    return std::move(lines_);
  }

 private:
  // The order of a line's fields is code, indent, text, then parameters.
  void Add(int code, int indent, std::vector<int32_t> params, std::string text = "") {
    lines_.Add({code, indent, std::move(text), std::move(params)});
  }
  // The line that closes a block's body (an empty command one level in).
  void EndBody(int indent) { Add(10, indent + 1, {}); }
  // Adds count commands at one indent; each Command may open nested bodies of its own.
  void Block(int indent, int depth, int count) {
    for (int i = 0; i < count; ++i) Command(indent, depth);
  }
  // Adds nested commands one indent deeper, then the body's closing line. Example: at depth 1,
  // depth+1 is 2, so 0..3 commands are drawn; at depth 2, depth+1 reaches kMaxDepth and none are.
  void Body(int indent, int depth) {
    Block(indent + 1, depth + 1, depth + 1 >= kMaxDepth ? 0 : b_.Range(0, 3));
    EndBody(indent);
  }

  int Switch() { return b_.Operand(1, kSwitches); }
  int Variable() { return b_.Operand(1, kVariables); }
  // Actor and item ids come from the database counts, with the usual one-in-32 step just outside.
  int Actor() { return b_.Operand(1, names_.actors); }
  int Item() { return b_.Operand(1, names_.items); }
  // A character: the hero, a vehicle, the script's own event or a map event.
  // A common event or a battle page has no event of its own and may run on any map: mostly the
  // hero there.
  int Character() {
    // Outside a map event, only one draw in 16 allows the own-event and map-event choices;
    // otherwise those two cases fall back to the hero's code 10001.
    const bool onMap = kind_ == TScriptKind::MapEvent || b_.OneIn(16);
    // Below(4) chooses among four cases; the vehicle case draws its code from 10002..10004.
    switch (b_.Below(4)) {
      case 0: return 10001;
      case 1: return b_.Range(10002, 10004);
      case 2: return onMap ? 10005 : 10001;
      default: return onMap ? b_.Operand(1, events_) : 10001;
    }
  }
  // A file of the demo's folder; now and then `none` (what the command takes for no file, "" or
  // "(OFF)"), and rarely a file the game lacks, whose error ends the game.
  std::string Pick(const std::vector<std::string>& from, const char* none = "") {
    // The rare missing file is checked first, so it can come even from an empty folder.
    if (b_.OneIn(64)) return "Missing";
    // An empty list, or one draw in 8, gives `none`. Because || short-circuits, the OneIn(8) draw
    // is skipped when the list is empty.
    if (from.empty() || b_.OneIn(8)) return none;
    // The index lies in 0..size-1, so the pick never leaves the list.
    return from[static_cast<size_t>(b_.Below(static_cast<int>(from.size())))];
  }
  std::string Text() {
    // Six fixed texts, one of them empty and several with backslash sequences; Below(6) picks one.
    static const char* const kTexts[] = {
        "Hello", "\\C[2]Red\\C[0] and \\V[1]", "\\N[1] waits.\\|\\.", "", "\\$ gold\\!", "\\S[5]slow\\^"};
    return kTexts[b_.Below(6)];
  }
  // Operands P0 (0 all party, 1 one actor, 2 the actor in a variable) and P1 of actor commands.
  std::vector<int32_t> ActorScope() {
    // The actor in a variable is rare: a variable seldom holds an actor's id, and the error ends
    // the game.
    const int scope = b_.OneIn(16) ? 2 : b_.Range(0, 1);
    // The scope is drawn first, then the id its choice needs: a variable for scope 2, otherwise an
    // actor id. A braced list evaluates its elements left to right, so this order is fixed.
    return {scope, scope == 2 ? Variable() : Actor()};
  }
  // Builds a flat list of 0..8 route codes in 0..33, where each code of 32 or more is followed by
  // a switch id. Example: codes 5 and then 32, with switch 3 drawn, give {5, 32, 3}.
  std::vector<int32_t> Route() {
    std::vector<int32_t> bytes;
    for (int i = b_.Range(0, 8); i > 0; --i) {
      const int code = b_.Range(0, 33);
      bytes.push_back(code);
      if (code >= 32) bytes.push_back(Switch());
    }
    return bytes;
  }

  // Command picks a group; each group then picks one command, draws its operands and adds nested
  // bodies where that command has them.
  void Command(int indent, int depth);
  void MessageCommand(int indent, int depth);
  void DataCommand(int indent);
  void ActorCommand(int indent);
  void SceneCommand(int indent, int depth);
  void BattleStart(int indent, int depth);
  void MapCommand(int indent);
  void ScreenCommand(int indent);
  void FlowCommand(int indent, int depth);
  void BattleCommand(int indent, int depth);

  // Shared with the caller and with every other maker of the same game, so each script's draws
  // continue where the previous one left off.
  TRuleBytes& b_;
  const TGameNames& names_;
  TScriptKind kind_;
  // At least 1, so Operand(1, events_) has a range even for scripts with no map events.
  int events_;
  // The common event's own id, and 0 for other scripts; calls from a common event are drawn below
  // it.
  int ownId_;
  // Labels are numbered from 1 in each script and are never reused within it.
  int nextLabel_ = 1;
  TLcfEventScriptList lines_;
};

// Battle pages draw from nine groups and the others from eight, so the battle-only group is
// reached only from battle pages.
void TScriptMaker::Command(int indent, int depth) {
  switch (b_.Below(kind_ == TScriptKind::BattlePage ? 9 : 8)) {
    case 0: MessageCommand(indent, depth); break;
    case 1: DataCommand(indent); break;
    case 2: ActorCommand(indent); break;
    case 3: SceneCommand(indent, depth); break;
    case 4: MapCommand(indent); break;
    case 5: ScreenCommand(indent); break;
    case 6: FlowCommand(indent, depth); break;
    // Battles are where battle pages run: a map or common event starts one often.
    case 7: b_.OneIn(3) ? BattleStart(indent, depth) : FlowCommand(indent, depth); break;
    // This case is reached only when Below(9) is drawn, that is, in battle pages.
    default: BattleCommand(indent, depth); break;
  }
}

void TScriptMaker::MessageCommand(int indent, int depth) {
  switch (b_.Below(6)) {
    case 0:
      // Adds a first text line, then up to four continuation lines with code 20110 at the same
      // indent.
      Add(10110, indent, {}, Text());
      for (int i = b_.Range(0, 4); i > 0; --i) Add(20110, indent, {}, Text());
      break;
    case 1: Add(10120, indent, {b_.Range(0, 1), b_.Operand(0, 2), b_.Range(0, 1), b_.Range(0, 1)}); break;
    case 2: Add(10130, indent, {b_.Operand(0, 15), b_.Range(0, 1), b_.Range(0, 1)}, Pick(names_.faces)); break;
    case 3: {
      // Adds 1..4 choices, each branch line carrying its index 0..3 and followed by its body. The
      // optional branch with index 4 has no text, and 20141 closes the whole command.
      const int choices = b_.Range(1, 4);
      Add(10140, indent, {b_.Operand(0, 5)}, "");
      for (int i = 0; i < choices; ++i) {
        Add(20140, indent, {i}, "Choice");
        Body(indent, depth);
      }
      if (b_.OneIn(2)) {
        Add(20140, indent, {4}, "");
        Body(indent, depth);
      }
      Add(20141, indent, {});
      break;
    }
    case 4: Add(10150, indent, {b_.Operand(1, 6), Variable()}); break;
    default: Add(11610, indent, {Variable(), b_.Range(0, 1), b_.Range(0, 1), b_.Range(0, 1), b_.Range(0, 1)}); break;
  }
}

void TScriptMaker::DataCommand(int indent) {
  switch (b_.Below(6)) {
    case 0: {
      // The target is drawn before the two switch ids, and the braced list draws left to right, so
      // the byte order stays fixed.
      const int target = b_.Operand(0, 2);
      Add(10210, indent, {target, Switch(), Switch(), b_.Operand(0, 2)});
      break;
    }
    case 1: {
      const int kind = b_.Operand(0, 7);
      // The kind decides what the next operand is. Kind 3 gets a small number in -3..3, kinds 4
      // and up get 1..8, and kinds 0..2, as well as the out-of-range -1, get a variable id.
      // Example: kind 5 draws Operand(1, 8).
      const int first = kind == 3 ? b_.Operand(-3, 3) : kind >= 4 ? b_.Operand(1, 8) : Variable();
      Add(10220, indent, {b_.Operand(0, 2), Variable(), Variable(), b_.Operand(0, 5), kind, first, b_.Operand(0, 9)});
      break;
    }
    case 2:
      Add(10230, indent, {b_.Operand(0, 2), 0, b_.Operand(0, 20), b_.Range(0, 1), b_.Range(0, 1), b_.Range(0, 1)});
      break;
    // The amount is 999999 one draw in 8, far past the usual 0..500.
    case 3: Add(10310, indent, {b_.Operand(0, 1), 0, b_.OneIn(8) ? 999999 : b_.Range(0, 500)}); break;
    case 4: Add(10320, indent, {b_.Operand(0, 1), 0, Item(), 0, b_.Operand(1, 99)}); break;
    default: Add(10330, indent, {b_.Operand(0, 1), 0, Actor()}); break;
  }
}

// Every case except 10 and 11 starts from the scope and id that ActorScope drew. Those are drawn
// before the case is chosen, so their bytes are spent even when a case does not use them. The
// `with` lambda appends a case's own operands to a copy.
void TScriptMaker::ActorCommand(int indent) {
  std::vector<int32_t> p = ActorScope();
  const auto with = [&](std::initializer_list<int32_t> more) {
    std::vector<int32_t> all = p;
    all.insert(all.end(), more);
    return all;
  };
  switch (b_.Below(12)) {
    case 0: Add(10410, indent, with({b_.Operand(0, 1), 0, b_.Range(0, 2000), b_.Range(0, 1)})); break;
    case 1: Add(10420, indent, with({b_.Operand(0, 1), 0, b_.Operand(1, 98), b_.Range(0, 1)})); break;
    case 2: Add(10430, indent, with({b_.Operand(0, 1), b_.Operand(0, 5), 0, b_.Range(0, 999)})); break;
    case 3: Add(10440, indent, with({b_.Operand(0, 1), 0, b_.Operand(1, names_.skills)})); break;
    case 4: Add(10450, indent, with({b_.Operand(0, 1), b_.OneIn(2) ? Item() : b_.Operand(0, 5), 0})); break;
    case 5: Add(10460, indent, with({b_.Operand(0, 1), 0, b_.Range(0, 9999), b_.Range(0, 1)})); break;
    case 6: Add(10470, indent, with({b_.Operand(0, 1), 0, b_.Range(0, 999)})); break;
    case 7: Add(10480, indent, with({b_.Operand(0, 1), b_.Operand(1, names_.states)})); break;
    case 8: Add(10490, indent, p); break;
    case 9:
      Add(10500, indent,
          with({b_.Range(0, 999), b_.Range(0, 100), b_.Range(0, 100), b_.Operand(0, 10), 1, Variable()}));
      break;
    // Below(2) picks code 10610 or 10620, and the text is empty half the time.
    case 10: Add(10610 + 10 * b_.Below(2), indent, {Actor()}, b_.OneIn(2) ? "Renamed" : ""); break;
    default:
      if (b_.OneIn(2))
        Add(10630, indent, {Actor(), b_.Operand(0, 7), b_.Range(0, 1)}, Pick(names_.charsets));
      else
        Add(10640, indent, {Actor(), b_.Operand(0, 15)}, Pick(names_.faces));
      break;
  }
}

void TScriptMaker::SceneCommand(int indent, int depth) {
  switch (b_.Below(9)) {
    case 0: BattleStart(indent, depth); break;
    case 1: {
      const bool cases = b_.OneIn(2);
      // The fourth parameter is 1 exactly when branch lines follow: 20720 and 20721, each with a
      // body, then 20722 to close them.
      std::vector<int32_t> params = {b_.Operand(0, 2), b_.Operand(0, 2), 0, cases ? 1 : 0};
      // Zero to five item ids follow the fixed parameters.
      for (int i = b_.Range(0, 5); i > 0; --i) params.push_back(Item());
      Add(10720, indent, params);
      if (cases) {
        for (int result = 0; result < 2; ++result) {
          Add(20720 + result, indent, {});
          Body(indent, depth);
        }
        Add(20722, indent, {});
      }
      break;
    }
    case 2: {
      const bool cases = b_.OneIn(2);
      // The third parameter is 1 exactly when branches 20730 and 20731 and the closer 20732
      // follow.
      Add(10730, indent, {b_.Operand(0, 1), b_.Range(0, 300), cases ? 1 : 0});
      if (cases) {
        for (int result = 0; result < 2; ++result) {
          Add(20730 + result, indent, {});
          Body(indent, depth);
        }
        Add(20732, indent, {});
      }
      break;
    }
    case 3: Add(10740, indent, {Actor(), b_.Operand(0, 1), b_.Range(0, 1)}); break;
    case 4: Add(11910, indent, {}); break;
    case 5: Add(11950, indent, {}); break;
    case 6: Add(b_.OneIn(2) ? 11930 : 11960, indent, {b_.Range(0, 1)}); break;
    case 7:
      // The end of the game is rare, or few scripts would get past it.
      if (b_.OneIn(8)) Add(b_.OneIn(2) ? 12420 : 12510, indent, {});
      break;
    default:
      if (b_.OneIn(2))
        Add(10660, indent, {b_.Operand(0, 6), 0, 100, 100, 50}, Pick(names_.music, "(OFF)"));
      else
        Add(10670, indent, {b_.Operand(0, 11), 100, 100, 50}, Pick(names_.sounds, "(OFF)"));
      break;
  }
}

void TScriptMaker::BattleStart(int indent, int depth) {
  const bool cases = b_.OneIn(2);
  Add(10710, indent,
      {0, b_.Operand(1, names_.troops), 0, cases ? 2 : b_.Operand(0, 1), cases ? 1 : 0, b_.Range(0, 1),
       b_.Operand(0, 3), 0, 0},
      "");
  if (!cases) return;
  for (int result = 0; result < 3; ++result) {
    Add(20710 + result, indent, {});
    Body(indent, depth);
  }
  Add(20713, indent, {});
}

void TScriptMaker::MapCommand(int indent) {
  switch (b_.Below(14)) {
    // Map ids come from 1..kMaps and coordinates from 0..19 and 0..14, each with the usual step
    // outside.
    case 0: Add(10810, indent, {b_.Operand(1, kMaps), b_.Operand(0, 19), b_.Operand(0, 14), b_.Operand(0, 4)}); break;
    case 1: Add(10820, indent, {Variable(), Variable(), Variable()}); break;
    case 2: Add(10830, indent, {Variable(), Variable(), Variable(), b_.Operand(0, 4)}); break;
    case 3:
      if (b_.OneIn(2))
        Add(10840, indent, {});
      else
        Add(10650, indent, {b_.Operand(0, 2), b_.Operand(0, 7)}, Pick(names_.charsets));
      break;
    case 4:
      Add(10850, indent,
          {b_.Operand(0, 2), 0, b_.Operand(1, kMaps), b_.Operand(0, 19), b_.Operand(0, 14), b_.Range(1, 4)});
      break;
    case 5:
      // Only map events have other events to name. In other scripts this case adds nothing, though
      // the Below(14) draw is still spent.
      if (kind_ == TScriptKind::MapEvent)
        Add(10860, indent,
            {b_.OneIn(2) ? 10005 : b_.Operand(1, events_), b_.Range(0, 1), b_.Operand(0, 19), b_.Operand(0, 14),
             b_.Operand(0, 4)});
      break;
    case 6:
      // The same rule as case 5: the command is added only in map events.
      if (kind_ == TScriptKind::MapEvent)
        Add(10870, indent, {b_.OneIn(2) ? 10005 : b_.Operand(1, events_), b_.Operand(1, events_)});
      break;
    case 7:
      Add(10910 + 10 * b_.Below(2), indent, {b_.Range(0, 1), b_.Operand(0, 19), b_.Operand(0, 14), Variable()});
      break;
    case 8: {
      // Blocked moves are skipped: a route that keeps trying a move into a wall, waited for, holds
      // the game for good in any player (the game's own soft-lock, not the player's).
      std::vector<int32_t> params = {Character(), b_.Operand(1, 8), b_.Range(0, 1), 1};
      for (int32_t byte : Route()) params.push_back(byte);
      Add(11330, indent, params);
      break;
    }
    case 9: Add(b_.OneIn(4) ? 11350 : 11340, indent, {}); break;
    case 10: Add(11310, indent, {b_.Range(0, 1)}); break;
    case 11: Add(11320, indent, {Character(), 31, 31, 31, 31, b_.Range(0, 10), b_.Range(0, 1)}); break;
    case 12:
      Add(11060, indent, {b_.Operand(0, 3), b_.Operand(0, 3), b_.Range(0, 10), b_.Operand(1, 6), b_.Range(0, 1)});
      break;
    default:
      // Case 13 spreads its one-in-fourteen share over six rarer commands.
      switch (b_.Below(6)) {
        case 0: Add(11710, indent, {b_.Operand(1, 1)}); break;
        case 1:
          Add(11720, indent, {b_.Range(0, 1), b_.Range(0, 1), b_.Range(0, 1), b_.Operand(-8, 8), 0, 0},
              Pick(names_.pictures));
          break;
        case 2: Add(11740, indent, {b_.Operand(0, 999)}); break;
        case 3: Add(11750, indent, {b_.Operand(0, 1), b_.Operand(0, 143), b_.Operand(0, 143)}); break;
        case 4:
          // Below(4) picks code 11810, 11820, 11830 or 11840.
          Add(11810 + 10 * b_.Below(4), indent, {b_.Operand(1, kMaps), b_.Operand(0, 19), b_.Operand(0, 14), 0, 0});
          break;
        default: Add(12320, indent, {}); break;
      }
      break;
  }
}

void TScriptMaker::ScreenCommand(int indent) {
  switch (b_.Below(12)) {
    // Operand(-1, 19) gives -1..19, and rarely -2 or 20.
    case 0: Add(11010, indent, {b_.Operand(-1, 19)}); break;
    case 1: Add(11020, indent, {b_.Operand(-1, 19)}); break;
    case 2:
      Add(11030, indent,
          {b_.Range(0, 200), b_.Range(0, 200), b_.Range(0, 200), b_.Range(0, 200), b_.Range(0, 20), b_.Range(0, 1)});
      break;
    case 3:
      Add(11040, indent,
          {b_.Operand(0, 31), 31, 31, b_.Operand(0, 31), b_.Range(0, 20), b_.Range(0, 1), b_.Operand(0, 2)});
      break;
    case 4:
      Add(11050, indent, {b_.Operand(1, 9), b_.Operand(1, 9), b_.Range(0, 20), b_.Range(0, 1), b_.Operand(0, 2)});
      break;
    case 5: Add(11070, indent, {b_.Operand(0, 4), b_.Operand(0, 2)}); break;
    case 6: {
      // Sixteen parameters in a fixed order, with four fixed 100s between the drawn ones. The
      // braced list draws them left to right as listed.
      std::vector<int32_t> params = {b_.Operand(1, 50),
                                     b_.Range(0, 1),
                                     b_.Operand(0, 320),
                                     b_.Operand(0, 240),
                                     b_.Range(0, 1),
                                     b_.Operand(0, 2000),
                                     b_.Operand(0, 100),
                                     b_.Range(0, 1),
                                     100,
                                     100,
                                     100,
                                     100,
                                     b_.Operand(0, 2),
                                     b_.Operand(0, 10),
                                     b_.Operand(0, 100),
                                     0};
      Add(11110, indent, params, Pick(names_.pictures));
      break;
    }
    case 7: {
      // Seventeen parameters. The picture id again comes from 1..50, and two drawn values of the
      // case above are fixed at 0 here.
      std::vector<int32_t> params = {b_.Operand(1, 50),
                                     b_.Range(0, 1),
                                     b_.Operand(0, 320),
                                     b_.Operand(0, 240),
                                     0,
                                     b_.Operand(0, 2000),
                                     b_.Operand(0, 100),
                                     0,
                                     100,
                                     100,
                                     100,
                                     100,
                                     b_.Operand(0, 2),
                                     b_.Operand(0, 10),
                                     b_.Range(0, 20),
                                     b_.Range(0, 1),
                                     b_.Operand(0, 100)};
      Add(11120, indent, params);
      break;
    }
    case 8: Add(11130, indent, {b_.Operand(1, 50)}); break;
    case 9: Add(11210, indent, {b_.Operand(1, names_.animations), Character(), b_.Range(0, 1), b_.Range(0, 1)}); break;
    case 10:
      switch (b_.Below(5)) {
        case 0:
          Add(11510, indent, {b_.Range(0, 3000), b_.Operand(0, 100), b_.Operand(50, 150), b_.Operand(0, 100)},
              Pick(names_.music, "(OFF)"));
          break;
        case 1: Add(11520, indent, {b_.Range(0, 5000)}); break;
        case 2: Add(11530 + 10 * b_.Below(2), indent, {}); break;
        case 3:
          Add(11550, indent, {b_.Operand(0, 100), b_.Operand(50, 150), b_.Operand(0, 100)},
              Pick(names_.sounds, "(OFF)"));
          break;
        default:
          // One draw in 8 names a file called `Missing`; otherwise this branch adds nothing.
          if (b_.OneIn(8)) Add(11560, indent, {0, 0, 0, 320, 240}, "Missing");
          break;
      }
      break;
    default:
      if (b_.OneIn(2))
        Add(10680, indent, {b_.Operand(0, 1), b_.Operand(0, 1)}, Pick(names_.systems, "Missing"));
      else
        Add(10690, indent, {b_.Operand(0, 5), b_.Operand(0, 19)});
      break;
  }
}

void TScriptMaker::FlowCommand(int indent, int depth) {
  switch (b_.Below(9)) {
    case 0:
    case 1: {
      // A condition on a switch, a variable, an item, an actor in the party or the timer.
      const int kind = b_.Operand(0, 5);
      // The kind comes first because the id after it depends on it: 4 draws an item, 3 an actor,
      // and anything else a switch.
      std::vector<int32_t> params = {kind,
                                     kind == 4   ? Item()
                                     : kind == 3 ? Actor()
                                                 : Switch(),
                                     b_.Range(0, 1), b_.Range(-5, 20), b_.Operand(0, 5)};
      // For kind 1 the switch draw above is already spent; only the stored id changes to a
      // variable id.
      if (kind == 1) params[1] = Variable();
      Add(12010, indent, params);
      // The body follows the condition. Half the time a second branch, 22010, with its own body
      // follows, and 22011 closes the command.
      Body(indent, depth);
      if (b_.OneIn(2)) {
        Add(22010, indent, {});
        Body(indent, depth);
      }
      Add(22011, indent, {});
      break;
    }
    case 2: {
      // A loop that always ends: a body, then a break (sometimes behind a condition that the body
      // may change, with an unconditional break after it).
      Add(12210, indent, {});
      // The same bound as Body: no inner commands once depth+1 reaches kMaxDepth.
      Block(indent + 1, depth + 1, depth + 1 >= kMaxDepth ? 0 : b_.Range(0, 3));
      // The break comes after the body, at the body's indent, so a pass that gets through the body
      // reaches it.
      Add(12220, indent + 1, {});
      EndBody(indent);
      // EndBody closes the body, and 22210 then closes the loop.
      Add(22210, indent, {});
      break;
    }
    case 3: {
      // Jumps go forward only: a label the jump skips to comes after it.
      const int label = nextLabel_++;
      Add(12120, indent, {label});
      // The skipped block stays at the same indent but counts one level deeper, so nested jumps
      // stay bounded by kMaxDepth.
      Block(indent, depth + 1, depth + 1 >= kMaxDepth ? 0 : b_.Range(0, 2));
      Add(12110, indent, {label});
      break;
    }
    case 4: Add(11410, indent, {b_.Range(0, 20), b_.OneIn(8) ? 1 : 0}); break;
    // Other scripts call a common event when the game has any, or one draw in 8 even when it has
    // none, in which case the callee comes from Operand(1, 1). Failing that, only a map event gets
    // the 12330 form whose first parameter is 1 or 2 and whose second names an event.
    case 5:
      // A common event calls only those before it: a call that comes back to itself overflows
      // the call stack, which ends the game.
      if (kind_ == TScriptKind::CommonEvent) {
        // The callee is drawn with Operand(1, ownId_ - 1). Example: common event 3 draws from
        // 1..2. Common event 1 calls only one draw in 16.
        if (ownId_ > 1 || b_.OneIn(16)) Add(12330, indent, {0, b_.Operand(1, std::max(ownId_ - 1, 1)), 0});
      } else if (names_.commonEvents > 0 || b_.OneIn(8))
        Add(12330, indent, {0, b_.Operand(1, std::max(names_.commonEvents, 1)), 0});
      else if (kind_ == TScriptKind::MapEvent)
        Add(12330, indent, {b_.Range(1, 2), b_.OneIn(2) ? 10005 : b_.Operand(1, events_), b_.Operand(1, 3)});
      break;
    case 6: Add(12410, indent, {}, "a note"); break;
    case 7:
      // Only map events get 12320, the same line that ErasingEnd adds.
      if (kind_ == TScriptKind::MapEvent) Add(12320, indent, {});
      break;
    default:
      if (b_.OneIn(6)) Add(12310, indent, {});
      break;
  }
}

void TScriptMaker::BattleCommand(int indent, int depth) {
  // The monster index is drawn before the case, so every case spends it, whether it is used or
  // not.
  const int monster = b_.Operand(0, 1);
  switch (b_.Below(8)) {
    case 0: Add(13110, indent, {monster, b_.Operand(0, 1), b_.Operand(0, 2), b_.Range(0, 200), b_.Range(0, 1)}); break;
    case 1: Add(13120, indent, {monster, b_.Operand(0, 1), b_.Operand(0, 1), b_.Range(0, 200)}); break;
    case 2: Add(13130, indent, {monster, b_.Operand(0, 1), b_.Operand(1, names_.states)}); break;
    case 3: Add(13150, indent, {monster}); break;
    case 4: Add(13210, indent, {}, Pick(names_.backdrops)); break;
    case 5:
      Add(13260, indent, {b_.Operand(1, names_.animations), b_.Operand(-1, 7), b_.Range(0, 1), b_.Range(0, 1), 0});
      break;
    // The same shape as the flow condition: a body, an optional second branch 23310 with its own
    // body, and the closer 23311.
    case 6: {
      Add(13310, indent, {b_.Operand(0, 6), b_.Operand(0, 7), b_.Range(0, 1), b_.Range(0, 10), b_.Operand(0, 5)});
      Body(indent, depth);
      if (b_.OneIn(2)) {
        Add(23310, indent, {});
        Body(indent, depth);
      }
      Add(23311, indent, {});
      break;
    }
    default:
      if (b_.OneIn(4)) Add(13410, indent, {});
      break;
  }
}

// A page condition of a map event: any of switches, a variable, an item, an actor, the timers.
void FillCondition(TRuleBytes& b, TLcfEventCondition& condition) {
  // Half the pages get no condition flags; the rest take the low seven bits of a byte, so several
  // conditions can be set at once. The fields below are drawn whatever the flags, so an unflagged
  // field still spends its draws.
  condition.Flags = static_cast<uint8_t>(b.OneIn(2) ? 0 : b.Byte() & 0x7F);
  condition.SwitchA = b.Operand(1, kSwitches);
  condition.SwitchB = b.Operand(1, kSwitches);
  condition.VariableId = b.Operand(1, kVariables);
  condition.VariableValue = b.Range(-2, 10);
  condition.ItemId = b.Operand(1, 6);
  condition.ActorId = b.Operand(1, 2);
  condition.TimerSeconds = b.Range(0, 30);
  condition.Timer2Seconds = b.Range(0, 30);
  condition.Compare = b.Operand(0, 5);
}

void FillTrigger(TRuleBytes& b, TLcfBattleEventTrigger& trigger) {
  // Sets one of the low ten flag bits, and in one trigger of three a second bit, which may be the
  // same one. Example: draws 4 and then 9 give 0x10 | 0x200 = 0x210.
  trigger.Flags = static_cast<uint16_t>(1 << b.Below(10));
  if (b.OneIn(3)) trigger.Flags |= static_cast<uint16_t>(1 << b.Below(10));
  trigger.SwitchA = b.Operand(1, kSwitches);
  trigger.SwitchB = b.Operand(1, kSwitches);
  trigger.VariableId = b.Operand(1, kVariables);
  trigger.VariableValue = b.Range(-2, 10);
  trigger.TurnInterval = b.Range(0, 3);
  trigger.TurnFirst = b.Range(0, 4);
  trigger.ExhaustionLow = b.Operand(0, 100);
  trigger.ExhaustionHigh = b.Operand(0, 100);
  trigger.MonsterPosition = b.Operand(0, 7);
  trigger.MonsterHpLow = b.Operand(0, 100);
  trigger.MonsterHpHigh = b.Operand(0, 100);
  trigger.ActorId = b.Operand(1, 2);
  trigger.ActorHpLow = b.Operand(0, 100);
  trigger.ActorHpHigh = b.Operand(0, 100);
  trigger.MonsterTurnPosition = b.Operand(0, 7);
}

// The last line of an auto-start map event page: the event is erased, so that the page does not
// start again in the next frame (a page that does is the game's own endless loop).
std::vector<TLcfEventScriptLine> ErasingEnd() { return {{12320, 0, "", {}}}; }
// The same for a common event started by its switch: the switch goes off.
std::vector<TLcfEventScriptLine> SwitchOffEnd(int Switch) { return {{10210, 0, "", {0, Switch, Switch, 1}}}; }

// Replaces the map's events with 1..kMaxEvents new ones, numbered from 1 and named EV1, EV2 and so
// on, each with 1..3 pages.
void MakeMapEvents(TRuleBytes& b, const TGameNames& names, TLcfMap& map) {
  map.Events.Clear();
  const int events = b.Range(1, kMaxEvents);
  for (int id = 1; id <= events; ++id) {
    TLcfEventItem& event = map.Events.Need(id);
    event.Name = "EV" + std::to_string(id);
    // Positions fall inside the map's width and height; max(…, 0) keeps the range valid for a map
    // of zero size.
    event.X = b.Range(0, std::max(map.Width - 1, 0));
    event.Y = b.Range(0, std::max(map.Height - 1, 0));
    for (int p = 1, pages = b.Range(1, 3); p <= pages; ++p) {
      TLcfEventPageItem& page = event.Pages.Need(p);
      FillCondition(b, page.Condition);
      // One page in four has no charset. An empty list also gives none, and then no Below draw is
      // made.
      page.CharSetName = b.OneIn(4) ? ""
                         : names.charsets.empty()
                             ? ""
                             : names.charsets[static_cast<size_t>(b.Below(static_cast<int>(names.charsets.size())))];
      page.CharSetIndex = b.Operand(0, 7);
      // Facing is 2, 4, 6 or 8: Range(0, 3) is doubled and 2 is added, so a draw of 3 gives 8.
      page.Facing = static_cast<uint8_t>(b.Range(0, 3) * 2 + 2);
      // The trigger comes from -1..5, and the cast turns -1 into 255. Trigger 3 marks the
      // auto-start pages that get ErasingEnd below.
      page.Trigger = static_cast<uint8_t>(b.Operand(0, 4));
      page.Layer = static_cast<uint8_t>(b.Range(0, 2));
      page.MoveType = static_cast<uint8_t>(b.Range(0, 5));
      page.MoveFrequency = b.Operand(1, 8);
      page.MoveSpeed = b.Operand(1, 6);
      page.OverlapForbidden = static_cast<uint8_t>(b.Range(0, 1));
      page.AnimationType = static_cast<uint8_t>(b.Range(0, 4));
      // Move type 5 gets a route of 1..6 step codes in 0..31, marked skippable like the move
      // commands in the scripts.
      if (page.MoveType == 5) {
        std::vector<TLcfMoveRouteItem> route;
        for (int i = b.Range(1, 6); i > 0; --i) {
          TLcfMoveRouteItem step;
          step.Code = b.Range(0, 31);
          route.push_back(step);
        }
        page.Route.Commands = route;
        page.Route.Repeat = static_cast<uint8_t>(b.Range(0, 1));
        page.Route.Skippable = 1;
      }
      // The maker is given the event count so the script can name any of the map's events.
      TScriptMaker maker(b, names, TScriptKind::MapEvent, events);
      page.Script = maker.Make(page.Trigger == 3 ? ErasingEnd() : std::vector<TLcfEventScriptLine>{});
    }
  }
}

// Replaces a troop's pages with 1..4 pages, each holding a trigger and a battle-page script.
void MakeTroopPages(TRuleBytes& b, const TGameNames& names, TLcfMonGroupItem& troop) {
  troop.Pages.Clear();
  for (int p = 1, pages = b.Range(1, 4); p <= pages; ++p) {
    TLcfBattleEventPageItem& page = troop.Pages.Need(p);
    FillTrigger(b, page.Trigger);
    // Battle pages have no map events; an events value of 1 keeps Operand(1, events_) valid.
    TScriptMaker maker(b, names, TScriptKind::BattlePage, 1);
    page.Script = maker.Make();
  }
}

// Rebuilds the table with ids 1..count, named CE1, CE2 and so on.
void MakeCommonEvents(TRuleBytes& b, const TGameNames& names, TLcfCommonEvent& table, int count) {
  table.Clear();
  for (int id = 1; id <= count; ++id) {
    TLcfCommonEventItem& event = table.Need(id);
    event.Name = "CE" + std::to_string(id);
    // The trigger can be anything from ctAutoStart to ctCalled.
    event.Trigger = static_cast<uint8_t>(b.Range(ctAutoStart, ctCalled));
    // Auto-start events always get a switch condition, so that SwitchOffEnd turning that switch
    // off keeps them from starting again; other events get one half the time.
    event.SwitchCondition = static_cast<uint8_t>(event.Trigger == ctAutoStart ? 1 : b.Range(0, 1));
    event.SwitchId = b.Operand(1, kSwitches);
    // The own id is passed so that calls are drawn from the common events before this one.
    TScriptMaker maker(b, names, TScriptKind::CommonEvent, 1, id);
    event.Script =
        maker.Make(event.Trigger == ctAutoStart ? SwitchOffEnd(event.SwitchId) : std::vector<TLcfEventScriptLine>{});
  }
}

// Truncates any existing file, so an older, longer file at the same path leaves no tail behind.
void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

// Writes only maps 1..kMaps, the database and the map tree into `game`, each built from the demo's
// own file.
void WriteRuleGame(std::span<const uint8_t> bytes, const fs::path& demo, const fs::path& game) {
  // One stream feeds the whole game. Common events draw first, then the troops in table order,
  // then maps 1..3, then the encounter steps; changing this order changes what every input decodes
  // to.
  TRuleBytes b(bytes);
  TSTJMBPCWUWX database;
  database.LoadFile(demo / "TORVEL_RT.ldb");

  TGameNames names;
  names.pictures = FileStems(demo / "Picture");
  names.charsets = FileStems(demo / "CharSet");
  names.faces = FileStems(demo / "FaceSet");
  names.music = FileStems(demo / "Music");
  names.sounds = FileStems(demo / "Sound");
  names.systems = FileStems(demo / "System");
  names.backdrops = FileStems(demo / "Backdrop");
  // These counts are read from the global tables after the load and floored at 1.
  names.items = std::max(LcfItem->Count(), 1);
  names.actors = std::max(LcfPlayer->Count(), 1);
  names.troops = std::max(LcfMonGroup->Count(), 1);
  names.skills = std::max(LcfSkill->Count(), 1);
  names.states = std::max(LcfStatus->Count(), 1);
  names.animations = std::max(LcfAnimation->Count(), 1);
  // The count is drawn here, before any script is made, because the calls in map events and battle
  // pages depend on it.
  names.commonEvents = b.Range(0, kMaxCommonEvents);

  MakeCommonEvents(b, names, *LcfCommonEvent, names.commonEvents);
  // Every troop in the table gets new pages, one after another, from the same stream.
  for (int i = 0; i < LcfMonGroup->Count(); ++i)
    MakeTroopPages(b, names, static_cast<TLcfMonGroupItem&>(*LcfMonGroup->Items(i)));
  for (int id = 1; id <= kMaps; ++id) {
    TLcfMap map;
    // Each map starts from the demo's file; only its events are replaced here.
    map.LoadFile(demo / TLcfMap::FileName(id));
    MakeMapEvents(b, names, map);
    WriteBytes(game / TLcfMap::FileName(id), map.SaveToBytes());
  }
  // The database is written after the common events and troop pages have been rebuilt.
  WriteBytes(game / "TORVEL_RT.ldb", database.SaveToBytes());

  // Random encounters on the start map too, every few steps, with any troop.
  TSTJMBPCWUW tree;
  tree.LoadFile(demo / "TORVEL_RT.lmt");
  // The start map is the one named by the tree's start position.
  TSTJMBPCWUWItem& start = tree.Get(tree.StartPosition.MapId(0));
  start.Encounters.Clear();
  // Adds one encounter entry per troop, for troop ids 1..troops.
  for (int troop = 1; troop <= names.troops; ++troop) start.Encounters.Need(troop).MonGroupId = troop;
  // Encounters come every 4..40 steps.
  start.EncounterSteps = b.Range(4, 40);
  WriteBytes(game / "TORVEL_RT.lmt", tree.SaveToBytes());
}
