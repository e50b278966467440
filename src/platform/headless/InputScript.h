#pragma once
// Scripted input for headless runs. One event per line:
//
//   FRAME ACTION NAME [NAME ...]      # comment
//
// FRAME is the frame (counting from 1) before whose input update the event arrives. ACTION is
// `down`, `up` or `tap` (down and up within the same frame: the press counts, the hold does
// not). NAME is a game button (Down, Left, Right, Up, Decision, Cancel, MouseLeft, MouseRight,
// Shift, Ctrl, Digit0..Digit9, Plus, Minus, Multiply, Divide, Point), a function key (F4, F5,
// F8, F9, F10, F12) or one of Alt, Enter, Space, Escape, Tab. The player's own keys (Tab runs
// the game fast, F8 takes a screenshot) reach a headless run only this way. Blank lines and text after '#' are ignored.

#include <string>
#include <vector>

#include "platform/Host.h"

namespace platform {

struct ScriptedEvent {
  int frame = 1;
  Event event;
};

// Parses a whole script. Raises std::runtime_error naming the line of the first malformed one.
std::vector<ScriptedEvent> ParseInputScript(const std::string& text);
// Reads and parses a script file. Raises std::runtime_error when it cannot be read.
std::vector<ScriptedEvent> LoadInputScript(const std::string& path);

}  // namespace platform
