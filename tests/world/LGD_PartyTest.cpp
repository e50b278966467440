// The hero: walking by input and through walls in a test play, touch and action triggers with
// the counter's reach, the menu request, encounter chances and the step the generator gives,
// the camera on a looping map, and the vehicles.
#include <gtest/gtest.h>

#include <cmath>

#include "data/RecordCoding.h"
#include "platform/Random.h"
#include "world/EventWorld.h"

namespace {

// Hold directions follow the numeric keypad (6 right, 2 down, 4 left), and the hero starts at (5,
// 5). Only a test play with Ctrl held walks onto the wall at (6, 5), and doing so never sets
// Through.
TEST(HeroWalk, InputStepsAndWallsStopUnlessATestPlayHoldsCtrl) {
  struct Case {
    const char* name;
    bool testPlay, ctrl;
    int expectedX;
  };
  const Case cases[] = {
      {"wall stops", false, false, 5},
      {"ctrl outside a test play", false, true, 5},
      {"test play without ctrl", true, false, 5},
      {"test play with ctrl", true, true, 6},
  };
  for (const Case& c : cases) {
    EventWorld world;
    world.unit.Lower.SetCell(6, 5, kWallTile);
    world.hero.TestPlay = c.testPlay;
    world.keys.Buttons = c.ctrl ? ButtonBit(ibCtrl) : 0;
    world.Hold(6, 1);
    EXPECT_EQ(world.hero.X, c.expectedX) << c.name;
    EXPECT_FALSE(world.hero.Through) << c.name;
  }
  // On open ground one step down moves Y from 5 to 6 and counts one party step.
  EventWorld world;
  world.Hold(2, 1);
  EXPECT_EQ(world.hero.Y, 6);
  EXPECT_EQ(world.party.StepCount, 1);
}

// A below-layer event does not block the hero, who reaches x = 6. The start request waits until
// the step's movement ends, and 20 frames are enough for that.
TEST(HeroTouch, SteppingOntoABelowEventStartsItAtTheEndOfTheStep) {
  EventWorld world;
  world.AddEvent(1, 6, 5, etHeroTouch, clBelow);
  world.Refresh();
  world.Hold(6, 1);
  EXPECT_EQ(world.hero.X, 6);
  EXPECT_FALSE(world.State(1).StartRequested) << "not before the step ends";
  for (int i = 0; i < 20; ++i) world.Step();
  EXPECT_TRUE(world.State(1).StartRequested);
}

// A same-layer event blocks the step, so the hero stays at 5. The bump starts the event as a
// touch, not as an action.
TEST(HeroTouch, WalkingIntoASameLayerTouchEventStartsIt) {
  EventWorld world;
  world.AddEvent(1, 6, 5, etHeroTouch, clSame);
  world.Refresh();
  world.Hold(6, 1);
  EXPECT_EQ(world.hero.X, 5);
  EXPECT_TRUE(world.State(1).StartRequested);
  EXPECT_FALSE(world.State(1).StartedByAction);
}

// Counters sit on the upper layer directly in front of the hero at (5, 5), who faces up. Each
// counter adds a tile of reach up to three counters, but four counters do not reach an event five
// tiles away.
TEST(HeroTouch, CounterTilesExtendTheActionButtonsReach) {
  struct Case {
    int counters;  // counter tiles right in front of the hero
    int distance;  // tiles from the hero to the event
    bool starts;
  };
  const Case cases[] = {
      {0, 1, true}, {0, 2, false}, {1, 2, true}, {1, 3, false}, {2, 3, true}, {3, 4, true}, {4, 5, false},
  };
  for (const Case& c : cases) {
    EventWorld world;
    for (int i = 1; i <= c.counters; ++i) world.unit.Upper.SetCell(5, 5 - i, kCounter);
    world.AddEvent(1, 5, 5 - c.distance);
    world.Refresh();
    world.hero.Direction = world.hero.Facing = cdUp;
    world.Press(ButtonBit(ibDecision));
    EXPECT_EQ(world.State(1).StartRequested != 0, c.starts)
        << c.counters << " counters, event " << c.distance << " tiles away";
  }
}

// The action button reaches across the counter, but a touch-triggered event there is not started
// by it.
TEST(HeroTouch, CountersDoNotCarryTouchTriggers) {
  EventWorld world;
  world.unit.Upper.SetCell(5, 4, kCounter);
  world.AddEvent(1, 5, 3, etHeroTouch);
  world.Refresh();
  world.hero.Direction = world.hero.Facing = cdUp;
  world.Press(ButtonBit(ibDecision));
  EXPECT_FALSE(world.State(1).StartRequested);
}

// A foreground interpreter that stays busy while `busy` is set.
class BusyScripter final : public TLcfgMapScripter {
 public:
  bool IsBusy() const override { return busy; }
  void RunFrame() override {}
  // The test flips this flag to make the interpreter busy or idle between frames.
  bool busy = false;
};

TEST(HeroMenu, CancelRequestsTheMenuOnlyWhileNoScriptRuns) {
  EventWorld world;
  BusyScripter scripter;
  // The hero learns whether a script runs only through interpreterIdle, which here reads the
  // scripter's flag.
  world.mapLinks.interpreterIdle = [&] { return !scripter.busy; };
  scripter.busy = true;
  world.Press(ButtonBit(ibCancel));
  EXPECT_FALSE(world.hero.MenuRequested);
  EXPECT_EQ(world.system.Scene, scField);

  scripter.busy = false;
  world.Press(ButtonBit(ibCancel));
  EXPECT_TRUE(world.hero.MenuRequested);
  // A script that starts before the hero decides clears the pending request.
  scripter.busy = true;
  world.Step();
  EXPECT_FALSE(world.hero.MenuRequested);
  EXPECT_EQ(world.system.Scene, scField);

  scripter.busy = false;
  world.Press(ButtonBit(ibCancel));
  // With no script running, the next frame turns the pending request into the menu scene.
  world.Step();
  EXPECT_EQ(world.system.Scene, scMenu);

  world.system.Scene = scField;
  // With the menu disallowed, Cancel makes no request at all.
  world.system.MenuAllowed = 0;
  world.Press(ButtonBit(ibCancel));
  EXPECT_FALSE(world.hero.MenuRequested);
}

// Examples: counter 100, rate 100 and 25 steps give 1/16/25. A rate of 50 halves the chance, 0
// steps give 0, and counters past 4500 stay at 16/25.
TEST(Encounters, ChanceFollowsTheCounterBands) {
  struct Case {
    int counter, rate, steps;
    double chance;
  };
  const Case cases[] = {
      {100, 100, 25, 1.0 / 16 / 25}, {499, 100, 25, 1.0 / 16 / 25}, {500, 100, 25, 1.0 / 8 / 25},
      {1499, 100, 25, 1.0 / 4 / 25}, {2499, 100, 25, 1.0 / 2 / 25}, {2500, 100, 25, 2.0 / 25},
      {3999, 100, 25, 4.0 / 25},     {4499, 100, 25, 8.0 / 25},     {4500, 100, 25, 16.0 / 25},
      {1000000, 100, 25, 16.0 / 25}, {4500, 50, 25, 8.0 / 25},      {100, 100, 0, 0.0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(TLcfgParty::EncounterChance(c.counter, c.rate, c.steps), c.chance)
        << "counter " << c.counter << " rate " << c.rate << " steps " << c.steps;
}

// The step (from 1) at which the generator seeded with `seed` makes a battle due on ordinary
// ground with 25 encounter steps, worked out from the rule itself.
int PredictedEncounterStep(uint32_t seed) {
  // Seeds the generator the same way the world is seeded later, so the prediction uses the same
  // draws in the same order.
  SeedRandom(seed);
  int counter = 0;
  for (int step = 1; step < 1000; ++step) {
    counter += 100;
    // Each step adds 100 to the counter, and a battle is due once the chance scaled by 65536
    // exceeds the draw from RandInt(65536).
    if (TLcfgParty::EncounterChance(counter, 100, 25) * 65536.0 > RandInt(65536)) return step;
  }
  // -1 means no battle within 999 steps, which the caller rejects.
  return -1;
}

TEST(Encounters, HappenAtTheStepTheSeededGeneratorGives) {
  for (uint32_t seed : {1u, 7u, 12345u}) {
    const int expected = PredictedEncounterStep(seed);
    ASSERT_GT(expected, 0);
    // The map is wide enough for 190 steps right from x = 1, so the hero never reaches the edge.
    // The inner loop finishes each step before the next one is held.
    EventWorld world(200, 15);
    world.hero.SetPosition(1, 1, 5);
    SeedRandom(seed);
    int steps = 0;
    while (!world.hero.EncounterPending && steps < 190) {
      world.Hold(6, 1);
      ++steps;
      while (world.hero.IsMoving()) world.Step();
    }
    EXPECT_EQ(steps, expected) << "seed " << seed;
    // The counter returns to 0 once the battle is due.
    EXPECT_EQ(world.hero.EncounterCounter, 0);
  }
}

// There are three variants: a map with 0 encounter steps, an airship flight, and a test play
// holding Ctrl. In each one, 150 steps must leave no battle pending and the counter at 0.
TEST(Encounters, NoneOnMapsWithoutEncounterStepsOrWhileFlyingOrWithCtrl) {
  for (int variant = 0; variant < 3; ++variant) {
    EventWorld world(200, 15);
    world.hero.SetPosition(1, 1, 5);
    if (variant == 0) world.map.SetEncounterSteps(0);
    if (variant == 1) world.hero.Flying = 1;
    if (variant == 2) {
      world.hero.TestPlay = true;
      world.keys.Buttons = ButtonBit(ibCtrl);
    }
    SeedRandom(1);
    for (int step = 0; step < 150; ++step) {
      world.Hold(6, 1);
      while (world.hero.IsMoving()) world.Step();
    }
    EXPECT_FALSE(world.hero.EncounterPending) << "variant " << variant;
    EXPECT_EQ(world.hero.EncounterCounter, 0) << "variant " << variant;
  }
}

// Map entry 1 lists troop 3, and area entry 2 under it, with rect (0, 0, 5, 5), lists troop 4.
TEST(Encounters, TroopsComeFromTheMapAndTheAreasAroundTheHero) {
  EventWorld world;
  TSTJMBPCWUW tree;
  MapTree = &tree;
  TSTJMBPCWUWItem& map = tree.Need(1);
  map.Encounters.Need(1).MonGroupId = 3;
  TSTJMBPCWUWItem& area = tree.Need(2);
  area.EntryType = meArea;
  area.ParentId = 1;
  area.AreaRect[0] = 0, area.AreaRect[1] = 0, area.AreaRect[2] = 5, area.AreaRect[3] = 5;
  area.Encounters.Need(1).MonGroupId = 4;
  world.database.MonGroup.Need(3);
  world.database.MonGroup.Need(4);
  std::vector<int> troops;
  world.heroLinks.startBattle = [&](const TEncounterSetup& s) { troops.push_back(s.TroopId); };
  SeedRandom(3);
  for (int x : {5, 4}) {  // (5, 5) lies outside the area's right edge, (4, 5) outside its bottom
    world.hero.SetPosition(1, x, 4);
    for (int i = 0; i < 40; ++i) world.hero.StartEncounter();
  }
  // MapTree is a global pointing at the local tree, so it is cleared before the tree goes out of
  // scope.
  MapTree = nullptr;
  ASSERT_EQ(troops.size(), 80u);
  EXPECT_EQ(std::count(troops.begin(), troops.begin() + 40, 3), 40) << "outside the area only the map's";
  int fromArea = static_cast<int>(std::count(troops.begin() + 40, troops.end(), 4));
  // Inside the area both lists are drawn from, so troop 4 comes up some of the time but not
  // always.
  EXPECT_GT(fromArea, 5);
  EXPECT_LT(fromArea, 35);
}

// The expectations fit 256 units a tile and a camera 2304 units (9 tiles) from the view's left
// edge. On a 30-tile loop, a scroll of -2304 wraps to 30 × 256 - 2304. Stepping left from 0 wraps
// the hero to 29, and the hero stays at screen x 152 throughout.
TEST(Camera, ViewFollowsTheHeroAcrossTheSeamOfALoopingMap) {
  EventWorld world(30, 15, 2);
  world.hero.SetPosition(1, 0, 7);
  world.map.SetScrollX(0 * kTileUnits - TLcfgParty::kCameraX);
  EXPECT_EQ(world.map.ScrollX, 30 * 256 - 2304);
  world.Hold(4, 1);
  while (world.hero.IsMoving()) world.Step();
  EXPECT_EQ(world.hero.X, 29);
  EXPECT_EQ(world.map.ScrollX, 29 * 256 - 2304);
  EXPECT_EQ(world.hero.ScreenX(), 9 * 16 + 8);
  world.Hold(6, 1);
  while (world.hero.IsMoving()) world.Step();
  world.Hold(6, 1);
  while (world.hero.IsMoving()) world.Step();
  EXPECT_EQ(world.hero.X, 1);
  EXPECT_EQ(world.map.ScrollX, 256 - 2304 + 30 * 256);
  EXPECT_EQ(world.hero.ScreenX(), 9 * 16 + 8);
}

// Two tiles are 512 units, which take 16 frames at 32 a frame. After 20 frames the camera has
// moved 512 left and the scroll 512 right, and the pan does not overshoot.
TEST(Camera, PanMovesTheViewAtItsSpeedAndStopsAtTheTarget) {
  EventWorld world(60, 60);
  world.hero.SetPosition(1, 30, 30);
  world.map.SetScrollX(30 * 256 - 2304);
  world.hero.Pan(1, 2, 4);  // two tiles right at 32 per frame
  EXPECT_EQ(world.hero.PanFramesLeft(), 16);
  for (int i = 0; i < 20; ++i) world.Step();
  EXPECT_EQ(world.hero.CameraX, 2304 - 512);
  EXPECT_EQ(world.map.ScrollX, 30 * 256 - 2304 + 512);
  EXPECT_EQ(world.hero.PanFramesLeft(), 0);
}

// Columns 8..19 are water. The boat waits at (8, 5) with speed 3, and the hero stands at (7, 5)
// facing it with walking speed 4.
class Vehicles : public ::testing::Test {
 protected:
  Vehicles() {
    // A lake from column 8 on: floor left of it.
    for (int y = 0; y < 15; ++y)
      for (int x = 8; x < 20; ++x) world.unit.Lower.SetCell(x, y, kWater);
    world.boat.SetPosition(1, 8, 5);
    world.boat.MoveSpeed = 3;
    world.hero.SetPosition(1, 7, 5);
    world.hero.Direction = world.hero.Facing = cdRight;
  }
  void Settle() {
    // Steps up to 300 frames until the hero stops moving and is neither boarding nor leaving.
    for (int i = 0; i < 300 && (world.hero.IsMoving() || world.hero.Boarding || world.hero.Leaving); ++i) world.Step();
  }
  EventWorld world;
};

TEST_F(Vehicles, BoardingStepsOntoTheBoatAndTakesItsSpeedWhenTheStepEnds) {
  world.Press(ButtonBit(ibDecision));
  EXPECT_EQ(world.hero.X, 8);
  EXPECT_TRUE(world.hero.Boarding);
  EXPECT_EQ(world.hero.MoveSpeed, 4) << "still walking";
  Settle();
  EXPECT_TRUE(world.hero.InVehicle);
  EXPECT_EQ(world.hero.VehicleKind, vkBoat);
  EXPECT_EQ(world.hero.MoveSpeed, 3);
  ASSERT_FALSE(world.audio.music.empty());
  EXPECT_EQ(world.audio.music.back(), "BoatTune");

  // On water the boat goes along; the shore refuses it.
  world.Hold(6, 1);
  Settle();
  EXPECT_EQ(world.hero.X, 9);
  EXPECT_EQ(world.boat.X, 9);
  // From 9, the first step left returns to water at 8. The second would land on floor at 7 and is
  // refused.
  world.Hold(4, 1);
  Settle();
  world.Hold(4, 1);
  Settle();
  EXPECT_EQ(world.hero.X, 8) << "a boat does not sail onto floor";
}

TEST_F(Vehicles, LeavingStepsAshoreAndLeavesTheBoatBehind) {
  world.Press(ButtonBit(ibDecision));
  Settle();
  world.hero.Direction = world.hero.Facing = cdLeft;
  world.Press(ButtonBit(ibDecision));
  EXPECT_TRUE(world.hero.Leaving);
  Settle();
  // After leaving, the hero is on the shore at 7 with walking speed 4 again. The boat stays at 8,
  // turned the way the hero left.
  EXPECT_FALSE(world.hero.InVehicle);
  EXPECT_EQ(world.hero.VehicleKind, vkNone);
  EXPECT_EQ(world.hero.X, 7);
  EXPECT_EQ(world.hero.MoveSpeed, 4);
  EXPECT_EQ(world.boat.X, 8);
  EXPECT_EQ(world.boat.Direction, cdLeft);
}

TEST_F(Vehicles, LeavingIsRefusedOntoAnEventInTheCharactersLayer) {
  world.Press(ButtonBit(ibDecision));
  Settle();
  // This event is placed on the shore tile the hero would step onto.
  world.AddEvent(1, 7, 5);
  world.Refresh();
  world.hero.Direction = world.hero.Facing = cdLeft;
  EXPECT_FALSE(world.hero.TryBoardOrLeave());
  EXPECT_TRUE(world.hero.InVehicle);
}

// Boat and ship need the upper tile's 0x10 flag; a tile event stands in for the upper tile only
// when it is not drawn above the characters (its own tile without 0x10).
TEST_F(Vehicles, OnlyATileEventBelowTheCharactersStandsInForTheUpperTile) {
  constexpr int kOpenAbove = 0, kClosed = 1, kNoEvent = -1;
  struct Case {
    const char* what;
    int upper, eventTile;
    bool passes;
  } cases[] = {
      {"open upper tile", 10000, kNoEvent, true},
      {"closed upper tile", 10001, kNoEvent, false},
      {"tile event above the characters over a closed tile", 10001, kOpenAbove, false},
      {"tile event not above the characters over an open tile", 10000, kClosed, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world.unit.Events.Clear();
    world.unit.Upper.SetCell(9, 5, c.upper);
    if (c.eventTile != kNoEvent) world.AddEvent(1, 9, 5, etAction, 0).Pages.Need(1).CharSetIndex = c.eventTile;
    world.Refresh();
    // The step onto (9, 5) passes only when the upper tile, or a tile event standing in for it,
    // carries the flag.
    EXPECT_EQ(world.boat.CanMove(8, 5, 5, 9), c.passes);
  }
}

// The cases fit a strength of 256 minus AscendCounter while rising and DescendCounter while
// landing, with a flight height of strength / 16. For example, an AscendCounter of 192 gives
// strength 64 and height 4.
TEST(AirshipShadow, GrowsWhileRisingAndFadesWhileLanding) {
  EventWorld world;
  TLcfgShip& airship = world.airship;
  struct Case {
    const char* what;
    int ascend, descend;
    int strength, height;
  } cases[] = {
      {"taking off", 256, 0, 0, 0},        {"rising", 192, 0, 64, 4},    {"in the air", 0, 0, 256, 16},
      {"landing begins", 0, 256, 256, 16}, {"landing", 0, 192, 192, 12}, {"almost down", 0, 8, 8, 0},
  };
  airship.Flying = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    airship.AscendCounter = c.ascend;
    airship.DescendCounter = c.descend;
    EXPECT_EQ(airship.ShadowStrength(), c.strength);
    EXPECT_EQ(airship.FlightHeight(), c.height);
  }
}

TEST_F(Vehicles, AnAirshipThatCannotLandRisesAgain) {
  // The airship sits on the hero's own tile, so the decision boards it without a step.
  world.airship.SetPosition(1, 7, 5);
  world.Press(ButtonBit(ibDecision));
  EXPECT_EQ(world.hero.VehicleKind, vkAirship);
  EXPECT_TRUE(world.hero.Flying);
  for (int i = 0; i < 32; ++i) world.Step();
  EXPECT_EQ(world.airship.AscendCounter, 0) << "32 decisions to take off";
  world.Hold(6, 1);  // over the lake
  Settle();
  EXPECT_EQ(world.hero.X, 8);
  world.Press(ButtonBit(ibDecision));
  // Landing on the water is refused, so the airship climbs again and AscendCounter rises above 0.
  for (int i = 0; i < 40; ++i) world.Step();
  EXPECT_TRUE(world.hero.Flying) << "water does not let the airship land";
  EXPECT_GT(world.airship.AscendCounter, 0);
  for (int i = 0; i < 40; ++i) world.Step();
  world.Hold(4, 1);
  Settle();
  world.Press(ButtonBit(ibDecision));
  // Over the floor at 7 the landing succeeds, and the hero leaves facing down with the airship
  // left at 7.
  for (int i = 0; i < 40; ++i) world.Step();
  EXPECT_FALSE(world.hero.Flying);
  EXPECT_FALSE(world.hero.InVehicle);
  EXPECT_EQ(world.airship.X, 7);
  EXPECT_EQ(world.hero.Facing, cdDown);
}

}  // namespace

namespace {

TEST(HeroRecord, SavesItsChunksAndTheSaveCountersAndReadsThemBack) {
  EventWorld world;
  world.unit.SaveCount = 5;
  world.database.System.SaveCount = 9;
  TLcfgParty& hero = world.hero;
  Bytes reset = Encode(hero);
  // Fields at their reset values are left out of the record. The two save counters in chunks 131
  // and 132 are written even so.
  for (int unchanged : {101, 102, 103, 112, 113, 121, 124}) EXPECT_FALSE(Chunk(reset, unchanged)) << unchanged;
  EXPECT_EQ(Chunk(reset, 131), Bytes{5}) << "the map unit's save counter";
  EXPECT_EQ(Chunk(reset, 132), Bytes{9}) << "the database's save counter";

  hero.InVehicle = 1;
  hero.VehicleKind = vkShip;
  hero.CameraX = 100;
  hero.PanSpeed = 64;
  hero.EncounterCounter = 7;
  hero.EncounterPending = 1;
  Bytes saved = Encode(hero);
  EXPECT_EQ(Chunk(saved, 102), Bytes{1});
  EXPECT_EQ(Chunk(saved, 103), Bytes{2});
  EXPECT_EQ(Chunk(saved, 112), Bytes{100});
  EXPECT_EQ(Chunk(saved, 121), Bytes{64});
  EXPECT_EQ(Chunk(saved, 124), Bytes{7});
  EXPECT_EQ(Chunk(saved, 125), Bytes{1});

  // Read back without a map to load (a map is loaded only when there is one).
  GameMap = nullptr;
  TLcfgParty copy;
  Decode(copy, saved);
  GameMap = &world.map;
  EXPECT_EQ(copy.VehicleKind, vkShip);
  EXPECT_EQ(copy.CameraX, 100);
  EXPECT_EQ(copy.EncounterCounter, 7);
  // The map unit's save counter is read back into MapSaveCount.
  EXPECT_EQ(copy.MapSaveCount, 5);
}

TEST(VehicleRecord, KindCountersAndSpriteOverrideRoundTrip) {
  EventWorld world;
  world.database.System.Vehicle3Sprite = "Sky";
  TLcfgShip& airship = world.airship;
  airship.AscendCounter = 96;
  // Passing the database's own sprite name clears the override instead of storing it.
  airship.SetVehicleGraphic("Sky", 0);
  EXPECT_TRUE(airship.VehicleGraphicName.empty()) << "the database's own graphic is no override";
  EXPECT_FALSE(Chunk(Encode(airship), 111)) << "an empty name is left out";
  airship.SetVehicleGraphic("Cloud", 3);
  EXPECT_TRUE(airship.CharSetName.empty()) << "a sheet that cannot be read shows nothing";
  Bytes saved = Encode(airship);
  EXPECT_EQ(Chunk(saved, 101), Bytes{3});
  EXPECT_EQ(Chunk(saved, 106), Bytes{96});
  EXPECT_EQ(Chunk(saved, 111), (Bytes{'C', 'l', 'o', 'u', 'd'}));
  EXPECT_EQ(Chunk(saved, 112), Bytes{3});
  // The copy starts as a boat, and chunk 101 turns it into an airship with the override name and
  // index read back.
  TLcfgShip copy(vkBoat);
  Decode(copy, saved);
  EXPECT_EQ(copy.Kind, vkAirship);
  EXPECT_EQ(copy.AscendCounter, 96);
  EXPECT_EQ(copy.GraphicName(), "Cloud");
  EXPECT_EQ(copy.GraphicIndex(), 3);
}

}  // namespace
