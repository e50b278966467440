/*
 * Maps one SDL key event to a virtual-key code, trying in order the letters by the layout's
 * symbol, the keypad by NumLock, and every other key by its scancode.
 */
#include "platform/sdl/SdlKeys.h"

#include "platform/VirtualKeys.h"

namespace platform {
namespace {

bool IsLetterPosition(SDL_Scancode s) { return s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z; }

// A letter from the layout's symbol; -1 when the symbol does not decide (see the header).
int LetterOf(SDL_Scancode scancode, SDL_Keycode symbol) {
  // Example: a key whose symbol is 'z' gives vk::A + 25 wherever it sits.
  if (symbol >= SDLK_a && symbol <= SDLK_z) return vk::A + (symbol - SDLK_a);
  if (!IsLetterPosition(scancode)) return -1;
  // On a letter position an ASCII symbol that is no letter (punctuation) gives 0, no key, while a
  // non-ASCII symbol such as a Cyrillic letter falls back to the position's letter.
  const bool latinOrPunctuation = symbol >= 0 && symbol < 0x80;
  return latinOrPunctuation ? 0 : vk::A + (scancode - SDL_SCANCODE_A);
}

// The keypad's digit keys and decimal point with NumLock off; 0 for every other key.
int KeypadNavigationKey(SDL_Scancode s) {
  switch (s) {
    case SDL_SCANCODE_KP_1: return vk::End;
    case SDL_SCANCODE_KP_2: return vk::Down;
    case SDL_SCANCODE_KP_3: return vk::Next;
    case SDL_SCANCODE_KP_4: return vk::Left;
    case SDL_SCANCODE_KP_5: return vk::Clear;
    case SDL_SCANCODE_KP_6: return vk::Right;
    case SDL_SCANCODE_KP_7: return vk::Home;
    case SDL_SCANCODE_KP_8: return vk::Up;
    case SDL_SCANCODE_KP_9: return vk::Prior;
    case SDL_SCANCODE_KP_0: return vk::Insert;
    case SDL_SCANCODE_KP_PERIOD: return vk::Delete;
    default: return 0;
  }
}

// The same keys with NumLock on.
int KeypadDigitKey(SDL_Scancode s) {
  // SDL numbers the keypad's 1 to 9 consecutively, and its 0 after 9, so 0 and the decimal point
  // are checked apart.
  if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9) return vk::Numpad(1 + (s - SDL_SCANCODE_KP_1));
  if (s == SDL_SCANCODE_KP_0) return vk::Numpad(0);
  if (s == SDL_SCANCODE_KP_PERIOD) return vk::Decimal;
  return 0;
}

int PositionKey(SDL_Scancode s) {
  // As on the keypad, the row's 1 to 9 are consecutive scancodes and its 0 follows 9.
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return vk::Digit(1 + (s - SDL_SCANCODE_1));
  // F1 to F12 are consecutive in SDL too; F13 and above give 0.
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) return vk::F1 + (s - SDL_SCANCODE_F1);
  switch (s) {
    case SDL_SCANCODE_0: return vk::Digit(0);
    case SDL_SCANCODE_RETURN: return vk::Return;
    case SDL_SCANCODE_KP_ENTER: return vk::Return;
    case SDL_SCANCODE_ESCAPE: return vk::Escape;
    case SDL_SCANCODE_BACKSPACE: return vk::Back;
    case SDL_SCANCODE_TAB: return vk::Tab;
    case SDL_SCANCODE_SPACE: return vk::Space;
    case SDL_SCANCODE_CAPSLOCK: return vk::Capital;
    case SDL_SCANCODE_PAUSE: return vk::Pause;
    case SDL_SCANCODE_INSERT: return vk::Insert;
    case SDL_SCANCODE_HOME: return vk::Home;
    case SDL_SCANCODE_PAGEUP: return vk::Prior;
    case SDL_SCANCODE_DELETE: return vk::Delete;
    case SDL_SCANCODE_END: return vk::End;
    case SDL_SCANCODE_PAGEDOWN: return vk::Next;
    case SDL_SCANCODE_RIGHT: return vk::Right;
    case SDL_SCANCODE_LEFT: return vk::Left;
    case SDL_SCANCODE_DOWN: return vk::Down;
    case SDL_SCANCODE_UP: return vk::Up;
    case SDL_SCANCODE_KP_DIVIDE: return vk::Divide;
    case SDL_SCANCODE_KP_MULTIPLY: return vk::Multiply;
    case SDL_SCANCODE_KP_MINUS: return vk::Subtract;
    case SDL_SCANCODE_KP_PLUS: return vk::Add;
    case SDL_SCANCODE_LSHIFT: return vk::LShift;
    case SDL_SCANCODE_RSHIFT: return vk::RShift;
    case SDL_SCANCODE_LCTRL: return vk::LControl;
    case SDL_SCANCODE_RCTRL: return vk::RControl;
    case SDL_SCANCODE_LALT: return vk::LMenu;
    case SDL_SCANCODE_RALT: return vk::RMenu;
    default: return 0;
  }
}

}  // namespace

int VirtualKeyOf(SDL_Scancode scancode, SDL_Keycode symbol, Uint16 modifiers) {
  const int letter = LetterOf(scancode, symbol);
  // A 0 from LetterOf is returned as is: a letter position carrying punctuation must not fall
  // through to the position table.
  if (letter >= 0) return letter;
  // Both keypad tables cover the same eleven keys, so a nonzero navigation key always has a digit
  // key.
  if (const int navigation = KeypadNavigationKey(scancode)) {
    return (modifiers & KMOD_NUM) ? KeypadDigitKey(scancode) : navigation;
  }
  return PositionKey(scancode);
}

}  // namespace platform
