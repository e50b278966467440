// Screen effects: the frame arithmetic of tone, flash and shake, the weather particles, the map
// animation's timing, the saved record's encoding, and golden pictures of each effect.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "data/LD_Animation.h"
#include "data/LD_RecordParts.h"
#include "graphics/EffectsFixtures.h"
#include "graphics/TestPictures.h"
#include "platform/Random.h"
#include "world/LGD_Screen.h"

namespace {

std::vector<uint8_t> Encode(TCatalogBaseItem& record) {
  ByteWriter writer;
  record.SaveToStream(writer);
  return writer.Take();
}

// The backdrop drawn full screen with the screen's colour, as the field scene draws its tiles;
// `brightness` below 100 darkens it so that light weather shows.
TTesselBoard DrawBackdrop(const TLcfgScreen& screen, int shakeX = 0, int brightness = 100) {
  TTesselSheet backdrop;
  effects::MakeBackdrop(backdrop, 320, 240);
  screen.ApplyScreenColor(backdrop);
  TTesselBoard board(320, 240);
  board.Brightness = brightness;
  board.Draw(shakeX, 0, backdrop, backdrop.BoundsRect());
  board.Brightness = 100;
  return board;
}

}  // namespace

// --- Frame arithmetic ---------------------------------------------------------------------------

TEST(ScreenTone, ChangesLinearlyAndLandsOnTarget) {
  struct Case {
    int duration;
    int updates;
    double expectedRed;  // starting from 100 towards 40
  };
  const Case cases[] = {{0, 0, 40}, {30, 1, 98}, {30, 15, 70}, {30, 29, 42}, {30, 30, 40}, {30, 45, 40}, {-3, 0, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "duration " << c.duration << ", " << c.updates << " updates");
    TLcfgScreen screen;
    screen.Tint(40, 100, 160, 0, c.duration);
    for (int i = 0; i < c.updates; ++i) screen.Update();
    EXPECT_NEAR(screen.Red, c.expectedRed, 1e-9);
    // The other channels move in step.
    EXPECT_NEAR(screen.Blue, 100 + (100 - c.expectedRed), 1e-9);
    EXPECT_NEAR(screen.Gray, (c.expectedRed - 40) * 100 / 60, 1e-9);
  }
}

TEST(ScreenFlash, FadesOnceRepeatsAndStops) {
  struct Case {
    int mode;
    int updates;
    double expectedLevel;
  };
  // Level 31 over 10 frames shows 31 x (10 - k) / 10 after k frames; a repeating flash shows 31
  // again instead of 0.
  const Case cases[] = {{0, 1, 27.9}, {0, 5, 15.5}, {0, 9, 3.1},   {0, 10, 0}, {0, 14, 0},
                        {1, 1, 27.9}, {1, 10, 31},  {1, 11, 27.9}, {1, 20, 31}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << ", " << c.updates << " updates");
    TLcfgScreen screen;
    screen.StartFlash(31, 10, 0, 31, 10, c.mode);
    for (int i = 0; i < c.updates; ++i) screen.Update();
    EXPECT_NEAR(screen.FlashLevel, c.expectedLevel, 1e-9);
  }
}

TEST(ScreenFlash, StopEndsARepeatingFlashAtTheNextUpdate) {
  TLcfgScreen screen;
  screen.StartFlash(31, 31, 31, 20, 6, 1);
  for (int i = 0; i < 8; ++i) screen.Update();
  ASSERT_GT(screen.FlashLevel, 0);
  screen.StopFlash();
  EXPECT_EQ(screen.FlashMode, 2);
  for (int i = 0; i < 12; ++i) {
    screen.Update();
    EXPECT_EQ(screen.FlashLevel, 0) << "update " << i;
  }
}

TEST(ScreenShake, FollowsTheSineAtLimitedSpeedAndStops) {
  TLcfgScreen screen;
  // Power 8, speed 1: amplitude 17, at most g = 8 x 1 div 4 + 1 = 3 pixels a frame.
  screen.StartShake(8, 1, 20, 0);
  std::vector<int> offsets;
  for (int i = 0; i < 6; ++i) {
    screen.Update();
    offsets.push_back(screen.ShakeX);
    EXPECT_EQ(screen.ShakeY, 0);
  }
  // Durations 19, 18, ...: sine indexes 228, 216, 204, 192, 180, 168 give -10, -14, -16, -17,
  // -16, -14 (truncated); the offset trails them by 3 a frame until it catches up.
  EXPECT_EQ(offsets, (std::vector<int>{-3, -6, -9, -12, -15, -14}));
  screen.StopShake();
  screen.Update();
  EXPECT_EQ(screen.ShakeX, 0);
  EXPECT_EQ(screen.ShakeDuration, 0);

  // A shake of mode 2 read from a save keeps going on its own, but stopping still ends it.
  screen.ShakeMode = 2;
  screen.ShakePower = 4;
  screen.ShakeSpeed = 4;
  for (int i = 0; i < 3; ++i) screen.Update();
  EXPECT_GT(screen.ShakeDuration, 0);
  screen.StopShake();
  screen.Update();
  EXPECT_EQ(screen.ShakeDuration, 0);
  EXPECT_EQ(screen.ShakeX, 0);
}

TEST(ScreenShake, TheStrongestShakeFromAScriptOrASaveStaysNearTheScreen) {
  // Power 2^31 - 1 would swing the offset by 2^32 pixels, past any drawing position. The power
  // kept is 100: the offset stays within 2 x 100 + 1 pixels.
  TLcfgScreen screen;
  screen.StartShake(2147483647, 2147483647, 200, 0);
  EXPECT_EQ(screen.ShakePower, TLcfgScreen::kMaxShakeSetting);
  EXPECT_EQ(screen.ShakeSpeed, TLcfgScreen::kMaxShakeSetting);
  int widest = 0;
  for (int i = 0; i < 200; ++i) {
    screen.Update();
    widest = std::max(widest, std::abs(screen.ShakeX));
  }
  EXPECT_GT(widest, 100);
  EXPECT_LE(widest, 201);

  // The same from a save, which also holds an offset.
  TLcfgScreen saved;
  saved.ShakePower = -2147483647 - 1;
  saved.ShakeSpeed = 2147483647;
  saved.ShakeX = 2147483647;
  saved.ShakeDuration = 10;
  TLcfgScreen loaded;
  ByteWriter writer;
  saved.SaveToStream(writer);
  const std::vector<uint8_t> bytes = writer.Take();
  ByteReader reader(bytes);
  loaded.LoadFromStream(reader);
  EXPECT_EQ(loaded.ShakePower, 0);
  EXPECT_EQ(loaded.ShakeSpeed, TLcfgScreen::kMaxShakeSetting);
  EXPECT_EQ(loaded.ShakeX, 201);
  loaded.Update();
  EXPECT_LE(std::abs(loaded.ShakeX), 201);
}

TEST(ScreenEffects, ValuesOutOfRangeNeitherCrashNorSpillIntoOtherChannels) {
  TLcfgScreen screen;
  // A flash colour of 1000 at level 500 is a full white flash, not a colour that overflows its
  // five bits.
  screen.StartFlash(1000, 1000, 1000, 500, -4, 0);
  EXPECT_EQ(screen.CurrentFlash(), (TFlashColor{31, 31, 31, 32}));
  TTesselSheet sheet(1, 1);
  sheet.SetPaletteColor(1, 0, 0, 0);
  screen.ApplyScreenColor(sheet);
  EXPECT_EQ(sheet.ColorTable[1], (31 << 11) | (62 << 5) | 31);
  // A negative duration lands at once instead of dividing by zero.
  screen.Update();
  EXPECT_EQ(screen.FlashLevel, 0);
  // Extreme tones and a damaged saved tone stay finite and bounded.
  screen.Tint(INT32_MAX, INT32_MIN, 100, 100, -1);
  screen.Red = std::nan("");
  EXPECT_EQ(screen.CurrentRed(), 0);
  EXPECT_EQ(screen.CurrentGreen(), INT32_MIN);
  screen.ApplyScreenColor(sheet);
  EXPECT_EQ(sheet.ScreenColorControl->Green, -1000);
  // Huge shake settings stay within 32 bits.
  screen.StartShake(INT32_MAX, INT32_MAX, 10, 0);
  screen.Update();
  screen.Update();
  EXPECT_EQ(screen.ShakeY, 0);
}

TEST(ScreenOrigin, FollowsTheMapAgainstTheViewsMoves) {
  struct Case {
    const char* name;
    void (TLcfgScreen::*move)(int);
    int start, amount;
    int expectedX, expectedY;
  };
  const Case cases[] = {
      {"right one tile", &TLcfgScreen::ViewMovedRight, 0, 256, 4864, 0},
      {"left one tile", &TLcfgScreen::ViewMovedLeft, 5000, 256, 136, 0},
      {"down", &TLcfgScreen::ViewMovedDown, 100, 64, 0, 36},
      {"up wraps", &TLcfgScreen::ViewMovedUp, 2500, 100, 0, 40},
      {"a move longer than the range", &TLcfgScreen::ViewMovedRight, 0, 12000, 3360, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLcfgScreen screen;
    if (c.move == &TLcfgScreen::ViewMovedDown || c.move == &TLcfgScreen::ViewMovedUp)
      screen.OriginY = c.start;
    else
      screen.OriginX = c.start;
    (screen.*c.move)(c.amount);
    EXPECT_EQ(screen.OriginX, c.expectedX);
    EXPECT_EQ(screen.OriginY, c.expectedY);
  }
}

// --- Weather ------------------------------------------------------------------------------------

TEST(Weather, ParticlesMoveAndRespawnByTheirType) {
  SeedRandom(7);
  TLcfgScreen screen;
  for (int i = 1; i <= TWeatherEffect::kParticleCount; ++i) {
    const TWeatherParticle& p = screen.Weather.Particles[i];
    ASSERT_TRUE(p.Life >= 0 && p.Life < 40 && p.X >= 0 && p.X < 320 && p.Y >= 0 && p.Y < 160) << i;
    ASSERT_EQ(p.Alpha, 0);
  }
  screen.SetWeather(wtRain, 1);
  auto& particles = screen.Weather.Particles;
  particles[1] = {5, 100, 50};
  particles[2] = {0, 7, 7};
  particles[101] = {5, 100, 50};  // beyond the rain's hundred
  screen.Update();
  EXPECT_EQ((std::array<int, 3>{particles[1].Life, particles[1].X, particles[1].Y}), (std::array<int, 3>{4, 99, 54}));
  EXPECT_EQ(particles[101].X, 100);
  for (int i = 0; i < 200 && particles[2].Life == 0; ++i) screen.Update();
  EXPECT_TRUE(particles[2].Life > 0 && particles[2].Life <= 12);

  screen.SetWeather(wtSnow, 0);
  particles[1] = {30, 100, 50};
  screen.Update();
  EXPECT_EQ(particles[1].Life, 29);
  EXPECT_TRUE(particles[1].X == 100 || particles[1].X == 99);
  EXPECT_TRUE(particles[1].Y == 52 || particles[1].Y == 53);

  // Sand grains appear below the top centre, fly outwards and grow more opaque.
  screen.SetWeather(wtSandstorm, 2);
  for (int i = 3; i <= 255; ++i) particles[i].Life = 0;
  for (int i = 0; i < 5; ++i) screen.Update();
  int spawned = 0;
  for (int i = 3; i <= 255; ++i) {
    const TWeatherParticle& p = particles[i];
    if (p.Life != 79) continue;  // sent out on the last update, then moved once
    ++spawned;
    EXPECT_EQ(p.Alpha, 182);
    EXPECT_GE(p.VelY, 0);
    EXPECT_NEAR(p.AccX, p.VelX, 1e-12);
  }
  EXPECT_GT(spawned, 0);
}

TEST(Weather, SheetsAndLayerOpacitiesFollowTypeAndStrength) {
  TLcfgScreen screen;
  const TTesselSheet& rain = screen.Weather.RainSheet;
  for (int r = 0; r < 24; ++r)
    for (int c = 0; c < 6; ++c) EXPECT_EQ(rain.ScanLine(r)[c], c == 5 - r / 4 ? 1 : 0) << r << "," << c;
  EXPECT_TRUE(rain.Transparent);
  const std::array<std::array<int, 2>, 3> expected = {{{32, 64}, {64, 80}, {96, 160}}};
  for (int s = 0; s < 3; ++s) {
    screen.SetWeather(wtFog, s);
    EXPECT_EQ(screen.Weather.LayerOpacity1, expected[s][0]);
    EXPECT_EQ(screen.Weather.LayerOpacity2, expected[s][1]);
  }
  // The fog's two layer counters (particles 1 and 2) advance when it is drawn, not when updated.
  screen.Weather.Particles[1].X = 10;
  screen.Weather.Particles[2].X = 20;
  screen.Update();
  EXPECT_EQ(screen.Weather.Particles[1].X, 10);
  TTesselBoard fogBoard(320, 240);
  screen.DrawWeather(fogBoard);
  EXPECT_EQ(screen.Weather.Particles[1].X, 11);
  EXPECT_EQ(screen.Weather.Particles[2].X, 21);
  // Strengths outside 0 to 2 are brought into range; a saved one is drawn as the nearest.
  screen.SetWeather(wtSandstorm, 9);
  EXPECT_EQ(screen.WeatherStrength, 2);
  EXPECT_EQ(screen.Weather.WeatherSheet.Palette[7][0], 255);
  EXPECT_EQ(screen.Weather.WeatherSheet.Palette[7][1], 32);
  TTesselBoard board(320, 240);
  for (int type : {1, 2, 3, 4, 7, -1}) {
    screen.WeatherType = type;
    screen.WeatherStrength = type == wtSnow ? -5 : 1000;
    screen.Update();
    screen.DrawWeather(board);
  }
}

// --- Map animation ----------------------------------------------------------------------------

namespace {

// An animation graphic that records what the screen asks of it.
class RecordingAnimation : public TMapAnimationGraphic {
 public:
  void Load(int AnimationId) override {
    if (AnimationId != 7) throw ERecordNotFound("Event script referenced a battle animation that does not exist.");
    ++loads;
  }
  int FrameCount() const override { return 3; }
  TFlashColor ScreenFlash(int Frame) const override { return {Frame, 0, 0, Frame * 10}; }
  TFlashColor TargetFlash(int Frame) const override { return {0, Frame, 0, 5}; }
  void PlaySounds(int Frame) override { sounds.push_back(Frame); }
  void DrawFrame(TTesselBoard&, int X, int Y, int Frame) override { draws.push_back({X, Y, Frame}); }
  bool CoversScreen() const override { return false; }
  int AnchorLift() const override { return 12; }

  int loads = 0;
  std::vector<int> sounds;
  std::vector<std::array<int, 3>> draws;
};

}  // namespace

TEST(MapAnimation, RunsTwiceItsFrameCountWithFlashesAndSounds) {
  auto owned = std::make_unique<RecordingAnimation>();
  RecordingAnimation& graphic = *owned;
  TLcfgScreen screen(std::move(owned));
  std::vector<std::array<int, 2>> targetFlashes;
  int resolved = 0;
  screen.ResolveAnimationTarget = [&](int target) {
    resolved = target;
    TAnimationTarget t;
    t.ScreenX = [] { return 100; };
    t.ScreenY = [] { return 80; };
    t.StartFlash = [&](int, int g, int, double level, int) { targetFlashes.push_back({g, static_cast<int>(level)}); };
    return t;
  };
  screen.StartFlash(31, 31, 31, 32, 100, 1);  // a command's flash, replaced on the first frame
  screen.ShowAnimation(7, 10001, false);
  EXPECT_EQ(resolved, 10001);
  std::vector<int> screenLevels;
  std::vector<int> playing;
  for (int i = 0; i < 7; ++i) {
    screen.Update();
    screenLevels.push_back(static_cast<int>(screen.FlashLevel));
    playing.push_back(screen.AnimationPlaying);
  }
  // Counters 1 to 5 show frames 0, 1, 1, 2, 2; the sixth update ends the animation, and its last
  // flash, set for no frames, fades with it.
  EXPECT_EQ(screenLevels, (std::vector<int>{0, 10, 10, 20, 20, 0, 0}));
  EXPECT_EQ(playing, (std::vector<int>{1, 1, 1, 1, 1, 0, 0}));
  EXPECT_EQ(graphic.sounds, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(targetFlashes.size(), 5u);
  EXPECT_EQ(targetFlashes[3], (std::array<int, 2>{2, 5}));
  EXPECT_EQ(screen.FlashMode, 0);

  // Drawn on the target, lifted by the record's anchor, with the shake; tiled: twelve copies.
  screen.ShowAnimation(7, 10001, false);
  screen.Update();
  screen.ShakeX = 2;
  TTesselBoard board(320, 240);
  screen.DrawAnimation(board);
  ASSERT_EQ(graphic.draws.size(), 1u);
  EXPECT_EQ(graphic.draws[0], (std::array<int, 3>{102, 68, 0}));
  screen.AnimationTiled = 1;
  screen.DrawAnimation(board);
  EXPECT_EQ(graphic.draws.size(), 13u);

  // After a load the animation is attached again and continues where it was.
  screen.AnimationCounter = 3;
  screen.ReattachAnimation();
  EXPECT_EQ(graphic.loads, 3);
  screen.Update();
  EXPECT_EQ(screen.AnimationCounter, 4);

  EXPECT_THROW(screen.ShowAnimation(99, 10001, false), ERecordNotFound);
}

TEST(MapAnimation, TimingsGiveFadingFlashesAndTheirFramesSounds) {
  TLcfAnimationItem animation;
  animation.Frames.SetCount(10);
  auto& screenTiming = animation.Timings.Need(1);
  screenTiming.Frame = 3;
  screenTiming.FlashScope = TLcfAnimationTimingItem::afScreen;
  screenTiming.FlashRed = 31, screenTiming.FlashGreen = 0, screenTiming.FlashBlue = 0, screenTiming.FlashPower = 30;
  screenTiming.Sound.Name = "Boom";
  auto& silent = animation.Timings.Need(2);
  silent.Frame = 5;
  silent.Sound.Name = "(OFF)";
  silent.FlashScope = TLcfAnimationTimingItem::afTarget;
  silent.FlashPower = 6;

  std::vector<std::string> played;
  TMapAnimationTimings timings([&](const TLcfSound& sound) { played.push_back(sound.Name); });
  timings.LoadRecord(animation);
  EXPECT_EQ(timings.FrameCount(), 10);
  std::vector<int> levels;
  for (int f = 0; f < 9; ++f) levels.push_back(timings.ScreenFlash(f).Level);
  EXPECT_EQ(levels, (std::vector<int>{0, 0, 31, 30, 25, 20, 15, 10, 0}));
  EXPECT_EQ(timings.ScreenFlash(2), (TFlashColor{31, 0, 0, 31}));
  EXPECT_EQ(timings.TargetFlash(4).Level, 7);
  EXPECT_EQ(timings.TargetFlash(2).Level, 0);
  timings.PlaySounds(2);
  timings.PlaySounds(3);
  timings.PlaySounds(4);
  EXPECT_EQ(played, (std::vector<std::string>{"Boom"}));
  EXPECT_EQ(timings.AnchorLift(), 0);  // position 2, the bottom
  // Without a database every id is missing.
  EXPECT_THROW(timings.Load(1), ERecordNotFound);
}

// --- Saved record -------------------------------------------------------------------------------

TEST(ScreenRecord, RoundTripsByteExactAndWritesOnlyChangedFields) {
  TLcfgScreen screen;
  EXPECT_EQ(Encode(screen), (std::vector<uint8_t>{0}));

  screen.Tint(150, 80, 60, 20, 30);
  for (int i = 0; i < 7; ++i) screen.Update();
  screen.StartFlash(31, 5, 9, 28, 40, 1);
  screen.StartShake(5, 7, 65535, 1);
  screen.Update();
  screen.ViewMovedRight(300);
  screen.ViewMovedUp(10);
  screen.AnimationId = 3, screen.AnimationTarget = 12, screen.AnimationCounter = 9;
  screen.AnimationPlaying = 1, screen.AnimationTiled = 1;
  screen.SetWeather(wtFog, 2);
  const std::vector<uint8_t> bytes = Encode(screen);

  TLcfgScreen copy;
  ByteReader reader(bytes);
  copy.LoadFromStream(reader);
  EXPECT_EQ(Encode(copy), bytes);
  EXPECT_EQ(copy.Red, screen.Red);
  EXPECT_EQ(copy.ShakeX, screen.ShakeX);
  EXPECT_EQ(copy.WeatherType, wtFog);

  // Field by field: the target red 150 under id 1, the current red as an 8-byte real under 11.
  TLcfgScreen one;
  one.TargetRed = 150;
  one.Red = 0.5;
  std::vector<uint8_t> expected = {1, 2, 0x81, 0x16, 11, 8};
  const double half = 0.5;
  const auto* raw = reinterpret_cast<const uint8_t*>(&half);
  expected.insert(expected.end(), raw, raw + 8);
  expected.push_back(0);
  EXPECT_EQ(Encode(one), expected);
}

// --- Golden pictures --------------------------------------------------------------------------

TEST(ScreenGolden, ToneHalfwayToWarmGrey) {
  TLcfgScreen screen;
  screen.Tint(160, 90, 60, 30, 20);
  for (int i = 0; i < 10; ++i) screen.Update();
  EXPECT_EQ(screen.CurrentRed(), 130);
  TTesselBoard board = DrawBackdrop(screen);
  EXPECT_EQ(testpics::CompareWithGolden(board, "effects/tone"), "");
}

TEST(ScreenGolden, FlashAfterFourOfTenFrames) {
  TLcfgScreen screen;
  screen.StartFlash(31, 31, 0, 32, 10, 0);
  for (int i = 0; i < 4; ++i) screen.Update();
  EXPECT_EQ(screen.CurrentFlashLevel(), 19);
  TTesselBoard board = DrawBackdrop(screen);
  EXPECT_EQ(testpics::CompareWithGolden(board, "effects/flash"), "");
}

TEST(ScreenGolden, ShakeOffsetsTheScene) {
  TLcfgScreen screen;
  screen.StartShake(9, 9, 30, 0);
  for (int i = 0; i < 30 && std::abs(screen.ShakeX) < 12; ++i) screen.Update();
  ASSERT_GE(std::abs(screen.ShakeX), 12);
  TTesselBoard board = DrawBackdrop(screen, screen.ShakeX);
  EXPECT_EQ(testpics::CompareWithGolden(board, "effects/shake"), "");
}

TEST(ScreenGolden, EachWeather) {
  struct Case {
    int type, strength, updates;
    const char* golden;
  };
  const Case cases[] = {{wtRain, 2, 40, "effects/rain"},
                        {wtSnow, 1, 60, "effects/snow"},
                        {wtFog, 2, 50, "effects/fog"},
                        {wtSandstorm, 2, 70, "effects/sandstorm"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    SeedRandom(20240);
    TLcfgScreen screen;
    screen.SetWeather(c.type, c.strength);
    screen.ViewMovedRight(5 * 16);  // weather fixed to a map scrolled 5 pixels
    TTesselBoard board = DrawBackdrop(screen, 0, 35);
    for (int i = 0; i < c.updates; ++i) {
      screen.Update();
      if (c.type == wtFog || c.type == wtSandstorm) {
        TTesselBoard scratch(320, 240);
        screen.DrawWeather(scratch);  // the layers move only while drawn
      }
    }
    screen.DrawWeather(board);
    EXPECT_EQ(testpics::CompareWithGolden(board, c.golden), "");
  }
}
