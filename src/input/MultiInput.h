#pragma once
// The input object: keyboard, mouse buttons and one joystick mapped onto the game's 25 buttons.
// Key presses are gathered from the platform's events as they arrive (OnEvent), so a key pressed
// and released between two frames still counts as pressed. Once per frame the main loop calls
// Update, which turns what was gathered into the four views the game reads.

#include <array>
#include <cstdint>

#include "platform/Host.h"
#include "platform/PlayerSettings.h"

// Button indices; the bit of button i is 1 << i.
enum TInputButton : int {
  ibDown = 0,
  ibLeft,
  ibRight,
  ibUp,
  ibDecision,
  ibCancel,
  ibMouseLeft,
  ibMouseRight,
  ibShift,
  ibCtrl,
  ibDigit0,
  ibDigit1,
  ibDigit2,
  ibDigit3,
  ibDigit4,
  ibDigit5,
  ibDigit6,
  ibDigit7,
  ibDigit8,
  ibDigit9,
  ibPlus,
  ibMinus,
  ibMultiply,
  ibDivide,
  ibPoint,
  ibCount
};
constexpr uint32_t ButtonBit(int button) { return uint32_t{1} << button; }

class TMultiInput {
 public:
  static constexpr int KeySlots = 8;
  using TKeyMap = std::array<std::array<int, KeySlots>, ibCount>;

  // Sets the default key map and looks for a joystick.
  explicit TMultiInput(platform::Host& host);

  // Takes one platform event (the display component forwards every event it pumps). Samples the
  // devices afterwards, so presses are caught in the order they came.
  void OnEvent(const platform::Event& event);
  // Samples keyboard, mouse and joystick into LiveButtons and PendingPresses. While the window
  // is inactive every sample clears the state.
  void Poll();
  // Once per frame, before the scene steps.
  void Update();
  // Update twice: after pauses, so that a press made during them is not taken as fresh.
  void Clear();

  // The default key map of the game.
  static TKeyMap DefaultKeyMap();
  // The player's own keys of the four directions, Decision and Cancel, and controller buttons of
  // Decision and Cancel (the settings); the game's own where the settings name none.
  void UseSettings(const platform::PlayerSettings& settings);

  // --- State the game reads (button sets with the bits of TInputButton) ---
  uint32_t Buttons = 0;   // held at this frame
  uint32_t Pressed = 0;   // went down since the previous frame
  uint32_t Repeated = 0;  // at most one bit: the repeat button on its press frame and repeats
  int Dir4 = 0;           // 0 none, 2 down, 4 left, 6 right, 8 up

  // --- Configuration and internal state ---
  int JoystickId = 0;
  // The controller button (1-based) of Decision and of Cancel; 0: buttons 1 and 3, and 2.
  int JoyDecisionButton = 0;
  int JoyCancelButton = 0;
  int RepeatRate = 4;  // frames between repeats; the first repeat comes at 6 x RepeatRate
  TKeyMap KeyMap{};
  uint32_t LiveButtons = 0;
  uint32_t PendingPresses = 0;
  int JoyXLow = 0, JoyXHigh = 0, JoyYLow = 0, JoyYHigh = 0;
  int RepeatButton = 0;
  int RepeatCounter = 0;
  bool LastAxisHorizontal = false;
  bool NoJoystick = true;

 private:
  void SetUpJoystick();
  uint32_t SampleJoystick();
  uint32_t SampleKeyboard() const;
  void UpdateRepeat();
  void UpdateDirection();

  platform::Host& host_;
};
