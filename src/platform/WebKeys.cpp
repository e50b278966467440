/*
 * Maps a browser KeyboardEvent's code and key to a virtual-key code by trying three rules in turn:
 * letters by the layout's character, the numeric pad by the NumLock state seen in key, then
 * physical position. The first rule that decides wins, even when it decides "no key". PageKeyUseOf
 * then takes that code and the modifier state and says whether the game gets the key and whether
 * the browser's own handling is stopped.
 */
#include "platform/WebKeys.h"

#include <utility>

#include "platform/VirtualKeys.h"

namespace platform {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// "KeyA".."KeyZ": the letter of the layout's character, else the position's letter (see header);
// -1 when `code` is no letter position and the character is no Latin letter.
int LetterOf(std::string_view code, std::string_view key) {
  if (key.size() == 1) {
    const char c = key[0];
    // The character wins: code "KeyQ" with key "a" gives A, and Shift or CapsLock ("A") gives the
    // same.
    if (c >= 'a' && c <= 'z') return vk::Letter(static_cast<char>(c - 'a' + 'A'));
    if (c >= 'A' && c <= 'Z') return vk::Letter(c);
  }
  const bool letterPosition = code.size() == 4 && StartsWith(code, "Key") && code[3] >= 'A' && code[3] <= 'Z';
  if (!letterPosition) return -1;
  // One ASCII character that is no letter: punctuation on this layout.
  const bool latinOrPunctuation = key.size() == 1 && static_cast<unsigned char>(key[0]) < 0x80;
  // Returning 0 rather than -1 ends the lookup with no key: code "KeyM" with key "," is not M. A
  // multi-byte UTF-8 character or a named key has size above 1 and keeps the position's letter.
  return latinOrPunctuation ? 0 : vk::Letter(code[3]);
}

// "Numpad0".."Numpad9" and "NumpadDecimal"; 0 for other keys.
int NumericPadKey(std::string_view code, std::string_view key) {
  if (!StartsWith(code, "Numpad")) return 0;
  const std::string_view rest = code.substr(6);
  const bool digitKey = rest.size() == 1 && rest[0] >= '0' && rest[0] <= '9';
  if (!digitKey && rest != "Decimal") return 0;
  // A comma is taken as well, for pads whose decimal key types one.
  const bool numLockOn = key.size() == 1 && ((key[0] >= '0' && key[0] <= '9') || key[0] == '.' || key[0] == ',');
  if (numLockOn) return digitKey ? vk::Numpad(rest[0] - '0') : vk::Decimal;
  // Indexed by the pad digit: Numpad8 with NumLock off gives navigation[8], Up; Numpad5 gives
  // Clear.
  static constexpr int navigation[] = {vk::Insert, vk::End,   vk::Down, vk::Next, vk::Left,
                                       vk::Clear,  vk::Right, vk::Home, vk::Up,   vk::Prior};
  return digitKey ? navigation[rest[0] - '0'] : vk::Delete;
}

int PositionKey(std::string_view code) {
  if (code.size() == 6 && StartsWith(code, "Digit") && code[5] >= '0' && code[5] <= '9')
    return vk::Digit(code[5] - '0');
  // Only "F1".."F12": "F13" parses to 13 and gives 0, "F0" gives 0, and any non-digit after the F
  // gives 0.
  if ((code.size() == 2 || code.size() == 3) && code[0] == 'F') {
    int n = 0;
    for (char c : code.substr(1)) {
      if (c < '0' || c > '9') return 0;
      n = n * 10 + (c - '0');
    }
    // F12 gives 0x70 + 11 = 0x7B.
    return n >= 1 && n <= 12 ? vk::F1 + (n - 1) : 0;
  }
  // Searched in order, first match wins; NumpadEnter and Enter both give Return.
  static constexpr std::pair<std::string_view, int> named[] = {
      {"Enter", vk::Return},
      {"NumpadEnter", vk::Return},
      {"Escape", vk::Escape},
      {"Backspace", vk::Back},
      {"Tab", vk::Tab},
      {"Space", vk::Space},
      {"CapsLock", vk::Capital},
      {"Pause", vk::Pause},
      {"Insert", vk::Insert},
      {"Home", vk::Home},
      {"PageUp", vk::Prior},
      {"Delete", vk::Delete},
      {"End", vk::End},
      {"PageDown", vk::Next},
      {"ArrowRight", vk::Right},
      {"ArrowLeft", vk::Left},
      {"ArrowDown", vk::Down},
      {"ArrowUp", vk::Up},
      {"NumpadDivide", vk::Divide},
      {"NumpadMultiply", vk::Multiply},
      {"NumpadSubtract", vk::Subtract},
      {"NumpadAdd", vk::Add},
      {"ShiftLeft", vk::LShift},
      {"ShiftRight", vk::RShift},
      {"ControlLeft", vk::LControl},
      {"ControlRight", vk::RControl},
      {"AltLeft", vk::LMenu},
      {"AltRight", vk::RMenu},
  };
  for (const auto& [name, key] : named)
    if (name == code) return key;
  return 0;
}

}  // namespace

int VirtualKeyOfWebKey(std::string_view code, std::string_view key) {
  const int letter = LetterOf(code, key);
  if (letter >= 0) return letter;
  // 0 means the key is not one of these pad keys, so position decides.
  if (const int pad = NumericPadKey(code, key)) return pad;
  return PositionKey(code);
}

PageKeyUse PageKeyUseOf(int virtualKey, bool ctrlAltOrMeta) {
  // Unknown keys, any Ctrl/Alt/Meta chord and F5 give {false, false}: the game never sees them and
  // the browser acts as usual.
  if (virtualKey == 0 || ctrlAltOrMeta || virtualKey == vk::F5) return {};
  // F1 + 10 is 0x7A, F11; Tab and F11 reach the game but keep their browser use.
  const bool browsers = virtualKey == vk::Tab || virtualKey == vk::F1 + 10;  // F11
  return {true, !browsers};
}

}  // namespace platform
