#pragma once
// The player's command line: our options first, then the game's own positional arguments
// (test play or battle test, hide title, window, and the battle test's four values). Every
// option, its value and its help line live in one table (PlayerOptionTable), from which the
// usage and the help text are made.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

// What the command line asks of the program.
enum class PlayerRequest { Play, ShowHelp, ShowVersion };

// How the game is shown.
enum class ScreenChoice { Window, FullScreen };

struct PlayerOptions {
  PlayerRequest request = PlayerRequest::Play;
  std::string gameFolder;   // empty: the program's folder when it holds a game, else the shelf
  std::string gamesFolder;  // --games: the folder of games the shelf lists
  bool headless = false;
  std::optional<ScreenChoice> screen;  // --window or --fullscreen
  int frames = 0;                      // 0: until the game quits
  std::optional<uint32_t> seed;        // always set for headless runs (HeadlessSeed without --seed)
  bool seedGiven = false;              // --seed was on the command line (it wins over a script's seed)
  std::string inputScript;
  std::vector<std::pair<int, std::string>> screenshots;
  std::string audioOut;  // the whole mix of the run is written here as a wave file
  int zoom = 2;
  bool zoomGiven = false;               // --zoom was on the command line (it wins over the Zoom setting)
  std::string saveOnExit;               // the state is written here as a save file when the run ends
  std::string recordPath;               // the player's input is written here as an input script
  std::optional<uint32_t> randomInput;  // headless: random presses drawn from this seed
  std::optional<int> codePage;          // the game's code page, over its ini file and detection
  std::optional<std::string> language;  // the translation to play, over the player's choice for the game
  std::vector<std::string> arguments;   // the game's positional arguments

  // Positional argument `index` (1-based); missing ones read as the empty string.
  std::string Argument(size_t index) const {
    return index >= 1 && index <= arguments.size() ? arguments[index - 1] : std::string{};
  }
};

// One option of the command line as the help shows it.
struct PlayerOptionInfo {
  const char* name;   // "--game"
  const char* value;  // "DIR", or "" for an option without a value
  const char* help;   // one line
};

// Every option the player takes, in the order the help lists them.
std::span<const PlayerOptionInfo> PlayerOptionTable();

// The random seed of a headless run that names none, so that every run is reproducible.
inline constexpr uint32_t HeadlessSeed = 1;

// Parses argv. Raises std::invalid_argument with a readable message for a malformed option.
// --help and --version end the parsing: what follows them is not looked at.
PlayerOptions ParsePlayerOptions(const std::vector<std::string>& args);
// Without --game, a first positional argument that names an existing folder or a .zip file,
// and is none of the game's launch words, is the game ("torvel-rt mygame", "Open with").
void TakeGamePathArgument(PlayerOptions& options);
// The short usage printed with an option error: the synopsis and a pointer to --help.
std::string PlayerUsage();
// The whole help of --help: synopsis, every option, the game's arguments and the keys.
std::string PlayerHelp();
// "torvel-rt VERSION", the project's version.
std::string PlayerVersion();

// The game folder to open: the option's, else the program's folder when it holds a database;
// empty when neither names a game, and the shelf lets the player choose one.
std::string ChooseGameFolder(const PlayerOptions& options, const std::string& exeFolder);

// The folders the shelf lists games from: --games, else the GamesFolder setting's folder
// (`remembered`, platform/PlayerSettings.h), then the games folder in the user's data folder (`personalFolder` +
// "games/").
std::vector<std::string> ChooseGamesFolders(const PlayerOptions& options, const std::string& remembered,
                                            const std::string& personalFolder);

// The folder of the bundled demo game: share/torvel/demo/ of the install prefix when the player
// is installed, else the one in the build folder.
std::string BundledDemoFolder();
// Where the saves of a game go: its own folder, or the user's data folder (GetPersonalFolder)
// for a game folder that cannot be written, and for the bundled demo played in a window (the
// build folder is no place to keep them: cleaning it would delete them). Headless runs keep the
// demo's saves in its folder, so that tests stay inside their own files.
enum class SaveFolderChoice { InGameFolder, InUserFolder };
SaveFolderChoice ChooseSaveFolder(const std::string& gameFolder, bool gameFolderWritable, bool headless);

// The value of the user setting that remembers the screen mode ("Window" or "FullScreen").
inline constexpr const char* ScreenModeSetting = "ScreenMode";
const char* ScreenChoiceName(ScreenChoice choice);
// How to show the game. --window and --fullscreen decide when given. Otherwise a start with the
// game's own arguments follows them (a window when the third is "Window", else full screen, as
// the editor's test plays expect), and a plain start takes the remembered mode (the
// ScreenModeSetting's text), else a window.
ScreenChoice ChooseScreenMode(const PlayerOptions& options, const std::string& remembered);
