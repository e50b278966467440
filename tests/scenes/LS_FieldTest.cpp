// The field scene on a small game built from JSON (tests/fixtures/field_game) with the demo's own
// tileset and sprites: a new game puts the hero on the start map, the picture draws the layers,
// bands and above tiles in order, the hero walks by input through the scene's frames, teleports
// (also with no transitions) load the other map and a looping map draws across its seam; a
// teleport to a map that does not exist gives its message. The message window, the screen
// effects and the pictures of the running game reach the scene's frames and its picture.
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
#include "files/GameFiles.h"
#include "graphics/GR_System.h"
#include "graphics/TesselDraw.h"
#include "graphics/TestPictures.h"
#include "input/MultiInput.h"
#include "platform/Random.h"
#include "save/GameState.h"
#include "scenebase/LcfScene.h"
#include "scenes/LS_Field.h"
#include "scenes/SceneRequestAnswers.h"
#include "support/FakeHost.h"
#include "support/FieldGame.h"
#include "support/NoSceneLinks.h"
#include "support/SilentAudio.h"
#include "support/TempFolder.h"
#include "windows/MessageWindow.h"
#include "world/LGD_Event.h"
#include "world/LGD_Map.h"
#include "world/LGD_Party.h"
#include "world/LGD_PartyInfo.h"
#include "world/LGD_Picture.h"
#include "world/LGD_Screen.h"
#include "world/LGD_Ship.h"
#include "world/LGD_System.h"
#include "world/RunGlobals.h"

namespace {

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
    MessageWindow = nullptr;
    GameScreen = nullptr;
    GamePictures = nullptr;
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
  // Scripts run on the world's answers; the field scene answers the commands' requests.
  NoSceneLinks sceneLinks;
  TSceneRequestAnswers fieldAnswers;
  TLinkScope<TSceneRequests> fieldAnswersScope{SceneRequestsLink(), &fieldAnswers};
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

// The zoom transition closes on the hero's screen point; it raises the point by 8 pixels itself.
TEST_F(FieldSceneTest, TheZoomFocusIsTheHerosScreenPoint) {
  state->NewGame();
  const TPoint focus = field.FocusPoint();
  EXPECT_EQ(focus.X, 9 * 16 + 8);
  EXPECT_EQ(focus.Y, GameHero->ScreenY());
  EXPECT_EQ(focus.Y, 7 * 16 + 16);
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

// The running game's message window on the field's board, with a System picture built in code.
class FieldMessageTest : public FieldSceneTest {
 protected:
  FieldMessageTest() {
    testpics::MakeSystemSheet(graphic.SystemSheet);
    windows.SystemGraphic = &graphic;
    windows.Board = &draw.Board;
    windows.Input = &keys;
    messages.MessagePosition = [] { return 0; };  // the top, where the timers would be
    MessageWindow = &window;
  }

  TLcfSystemGraphic graphic{draw.Board};
  TWindowContext windows;
  TMessageContext messages;
  TLcfMessageWindow window{windows, messages};
};

TEST_F(FieldMessageTest, MessageWindowIsDrawnOverTheMapAndMovesTheTimersDown) {
  state->NewGame();
  field.Started = true;
  system.SystemGraphic = std::make_unique<TLcfSystemGraphic>(draw.Board);
  testpics::MakeSystemSheet(system.SystemGraphic->SystemSheet);
  GamePartyInfo->Timer1Visible = 1;
  GamePartyInfo->Timer1Frames = 83 * 60;
  window.Open();
  window.AddLine("Hello");
  for (int i = 0; i < 200 && !(window.IsReady() && window.AllTyped()); ++i) Frames(1);
  ASSERT_TRUE(window.IsReady() && window.AllTyped()) << "the field's frames open and type the message";
  field.Draw();
  EXPECT_EQ(testpics::CompareWithGolden(draw.Board, "field/message_over_map"), "");
  system.SystemGraphic.reset();
}

TEST_F(FieldMessageTest, ClosingWindowForcesItsLastStepOnScreenAndEndsTheQuickReopen) {
  state->NewGame();
  field.Started = true;
  window.Open();
  window.AddLine("Bye");
  while (!window.IsReady()) Frames(1);
  window.AlreadyOpen = true;
  window.Close();
  std::vector<int> forced;
  for (int frame = 0; frame < 12 && window.IsShowing(); ++frame) {
    field.Step();
    if (field.ForceDraw()) forced.push_back(window.CloseState);
    EXPECT_FALSE(window.AlreadyOpen) << "a closing window animates the next message again";
    field.Draw();
  }
  EXPECT_FALSE(window.IsShowing());
  EXPECT_EQ(forced, std::vector<int>{7});
}

TEST_F(FieldMessageTest, TeleportAndGameOverCloseTheWindow) {
  state->NewGame();
  field.Started = true;
  system.SetTransition(stTeleportErase, 20);
  system.SetTransition(stTeleportShow, 20);
  window.Open();
  window.AddLine("Going");
  while (!window.IsReady()) Frames(1);
  field.RequestTeleport(1, 5, 5, 0);
  field.ProcessTeleport();
  EXPECT_TRUE(window.IsClosing());
  Frames(10);
  EXPECT_FALSE(window.IsShowing());

  window.Open();
  window.AddLine("Fallen");
  while (!window.IsReady()) Frames(1);
  PartyMember(*GamePartyInfo, 0)->Hp = 0;
  field.CheckGameOver();
  EXPECT_FALSE(window.IsShowing()) << "the window closed on the map before the game-over screen";
  EXPECT_EQ(system.Scene, scGameOver);
}

TEST_F(FieldSceneTest, ToneAndWeatherReachTheFieldsPicture) {
  SeedRandom(5);  // the screen places its weather particles when it is made
  state->NewGame();
  field.Started = true;
  field.Draw();
  const int x = 40, y = 200;  // grass, away from every character
  const uint32_t plain = draw.Board.ScanLine(y)[x];
  TLcfgScreen screen;
  GameScreen = &screen;
  screen.Tint(100, 40, 40, 100, 0);
  field.Draw();
  const uint32_t tinted = draw.Board.ScanLine(y)[x];
  EXPECT_EQ(tinted >> 16 & 0xff, plain >> 16 & 0xff) << "red kept";
  EXPECT_LT(tinted >> 8 & 0xff, plain >> 8 & 0xff) << "green lowered";

  screen.SetWeather(1, 2);
  Frames(20);  // the field's frames move the rain
  EXPECT_EQ(testpics::CompareWithGolden(draw.Board, "field/tone_and_rain"), "");
}

TEST_F(FieldSceneTest, AnotherMapEndsTheFlashThePicturesAndTheMapAnimation) {
  state->NewGame();
  field.Started = true;
  system.SetTransition(stTeleportErase, 20);
  system.SetTransition(stTeleportShow, 20);
  TLcfgScreen screen;
  TLcfgPicture pictures;
  GameScreen = &screen;
  GamePictures = &pictures;
  auto startEffects = [&] {
    screen.StartFlash(31, 31, 31, 32, 60, 1);
    screen.AnimationPlaying = 1;
    pictures.Item(3).Name = "Sign";
  };
  startEffects();
  field.RequestTeleport(1, 4, 4, 0);
  field.ProcessTeleport();
  EXPECT_EQ(screen.FlashLevel, 32) << "the same map keeps them";
  EXPECT_EQ(screen.AnimationPlaying, 1);
  EXPECT_EQ(pictures.Item(3).Name, "Sign");
  field.RequestTeleport(2, 0, 7, 0);
  field.ProcessTeleport();
  EXPECT_EQ(screen.FlashLevel, 0);
  EXPECT_EQ(screen.FlashMode, 0) << "a repeating flash does not come back";
  EXPECT_EQ(screen.AnimationPlaying, 0);
  EXPECT_EQ(pictures.Item(3).Name, "");
}

}  // namespace
