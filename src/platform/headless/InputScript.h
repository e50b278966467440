#pragma once
// Scripted input for headless runs. One event or check per line:
//
//   FRAME ACTION NAME [NAME ...]      # comment
//   FRAME expect WHAT ...
//
// FRAME is the frame (counting from 1) before whose input update the event arrives. ACTION is
// `down`, `up` or `tap` (down and up within the same frame: the press counts, the hold does
// not). NAME is a game button (Down, Left, Right, Up, Decision, Cancel, MouseLeft, MouseRight,
// Shift, Ctrl, Digit0..Digit9, Plus, Minus, Multiply, Divide, Point), a function key (F1..F12)
// or one of Alt, Enter, Space, Escape, Tab, the letters A..Z, Numpad0..Numpad9, Insert, Delete,
// Home, End, PageUp, PageDown, RShift, RCtrl, RAlt. The player's own keys (Tab runs the game
// fast, F8 takes a screenshot) reach a headless run only this way.
//
// A check is evaluated at the end of its frame, after the frame's picture was presented:
//   expect switch N on|off          expect variable N = V        expect hero MAP X Y
//   expect scene NAME               expect music NAME            expect gold N
//   expect item ID N                expect picture FILE.png
// Scene names: field, menu, battle, shop, name, save, title, gameover, debug.
//
// Blank lines and text after '#' are ignored, except a line "# seed N", which names the random
// seed the script was recorded with.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Host.h"

namespace platform {

struct ScriptedEvent {
  int frame = 1;
  Event event;
};

struct InputScript {
  std::vector<ScriptedEvent> events;  // in the order written
  std::vector<ScriptCheck> checks;    // in frame order (stable)
  std::optional<uint32_t> seed;       // from a "# seed N" line
};

// Parses a whole script; relative picture paths of checks are taken from `folder` (empty: as
// written). Raises std::runtime_error naming the line of the first malformed one.
InputScript ParseInputScript(const std::string& text, const std::string& folder = {});
// Reads and parses a script file; its checks' pictures are relative to its folder. Raises
// std::runtime_error when it cannot be read.
InputScript LoadInputScript(const std::string& path);

// The script's name for a key (virtual-key code): the button it presses first (Decision for
// Space, Cancel for Escape, the arrows) or the key's own name; nothing for a key the scripts
// cannot name.
std::optional<std::string> ScriptKeyName(int vk);
// The script's name for mouse button 0 (left) or 1 (right).
std::string ScriptMouseName(int button);

}  // namespace platform
