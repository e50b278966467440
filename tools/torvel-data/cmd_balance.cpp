// torvel-data balance GAME [--troop N] [--party ID:LEVEL,...] [--items ID:COUNT,...]
//   [--battles N] [--levels A..B] [--seed N] [--plot FILE.png]: how hard each fight is. For each
// troop, many battles with the player's battle rules: the win rate, turns, HP and MP left and
// items used with 95 % confidence intervals; with --levels, the win rate at each level of the
// party and the levels at which the troop is won 50 % and 95 % of the time.
#include <cstdio>
#include <map>
#include <stdexcept>

#include "BalanceEncounters.h"
#include "BalancePlot.h"
#include "BattleBalance.h"
#include "DataToolCommand.h"
#include "DumpCodePage.h"
#include "data/DataBaseObj.h"
#include "files/GameFiles.h"
#include "platform/CodePage.h"
#include "platform/MessageText.h"

namespace {

// The command line as CLI fills it. --party, --items, --levels and --plot stay raw text until
// RunBalance reads them, and an empty string means the option was not given. A troop of 0 means
// every troop.
struct BalanceOptions {
  std::string gameFolder;
  int troop = 0;
  std::string party, items, levels, plot;
  int battles = 2000;
  uint32_t seed = 1;
};

// "A:B,C:D" as pairs of numbers.
std::vector<std::pair<int, int>> ParsePairs(const std::string& text, const char* option) {
  // An empty text gives no pairs; RunBalance relies on this for an absent --party or --items.
  std::vector<std::pair<int, int>> pairs;
  size_t at = 0;
  while (at < text.size()) {
    // find returns npos after the last comma, and min clamps it to the text's end, so the last
    // item runs to the end.
    const size_t end = std::min(text.find(',', at), text.size());
    const std::string item = text.substr(at, end - at);
    int a = 0, b = 0;
    char tail = 0;
    // The %c catches anything after the second number, so "3:5x" scans 3 fields and is refused. An
    // empty item, from ",," or a leading comma, scans none and is refused as well.
    if (std::sscanf(item.c_str(), "%d:%d%c", &a, &b, &tail) != 2)
      throw std::runtime_error(std::string(option) + " wants ID:NUMBER pairs separated by commas, not \"" + item +
                               "\".");
    pairs.emplace_back(a, b);
    // This skips the comma. A single trailing comma leaves at equal to size and ends the loop
    // quietly, so "1:5," is accepted.
    at = end + 1;
  }
  return pairs;
}

std::pair<int, int> ParseLevels(const std::string& text) {
  int first = 0, last = 0;
  char tail = 0;
  // The same %c check refuses trailing text. "5..5" gives a sweep of one level, while "0..5",
  // "5..3" and "1..100" are refused.
  if (std::sscanf(text.c_str(), "%d..%d%c", &first, &last, &tail) != 2 || first < 1 || last > 99 || first > last)
    throw std::runtime_error("--levels wants a range such as 1..20 within 1 to 99, not \"" + text + "\".");
  return {first, last};
}

// Where the party meets a troop, for the party's description.
std::string MeetingText(const TroopMeeting& meeting) {
  // Example: 1 gives "1 teleport", and 0 or 2 give "0 teleports" or "2 teleports".
  const std::string teleports =
      std::to_string(meeting.teleports) + (meeting.teleports == 1 ? " teleport" : " teleports");
  return "as it first meets the troop on map " + std::to_string(meeting.mapId) + " (" + meeting.how + ", " + teleports +
         " from the start), after one win over each troop met nearer the start";
}

std::string Utf8(const std::string& gameText) {
  // When the game's text does not convert, its raw bytes are printed instead of failing.
  return platform::ToUtf8(platform::GameCodePage(), gameText).value_or(gameText);
}

std::vector<int> TroopsToRun(int only) {
  std::vector<int> troops;
  // A troop named with --troop runs even when it has no members. The full list skips troops with
  // no members.
  if (only != 0) {
    if (!LcfMonGroup->ItemById(only))
      throw std::runtime_error("Troop " + std::to_string(only) + " is not in the database.");
    return {only};
  }
  for (int i = 0; i < LcfMonGroup->Count(); ++i)
    if (LcfMonGroup->Items(i)->Members.Count() > 0) troops.push_back(LcfMonGroup->Items(i)->Id);
  return troops;
}

// `text` padded with blanks to `width` characters (UTF-8 characters, not bytes).
std::string Cell(const std::string& text, size_t width) {
  size_t characters = 0;
  // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "±" counts as one
  // character.
  for (unsigned char c : text) characters += (c & 0xC0) != 0x80;
  // Always adds at least one blank. "troop" in width 6 gets one blank, and a 20-character name in
  // width 16 also gets one, so it pushes the later columns right instead of touching them.
  return text + std::string(characters < width ? width - characters : 1, ' ');
}

std::string Mean(const BalanceMean& m) {
  char text[40];
  std::snprintf(text, sizeof text, "%.1f ±%.1f", m.mean, m.margin);
  return text;
}

void PrintOneLevel(const std::vector<int>& troops, const std::map<int, BalanceParty>& parties,
                   const BalanceOptions& options) {
  for (int id : troops)
    std::printf("party for troop %d: %s\n", id, platform::EscapeControlCodes(Utf8(parties.at(id).source)).c_str());
  std::printf("%s%s%s%s%s%s%s\n", Cell("troop", 6).c_str(), Cell("name", 16).c_str(),
              Cell("win % (95% CI)", 21).c_str(), Cell("turns", 13).c_str(), Cell("HP left %", 13).c_str(),
              Cell("MP left %", 13).c_str(), "items used");
  for (int id : troops) {
    // Every troop starts from the same seed, so the same options print the same figures.
    const BalanceResult r = SimulateTroop(id, parties.at(id), options.battles, options.seed);
    char win[40];
    // The rate and its bounds are fractions from 0 to 1, printed here as percentages.
    std::snprintf(win, sizeof win, "%.1f (%.1f-%.1f)", 100 * r.winRate, 100 * r.winLow, 100 * r.winHigh);
    std::printf("%s%s%s%s%s%s%s\n", Cell(std::to_string(id), 6).c_str(),
                Cell(platform::EscapeControlCodes(Utf8(LcfMonGroup->ItemById(id)->Name)), 16).c_str(),
                Cell(win, 21).c_str(), Cell(Mean(r.turns), 13).c_str(), Cell(Mean(r.hpLeft), 13).c_str(),
                Cell(Mean(r.mpLeft), 13).c_str(), Mean(r.itemsUsed).c_str());
  }
}

// The first level whose win rate reaches `share`, as text ("-" when none does).
std::string LevelReaching(const BalanceCurve& curve, double share) {
  // Levels ascend, so this is the lowest swept level reaching share, even if a later level dips
  // below it. Example: rates 0.3, 0.6 and 0.4 at L1 to L3 with share 0.5 give "2".
  for (size_t i = 0; i < curve.levels.size(); ++i)
    if (curve.winRate[i] >= share) return std::to_string(curve.levels[i]);
  return "-";
}

std::vector<BalanceCurve> PrintSweep(const std::vector<int>& troops, const BalanceParty& party,
                                     const BalanceOptions& options) {
  // The range is parsed here, after RunBalance has printed its header line, so a bad --levels
  // fails after that line.
  const auto [first, last] = ParseLevels(options.levels);
  std::printf("party: %s, at each level\n", platform::EscapeControlCodes(Utf8(party.source)).c_str());
  std::printf("%s%s%s%s", Cell("troop", 6).c_str(), Cell("name", 16).c_str(), Cell("50%", 6).c_str(),
              Cell("95%", 6).c_str());
  for (int level = first; level <= last; ++level) std::printf(" %5s", ("L" + std::to_string(level)).c_str());
  std::printf("   (win %% at each level)\n");
  std::vector<BalanceCurve> curves;
  for (int id : troops) {
    BalanceCurve curve{Utf8(LcfMonGroup->ItemById(id)->Name), {}, {}};
    for (int level = first; level <= last; ++level) {
      curve.levels.push_back(level);
      // Each level runs options.battles battles, so the work is troops × levels × battles.
      curve.winRate.push_back(SimulateTroop(id, AtLevel(party, level), options.battles, options.seed).winRate);
    }
    std::printf("%s%s%s%s", Cell(std::to_string(id), 6).c_str(),
                Cell(platform::EscapeControlCodes(curve.name), 16).c_str(), Cell(LevelReaching(curve, 0.5), 6).c_str(),
                Cell(LevelReaching(curve, 0.95), 6).c_str());
    // " %5.1f" matches the " %5s" headers above, which keeps each rate under its level.
    for (double rate : curve.winRate) std::printf(" %5.1f", 100 * rate);
    std::printf("\n");
    curves.push_back(std::move(curve));
  }
  return curves;
}

int RunBalance(const BalanceOptions& options) {
  // Checks the folder and whether --plot comes without --levels before anything is loaded or
  // printed.
  if (auto fault = FindGameFolderFault(options.gameFolder)) throw std::runtime_error(fault->title + ": " + fault->text);
  if (!options.plot.empty() && options.levels.empty())
    throw std::runtime_error("--plot draws a level sweep: give --levels too.");
  SetGameFolder(options.gameFolder, "");
  // The code page is set before the database loads, and Utf8 uses it for every name printed later.
  platform::SetGameCodePage(ChooseGameFolderCodePage(options.gameFolder));
  TSTJMBPCWUWX database;
  try {
    database.Load(GameFolder);
  } catch (const std::exception& error) {
    throw std::runtime_error(std::string("The database does not read (torvel-data lint names the fault): ") +
                             error.what());
  }

  // Needs the loaded database: TroopsToRun looks troops up in LcfMonGroup.
  const std::vector<int> troops = TroopsToRun(options.troop);
  BalanceParty given;
  given.source = "given with --party";
  // Without --party, given.members stays empty, and each troop then gets the starting party.
  for (const auto& [actor, level] : ParsePairs(options.party, "--party")) {
    if (level < 1 || level > 99)
      throw std::runtime_error("--party gives actor " + std::to_string(actor) + " level " + std::to_string(level) +
                               "; levels are 1 to 99.");
    given.members.push_back({actor, level});
  }
  const std::vector<std::pair<int, int>> items = ParsePairs(options.items, "--items");
  std::string carried;
  for (const auto& [id, count] : items) {
    const TLcfItemItem* item = LcfItem->ItemById(id);
    if (count < 1 || count > 99)
      throw std::runtime_error("--items counts are 1 to 99, not " + std::to_string(count) + ".");
    if (!item)
      throw std::runtime_error("--items names item " + std::to_string(id) + ", which the database does not have.");
    // Item names stay in the game's code page here. The whole source line goes through Utf8 when
    // it is printed.
    carried += (carried.empty() ? "" : ", ") + std::to_string(count) + " " + item->Name;
  }
  // The party of each troop: the one given, or the starting party as it first meets the troop.
  const std::map<int, TroopMeeting> meetings = FindTroopMeetings();
  // With --party, every troop gets the given party. Otherwise the starting party is estimated from
  // the experience it has before first meeting that troop, and from 0 when no map leads to the
  // troop.
  auto partyFor = [&](int troop) {
    BalanceParty party = given;
    if (given.members.empty()) {
      const auto meeting = meetings.find(troop);
      party = meeting == meetings.end() ? EstimatedParty(0, "at its initial levels (no map leads to this troop)")
                                        : EstimatedParty(meeting->second.expBefore, MeetingText(meeting->second));
    }
    party.items = items;
    party.source += carried.empty() ? ", carrying no items" : ", carrying " + carried;
    // An estimated party can also come out empty, and then the fix is to name members with
    // --party.
    if (party.members.empty()) throw std::runtime_error("The party is empty: name its members with --party.");
    return party;
  };
  std::printf(
      "%d battles each, seed %u, the plain strategy (heal below a third, the strongest affordable skill, "
      "attack); turns as the battle counts them; 95 %% confidence intervals\n",
      options.battles, options.seed);
  if (options.levels.empty()) {
    std::map<int, BalanceParty> parties;
    // All parties are built before any row is printed, so a party error stops the run before the
    // table starts.
    for (int troop : troops) parties.emplace(troop, partyFor(troop));
    PrintOneLevel(troops, parties, options);
    return 0;
  }
  // The sweep sets every member's level: the party's members are what matters.
  BalanceParty party = given.members.empty() ? EstimatedParty(0, "") : given;
  if (given.members.empty()) party.source = "the starting party";
  party.items = items;
  party.source += carried.empty() ? ", carrying no items" : ", carrying " + carried;
  const std::vector<BalanceCurve> curves = PrintSweep(troops, party, options);
  // The plot is written only after the whole table has been printed.
  if (!options.plot.empty()) WriteBalancePlot(curves, options.plot);
  return 0;
}

const RegisterDataToolCommand kBalance{{
    "balance",
    "Show how hard each fight is: many simulated battles per troop, win rates by level, a plot",
    [](CLI::App& sub) -> std::function<int()> {
      // The options are shared with the returned runner, which outlives this setup lambda. CLI
      // fills them while it parses, and RunBalance reads them afterwards.
      auto options = std::make_shared<BalanceOptions>();
      sub.add_option("GAME", options->gameFolder, "game folder")->required();
      // PositiveNumber keeps 0 out of --troop, because 0 is reserved for running every troop.
      sub.add_option("--troop", options->troop, "only this troop")->check(CLI::PositiveNumber);
      sub.add_option("--party", options->party, "the party as ACTOR:LEVEL,... (default: the starting party)");
      sub.add_option("--items", options->items, "items the party carries into each battle, as ITEM:COUNT,...");
      sub.add_option("--battles", options->battles, "battles per troop and level (default 2000)")
          ->check(CLI::Range(1, 1000000));
      sub.add_option("--levels", options->levels, "sweep the party's level over a range, e.g. 1..20");
      sub.add_option("--seed", options->seed, "random seed (default 1): the same seed gives the same figures");
      sub.add_option("--plot", options->plot, "with --levels: draw the win rate against the level as a PNG");
      return [options] { return RunBalance(*options); };
    },
}};

}  // namespace
