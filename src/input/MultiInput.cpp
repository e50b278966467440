/*
 * Turns keyboard keys, two mouse buttons, Shift, Control and an optional joystick into one 32-bit
 * button set per sample, and once per frame into held, newly pressed, auto-repeated and four-way
 * direction views. Poll samples the devices into LiveButtons and ORs each rising edge into
 * PendingPresses. OnEvent calls Poll for every event, and Update calls it once more before copying
 * both sets into Buttons and Pressed. UpdateRepeat and UpdateDirection then derive Repeated and
 * Dir4 from those copies. The joystick dead zone is set at construction, and again when a
 * controller event arrives while none is known.
 */
#include "input/MultiInput.h"

#include <bit>

#include "platform/VirtualKeys.h"

namespace vk = platform::vk;

TMultiInput::TMultiInput(platform::Host& host) : KeyMap(DefaultKeyMap()), host_(host) { SetUpJoystick(); }

void TMultiInput::UseSettings(const platform::PlayerSettings& settings) {
  // Resetting to the defaults first means a key list missing from these settings falls back to the
  // game's keys instead of keeping keys from an earlier call.
  KeyMap = DefaultKeyMap();
  const auto take = [this](int button, const std::vector<int>& keys) {
    // An empty list keeps the default keys. A non-empty one clears all eight slots first, so no
    // default key survives next to the player's, and keys past the eighth are dropped.
    if (keys.empty()) return;
    KeyMap[button].fill(0);
    for (size_t slot = 0; slot < keys.size() && slot < KeySlots; ++slot) KeyMap[button][slot] = keys[slot];
  };
  using platform::KeyButton;
  take(ibUp, settings.Keys(KeyButton::Up));
  take(ibDown, settings.Keys(KeyButton::Down));
  take(ibLeft, settings.Keys(KeyButton::Left));
  take(ibRight, settings.Keys(KeyButton::Right));
  take(ibDecision, settings.Keys(KeyButton::Decision));
  take(ibCancel, settings.Keys(KeyButton::Cancel));
  // A 0 keeps SampleJoystick's built-in buttons.
  JoyDecisionButton = settings.padDecision;
  JoyCancelButton = settings.padCancel;
}

TMultiInput::TKeyMap TMultiInput::DefaultKeyMap() {
  TKeyMap map{};
  map[ibDown] = {vk::Down, vk::Numpad(2), vk::Letter('J')};
  map[ibLeft] = {vk::Left, vk::Numpad(4), vk::Letter('H')};
  map[ibRight] = {vk::Right, vk::Numpad(6), vk::Letter('L')};
  map[ibUp] = {vk::Up, vk::Numpad(8), vk::Letter('K')};
  // The 0 leaves the third slot unused; SampleKeyboard skips zero keys.
  map[ibDecision] = {vk::Space, vk::Return, 0, vk::Letter('Z')};
  map[ibCancel] = {vk::Escape,      vk::Numpad(0),   vk::Insert,      vk::Letter('X'),
                   vk::Letter('C'), vk::Letter('V'), vk::Letter('B'), vk::Letter('N')};
  // The ten digit buttons have consecutive indices, so ibDigit0 + n reaches each one, bound to
  // both its numpad key and its top-row key.
  for (int n = 0; n <= 9; ++n) map[ibDigit0 + n] = {vk::Numpad(n), vk::Digit(n)};
  map[ibPlus] = {vk::Add};
  map[ibMinus] = {vk::Subtract};
  map[ibMultiply] = {vk::Multiply};
  map[ibDivide] = {vk::Divide};
  map[ibPoint] = {vk::Decimal};
  return map;
}

void TMultiInput::SetUpJoystick() {
  auto caps = host_.JoystickCapabilities();
  // With no capabilities, or a failed first read, the joystick counts as absent and SampleJoystick
  // gives 0 until this succeeds.
  NoJoystick = !caps || !host_.ReadJoystick();
  if (NoJoystick) return;
  auto thresholds = [](int min, int max, int& low, int& high) {
    int centre = (max + min) / 2;
    // The dead zone is a quarter of the half-range on each side of the centre. For an axis of
    // 0..65535: centre 32767, margin 32767*25/100 = 8191, so low 24576 and high 40958.
    int margin = ((max - min) / 2) * 25 / 100;
    low = centre - margin;
    high = centre + margin;
  };
  thresholds(caps->xMin, caps->xMax, JoyXLow, JoyXHigh);
  thresholds(caps->yMin, caps->yMax, JoyYLow, JoyYHigh);
}

void TMultiInput::OnEvent(const platform::Event& event) {
  // A controller plugged in after start-up becomes the joystick.
  if (event.type == platform::Event::Type::Joystick && NoJoystick) SetUpJoystick();
  // Sampling after each event catches a key pressed and released before the next frame, because
  // its bit stays in PendingPresses until Update.
  Poll();
}

uint32_t TMultiInput::SampleJoystick() {
  if (NoJoystick) return 0;
  auto state = host_.ReadJoystick();
  if (!state) return 0;
  uint32_t bits = 0;
  if (state->x < JoyXLow) bits |= ButtonBit(ibLeft);
  if (state->x > JoyXHigh) bits |= ButtonBit(ibRight);
  if (state->y < JoyYLow) bits |= ButtonBit(ibUp);
  if (state->y > JoyYHigh) bits |= ButtonBit(ibDown);
  // Button numbers are 1-based, so button 1 is bit 0 of the mask.
  auto button = [&](int number) { return (state->buttons & (1u << (number - 1))) != 0; };
  // Without a configured button, either button 1 or button 3 counts as Decision. The condition
  // reads as JoyDecisionButton ? button(JoyDecisionButton) : (button(1) || button(3)).
  if (JoyDecisionButton ? button(JoyDecisionButton) : button(1) || button(3)) bits |= ButtonBit(ibDecision);
  if (button(JoyCancelButton ? JoyCancelButton : 2)) bits |= ButtonBit(ibCancel);
  if (button(4) || button(5) || button(6)) bits |= ButtonBit(ibShift);
  return bits;
}

uint32_t TMultiInput::SampleKeyboard() const {
  // While Alt is held every keyboard button is blocked (Alt+key belongs to the window).
  if (host_.IsKeyDown(vk::Menu)) return 0;
  uint32_t bits = 0;
  for (int button = 0; button < ibCount; ++button) {
    for (int key : KeyMap[button]) {
      // Any one down key of a button's slots is enough, so break skips the rest.
      if (key != 0 && host_.IsKeyDown(key)) {
        bits |= ButtonBit(button);
        break;
      }
    }
  }
  return bits;
}

void TMultiInput::Poll() {
  if (!host_.IsActive()) {
    // Because LiveButtons is cleared, keys still held when focus returns count as new presses at
    // the next sample.
    LiveButtons = PendingPresses = Buttons = Pressed = Repeated = 0;
    return;
  }
  uint32_t old = LiveButtons;
  uint32_t now = SampleJoystick() | SampleKeyboard();
  if (host_.IsMouseButtonDown(0)) now |= ButtonBit(ibMouseLeft);
  if (host_.IsMouseButtonDown(1)) now |= ButtonBit(ibMouseRight);
  if (host_.IsKeyDown(vk::Shift)) now |= ButtonBit(ibShift);
  if (host_.IsKeyDown(vk::Control)) now |= ButtonBit(ibCtrl);
  LiveButtons = now;
  // Only bits that were up at the previous sample and are down now are added.
  PendingPresses |= now & ~old;
}

void TMultiInput::Update() {
  Poll();
  Buttons = LiveButtons;
  Pressed = PendingPresses;
  // Clearing the pending set makes each press show in Pressed for one frame only.
  PendingPresses = 0;
  UpdateRepeat();
  UpdateDirection();
}

void TMultiInput::UpdateRepeat() {
  if (Pressed != 0) {
    RepeatCounter = 1;
    // For example, Pressed 0b10010 (ibLeft and ibDecision) gives 31 - 27 = 4, which is ibDecision.
    RepeatButton = 31 - std::countl_zero(Pressed);  // the highest-numbered button wins
  }
  Repeated = 0;
  if (RepeatCounter > 0 && (Buttons & ButtonBit(RepeatButton))) {
    // With RepeatRate 4, it fires on counter values 1, 24, 28, 32 and so on. A released button
    // stops firing until a new press resets the counter.
    bool fire = RepeatCounter == 1 || (RepeatCounter >= 6 * RepeatRate && RepeatCounter % RepeatRate == 0);
    if (fire) Repeated = ButtonBit(RepeatButton);
    ++RepeatCounter;
  }
}

void TMultiInput::UpdateDirection() {
  auto held = [&](int button) { return (Buttons & ButtonBit(button)) ? 1 : 0; };
  int x = held(ibRight) - held(ibLeft);
  int y = held(ibDown) - held(ibUp);
  if (x != 0 && y != 0) {
    // The axis held alone before gives way: a newly added second direction takes over.
    if (LastAxisHorizontal)
      x = 0;
    else
      y = 0;
  } else if (x != 0) {
    LastAxisHorizontal = true;
  } else if (y != 0) {
    LastAxisHorizontal = false;
  }
  // At most one axis is nonzero here. The values follow the numeric keypad layout.
  Dir4 = y > 0 ? 2 : x < 0 ? 4 : x > 0 ? 6 : y < 0 ? 8 : 0;
}

void TMultiInput::Clear() {
  Update();
  // After the second call, Pressed holds only presses made since the first one, while Buttons
  // still shows the keys being held.
  Update();
}
