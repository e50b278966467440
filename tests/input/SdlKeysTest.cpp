// Key events of the SDL backend to virtual keys: letters by the layout's symbol, the rest by
// position, the numeric pad by NumLock; and the keys that belong to the player, not the game.
#include <gtest/gtest.h>

#include "input/MultiInput.h"
#include "platform/VirtualKeys.h"
#include "platform/sdl/SdlKeys.h"
#include "support/FakeHost.h"

namespace vk = platform::vk;

// VirtualKeyOf takes the physical position (scancode), the layout's symbol and the modifier state;
// each row pairs them as one layout would send them.
TEST(SdlKeys, KeyEventsToVirtualKeys) {
  struct Case {
    const char* name;
    SDL_Scancode scancode;
    SDL_Keycode symbol;
    Uint16 modifiers;
    int key;
  };
  // Latin letter symbols win over position. A Cyrillic symbol falls back to the position's letter,
  // but a comma on a letter position gives 0. With KMOD_NUM the keypad gives Numpad keys and
  // Decimal; without it, the same position gives Up, Insert, Delete or Clear. Plus gives Add
  // either way.
  const Case cases[] = {
      {"QWERTY Z", SDL_SCANCODE_Z, SDLK_z, 0, vk::Letter('Z')},
      {"QWERTZ: the key labelled Z sits at Y", SDL_SCANCODE_Y, SDLK_z, 0, vk::Letter('Z')},
      {"QWERTZ: the key labelled Y sits at Z", SDL_SCANCODE_Z, SDLK_y, 0, vk::Letter('Y')},
      {"AZERTY: the key labelled A sits at Q", SDL_SCANCODE_Q, SDLK_a, 0, vk::Letter('A')},
      {"AZERTY: M sits beside L", SDL_SCANCODE_SEMICOLON, SDLK_m, 0, vk::Letter('M')},
      {"AZERTY: the M position carries a comma", SDL_SCANCODE_M, SDLK_COMMA, 0, 0},
      {"Cyrillic layout keeps the position's letter", SDL_SCANCODE_Z, 0x44F, 0, vk::Letter('Z')},
      {"AZERTY digit row stays digits", SDL_SCANCODE_1, SDLK_AMPERSAND, 0, vk::Digit(1)},
      {"arrow", SDL_SCANCODE_UP, SDLK_UP, 0, vk::Up},
      {"keypad enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0, vk::Return},
      {"keypad 8 with NumLock", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, vk::Numpad(8)},
      {"keypad 8 without NumLock", SDL_SCANCODE_KP_8, SDLK_KP_8, 0, vk::Up},
      {"keypad 0 with NumLock", SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM, vk::Numpad(0)},
      {"keypad 0 without NumLock", SDL_SCANCODE_KP_0, SDLK_KP_0, 0, vk::Insert},
      {"keypad point with NumLock", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NUM, vk::Decimal},
      {"keypad point without NumLock", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, 0, vk::Delete},
      {"keypad 5 without NumLock", SDL_SCANCODE_KP_5, SDLK_KP_5, 0, vk::Clear},
      {"keypad plus ignores NumLock", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, 0, vk::Add},
      {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, 0, vk::Tab},
      {"F8", SDL_SCANCODE_F8, SDLK_F8, 0, vk::F8},
      {"unknown key", SDL_SCANCODE_APPLICATION, SDLK_APPLICATION, 0, 0},
  };
  // The case name is streamed on failure, so a mismatch names its layout.
  for (const auto& c : cases) EXPECT_EQ(platform::VirtualKeyOf(c.scancode, c.symbol, c.modifiers), c.key) << c.name;
}

// Tab (fast-forward) and F8 (screenshot) are the player's keys: holding them moves no button.
TEST(SdlKeys, PlayerKeysAreNoGameButtons) {
  FakeHost host;
  TMultiInput input(host);
  // Queued straight on the host and drained through OnEvent, the same way InputRig::Deliver does.
  for (int key : {vk::Tab, vk::F8}) host.QueueKey(key, true, false);
  platform::Event event;
  while (host.PollEvent(event)) input.OnEvent(event);
  input.Update();
  // The host still reports Tab as down, so the player's own handling sees the key, while Buttons
  // and Pressed stay empty.
  EXPECT_TRUE(host.IsKeyDown(vk::Tab));
  EXPECT_EQ(input.Buttons, 0u);
  EXPECT_EQ(input.Pressed, 0u);
}
