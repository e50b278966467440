// Characters: step timing and screen positions, diagonal steps, collisions, jumps, move routes
// with their skipping and frequency waits, animation, flashes and the save encoding.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/RecordCoding.h"
#include "graphics/TesselSheet.h"
#include "world/LGD_System.h"
#include "world/MapWorld.h"

namespace {

// Builds one move-route command from its code and parameter; callers that need a parameter on a
// command made by Route set it afterwards through Commands.
TLcfMoveRouteItem Command(int code, int param = 0) {
  TLcfMoveRouteItem item;
  item.Code = code;
  item.Param = param;
  return item;
}

// Builds a route from bare command codes, each with parameter 0, plus its repeat and skip flags;
// it is returned on the heap and callers dereference it when they start a route.
std::unique_ptr<TLcfMoveRoute> Route(std::vector<int> codes, bool repeat, bool skippable) {
  auto route = std::make_unique<TLcfMoveRoute>();
  for (int code : codes) route->Commands.push_back(Command(code));
  route->Repeat = repeat;
  route->Skippable = skippable;
  return route;
}

// Runs the hero's own forced route from its stored index; the tests then read ForcedRouteIndex to
// see how far one call got.
void RunForced(TLcfgCharacter& c) { c.RunRoute(c.ForcedRoute, c.ForcedRouteIndex, true); }

// Frames until the step under way ends.
int FramesOfStep(TLcfgCharacter& c) {
  int frames = 0;
  // The 1000-frame cap makes a step that never ends fail the expectation instead of hanging the
  // test run.
  while (c.MoveRemaining > 0 && frames < 1000) {
    Frame(c);
    ++frames;
  }
  return frames;
}

TEST(CharacterStep, TakesAsManyFramesAsItsSpeedSays) {
  // Index 0 is unused because speeds run from 1 to 6; each speed halves the frames, so speed s
  // takes 128 >> s frames, for example 128 >> 4 = 16 at speed 4.
  const int expected[] = {0, 64, 32, 16, 8, 4, 2};
  for (int speed = 1; speed <= 6; ++speed) {
    MapWorld world;
    // Each speed gets a fresh world, so no step or counter carries over from the speed before.
    world.hero.SetPosition(1, 5, 5);
    world.hero.MoveSpeed = speed;
    world.hero.MoveStep(cdRight);
    // ASSERT rather than EXPECT: if the step did not begin, counting its frames would mean
    // nothing.
    ASSERT_EQ(world.hero.X, 6);  // the tile changes when the step begins
    EXPECT_EQ(FramesOfStep(world.hero), expected[speed]) << "speed " << speed;
  }
}

TEST(CharacterStep, ScreenPositionSlidesBetweenTheTiles) {
  struct Case {
    int dir;
    std::vector<int> positions;  // ScreenX for left and right, ScreenY for up and down
  };
  // Speed 4 takes 8 frames, so a 16-pixel tile is crossed 2 pixels a frame, giving 9 samples. Tile
  // 5 starts at pixel 80, so X begins at 80 + 8 = 88 and Y at 80 + 16 = 96.
  const Case cases[] = {
      {cdRight, {88, 90, 92, 94, 96, 98, 100, 102, 104}},
      {cdLeft, {88, 86, 84, 82, 80, 78, 76, 74, 72}},
      {cdUp, {96, 94, 92, 90, 88, 86, 84, 82, 80}},
      {cdDown, {96, 98, 100, 102, 104, 106, 108, 110, 112}},
  };
  for (const Case& c : cases) {
    MapWorld world;
    TestCharacter& hero = world.hero;
    hero.SetPosition(1, 5, 5);
    hero.MoveSpeed = 4;
    hero.MoveStep(c.dir);
    std::vector<int> seen;
    bool horizontal = c.dir == cdLeft || c.dir == cdRight;
    // The position is sampled before each frame and once more after the step ends, so both end
    // tiles are in the list.
    for (;;) {
      seen.push_back(horizontal ? hero.ScreenX() : hero.ScreenY());
      if (!hero.IsMoving()) break;
      Frame(hero);
    }
    EXPECT_EQ(seen, c.positions) << "direction " << c.dir;
  }
}

TEST(CharacterStep, ScreenPositionFollowsScrollAndLooping) {
  // Scroll type 3 loops both ways in this world, so tile 0 can appear after tile 19 and after tile
  // 14.
  MapWorld world(20, 15, 3);
  world.hero.SetPosition(1, 0, 0);
  // The scroll is set in the same units the test gives as 19 * 256 and 14 * 256, which puts tile
  // 19 and tile 14 at the view's first tile.
  world.map.SetScrollX(19 * 256);
  world.map.SetScrollY(14 * 256);
  // Tile 0 comes right after the view's last tile on both axes.
  EXPECT_EQ(world.hero.ScreenX(), 24);
  EXPECT_EQ(world.hero.ScreenY(), 32);
  world.map.SetScrollX(0);
  world.map.SetScrollY(0);
  world.hero.SetPosition(1, 19, 13);
  // With no scroll, 19 * 16 + 8 = 312 and 13 * 16 + 16 = 224, so the sprite is still inside a 320
  // by 240 view.
  EXPECT_EQ(world.hero.ScreenX(), 312);
  EXPECT_EQ(world.hero.ScreenY(), 224);
  EXPECT_TRUE(world.hero.IsOnScreen());
}

TEST(CharacterStep, DiagonalNeedsAnOpenCorner) {
  struct Case {
    std::vector<std::pair<int, int>> walls;
    bool moves;
  };
  // The hero steps up-right from (5, 5) to (6, 4). The walls are placed on its right neighbour (6,
  // 5), its upper neighbour (5, 4) or the destination itself.
  const Case cases[] = {
      {{{6, 5}, {5, 4}}, false},  // both neighbours closed, the corner tile is free
      {{{6, 5}}, true},           // around through the upper neighbour
      {{{5, 4}}, true},           // around through the right neighbour
      {{{6, 4}}, false},          // the destination itself
  };
  for (const Case& c : cases) {
    MapWorld world;
    for (auto [x, y] : c.walls) world.unit.Lower.SetCell(x, y, kWall);
    world.hero.SetPosition(1, 5, 5);
    world.hero.MoveStep(cdUpRight);
    // Only the size of the wall list is printed, because it is enough to tell the cases apart.
    EXPECT_EQ(world.hero.IsMoving(), c.moves) << c.walls.size() << " walls";
    EXPECT_EQ(world.hero.X, c.moves ? 6 : 5);
    EXPECT_EQ(world.hero.Y, c.moves ? 4 : 5);
    // A blocked diagonal still turns the hero, so Direction is checked in every case.
    EXPECT_EQ(world.hero.Direction, cdUpRight);  // turned either way
  }
}

TEST(CharacterStep, NothingHappensDuringAStep) {
  MapWorld world;
  world.hero.SetPosition(1, 5, 5);
  // A non-zero MoveRemaining acts as a step already under way, so MoveStep must change neither
  // direction, facing, tile nor the remaining distance.
  world.hero.MoveRemaining = 100;
  world.hero.MoveStep(cdLeft);
  EXPECT_EQ(world.hero.Direction, cdDown);
  EXPECT_EQ(world.hero.Facing, cdDown);
  EXPECT_EQ(world.hero.X, 5);
  EXPECT_EQ(world.hero.MoveRemaining, 100);
}

TEST(CharacterStep, WalksAcrossTheEdgeOfALoopingMap) {
  // Scroll type 2 loops across only, so stepping left from column 0 leads to column 19.
  MapWorld world(20, 15, 2);
  world.hero.SetPosition(1, 0, 5);
  world.unit.Lower.SetCell(19, 5, kWall);
  world.hero.MoveStep(cdLeft);
  EXPECT_FALSE(world.hero.IsMoving());  // the tile across the edge is closed
  // The wall is first set on the tile across the edge, to show that blocking is checked there too,
  // and then cleared so the same step can go through.
  world.unit.Lower.SetCell(19, 5, kOpenFloor);
  world.hero.MoveStep(cdLeft);
  EXPECT_EQ(world.hero.X, 19);
  // The tile is already 19 when the step begins, but the sprite is drawn over tile 0 at 0 * 16 + 8
  // = 8 and slides from there.
  EXPECT_EQ(world.hero.ScreenX(), 8);  // drawn over tile 0, where the step starts

  // A world with default arguments does not loop, so the same step from column 0 is refused.
  MapWorld flat;
  flat.hero.SetPosition(1, 0, 5);
  flat.hero.MoveStep(cdLeft);
  EXPECT_FALSE(flat.hero.IsMoving());
}

TEST(CharacterDirections, TurnsAndFacings) {
  struct Case {
    int direction;
    int left, right, around;
  };
  // Each row gives a direction and the result of turning left, right and around; for a diagonal
  // such as up-right, all three results are expected to be down.
  const Case turns[] = {
      {cdUp, cdLeft, cdRight, cdDown}, {cdRight, cdUp, cdDown, cdLeft},     {cdDown, cdRight, cdLeft, cdUp},
      {cdLeft, cdDown, cdUp, cdRight}, {cdUpRight, cdDown, cdDown, cdDown},
  };
  MapWorld world;
  TestCharacter& c = world.hero;
  for (const Case& t : turns) {
    c.Direction = static_cast<uint8_t>(t.direction);
    c.TurnLeft();
    EXPECT_EQ(c.Direction, t.left);
    c.Direction = static_cast<uint8_t>(t.direction);
    c.TurnRight();
    EXPECT_EQ(c.Direction, t.right);
    c.Direction = static_cast<uint8_t>(t.direction);
    c.TurnAround();
    EXPECT_EQ(c.Direction, t.around);
  }

  struct FacingCase {
    int direction, facingBefore, facingAfter;
  };
  // For a diagonal direction, facing moves to the diagonal's own half on the same axis: up-right
  // with a facing of down becomes up, and a facing of left becomes right. A facing that already
  // matches, such as up, is kept.
  const FacingCase facings[] = {
      {cdUpRight, cdDown, cdUp},     {cdUpRight, cdLeft, cdRight},   {cdUpRight, cdUp, cdUp},
      {cdDownRight, cdUp, cdDown},   {cdDownRight, cdLeft, cdRight}, {cdDownLeft, cdUp, cdDown},
      {cdDownLeft, cdRight, cdLeft}, {cdUpLeft, cdRight, cdLeft},    {cdUpLeft, cdDown, cdUp},
      {cdUpLeft, cdLeft, cdLeft},    {cdRight, cdUp, cdRight},
  };
  for (const FacingCase& f : facings) {
    c.Direction = static_cast<uint8_t>(f.direction);
    c.Facing = static_cast<uint8_t>(f.facingBefore);
    c.UpdateFacing();
    EXPECT_EQ(c.Facing, f.facingAfter) << f.direction << " " << f.facingBefore;
  }
  // With DirectionFixed set, UpdateFacing leaves the facing as it was, whatever the direction.
  c.DirectionFixed = 1;
  c.Facing = cdUp;
  c.Direction = cdLeft;
  c.UpdateFacing();
  EXPECT_EQ(c.Facing, cdUp);
}

TEST(CharacterDirections, ShorterWayAcrossTheEdge) {
  MapWorld world(20, 15, 2);
  TestCharacter& c = world.hero;
  c.SetPosition(1, 1, 5);
  // From column 1 on a 20-wide looping map, column 18 is 17 tiles to the right but only 3 to the
  // left across the edge, so the shorter way wins.
  c.FaceToward(18, 5);  // three tiles to the left across the edge
  EXPECT_EQ(c.Direction, cdLeft);
  c.FaceToward(8, 5);
  EXPECT_EQ(c.Direction, cdRight);
  c.FaceToward(1, 2);
  EXPECT_EQ(c.Direction, cdUp);
  // dx and dy are both 2 here; the vertical direction is chosen.
  c.FaceToward(3, 7);  // a tie goes vertical
  EXPECT_EQ(c.Direction, cdDown);
  EXPECT_EQ(c.DirectionBit(0, 5, 5, 19), pdLeft);
  EXPECT_EQ(c.DirectionBit(19, 5, 5, 0), pdRight);
  EXPECT_EQ(c.DirectionBit(3, 5, 6, 3), pdDown);
  EXPECT_EQ(c.DirectionBit(3, 5, 4, 4), pdAny);
}

TEST(CharacterCollision, ByLayersThroughFlyingAndOverlap) {
  struct Case {
    const char* what;
    int selfId, selfLayer, otherId, otherLayer;
    bool overlap, tileBlocks, through, flying;
    bool expected;
  };
  // In these cases Id 0 is the hero and other ids are events; each row is labelled by its `what`
  // string for the failure message.
  const Case cases[] = {
      {"events in one layer", 1, 1, 2, 1, false, false, false, false, true},
      {"events in different layers", 1, 0, 2, 2, false, false, false, false, false},
      {"overlap forbidden across layers", 1, 0, 2, 2, true, false, false, false, true},
      {"hero and event, one layer", 0, 1, 2, 1, false, false, false, false, true},
      {"hero ignores overlap forbidden", 0, 1, 2, 0, true, false, false, false, false},
      {"own tile blocks: same level", 1, 0, 2, 1, false, true, false, false, true},
      {"own tile blocks: not above", 1, 0, 2, 2, false, true, false, false, false},
      {"through", 1, 1, 2, 1, true, false, true, false, false},
      {"flying", 0, 1, 2, 1, false, false, false, true, false},
  };
  for (const Case& c : cases) {
    MapWorld world;
    // self and other are plain characters outside the world's lists; the world only has to exist
    // while CollidesWith runs.
    TestCharacter self, other;
    self.Id = c.selfId;
    self.Layer = static_cast<uint8_t>(c.selfLayer);
    self.OverlapForbidden = c.overlap;
    self.Flying = c.flying;
    other.Id = c.otherId;
    other.Layer = static_cast<uint8_t>(c.otherLayer);
    other.Through = c.through;
    EXPECT_EQ(self.CollidesWith(other, c.tileBlocks), c.expected) << c.what;
  }
  MapWorld world;
  TestCharacter self, other;
  // The last check uses default characters except that `other` is switched off, so no collision is
  // expected with nothing else set.
  other.Active = 0;
  EXPECT_FALSE(self.CollidesWith(other, false)) << "inactive";
}

TEST(CharacterCollision, CharactersOnTheDestinationBlockTheStep) {
  MapWorld world;
  // UpperFlags index 40 is matched by CharSetIndex 40 below, so the mover whose own graphic is
  // that tile is blocked only on one side.
  world.Tiles().UpperFlags[40] = 0x0B;  // passes every way but rightward
  for (bool ownTileBlocks : {false, true}) {
    // Both loop passes add events under the same ids 1 and 2 and then set every field the checks
    // depend on.
    TestCharacter& mover = world.AddEvent(1, 3, 3);
    mover.Layer = clBelow;
    mover.CharSetIndex = ownTileBlocks ? 40 : 41;
    TestCharacter& standing = world.AddEvent(2, 4, 3);
    standing.CharSetName = "Guard";
    EXPECT_EQ(mover.CanMove(3, 3, 3, 4), !ownTileBlocks);
    EXPECT_TRUE(mover.CanMove(3, 3, 4, 3));  // downward is open either way
  }
  // The hero meets an event of its own layer, not one below it.
  TestCharacter& event = world.AddEvent(3, 6, 6);
  event.CharSetName = "Guard";
  world.hero.SetPosition(1, 5, 6);
  EXPECT_FALSE(world.hero.CanMove(5, 6, 6, 6));
  event.Layer = clBelow;
  EXPECT_TRUE(world.hero.CanMove(5, 6, 6, 6));
  // A character standing there is updated first and may walk away.
  event.Layer = clSame;
  // With Updated cleared, the hero's CanMove updates the event first; its forced route walks it
  // down to row 7, so the destination is free.
  event.Updated = 0;
  event.StartForcedRoute(*Route({cdDown}, false, false), 8);
  EXPECT_TRUE(world.hero.CanMove(5, 6, 6, 6));
  EXPECT_EQ(event.Y, 7);
  // Through does not let the hero leave the map: a destination row of -1 is still refused.
  world.hero.Through = 1;
  EXPECT_FALSE(world.hero.CanMove(5, 6, 6, -1)) << "off the map even when through";
}

TEST(CharacterJump, LandsOnTheTargetOrNotAtAll) {
  struct Case {
    bool wallAtTarget, skippable;
    int x, index, direction;
    bool jumping;
  };
  // Tile (6, 5) is always a wall and is jumped over; only the landing tile (7, 5) decides. A
  // blocked jump that cannot be skipped stays at index 0 to be tried again, while a skippable one
  // lets the route run to its end, at index 5.
  const Case cases[] = {
      {false, false, 7, 4, cdRight, true},
      {true, false, 5, 0, cdRight, false},  // tried again later
      {true, true, 5, 5, cdDown, false},    // skipped (and the wait after it runs)
  };
  for (const Case& c : cases) {
    MapWorld world;
    if (c.wallAtTarget) world.unit.Lower.SetCell(7, 5, kWall);
    world.unit.Lower.SetCell(6, 5, kWall);  // jumped over
    TestCharacter& hero = world.hero;
    hero.SetPosition(1, 5, 5);
    hero.StartForcedRoute(*Route({24, 1, 1, 25, 23}, false, c.skippable), 3);
    RunForced(hero);
    EXPECT_EQ(hero.X, c.x);
    EXPECT_EQ(hero.ForcedRouteIndex, c.index);
    EXPECT_EQ(hero.Direction, c.direction);
    EXPECT_EQ(hero.Jumping, c.jumping);
  }
}

TEST(CharacterJump, ArcsFromTheOriginAndTakesItsFrames) {
  MapWorld world;
  TestCharacter& hero = world.hero;
  hero.SetPosition(1, 5, 5);
  // Speed 3 gives 16 frames, which this jump of two tiles also takes: 8 frames to the middle and 8
  // more to land.
  hero.MoveSpeed = 3;
  hero.JumpTo(7, 5);
  ASSERT_TRUE(hero.Jumping);
  EXPECT_EQ(hero.JumpFromX, 5);
  // Right after JumpTo the tile is already 7, but the sprite is drawn from JumpFromX, at 5 * 16 +
  // 8 = 88.
  EXPECT_EQ(hero.ScreenX(), 88);  // still over tile 5
  EXPECT_EQ(hero.JumpHeight(), 0);
  for (int i = 0; i < 8; ++i) Frame(hero);
  // Half way between 88 and 7 * 16 + 8 = 120 is 104, and the arc is at its highest there, 16
  // pixels.
  EXPECT_EQ(hero.ScreenX(), 104);  // half way
  EXPECT_EQ(hero.JumpHeight(), 16);
  EXPECT_EQ(hero.Pattern, 1);
  EXPECT_EQ(FramesOfStep(hero), 8);
  EXPECT_FALSE(hero.Jumping);
  EXPECT_EQ(hero.ScreenX(), 120);

  // A jump in place starts even on a closed tile.
  world.unit.Lower.SetCell(7, 5, kWall);
  hero.JumpTo(7, 5);
  EXPECT_TRUE(hero.Jumping);
  EXPECT_EQ(hero.JumpHeight(), 0);
}

TEST(CharacterRoute, BlockedMovesSkipOrWait) {
  for (bool skippable : {true, false}) {
    MapWorld world;
    world.unit.Lower.SetCell(6, 5, kWall);
    TestCharacter& hero = world.hero;
    hero.SetPosition(1, 5, 5);
    // The route is a step right into the wall at (6, 5) followed by further commands; frequency 3
    // is passed as the route's frequency.
    hero.StartForcedRoute(*Route({1, 23, 12}, false, skippable), 3);
    RunForced(hero);
    if (skippable) {
      // When the step can be skipped, one call moves past both the blocked step and the command
      // after it, and the hero keeps facing down.
      EXPECT_EQ(hero.ForcedRouteIndex, 2);  // past the move and the wait in one call
      EXPECT_EQ(hero.Direction, cdDown);
      EXPECT_EQ(hero.Facing, cdDown);
    } else {
      EXPECT_EQ(hero.ForcedRouteIndex, 0);
      // When it cannot be skipped, the hero turns toward the step but stays at index 0. Once the
      // wall is cleared, the next frame makes the step and advances the index to 1.
      EXPECT_EQ(hero.Facing, cdRight);
      world.unit.Lower.SetCell(6, 5, kOpenFloor);
      Frame(hero);
      EXPECT_EQ(hero.X, 6);
      EXPECT_EQ(hero.ForcedRouteIndex, 1);
    }
  }
}

TEST(CharacterRoute, TurnsWaitHalfTheFrequencyWait) {
  struct Case {
    int frequency, startIndex;
    int index, facing;
  };
  // Three right turns from facing down: left, up, right.
  const Case cases[] = {
      {1, 0, 1, cdLeft}, {4, 0, 1, cdLeft},
      {7, 0, 1, cdLeft}, {8, 0, 0, cdRight},  // no wait: one whole pass, and no more
      {8, 1, 1, cdUp},                        // a pass from the middle ends where it began
  };
  for (const Case& c : cases) {
    MapWorld world;
    TestCharacter& hero = world.hero;
    hero.StartForcedRoute(*Route({16, 16, 16}, true, false), c.frequency);
    hero.ForcedRouteIndex = c.startIndex;
    if (c.startIndex) hero.Facing = cdRight;  // as if the first turn had run
    RunForced(hero);
    EXPECT_EQ(hero.ForcedRouteIndex, c.index) << "frequency " << c.frequency;
    EXPECT_EQ(hero.Facing, c.facing) << "frequency " << c.frequency;
    // After each case, WaitLimit holds half the FrequencyWait entry for that frequency.
    EXPECT_EQ(hero.WaitLimit, FrequencyWait[c.frequency] / 2);
  }
}

TEST(CharacterRoute, EndsAfterTheLastStepAndRestoresTheFrequency) {
  for (bool repeat : {false, true}) {
    MapWorld world;
    TestCharacter& hero = world.hero;
    hero.SetPosition(1, 5, 5);
    hero.MoveFrequency = 2;
    // Starting the route replaces MoveFrequency 2 with the route's 8; a route that ends restores
    // 2, while a repeating route keeps 8 and goes back to index 0.
    hero.StartForcedRoute(*Route({1}, repeat, false), 8);
    EXPECT_EQ(hero.MoveFrequency, 8);
    Frame(hero);
    EXPECT_EQ(hero.X, 6);
    // The return value is ignored; this call only finishes the step, so the route can see that its
    // last command has ended.
    FramesOfStep(hero);
    EXPECT_EQ(hero.ForcedRouteActive, repeat);
    EXPECT_EQ(hero.ForcedRouteIndex, 0);
    EXPECT_EQ(hero.MoveFrequency, repeat ? 8 : 2);
  }
}

TEST(CharacterRoute, CommandsChangeTheCharacter) {
  MapWorld world;
  // A local system lets the switch command be seen. The global is cleared again after the route
  // runs, so it does not point at this object once it goes out of scope.
  TLcfgSystem system;
  GameSystem = &system;
  TestCharacter& hero = world.hero;
  hero.AnimationType = 2;
  hero.DirectionFixed = 1;
  hero.MoveFrequency = 5;
  std::unique_ptr<TLcfMoveRoute> route = Route({99, 26, 27, 28, 28, 28, 28, 31, 36, 38, 40, 40, 41, 32}, false, false);
  // Only the last command gets a parameter, 4, and the test expects switch 4 to be on afterwards.
  route->Commands.back().Param = 4;
  hero.StartForcedRoute(*route, 3);
  RunForced(hero);
  GameSystem = nullptr;
  // No command in the list waits, so the whole route runs and ends within the single RunForced
  // call.
  EXPECT_EQ(hero.ForcedRouteActive, 0);  // every command ran at once
  EXPECT_TRUE(hero.DirectionFixed);      // a fixed-direction animation keeps it fixed
  EXPECT_EQ(hero.MoveSpeed, 6);
  EXPECT_EQ(hero.MoveFrequency, 5);  // restored when the route ended
  EXPECT_TRUE(hero.Through);
  EXPECT_TRUE(hero.RouteThrough);
  EXPECT_TRUE(hero.AnimationStopped);
  EXPECT_EQ(hero.Transparency, 1);
  EXPECT_TRUE(system.GetSwitch(4));
}

TEST(CharacterRoute, DamagedCommandBytesAreRefused) {
  MapWorld world;
  // Parameter 300 is encoded and then the last byte is removed, so the reader runs out of bytes in
  // the middle of the switch id and must throw EReadError.
  std::vector<uint8_t> bytes = EncodeMoveCommands({Command(32, 300)});
  bytes.pop_back();  // the switch id is cut short
  EXPECT_THROW(world.hero.StartForcedRoute(bytes, static_cast<int>(bytes.size()), false, false, 3), EReadError);
  std::vector<uint8_t> empty;
  // Zero bytes are read without an error, but no route starts from them.
  world.hero.StartForcedRoute(empty, 0, false, false, 3);
  EXPECT_FALSE(world.hero.ForcedRouteActive);
}

TEST(CharacterAnimation, WalkingStandingAndSpinning) {
  struct Case {
    int type, speed, frames;
    bool stopped;
    int pattern, facing;
  };
  // Each case counts frames from the standing pose, pattern 1, facing down. Type 1 at speed 3
  // changes pattern after 10 frames but not after 9, while type 5 turns a quarter after 12 frames
  // at speed 3 and after 8 at speed 6.
  const Case cases[] = {
      {0, 3, 100, false, 1, cdDown},                               // standing: stays on the standing pose
      {1, 3, 10, false, 2, cdDown},                                // stepping in place every 10 frames at speed 3
      {1, 3, 9, false, 1, cdDown},   {1, 3, 30, true, 1, cdDown},  // stopped animation
      {5, 3, 12, false, 1, cdLeft},                                // a quarter turn every 12 frames
      {5, 6, 8, false, 1, cdUp},
  };
  for (const Case& c : cases) {
    MapWorld world;
    TestCharacter& hero = world.hero;
    hero.AnimationType = static_cast<uint8_t>(c.type);
    hero.MoveSpeed = c.speed;
    // With AnimationStopped set, 30 frames of type 1 still end on pattern 1.
    hero.AnimationStopped = c.stopped;
    for (int i = 0; i < c.frames; ++i) Frame(hero);
    EXPECT_EQ(hero.Pattern, c.pattern) << "type " << c.type << " frames " << c.frames;
    EXPECT_EQ(hero.Facing, c.facing) << "type " << c.type << " frames " << c.frames;
  }
}

TEST(CharacterFlash, FadesToZeroWhenItsTimeEnds) {
  MapWorld world;
  TestCharacter& hero = world.hero;
  // Level 31 fades to zero over 30 frames, losing 31/30 a frame, so 15 frames leave 31 - 15.5 =
  // 15.5.
  hero.StartFlash(31, 0, 0, 31.0, 30);
  for (int i = 0; i < 15; ++i) Frame(hero);
  EXPECT_NEAR(hero.FlashLevel, 15.5, 1e-9);
  // After 29 frames some level is still left; the 30th frame sets both the level and the timer to
  // exactly zero.
  for (int i = 0; i < 14; ++i) Frame(hero);
  EXPECT_GT(hero.FlashLevel, 0.0);
  Frame(hero);
  EXPECT_EQ(hero.FlashLevel, 0.0);
  EXPECT_EQ(hero.FlashTimer, 0);
}

TEST(CharacterRecord, RoundTripsByteExact) {
  MapWorld world;
  TestCharacter& hero = world.hero;
  // A character in its reset state always writes chunks 11, 12, 13 and 37, and does not write
  // chunk 23.
  Bytes reset = Encode(hero);
  for (int always : {11, 12, 13, 37}) EXPECT_TRUE(Chunk(reset, always).has_value()) << always;
  EXPECT_FALSE(Chunk(reset, 23).has_value());

  hero.SetPosition(7, 12, 9);
  // The state is made rich enough to reach many chunks: a map id, a repeating skippable route with
  // a named command, a jump, a flash with a fractional level, a charset name, a layer and a
  // diagonal direction.
  hero.StartForcedRoute(*Route({24, 1, 25, 34, 0}, true, true), 5);
  hero.ForcedRoute.Commands[3].Name = "Hero2";
  hero.ForcedRoute.Commands[3].Index = 3;
  hero.JumpTo(13, 9);
  hero.StartFlash(31, 10, 5, 17.25, 9);
  hero.CharSetName = "Hero1";
  hero.Layer = clAbove;
  hero.Direction = cdUpLeft;
  Bytes first = Encode(hero);
  TestCharacter copy;
  Decode(copy, first);
  // Encoding the decoded copy again must give the same bytes; the field checks that follow test
  // that decoding filled the copy and did not only pass the bytes through.
  EXPECT_EQ(Encode(copy), first);
  EXPECT_EQ(copy.ForcedRoute.Count(), 5);
  EXPECT_EQ(copy.ForcedRoute.Commands[3].Name, "Hero2");
  EXPECT_EQ(copy.FlashLevel, 17.25);
  // JumpTo was called from (12, 9), so the copy must keep 12 as the jump's origin.
  EXPECT_EQ(copy.JumpFromX, 12);
  EXPECT_EQ(copy.Direction, cdUpLeft);
}

TEST(CharacterPosition, PlacesFromScriptsAndSavesStayOnTheMapOrWithinReach) {
  // The loaded map is 20 by 15 (looping both ways when `loops`) and the hero stands on map 1.
  // Map events and characters on the hero's map are kept on its tiles; a character on another
  // map within kMaxTileCoord, so that its sub-pixel positions stay within 32 bits.
  enum Who { kEvent, kHero, kVehicleHere, kVehicleElsewhere, kEventFromSave };
  struct Case {
    Who who;
    bool loops;
    int x, y, keptX, keptY;
  };
  const Case cases[] = {
      {kEvent, false, 5, 6, 5, 6},                // on the map: as placed
      {kEvent, false, -5000, 3, 0, 3},            // left of the map
      {kEvent, false, 9000000, -9000000, 19, 0},  // beyond 32-bit sub-pixels
      {kEvent, true, -1, 15, 19, 0},              // a looping map wraps
      {kHero, false, -5, 40, 0, 14},              // a teleport on the same map
      {kVehicleHere, false, 25, 3, 19, 3},        // a vehicle on the hero's map
      {kVehicleElsewhere, false, -5000, 2147483647, 0, kMaxTileCoord},
      {kVehicleElsewhere, false, 300, 400, 300, 400},     // another map's tiles are its own
      {kEventFromSave, false, -5000, 2147483647, 0, 14},  // read from a save
  };
  for (const Case& c : cases) {
    MapWorld world(20, 15, c.loops ? 3 : 0);
    world.hero.MapId = 1;
    TestCharacter vehicle;
    TLcfgCharacter* moved = &world.hero;
    if (c.who == kHero) {
      world.hero.SetPosition(1, c.x, c.y);
    } else if (c.who == kVehicleHere || c.who == kVehicleElsewhere) {
      vehicle.SetPosition(c.who == kVehicleHere ? 1 : 2, c.x, c.y);
      moved = &vehicle;
    } else if (c.who == kEvent) {
      moved = &world.AddEvent(1, 2, 2);
      moved->SetPosition(0, c.x, c.y);
    } else {
      // The coordinates are written straight into the stored values, skipping SetPosition, so that
      // only decoding the record can bring them back into range.
      TestCharacter saved;
      saved.X.Value = c.x;  // as the record reader writes them
      saved.Y.Value = c.y;
      saved.MoveRemaining = 2147483647;
      moved = &world.AddEvent(1, 2, 2);
      Decode(*moved, Encode(saved));
      // A saved step length of 2147483647 is read back as 256.
      EXPECT_EQ(moved->MoveRemaining, 256);
    }
    EXPECT_EQ(moved->X, c.keptX) << c.x << ", " << c.y;
    EXPECT_EQ(moved->Y, c.keptY) << c.x << ", " << c.y;
    // Contains is skipped for another map's vehicle, because its tiles need not lie inside this
    // map.
    if (c.who != kVehicleElsewhere) {
      EXPECT_TRUE(world.map.Contains(moved->X, moved->Y)) << c.x << ", " << c.y;
    }
  }
}

}  // namespace

namespace {

// A sprite sheet that is one solid colour, put into the map's cache under `Name`.
void AddSolidSheet(TLcfgMap& map, const std::string& name) {
  // Every pixel uses palette entry 1, which is made white, so any pixel the sprite touches on the
  // board reads as non-zero.
  auto sheet = std::make_unique<TTesselSheet>(TLcfCharSetGraphic::SheetWidth, TLcfCharSetGraphic::SheetHeight);
  std::fill(sheet->Pixels(), sheet->Pixels() + sheet->Width() * sheet->Height(), uint8_t{1});
  sheet->Palette[1] = {255, 255, 255, 0};
  // One entry is appended to each of the three lists: the name, the sheet and its in-use flag.
  map.CharSetGraphic.Names.push_back(name);
  map.CharSetGraphic.Sheets.push_back(std::move(sheet));
  map.CharSetGraphic.InUse.push_back(true);
}

TEST(CharacterDrawing, CopiesOnSmallLoopingMapsAndTheShake) {
  struct Case {
    const char* what;
    int scrollType, tileX, tileY, shakeX;
    int probeX, probeY;
    bool drawn;
  };
  // Scroll type 2 loops across, type 1 loops down and type 3 loops both ways. The probe pixels
  // just inside the board's right edge (318) and bottom edge (230) show the copies drawn for a
  // sprite on tile 0.
  const Case cases[] = {
      {"copy across the right edge", 2, 0, 5, 0, 318, 95, true},
      {"no copy on a map that does not loop", 0, 0, 5, 0, 318, 95, false},
      {"copy across the bottom edge", 1, 5, 0, 0, 90, 230, true},
      {"no copy downward on a map looping across", 2, 5, 0, 0, 90, 230, false},
      {"corner copy", 3, 0, 0, 0, 318, 230, true},
      {"the sprite's own place", 0, 5, 5, 0, 99, 95, true},
      {"shaken to the right", 0, 5, 5, 5, 104, 95, true},
      {"shaken away from its left edge", 0, 5, 5, 5, 80, 95, false},
  };
  for (const Case& c : cases) {
    MapWorld world(20, 15, c.scrollType);
    AddSolidSheet(world.map, "Solid");
    // The lambda captures `c` by reference, which is safe because the world and the board are
    // destroyed at the end of the same loop pass.
    world.mapLinks.shakeX = [&] { return c.shakeX; };
    world.hero.SetPosition(1, c.tileX, c.tileY);
    world.hero.CharSetName = "Solid";
    TTesselBoard board(320, 240);
    world.hero.Draw(board);
    // A non-zero pixel at the probe point counts as drawn; the board is new for each case, so
    // nothing is left over from an earlier case.
    EXPECT_EQ(board.ScanLine(c.probeY)[c.probeX] != 0, c.drawn) << c.what;
  }
}

TEST(CharacterUpdate, StandingTimeCountsOnlyWhenTheCharacterMayWalk) {
  struct Case {
    bool forced, running, interpreterIdle, messageContinues;
    int stopCounterBefore;
    bool counts;
  };
  // StopCounter grows only when the character may walk on its own. Its own running script blocks
  // that, and so does any other running script unless MessageContinueEvents is set. A forced
  // route, or a counter still at 0, always counts.
  const Case cases[] = {
      {false, false, true, false, 5, true},   {false, true, true, false, 5, false},  // its own script runs
      {false, false, false, false, 5, false},                                        // another script runs
      {false, false, false, true, 5, true},  // ... but messages let events go on
      {true, true, false, false, 5, true},   // a forced route always drives it
      {false, true, false, false, 0, true},  // the first standing frame always counts
  };
  for (const Case& c : cases) {
    MapWorld world;
    TLcfgSystem system;
    GameSystem = &system;
    system.MessageContinueEvents = c.messageContinues;
    world.mapLinks.interpreterIdle = [&] { return c.interpreterIdle; };
    TestCharacter& hero = world.hero;
    if (c.forced) hero.StartForcedRoute(*Route({23}, true, false), 1);
    hero.Running = c.running;
    hero.StopCounter = c.stopCounterBefore;
    // The huge WaitLimit keeps the forced route from doing anything in this frame, so only the
    // change in StopCounter is measured.
    hero.WaitLimit = 1000000;  // nothing runs: only the counting is seen
    Frame(hero);
    GameSystem = nullptr;
    EXPECT_EQ(hero.StopCounter, c.stopCounterBefore + (c.counts ? 1 : 0))
        << c.forced << c.running << c.interpreterIdle << c.messageContinues;
  }
}

// An event list whose page choice restarts every event's own route.
class RestartingList : public TLcfgMapEventList {
 public:
  // The factory makes every event in this list a TestCharacter, so events added to it can be used
  // through the test's own type.
  RestartingList()
      : TLcfgMapEventList([]() -> std::unique_ptr<TCatalogItem> { return std::make_unique<TestCharacter>(); }) {}
  void RefreshPages() override {
    ++refreshes;
    // When pageRouteIndex is set, the index the route is running from is reset, just as a page
    // change would restart the event's own route.
    if (pageRouteIndex) *pageRouteIndex = 0;
  }
  int refreshes = 0;
  int32_t* pageRouteIndex = nullptr;
};

TEST(CharacterRoute, SwitchCommandsStopWhenThePageRestartsTheRoute) {
  MapWorld world;
  auto list = std::make_unique<RestartingList>();
  RestartingList& events = *list;
  // After the move the map owns the list, and the reference `events` stays valid for as long as
  // the world lives.
  world.map.Events = std::move(list);
  TLcfgSystem system;
  GameSystem = &system;
  auto route = Route({32, 33, 12}, true, false);
  // Both switch commands are given switch 2, so the first call should leave the switch on and the
  // second should turn it off.
  route->Commands[0].Param = 2;
  route->Commands[1].Param = 2;
  int32_t index = 0;
  TestCharacter& event = world.AddEvent(1, 3, 3);
  event.StopCounter = 1000;

  events.pageRouteIndex = &index;
  // The route runs on the local `index`, which is also the index the list resets, so the first
  // page refresh restarts the route at once.
  event.RunRoute(*route, index, false);
  EXPECT_EQ(events.refreshes, 1);  // restarted: nothing more this call
  EXPECT_EQ(index, 0);
  EXPECT_TRUE(system.GetSwitch(2));

  // Without the reset, both switch commands run and each one refreshes the pages (3 refreshes in
  // all); the last command then runs, leaving the event facing up.
  events.pageRouteIndex = nullptr;
  event.RunRoute(*route, index, false);
  EXPECT_EQ(events.refreshes, 3);
  EXPECT_FALSE(system.GetSwitch(2));
  EXPECT_EQ(event.Facing, cdUp);
  GameSystem = nullptr;
}

}  // namespace
