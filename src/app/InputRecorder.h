#pragma once
// Records the player's keys and mouse buttons as an input script (see docs/headless.md), so a
// session played in a window can be replayed headless exactly: a bug report becomes a script.
//
// The script starts with "# seed N", the random seed of the session, which a headless replay
// takes unless --seed names another. Each key that goes down or up is one line, numbered with the
// frame before whose input update it arrived, the same numbering the headless backend replays.
// Keyboard auto-repeat is not written (the game makes its own repeats from held keys); keys the
// scripts have no name for are left out; the joystick is not recorded.

#include <fstream>
#include <set>
#include <string>

#include "platform/Host.h"

class TInputRecorder {
 public:
  // Creates (or replaces) the script file and writes its header. Raises std::runtime_error when
  // the file cannot be written.
  TInputRecorder(const std::string& path, uint32_t seed);
  // Writes the frame count as a closing comment.
  ~TInputRecorder();
  TInputRecorder(const TInputRecorder&) = delete;
  TInputRecorder& operator=(const TInputRecorder&) = delete;

  // A frame has ended: events from now on belong to the next frame.
  void FrameEnded() { ++framesDone_; }
  // An event as the game received it.
  void OnEvent(const platform::Event& event);

 private:
  void Write(const char* action, const std::string& name);

  std::ofstream out_;
  int framesDone_ = 0;
  std::set<std::string> held_;  // names of the keys and buttons down now
};
