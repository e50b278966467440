/*
 * Tracks which keys and which of two mouse buttons are down as events arrive: Apply records
 * presses and releases, the queries read them, and ReleaseAll clears both when key-up events will
 * not come.
 */
#include "platform/KeyState.h"

namespace platform {

void KeyState::Apply(const Event& event) {
  switch (event.type) {
    case Event::Type::KeyDown:
    case Event::Type::KeyUp:
      if (event.key > 0 && event.key < vk::Count) keys_[event.key] = event.type == Event::Type::KeyDown;
      break;
    case Event::Type::MouseDown:
    case Event::Type::MouseUp:
      if (event.button >= 0 && event.button < 2) mouse_[event.button] = event.type == Event::Type::MouseDown;
      break;
    default: break;
  }
}

bool KeyState::IsKeyDown(int vk) const {
  switch (vk) {
    // The generic code is checked too, since an event may carry it rather than a left or right
    // code.
    case vk::Shift: return keys_[vk::LShift] || keys_[vk::RShift] || keys_[vk::Shift];
    case vk::Control: return keys_[vk::LControl] || keys_[vk::RControl] || keys_[vk::Control];
    case vk::Menu: return keys_[vk::LMenu] || keys_[vk::RMenu] || keys_[vk::Menu];
    default: return vk > 0 && vk < vk::Count && keys_[vk];
  }
}

bool KeyState::IsMouseButtonDown(int button) const { return button >= 0 && button < 2 && mouse_[button]; }

void KeyState::ReleaseAll() {
  keys_.fill(false);
  mouse_.fill(false);
}

}  // namespace platform
