#pragma once
// Follows the scene the game is in, frame by frame: tells the host each time it changes and what
// it waits for (the random input of a soak weighs its presses by both) and keeps, for the report of a random-input
// run, the scenes reached and the troops of the battles fought.
//
// The save scene counts as two: "save" when it saves the running game, "load" when it loads one
// (the title's Continue).

#include <set>
#include <string>
#include <string_view>

#include "platform/Host.h"

class TScenesReached {
 public:
  explicit TScenesReached(platform::Host& host) : host_(host) {}

  // Called at the end of every frame, while the system state exists.
  void FrameEnded();

  // "scenes reached: title field menu" (in the order of ReportOrder) and, when battles were
  // fought, a second line "battles fought: troops 1 3" (troop ids, each once, ascending).
  std::string Report() const;

  // Every scene name, in the order reports list them.
  static const char* const ReportOrder[];

 private:
  // The name of the current scene; empty for a number without a scene.
  static std::string CurrentSceneName();
  // What the scene waits for besides its commands ("party", "message" or "").
  static std::string_view CurrentWait();

  platform::Host& host_;
  bool begun_ = false;
  std::string current_;
  std::set<std::string> reached_;
  std::set<int> troops_;
};
