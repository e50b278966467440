/*
 * Turns the command line into PlayerOptions and picks the game folder. ParsePlayerOptions walks
 * the arguments once. Words not starting with "--", and every word after a bare "--", become the
 * game's positional arguments. Each known option is read with its value, numbers going through
 * ParseNumber, and a malformed or unknown option raises std::invalid_argument. After the loop the
 * headless-only options are checked and a headless run gets its default seed, while
 * ChooseGameFolder takes the parsed options and the program's folder.
 */
#include "startup/PlayerOptions.h"

#include <stdexcept>

#include "platform/FileLookup.h"

namespace {

// Accepts only text that std::stoll reads completely and whose value lies in [min, max]. Anything
// else ends in one message naming the option and the range, including std::stoll's own
// invalid_argument and out_of_range, which are both std::logic_error. For example "12x" stops
// after two characters, so used is 2, not the size 3, and it is refused.
int ParseNumber(const std::string& option, const std::string& text, long long min, long long max) {
  try {
    size_t used = 0;
    long long value = std::stoll(text, &used);
    if (used == text.size() && value >= min && value <= max) return static_cast<int>(value);
  } catch (const std::logic_error&) {
  }
  throw std::invalid_argument(option + " expects a number from " + std::to_string(min) + " to " + std::to_string(max) +
                              ", not '" + text + "'");
}

}  // namespace

const char* PlayerUsage() {
  return "usage: torvel-rt [--game DIR] [--headless] [--frames N] [--seed N] [--input FILE]\n"
         "                 [--screenshot FRAME:FILE.png]... [--audio-out FILE.wav] [--zoom N]\n"
         "                 [--save-on-exit FILE] [--record FILE] [--random-input SEED] [--code-page N] [--]\n"
         "                 [STJMBPCW|BattleTest [HideTitle [Window [TROOP BACK COND TERRAIN]]]]\n";
}

PlayerOptions ParsePlayerOptions(const std::vector<std::string>& args) {
  PlayerOptions options;
  bool positionalOnly = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A word with a single dash, such as "-x", is positional too, since only a "--" prefix marks
    // an option.
    if (positionalOnly || arg.rfind("--", 0) != 0) {
      options.arguments.push_back(arg);
      continue;
    }
    if (arg == "--") {
      positionalOnly = true;
      continue;
    }
    // Takes the next word as the option's value and moves i past it, so that word is never read as
    // an option itself: "--game --headless" names a folder called "--headless". A missing last
    // value raises.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument(arg + " expects a value");
      return args[++i];
    };
    if (arg == "--game") {
      options.gameFolder = value();
    } else if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--frames") {
      options.frames = ParseNumber(arg, value(), 1, 100000000);
    } else if (arg == "--seed") {
      // The range stops at 2147483647, so the int from ParseNumber converts to uint32_t without
      // wrapping.
      options.seed = static_cast<uint32_t>(ParseNumber(arg, value(), 0, 2147483647));
      options.seedGiven = true;
    } else if (arg == "--input") {
      options.inputScript = value();
    } else if (arg == "--screenshot") {
      const std::string& shot = value();
      // "120:a.png" splits at the first colon into frame 120 and file "a.png". No colon, or
      // nothing after it, is refused here; an empty or non-numeric frame part is refused by
      // ParseNumber.
      size_t colon = shot.find(':');
      if (colon == std::string::npos || colon + 1 >= shot.size())
        throw std::invalid_argument("--screenshot expects FRAME:FILE.png, not '" + shot + "'");
      options.screenshots.emplace_back(ParseNumber(arg, shot.substr(0, colon), 1, 100000000), shot.substr(colon + 1));
    } else if (arg == "--audio-out") {
      options.audioOut = value();
    } else if (arg == "--zoom") {
      // Zoom 1 is refused; the default is 2.
      options.zoom = ParseNumber(arg, value(), 2, 16);
    } else if (arg == "--save-on-exit") {
      options.saveOnExit = value();
    } else if (arg == "--record") {
      options.recordPath = value();
    } else if (arg == "--random-input") {
      options.randomInput = static_cast<uint32_t>(ParseNumber(arg, value(), 0, 2147483647));
    } else if (arg == "--code-page") {
      options.codePage = ParseNumber(arg, value(), 1, 65535);
    } else {
      throw std::invalid_argument("unknown option " + arg);
    }
  }
  // A window takes its input from the keyboard and its screenshots from F8: these options would
  // be left unused there, so they are refused rather than ignored.
  if (options.randomInput && !options.headless) throw std::invalid_argument("--random-input needs --headless");
  if (!options.inputScript.empty() && !options.headless) throw std::invalid_argument("--input needs --headless");
  if (!options.screenshots.empty() && !options.headless) throw std::invalid_argument("--screenshot needs --headless");
  // seed is an optional, so an explicit --seed 0 counts as set and is kept; only an absent seed
  // becomes HeadlessSeed.
  if (options.headless && !options.seed) options.seed = HeadlessSeed;
  return options;
}

// The --game folder is used as given. Otherwise the program's folder is used when a
// case-insensitive lookup finds the database file there, else TORVEL_DEMO_GAME.
std::string ChooseGameFolder(const PlayerOptions& options, const std::string& exeFolder) {
  if (!options.gameFolder.empty()) return options.gameFolder;
  if (!platform::FindFileNoCase(exeFolder, "TORVEL_RT.ldb", platform::EntryKind::File).empty()) return exeFolder;
  return TORVEL_DEMO_GAME;
}
