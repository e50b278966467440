/*
 * Decides, from the refresh rate and the spacing of presents, whether presents keep waiting for
 * the blank.
 */
#include "platform/sdl/PresentPacing.h"

#include <cmath>

namespace platform {

bool PresentWaitsForVsync(double refreshHz) { return std::fabs(refreshHz - 60.0) < 0.005; }

bool VsyncWatch::Presented(double ms) {
  const double interval = ms - last_;
  last_ = ms;
  // The first present, a gap or a burst starts a new run here.
  if (intervals_ < 0 || interval < 0.5 * frameInterval_ || interval > 1.5 * frameInterval_) {
    runStart_ = ms;
    intervals_ = 0;
    return false;
  }
  if (++intervals_ < RunLength) return false;
  const double average = (ms - runStart_) / intervals_;
  runStart_ = ms;
  intervals_ = 0;
  return average > frameInterval_ * (1.0 + Tolerance);
}

}  // namespace platform
