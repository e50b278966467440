/*
 * Turns the command line into PlayerOptions and builds the usage, help and version texts.
 * ParsePlayerOptions hands each option to TakeOption, refuses headless-only options in a window,
 * and then may take the first game argument as the game path. The Choose functions later combine
 * the parsed options with remembered settings and the installation's folders to pick the game, the
 * shelf folders, the save location and the screen mode.
 */
#include "app/PlayerOptions.h"

#include <array>
#include <cctype>
#include <filesystem>
#include <functional>
#include <stdexcept>

#include "files/GameFiles.h"
#include "platform/FileLookup.h"

#ifndef TORVEL_VERSION
// A build that defines no version reports this text.
#define TORVEL_VERSION "unknown"
#endif

namespace {

// The table's order is the order of the help lines. An empty value text marks an option that takes
// no value.
constexpr std::array kOptions = {
    PlayerOptionInfo{
        "--game", "PATH",
        "the game's folder or zip archive (else the player's own folder, if it holds a game, else the shelf)"},
    PlayerOptionInfo{"--games", "DIR", "the folder of games the shelf lists, over the GamesFolder setting"},
    PlayerOptionInfo{"--window", "", "play in a window; remembered for the next start"},
    PlayerOptionInfo{"--fullscreen", "", "play in full screen; remembered for the next start"},
    PlayerOptionInfo{"--zoom", "N", "the zoomed picture's scale (F5), 2 to 16; default 2"},
    PlayerOptionInfo{"--headless", "", "no window, sound device or real clock: for tests and tools"},
    PlayerOptionInfo{"--frames", "N", "stop after N frames (exit status 0)"},
    PlayerOptionInfo{"--seed", "N", "fixed random seed"},
    PlayerOptionInfo{"--input", "FILE", "scripted input and checks (headless; docs/headless.md)"},
    PlayerOptionInfo{"--screenshot", "FRAME:FILE.png", "write the picture of that frame (headless; repeatable)"},
    PlayerOptionInfo{"--audio-out", "FILE.wav", "write the mixed sound of the whole run"},
    PlayerOptionInfo{"--save-on-exit", "FILE", "write the game's state as a save file when the run ends"},
    PlayerOptionInfo{"--record", "FILE", "write the player's input as an input script"},
    PlayerOptionInfo{"--random-input", "SEED", "add random presses drawn from SEED (headless)"},
    PlayerOptionInfo{"--code-page", "N",
                     "the game's code page (932, 1252, 1250, 1251, 936, 949, 950), over its ini file"},
    PlayerOptionInfo{"--language", "NAME",
                     "play the game's translation Language/NAME (\"original\": its own language)"},
    PlayerOptionInfo{"--help", "", "show this help and exit"},
    PlayerOptionInfo{"--version", "", "show the player's version and exit"},
};

constexpr const char* kSynopsis =
    "Usage: torvel-rt [OPTION]... [GAME] [--] [STJMBPCW|BattleTest [HideTitle [Window [TROOP BACK COND "
    "TERRAIN]]]]\n";

// The help's second column starts here.
constexpr size_t kHelpColumn = 31;

constexpr const char* kGameArguments =
    "The game's own arguments, after the options, in this order and letter case:\n"
    "  STJMBPCW                     test play: no logo; F9 opens the debug scene\n"
    "  BattleTest                   battle test: troop TROOP on backdrop BACK, condition COND,\n"
    "                               terrain TERRAIN (the 4th to 7th arguments)\n"
    "  HideTitle                    (second) start without the title\n"
    "  Window                       (third) start in a window; game arguments without it start\n"
    "                               in full screen\n"
    "Other words only hold a place, as in: Normal ShowTitle Window.\n";

constexpr const char* kKeys =
    "Keys:\n"
    "  arrows, numeric pad          move\n"
    "  Space, Enter, Z              decide\n"
    "  Escape, X, C, V, B, N, Insert, numeric-pad 0\n"
    "                               cancel\n"
    "  F1                           settings (screen, zoom, sound, keys, games folder)\n"
    "  F4, Alt+Enter                switch between window and full screen\n"
    "  F5                           zoom the picture\n"
    "  F12                          restart the game\n"
    "  Tab (held)                   fast-forward, up to four times the speed\n"
    "  F8                           screenshot, written to Torvel/ in the picture folder\n"
    "A game controller works too.\n";

// The whole text must be a number in range: for "12x", used is 2 of 3 characters and it is
// refused. The exceptions that stoll throws for bad text or overflow both derive from logic_error,
// so every failure ends in one message, as in "--zoom expects a number from 2 to 16, not '17'".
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

// "  --game DIR" padded to the column of the help lines.
std::string OptionColumn(const PlayerOptionInfo& option) {
  // Example: "  --zoom N" is 10 characters, so 21 spaces bring the help text to column 31. A name
  // at or past column 31 gets a line break, and its help then starts under the column.
  std::string text = std::string("  ") + option.name;
  if (*option.value) text += std::string(" ") + option.value;
  text += text.size() < kHelpColumn ? std::string(kHelpColumn - text.size(), ' ')
                                    : std::string("\n") + std::string(kHelpColumn, ' ');
  return text;
}

// Takes the option `arg` (with its value from `value` where it has one) into `options`.
void TakeOption(PlayerOptions& options, const std::string& arg, const std::function<const std::string&()>& value) {
  // Only the options that take a value call value(), and each call consumes the next argument, so
  // a flag never swallows the argument after it.
  if (arg == "--game") {
    options.gameFolder = value();
  } else if (arg == "--games") {
    options.gamesFolder = value();
  } else if (arg == "--headless") {
    options.headless = true;
  } else if (arg == "--window" || arg == "--fullscreen") {
    options.screen = arg == "--window" ? ScreenChoice::Window : ScreenChoice::FullScreen;
  } else if (arg == "--frames") {
    options.frames = ParseNumber(arg, value(), 1, 100000000);
  } else if (arg == "--seed") {
    // seedGiven records that the seed came from the command line, whatever its value.
    options.seed = static_cast<uint32_t>(ParseNumber(arg, value(), 0, 2147483647));
    options.seedGiven = true;
  } else if (arg == "--input") {
    options.inputScript = value();
  } else if (arg == "--screenshot") {
    const std::string& shot = value();
    // Splits at the first colon, so "120:shot.png" gives frame 120 and the file "shot.png". Text
    // with no colon, or nothing after the colon, is refused.
    size_t colon = shot.find(':');
    if (colon == std::string::npos || colon + 1 >= shot.size())
      throw std::invalid_argument("--screenshot expects FRAME:FILE.png, not '" + shot + "'");
    options.screenshots.emplace_back(ParseNumber(arg, shot.substr(0, colon), 1, 100000000), shot.substr(colon + 1));
  } else if (arg == "--audio-out") {
    options.audioOut = value();
  } else if (arg == "--zoom") {
    options.zoom = ParseNumber(arg, value(), 2, 16);
    // zoomGiven marks a zoom that came from the command line.
    options.zoomGiven = true;
  } else if (arg == "--save-on-exit") {
    options.saveOnExit = value();
  } else if (arg == "--record") {
    options.recordPath = value();
  } else if (arg == "--random-input") {
    options.randomInput = static_cast<uint32_t>(ParseNumber(arg, value(), 0, 2147483647));
  } else if (arg == "--code-page") {
    options.codePage = ParseNumber(arg, value(), 1, 65535);
  } else if (arg == "--language") {
    options.language = value();
  } else {
    // A spelling the table does not handle is an error, not a positional argument.
    throw std::invalid_argument("unknown option " + arg);
  }
}

}  // namespace

std::span<const PlayerOptionInfo> PlayerOptionTable() { return kOptions; }

// The short usage for an argument error.
std::string PlayerUsage() { return std::string(kSynopsis) + "Try 'torvel-rt --help' for more.\n"; }

std::string PlayerHelp() {
  std::string text = kSynopsis;
  text +=
      "Plays a Torvel role-playing game: GAME, a game's folder or zip archive, may stand first in place of "
      "--game.\n\nOptions:\n";
  // Each table row becomes one help line: the padded name and value, then the help text.
  for (const PlayerOptionInfo& option : kOptions) text += OptionColumn(option) + option.help + "\n";
  text += std::string("\n") + kGameArguments + "\n" + kKeys;
  return text;
}

std::string PlayerVersion() { return std::string("torvel-rt ") + TORVEL_VERSION + "\n"; }

// Anything not starting with "--", and everything after a bare "--", goes to the game arguments in
// order. "--help" or "--version" returns at once, so later arguments are not checked.
PlayerOptions ParsePlayerOptions(const std::vector<std::string>& args) {
  PlayerOptions options;
  bool positionalOnly = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (positionalOnly || arg.rfind("--", 0) != 0) {
      options.arguments.push_back(arg);
      continue;
    }
    if (arg == "--") {
      positionalOnly = true;
      continue;
    }
    if (arg == "--help" || arg == "--version") {
      options.request = arg == "--help" ? PlayerRequest::ShowHelp : PlayerRequest::ShowVersion;
      return options;
    }
    // The value lambda moves i forward, so the loop's own increment steps past the consumed value;
    // an option at the end of the list throws.
    TakeOption(options, arg, [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument(arg + " expects a value");
      return args[++i];
    });
  }
  // A window takes its input from the keyboard and its screenshots from F8: these options would
  // be left unused there, so they are refused rather than ignored.
  if (options.randomInput && !options.headless) throw std::invalid_argument("--random-input needs --headless");
  if (!options.inputScript.empty() && !options.headless) throw std::invalid_argument("--input needs --headless");
  if (!options.screenshots.empty() && !options.headless) throw std::invalid_argument("--screenshot needs --headless");
  // A headless run whose seed is still zero takes HeadlessSeed, so an unseeded headless run
  // repeats.
  if (options.headless && !options.seed) options.seed = HeadlessSeed;
  // Runs after the checks, so the game path is taken only from a command line that parsed.
  TakeGamePathArgument(options);
  return options;
}

void TakeGamePathArgument(PlayerOptions& options) {
  // An explicit --game wins, and the first argument then stays a game argument.
  if (!options.gameFolder.empty() || options.arguments.empty()) return;
  const std::string& first = options.arguments.front();
  // The game's own argument words are never taken as a path, even if a folder of that name exists.
  for (const char* word : {"BattleTest", "STJMBPCW", "HideTitle", "Window"})
    if (first == word) return;
  std::error_code error;
  const std::filesystem::path path(first);
  std::string extension = path.extension().string();
  // The extension is lowercased, so ".ZIP" counts as an archive.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The error_code overloads make a missing or unreadable path answer false instead of throwing.
  const bool isGame = std::filesystem::is_directory(path, error) ||
                      (extension == ".zip" && std::filesystem::is_regular_file(path, error));
  if (!isGame) return;
  options.gameFolder = first;
  options.arguments.erase(options.arguments.begin());
}

// An explicit folder wins. Next comes the player's own folder, when a lookup in it finds
// TORVEL_RT.ldb. Otherwise the answer is empty.
std::string ChooseGameFolder(const PlayerOptions& options, const std::string& exeFolder) {
  if (!options.gameFolder.empty()) return options.gameFolder;
  if (!platform::FindFileNoCase(exeFolder, "TORVEL_RT.ldb", platform::EntryKind::File).empty()) return exeFolder;
  return {};
}

std::vector<std::string> ChooseGamesFolders(const PlayerOptions& options, const std::string& remembered,
                                            const std::string& personalFolder) {
  std::vector<std::string> folders;
  // The command line's games folder replaces the remembered one; the personal games folder is
  // always added last.
  const std::string& chosen = options.gamesFolder.empty() ? remembered : options.gamesFolder;
  if (!chosen.empty()) folders.push_back(platform::WithTrailingSeparator(chosen));
  folders.push_back(personalFolder + "games/");
  return folders;
}

std::string BundledDemoFolder() {
  // Installed, the demo lies in the prefix's share folder beside the program's bin folder; run
  // from the build tree, in the build folder.
  static const std::string folder = [] {
    const std::string installed =
        (std::filesystem::path(GetExeFolder()) / "../share/torvel/demo/").lexically_normal().string();
    if (!platform::FindFileNoCase(installed, "TORVEL_RT.ldb", platform::EntryKind::File).empty()) return installed;
    return std::string(TORVEL_DEMO_GAME);
  }();
  return folder;
}

SaveFolderChoice ChooseSaveFolder(const std::string& gameFolder, bool gameFolderWritable, bool headless) {
  // Order of the cases: a game folder that cannot be written always saves to the user folder, a
  // headless run saves in the game folder, and otherwise only the bundled demo saves to the user
  // folder.
  if (!gameFolderWritable) return SaveFolderChoice::InUserFolder;
  if (headless) return SaveFolderChoice::InGameFolder;
  std::error_code error;
  const auto normalized = [&error](const std::string& folder) {
    // Appending "" ends both paths with a separator, so "x/demo" and "x/demo/" compare equal;
    // errors in the normalization are ignored.
    return std::filesystem::weakly_canonical(std::filesystem::absolute(folder, error), error) / "";
  };
  return normalized(gameFolder) == normalized(BundledDemoFolder()) ? SaveFolderChoice::InUserFolder
                                                                   : SaveFolderChoice::InGameFolder;
}

const char* ScreenChoiceName(ScreenChoice choice) { return choice == ScreenChoice::Window ? "Window" : "FullScreen"; }

// Precedence: --window or --fullscreen, then the game arguments, where any argument list without
// "Window" in that place means full screen. Last comes the remembered text, where only exactly
// "FullScreen" gives full screen, and anything else, empty included, gives a window.
ScreenChoice ChooseScreenMode(const PlayerOptions& options, const std::string& remembered) {
  if (options.screen) return *options.screen;
  if (!options.arguments.empty())
    return options.Argument(3) == "Window" ? ScreenChoice::Window : ScreenChoice::FullScreen;
  return remembered == ScreenChoiceName(ScreenChoice::FullScreen) ? ScreenChoice::FullScreen : ScreenChoice::Window;
}
