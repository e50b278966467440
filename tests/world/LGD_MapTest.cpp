// The map state: scrolling, wrapping, substitutions, passability, the characters list, loading a
// map and the save encoding.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/LD_MapTree.h"
#include "data/LD_RecordParts.h"
#include "data/RecordCoding.h"
#include "files/GameFiles.h"
#include "platform/Random.h"
#include "support/TempFolder.h"
#include "world/MapWorld.h"

namespace {

// Map size in tiles, scroll type, the value given to both setters, and the expected ScrollX and
// ScrollY afterwards.
struct ScrollCase {
  int width, height, scrollType;
  int set;
  int expectX;  // after SetScrollX(set)
  int expectY;  // after SetScrollY(set)
};

TEST(MapScroll, ClampsOrLoops) {
  // Scroll units are 256 per tile against a 20x15 tile screen. Type 0 clamps X to (width-20)*256
  // and Y to (height-15)*256. Type 2 wraps X modulo width*256 (-256 gives 7680-256 = 7424) and
  // clamps Y to 5*256 = 1280. Type 3 wraps both: -7936 plus 2*7680 gives 7424, and -7936 plus
  // 2*5120 gives 2304. Type 1 clamps X to 2560 and wraps Y.
  const ScrollCase cases[] = {
      {20, 15, 0, 5000, 0, 0},         // the screen's size: nothing to scroll
      {20, 15, 0, -300, 0, 0},         //
      {21, 16, 0, 300, 256, 256},      // one tile more than the screen each way
      {21, 16, 0, 100, 100, 100},      //
      {21, 16, 0, -1, 0, 0},           //
      {30, 20, 2, -256, 7424, 0},      // looping across: 29 x 256
      {30, 20, 2, 7680, 0, 1280},      // a whole map's width is no move
      {30, 20, 3, -7936, 7424, 2304},  // more than a map's size below 0 still wraps
      {30, 20, 1, 9999, 2560, 9999 % 5120},
  };
  for (const ScrollCase& c : cases) {
    MapWorld world(c.width, c.height, c.scrollType);
    world.map.SetScrollX(c.set);
    world.map.SetScrollY(c.set);
    EXPECT_EQ(world.map.ScrollX, c.expectX) << c.width << "x" << c.height << " set " << c.set;
    EXPECT_EQ(world.map.ScrollY, c.expectY) << c.width << "x" << c.height << " set " << c.set;
  }
}

TEST(MapScroll, TellsTheViewOnlyWhenItMoved) {
  MapWorld world(21, 15);
  std::vector<std::pair<int, int>> told;
  // Each move that changes the scroll reports the direction and the amount asked for. The second
  // right scroll asks for 200, moves only 56 to reach the 256 limit, and still reports 200.
  world.mapLinks.viewMoved = [&](TScrollDirection dir, int amount) { told.emplace_back(dir, amount); };
  EXPECT_FALSE(world.map.ScrollLeft(16));  // already at the left edge
  EXPECT_TRUE(world.map.ScrollRight(200));
  EXPECT_FALSE(world.map.ScrollDown(16));   // 15 rows: no vertical room
  EXPECT_TRUE(world.map.ScrollRight(200));  // clamped to 256, but it moved
  EXPECT_EQ(world.map.ScrollX, 256);
  EXPECT_FALSE(world.map.ScrollRight(1));
  EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{sdRight, 200}, {sdRight, 200}}));
}

TEST(MapGeometry, WrapAndContains) {
  MapWorld flat(30, 20, 0);
  // Without wrapping, WrapX returns coordinates unchanged and Contains rejects anything off the
  // map. With horizontal wrapping (type 2), X is taken modulo 30 (61 gives 1) and any X is
  // contained, while Y still neither wraps nor passes its bounds.
  EXPECT_EQ(flat.map.WrapX(-1), -1);
  EXPECT_FALSE(flat.map.Contains(-1, 0));
  EXPECT_FALSE(flat.map.Contains(0, 20));
  EXPECT_TRUE(flat.map.Contains(29, 19));

  MapWorld across(30, 20, 2);
  EXPECT_EQ(across.map.WrapX(-1), 29);
  EXPECT_EQ(across.map.WrapX(61), 1);
  EXPECT_EQ(across.map.WrapY(-1), -1);
  EXPECT_TRUE(across.map.Contains(-100, 0));
  EXPECT_FALSE(across.map.Contains(0, -1));
}

TEST(MapTiles, SubstitutionsApplyToDrawingFlagsAndTerrain) {
  MapWorld world;
  // Lower tile 5003 is read through LowerSubst[3] = 7 as 5007. Its terrain and flags come from
  // that substituted tile, so it has terrain 9, and with flags 0 it is closed toward the left.
  world.unit.Lower.SetCell(2, 2, 5003);
  world.unit.Upper.SetCell(2, 2, 10004);
  world.Tiles().Terrains[TLcfChipSetItem::TileKind(5007)] = 9;
  world.Tiles().LowerFlags[TLcfChipSetItem::TileKind(5007)] = 0;
  world.map.LowerSubst[3] = 7;
  EXPECT_EQ(world.map.LowerTileAt(2, 2), 5007);
  EXPECT_EQ(world.map.TerrainOf(world.map.LowerTileAt(2, 2)), 9);
  EXPECT_FALSE(world.map.IsPassable(2, 2, 0, pdLeft));

  // A second substitution maps the values already substituted.
  world.map.SubstituteTile(1, 4, 1);
  world.map.SubstituteTile(1, 1, 6);
  EXPECT_EQ(world.map.UpperTileAt(2, 2), 10006);
  EXPECT_EQ(world.map.UpperSubst[1], 6);
  // Autotiles are never substituted; an unknown layer changes nothing.
  world.unit.Lower.SetCell(3, 3, 4050);
  EXPECT_EQ(world.map.LowerTileAt(3, 3), 4050);
  // Layer 2 is neither lower nor upper, so LowerSubst[3] keeps the 7 set above.
  world.map.SubstituteTile(2, 7, 0);
  EXPECT_EQ(world.map.LowerSubst[3], 7);
}

struct PassCase {
  const char* what;
  int lower, lowerFlags, upperFlags;
  int dir;
  bool expected;
};

TEST(MapTiles, PassabilityFollowsUpperThenLowerTile) {
  const int lowerTile = 5010;
  const int wallTop = 4000 + 20;  // first terrain autotile kind, shape 20
  const PassCase cases[] = {
      {"solid upper open downward", lowerTile, 0x00, 0x01, pdDown, true},
      {"solid upper closed leftward", lowerTile, 0x0F, 0x0D, pdLeft, false},
      {"star over a tile closed leftward", lowerTile, 0x0D, 0x1F, pdLeft, false},
      {"star over a tile open rightward", lowerTile, 0x0D, 0x1F, pdRight, true},
      {"star with its own direction closed", lowerTile, 0x0F, 0x1B, pdRight, false},
      {"any direction, upper open somewhere", lowerTile, 0x00, 0x08, pdAny, true},
      {"any direction, upper closed", lowerTile, 0x0F, 0x10, pdAny, false},
      {"any direction under a star", lowerTile, 0x02, 0x1F, pdAny, true},
      {"wall top in a walkable shape", wallTop, 0x20, 0x1F, pdUp, true},
      {"wall top in another shape", wallTop + 4, 0x20, 0x1F, pdUp, false},
      {"closed lower that is no wall top", wallTop, 0x00, 0x1F, pdUp, false},
  };
  // Each case puts its lower tile and the upper tile 10020 at (4,4) and sets their flags. Upper
  // tile 10020 uses UpperFlags[20]. The expected result of the move in dir is taken from the case.
  for (const PassCase& c : cases) {
    MapWorld world;
    world.unit.Lower.SetCell(4, 4, c.lower);
    world.unit.Upper.SetCell(4, 4, 10020);
    world.Tiles().LowerFlags[TLcfChipSetItem::TileKind(c.lower)] = static_cast<uint8_t>(c.lowerFlags);
    world.Tiles().UpperFlags[20] = static_cast<uint8_t>(c.upperFlags);
    EXPECT_EQ(world.map.IsPassable(4, 4, 0, c.dir), c.expected) << c.what;
  }
}

TEST(MapTiles, TileShowingEventsTakeTheUpperLayersPlace) {
  MapWorld world;
  world.Tiles().UpperFlags[30] = 0x07;  // open but upward
  world.Tiles().UpperFlags[31] = 0x10;  // above the characters, closed
  // Event 1 on layer clBelow with an empty sprite name and sprite index 30 shows as upper tile
  // 10030. That tile's flags then decide passage at (6,6) for any character other than event 1.
  TestCharacter& event = world.AddEvent(1, 6, 6);
  event.Layer = clBelow;
  event.CharSetIndex = 30;
  EXPECT_EQ(world.map.TileEventAt(6, 6, 0), 10030);
  EXPECT_FALSE(world.map.IsPassable(6, 6, 0, pdUp));
  EXPECT_TRUE(world.map.IsPassable(6, 6, 0, pdDown));
  EXPECT_TRUE(world.map.IsPassable(6, 6, 1, pdUp));  // not for the event itself

  event.CharSetIndex = 31;  // drawn above: the map's own tiles decide
  EXPECT_TRUE(world.map.IsPassable(6, 6, 0, pdUp));

  event.CharSetIndex = 30;
  // The unary plus turns each lambda into a plain function pointer, so the braced list has a
  // single element type. Each change disqualifies event 2, so the tile still comes from event 1.
  for (auto change :
       {+[](TestCharacter& e) { e.Through = 1; }, +[](TestCharacter& e) { e.Active = 0; },  // erased
        +[](TestCharacter& e) { e.Layer = clSame; }, +[](TestCharacter& e) { e.CharSetName = "Sprite"; }}) {
    // AddEvent with id 2 gives back the same state on every pass, so it is reset and placed again
    // before each change.
    TestCharacter& other = world.AddEvent(2, 6, 6);
    other.Reset();
    other.X = other.Y = 6;
    other.Layer = clBelow;
    other.CharSetIndex = 31;
    change(other);
    EXPECT_EQ(world.map.TileEventAt(6, 6, 0), 10030);  // the last one qualifying
  }
  EXPECT_EQ(world.map.EventIdAt(6, 6), 2);
  EXPECT_EQ(world.map.EventIdAt(7, 6), 0);
}

TEST(MapCharacters, EventsThenHeroThenVehiclesOnTheHerosMap) {
  MapWorld world;
  TestCharacter boat, ship, airship;
  world.map.Vehicles = {&boat, &ship, &airship};
  world.AddEvent(3, 0, 0);
  world.AddEvent(1, 0, 0);
  world.hero.MapId = 5;
  boat.MapId = 5;
  ship.MapId = 4;
  airship.MapId = 5;
  // Events come sorted by id, even though 3 was added before 1, then the hero, then only the
  // vehicles on the hero's map 5. The ship on map 4 is skipped, which makes the count 5, and
  // position 5 yields null.
  ASSERT_EQ(world.map.CharacterCount(), 5);
  EXPECT_EQ(world.map.Characters(0)->Id, 1);
  EXPECT_EQ(world.map.Characters(1)->Id, 3);
  EXPECT_EQ(world.map.Characters(2), &world.hero);
  EXPECT_EQ(world.map.Characters(3), &boat);
  EXPECT_EQ(world.map.Characters(4), &airship);
  EXPECT_EQ(world.map.Characters(5), nullptr);
}

TEST(MapCharacters, TileLookupsFollowEveryMove) {
  MapWorld world(12, 10, 2);
  for (int x = 0; x < 12; x += 3) world.unit.Lower.SetCell(x, 4, kWall);
  SeedRandom(7);
  TLcfMoveRoute wander;
  for (int code : {8, 8, 24, 8, 25, 5, 9}) {
    TLcfMoveRouteItem command;
    command.Code = code;
    wander.Commands.push_back(command);
  }
  wander.Repeat = 1;
  wander.Skippable = 1;
  for (int id = 1; id <= 30; ++id) {
    TestCharacter& event = world.AddEvent(id, id % 12, id % 10);
    event.MoveSpeed = 4 + id % 3;
    event.StartForcedRoute(wander, 6 + id % 3);
  }
  // Scans every event and returns the id of the last one standing on the tile, or 0, as the
  // reference the index is checked against.
  auto expectedAt = [&](int x, int y) {
    int found = 0;
    for (int i = 0; i < world.map.Events->Count(); ++i) {
      const TLcfgCharacter* e = world.map.Events->CharacterAt(i);
      if (e->X == x && e->Y == y) found = e->Id;
    }
    return found;
  };
  // Thirty events wander on wrapping forced routes past a row of walls. Every tile is compared
  // with the scan after each frame, including the frames with a teleport (50), a deletion (100)
  // and an addition (150).
  for (int frame = 0; frame < 200; ++frame) {
    world.map.BeginFrame();
    for (int i = 0; i < world.map.CharacterCount(); ++i) world.map.Characters(i)->Update();
    if (frame == 50) world.map.Events->CharacterById(3)->SetPosition(1, 11, 9);
    if (frame == 100) world.map.Events->Delete(5);  // the list changes under the index
    if (frame == 150) world.AddEvent(40, 2, 2);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 12; ++x)
        ASSERT_EQ(world.map.EventIdAt(x, y), expectedAt(x, y)) << "frame " << frame << " at " << x << "," << y;
  }
}

TEST(MapOverrides, FallBackToTheMapUnit) {
  MapWorld world;
  world.unit.ChipSetId = 1;
  world.unit.PanoramaUsed = 1;
  world.unit.PanoramaName = "Sky";
  world.unit.PanoramaSpeedX = 3;
  EXPECT_EQ(world.map.GetChipSetId(), 1);
  // Without an override the encounter steps read 25. Setting 0 counts as an override and is kept,
  // not treated as unset.
  EXPECT_EQ(world.map.GetEncounterSteps(), 25);
  world.map.SetEncounterSteps(0);
  EXPECT_EQ(world.map.GetEncounterSteps(), 0);
  EXPECT_EQ(world.map.GetPanoramaName(), "Sky");
  EXPECT_EQ(world.map.GetPanoramaHSpeed(), 3);

  std::vector<std::pair<std::string, bool>> panoramas;
  world.mapLinks.panorama = [&](const TPanoramaSettings& s, bool load) { panoramas.emplace_back(s.Name, load); };
  world.map.SetPanoramaHSpeed(7);
  // The panorama link receives load true on the first call and false on the second, which names
  // the same panorama again.
  world.map.SetPanorama("Clouds");
  world.map.SetPanorama("Clouds");
  EXPECT_EQ(world.map.GetPanoramaHSpeed(), 7);
  EXPECT_TRUE(world.map.UsesPanorama());
  EXPECT_EQ(panoramas, (std::vector<std::pair<std::string, bool>>{{"Clouds", true}, {"Clouds", false}}));

  // Asking for chip set 4 throws ERecordNotFound.
  EXPECT_THROW(world.map.SetChipSet(4), ERecordNotFound);
}

TEST(MapRecord, RoundTripsByteExact) {
  MapWorld world;
  world.map.ScrollX = 1234;
  world.map.ScrollY = 77;
  world.map.EncounterStepsOverride = 0;
  world.map.ChipSetIdOverride = 2;
  world.map.LowerSubst[5] = 99;
  world.map.UpperSubst[143] = 0;
  world.map.PanoramaName = "Sky";
  world.map.PanoramaHAuto = 1;
  world.map.PanoramaVSpeed = -3;
  TestCharacter& event = world.AddEvent(4, 3, 2);
  event.CharSetName = "Guard";
  world.AddEvent(9, 1, 1).MoveRemaining = 128;

  // Decoding the bytes and encoding again must reproduce them exactly, including the overrides,
  // one substitution entry, the panorama fields and both events.
  Bytes first = Encode(world.map);
  MapWorld copy;
  Decode(copy.map, first);
  EXPECT_EQ(Encode(copy.map), first);
  EXPECT_EQ(copy.map.ScrollX, 1234);
  EXPECT_EQ(copy.map.LowerSubst[5], 99);
  ASSERT_EQ(copy.map.Events->Count(), 2);
  EXPECT_EQ(copy.map.Events->CharacterById(4)->CharSetName, "Guard");

  // A record in its reset state leaves out scroll and overrides but keeps the identity tables.
  MapWorld fresh;
  // A fresh record leaves out chunks 1 and 3, but chunk 21, the substitution table, is always
  // written. Entry 10 holds 10 because untouched entries map each tile to itself.
  Bytes reset = Encode(fresh.map);
  EXPECT_FALSE(Chunk(reset, 1).has_value());
  EXPECT_FALSE(Chunk(reset, 3).has_value());
  ASSERT_TRUE(Chunk(reset, 21).has_value());
  EXPECT_EQ(Chunk(reset, 21)->at(10), 10);
}

// A game folder holding one map unit, for the loading tests.
class MapLoading : public ::testing::Test {
 protected:
  // Points the game folder at the temporary folder and builds a 30x20 unit holding only event 2 at
  // (4,5). Tests may change the unit before WriteMap saves it under the map file name for an id.
  MapLoading() {
    SetGameFolder(folder.Path(), folder.Path() + "player");
    unit.Width = 30;
    unit.Height = 20;
    unit.Lower.Resize(30, 20);
    unit.Upper.Resize(30, 20);
    TLcfEventItem& event = unit.Events.Need(2);
    event.X = 4;
    event.Y = 5;
  }
  void WriteMap(int Id) {
    auto bytes = unit.SaveToBytes();
    folder.Write(TLcfMap::FileName(Id), std::string(bytes.begin(), bytes.end()));
  }

  TempFolder folder;
  TLcfMap unit;
  MapWorld world;
};

TEST_F(MapLoading, LoadsTheHerosMapAroundTheHero) {
  WriteMap(3);
  world.hero.SetPosition(3, 15, 14);
  bool heroPrepared = false;
  world.mapLinks.prepareHero = [&] { heroPrepared = true; };
  world.map.ScrollX = 5;
  world.map.LowerSubst[0] = 4;
  // Loading map 3 calls prepareHero, clears substitutions the old map left behind, and scrolls
  // around the hero. X is 15*256 - 2304 = 1536, within the 2560 limit, while Y is clamped to
  // (20-15)*256 = 1280.
  world.map.LoadMap(true);
  EXPECT_TRUE(heroPrepared);
  EXPECT_EQ(world.unit.Id, 3);
  EXPECT_EQ(world.map.LowerSubst[0], 0);
  EXPECT_EQ(world.map.ScrollX, 15 * 256 - 2304);
  EXPECT_EQ(world.map.ScrollY, 1280);  // clamped to the map's bottom edge
  EXPECT_EQ(world.map.ChipSet, &world.Tiles());
  ASSERT_EQ(world.map.Events->Count(), 1);
  EXPECT_EQ(world.map.Events->CharacterAt(0)->Id, 2);
}

TEST_F(MapLoading, BadDestinationsGiveTheirMessages) {
  // Map id 0 throws ERecordNotFound with the message below. Map 8 with no file written throws
  // EFileOpenError. Once written, map 8 fails because an event page names a sprite sheet that does
  // not exist, and the error text names that sheet.
  world.hero.SetPosition(0, 1, 1);
  try {
    world.map.LoadMap(true);
    FAIL() << "map 0 loaded";
  } catch (const ERecordNotFound& e) {
    EXPECT_STREQ(e.what(), "Event script referenced a map that does not exist.");
  }
  world.hero.SetPosition(8, 1, 1);  // no such file
  EXPECT_THROW(world.map.LoadMap(true), EFileOpenError);

  unit.Events.Need(2).Pages.Need(1).CharSetName = "NoSuchSheet";
  WriteMap(8);
  try {
    world.map.LoadMap(true);
    FAIL() << "a missing sprite sheet went unnoticed";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("NoSuchSheet"), std::string::npos) << e.what();
  }
}

TEST_F(MapLoading, AMapSetToBeGeneratedIsMadeAnewOnEveryEntry) {
  unit.Generate = 1;
  const uint16_t tiles[18] = {4400,  5025,  5026,  5036,  5039,  5040,  10048, 10048, 10048,
                              10048, 10049, 10049, 10049, 10049, 10050, 10051, 10052, 10053};
  // The eighteen tile numbers fill the unit's generator table, which the generation step draws its
  // tiles from.
  std::copy(std::begin(tiles), std::end(tiles), unit.GeneratorTiles);
  WriteMap(3);
  world.hero.SetPosition(3, 15, 10);
  // Seeds the generator, enters map 3, and returns the lower layer that was built. Equal seeds
  // must give equal layers, and a different seed a different one.
  auto enter = [&](uint32_t seed) {
    SeedRandom(seed);
    world.map.LoadMap(true);
    return world.unit.Lower.Cells;
  };
  const std::vector<uint16_t> first = enter(7);
  // The file's layers are empty; the generated one is rock with floor joining the points.
  EXPECT_NE(std::count(first.begin(), first.end(), 5025), 0);
  EXPECT_NE(world.unit.Lower.GetCell(15, 10), 4400);  // the hero arrives on floor
  EXPECT_EQ(enter(7), first);                         // the same draws give the same dungeon
  EXPECT_NE(enter(8), first);                         // entering again draws a new one
}

}  // namespace
