// The frame loop and the scene base: fades and flashes take their frames, a
// scene that hands over is not drawn, drawing follows the lag, Tab runs several
// logic frames per shown frame.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/TesselDraw.h"
#include "input/MultiInput.h"
#include "platform/VirtualKeys.h"
#include "scenebase/LcfScene.h"
#include "support/FakeHost.h"
#include "world/LGD_System.h"
#include "world/RunGlobals.h"

namespace {

// A scene that counts its steps and draws, remembers the brightness of each
// draw, and can hand over to another scene in a chosen step.
class CountingScene final : public TLcfScene {
 public:
  void Step() override {
    ++steps;
    if (steps == handOverAtStep) GameSystem->Scene = handOverTo;
  }
  void Draw() override {
    ++draws;
    brightness.push_back(GameDraw->Board.Brightness);
  }
  int steps = 0;
  int draws = 0;
  int handOverAtStep = 0;
  uint8_t handOverTo = scTitle;
  std::vector<int> brightness;
};

class SceneLoopTest : public ::testing::Test {
 protected:
  SceneLoopTest() {
    draw.SetFrameRate(60);
    draw.SetMaxLag(20);
    draw.ResetTiming();
    GameDraw = &draw;
    Input = &input;
    GameSystem = &system;
  }
  ~SceneLoopTest() override {
    GameFastForward = nullptr;
    GameSystem = nullptr;
    Input = nullptr;
    GameDraw = nullptr;
  }
  // Lets the clock run `frames` frame periods ahead of the schedule.
  void Lag(int frames) { host.clock.now += static_cast<int64_t>(frames * draw.FrameInterval); }
  void Pass() {
    RunScenePass([this](int number) -> TLcfScene* {
      if (number == scTitle) return &title;
      if (number == scGameOver) return &gameOver;
      return nullptr;
    });
  }

  FakeHost host;
  TTesselDraw draw{host};
  TMultiInput input{host};
  TLcfgSystem system;
  CountingScene title, gameOver;
};

}  // namespace

TEST_F(SceneLoopTest, FadesTakeTheirFramesAndEndAtTheirBrightness) {
  struct Case {
    double step;
    int frames;
  } cases[] = {{3, 34}, {10, 10}, {20, 5}, {1, 100}};
  for (const Case& c : cases) {
    draw.Board.Brightness = 0;
    int before = host.framesEnded;
    title.FadeIn(c.step);
    EXPECT_EQ(host.framesEnded - before, c.frames) << "FadeIn " << c.step;
    EXPECT_EQ(draw.Board.Brightness, 100);

    before = host.framesEnded;
    title.FadeOut(c.step);
    EXPECT_EQ(host.framesEnded - before, c.frames) << "FadeOut " << c.step;
    EXPECT_EQ(draw.Board.Brightness, 0);
  }
  // The last frames of FadeIn(3): 96, 99, then 100 (capped), then the closing
  // draw.
  title.brightness.clear();
  title.FadeIn(3);
  ASSERT_GE(title.brightness.size(), 3u);
  EXPECT_EQ(std::vector<int>(title.brightness.end() - 3, title.brightness.end()), (std::vector<int>{99, 100, 100}));

  // Flash: 200, 190 ... 110 twice, then back to 100.
  title.brightness.clear();
  const int before = host.framesEnded;
  title.Flash();
  EXPECT_EQ(host.framesEnded - before, 20);
  EXPECT_EQ(title.brightness.front(), 200);
  EXPECT_EQ(title.brightness[9], 110);
  EXPECT_EQ(title.brightness[10], 200);
  EXPECT_EQ(draw.Board.Brightness, 100);
}

TEST_F(SceneLoopTest, ASceneThatHandsOverIsNotDrawnAndTheNextStepsAtOnce) {
  system.Scene = scTitle;
  title.handOverAtStep = 2;
  title.handOverTo = scGameOver;
  Pass();
  EXPECT_EQ(title.draws, 1);
  EXPECT_EQ(host.framesEnded, 1);

  const int presents = host.presents;
  Pass();  // hands over: no draw, no present, no wait
  EXPECT_EQ(title.steps, 2);
  EXPECT_EQ(title.draws, 1);
  EXPECT_EQ(host.presents, presents);
  EXPECT_EQ(host.framesEnded, 1);

  Pass();  // the next scene steps in the very next pass
  EXPECT_EQ(gameOver.steps, 1);
  EXPECT_EQ(gameOver.draws, 1);
  EXPECT_EQ(system.FrameCount, 3);
}

TEST_F(SceneLoopTest, TheFrameCountOfASaveWrapsAtTheEndOfItsThirtyTwoBits) {
  system.Scene = scTitle;
  system.FrameCount = 2147483647;  // as a save may hold it
  Pass();
  EXPECT_EQ(system.FrameCount, -2147483647 - 1);
  Pass();
  EXPECT_EQ(system.FrameCount, -2147483647);
}

TEST_F(SceneLoopTest, ASceneNumberWithoutItsSceneHandsBackToTheTitle) {
  system.Scene = scField;
  Pass();
  EXPECT_EQ(system.Scene, scTitle);
  EXPECT_EQ(host.framesEnded, 0);
  Pass();
  EXPECT_EQ(title.steps, 1);
}

TEST_F(SceneLoopTest, DrawingFollowsTheLag) {
  system.Scene = scTitle;
  Lag(9);
  ASSERT_EQ(draw.LagCount(), 9);
  Pass();
  EXPECT_EQ(title.draws, 1);

  draw.ResetTiming();
  Lag(10);
  ASSERT_EQ(draw.LagCount(), 10);
  Pass();
  EXPECT_EQ(title.steps, 2);
  EXPECT_EQ(title.draws, 1);
}

TEST_F(SceneLoopTest, TabRunsFourLogicFramesPerShownFrame) {
  TFastForward fastForward(host, draw);
  GameFastForward = &fastForward;
  system.Scene = scTitle;
  host.QueueKey(platform::vk::Tab, true);
  draw.CheckMessages();
  for (int i = 0; i < 8; ++i) Pass();
  EXPECT_EQ(title.steps, 8);
  EXPECT_EQ(title.draws, 2);
  EXPECT_EQ(host.framesEnded, 2);

  // Released: every frame is shown again, and fades take their usual frames.
  host.QueueKey(platform::vk::Tab, false);
  draw.CheckMessages();
  for (int i = 0; i < 3; ++i) Pass();
  EXPECT_EQ(title.draws, 5);
  EXPECT_EQ(host.framesEnded, 5);
}
