// The screen, picture, sound and system-setting commands: the system's music, sounds, graphic
// and transitions; erasing and showing the screen through the field scene; tint, flash and shake
// with their waits and modes; weather; the map animation with its target and wait; pictures
// shown, moved and erased with positions from variables and the halves' transparencies; music,
// memorized music and sounds, with "(OFF)" stopping the sounds of the real audio front.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "audio/AudioTestSupport.h"
#include "audio/Cadence.h"
#include "data/DataBaseObj.h"
#include "graphics/TesselPng.h"
#include "platform/Assertion.h"
#include "platform/SafeFile.h"
#include "script/SceneCommandsFixture.h"

using namespace scripttest;

namespace {

// The exact text of the error the animation command throws for an id the database lacks; the test
// at the end of the animation test compares it in full with what().
constexpr const char* kAnimationMissing = "Event script referenced a battle animation that does not exist.";

// Extends the scene fixture with a writer for picture files, so the show-picture commands find
// their image by name under the fixture's temporary folder.
class ScreenCommands : public SceneCommandsFixture {
 protected:
  // A `width` x `height` picture of the "Picture" folder: colour 1 in the upper half, colour 2 in
  // the lower, a diagonal band of colour 3, the left column colour 0 (transparent).
  void WritePicture(const std::string& name, int width = 16, int height = 8) {
    TTesselPng png;
    // The format is 8-bit indexed, so each pixel written below is a palette index from 0 to 3, not
    // a colour.
    png.SetFormat(8, width, height);
    // Index 0 is black and stays in the left column, so a picture shown with the colour key drops
    // that column.
    const uint8_t colours[4][3] = {{0, 0, 0}, {250, 60, 40}, {40, 90, 240}, {250, 230, 80}};
    for (int i = 0; i < 4; ++i)
      for (int c = 0; c < 3; ++c) png.Palette[i * 3 + c] = colours[i][c];
    // With the default 16 x 8 size there is no band, because the band needs a width above 16. In
    // the 64 x 32 banner, (x + y) % 16 < 4 gives diagonal stripes four pixels wide, repeating
    // every 16 pixels.
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const bool band = width > 16 && (x + y) % 16 < 4;
        // The tests run in order: column 0 first, then the band, then the halves. With height 8,
        // rows 0 to 3 take colour 1 and rows 4 to 7 take colour 2.
        png.Row(y)[x] = static_cast<uint8_t>(x == 0 ? 0 : band ? 3 : y < height / 2 ? 1 : 2);
      }
    std::filesystem::create_directories(folder.Path() + "Picture");
    WriteWholeFile(folder.Path() + "Picture/" + name + ".png", png.SaveToMemory());
  }
};

// --- System music, sounds, graphic and transitions ---------------------------------------------

TEST_F(ScreenCommands, SystemSettingsReachTheirEntryAndIgnoreOtherKinds) {
  // Kind n of the music command selects entry n of this table, so the loop checks the command's
  // order of kinds.
  const TSystemMusic musicOfKind[] = {smBattle, smBattleEnd, smInn, smBoat, smShip, smAirship, smGameOver};
  for (int kind = 0; kind < 7; ++kind) {
    const std::string name = "tune" + std::to_string(kind);
    // P0 is the kind, then fade-in, volume, tempo and balance. The file name travels as the line's
    // string.
    RunFirst({L(10660, 0, {kind, 1500, 80, 110, 30}, name)});
    const TLcfMusic& music = system->GetSystemMusic(musicOfKind[kind]);
    EXPECT_EQ(music.Name, name);
    EXPECT_EQ((std::vector<int>{music.FadeIn, music.Volume, music.Tempo, music.Balance}),
              (std::vector<int>{1500, 80, 110, 30}));
  }
  // The sound command's kind is the enum value itself, so every value below ssCount is tried.
  for (int kind = 0; kind < ssCount; ++kind) {
    const std::string name = "beep" + std::to_string(kind);
    RunFirst({L(10670, 0, {kind, 70, 120, 20}, name)});
    const TLcfSound& sound = system->GetSystemSound(static_cast<TSystemSound>(kind));
    EXPECT_EQ(sound.Name, name);
    EXPECT_EQ((std::vector<int>{sound.Volume, sound.Tempo, sound.Balance}), (std::vector<int>{70, 120, 20}));
  }
  for (int which = 0; which < stCount; ++which) {
    // Each transition slot gets its own value, 7 + which, so a write to the wrong slot would show.
    RunFirst({L(10690, 0, {which, 7 + which})});
    EXPECT_EQ(system->GetTransition(static_cast<TSystemTransition>(which)), 7 + which);
  }
  // P0 and P1 reach the window tiling and the font index; both are 1 here, so this checks only
  // that each is stored.
  RunFirst({L(10680, 0, {1, 1}, "Blue")});
  EXPECT_EQ(system->GetSystemGraphicName(), "Blue");
  EXPECT_EQ(system->GetWindowTiling(), 1);
  EXPECT_EQ(system->GetFontIndex(), 1);

  // Kinds outside the tables change nothing.
  auto settings = [&] {
    // All music names, sound names and transitions joined into one string, so a single comparison
    // catches a change to any of them. The system graphic is not part of it.
    std::string all;
    for (int m = 0; m < smMusicCount; ++m) all += system->GetSystemMusic(static_cast<TSystemMusic>(m)).Name + ",";
    for (int k = 0; k < ssCount; ++k) all += system->GetSystemSound(static_cast<TSystemSound>(k)).Name + ",";
    for (int t = 0; t < stCount; ++t)
      all += std::to_string(system->GetTransition(static_cast<TSystemTransition>(t))) + ",";
    return all;
  };
  const std::string before = settings();
  // Each bad kind lies just outside its range: 7 is one past the seven music kinds, and ssCount
  // and stCount are one past their enums.
  for (const TLcfEventScriptLine& line : {L(10660, 0, {7}, "x"), L(10660, 0, {-1}, "x"), L(10670, 0, {ssCount}, "x"),
                                          L(10670, 0, {-1}, "x"), L(10690, 0, {stCount, 3}), L(10690, 0, {-1, 3})})
    RunFirst({line});
  EXPECT_EQ(settings(), before);
}

// --- Erasing and showing the screen ------------------------------------------------------------

TEST_F(ScreenCommands, EraseRunsItsTransitionOnlyOnAVisibleScreen) {
  // Distinct erase and show values, so a -1 line below can only be using these system settings.
  system->SetTransition(stTeleportErase, 2);
  system->SetTransition(stTeleportShow, 4);
  // The message window is released at once in every case.
  auto openWindow = [&] {
    window->Open();
    window->AddLine("Hello");
    UntilWindowReady(fg);
    ASSERT_TRUE(window->IsShowing());
  };
  openWindow();
  int frames = FramesShown();
  // -1 selects the system's teleport erase transition, which presents TransitionSteps frames and
  // leaves brightness at 0.
  Invoke(L(11010, 0, {-1}));
  EXPECT_FALSE(window->IsShowing());
  EXPECT_EQ(draw.Board.Brightness, 0);
  EXPECT_EQ(FramesShown() - frames, TransitionSteps) << "the system's erase transition ran";

  openWindow();
  frames = FramesShown();
  // The screen is already dark, so transition 5 is not run and no frame is presented; only the
  // window closes.
  Invoke(L(11010, 0, {5}));
  EXPECT_FALSE(window->IsShowing()) << "already erased: only the window goes";
  EXPECT_EQ(FramesShown(), frames);
  EXPECT_EQ(draw.Board.Brightness, 0);

  openWindow();
  frames = FramesShown();
  // -1 again selects the system's show transition, bringing brightness back to 100.
  Invoke(L(11020, 0, {-1}));
  EXPECT_FALSE(window->IsShowing());
  EXPECT_EQ(draw.Board.Brightness, 100);
  EXPECT_EQ(FramesShown() - frames, TransitionSteps) << "the system's show transition ran";

  // Shown again over a visible screen: no brightness test, the transition runs.
  frames = FramesShown();
  // The window was closed by the previous show, so the interpreter does not hold this line back.
  RunFirst({L(11020, 0, {20})});
  EXPECT_EQ(draw.Board.Brightness, 100);
  EXPECT_EQ(FramesShown() - frames, TransitionSteps);

  // The interpreter holds both back while a message shows.
  openWindow();
  // The window is open here, so the erase does not happen: the window stays and brightness stays
  // at 100.
  RunFirst({L(11010, 0, {2})});
  EXPECT_TRUE(window->IsShowing());
  EXPECT_EQ(draw.Board.Brightness, 100);
}

// --- Tint, flash, shake, weather -----------------------------------------------------------------

TEST_F(ScreenCommands, EffectsTakeFramesAndWaitOnlyWhenAsked) {
  struct Case {
    const char* what;
    TLcfEventScriptLine line;
    int wait;
  };
  // Durations are in tenths of a second at 6 frames each: the tint's 5 gives 30 frames, the
  // flash's 2 gives 12, the shake's 3 gives 18. The wait flag is P5 for tint and flash and P3 for
  // shake; the mode is P6 for flash and P4 for shake.
  const Case cases[] = {
      {"tint over 5 tenths", L(11030, 0, {50, 60, 70, 80, 5, 1}), 30},
      {"tint at once still waits a frame", L(11030, 0, {50, 60, 70, 80, 0, 1}), 1},
      {"tint without wait", L(11030, 0, {50, 60, 70, 80, 5, 0}), 0},
      {"flash once", L(11040, 0, {31, 20, 10, 25, 2, 1, 0}), 12},
      {"flash line without a mode plays once", L(11040, 0, {31, 20, 10, 25, 2, 1}), 12},
      {"flash at once still waits a frame", L(11040, 0, {31, 20, 10, 25, 0, 1, 0}), 1},
      {"repeating flash never waits", L(11040, 0, {31, 20, 10, 25, 2, 1, 1}), 0},
      {"stopping the flash never waits", L(11040, 0, {31, 20, 10, 25, 2, 1, 2}), 0},
      {"shake once", L(11050, 0, {5, 6, 3, 1, 0}), 18},
      {"shake line without a mode shakes once", L(11050, 0, {5, 6, 3, 1}), 18},
      {"continuing shake never waits", L(11050, 0, {5, 6, 3, 1, 1}), 0},
      {"stopping the shake never waits", L(11050, 0, {5, 6, 3, 1, 2}), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunFirst({c.line});
    // The foreground interpreter's pending wait after the line, which is 0 when nothing is waited
    // for.
    EXPECT_EQ(fg.WaitFrames, c.wait);
  }
}

TEST_F(ScreenCommands, EffectsReachTheScreen) {
  // Wait flag 0, so the tone is only set as a target; the red still at 100 shows that no glide
  // step has run.
  RunFirst({L(11030, 0, {50, 60, 70, 80, 5, 0})});
  EXPECT_EQ((std::vector<int>{screen.TargetRed, screen.TargetGreen, screen.TargetBlue, screen.TargetGray}),
            (std::vector<int>{50, 60, 70, 80}));
  EXPECT_EQ(screen.ToneDuration, 30);
  EXPECT_EQ(screen.CurrentRed(), 100) << "the tone glides";
  // Duration 0 puts the tone in place at once, with gray at 0 as well.
  RunFirst({L(11030, 0, {20, 30, 40, 0, 0, 0})});
  EXPECT_EQ(screen.CurrentRed(), 20) << "duration 0 tints at once";
  EXPECT_EQ(screen.CurrentGray(), 0);

  // A six-parameter flash has no mode and counts as mode 0; 2 tenths give 12 frames, and the level
  // starts at the full 25.
  RunFirst({L(11040, 0, {31, 20, 10, 25, 2, 0})});
  EXPECT_EQ((std::vector<int>{screen.FlashRed, screen.FlashGreen, screen.FlashBlue, screen.CurrentFlashLevel()}),
            (std::vector<int>{31, 20, 10, 25}));
  EXPECT_EQ(screen.FlashDuration, 12);
  EXPECT_EQ(screen.FlashMode, 0);
  // Mode 1 repeats; its period comes from the same duration, 4 tenths = 24 frames.
  RunFirst({L(11040, 0, {1, 2, 3, 16, 4, 1, 1})});
  EXPECT_EQ(screen.FlashMode, 1);
  EXPECT_EQ(screen.RepeatFlashDuration, 24);
  RunFirst({L(11040, 0, {0, 0, 0, 0, 0, 0, 2})});
  EXPECT_EQ(screen.FlashMode, 2);
  RunFirst({L(11040, 0, {9, 9, 9, 9, 9, 0, 3})});
  EXPECT_EQ(screen.FlashMode, 2) << "an unknown mode does nothing";
  EXPECT_EQ(screen.FlashRed, 1) << "the colour stays that of the last flash";

  RunFirst({L(11050, 0, {5, 6, 3, 0, 0})});
  EXPECT_EQ((std::vector<int>{screen.ShakePower, screen.ShakeSpeed, screen.ShakeDuration, screen.ShakeMode}),
            (std::vector<int>{5, 6, 18, 0}));
  // A continuing shake, mode 1, ignores its duration and stores kEndlessShake instead.
  RunFirst({L(11050, 0, {7, 8, 3, 0, 1})});
  EXPECT_EQ((std::vector<int>{screen.ShakePower, screen.ShakeSpeed, screen.ShakeDuration, screen.ShakeMode}),
            (std::vector<int>{7, 8, TLcfgScreen::kEndlessShake, 1}));
  RunFirst({L(11050, 0, {0, 0, 0, 0, 2})});
  EXPECT_EQ(screen.ShakeDuration, 0);
  RunFirst({L(11050, 0, {9, 9, 9, 0, 5})});
  EXPECT_EQ(screen.ShakePower, 7) << "an unknown mode does nothing";

  RunFirst({L(11070, 0, {2, 1})});
  EXPECT_EQ(screen.WeatherType, 2);
  EXPECT_EQ(screen.WeatherStrength, 1);
}

// --- The map animation ---------------------------------------------------------------------------

TEST_F(ScreenCommands, AnimationPlaysOnItsTargetAndWaitsTwiceItsFrames) {
  // Need creates animation 3 if needed; its 7 frames at 2 waited frames each give the 14 frames
  // checked below.
  database->Animation.Need(3).Frames.SetCount(7);
  // Event 12 on the map, which the 10005 line resolves to when the script runs as that event.
  AddCharacter(12);

  // P0 animation id, P1 target, P2 wait flag, P3 tiled flag. The target 10001 is stored as given.
  RunFirst({L(11210, 0, {3, 10001, 1, 0})});
  EXPECT_EQ(screen.AnimationId, 3);
  EXPECT_EQ(screen.AnimationTarget, 10001);
  EXPECT_EQ(screen.AnimationPlaying, 1);
  EXPECT_EQ(screen.AnimationTiled, 0);
  EXPECT_EQ(fg.WaitFrames, 14);

  // The second argument runs the script as event 12, and wait flag 0 leaves no wait.
  RunFirst({L(11210, 0, {3, 10005, 0, 1})}, 12);
  EXPECT_EQ(screen.AnimationTarget, 12) << "10005 names the script's own event";
  EXPECT_EQ(screen.AnimationTiled, 1);
  EXPECT_EQ(fg.WaitFrames, 0);

  // An animation without frames waits no frame at all.
  database->Animation.Need(4);
  // The animation exists but has no frames, so even with the wait flag set the count is 2 x 0 = 0.
  database->Animation.Need(4).Frames.SetCount(0);
  RunFirst({L(11210, 0, {4, 10001, 1, 0})});
  EXPECT_EQ(fg.WaitFrames, 0);

  try {
    // No event is given here, so 10005 has nothing to resolve to and the lookup throws.
    RunFirst({L(11210, 0, {3, 10005, 1, 0})});
    ADD_FAILURE() << "a script without an event has no own event";
  } catch (const ERecordNotFound& e) {
    EXPECT_STREQ(e.what(), kScriptEventMissingError);
  }
  try {
    RunFirst({L(11210, 0, {99, 10001, 1, 0})});
    ADD_FAILURE() << "a missing animation";
  } catch (const ERecordNotFound& e) {
    EXPECT_STREQ(e.what(), kAnimationMissing);
  }
}

// --- Pictures ------------------------------------------------------------------------------------

TEST_F(ScreenCommands, ShowPictureTakesItsPlaceTransparenciesAndTone) {
  WritePicture("Ball");
  system->SetVariable(4, 200);
  system->SetVariable(5, 90);
  // number, position from variables, x, y, fixed, zoom, top, colour key, tone, effect, power
  std::vector<int32_t> params = {7, 0, 100, 50, 1, 150, 30, 1, 90, 80, 70, 60, 2, 5};
  // The fifteenth value is the effect power's neighbour; with 15 parameters the bottom half
  // follows the top's 30, as checked below.
  params.push_back(0);  // the bottom transparency, not read from a 15-parameter line
  RunFirst({L(11110, 0, params, "Ball")});
  const TLcfgPictureItem& p = pictures.Item(7);
  EXPECT_EQ(p.Name, "Ball");
  EXPECT_EQ(p.X, 100);
  EXPECT_EQ(p.Y, 50);
  EXPECT_EQ(p.FixedToMap, 1);
  EXPECT_EQ(p.Magnify, 150);
  EXPECT_EQ(p.TopTransparency, 30);
  EXPECT_EQ(p.BottomTransparency, 30) << "a 15-parameter line uses the top transparency for both halves";
  EXPECT_EQ(p.UseTransparentColor, 1);
  EXPECT_EQ((std::vector<double>{p.Red, p.Green, p.Blue, p.Saturation}), (std::vector<double>{90, 80, 70, 60}));
  EXPECT_EQ(p.Effect, peWave);
  EXPECT_EQ(p.EffectPower, 5);
  // The sheet takes the PNG's width of 16, which shows the file was loaded.
  EXPECT_EQ(p.TopSheet.Width(), 16);

  // Sixteen parameters: P14 gives the bottom half 75 while the top stays 30.
  params = {8, 1, 4, 5, 0, 100, 30, 1, 100, 100, 100, 100, 0, 0, 75, 0};
  RunFirst({L(11110, 0, params, "Ball")});
  const TLcfgPictureItem& q = pictures.Item(8);
  EXPECT_EQ(q.X, 200) << "position from variables";
  EXPECT_EQ(q.Y, 90);
  EXPECT_EQ(q.TopTransparency, 30);
  EXPECT_EQ(q.BottomTransparency, 75);

  // Draws one picture alone on a cleared 320 x 240 board and counts the pixels that are no longer
  // 0.
  auto drawnPixels = [&](int number) {
    TTesselBoard board(320, 240);
    board.Clear();
    pictures.Item(number).Draw(board, screen);
    return static_cast<int>(
        std::count_if(board.Pixels(), board.Pixels() + 320 * 240, [](uint16_t c) { return c != 0; }));
  };
  EXPECT_GT(drawnPixels(8), 0);
  RunFirst({L(11130, 0, {8})});
  EXPECT_EQ(drawnPixels(8), 0) << "an erased picture draws nothing";
  EXPECT_GT(drawnPixels(7), 0) << "the others stay";

  // Numbers 0 and 51 both fail the picture assertion, here and in the out-of-range test.
  EXPECT_THROW(RunFirst({L(11110, 0, {51}, "Ball")}), EAssertionFailed);
  EXPECT_THROW(RunFirst({L(11130, 0, {0})}), EAssertionFailed);
}

TEST_F(ScreenCommands, MovePictureGlidesAndWaits) {
  WritePicture("Ball");
  // Picture 1 must already be shown for the moves below to have something to act on.
  RunFirst({L(11110, 0, {1, 0, 160, 120, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0}, "Ball")});
  // Read by the second case, whose P1 = 1 makes P2 = 9 and P3 = 10 variable numbers, giving 40 and
  // 30.
  system->SetVariable(9, 40);
  system->SetVariable(10, 30);
  struct Case {
    const char* what;
    std::vector<int32_t> params;
    double targetX, targetY;
    int bottom, duration, wait;
  };
  // P14 is the duration in tenths (3 gives 18 frames), P15 the wait flag, and an optional P16 the
  // bottom transparency. Without P16 the bottom follows the top's P6, as in the first case's 40.
  // The 99s in P4 and P7 of the first case test that those values are ignored.
  const Case cases[] = {
      {"constants, waiting", {1, 0, 10, 20, 99, 50, 40, 99, 10, 20, 30, 40, 0, 0, 3, 1}, 10, 20, 40, 18, 18},
      {"variables with a bottom", {1, 1, 9, 10, 0, 50, 40, 0, 10, 20, 30, 40, 0, 0, 3, 0, 60}, 40, 30, 60, 18, 0},
      {"at once still waits a frame", {1, 0, 5, 6, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0, 0, 1}, 5, 6, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunFirst({L(11120, 0, c.params)});
    const TLcfgPictureItem& p = pictures.Item(1);
    EXPECT_EQ(p.TargetX, c.targetX);
    EXPECT_EQ(p.TargetY, c.targetY);
    EXPECT_EQ(p.TargetBottom, c.bottom);
    EXPECT_EQ(p.Duration, c.duration);
    EXPECT_EQ(fg.WaitFrames, c.wait);
    EXPECT_EQ(p.FixedToMap, 0) << "a move never reads P4";
    EXPECT_EQ(p.UseTransparentColor, 0) << "nor P7";
  }
}

// A picture shown by the command with different transparencies for its halves and a tone, under
// a flash and a shake started by their commands, over a striped backdrop.
TEST_F(ScreenCommands, GoldenPictureUnderFlashAndShake) {
  // 64 x 32 is wide enough for the diagonal band, so the golden image also shows the colour-3
  // stripes.
  WritePicture("Banner", 64, 32);
  // number 3, at (160, 120), zoom 200, top 25 % and bottom 60 % transparent, colour key, a
  // reddish tone.
  RunFirst({L(11110, 0, {3, 0, 160, 120, 0, 200, 25, 1, 130, 90, 90, 100, 0, 0, 60, 0}, "Banner")});
  // Flash level 20 over 10 tenths (60 frames), with no wait and mode 0.
  RunFirst({L(11040, 0, {31, 31, 31, 20, 10, 0, 0})});
  // Shake power 6, speed 5, 10 tenths (60 frames), once; it is still running after the four
  // updates below.
  RunFirst({L(11050, 0, {6, 5, 10, 0, 0})});
  for (int frame = 0; frame < 4; ++frame) {
    screen.Update();
    pictures.UpdateAll();
  }
  // A zero offset would leave the shake invisible in the golden image.
  ASSERT_NE(screen.ShakeX, 0);
  TTesselBoard board(320, 240);
  // Bands 8 rows tall start every 16 rows, and the colour alternates every 32 rows.
  for (int stripe = 0; stripe < 240; stripe += 16)
    board.FillRect(TRect{0, stripe, 320, stripe + 8}, stripe % 32 == 0 ? 0x306030 : 0x404070);
  pictures.DrawAll(board, screen);
  // CompareWithGolden returns an empty string when the board matches.
  EXPECT_EQ(testpics::CompareWithGolden(board, "script/picture_command"), "");
}

// --- Bad values from game files ------------------------------------------------------------------

// Values no editor writes, as a damaged or hand-made game file may hold them: each is brought to
// the effect's rule or ends with the game's message, and the screen and the pictures go on
// updating and drawing without harm.
TEST_F(ScreenCommands, OutOfRangeValuesFollowTheRulesOrGiveTheMessage) {
  WritePicture("Ball");
  std::filesystem::create_directories(folder.Path() + "Picture");
  // A few bytes that begin like a PNG file but stop short, so loading fails while reading the
  // stream.
  WriteWholeFile(folder.Path() + "Picture/Broken.png", std::vector<uint8_t>{0x89, 'P', 'N', 'G', 1, 2, 3});
  std::filesystem::create_directories(folder.Path() + "Secret");
  WritePicture("Hidden");
  // The file is moved out of "Picture" after being written, so "../Secret/Hidden" names a file
  // that exists, and the refusal can come only from the path.
  std::filesystem::rename(folder.Path() + "Picture/Hidden.png", folder.Path() + "Secret/Hidden.png");
  constexpr int32_t kMax = INT32_MAX, kMin = INT32_MIN;
  // Only the beginning of the message is matched, because the cases below look for a part of the
  // text.
  constexpr const char* kPictureAssert = "Assertion failure (LGD_Picture";

  // The colour table a sheet gets from the screen's tone and flash.
  auto screenColours = [&](const TLcfgScreen& from) {
    TTesselSheet sheet(4, 1);
    for (int i = 0; i < 4; ++i) sheet.SetPaletteColor(i, 60 * i, 200 - 40 * i, 30 + 50 * i);
    from.ApplyScreenColor(sheet);
    sheet.UpdateColorTable();
    return std::vector<uint16_t>(sheet.ColorTable.begin(), sheet.ColorTable.begin() + 4);
  };
  auto coloursOfTone = [&](int r, int g, int b, int gray) {
    // A fresh screen tinted with duration 0, used as the reference for tone values inside the
    // range.
    TLcfgScreen reference{nullptr};
    reference.Tint(r, g, b, gray, 0);
    return screenColours(reference);
  };

  struct Case {
    const char* what;
    TLcfEventScriptLine line;
    std::string error;                 // a part of the message; empty when the line is accepted
    std::function<void()> check = {};  // the rule, after the line ran
  };
  const Case cases[] = {
      {"show picture 0", L(11110, 0, {0}, "Ball"), kPictureAssert},
      {"show picture 51", L(11110, 0, {51}, "Ball"), kPictureAssert},
      {"move picture -1", L(11120, 0, {-1}), kPictureAssert},
      {"erase the largest picture number", L(11130, 0, {kMax}), kPictureAssert},
      {"a picture file the game lacks", L(11110, 0, {1}, "Nowhere"), "was not found"},
      {"a picture name leaving its folder", L(11110, 0, {1}, "../Secret/Hidden"), "was refused"},
      {"a damaged picture file", L(11110, 0, {1}, "Broken"), "Stream read error"},
      {"tone beyond both ends", L(11030, 0, {kMax, kMin, 5000, -300, 0, 0}), "",
       [&] {
         EXPECT_EQ(screen.TargetRed, kMax) << "the values are kept as given";
         // kMax and 5000 act like 200, and kMin and -300 act like 0, so the colours match a tone
         // of (200, 0, 200, 0).
         EXPECT_EQ(screenColours(screen), coloursOfTone(200, 0, 200, 0)) << "and act as the ends of the range";
       }},
      {"a negative duration tints at once and waits one frame", L(11030, 0, {50, 60, 70, 80, -4, 1}), "",
       [&] {
         EXPECT_EQ(screen.CurrentRed(), 50);
         EXPECT_EQ(fg.WaitFrames, 1);
       }},
      {"a duration beyond 32 bits of frames stops at the largest", L(11030, 0, {90, 90, 90, 90, kMax, 1}), "",
       [&] {
         // kMax tenths times 6 frames would not fit in 32 bits, so the duration and the wait both
         // stop at INT32_MAX.
         EXPECT_EQ(screen.ToneDuration, kMax);
         EXPECT_EQ(fg.WaitFrames, kMax);
       }},
      {"flash colour and strength beyond their ranges", L(11040, 0, {99, -5, 31, 1000, 2, 0, 0}), "",
       [&] {
         // Red 99 is held to 31, green -5 to 0, and level 1000 to 32.
         EXPECT_EQ(screen.CurrentFlash(), (TFlashColor{31, 0, 31, 32}));
       }},
      {"a flash with a negative duration is gone the next frame", L(11040, 0, {31, 31, 31, 20, kMin, 1, 0}), "",
       [&] {
         // kMin is treated like a negative duration: a one-frame wait, and no flash left after a
         // single update.
         EXPECT_EQ(fg.WaitFrames, 1);
         screen.Update();
         EXPECT_EQ(screen.CurrentFlashLevel(), 0);
       }},
      {"a shake of the largest power and speed", L(11050, 0, {kMax, kMax, 1, 0, 0}), "",
       [&] {
         // One tenth gives 6 frames; the seventh update shows the shake has ended even at extreme
         // power and speed.
         for (int i = 0; i < 7; ++i) screen.Update();
         EXPECT_EQ(screen.ShakeX, 0) << "over after its six frames";
       }},
      {"a move over the largest duration", L(11120, 0, {2, 0, 5, 5, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0, kMax, 1}),
       "", [&] { EXPECT_EQ(fg.WaitFrames, kMax); }},
      {"weather strength above 2", L(11070, 0, {1, 7}), "", [&] { EXPECT_EQ(screen.WeatherStrength, 2); }},
      {"weather strength below 0", L(11070, 0, {2, -3}), "", [&] { EXPECT_EQ(screen.WeatherStrength, 0); }},
      {"an unknown weather draws nothing", L(11070, 0, {9, 1}), "",
       [&] {
         TTesselBoard board(320, 240);
         board.Clear();
         screen.DrawWeather(board);
         EXPECT_TRUE(std::all_of(board.Pixels(), board.Pixels() + 320 * 240, [](uint16_t c) { return c == 0; }));
       }},
      {"a picture far off the screen, with zoom, transparency and tone beyond their ranges",
       L(11110, 0, {2, 0, kMax, kMin, 0, kMax, -500, 1, kMax, kMin, 0, kMax, 1, kMax, 900}, "Ball"), "",
       [&] {
         TTesselBoard board(320, 240);
         board.Clear();
         pictures.Item(2).Draw(board, screen);
         EXPECT_TRUE(std::all_of(board.Pixels(), board.Pixels() + 320 * 240, [](uint16_t c) { return c == 0; }))
             << "drawn nowhere on the screen";
       }},
  };
  // Each case records the text of any exception. An empty expected error requires none; otherwise
  // the expected text must appear in it. Three frames of updating and drawing then follow on a
  // board that is never cleared, and only the absence of a throw is tested there.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    try {
      RunFirst({c.line});
    } catch (const std::exception& e) {
      error = e.what();
    }
    if (c.error.empty()) {
      EXPECT_EQ(error, "");
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    if (c.check) c.check();
    // The effects and the pictures keep running.
    TTesselBoard board(320, 240);
    for (int frame = 0; frame < 3; ++frame) {
      screen.Update();
      pictures.UpdateAll();
      screen.DrawWeather(board);
      pictures.DrawAll(board, screen);
    }
  }
}

// --- Music and sounds ----------------------------------------------------------------------------

TEST_F(ScreenCommands, MusicCommandsPlayFadeAndMemorize) {
  // The log is cleared by Take, so each comparison sees only the entries of the last command.
  RunFirst({L(11510, 0, {2000, 90, 100, 50}, "Theme")});
  EXPECT_EQ(audioLog.Take(),
            (std::vector<std::string>{"play Theme", "fade in 2000", "volume 90", "tempo 100", "balance 50"}));
  // Same name as the playing music, so no play or fade-in appears; only the three settings change.
  RunFirst({L(11510, 0, {0, 60, 120, 30}, "Theme")});
  EXPECT_EQ(audioLog.Take(), (std::vector<std::string>{"volume 60", "tempo 120", "balance 30"}))
      << "the same music is not restarted";

  // Memorizes the current music, including the 60, 120 and 30 set just above.
  RunFirst({L(11530, 0)});
  EXPECT_EQ(system->MemorizedMusic.Name, "Theme");
  RunFirst({L(11510, 0, {0, 100, 100, 50}, "Battle")});
  // Discards the log of the "Battle" start so that only the fade-out is compared.
  audioLog.Take();
  RunFirst({L(11520, 0, {1500})});
  EXPECT_EQ(audioLog.Take(), (std::vector<std::string>{"fade out 1500"}));

  // The memorized music was stored with a fade-in; it comes back at once.
  system->MemorizedMusic.FadeIn = 3000;
  // The recall logs a fade-in of 0 instead of 3000, writes 0 back into the memorized entry, and
  // makes "Theme" current again.
  RunFirst({L(11540, 0)});
  EXPECT_EQ(audioLog.Take(),
            (std::vector<std::string>{"play Theme", "fade in 0", "volume 60", "tempo 120", "balance 30"}));
  EXPECT_EQ(system->MemorizedMusic.FadeIn, 0);
  EXPECT_EQ(system->CurrentMusic.Name, "Theme");

  RunFirst({L(11550, 0, {80, 110, 40}, "Chime")});
  EXPECT_EQ(audioLog.Take(), (std::vector<std::string>{"sound Chime 80 110 40"}));
  // The fake log records nothing for "(OFF)"; the real stop is tested by the offline render below.
  RunFirst({L(11550, 0, {80, 110, 40}, "(OFF)")});
  EXPECT_TRUE(audioLog.Take().empty()) << "silence is not a sound to play";
}

// The real audio front rendered offline: a sound that is playing falls silent at "(OFF)".
class SoundOffCommand : public SceneCommandsFixture {
 protected:
  void TearDown() override {
    CadenceShutdown();
    SceneCommandsFixture::TearDown();
  }
};

TEST_F(SoundOffCommand, OffStopsTheSoundsThatArePlaying) {
  using namespace audiotest;
  const std::filesystem::path sounds = std::filesystem::path(folder.Path()) / "Sound";
  std::filesystem::create_directories(sounds);
  // A mono 2-second 440 Hz tone at half amplitude, longer than the second that is rendered, so it
  // is still sounding when the command runs.
  WriteFile(sounds / "hum.wav", WaveFile(1, 48000, Tone(48000, 2.0, 440.0, 0.5)));
  AudioStartOptions options;
  options.audioOutPath = folder.Path() + "mix.wav";
  // Maps a sound name to its .wav file in the "Sound" folder, or to an empty string when no such
  // file exists.
  options.findResource = [&](const std::string& name, const std::string&) {
    const auto path = sounds / (name + ".wav");
    return std::filesystem::exists(path) ? path.string() : std::string();
  };
  // The offline start renders into mix.wav instead of playing on a device.
  ASSERT_TRUE(CadenceStartupOffline(options));
  ASSERT_TRUE(CadencePlaySoundNamed("hum", 100, 100, 50));
  // Half a second of frames before the command and half a second after it.
  CadenceRenderOffline(platform::MixRate / 2);
  RunFirst({L(11550, 0, {100, 100, 50}, "(OFF)")});
  CadenceRenderOffline(platform::MixRate / 2);
  CadenceShutdown();

  const std::vector<float> mix = ReadMixFile(folder.Path() + "mix.wav");
  // One second of stereo frames gives MixRate x 2 interleaved samples.
  ASSERT_EQ(mix.size(), size_t(platform::MixRate) * 2);
  const std::span<const float> all(mix);
  // Samples in the first half second; the first window covers its second half, from 0.25 s to 0.5
  // s.
  const size_t half = size_t(platform::MixRate / 2) * 2;
  EXPECT_GT(Rms(all.subspan(half / 2, half / 2), 0), 0.1) << "the sound played";
  // From 0.625 s to the end, leaving an eighth of a second after the command before silence is
  // required.
  EXPECT_LT(Rms(all.subspan(half + half / 4), 0), 0.001) << "and stopped at the command";
}

}  // namespace
