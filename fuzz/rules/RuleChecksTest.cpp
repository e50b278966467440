// The rule fuzzer's checks must be able to fail: each is shown a hand-made fault (frames read by
// hand, or a small game played by the whole player) and a near case that is no fault.
#include <gtest/gtest.h>
#include <time.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "RuleChecks.h"
#include "RuleGame.h"
#include "RuleRun.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

TRuleFrame Frame(int number, uint64_t state, bool holds) {
  TRuleFrame frame;
  frame.frame = number;
  frame.state = state;
  frame.scriptHolds = holds;
  return frame;
}

TEST(RuleChecks, SoftLockIsTheSameStateForLongWhileAScriptHoldsTheGame) {
  struct Case {
    const char* name;
    bool holds;    // a script holds the game and nothing waits on the player
    int changeAt;  // the state changes at this frame (0: never)
    bool softLock;
  };
  for (const Case& c :
       {Case{"frozen under a script", true, 0, true}, Case{"a message waits for its key", false, 0, false},
        Case{"the state moves on", true, 150, false}}) {
    TRuleChecks checks(200);
    std::string fault;
    for (int f = 1; f <= 300 && fault.empty(); ++f)
      fault = checks.Observe(Frame(f, f >= c.changeAt && c.changeAt ? 2 : 1, c.holds));
    EXPECT_EQ(fault.find("soft-lock") != std::string::npos, c.softLock) << c.name << ": " << fault;
  }
}

TEST(RuleChecks, ABattlePageStartedTwiceInOneBattleIsAFault) {
  const auto battle = [](int number, std::vector<int> starts) {
    TRuleFrame frame = Frame(number, static_cast<uint64_t>(number), false);
    frame.inBattle = true;
    frame.troop = 3;
    frame.pageStarts = std::move(starts);
    return frame;
  };
  TRuleChecks checks(1000);
  EXPECT_EQ(checks.Observe(battle(1, {0, 1, 0})), "");
  EXPECT_EQ(checks.Observe(battle(2, {0, 1, 1})), "");
  // The next battle starts the same pages again: no fault.
  EXPECT_EQ(checks.Observe(Frame(3, 3, false)), "");
  EXPECT_EQ(checks.Observe(battle(4, {0, 1, 1})), "");
  // Within one battle a reset count that starts page 1 again, or a count of two, is.
  EXPECT_EQ(checks.Observe(battle(5, {0, 0, 0})), "");
  EXPECT_EQ(checks.Observe(battle(6, {0, 1, 0})), "battle page 1 of troop 3 started 2 times in one battle (frame 6)");
  TRuleChecks other(1000);
  EXPECT_NE(other.Observe(battle(1, {0, 0, 2})), "");
}

TEST(RuleChecks, HpAndMpStayWithinZeroAndTheirMaximum) {
  struct Case {
    TRuleBattler battler;
    const char* fault;
  };
  for (const Case& c : {Case{{"actor 1", 0, 50, 10, 10}, ""},
                        Case{{"actor 1", 51, 50, 0, 10}, "frame 9: HP of actor 1 is 51, outside 0..50"},
                        Case{{"monster 0", -1, 50, 0, 10}, "frame 9: HP of monster 0 is -1, outside 0..50"},
                        Case{{"monster 2", 5, 50, 11, 10}, "frame 9: MP of monster 2 is 11, outside 0..10"}}) {
    TRuleFrame frame = Frame(9, 1, false);
    frame.battlers = {c.battler};
    EXPECT_EQ(TRuleChecks(1000).Observe(frame), c.fault);
  }
}

TEST(RuleChecks, ASaveMustLoadBackToTheBytesItWasWrittenFrom) {
  std::vector<uint8_t> state;
  const auto encode = [&] { return state; };
  const auto faithful = [&](std::span<const uint8_t> bytes) { state.assign(bytes.begin(), bytes.end()); };
  // A load that drops the last byte (a field it does not read back).
  const auto lossy = [&](std::span<const uint8_t> bytes) { state.assign(bytes.begin(), bytes.end() - 1); };
  const std::vector<uint8_t> written = {1, 2, 3, 4};
  EXPECT_EQ(SaveRoundTripFault("slot 1", written, faithful, encode), "");
  EXPECT_EQ(SaveRoundTripFault("slot 1", written, lossy, encode),
            "slot 1 does not load back to the state it was written from: 4 bytes written, 3 after loading and "
            "saving again, the first difference at byte 3");
}

// Keeps this thread busy for `ms` milliseconds of its own processor time.
void Spin(int ms) {
  timespec start{}, now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
  do clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  while ((now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000 < ms);
}

TEST(RuleChecks, TheWatchdogCallsAFrameThatOutlastsItsBudgetOfWorkAHang) {
  std::atomic<int> hungFrame = 0;
  {
    TFrameWatchdog watchdog(std::chrono::milliseconds(300), [&](int frame) { hungFrame = frame; });
    for (int frame = 1; frame <= 10; ++frame) {
      Spin(20);
      watchdog.FrameEnded(frame);
    }
    // Sleeping is no work: a frame that waits for its turn on a busy machine is no hang.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_EQ(hungFrame, 0) << "frames that end in time";
    Spin(1000);
  }
  EXPECT_EQ(hungFrame, 11);
}

TEST(RuleBytes, OperandsStayInTheirRangeOrJustOutside) {
  std::mt19937 draw(5);
  std::vector<uint8_t> bytes(4000);
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(draw());
  TRuleBytes b(bytes);
  int below = 0, above = 0;
  while (!b.Exhausted()) {
    const int value = b.Operand(3, 9);
    ASSERT_GE(value, 2);
    ASSERT_LE(value, 10);
    below += value == 2;
    above += value == 10;
  }
  EXPECT_GT(below, 0);
  EXPECT_GT(above, 0);
  EXPECT_EQ(b.Operand(3, 9), 3) << "used up: the lowest in range";
}

// The demo game, whose first map gets the events `make` adds.
class HandMadeGame {
 public:
  HandMadeGame() {
    fs::copy(TORVEL_DEMO_GAME, Game(), fs::copy_options::recursive);
    for (const fs::directory_entry& entry : fs::directory_iterator(Game()))
      if (entry.path().filename().string().rfind("Save", 0) == 0) fs::remove_all(entry.path());
    database_.LoadFile(Game() / "TORVEL_RT.ldb");
    map_.LoadFile(Game() / TLcfMap::FileName(1));
    map_.Events.Clear();
  }
  fs::path Game() const { return fs::path(folder_.Path()) / "game"; }
  TLcfEventPageItem& AddEvent(int id, int x, int y, int trigger) {
    TLcfEventItem& event = map_.Events.Need(id);
    event.X = x;
    event.Y = y;
    TLcfEventPageItem& page = event.Pages.Need(1);
    page.Trigger = static_cast<uint8_t>(trigger);
    page.Layer = 1;
    page.CharSetName = "People";
    page.Script.Add({0, 0, "", {}});
    return page;
  }
  TLcfBattleEventPageItem& TroopPage(int troop) {
    TLcfMonGroupItem& group = LcfMonGroup->Get(troop);
    group.Pages.Clear();
    return group.Pages.Need(1);
  }
  TRuleRunResult Play(int frames, int softLockFrames, const std::string& saveOnExit = "") {
    const std::vector<uint8_t> data = database_.SaveToBytes();
    std::ofstream(Game() / "TORVEL_RT.ldb", std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    const std::vector<uint8_t> bytes = map_.SaveToBytes();
    std::ofstream(Game() / TLcfMap::FileName(1), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    TRuleRunOptions options;
    options.frames = frames;
    options.softLockFrames = softLockFrames;
    options.arguments = {"Normal"};
    options.saveOnExit = saveOnExit;
    return PlayRuleGame(Game(), options, [](const std::string& fault) { ADD_FAILURE() << fault; });
  }

 private:
  TempFolder folder_;
  TSTJMBPCWUWX database_;
  TLcfMap map_;
};

// The hero starts a walk of many steps on the field, and a battle begins before it ends, whose
// first page waits for all movement: the field's characters do not move in battle.
TEST(RuleRun, ABattlePageWaitingForTheFieldsMovesEnds) {
  HandMadeGame game;
  TLcfEventPageItem& starter = game.AddEvent(1, 0, 0, 3);
  starter.Layer = 0;
  starter.Script.Clear();
  starter.Script.Add({10210, 0, "", {0, 1, 1, 0}});  // switch 1 on
  starter.Script.Add({11330, 0, "", {10001, 1, 0, 1, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23}});
  starter.Script.Add({10710, 0, "", {0, 1, 0, 0, 0, 0, 0, 0, 0}});
  starter.Script.Add({12320, 0, "", {}});
  starter.Script.Add({0, 0, "", {}});
  TLcfBattleEventPageItem& page = game.TroopPage(1);
  page.Trigger.Flags = TLcfBattleEventTrigger::tfSwitchA;
  page.Trigger.SwitchA = 1;
  page.Script.Clear();
  page.Script.Add({11340, 0, "", {}});
  page.Script.Add({10110, 0, "waited", {}});
  page.Script.Add({0, 0, "", {}});
  const TRuleRunResult result = game.Play(900, 600);
  EXPECT_EQ(result.gameError, "");
  EXPECT_EQ(result.fault, "");
}

// A save the game wrote loads back to itself; the same file with a chunk of an id that no state
// object has (which loading passes over and saving does not write) does not.
TEST(RuleRun, ASaveInTheGameFolderThatDoesNotLoadBackIsAFault) {
  HandMadeGame game;
  const fs::path made = game.Game().parent_path() / "made.lsd";
  ASSERT_EQ(game.Play(400, 300, made.string()).fault, "");
  std::ifstream in(made, std::ios::binary);
  const std::vector<uint8_t> save{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_GT(save.size(), 100u);
  for (bool extraChunk : {false, true}) {
    std::vector<uint8_t> bytes = save;
    if (extraChunk) bytes.insert(bytes.end(), {120, 1, 0});  // chunk 120, one byte
    std::ofstream(game.Game() / "Save01.lsd", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const TRuleRunResult result = game.Play(400, 300);
    EXPECT_EQ(result.fault.find("the save Save01.lsd does not load back") != std::string::npos, extraChunk)
        << result.fault;
  }
}

// The hero is sent up into a wall of an event without skipping blocked moves, and the script
// waits for all movement: a wait that nothing ends. Skipping blocked moves ends it.
TEST(RuleRun, AWaitForAMoveThatNeverEndsIsASoftLockOfTheRunningGame) {
  for (int skip : {0, 1}) {
    HandMadeGame game;
    TLcfEventPageItem& starter = game.AddEvent(1, 0, 0, 3);
    starter.Layer = 0;
    starter.Script.Clear();
    starter.Script.Add({11330, 0, "", {10001, 8, 0, skip, 0}});  // the hero: move up
    starter.Script.Add({11340, 0, "", {}});
    starter.Script.Add({12320, 0, "", {}});
    starter.Script.Add({0, 0, "", {}});
    game.AddEvent(2, 8, 11, 0);  // above the hero's start (8, 12)
    const TRuleRunResult result = game.Play(500, 400);
    EXPECT_EQ(result.gameError, "");
    EXPECT_EQ(result.fault.find("soft-lock") != std::string::npos, skip == 0)
        << "skip " << skip << ": " << result.fault;
  }
}

}  // namespace
