#pragma once
// The player's command line: our options first, then the game's own positional arguments
// (test play or battle test, hide title, window, and the battle test's four values).
//
//   torvel-rt [--game DIR] [--headless] [--frames N] [--seed N] [--input FILE]
//             [--screenshot FRAME:FILE.png]... [--audio-out FILE.wav] [--zoom N]
//             [--save-on-exit FILE] [--record FILE] [--random-input SEED] [--code-page N] [--]
//             [ARG1 [ARG2 [ARG3 ...]]]

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct PlayerOptions {
  std::string gameFolder;  // empty: the program's folder when it holds a game, else the demo
  bool headless = false;
  int frames = 0;                // 0: until the game quits
  std::optional<uint32_t> seed;  // always set for headless runs (HeadlessSeed without --seed)
  bool seedGiven = false;        // --seed was on the command line (it wins over a script's seed)
  std::string inputScript;
  std::vector<std::pair<int, std::string>> screenshots;
  std::string audioOut;  // the whole mix of the run is written here as a wave file
  int zoom = 2;
  std::string saveOnExit;               // the state is written here as a save file when the run ends
  std::string recordPath;               // the player's input is written here as an input script
  std::optional<uint32_t> randomInput;  // headless: random presses drawn from this seed
  std::optional<int> codePage;          // the game's code page, over its ini file and detection
  std::vector<std::string> arguments;   // the game's positional arguments

  // Positional argument `index` (1-based); missing ones read as the empty string.
  std::string Argument(size_t index) const {
    return index >= 1 && index <= arguments.size() ? arguments[index - 1] : std::string{};
  }
};

// The random seed of a headless run that names none, so that every run is reproducible.
inline constexpr uint32_t HeadlessSeed = 1;

// Parses argv. Raises std::invalid_argument with a readable message for a malformed option.
PlayerOptions ParsePlayerOptions(const std::vector<std::string>& args);
// The usage text printed with an option error.
const char* PlayerUsage();
// The game folder to open: the option's, else the program's folder when it holds a database,
// else the bundled demo game.
std::string ChooseGameFolder(const PlayerOptions& options, const std::string& exeFolder);
