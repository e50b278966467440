// When the SDL window's presents wait for the vertical blank: only on a 60 Hz display, and no
// longer once a display that claimed 60 Hz is seen to hold the schedule back.
#include <gtest/gtest.h>

#include "platform/sdl/PresentPacing.h"

using platform::PresentWaitsForVsync;
using platform::VsyncWatch;

TEST(PresentPacing, OnlyASixtyHertzDisplayIsWaitedFor) {
  const struct {
    double hz;
    bool waits;
  } cases[] = {{60.0, true},  {60.004, true}, {59.94, false}, {50.0, false},
               {75.0, false}, {120.0, false}, {144.0, false}, {0.0, false}};
  for (const auto& c : cases) EXPECT_EQ(PresentWaitsForVsync(c.hz), c.waits) << c.hz;
}

namespace {
// Presents at a display's pace (each present a little early or late); true when the watch gave
// up waiting for the blank. `gapAt`: the present before which a draw was skipped.
bool WatchGivesUp(double displayHz, int presents, int gapAt = -1) {
  VsyncWatch watch(1000.0 / 60);
  double t = 1000;
  bool gaveUp = false;
  for (int n = 0; n < presents; ++n) {
    t += 1000.0 / displayHz;
    if (n == gapAt) t += 40;
    const double jitter = (n % 3 - 1) * 0.4;
    gaveUp = watch.Presented(t + jitter) || gaveUp;
  }
  return gaveUp;
}
}  // namespace

TEST(PresentPacing, WatchGivesUpOnDisplaysSlowerThanTheSchedule) {
  const int run = VsyncWatch::RunLength + 2;
  EXPECT_FALSE(WatchGivesUp(60.0, 3 * run)) << "a true 60 Hz display keeps its vsync";
  EXPECT_FALSE(WatchGivesUp(60.01, 3 * run));
  EXPECT_TRUE(WatchGivesUp(59.94, run)) << "59.94 Hz reported as 60";
  EXPECT_FALSE(WatchGivesUp(59.94, run, VsyncWatch::RunLength / 2)) << "a gap starts a new run";
  EXPECT_TRUE(WatchGivesUp(59.94, VsyncWatch::RunLength * 3 / 2 + 2, VsyncWatch::RunLength / 2));
}
