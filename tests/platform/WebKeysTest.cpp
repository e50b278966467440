// The browser's key events in the game's virtual-key codes, on the layouts players use.
#include <gtest/gtest.h>

#include "platform/VirtualKeys.h"
#include "platform/WebKeys.h"

namespace vk = platform::vk;

TEST(WebKeys, LettersFollowTheLayoutOtherKeysTheirPosition) {
  struct Case {
    const char* code;
    const char* key;
    int expected;
  } cases[] = {
      {"KeyZ", "z", vk::Letter('Z')},
      {"KeyZ", "Z", vk::Letter('Z')},         // with Shift
      {"KeyZ", "y", vk::Letter('Y')},         // QWERTZ: the key labelled Y sits where Z is
      {"KeyQ", "a", vk::Letter('A')},         // AZERTY
      {"Semicolon", "m", vk::Letter('M')},    // AZERTY's M beside L
      {"KeyM", ",", 0},                       // AZERTY: punctuation on a letter position
      {"KeyX", "\xD1\x87", vk::Letter('X')},  // Cyrillic: the position's letter
      {"KeyC", "Dead", vk::Letter('C')},      // a dead key on a letter position
      {"Digit1", "&", vk::Digit(1)},          // AZERTY's digit row
      {"Digit0", "0", vk::Digit(0)},
      {"Numpad8", "8", vk::Numpad(8)},  // NumLock on
      {"Numpad8", "ArrowUp", vk::Up},   // NumLock off
      {"Numpad0", "Insert", vk::Insert},
      {"Numpad5", "Clear", vk::Clear},
      {"NumpadDecimal", ".", vk::Decimal},
      {"NumpadDecimal", ",", vk::Decimal},  // a layout with a decimal comma
      {"NumpadDecimal", "Delete", vk::Delete},
      {"NumpadEnter", "Enter", vk::Return},
      {"Enter", "Enter", vk::Return},
      {"Escape", "Escape", vk::Escape},
      {"Space", " ", vk::Space},
      {"ArrowLeft", "ArrowLeft", vk::Left},
      {"F1", "F1", vk::F1},
      {"F12", "F12", vk::F12},
      {"F13", "F13", 0},
      {"F0", "F0", 0},
      {"ShiftLeft", "Shift", vk::LShift},
      {"AltRight", "AltGraph", vk::RMenu},
      {"Backquote", "`", 0},
      {"", "Unidentified", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::VirtualKeyOfWebKey(c.code, c.key), c.expected) << c.code << " / " << c.key;
}

// The browser keeps its shortcuts: nothing with Ctrl, Alt or Meta, nor reload and full screen,
// is taken from it; Tab still reaches the game but moves between the page's buttons too.
TEST(WebKeys, ThePageTakesOnlyTheGamesKeys) {
  using platform::PageKeyUse;
  struct Case {
    const char* code;
    const char* key;
    bool modifier;
    PageKeyUse use;
  } cases[] = {
      {"ArrowDown", "ArrowDown", false, {true, true}},
      {"Space", " ", false, {true, true}},
      {"KeyZ", "z", false, {true, true}},
      {"F12", "F12", false, {true, true}},
      {"KeyR", "r", true, {false, false}},
      {"KeyL", "l", true, {false, false}},
      {"ArrowLeft", "ArrowLeft", true, {false, false}},
      {"F5", "F5", false, {false, false}},
      {"F11", "F11", false, {true, false}},
      {"Tab", "Tab", false, {true, false}},
      {"MediaPlayPause", "MediaPlayPause", false, {false, false}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::PageKeyUseOf(platform::VirtualKeyOfWebKey(c.code, c.key), c.modifier), c.use) << c.code;
}
