// Map events: page selection by every condition kind, what a page change keeps, starting rules,
// the custom route, event touch, the lookups' message and the save-counter rule of the list.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/LD_RecordParts.h"
#include "data/RecordCoding.h"
#include "platform/Random.h"
#include "world/EventWorld.h"

namespace {

// Builds a route command that holds only a code, so the route lists below stay short; every other
// field keeps its default.
TLcfMoveRouteItem Move(int code) {
  TLcfMoveRouteItem item;
  item.Code = code;
  return item;
}

TEST(EventPages, HighestPageWhoseConditionsAllHoldIsChosen) {
  // Page 2 carries the condition under test; page 1 has none, so it is the fallback.
  struct Case {
    const char* name;
    // The condition callback edits page 2's condition, and the state callback prepares the world
    // before the refresh that picks the page; expectedPage is 2 when page 2's conditions hold and
    // 1 when they don't.
    std::function<void(TLcfEventCondition&)> condition;
    std::function<void(EventWorld&)> state;
    int expectedPage;
  };
  using C = TLcfEventCondition;
  // Builds a condition on variable 3. The case names give the compare codes: 0 equal, 1 at least,
  // 2 at most, 3 greater, 4 less, 5 different. So variable 3 holding 7 against a value of 7 passes
  // codes 0 and 1 but fails code 3.
  auto variable = [](int compare, int value) {
    return [=](C& c) {
      c.Flags = C::ecVariable;
      c.VariableId = 3;
      c.Compare = compare;
      c.VariableValue = value;
    };
  };
  auto variableIs = [](int v) { return [=](EventWorld& w) { w.system.SetVariable(3, v); }; };
  // The timer condition holds when the timer shows no more than the limit: 6 against 5 falls back
  // to page 1, and 5 against 5 picks page 2. In the last case the flag is cleared, so a filled-in
  // SwitchA is ignored and page 2 holds unconditionally.
  const Case cases[] = {
      {"switch A off", [](C& c) { c.Flags = C::ecSwitchA, c.SwitchA = 4; }, [](EventWorld&) {}, 1},
      {"switch A on", [](C& c) { c.Flags = C::ecSwitchA, c.SwitchA = 4; },
       [](EventWorld& w) { w.system.SetSwitch(4, true); }, 2},
      {"both switches, B off", [](C& c) { c.Flags = C::ecSwitchA | C::ecSwitchB, c.SwitchA = 4, c.SwitchB = 5; },
       [](EventWorld& w) { w.system.SetSwitch(4, true); }, 1},
      {"both switches on", [](C& c) { c.Flags = C::ecSwitchA | C::ecSwitchB, c.SwitchA = 4, c.SwitchB = 5; },
       [](EventWorld& w) { w.system.SetSwitch(4, true), w.system.SetSwitch(5, true); }, 2},
      {"variable equal", variable(0, 7), variableIs(7), 2},
      {"variable not equal", variable(0, 7), variableIs(8), 1},
      {"variable at least, equal", variable(1, 7), variableIs(7), 2},
      {"variable at least, below", variable(1, 7), variableIs(6), 1},
      {"variable at most, above", variable(2, 7), variableIs(8), 1},
      {"variable greater, equal", variable(3, 7), variableIs(7), 1},
      {"variable less", variable(4, 7), variableIs(-1), 2},
      {"variable different", variable(5, 7), variableIs(0), 2},
      {"unknown comparison never holds", variable(9, 0), variableIs(0), 1},
      {"item not held", [](C& c) { c.Flags = C::ecItem, c.ItemId = 2; }, [](EventWorld&) {}, 1},
      {"item held", [](C& c) { c.Flags = C::ecItem, c.ItemId = 2; }, [](EventWorld& w) { w.party.GainItem(2, 1); }, 2},
      {"timer 1 above the limit", [](C& c) { c.Flags = C::ecTimer, c.TimerSeconds = 5; },
       [](EventWorld& w) { w.party.SetTimer(false, 6); }, 1},
      {"timer 1 at the limit", [](C& c) { c.Flags = C::ecTimer, c.TimerSeconds = 5; },
       [](EventWorld& w) { w.party.SetTimer(false, 5); }, 2},
      {"timer 2 at the limit", [](C& c) { c.Flags = C::ecTimer2, c.Timer2Seconds = 5; },
       [](EventWorld& w) { w.party.SetTimer(true, 5); }, 2},
      {"flag not set: value ignored", [](C& c) { c.Flags = 0, c.SwitchA = 4; }, [](EventWorld&) {}, 2},
  };
  // Each case gets a fresh world, so no switch, variable, item or timer carries over into the next
  // case. Item 2 is created in the database first so that the item cases can give it to the party.
  for (const Case& c : cases) {
    EventWorld world;
    world.database.Item.Need(2);
    TLcfEventItem& event = world.AddEvent(1, 3, 3);
    c.condition(event.Pages.Need(2).Condition);
    c.state(world);
    // The state is applied after the condition is set and before Refresh, which is where the page
    // is picked.
    world.Refresh();
    EXPECT_EQ(world.State(1).PageId(), c.expectedPage) << c.name;
  }
}

TEST(EventPages, NoPageLeavesTheEventWithoutLooksOrTrigger) {
  EventWorld world;
  TLcfEventItem& event = world.AddEvent(1, 3, 3);
  // Page 1 requires switch A, but no switch is ever turned on, so no page holds. The state then
  // has page id 0, trigger etNoPage and Through set.
  event.Pages.Need(1).Condition.Flags = TLcfEventCondition::ecSwitchA;
  world.Refresh();
  TLcfgEventItem& state = world.State(1);
  EXPECT_EQ(state.PageId(), 0);
  EXPECT_EQ(state.Trigger(), etNoPage);
  EXPECT_TRUE(state.Through);
  // Pressing the action button on it starts nothing.
  world.hero.Direction = cdUp;
  // The hero is placed on map 1 at (3,4) facing up, directly below the event at (3,3), which is
  // where an action press would normally reach it.
  world.hero.SetPosition(1, 3, 4);
  EXPECT_FALSE(world.hero.CheckTouchFront(etAction, true));
}

// Page 2 always brings its speed of 5. The direction the walk gave (right) is kept when page 2's
// facing matches page 1's (both down). When the facings differ, it is replaced by page 2's facing,
// up.
TEST(EventPages, SwitchTurnsThePageAndKeepsTheDirectionUnlessTheLooksDiffer) {
  for (bool sameLooks : {true, false}) {
    EventWorld world;
    TLcfEventItem& event = world.AddEvent(1, 3, 3);
    event.Pages.Need(1).Facing = cdDown;
    TLcfEventPageItem& second = event.Pages.Need(2);
    second.Condition.Flags = TLcfEventCondition::ecSwitchA;
    second.Condition.SwitchA = 1;
    second.Facing = sameLooks ? cdDown : cdUp;
    second.MoveSpeed = 5;
    world.Refresh();
    TLcfgEventItem& state = world.State(1);
    state.Direction = state.Facing = cdRight;  // turned by its walk
    world.system.SetSwitch(1, true);
    // RefreshPages picks pages again on the existing states, so the reference taken above is still
    // the one being checked.
    world.Events().RefreshPages();
    EXPECT_EQ(state.PageId(), 2);
    EXPECT_EQ(state.MoveSpeed, 5);
    EXPECT_EQ(state.Direction, sameLooks ? cdRight : cdUp) << "same looks " << sameLooks;
  }
}

// Each out-of-range value is clamped to the nearer end: speed 99 becomes 6, frequency -4 becomes 1
// and layer 7 becomes clAbove. A trigger past the known kinds reads as etNoPage.
TEST(EventPages, OutOfRangePageValuesAreBroughtIntoRange) {
  EventWorld world;
  TLcfEventItem& event = world.AddEvent(1, 3, 3);
  TLcfEventPageItem& page = event.Pages.Need(1);
  page.MoveSpeed = 99;
  page.MoveFrequency = -4;
  page.Layer = 7;
  page.AnimationType = 200;
  page.Trigger = 77;
  page.MoveType = 42;
  world.Refresh();
  TLcfgEventItem& state = world.State(1);
  EXPECT_EQ(state.MoveSpeed, 6);
  EXPECT_EQ(state.MoveFrequency, 1);
  EXPECT_EQ(state.Layer, clAbove);
  EXPECT_EQ(state.Trigger(), etNoPage);
  for (int i = 0; i < 300; ++i) world.Step();  // an unknown movement type stands still
  EXPECT_EQ(state.X, 3);
  EXPECT_EQ(state.Y, 3);
}

// An auto-start page whose script is only its end line (SetEndOnly) requests no start after a
// step. With the script left untouched, StartRequested becomes 1.
TEST(EventStart, AutoStartNeedsMoreThanTheClosingLine) {
  for (bool empty : {true, false}) {
    EventWorld world;
    TLcfEventItem& event = world.AddEvent(1, 3, 3, etAutoStart);
    if (empty) event.Pages.Need(1).Script.SetEndOnly();
    world.Refresh();
    world.Step();
    EXPECT_EQ(world.State(1).StartRequested, empty ? 0 : 1) << "empty " << empty;
  }
}

TEST(EventStart, ActionTurnsTheEventTowardTheHeroButNotAFixedOne) {
  for (int animation : {0, 2}) {
    EventWorld world;
    world.AddEvent(1, 5, 4).Pages.Need(1).AnimationType = static_cast<uint8_t>(animation);
    world.Refresh();
    world.hero.Direction = world.hero.Facing = cdUp;
    world.Press(ButtonBit(ibDecision));
    TLcfgEventItem& state = world.State(1);
    EXPECT_TRUE(state.StartRequested);
    EXPECT_TRUE(state.StartedByAction);
    // From the side: only the free one turns.
    state.StartRequested = state.Running = 0;
    // Standing at (4,4) facing right, the hero faces the event at (5,4) from its left side. With
    // animation 0 the event turns left toward the hero; with animation 2 it keeps its facing,
    // down.
    world.hero.SetPosition(1, 4, 4);
    world.hero.Direction = world.hero.Facing = cdRight;
    world.Press(ButtonBit(ibDecision));
    EXPECT_EQ(state.Facing, animation == 0 ? cdLeft : cdDown) << "animation " << animation;
  }
}

TEST(EventMovement, CustomRouteIsFollowedStepByStep) {
  EventWorld world;
  TLcfEventPageItem& page = world.AddEvent(1, 3, 3).Pages.Need(1);
  // Move type 6 follows page.Route. With Repeat 0 the route runs once, so after right, right, down
  // the event stays at (5,4). Because only tile changes are recorded, exactly three tiles are
  // listed.
  page.MoveType = 6;
  page.MoveFrequency = 8;
  page.MoveSpeed = 4;
  page.Route.Commands = {Move(1), Move(1), Move(2)};  // right, right, down
  page.Route.Repeat = 0;
  world.Refresh();
  TLcfgEventItem& state = world.State(1);
  std::vector<std::pair<int, int>> tiles;
  for (int frame = 0; frame < 200; ++frame) {
    world.Step();
    std::pair<int, int> at{state.X, state.Y};
    if (tiles.empty() || tiles.back() != at) tiles.push_back(at);
  }
  const std::vector<std::pair<int, int>> expected = {{4, 3}, {5, 3}, {5, 4}};
  EXPECT_EQ(tiles, expected);
}

TEST(EventMovement, UnknownRouteCommandsArePassedOver) {
  EventWorld world;
  TLcfEventPageItem& page = world.AddEvent(1, 3, 3).Pages.Need(1);
  page.MoveType = 6;
  page.MoveFrequency = 8;
  // Code 250 is no known command, so it is skipped. The move right that follows still takes the
  // event from x 3 to x 4 within 100 frames.
  page.Route.Commands = {Move(250), Move(1)};
  page.Route.Repeat = 0;
  world.Refresh();
  for (int frame = 0; frame < 100; ++frame) world.Step();
  EXPECT_EQ(world.State(1).X, 4);
}

TEST(EventMovement, LayerDecidesWhetherTheHeroIsBlocked) {
  for (int layer : {0, 1, 2}) {
    EventWorld world;
    // The event sits at (6,5) on layer 0, 1 or 2. Only on layer 1 does it stop the hero at x 5
    // instead of x 6.
    world.AddEvent(1, 6, 5, etAction, layer);
    world.Refresh();
    world.Hold(6, 1);
    EXPECT_EQ(world.hero.X, layer == 1 ? 5 : 6) << "layer " << layer;
  }
}

// Event 1 walks down onto event 2's tile; the step updates event 2 first, whose route turns off
// the switch that event 1's only page needs: the walker ends its step without a page.
TEST(EventMovement, AnEventThatLosesItsPageDuringItsOwnStepStops) {
  EventWorld world;
  // Below the characters, so that it may step onto event 2's tile.
  TLcfEventPageItem& walker = world.AddEvent(1, 3, 3, etAction, 0).Pages.Need(1);
  walker.Condition.Flags = TLcfEventCondition::ecSwitchA;
  walker.Condition.SwitchA = 7;
  walker.MoveType = 2;  // up and down: it starts downward
  world.AddEvent(2, 3, 4);
  world.system.SetSwitch(7, true);
  world.Refresh();
  world.State(1).StopCounter = 1000;  // due to step in this frame
  TLcfMoveRoute switchOff;
  TLcfMoveRouteItem off = Move(33);
  off.Param = 7;
  switchOff.Commands = {off};
  // Event 2 gets a forced route with the single command 33, parameter 7, which turns switch 7 off.
  // Event 2 is updated first within the step, so the switch is already off while event 1 is still
  // moving.
  world.State(2).StartForcedRoute(switchOff, 8);
  world.Step();
  EXPECT_FALSE(world.system.GetSwitch(7));
  // Page is already null right after the step, before any later refresh runs.
  EXPECT_EQ(world.State(1).Page, nullptr);
  world.Step();  // and it stands without a page afterwards
  EXPECT_EQ(world.State(1).PageId(), 0);
}

TEST(EventTouch, EventTouchStartsWhenTheEventWalksIntoTheHero) {
  EventWorld world;
  TLcfEventPageItem& page = world.AddEvent(1, 3, 5, etEventTouch).Pages.Need(1);
  page.MoveType = 6;
  page.MoveFrequency = 8;
  page.Route.Commands = {Move(1), Move(1), Move(1)};
  world.Refresh();
  // The loop stops at the first frame that has a start requested, so the position checked below is
  // the one where the touch happened. The request comes from the event's own walk, which
  // StartedByAction false confirms.
  for (int frame = 0; frame < 100 && !world.State(1).StartRequested; ++frame) world.Step();
  EXPECT_TRUE(world.State(1).StartRequested);
  EXPECT_EQ(world.State(1).X, 4);  // stopped in front of the hero
  EXPECT_FALSE(world.State(1).StartedByAction);
}

// Entering another map replaces every event state; the new ones may take the freed ones'
// addresses, and the tile index must describe the new map all the same.
TEST(EventList, TileLookupsFollowTheEventsOfANewMap) {
  EventWorld world;
  world.AddEvent(1, 5, 5);
  world.AddEvent(2, 7, 7);
  world.Refresh();
  ASSERT_EQ(world.map.EventIdAt(7, 7), 2);
  // Event 2's state replaced by a fresh one, on tile (0, 0): the list keeps its length and its
  // first state, so only the list itself can tell the index that it changed, wherever the
  // allocator puts the new state.
  world.Events().Delete(2);
  world.Events().Need(2);
  EXPECT_EQ(world.map.EventIdAt(7, 7), 0);
  EXPECT_EQ(world.map.EventIdAt(0, 0), 2);

  world.Refresh();
  ASSERT_EQ(world.map.EventIdAt(5, 5), 1);
  // Moving event 1's database entry to (0,0) and refreshing puts its state there. The index must
  // then give 1 at (0,0) and nothing at (5,5).
  world.unit.Events.Need(1).X = 0;
  world.unit.Events.Need(1).Y = 0;
  world.Refresh();
  EXPECT_EQ(world.map.EventIdAt(0, 0), 1);
  EXPECT_EQ(world.map.EventIdAt(5, 5), 0);
}

TEST(EventList, LookupsOfMissingEventsGiveTheMessage) {
  EventWorld world;
  world.AddEvent(1, 3, 3);
  world.Refresh();
  // ItemAt takes a list position and ItemById an id. Position 0 holds event 1, while id 2 and
  // position 1 are both missing and throw ERecordNotFound. The id lookup's fixed message is
  // checked below.
  EXPECT_EQ(world.Events().ItemAt(0).Id, 1);
  try {
    world.Events().ItemById(2);
    FAIL() << "no error";
  } catch (const ERecordNotFound& e) {
    EXPECT_STREQ(e.what(), "Event script referenced an event that does not exist.");
  }
  EXPECT_THROW(world.Events().ItemAt(1), ERecordNotFound);
}

TEST(EventRecord, SavesItsChunksAndRelinksItsPageWhenRead) {
  EventWorld world;
  TLcfEventItem& event = world.AddEvent(1, 3, 3, etAutoStart);
  event.Pages.Need(2).Condition.Flags = TLcfEventCondition::ecSwitchA;
  world.Refresh();
  TLcfgEventItem& state = world.State(1);
  // With page 2 blocked by its switch, page 1 is the auto-start page. A step makes it request a
  // start, and route index 2 is set by hand to show up in the save.
  state.PageRouteIndex = 2;
  world.Step();
  ASSERT_TRUE(state.StartRequested);
  state.Direction = cdLeft;
  Bytes saved = Encode(state);
  // The encoded state holds chunk 101 as the single byte 1 and chunk 102 as 2, the route index set
  // above; chunk 103 is left out entirely.
  EXPECT_EQ(Chunk(saved, 101), Bytes{1});
  EXPECT_EQ(Chunk(saved, 102), Bytes{2});
  EXPECT_FALSE(Chunk(saved, 103));

  // Switch 1 is turned on before decoding. Page 2's switch A condition, left at its default, then
  // holds, which shows that the page is picked again from the current switches, while direction
  // and start request come from the saved bytes.
  world.system.SetSwitch(1, true);
  TLcfgEventItem copy;
  // The id has to be set before Decode, because DbEvent is relinked to the database event with
  // that id.
  copy.SetId(1);
  Decode(copy, saved);
  EXPECT_EQ(copy.DbEvent, &event);
  EXPECT_EQ(copy.PageId(), 2) << "the page that holds now";
  EXPECT_EQ(copy.Direction, cdLeft) << "the saved looks stay";
  EXPECT_TRUE(copy.StartRequested);
}

TEST(EventList, SavedStatesAreTakenOnlyFromTheSameVersionOfTheMap) {
  EventWorld world;
  world.AddEvent(1, 3, 3);
  world.Refresh();
  world.State(1).SetPosition(1, 8, 9);
  ByteWriter writer;
  world.Events().SaveToStream(writer);
  const std::vector<uint8_t> saved = writer.Bytes();
  // The stream saved above holds the event at (8,9). It is applied only when the unit's SaveCount
  // (4) equals the hero's MapSaveCount. With 3 the loaded state keeps x 3, the database position
  // that the preceding Refresh restored, yet the reader is still read to the end.
  for (bool sameVersion : {true, false}) {
    world.Refresh();
    world.unit.SaveCount = 4;
    world.hero.MapSaveCount = sameVersion ? 4 : 3;
    ByteReader reader(saved);
    world.Events().LoadFromStream(reader);
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(world.State(1).X, sameVersion ? 8 : 3) << "same version " << sameVersion;
    EXPECT_EQ(world.State(1).PageId(), 1);
  }
}

}  // namespace

namespace {

TEST(EventList, StartedEventsAreTakenOneAtATimeInListOrder) {
  EventWorld world;
  // Three auto-start events at x 1, 2 and 3 all request a start on the first step.
  for (int id = 1; id <= 3; ++id) world.AddEvent(id, id, 3, etAutoStart);
  world.Refresh();
  world.Step();
  world.State(1).Active = 0;  // erased after it asked
  ASSERT_TRUE(world.Events().AnyStartRequested());
  std::vector<int> taken;
  // TakeStarted hands out one requested event per call, in list order, and clears its request. It
  // returns null once none is left.
  while (TLcfgEventItem* event = world.Events().TakeStarted()) {
    taken.push_back(event->Id);
    EXPECT_EQ(event->StartRequested, 0);
  }
  // Event 1 asked to start but was erased (Active 0), so it is passed over and only 2 and 3 come
  // out.
  EXPECT_EQ(taken, (std::vector<int>{2, 3}));
  EXPECT_FALSE(world.Events().AnyStartRequested());
  // The erased event's request went with it: it does not stay marked as running.
  EXPECT_EQ(world.State(1).Running, 0);
}

}  // namespace
