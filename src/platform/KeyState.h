#pragma once
// Key and mouse-button state as the delivered events left it, shared by both backends.

#include <array>

#include "platform/Host.h"
#include "platform/VirtualKeys.h"

namespace platform {

class KeyState {
 public:
  // Applies a key or mouse event; other events change nothing.
  void Apply(const Event& event);
  // True while the key is down. The generic Shift, Control and Menu (Alt) codes are down while
  // either of their left and right keys is.
  bool IsKeyDown(int vk) const;
  bool IsMouseButtonDown(int button) const;
  bool IsAltDown() const { return IsKeyDown(vk::Menu); }
  // Releases everything (the window lost the focus and will not hear the key-up events).
  void ReleaseAll();

 private:
  std::array<bool, vk::Count> keys_{};
  std::array<bool, 2> mouse_{};
};

}  // namespace platform
