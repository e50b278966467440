// Frame pacing of the display component on a clock the test controls, and its function keys.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/TesselDraw.h"
#include "platform/VirtualKeys.h"
#include "support/FakeHost.h"

namespace vk = platform::vk;

namespace {

// Builds a fake host and a display running at 60 frames a second with MaxLag 20, its schedule
// anchored at the fake clock's present time, so each test starts at frame 0.
struct Rig {
  Rig() : draw(host) {
    draw.SetFrameRate(60);
    draw.SetMaxLag(20);
    draw.ResetTiming();
  }
  FakeHost host;
  TTesselDraw draw;
};

}  // namespace

TEST(TesselDraw, RoundHalfEven) {
  struct {
    double value;
    int expected;
  } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {0.49, 0}, {0.51, 1}, {11.0, 11}};
  // Ties go to the even neighbour (0.5 gives 0, 1.5 and 2.5 give 2, -1.5 gives -2); anything else
  // rounds to the nearest whole number.
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.expected) << c.value;
}

TEST(TesselDraw, PropertiesIgnoreBadValues) {
  FakeHost host;
  TTesselDraw draw(host);
  // A new display runs at 20 frames a second, so FrameInterval is 1000 / 20 = 50 ms; a rate of 0
  // or a lag below 1 leaves the old value, while a lag of 1 is taken.
  EXPECT_EQ(draw.FrameRate(), 20);
  EXPECT_DOUBLE_EQ(draw.FrameInterval, 50.0);
  draw.SetFrameRate(0);
  EXPECT_EQ(draw.FrameRate(), 20);
  draw.SetMaxLag(1);
  EXPECT_EQ(draw.MaxLag(), 1);
  draw.SetMaxLag(-5);
  EXPECT_EQ(draw.MaxLag(), 1);
}

TEST(TesselDraw, FramesFallDueEvery60thOfASecondAndReanchorEachSecond) {
  Rig rig;
  int64_t base = rig.draw.SecondBase;
  for (int k = 1; k <= 60; ++k) {
    rig.draw.WaitForNextFrame();
    // The wait returns at the first whole millisecond past the due time of frame k - 1.
    double due = base + (k - 1) * (1000.0 / 60.0);
    // For k = 2 the due time is base + 16.67, so the wait must end after 16.67 ms and no later
    // than 18.67 ms.
    EXPECT_GT(rig.draw.ElapsedTime(), due) << k;
    EXPECT_LE(rig.draw.ElapsedTime(), due + 2) << k;
  }
  // After 60 frames the schedule moves on by exactly one second.
  EXPECT_EQ(rig.draw.SecondBase, base + 1000);
  // The frame count restarts with the new base, so frame 61 is due exactly at base + 1000.
  EXPECT_EQ(rig.draw.FrameCount, 0);
  rig.draw.WaitForNextFrame();
  EXPECT_GT(rig.draw.ElapsedTime(), base + 1000);
  EXPECT_LE(rig.draw.ElapsedTime(), base + 1002);
  // The host hears of one ended frame per wait: 60 waits plus one.
  EXPECT_EQ(rig.host.framesEnded, 61);
}

TEST(TesselDraw, SlowFrameSkipsDrawingAndVerySlowFrameResetsTiming) {
  Rig rig;
  rig.draw.WaitForNextFrame();
  rig.draw.WaitForNextFrame();
  // 200 ms of work: about 11 frames behind, which is at least MaxLag div 2, so no drawing.
  rig.host.clock.now += 200;
  int lag = rig.draw.LagCount();
  EXPECT_GE(lag, 10);
  EXPECT_LE(lag, 12);
  EXPECT_GE(lag, rig.draw.MaxLag() / 2);
  // 400 ms more: beyond MaxLag, so the next wait restarts the schedule instead of racing.
  rig.host.clock.now += 400;
  // 600 ms behind is about 36 frames at 16.67 ms each, well past MaxLag 20.
  EXPECT_GT(rig.draw.LagCount(), rig.draw.MaxLag());
  rig.draw.WaitForNextFrame();
  EXPECT_LE(std::abs(rig.draw.LagCount()), 1);
}

TEST(TesselDraw, ResetTimingAnchorsNow) {
  Rig rig;
  rig.host.clock.now += 12345;
  rig.draw.ResetTiming();
  // The new base is the present time, so no frame is owed and the lag is 0.
  EXPECT_EQ(rig.draw.SecondBase, rig.draw.ElapsedTime());
  EXPECT_EQ(rig.draw.FrameCount, 0);
  EXPECT_EQ(rig.draw.LagCount(), 0);
}

TEST(TesselDraw, FunctionKeysWorkOnlyInsideTheMainHandler) {
  Rig rig;
  rig.draw.SetScreenMode(smWindow);
  rig.draw.Initialize();
  // Outside OnMain the keys do nothing.
  rig.host.QueueKey(vk::F4, true);
  rig.draw.CheckMessages();
  EXPECT_EQ(rig.draw.ScreenMode(), smWindow);

  rig.draw.InMain = true;
  struct {
    int key;
    bool alt;
    TScreenMode mode;
    bool zoom;
  } steps[] = {
      {vk::F4, false, smFullScreen, false}, {vk::F4, true, smFullScreen, false}, {vk::Return, true, smWindow, false},
      {vk::Return, false, smWindow, false}, {vk::F5, false, smWindow, true},     {vk::F5, false, smWindow, false},
  };
  for (const auto& s : steps) {
    // A press and a release go in before a single CheckMessages. Alt+F4 leaves full screen as it
    // is, Return needs Alt, and F5 flips the zoom each time.
    rig.host.QueueKey(s.key, true, s.alt);
    rig.host.QueueKey(s.key, false, s.alt);
    rig.draw.CheckMessages();
    EXPECT_EQ(rig.draw.ScreenMode(), s.mode) << s.key << (s.alt ? " with alt" : "");
    EXPECT_EQ(rig.draw.ScreenZoom(), s.zoom) << s.key;
  }
  // The host's own mode follows the display's, ending in a window.
  EXPECT_EQ(rig.host.mode, platform::ScreenMode::Window);
  rig.host.QueueKey(vk::F12, true);
  EXPECT_THROW(rig.draw.CheckMessages(), ETesselDrawReset);
}

TEST(TesselDraw, ResetRestartsTheMainHandlerAndQuitEndsTheRun) {
  FakeHost host;
  TTesselDraw draw(host);
  int starts = 0;
  draw.OnMain = [&] {
    ++starts;
    // Reset leaves the handler and Run starts it again; on the third start the Quit event is
    // handled during the wait, and Run returns 0.
    if (starts < 3) draw.Reset();
    platform::Event quit;  // a Quit event
    host.queue.push_back(quit);
    draw.WaitForNextFrame();
  };
  EXPECT_EQ(draw.Run(), 0);
  EXPECT_EQ(starts, 3);
  EXPECT_TRUE(host.messages.empty());
}

TEST(TesselDraw, ErrorsAreShownAndEndTheRunWithFailure) {
  FakeHost host;
  TTesselDraw draw(host);
  draw.ApplicationTitle = "Game";
  draw.OnMain = [] { throw std::runtime_error("Event script referenced a map that does not exist."); };
  // An exception thrown out of OnMain is shown once as "title: message", and Run returns 1.
  EXPECT_EQ(draw.Run(), 1);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], "Game: Event script referenced a map that does not exist.");
}

TEST(TesselDraw, RunningOutOfMemoryShowsThePlatformMessage) {
  FakeHost host;
  TTesselDraw draw(host);
  draw.ApplicationTitle = "Game";
  draw.OnMain = [] { throw std::bad_alloc(); };
  EXPECT_EQ(draw.Run(), 1);
  ASSERT_EQ(host.messages.size(), 1u);
  // std::bad_alloc is shown with the fixed message rather than its own what().
  EXPECT_EQ(host.messages[0], "Game: Insufficient memory.");
}
