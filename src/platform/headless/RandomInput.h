#pragma once
// Random presses for long unattended runs (the soak): drawn from a seed, so a run that fails can
// be repeated exactly. The presses are weighted to move the game through its scenes: arrows held
// for a while (walking, moving cursors), Decision tapped often (talking, choosing), Cancel now
// and then (menus open and close), F12 very rarely (back to the title).

#include <cstdint>
#include <random>
#include <vector>

#include "platform/Host.h"

namespace platform {

class RandomInput {
 public:
  explicit RandomInput(uint32_t seed);

  // The key events that arrive before frame `frame`'s input update. Call once per frame, in
  // frame order.
  std::vector<Event> EventsBeforeFrame(int frame);

 private:
  // A number from 0 to n - 1, the same on every platform.
  int Draw(int n);
  void Tap(std::vector<Event>& events, int vk);

  std::mt19937 generator_;
  int heldArrow_ = 0;  // virtual-key code of the arrow held, 0 for none
  int holdLeft_ = 0;   // frames until it is released
};

}  // namespace platform
