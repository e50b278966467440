// The field's world step and frame.
//
// BM_WorldStep: one `Step` of the field scene without drawing on a 500 x 500 map with 1,000 map
// events, each on a page whose custom route repeats "move at random": every event chooses its
// page state, runs its route, steps with collisions against the characters on its destination
// and passability, and animates; then the hero, the timers and the teleport check.
// Target: 0.5 ms or less per step on one core (the Time column).
//
// BM_FieldFrame: one full field frame, `Step` and `Draw`, on a map of the screen's size with both
// tile layers filled and 40 events walking at random around the hero (tiles below and above, the
// characters sorted and drawn in bands). Target: 0.3 ms or less per frame on one core.
//
// BM_FieldFrameWithScriptAndMessage: the same frame while a parallel common event runs (thirty
// variable operations a frame, restarted every frame) and the message window types four lines
// with a face over the map. Target: 0.3 ms or less per frame on one core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "data/DataBaseObj.h"
#include "data/LD_Event.h"
#include "data/LD_Map.h"
#include "files/GameFiles.h"
#include "graphics/GR_System.h"
#include "graphics/TesselDraw.h"
#include "graphics/TestPictures.h"
#include "input/MultiInput.h"
#include "platform/Random.h"
#include "scenebase/LcfScene.h"
#include "scenes/LS_Field.h"
#include "script/LGD_Scripter.h"
#include "support/FakeHost.h"
#include "support/NoSceneLinks.h"
#include "support/WorldStandIns.h"
#include "windows/MessageWindow.h"
#include "world/LGD_CmnEvent.h"
#include "world/LGD_Event.h"
#include "world/LGD_Map.h"
#include "world/LGD_Party.h"
#include "world/LGD_System.h"
#include "world/RunGlobals.h"

namespace {

// Everything the field scene reads, on a map of `Width` x `Height` cells with `EventCount` events
// placed within `Spread` cells of the hero (anywhere for 0).
class FieldWorld {
  // The field runs its events' scripts without the program's scenes, and its map and hero
  // without the run-time state's panorama, screen and party.
  NoSceneLinks links_;
  MapLinksStandIn mapLinks_;
  HeroLinksStandIn heroLinks_;

 public:
  FieldWorld(int Width, int Height, int EventCount, int Spread, bool Pictures) {
    SeedRandom(1);
    GameDraw = &draw;
    Input = &keys;
    GameSystem = &system;
    TLcfChipSetItem& tiles = database.ChipSet.Need(1);
    tiles.PictureName = "World";
    std::fill(std::begin(tiles.LowerFlags), std::end(tiles.LowerFlags), 0x0F);
    std::fill(std::begin(tiles.UpperFlags), std::end(tiles.UpperFlags), 0x1F);
    tiles.LowerFlags[TLcfChipSetItem::TileKind(5001)] = 0;
    tiles.UpperFlags[3] = 0x1F | 0x10;  // drawn above the characters

    unit.Id = 1;
    unit.Width = Width;
    unit.Height = Height;
    unit.Lower.Resize(Width, Height);
    unit.Upper.Resize(Width, Height);
    // Open floor with a wall every few cells, so that some steps are refused; upper tiles of
    // both kinds scattered over it.
    for (int y = 0; y < Height; ++y)
      for (int x = 0; x < Width; ++x) {
        unit.Lower.SetCell(x, y, (x * 7 + y * 13) % 11 ? 5000 : 5001);
        unit.Upper.SetCell(x, y, (x * 5 + y * 3) % 7 == 0 ? 10003 : (x + y) % 5 == 0 ? 10002 : 10000);
      }
    TLcfMoveRoute route;
    TLcfMoveRouteItem moveRandom;
    moveRandom.Code = 8;
    route.Commands = {moveRandom};
    route.Repeat = 1;
    route.Skippable = 1;
    int centreX = Width / 2, centreY = Height / 2;
    for (int id = 1; id <= EventCount; ++id) {
      TLcfEventItem& event = unit.Events.Need(id);
      event.X = Spread ? centreX - Spread + RandInt(2 * Spread) : RandInt(Width);
      event.Y = Spread ? centreY - Spread + RandInt(2 * Spread) : RandInt(Height);
      TLcfEventPageItem& page = event.Pages.Need(1);
      page.MoveType = 6;
      page.Route.Assign(route);
      // The frame bench's events walk almost without pause, so that most are mid-step.
      page.MoveFrequency = Pictures ? 7 + id % 2 : 3 + id % 6;
      page.MoveSpeed = 3 + id % 4;
      page.Layer = 1;
      page.CharSetName = Pictures ? "People" : "";
      page.CharSetIndex = Pictures ? id % 8 : 2;
    }
    CurrentMap = &unit;

    map.Hero = &hero;
    map.Links.Set(&mapLinks_);
    hero.Links.Set(&heroLinks_);
    GameMap = &map;
    GameHero = &hero;
    hero.MapId = 1;
    hero.SetPosition(1, centreX, centreY);
    if (Pictures) {
      SetGameFolder(std::string(TORVEL_SOURCE_DIR) + "/assets/demo/", "");
      map.SetChipSet(1);
      map.ChipSetGraphic.SetTransparent(true);
      map.CharSetGraphic.Transparent = true;
      hero.SetGraphic("People", 0);
    } else {
      map.ChipSet = &tiles;
    }
    map.Events->CreateFromMap(unit);
    map.SetScrollX(centreX * 256 - 2304);
    map.SetScrollY(centreY * 256 - 1792);
    field.Started = true;
  }
  ~FieldWorld() {
    GameMap = nullptr;
    GameHero = nullptr;
    CurrentMap = nullptr;
    GameSystem = nullptr;
    GameDraw = nullptr;
    Input = nullptr;
  }

  int MovingEvents() const {
    int moving = 0;
    for (int i = 0; i < map.Events->Count(); ++i) moving += map.Events->CharacterAt(i)->IsMoving();
    return moving;
  }

  FakeHost host;
  TTesselDraw draw{host};
  TMultiInput keys{host};
  TSTJMBPCWUWX database;
  TLcfgSystem system;
  TLcfMap unit;
  TLcfgMap map{std::make_unique<TLcfgEvent>()};
  TLcfgParty hero;
  TLcfFieldScene field;
};

void BM_WorldStep(benchmark::State& state) {
  FieldWorld world(500, 500, 1000, 40, false);
  for (auto _ : state) world.field.Step();
  // How many events were under way at the end: the walk is real, not blocked everywhere.
  state.counters["moving"] = world.MovingEvents();
}
BENCHMARK(BM_WorldStep)->Unit(benchmark::kMicrosecond);

void BM_FieldFrame(benchmark::State& state) {
  // The map is the size of the screen, so that every event stays in view.
  FieldWorld world(20, 15, 40, 0, true);
  for (auto _ : state) {
    world.field.Step();
    world.field.Draw();
  }
  int visible = 0;
  for (int i = 0; i < world.map.Events->Count(); ++i) visible += world.map.Events->CharacterAt(i)->IsOnScreen();
  state.counters["moving"] = world.MovingEvents();
  state.counters["visible"] = visible;
}
BENCHMARK(BM_FieldFrame)->Unit(benchmark::kMicrosecond);

// A parallel common event and a typing message window on top of a field world.
class ScriptedFieldWorld : public FieldWorld {
 public:
  ScriptedFieldWorld() : FieldWorld(20, 15, 40, 0, true) {
    SetScriptStateFactory(&MakeRegularScripter);
    // Parallel scripts run only while the field is the scene.
    system.Scene = scField;
    TLcfCommonEventItem& event = database.CommonEvent.Need(1);
    event.Trigger = ctParallel;
    event.SwitchCondition = 0;
    event.Script.Clear();  // a new record holds the closing line already
    for (int i = 0; i < 30; ++i) {
      const int operation = 1 + (i % 5);
      event.Script.Add({10220, 0, "", {0, 1 + i % 10, 0, operation, 0, 3 + i}});
    }
    event.Script.Add({0, 0, "", {}});
    commonEvents.ResetStates();
    CommonEventStates = &commonEvents;

    testpics::MakeSystemSheet(graphic.SystemSheet);
    face.FillRect(Bounds(8, 8, 32, 32), 3);
    face.Transparent = true;
    context.SystemGraphic = &graphic;
    context.Board = &draw.Board;
    context.Input = &keys;
    context.TranslucentWindows = [] { return true; };
    messages.Face = [this] { return &face; };
    window = std::make_unique<TLcfMessageWindow>(context, messages);
    MessageWindow = window.get();
  }
  ~ScriptedFieldWorld() {
    MessageWindow = nullptr;
    CommonEventStates = nullptr;
    SetScriptStateFactory(nullptr);
  }

  // Four lines of text again once the last one has been typed.
  void KeepTyping() {
    if (window->IsShowing() && !window->AllTyped()) return;
    window->Open();
    for (int line = 0; line < 4; ++line)
      window->AddLine("\\C[" + std::to_string(line * 3) + "]Line " + std::to_string(line) +
                      " of the village elder's tale");
  }

  TLcfgCommonEvent commonEvents;
  TLcfSystemGraphic graphic{draw.Board};
  TTesselSheet face{48, 48};
  TWindowContext context;
  TMessageContext messages;
  std::unique_ptr<TLcfMessageWindow> window;
};

void BM_FieldFrameWithScriptAndMessage(benchmark::State& state) {
  ScriptedFieldWorld world;
  for (auto _ : state) {
    world.KeepTyping();
    world.field.Step();
    world.field.Draw();
  }
  // The common event really ran: its variables moved away from 0.
  state.counters["variable1"] = world.system.GetVariable(1);
  state.counters["typing"] = world.window->IsShowing();
}
BENCHMARK(BM_FieldFrameWithScriptAndMessage)->Unit(benchmark::kMicrosecond);

}  // namespace
