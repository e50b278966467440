#pragma once
// Our own table from the browser's key events to virtual-key codes, with the same rules as the
// desktop's table: letters follow the layout (the key's character), other keys their position.
// Plain C++ (the browser's names are strings), so it is built and tested with the desktop too.

#include <string_view>

namespace platform {

// The virtual-key code of one KeyboardEvent; 0 for keys the game does not know.
// `code` is the event's physical key ("KeyZ", "ArrowUp", "Numpad8"), `key` the character or
// name it produces on the user's layout ("z", "ArrowUp", "8").
// - A key whose character is a Latin letter is that letter wherever it sits. A letter position
//   whose character is no Latin character at all (a Cyrillic or Greek layout) keeps the letter of
//   its position; a letter position that carries punctuation on this layout is no letter.
// - The numeric pad follows NumLock, which the browser shows in `key`: a digit or decimal point
//   when on, the navigation key printed under it ("ArrowUp", "Insert") when off.
// - Every other key is taken by position, so the digit row stays digits on any layout.
int VirtualKeyOfWebKey(std::string_view code, std::string_view key);

// What the page does with a key going down: whether the game gets it, and whether the browser's
// own use of it is stopped. The browser keeps every key pressed with Ctrl, Alt or Meta (its
// shortcuts: reload, address bar, find, back), Tab (moving between the page's buttons; the game
// still gets it, its fast-forward), F5 (reload) and F11 (full screen); the game takes the other
// keys it knows, so that arrows and Space do not scroll the page.
struct PageKeyUse {
  bool toGame = false;
  bool takenFromBrowser = false;
  bool operator==(const PageKeyUse&) const = default;
};
PageKeyUse PageKeyUseOf(int virtualKey, bool ctrlAltOrMeta);

}  // namespace platform
