#pragma once
// Our own table from SDL key events to virtual-key codes.

#include <SDL.h>

namespace platform {

// The virtual-key code of one key event; 0 for keys the game does not know.
// - Letters follow the layout: a key whose symbol is a Latin letter is that letter wherever it
//   sits (the key labelled Z is Z on QWERTZ and AZERTY too). A letter position whose symbol is
//   not Latin at all (a Cyrillic or Greek layout) keeps the letter of its position, so the game
//   stays playable; a letter position that carries punctuation on this layout is no letter.
// - Every other key is taken by position (scancode), so the digit row stays digits on layouts
//   that put symbols there.
// - The numeric pad follows NumLock (`modifiers` & KMOD_NUM): on, its digits and decimal point;
//   off, the navigation keys printed under them (8 Up, 4 Left, 0 Insert, . Delete ...).
int VirtualKeyOf(SDL_Scancode scancode, SDL_Keycode symbol, Uint16 modifiers);

}  // namespace platform
