#pragma once
// When the window's presents may wait for the display's vertical blank. The game keeps its own
// 60-frame schedule on our clock; a present that waits for a display slower than that holds
// every frame back a little until the schedule has to drop one (every sixth on a 50 Hz display,
// one every few seconds on a 59.94 Hz one). So presents wait for the blank only on a 60 Hz
// display, and stop waiting as soon as they are seen to hold the schedule back.
// Pure decisions, free of SDL, so that they can be tested.

namespace platform {

// True when the display's refresh rate (Hz) is 60: within 0.005 Hz, so 59.94 is not 60.
// Displays that report no rate (0) are not waited for either.
bool PresentWaitsForVsync(double refreshHz);

// Watches the presents made while they wait for the blank. A display that reports a rounded
// whole rate (59.94 as 60) shows itself here: over a run of presents one frame apart, the
// presents come slower than the schedule's frame interval.
class VsyncWatch {
 public:
  // `frameIntervalMs`: the schedule's interval (1000 / 60).
  explicit VsyncWatch(double frameIntervalMs) : frameInterval_(frameIntervalMs) {}

  // Records a present at `ms` on a steady clock. Returns true when a run of RunLength
  // consecutive presents, each between half and one and a half frame intervals after the one
  // before, took longer on average than the frame interval plus Tolerance. A gap or a burst
  // starts a new run.
  bool Presented(double ms);

  static constexpr int RunLength = 600;        // ten seconds at 60 frames per second
  static constexpr double Tolerance = 0.0005;  // 0.05 %; 59.94 Hz is 0.1 % slow

 private:
  double frameInterval_;
  double runStart_ = 0;
  double last_ = 0;
  int intervals_ = -1;  // -1: no present seen yet
};

}  // namespace platform
