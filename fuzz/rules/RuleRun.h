#pragma once
// Plays a game of the rule fuzzer through the player's own entry (the main window object on the
// headless backend, as `torvel-rt --headless` does), with the random player's presses, and
// watches every frame with the checks of RuleChecks.h.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

struct TRuleRunOptions {
  // Frames of play from the start of the program: the logo and the title's New Game take the first
  // 300 or so.
  int frames = 900;
  // A run whose game is frozen at its last frame goes on until the freeze ends or this many
  // frozen frames make it a soft-lock.
  int softLockFrames = 3000;
  // A frame that takes longer is a hang. Generous: an instrumented frame takes milliseconds.
  std::chrono::milliseconds frameBudget{10000};
  uint32_t inputSeed = 1;
  // The positional arguments of the game ("STJMBPCW" for a test play); PlayRuleInput draws them
  // from the input when there are none.
  std::vector<std::string> arguments;
  // Where the state is saved when the run ends (the player's --save-on-exit), or "".
  std::string saveOnExit;
};

struct TRuleRunResult {
  std::string fault;      // the first fault the checks found, or ""
  std::string gameError;  // the message of an error that ended the game (a clean end), or ""
  int frames = 0;         // frames played
};

// Plays the game in folder `game`. A hang is reported through `onHang` from the watchdog's thread
// (the run cannot be stopped from there); every other fault ends the run and is returned.
TRuleRunResult PlayRuleGame(const std::filesystem::path& game, const TRuleRunOptions& options,
                            const std::function<void(const std::string&)>& onHang);

// A process-wide copy of the build folder's demo game into which each input's game is written:
// the game folder of the run, with the saves of the last run removed.
class TRuleGameFolder {
 public:
  explicit TRuleGameFolder(const std::filesystem::path& demo);
  ~TRuleGameFolder();
  // Writes the game of `bytes` into the folder and returns it.
  std::filesystem::path Prepare(std::span<const uint8_t> bytes) const;
  const std::filesystem::path& Demo() const { return demo_; }

 private:
  std::filesystem::path demo_, root_;
};

// The seed of the random player for an input: its hash.
uint32_t RuleInputSeed(std::span<const uint8_t> bytes);

// Plays one input: its game, its seed, the checks. The fault, or "" (also after a clean end).
// A hang calls `onHang`.
TRuleRunResult PlayRuleInput(const TRuleGameFolder& folder, std::span<const uint8_t> bytes,
                             const TRuleRunOptions& options, const std::function<void(const std::string&)>& onHang);
