/*
 * Reads the running game into a frame record and checks it against the play rules. ReadRuleFrame
 * folds the scene, switches, variables, the map characters' places and facing, and the field or
 * battle interpreter's frame positions and waits into one FNV-1a hash. It also gathers the
 * battle's page starts and the HP and MP of monsters and actors. TRuleChecks::Observe runs the
 * soft-lock, battle page and range checks in that order and returns the first message; the first
 * two keep counts across calls, so each call is taken as the next frame. SaveRoundTripFault
 * compares a save with its decode and re-encode, and TFrameWatchdog polls the game thread's
 * processor clock from its own thread.
 */
#include "RuleChecks.h"

#include <pthread.h>

#include <algorithm>
#include <cstring>

#include "app/GameScenes.h"
#include "battle/BattleSetup.h"
#include "battle/LGD_Monster.h"
#include "battle/LGD_Player.h"
#include "scenebase/LcfScene.h"
#include "scenes/LS_Battle.h"
#include "script/LGD_Scripter.h"
#include "world/LGD_Character.h"
#include "world/LGD_Event.h"
#include "world/LGD_Map.h"
#include "world/LGD_System.h"

uint64_t HashBytes(std::span<const uint8_t> bytes, uint64_t seed) {
  uint64_t hash = seed;
  // Each byte is xor-ed in, then multiplied by the 64-bit FNV prime; the product wraps modulo
  // 2^64.
  for (uint8_t byte : bytes) hash = (hash ^ byte) * 1099511628211ull;
  return hash;
}

namespace {

uint64_t HashInt(uint64_t hash, int64_t value) {
  uint8_t bytes[sizeof value];
  // The value's bytes go in the machine's own byte order.
  std::memcpy(bytes, &value, sizeof value);
  return HashBytes(bytes, hash);
}

// The positions of a script's frames and what it waits for, into the state hash.
uint64_t HashScript(uint64_t hash, const TLcfgBaseScripter& script) {
  // Each nested frame's position goes in, so a script that advances or calls deeper changes the
  // hash.
  for (int i = 0; i < script.Frames.Count(); ++i)
    hash = HashInt(hash, static_cast<const TLcfgScriptData*>(script.Frames.Items(i))->Index);
  hash = HashInt(hash, script.WaitFrames);
  return HashInt(hash, script.WaitMoves);
}

// The script waits on a key from the player (the key input command, a wait for Decision).
bool WaitsOnKeys(const TLcfgBaseScripter& script) { return script.KeyWait || script.DecisionWait; }

void AddUnit(std::vector<TRuleBattler>& battlers, std::string who, const TLcfgUnitItem& unit) {
  battlers.push_back({std::move(who), unit.Hp, unit.MaxHp(), unit.Mp, unit.MaxMp()});
}

}  // namespace

TRuleFrame ReadRuleFrame(int frame, bool waitsOnPlayer) {
  TRuleFrame out;
  out.frame = frame;
  if (!GameSystem) return out;
  uint64_t state = HashInt(14695981039346656037ull, GameSystem->Scene);
  state = HashBytes(GameSystem->Switches, state);
  state = HashBytes(GameSystem->Variables, state);
  if (GameMap) {
    for (int i = 0; i < GameMap->CharacterCount(); ++i) {
      const TLcfgCharacter* who = GameMap->Characters(i);
      if (!who) continue;
      // Position and facing of each character; a null slot is skipped and adds nothing.
      state = HashInt(HashInt(HashInt(state, who->X), who->Y), who->Direction);
    }
  }
  // Only a foreground interpreter's scripter is hashed; any other MapInterpreter leaves field
  // null, and then no field script can hold.
  const auto* foreground = dynamic_cast<const TForegroundInterpreter*>(MapInterpreter);
  const TLcfgScripter* field = foreground ? foreground->Scripter.get() : nullptr;
  if (field) state = HashScript(state, *field);
  // Battle needs both the scene and a live BattleScene, so a battle scene not yet made reads as
  // out of battle.
  out.inBattle = GameSystem->Scene == scBattle && BattleScene;
  if (out.inBattle) {
    const TLcfgBattleScripter& battle = BattleScene->Interpreter;
    state = HashScript(state, battle);
    out.troop = BattleSetup.Troop;
    out.pageStarts.assign(battle.PageStarts.begin(), battle.PageStarts.end());
    // The page holds only while it runs and waits on none of the scene's input, a key, Decision or
    // a message.
    out.scriptHolds = battle.IsRunning() && !waitsOnPlayer && !WaitsOnKeys(battle) && !battle.WaitMessage;
    for (int i = 0; i < BattleScene->Monsters.Count(); ++i)
      AddUnit(out.battlers, "monster " + std::to_string(i),
              *static_cast<const TLcfgMonsterItem*>(BattleScene->Monsters.Items(i)));
  } else if (GameSystem->Scene == scField && field) {
    // Outside a battle only the field scene's busy scripter can hold; other scenes leave
    // scriptHolds false.
    out.scriptHolds = field->IsBusy() && !waitsOnPlayer && !WaitsOnKeys(*field) && !field->WaitMessage;
  }
  if (GameActors) {
    for (int i = 0; i < GameActors->Count(); ++i) {
      const auto& actor = *static_cast<const TLcfgPlayerItem*>(GameActors->Items(i));
      AddUnit(out.battlers, "actor " + std::to_string(actor.Id), actor);
    }
  }
  out.state = state;
  return out;
}

std::string TRuleChecks::Observe(const TRuleFrame& frame) {
  std::string fault = SoftLockFault(frame);
  if (fault.empty()) fault = BattlePageFault(frame);
  if (fault.empty()) fault = RangeFault(frame);
  return fault;
}

std::string TRuleChecks::SoftLockFault(const TRuleFrame& frame) {
  const bool same = frame.state == lastState_;
  // Counts frames with an unchanged hash while a script holds; any change or release resets it to
  // 0. With softLockFrames_ 3 and one state from frame 10 on, frames 11, 12 and 13 give 1, 2 and
  // 3, and frame 13 reports.
  frozen_ = frame.scriptHolds && same ? frozen_ + 1 : 0;
  lastState_ = frame.state;
  if (frozen_ < softLockFrames_) return "";
  return "soft-lock: the same state for " + std::to_string(frozen_) + " frames up to frame " +
         std::to_string(frame.frame) + " while " + (frame.inBattle ? "a battle page" : "a script") +
         " held the game and nothing waited on the player";
}

std::string TRuleChecks::BattlePageFault(const TRuleFrame& frame) {
  if (!frame.inBattle) {
    wasInBattle_ = false;
    return "";
  }
  if (!wasInBattle_) {
    // The battle's first frame clears both counts, so starts from an earlier battle are not added.
    battleStarts_.assign(frame.pageStarts.size(), 0);
    lastStarts_.assign(frame.pageStarts.size(), 0);
    wasInBattle_ = true;
  }
  std::string fault;
  // Page 0 is skipped, and pages beyond the sizes seen at the battle's first frame are not
  // counted.
  for (size_t page = 1; page < frame.pageStarts.size() && page < lastStarts_.size(); ++page) {
    // A count that fell was reset: every start it shows now is new.
    const int before = frame.pageStarts[page] < lastStarts_[page] ? 0 : lastStarts_[page];
    battleStarts_[page] += frame.pageStarts[page] - before;
    lastStarts_[page] = frame.pageStarts[page];
    if (battleStarts_[page] > 1 && fault.empty())
      fault = "battle page " + std::to_string(page) + " of troop " + std::to_string(frame.troop) + " started " +
              std::to_string(battleStarts_[page]) + " times in one battle (frame " + std::to_string(frame.frame) + ")";
  }
  return fault;
}

std::string TRuleChecks::RangeFault(const TRuleFrame& frame) {
  for (const TRuleBattler& b : frame.battlers) {
    const auto outside = [&](const char* what, int value, int max) {
      return "frame " + std::to_string(frame.frame) + ": " + what + " of " + b.who + " is " + std::to_string(value) +
             ", outside 0.." + std::to_string(max);
    };
    // The first battler out of range ends the check; HP is looked at before MP.
    if (b.hp < 0 || b.hp > b.maxHp) return outside("HP", b.hp, b.maxHp);
    if (b.mp < 0 || b.mp > b.maxMp) return outside("MP", b.mp, b.maxMp);
  }
  return "";
}

std::string SaveRoundTripFault(std::string_view what, std::span<const uint8_t> written,
                               const std::function<void(std::span<const uint8_t>)>& decode,
                               const std::function<std::vector<uint8_t>()>& encode) {
  decode(written);
  const std::vector<uint8_t> again = encode();
  // The four-iterator forms also compare lengths, so a shorter or longer re-encoding differs.
  if (std::equal(written.begin(), written.end(), again.begin(), again.end())) return "";
  // When one encoding is a prefix of the other, the byte reported is the shorter one's length.
  const auto [first, ignored] = std::mismatch(written.begin(), written.end(), again.begin(), again.end());
  return std::string(what) + " does not load back to the state it was written from: " + std::to_string(written.size()) +
         " bytes written, " + std::to_string(again.size()) +
         " after loading and saving again, the first difference at byte " + std::to_string(first - written.begin());
}

namespace {

int64_t Nanoseconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

clockid_t ThisThreadsClock() {
  clockid_t clock = CLOCK_MONOTONIC;
  // Falls back to the monotonic clock when the thread's processor clock cannot be had, replacing
  // whatever the call wrote.
  if (pthread_getcpuclockid(pthread_self(), &clock) != 0) clock = CLOCK_MONOTONIC;
  return clock;
}

}  // namespace

TFrameWatchdog::TFrameWatchdog(std::chrono::milliseconds budget, std::function<void(int)> onHang)
    : budget_(budget), onHang_(std::move(onHang)), gameClock_(ThisThreadsClock()), lastEnd_(Nanoseconds(gameClock_)) {
  // The thread starts last, after every member it reads is set.
  thread_ = std::thread([this] { Watch(); });
}

TFrameWatchdog::~TFrameWatchdog() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  // Notified after the lock is released; the predicate then sees stop_, Watch returns and join
  // ends.
  wake_.notify_all();
  thread_.join();
}

void TFrameWatchdog::FrameEnded(int frame) {
  lastFrame_ = frame;
  // Read by the watch thread without the mutex; both fields are atomics, each read on its own.
  lastEnd_ = Nanoseconds(gameClock_);
}

void TFrameWatchdog::Watch() {
  // Polls ten times per budget, at least once a millisecond: 500 ms polls every 50 ms, 5 ms every
  // 1 ms.
  const auto step = std::max(budget_ / 10, std::chrono::milliseconds(1));
  const int64_t budget = std::chrono::duration_cast<std::chrono::nanoseconds>(budget_).count();
  std::unique_lock lock(mutex_);
  // wait_for returns true only once stop_ is set, which ends the loop; a timeout with stop_ false
  // checks the clock.
  while (!wake_.wait_for(lock, step, [this] { return stop_; })) {
    if (Nanoseconds(gameClock_) - lastEnd_.load() > budget) {
      // Reports the frame after the last that ended; the thread then returns, so onHang_ runs at
      // most once.
      onHang_(lastFrame_ + 1);
      return;
    }
  }
}
