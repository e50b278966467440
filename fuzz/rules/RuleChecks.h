#pragma once
// What the rule fuzzer reports besides crashes and sanitizer findings. Each frame of the running
// game is read into a TRuleFrame (ReadRuleFrame, from the game's own state objects) and handed to
// TRuleChecks, which answers the first fault it sees:
//
// - a soft-lock: the same state for `softLockFrames` frames in a row while a script holds the
//   game (the field's foreground interpreter or a battle page is running) and nothing
//   waits on the player (no message, choice, number or key input, no battle command window), so
//   no input the random player gives can end it. The picture is no measure: animated tiles,
//   weather and a repeating flash change it while such a wait holds the game for good;
// - a battle event page started a second time in one battle (each starts at most once);
// - HP or MP of an actor or a monster outside 0 to its maximum.
//
// The two checks that are not about one frame: TFrameWatchdog, a frame that does not end within
// its time budget (a hang), and SaveRoundTripFault, a save that does not load back to the state it
// was written from.

#include <time.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

struct TRuleBattler {
  std::string who;  // "actor 2", "monster 0"
  int hp = 0, maxHp = 0, mp = 0, maxMp = 0;
};

struct TRuleFrame {
  int frame = 0;
  uint64_t state = 0;  // a hash of the scene, switches, variables, characters and scripts
  // A script holds the game (the field's foreground interpreter or a running battle page) and
  // nothing waits on the player.
  bool scriptHolds = false;
  bool inBattle = false;
  int troop = 0;
  // Battle event pages started since the battle interpreter was last reset, by page (from 1).
  std::vector<int> pageStarts;
  std::vector<TRuleBattler> battlers;
};

class TRuleChecks {
 public:
  explicit TRuleChecks(int softLockFrames) : softLockFrames_(softLockFrames) {}
  // The fault this frame shows (a sentence naming the frame), or "".
  std::string Observe(const TRuleFrame& frame);
  // Frames in a row, up to the last observed, with the same state while a script held
  // the game.
  int FrozenFrames() const { return frozen_; }

 private:
  std::string SoftLockFault(const TRuleFrame& frame);
  std::string BattlePageFault(const TRuleFrame& frame);
  static std::string RangeFault(const TRuleFrame& frame);

  int softLockFrames_;
  int frozen_ = 0;
  uint64_t lastState_ = 0;
  bool wasInBattle_ = false;
  std::vector<int> lastStarts_;    // the battle interpreter's counts at the last frame
  std::vector<int> battleStarts_;  // starts seen in this battle, by page
};

// Reads the frame from the running game's state objects (GameSystem, the map, the interpreters,
// the actors, the battle scene). `waitsOnPlayer` is
// what the scene told the backend it waits for (a message's key, the battle's party command).
TRuleFrame ReadRuleFrame(int frame, bool waitsOnPlayer);

// A 64-bit FNV-1a hash, `seed` the hash so far.
uint64_t HashBytes(std::span<const uint8_t> bytes, uint64_t seed = 14695981039346656037ull);

// Encodes the state, decodes what was encoded and encodes again: "" when both encodings are the
// same, else the fault naming `what` and the first byte that differs.
std::string SaveRoundTripFault(std::string_view what, std::span<const uint8_t> written,
                               const std::function<void(std::span<const uint8_t>)>& decode,
                               const std::function<std::vector<uint8_t>()>& encode);

// Watches the frames from another thread: when the thread that made the watchdog (the game's) has
// used `budget` of processor time since the last frame ended (or the watch began) without another
// ending, `onHang` is called once with the frame that did not end. Processor time, not the clock:
// a run on a busy machine (at nice 19 beside builds) waits for its turn without hanging.
class TFrameWatchdog {
 public:
  TFrameWatchdog(std::chrono::milliseconds budget, std::function<void(int frame)> onHang);
  ~TFrameWatchdog();
  TFrameWatchdog(const TFrameWatchdog&) = delete;
  TFrameWatchdog& operator=(const TFrameWatchdog&) = delete;
  // Frame `frame` has ended; the next one has its whole budget.
  void FrameEnded(int frame);

 private:
  void Watch();

  std::chrono::milliseconds budget_;
  std::function<void(int)> onHang_;
  // The game thread's processor clock, and its time at the last frame's end, in nanoseconds.
  clockid_t gameClock_;
  std::atomic<int64_t> lastEnd_;
  std::atomic<int> lastFrame_{0};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread thread_;
};
