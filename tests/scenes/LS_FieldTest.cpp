// The field scene on a small game built from JSON (tests/fixtures/field_game) with the demo's own
// tileset and sprites: a new game puts the hero on the start map, the picture draws the layers,
// bands and above tiles in order, the hero walks by input through the scene's frames, teleports
// (also with no transitions) load the other map and a looping map draws across its seam; a
// teleport to a map that does not exist gives its message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "battle/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "graphics/TesselDraw.h"
#include "graphics/TestPictures.h"
#include "input/MultiInput.h"
#include "platform/Random.h"
#include "scenes/LS_Field.h"
#include "startup/GameFiles.h"
#include "startup/GameMain.h"
#include "startup/GameState.h"
#include "support/FakeHost.h"
#include "support/TempFolder.h"
#include "world/LGD_Event.h"
#include "world/LGD_Map.h"
#include "world/LGD_Party.h"
#include "world/LGD_Ship.h"
#include "world/LGD_System.h"

namespace {

class SilentAudio final : public TSystemAudio {
 public:
  void PlayMusic(const std::string&) override {}
  void FadeInMusic(int) override {}
  void SetMusicVolume(int) override {}
  void SetMusicTempo(int) override {}
  void SetMusicBalance(int) override {}
  void FadeOutMusic(int) override {}
  void StopMusic() override {}
  void PlaySound(const std::string&, int, int, int) override {}
  void PreloadSound(const std::string&) override {}
  void UnloadSound(const std::string&) override {}
};

// Builds the fixture game into `folder` with the data tool and copies the demo's pictures.
void BuildFieldGame(const TempFolder& folder) {
  const std::string source = std::string(TORVEL_SOURCE_DIR) + "/tests/fixtures/field_game/";
  const std::string tool = std::string(TORVEL_BINARY_DIR) + "/bin/torvel-data";
  for (const char* name : {"TORVEL_RT.ldb", "TORVEL_RT.lmt", "Map0001.lmu", "Map0002.lmu"}) {
    const std::string command = tool + " build " + source + name + ".json -o " + folder.Path() + name + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  namespace fs = std::filesystem;
  const fs::path demo = fs::path(TORVEL_SOURCE_DIR) / "assets/demo";
  fs::copy(demo / "ChipSet", fs::path(folder.Path()) / "ChipSet", fs::copy_options::recursive);
  fs::copy(demo / "CharSet", fs::path(folder.Path()) / "CharSet", fs::copy_options::recursive);
}

class FieldSceneTest : public testing::Test {
 protected:
  FieldSceneTest() {
    BuildFieldGame(folder);
    SetGameFolder(folder.Path(), "");
    GameDraw = &draw;
    Input = &keys;
    MapTree = &tree;
    CurrentMap = &unit;
    tree.LoadFile(folder.Path() + "TORVEL_RT.lmt");
    database.LoadFile(folder.Path() + "TORVEL_RT.ldb");
    system.Audio = &audio;
    GameSystem = &system;
    state = std::make_unique<TGameState>();
    state->SetInput(&keys, false);
    FieldScene = &field;
  }
  ~FieldSceneTest() override {
    FieldScene = nullptr;
    state.reset();
    GameSystem = nullptr;
    CurrentMap = nullptr;
    MapTree = nullptr;
    Input = nullptr;
    GameDraw = nullptr;
  }

  // Field frames as the main loop runs them, with `Dir4` held.
  void Frames(int count, int dir4 = 0) {
    for (int i = 0; i < count; ++i) {
      ++system.FrameCount;
      keys.Dir4 = dir4;
      field.Step();
      field.Draw();
      draw.Present();
      draw.WaitForNextFrame();
    }
  }

  TempFolder folder;
  FakeHost host;
  TTesselDraw draw{host};
  TMultiInput keys{host};
  TSTJMBPCWUW tree;
  TLcfMap unit;
  TSTJMBPCWUWX database;
  SilentAudio audio;
  TLcfgSystem system;
  std::unique_ptr<TGameState> state;
  TLcfFieldScene field;
};

TEST_F(FieldSceneTest, NewGamePutsTheHeroOnTheStartPositionWithTheLeadersSprite) {
  state->NewGame();
  EXPECT_EQ(GameHero->MapId, 1);
  EXPECT_EQ(GameHero->X, 9);
  EXPECT_EQ(GameHero->Y, 7);
  EXPECT_EQ(GameHero->CharSetName, "People");
  EXPECT_EQ(GameMap->Events->Count(), 5);
  EXPECT_EQ(GameBoat->MapId, 1);
  EXPECT_EQ(GameBoat->X, 3);
  // The view keeps the hero 9 tiles from the left and 7 from the top, clamped to the map.
  EXPECT_EQ(GameMap->ScrollX, 0);
  EXPECT_EQ(GameHero->ScreenX(), 9 * 16 + 8);
}

TEST_F(FieldSceneTest, StartOutsideTheMapIsBroughtOntoIt) {
  tree.StartPosition.Places[0][1] = 400;
  tree.StartPosition.Places[0][2] = -3;
  state->NewGame();
  EXPECT_EQ(GameHero->X, 19);
  EXPECT_EQ(GameHero->Y, 0);
}

TEST_F(FieldSceneTest, NoStartMapGivesTheMessage) {
  tree.StartPosition.Places[0][0] = 0;
  try {
    state->NewGame();
    FAIL() << "no error";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Event script referenced a map that does not exist.");
  }
}

TEST_F(FieldSceneTest, MissingSpriteSheetsShowNothingAndStopNothing) {
  std::filesystem::remove(folder.Path() + "CharSet/People.png");
  state->NewGame();
  Frames(1);
  Frames(8, 8);
  EXPECT_EQ(GameHero->Y, 6) << "the hero still walks";
  // Where the hero stands only the grass shows: the same as two tiles to its left.
  const int x = GameHero->ScreenX(), y = GameHero->ScreenY() - 8;
  ASSERT_FALSE(GameHero->IsMoving());
  EXPECT_EQ(draw.Board.ScanLine(y)[x], draw.Board.ScanLine(y)[x - 32]);
}

TEST_F(FieldSceneTest, CharactersAndAboveTilesAreDrawnInTheirLayersAndBands) {
  state->NewGame();
  field.Draw();
  EXPECT_EQ(testpics::CompareWithGolden(draw.Board, "field/layers_and_bands"), "");
}

TEST_F(FieldSceneTest, TheHeroWalksByInputThroughTheScenesFrames) {
  state->NewGame();
  draw.Board.Brightness = 0;  // as the title leaves it
  Frames(1);
  EXPECT_TRUE(field.Started);
  EXPECT_EQ(draw.Board.Brightness, 100) << "the first frame faded in";
  Frames(8, 6);  // right: the person standing beside the hero blocks the way
  EXPECT_EQ(GameHero->X, 9);
  Frames(8, 8);  // up: 8 frames per tile at speed 4
  EXPECT_EQ(GameHero->Y, 6);
  EXPECT_FALSE(GameHero->IsMoving());
  Frames(8, 4);
  EXPECT_EQ(GameHero->X, 8);
  EXPECT_EQ(GameHero->Y, 6);
}

TEST_F(FieldSceneTest, TeleportLoadsTheOtherMapAndALoopingMapDrawsAcrossItsSeam) {
  state->NewGame();
  field.Started = true;
  system.SetTransition(stTeleportErase, 20);
  system.SetTransition(stTeleportShow, 20);
  field.RequestTeleport(2, 0, 7, 4);
  Frames(1);
  EXPECT_EQ(GameHero->MapId, 2);
  EXPECT_EQ(GameHero->X, 0);
  EXPECT_EQ(GameHero->Direction, cdLeft);
  EXPECT_EQ(draw.Board.Brightness, 100) << "no transition: the screen never went dark";
  EXPECT_EQ(GameMap->Events->Count(), 2);
  // The view wraps: the hero's column 0 stands 9 tiles from the left edge.
  EXPECT_EQ(GameMap->ScrollX, 30 * 256 - 2304);
  Frames(8, 4);
  EXPECT_EQ(GameHero->X, 29);
  EXPECT_FALSE(GameHero->IsMoving());
  field.Draw();
  EXPECT_EQ(testpics::CompareWithGolden(draw.Board, "field/looping_seam"), "");
}

TEST_F(FieldSceneTest, TeleportToAMissingMapGivesItsMessage) {
  state->NewGame();
  field.Started = true;
  system.SetTransition(stTeleportErase, 20);
  field.RequestTeleport(7, 1, 1, 0);
  try {
    field.ProcessTeleport();
    FAIL() << "no error";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("Map0007.lmu"), std::string::npos) << e.what();
  }
}

TEST_F(FieldSceneTest, BattleStartFlashesOnlyAVisibleScreen) {
  state->NewGame();
  field.Started = true;
  int brightest = 0;
  host.AddFrameListener([&] { brightest = std::max(brightest, draw.Board.Brightness); });
  for (int brightness : {0, 100}) {
    system.Scene = scField;
    draw.Board.Brightness = brightness;
    brightest = 0;
    TLcfFieldScene::TBattleStart start = field.StartBattle(2, 0);
    EXPECT_EQ(start.ScreenWasDark, brightness == 0);
    EXPECT_EQ(start.Layout, 2) << "a layout set by the caller stays";
    EXPECT_EQ(system.Scene, scBattle);
    EXPECT_EQ(brightest, brightness == 0 ? 0 : 200) << "the white flashes start at 200";
    EXPECT_EQ(draw.Board.Brightness, 0) << "erased";
  }
}

TEST_F(FieldSceneTest, TerrainRollsTheSpecialStartOfANormalBattle) {
  struct Case {
    int flags, firstStrike, backAttack, surround, surrounded;
    int layout;
    int draws;  // random numbers taken
  };
  const Case cases[] = {
      {0, 100, 100, 100, 100, 0, 0}, {1, 100, 0, 0, 0, 1, 1}, {1 | 2, 0, 100, 0, 0, 2, 2},
      {2 | 8, 0, 0, 0, 100, 4, 2},   {4, 0, 0, 100, 0, 3, 1}, {15, 0, 0, 0, 0, 0, 4},
  };
  TLcfGroundItem& terrain = database.Ground.Need(1);
  for (const Case& c : cases) {
    terrain.SpecialFlags = c.flags;
    terrain.FirstStrikeChance = c.firstStrike;
    terrain.BackAttackChance = c.backAttack;
    terrain.SurroundChance = c.surround;
    terrain.SurroundedChance = c.surrounded;
    SeedRandom(11);
    EXPECT_EQ(TLcfFieldScene::RollLayout(1), c.layout) << "flags " << c.flags;
    const int next = RandInt(1000000);
    SeedRandom(11);
    for (int i = 0; i < c.draws; ++i) RandInt(100);
    EXPECT_EQ(RandInt(1000000), next) << "flags " << c.flags << ": random numbers taken";
  }
  EXPECT_EQ(TLcfFieldScene::RollLayout(99), 0) << "a terrain that does not exist";
}

TEST_F(FieldSceneTest, GameOverComesOnlyWhenTheWholePartyHasFallen) {
  state->NewGame();
  field.Started = true;
  field.CheckGameOver();
  EXPECT_EQ(system.Scene, scField);
  PartyMember(*GamePartyInfo, 0)->Hp = 0;
  field.CheckGameOver();
  EXPECT_EQ(system.Scene, scGameOver);
  EXPECT_EQ(draw.Board.Brightness, 0);
}

}  // namespace
