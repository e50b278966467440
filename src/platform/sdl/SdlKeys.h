#pragma once
// Our own table from SDL scancodes (key positions) to virtual-key codes.

#include <SDL.h>

namespace platform {
// The virtual-key code of a scancode; 0 for keys the game does not know.
int VirtualKeyOf(SDL_Scancode scancode);
}  // namespace platform
