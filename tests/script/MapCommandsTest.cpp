// The map, character and vehicle commands in a running game made in code: teleports from the
// foreground (at once, the script then no longer belongs to the old map's event) and from
// parallel scripts (at the end of the frame), remembered positions, vehicles ridden or not,
// placing, swapping and finding events, the camera, flashes, forced routes and their waits, the
// map's settings, the teleport and escape destinations and erasing the running event.
#include <gtest/gtest.h>

#include <string>

#include "data/LD_RecordParts.h"
#include "script/MapScriptFixture.h"

namespace mapscript {
namespace {

constexpr int kHero = 10001, kBoat = 10002, kAirship = 10004, kOwnEvent = 10005;

TLcfgParty& Hero() { return *GameHero; }

// --- Teleport -----------------------------------------------------------------------------------

TEST_F(MapScriptTest, ForegroundTeleportGoesOnOnTheNewMapWithoutItsOldEvent) {
  // Event 1 of map 1 teleports to map 2, whose event 1 stands elsewhere, then speaks and erases
  // "itself": the message comes on the new map and the erase reaches no event there.
  Foreground().StartScript(1, Script({L(10810, {2, 5, 6, 4}), L(10110, {}, "Arrived."), L(12320)}));
  Event(1).Running = 1;
  Frame();
  EXPECT_EQ(Hero().MapId, 2);
  EXPECT_EQ(Hero().X, 5);
  EXPECT_EQ(Hero().Y, 6);
  EXPECT_EQ(Hero().Direction, cdLeft);
  EXPECT_EQ(Foreground().TopFrame().EventId, 0);
  // The message opened after the screen was shown again on map 2.
  ASSERT_TRUE(MessageWindow->IsShowing());
  EXPECT_EQ(MessageWindow->Lines.at(0), "Arrived.");
  EXPECT_GT(draw.Board.Brightness, 0);
  EXPECT_EQ(GameMap->EventIdAt(6, 6), 1);

  RunToEnd();
  EXPECT_FALSE(Foreground().IsRunning());
  EXPECT_EQ(Event(1).Active, 1);
}

TEST_F(MapScriptTest, TeleportOnTheSameMapKeepsTheScriptsEvent) {
  RunForeground(Script({L(10810, {1, 3, 4}), L(12320)}), 1);
  EXPECT_EQ(Hero().MapId, 1);
  EXPECT_EQ(Hero().X, 3);
  EXPECT_EQ(Hero().Y, 4);
  EXPECT_EQ(Hero().Direction, cdDown);  // direction 0 keeps it
  EXPECT_EQ(Event(1).Active, 0);        // the erase still reaches the script's own event
}

TEST_F(MapScriptTest, OwnEventReferenceAfterLeavingTheMapIsMissing) {
  try {
    RunForeground(Script({L(10810, {3, 1, 1}), L(11310, {1}), L(11320, {kOwnEvent, 31, 31, 31, 31, 1, 0})}), 2);
    FAIL() << "the own-event reference should have failed";
  } catch (const ERecordNotFound& error) {
    EXPECT_STREQ(error.what(), "Event script referenced an event that does not exist.");
  }
  EXPECT_EQ(Hero().MapId, 3);
}

TEST_F(MapScriptTest, ParallelTeleportMovesTheHeroOnlyAfterEveryScriptOfTheFrame) {
  // The first parallel common event asks for the teleport; the second, running later in the same
  // frame, still sees the hero on map 1.
  // Each runs once: it turns its own switch off.
  TLcfCommonEventItem& teleporter = database.CommonEvent.Need(1);
  teleporter.Trigger = ctParallel;
  teleporter.SwitchCondition = 1;
  teleporter.SwitchId = 1;
  teleporter.Script = Script({L(10810, {3, 10, 7, 1}), L(10210, {0, 1, 1, 1})});
  TLcfCommonEventItem& watcher = database.CommonEvent.Need(2);
  watcher.Trigger = ctParallel;
  watcher.SwitchCondition = 1;
  watcher.SwitchId = 2;
  watcher.Script = Script({L(10820, {11, 12, 13}), L(10210, {0, 2, 2, 1})});
  state->NewGame();
  system.SetSwitch(1, true);
  system.SetSwitch(2, true);

  Frame();
  EXPECT_EQ(Var(11), 1);
  EXPECT_EQ(Var(12), 9);
  EXPECT_EQ(Var(13), 7);
  EXPECT_EQ(Hero().MapId, 3);
  EXPECT_EQ(Hero().X, 10);
  EXPECT_EQ(Hero().Y, 7);
  EXPECT_EQ(Hero().Direction, cdUp);
}

TEST_F(MapScriptTest, MemorizeAndRecallPosition) {
  RunForeground(Script({L(10820, {4, 5, 6})}));
  EXPECT_EQ(Var(4), 1);
  EXPECT_EQ(Var(5), 9);
  EXPECT_EQ(Var(6), 7);

  system.SetVariable(1, 3);
  system.SetVariable(2, 10);
  system.SetVariable(3, 7);
  RunForeground(Script({L(10830, {1, 2, 3, 2})}));
  EXPECT_EQ(Hero().MapId, 3);
  EXPECT_EQ(Hero().X, 10);
  EXPECT_EQ(Hero().Y, 7);
  EXPECT_EQ(Hero().Direction, cdRight);
  EXPECT_EQ(CurrentMap->Id, 3);
}

// --- Vehicles -----------------------------------------------------------------------------------

class RiddenShipTest : public MapScriptTest {
 protected:
  RiddenShipTest() {
    GameShip->SetPosition(1, Hero().X, Hero().Y);
    Hero().VehicleKind = vkShip;
    Hero().InVehicle = 1;
  }
};

TEST_F(RiddenShipTest, ShipMovedToAnotherMapCarriesTheHero) {
  RunForeground(Script({L(10850, {1, 0, 2, 4, 5, 2}), L(11410, {10})}), 1);
  EXPECT_EQ(Hero().MapId, 2);
  EXPECT_EQ(Hero().X, 4);
  EXPECT_EQ(Hero().Y, 5);
  EXPECT_EQ(Hero().Direction, cdRight);
  EXPECT_EQ(GameShip->MapId, 2);
  EXPECT_EQ(GameShip->X, 4);
  EXPECT_EQ(GameShip->Y, 5);
  EXPECT_EQ(CurrentMap->Id, 2);
  // The script goes on on map 2 but no longer as event 1 of map 1.
  EXPECT_EQ(Foreground().TopFrame().EventId, 0);
}

TEST_F(RiddenShipTest, ShipMovedByAParallelScriptCarriesTheHeroAtTheEndOfTheFrame) {
  // Loading the map at once would replace the events whose parallel scripts run now.
  TLcfgRegularScripter parallel;
  parallel.StartScript(0, Script({L(10850, {1, 0, 2, 4, 5})}));
  parallel.RunParallel();
  EXPECT_EQ(Hero().MapId, 1);
  EXPECT_TRUE(FieldScene->TeleportPending);
  FieldScene->ProcessTeleport();
  EXPECT_EQ(Hero().MapId, 2);
  EXPECT_EQ(GameShip->MapId, 2);
  EXPECT_EQ(GameShip->X, 4);
}

TEST_F(RiddenShipTest, ShipMovedOnTheSameMapFromVariablesKeepsTheDirection) {
  system.SetVariable(1, 1);
  system.SetVariable(2, 12);
  system.SetVariable(3, 3);
  Hero().Direction = Hero().Facing = cdUp;
  RunForeground(Script({L(10850, {1, 1, 1, 2, 3, 3}), L(11410, {10})}), 1);
  EXPECT_EQ(Hero().X, 12);
  EXPECT_EQ(Hero().Y, 3);
  EXPECT_EQ(GameShip->X, 12);
  EXPECT_EQ(Hero().Direction, cdUp);
  EXPECT_EQ(Foreground().TopFrame().EventId, 1);
}

TEST_F(MapScriptTest, VehicleLocationOfVehiclesNotRidden) {
  system.SetVariable(1, 2);
  system.SetVariable(2, 8);
  system.SetVariable(3, 9);
  GameAirship->Direction = GameAirship->Facing = cdLeft;
  RunForeground(Script({
      L(10850, {0, 0, 1, 6, 6, 1}),  // the boat to (6, 6) facing up
      L(10850, {2, 1, 1, 2, 3, 4}),  // the airship from variables; the direction is not read
      L(10850, {3, 0, 1, 1, 1, 1}),  // no such vehicle
  }));
  EXPECT_EQ(GameBoat->MapId, 1);
  EXPECT_EQ(GameBoat->X, 6);
  EXPECT_EQ(GameBoat->Y, 6);
  EXPECT_EQ(GameBoat->Direction, cdUp);
  EXPECT_EQ(GameBoat->Facing, cdUp);
  EXPECT_EQ(GameAirship->MapId, 2);
  EXPECT_EQ(GameAirship->X, 8);
  EXPECT_EQ(GameAirship->Y, 9);
  EXPECT_EQ(GameAirship->Direction, cdLeft);
  EXPECT_EQ(GameShip->X, 5);
  EXPECT_EQ(GameShip->Y, 12);
  EXPECT_EQ(Hero().MapId, 1);
}

TEST_F(MapScriptTest, BoardTheBoatInFront) {
  Hero().SetPosition(1, 3, 11);
  Hero().Direction = Hero().Facing = cdDown;
  RunForeground(Script({L(10840)}));
  EXPECT_EQ(Hero().Boarding, 1);
  EXPECT_EQ(Hero().Y, 12);
}

TEST_F(MapScriptTest, VehicleGraphicChangesOnlyForVehicleNumbers) {
  RunForeground(Script({L(10650, {1, 3}, "Galleon"), L(10650, {3, 5}, "Nothing")}));
  EXPECT_EQ(GameShip->GraphicName(), "Galleon");
  EXPECT_EQ(GameShip->GraphicIndex(), 3);
  EXPECT_EQ(GameBoat->GraphicName(), "");
  EXPECT_EQ(GameAirship->GraphicName(), "");
}

// --- Events -------------------------------------------------------------------------------------

TEST_F(MapScriptTest, SetEventLocation) {
  system.SetVariable(1, 11);
  system.SetVariable(2, 12);
  struct Case {
    std::vector<int32_t> params;
    int x, y;
    uint8_t direction;
  } cases[] = {
      {{1, 0, 7, 8, 4}, 7, 8, cdLeft},     // constants with a direction
      {{1, 0, 9, 3, 0}, 9, 3, cdRight},    // direction 0 keeps it
      {{1, 0, 5, 5}, 5, 5, cdRight},       // no direction parameter
      {{1, 1, 1, 2, 1}, 11, 12, cdRight},  // from variables: the direction is not read
  };
  for (const Case& c : cases) {
    Event(1).Direction = Event(1).Facing = cdRight;
    RunForeground(Script({L(10860, c.params)}));
    EXPECT_EQ(Event(1).X, c.x);
    EXPECT_EQ(Event(1).Y, c.y);
    EXPECT_EQ(Event(1).Direction, c.direction);
    EXPECT_EQ(Event(1).Facing, c.direction);
    // Placed events belong to whatever map is loaded.
    EXPECT_EQ(Event(1).MapId, 0);
  }
  EXPECT_EQ(GameMap->EventIdAt(11, 12), 1);
}

TEST_F(MapScriptTest, SetOwnEventLocationAndMissingEvents) {
  RunForeground(Script({L(10860, {kOwnEvent, 0, 13, 1})}), 2);
  EXPECT_EQ(Event(2).X, 13);
  EXPECT_EQ(Event(2).Y, 1);
  for (int id : {9, kHero, kOwnEvent}) {
    EXPECT_THROW(RunForeground(Script({L(10860, {id, 0, 1, 1})})), ERecordNotFound) << id;
    Foreground().Reset();
  }
  EXPECT_THROW(RunForeground(Script({L(10870, {1, 9})})), ERecordNotFound);
}

TEST_F(MapScriptTest, SwapEventLocations) {
  Event(1).Direction = cdUp;
  // The variable command reads event 1's map id before and after the swap.
  RunForeground(Script({L(10220, {0, 20, 20, 0, 6, 1, 0}), L(10870, {1, 2}), L(10220, {0, 21, 21, 0, 6, 1, 0})}));
  EXPECT_EQ(Var(20), 1);
  EXPECT_EQ(Var(21), 0);
  EXPECT_EQ(Event(1).X, 4);
  EXPECT_EQ(Event(1).Y, 4);
  EXPECT_EQ(Event(2).X, 2);
  EXPECT_EQ(Event(2).Y, 2);
  EXPECT_EQ(Event(1).Direction, cdUp);
  EXPECT_EQ(Event(1).MapId, 0);

  RunForeground(Script({L(10870, {kOwnEvent, 2})}), 2);
  EXPECT_EQ(Event(2).X, 2);
  EXPECT_EQ(Event(2).Y, 2);
}

TEST_F(MapScriptTest, TerrainAndEventOfATile) {
  system.SetVariable(1, 8);
  system.SetVariable(2, 8);
  system.SetVariable(3, 4);
  RunForeground(Script({
      L(10910, {0, 8, 8, 11}),   // rough ground
      L(10910, {0, 0, 0, 12}),   // grass
      L(10910, {0, -1, 3, 13}),  // off the map
      L(10910, {0, 20, 3, 18}),  // off the map
      L(10910, {1, 1, 2, 14}),   // (8, 8) from variables
      L(10920, {0, 4, 4, 15}),   // event 2
      L(10920, {0, 5, 4, 16}),   // nobody
      L(10920, {1, 3, 3, 17}),   // (4, 4) from variables
  }));
  EXPECT_EQ(Var(11), 2);
  EXPECT_EQ(Var(12), 1);
  EXPECT_EQ(Var(13), 0);
  EXPECT_EQ(Var(18), 0);
  EXPECT_EQ(Var(14), 2);
  EXPECT_EQ(Var(15), 2);
  EXPECT_EQ(Var(16), 0);
  EXPECT_EQ(Var(17), 2);
}

TEST_F(MapScriptTest, EraseEventHidesTheScriptsOwnEventOnly) {
  RunForeground(Script({L(12320)}));
  EXPECT_EQ(Event(1).Active, 1);
  EXPECT_EQ(Event(2).Active, 1);
  RunForeground(Script({L(12320)}), 2);
  EXPECT_EQ(Event(1).Active, 1);
  EXPECT_EQ(Event(2).Active, 0);
}

// --- Camera and characters ----------------------------------------------------------------------

TEST_F(MapScriptTest, LockAndUnlockTheCamera) {
  RunForeground(Script({L(11060, {0})}));
  EXPECT_EQ(Hero().CameraFollows, 0);
  RunForeground(Script({L(11060, {1})}));
  EXPECT_EQ(Hero().CameraFollows, 1);
}

TEST_F(MapScriptTest, PanWaitsUntilTheCameraArrives) {
  ExecuteFirst(Script({L(11060, {2, 1, 2, 4, 1})}));
  EXPECT_EQ(Hero().CameraTargetX, TLcfgParty::kCameraX - 2 * 256);
  const int frames = Hero().PanFramesLeft();
  ASSERT_GT(frames, 0);
  EXPECT_EQ(Foreground().WaitFrames, frames);

  // Back to the hero without waiting.
  Foreground().Reset();
  RunForeground(Script({L(11060, {3, 0, 0, 4, 0}), L(10210, {0, 6, 6, 0})}));
  EXPECT_EQ(Hero().CameraTargetX, TLcfgParty::kCameraX);
  EXPECT_TRUE(system.GetSwitch(6));
}

TEST_F(MapScriptTest, PanThatIsAlreadyThereWaitsNoFrame) {
  RunForeground(Script({L(11060, {2, 0, 0, 4, 1}), L(10210, {0, 5, 5, 0})}));
  EXPECT_EQ(Foreground().WaitFrames, 0);
  EXPECT_TRUE(system.GetSwitch(5));
}

TEST_F(MapScriptTest, HeroVisibility) {
  RunForeground(Script({L(11310, {0})}));
  EXPECT_EQ(Hero().Hidden, 1);
  RunForeground(Script({L(11310, {2})}));
  EXPECT_EQ(Hero().Hidden, 0);
}

TEST_F(MapScriptTest, FlashCharacterAndItsWait) {
  struct Case {
    int ref;
    int tenths, wait;
    int expectedTimer, expectedWait;
  } cases[] = {
      {kHero, 5, 0, 30, 0}, {2, 5, 1, 30, 30}, {kBoat, 0, 1, 0, 1},  // a flash of no time still waits one frame
  };
  for (const Case& c : cases) {
    ExecuteFirst(Script({L(11320, {c.ref, 10, 20, 30, 24, c.tenths, c.wait})}));
    TLcfgCharacter& who = *GameScriptLinks().Character(c.ref);
    EXPECT_EQ(who.FlashRed, 10);
    EXPECT_EQ(who.FlashGreen, 20);
    EXPECT_EQ(who.FlashBlue, 30);
    EXPECT_EQ(who.FlashLevel, 24);
    EXPECT_EQ(who.FlashTimer, c.expectedTimer);
    EXPECT_EQ(Foreground().WaitFrames, c.expectedWait) << c.ref;
  }
}

TEST_F(MapScriptTest, MoveRouteTakesTheLowBytesOfItsParameters) {
  // Frequency 6, repeat, skip blocked moves; the commands "move right" (1, given as 0x101) and
  // "move down" (2).
  RunForeground(Script({L(11330, {1, 6, 1, 1, 0x101, 2})}));
  TLcfgCharacter& event = Event(1);
  EXPECT_EQ(event.ForcedRouteActive, 1);
  EXPECT_EQ(event.MoveFrequency, 6);
  EXPECT_EQ(event.ForcedRoute.Repeat, 1);
  EXPECT_EQ(event.ForcedRoute.Skippable, 1);
  ASSERT_EQ(event.ForcedRoute.Count(), 2);
  EXPECT_EQ(event.ForcedRoute.Commands[0].Code, 1);
  EXPECT_EQ(event.ForcedRoute.Commands[1].Code, 2);
  EXPECT_EQ(Hero().ForcedRouteActive, 0);
}

TEST_F(MapScriptTest, RouteForTheAirshipInFlightGoesToTheHero) {
  GameAirship->SetPosition(1, Hero().X, Hero().Y);
  Hero().VehicleKind = vkAirship;
  Hero().InVehicle = 1;
  Hero().Flying = GameAirship->Flying = 1;
  RunForeground(Script({L(11330, {kAirship, 4, 0, 0, 3})}));
  EXPECT_EQ(Hero().ForcedRouteActive, 1);
  EXPECT_EQ(GameAirship->ForcedRouteActive, 0);

  // A vehicle the hero does not ride takes its own route.
  RunForeground(Script({L(11330, {kBoat, 4, 0, 0, 3})}));
  EXPECT_EQ(GameBoat->ForcedRouteActive, 1);
}

TEST_F(MapScriptTest, EmptyRouteEndsAtOnceAndTheMovementWaitGoesOn) {
  RunForeground(Script({L(11330, {kHero, 4, 0, 0}), L(11340), L(10210, {0, 5, 5, 0})}));
  EXPECT_EQ(Hero().ForcedRouteActive, 0);
  EXPECT_EQ(Foreground().WaitMoves, 0);
  EXPECT_TRUE(system.GetSwitch(5));
}

TEST_F(MapScriptTest, WaitForMovementHoldsUntilEveryRouteIsDone) {
  RunForeground(Script({L(11330, {1, 8, 0, 0, 1}), L(11340), L(10210, {0, 5, 5, 0})}));
  EXPECT_EQ(Foreground().WaitMoves, 1);
  EXPECT_FALSE(system.GetSwitch(5));
  for (int i = 0; i < 60 && Foreground().IsRunning(); ++i) Frame();
  EXPECT_EQ(Event(1).X, 3);
  EXPECT_TRUE(system.GetSwitch(5));
}

TEST_F(MapScriptTest, CancelAllMovementEndsEveryRoute) {
  RunForeground(Script({L(11330, {kHero, 1, 1, 0, 0}), L(11330, {2, 1, 1, 0, 2}), L(11350)}));
  EXPECT_EQ(Hero().ForcedRouteActive, 0);
  EXPECT_EQ(Event(2).ForcedRouteActive, 0);
  // The frequency given with the route is put back.
  EXPECT_EQ(Hero().MoveFrequency, Hero().SavedFrequency);
}

// --- Map settings -------------------------------------------------------------------------------

TEST_F(MapScriptTest, TilesetEncounterStepsAndTileSubstitution) {
  RunForeground(Script({L(11710, {2}), L(11740, {40}), L(11750, {0, 0, 3}), L(11750, {1, 0, 1})}));
  EXPECT_EQ(GameMap->GetChipSetId(), 2);
  EXPECT_EQ(GameMap->ChipSet, &database.ChipSet.Get(2));
  EXPECT_EQ(GameMap->GetEncounterSteps(), 40);
  EXPECT_EQ(GameMap->LowerTileAt(0, 0), 5003);
  EXPECT_EQ(GameMap->UpperTileAt(0, 0), 10001);
  EXPECT_THROW(RunForeground(Script({L(11710, {9})})), ERecordNotFound);
}

TEST_F(MapScriptTest, ChangePanorama) {
  WritePanorama("Sky");
  RunForeground(Script({L(11720, {1, 0, 1, 3, 1, -2}, "Sky")}));
  EXPECT_EQ(GameMap->PanoramaName, "Sky");
  EXPECT_TRUE(GameMap->UsesPanorama());
  const TPanoramaSettings settings = GameMap->EffectivePanorama();
  EXPECT_EQ(settings.Name, "Sky");
  EXPECT_TRUE(settings.HScroll);
  EXPECT_FALSE(settings.VScroll);
  EXPECT_TRUE(settings.HAuto);
  EXPECT_EQ(settings.HSpeed, 3);
  EXPECT_TRUE(settings.VAuto);
  EXPECT_EQ(settings.VSpeed, -2);
}

TEST_F(MapScriptTest, TeleportAndEscapeDestinations) {
  RunForeground(Script({
      L(11810, {0, 2, 4, 5, 1, 7}),  // add map 2
      L(11810, {0, 3, 1, 1, 0, 0}),  // add map 3
      L(11810, {1, 3}),              // remove map 3
      L(11830, {2, 6, 7, 1, 8}),     // escape to map 2
      L(11820, {0}),
      L(11840, {0}),
  }));
  const TLcfgTeleportItem& target = TeleportTargets->TargetById(2);
  EXPECT_EQ(target.MapId, 2);
  EXPECT_EQ(target.X, 4);
  EXPECT_EQ(target.Y, 5);
  EXPECT_EQ(target.SwitchOn, 1);
  EXPECT_EQ(target.SwitchId, 7);
  EXPECT_EQ(TeleportTargets->ItemById(3), nullptr);
  const TLcfgTeleportItem& escape = TeleportTargets->EscapeTarget();
  EXPECT_EQ(escape.MapId, 2);
  EXPECT_EQ(escape.X, 6);
  EXPECT_EQ(escape.Y, 7);
  EXPECT_EQ(escape.SwitchOn, 1);
  EXPECT_EQ(escape.SwitchId, 8);
  EXPECT_EQ(system.TeleportAllowed, 0);
  EXPECT_EQ(system.EscapeAllowed, 0);

  RunForeground(Script({L(11820, {1}), L(11840, {5})}));
  EXPECT_EQ(system.TeleportAllowed, 1);
  EXPECT_EQ(system.EscapeAllowed, 1);
}

TEST_F(MapScriptTest, RemovingDestinationZeroForgetsTheEscapeDestination) {
  RunForeground(Script({L(11830, {2, 6, 7, 1, 8}), L(11810, {0, 3, 1, 1, 0, 0}), L(11810, {1, 0})}));
  const TLcfgTeleportItem& escape = TeleportTargets->EscapeTarget();
  EXPECT_EQ(escape.Id, 0);
  EXPECT_EQ(escape.MapId, 0);
  EXPECT_EQ(escape.SwitchOn, 0);
  // The other destinations stay, and a new escape destination can be set again.
  EXPECT_EQ(TeleportTargets->TargetById(3).X, 1);
  RunForeground(Script({L(11830, {3, 2, 2, 0, 0})}));
  EXPECT_EQ(TeleportTargets->EscapeTarget().MapId, 3);
}

}  // namespace
}  // namespace mapscript
