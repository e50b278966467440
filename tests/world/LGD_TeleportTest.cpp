// Teleport destinations and common-event states: their lists, lookups, the teleport itself and
// their save encoding.
#include <gtest/gtest.h>

#include "data/LD_MapTree.h"
#include "data/LD_RecordParts.h"
#include "data/RecordCoding.h"
#include "platform/Assertion.h"
#include "world/LGD_CmnEvent.h"
#include "world/LGD_System.h"
#include "world/LGD_Teleport.h"
#include "world/MapWorld.h"

namespace {

// A fresh list already holds one entry, the escape target with id 0. SetTarget with an id that is
// present replaces that entry, so the three calls below for ids 7, 2 and 7 add only two entries,
// for a count of 3.
TEST(TeleportTargets, EscapeItemAndDestinations) {
  TLcfgTeleport targets;
  ASSERT_EQ(targets.Count(), 1);
  EXPECT_EQ(targets.EscapeTarget().Id, 0);

  targets.SetTarget(7, 3, 4, true, 12);
  targets.SetTarget(2, 1, 1, false, 0);
  targets.SetTarget(7, 9, 8, false, 0);  // replaces
  ASSERT_EQ(targets.Count(), 3);
  EXPECT_EQ(targets.TargetById(7).X, 9);
  // The replacing call passed false and 0, and SwitchOn now reads 0: replacement overwrites every
  // field, not only the position.
  EXPECT_EQ(targets.TargetById(7).SwitchOn, 0);
  EXPECT_EQ(targets.TargetAt(1).Id, 2);

  targets.RemoveTarget(2);
  targets.RemoveTarget(40);  // absent: nothing
  ASSERT_EQ(targets.Count(), 2);
  EXPECT_EQ(targets.TargetById(7).Y, 8);  // ids of the others stay
  // Removing id 0 drops the escape target itself. After that, EscapeTarget, an absent id and an
  // index past Count all fail an assertion instead of returning a default, until ResetTargets
  // brings back the single escape entry.
  targets.RemoveTarget(0);
  EXPECT_THROW(targets.EscapeTarget(), EAssertionFailed);
  EXPECT_THROW(targets.TargetById(2), EAssertionFailed);
  EXPECT_THROW(targets.TargetAt(5), EAssertionFailed);
  targets.ResetTargets();
  EXPECT_EQ(targets.Count(), 1);
}

TEST(TeleportTargets, RoundTripAndOldSavesWithoutEscapeItem) {
  TLcfgTeleport targets;
  targets.EscapeTarget().MapId = 3;
  targets.SetTarget(5, 10, 11, true, 300);
  Bytes saved = Encode(targets);
  TLcfgTeleport copy;
  Decode(copy, saved);
  // Re-encoding the decoded copy must give the same bytes, so no field is lost or reordered.
  EXPECT_EQ(Encode(copy), saved);
  EXPECT_EQ(copy.TargetById(5).SwitchId, 300);

  // A save without the escape target still decodes to a list that has one, with map 0: the count
  // is 2, the escape entry plus id 5.
  targets.RemoveTarget(0);
  Decode(copy, Encode(targets));
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.EscapeTarget().MapId, 0);
}

// Target 9 is an area entry whose parent is 4, so the hero lands on map 4, not 9. The call places
// the hero through SetPosition exactly once, turns it from left to down, forces it out of a
// vehicle once, and sets switch 3 because the target's switch flag is set.
TEST(TeleportTargets, TeleportGoesToTheAreasParentFacingDown) {
  MapWorld world;
  TLcfgSystem system;
  GameSystem = &system;
  TSTJMBPCWUW tree;
  MapTree = &tree;
  TSTJMBPCWUWItem& area = tree.Need(9);
  area.EntryType = meArea;
  area.ParentId = 4;
  struct Positioned : TestCharacter {
    void SetPosition(int map, int x, int y) override {
      TestCharacter::SetPosition(map, x, y);
      ++placed;
    }
    int placed = 0;
  } hero;
  world.map.Hero = &hero;
  int leftVehicle = 0;
  world.mapLinks.forceLeaveVehicle = [&] { ++leftVehicle; };
  hero.Direction = hero.Facing = cdLeft;

  TLcfgTeleport targets;
  targets.SetTarget(9, 6, 7, true, 3);
  targets.TeleportTo(targets.TargetById(9));
  EXPECT_EQ(hero.MapId, 4);
  EXPECT_EQ(hero.X, 6);
  EXPECT_EQ(hero.Y, 7);
  EXPECT_EQ(hero.placed, 1);
  EXPECT_EQ(hero.Facing, cdDown);
  EXPECT_EQ(leftVehicle, 1);
  EXPECT_TRUE(system.GetSwitch(3));

  targets.SetTarget(0, 1, 1, false, 0);
  try {
    // The escape target points at map 0, which the tree lacks, so the teleport throws the script
    // error instead of moving the hero.
    targets.TeleportTo(targets.EscapeTarget());
    FAIL() << "teleported to map 0";
  } catch (const ERecordNotFound& e) {
    EXPECT_STREQ(e.what(), "Event script referenced a map that does not exist.");
  }
  // The globals point at this test's locals, so they are cleared before those go out of scope.
  MapTree = nullptr;
  GameSystem = nullptr;
}

// A script state that records what the common-event rules ask of it.
class RecordingScript : public TLcfgScriptState {
 public:
  // Reports a script once Start has run, so the rules see a running script from the second frame
  // on.
  bool HasScript() const override { return started > 0; }
  void Start(const TLcfEventScriptList& script, int owner) override {
    ++started;
    lines = script.Count();
    ownerId = owner;
  }
  void RunFrame() override { ++frames; }
  int started = 0, lines = 0, ownerId = -1, frames = 0;
};

// The factory makes every state's Interpreter a RecordingScript, which is what lets Script cast it
// back; the destructor undoes both globals.
class CommonEventStatesTest : public ::testing::Test {
 protected:
  CommonEventStatesTest() {
    GameSystem = &system;
    for (int id = 1; id <= 3; ++id) database.CommonEvent.Need(id);
    SetScriptStateFactory([]() -> std::unique_ptr<TLcfgScriptState> { return std::make_unique<RecordingScript>(); });
  }
  ~CommonEventStatesTest() override {
    SetScriptStateFactory(nullptr);
    GameSystem = nullptr;
  }
  static RecordingScript& Script(TLcfgCommonEventItem& item) {
    return static_cast<RecordingScript&>(*item.Interpreter);
  }

  TSTJMBPCWUWX database;
  TLcfgSystem system;
};

// StateOf takes a zero-based position: position 2 holds id 3 and position 3 throws.
TEST_F(CommonEventStatesTest, OneStatePerCommonEvent) {
  TLcfgCommonEvent states;
  states.ResetStates();
  ASSERT_EQ(states.Count(), 3);
  EXPECT_EQ(states.StateOf(2).Id, 3);
  try {
    states.StateOf(3);
    FAIL() << "a fourth state";
  } catch (const ERecordNotFound& e) {
    EXPECT_STREQ(e.what(), "Event script referenced a common event that does not exist.");
  }
  // A database with the largest id there is: one more state, not one for every id below it.
  database.CommonEvent.Need(2147483647);
  // States follow the records that exist, so id 2147483647 adds one state, and an absent id gives
  // a null item.
  states.ResetStates();
  ASSERT_EQ(states.Count(), 4);
  EXPECT_EQ(states.StateOf(3).Id, 2147483647);
  EXPECT_EQ(states.ItemById(100), nullptr);
}

TEST_F(CommonEventStatesTest, ParallelEventsRunWhileTheirSwitchIsOn) {
  TLcfCommonEventItem& record = database.CommonEvent.Get(1);
  record.Trigger = ctParallel;
  record.SwitchCondition = 1;
  record.SwitchId = 5;
  TLcfEventScriptLine line;
  line.Code = 10110;
  record.Script.Clear();
  record.Script.Add(line);
  record.Script.Add(TLcfEventScriptLine{});  // the closing line

  TLcfgCommonEvent states;
  states.ResetStates();
  TLcfgCommonEventItem& state = states.StateOf(0);
  // Switch 5 is still off, so nothing runs. Once it is on, the first call starts the script with
  // owner 0 and runs a frame, and the second only runs a frame.
  states.RunParallel(state);
  EXPECT_EQ(Script(state).frames, 0);
  system.SetSwitch(5, true);
  states.RunParallel(state);
  states.RunParallel(state);
  EXPECT_EQ(Script(state).started, 1);  // started once, then continued
  EXPECT_EQ(Script(state).ownerId, 0);
  EXPECT_EQ(Script(state).frames, 2);

  record.Trigger = ctAutoStart;
  // An autostart event no longer runs as parallel. It is ready only while its switch condition
  // holds, and never when its script is just the closing line.
  states.RunParallel(state);
  EXPECT_EQ(Script(state).frames, 2);
  EXPECT_TRUE(states.AutoStartReady(state));
  system.SetSwitch(5, false);
  EXPECT_FALSE(states.AutoStartReady(state));
  record.SwitchCondition = 0;
  record.Script.SetEndOnly();  // only the closing line
  EXPECT_FALSE(states.AutoStartReady(state));
}

TEST_F(CommonEventStatesTest, SavedStatesAreReadOnlyForTheSameDatabase) {
  // Without a factory the states keep the saved interpreter chunks unread.
  SetScriptStateFactory(nullptr);  // the states that only keep what a save holds
  database.System.SaveCount = 6;
  TLcfgCommonEvent states;
  states.ResetStates();
  // A saved interpreter's chunks, kept as they are.
  const Bytes interpreter = {1, 1, 7, 2, 2, 0x81, 0x00, 0};
  ByteReader reader(interpreter);
  states.StateOf(1).Interpreter->LoadFromStream(reader);
  Bytes saved = Encode(states);

  for (int counter : {6, 5}) {
    TLcfgCommonEvent copy;
    copy.ResetStates();
    ByteReader stream(saved);
    // A save counter equal to the database's (6) keeps the chunks byte for byte, while 5 drops
    // them, yet the stream still ends after the list.
    copy.LoadStates(stream, counter);
    EXPECT_TRUE(stream.AtEnd()) << "the saved list is read past in every case";
    ASSERT_EQ(copy.Count(), 3);
    if (counter == 6) {
      EXPECT_EQ(Encode(copy), saved);
    } else {
      EXPECT_TRUE(copy.StateOf(1).Interpreter->KeptChunks().empty());
    }
  }

  // A save of a smaller database still gets a state for every common event.
  database.CommonEvent.Need(4);
  TLcfgCommonEvent grown;
  ByteReader stream(saved);
  // Loading three saved states into a database of four still yields four states.
  grown.LoadStates(stream, 6);
  EXPECT_EQ(grown.Count(), 4);
}

}  // namespace
