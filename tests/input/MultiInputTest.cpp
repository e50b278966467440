// The input object's rules, driven through a fake host: presses caught between frames, Alt
// blocking, the direction tie-break, the repeat button and its timing, clearing.
#include <gtest/gtest.h>

#include "input/MultiInput.h"
#include "platform/PlayerSettings.h"
#include "platform/VirtualKeys.h"
#include "support/FakeHost.h"

namespace vk = platform::vk;

namespace {

// One frame's worth of key changes: keys going down, then keys going up.
struct Frame {
  // Keys in `down` all reach the input before any in `up`, so a key listed in both is tapped and
  // released within the frame, before Update runs.
  std::vector<int> down;
  std::vector<int> up;
  // The flag goes with every queued key of the frame. No table case sets it, so the Alt case
  // depends on vk::LMenu itself being held.
  bool alt = false;
};

struct InputCase {
  const char* name;
  std::vector<Frame> frames;
  uint32_t buttons;  // expected after the last frame's Update
  // Bits that went down since the previous Update. A held key clears its bit here on its second
  // frame.
  uint32_t pressed;
  // Expected direction in the table: 2 for down, 6 for right, 8 for up, and 0 for none or when
  // left and right cancel out.
  int dir4;
};

// `host` is declared before `input`, so the host already exists when the constructor hands it to
// TMultiInput. Swapping the two fields would pass an unbuilt host.
class InputRig {
 public:
  InputRig() : input(host) {}
  // Simulates one frame: every key change reaches the input as an event, then Update folds them
  // into Buttons, Pressed and Dir4.
  void Step(const Frame& frame) {
    for (int key : frame.down) Deliver(key, true, frame.alt);
    for (int key : frame.up) Deliver(key, false, frame.alt);
    input.Update();
  }
  // Queues one key and drains the host's queue at once, so OnEvent sees keys in delivery order.
  // Update is not called here.
  void Deliver(int key, bool down, bool alt = false) {
    host.QueueKey(key, down, alt);
    platform::Event event;
    while (host.PollEvent(event)) input.OnEvent(event);
  }
  FakeHost host;
  TMultiInput input;
};

// constexpr, so the table below can build its expectations as unions such as B(ibRight) |
// B(ibDown).
constexpr uint32_t B(int button) { return ButtonBit(button); }

// The later direction wins. With right held and down added, Dir4 is 2. Releasing down gives 6
// again, and Pressed is 0 because no key went down on that frame.
const InputCase kCases[] = {
    {"tap between frames is pressed, not held", {{{vk::Space}, {vk::Space}}}, 0, B(ibDecision), 0},
    {"held key is held and pressed on its first frame", {{{vk::Down}, {}}}, B(ibDown), B(ibDown), 2},
    {"held key is not pressed on its second frame", {{{vk::Down}, {}}, {}}, B(ibDown), 0, 2},
    {"alt blocks the keyboard buttons", {{{vk::LMenu, vk::Space, vk::Left}, {}}}, 0, 0, 0},
    {"alt does not block shift and ctrl",
     {{{vk::LMenu, vk::LShift, vk::RControl}, {}}},
     B(ibShift) | B(ibCtrl),
     B(ibShift) | B(ibCtrl),
     0},
    {"numpad 0 is cancel and digit 0",
     {{{vk::Numpad(0)}, {}}},
     B(ibCancel) | B(ibDigit0),
     B(ibCancel) | B(ibDigit0),
     0},
    {"right then down gives down", {{{vk::Right}, {}}, {{vk::Down}, {}}}, B(ibRight) | B(ibDown), B(ibDown), 2},
    {"down then right gives right", {{{vk::Down}, {}}, {{vk::Right}, {}}}, B(ibRight) | B(ibDown), B(ibRight), 6},
    {"releasing the second key returns to the first",
     {{{vk::Right}, {}}, {{vk::Down}, {}}, {{}, {vk::Down}}},
     B(ibRight),
     0,
     6},
    {"left and right cancel out", {{{vk::Left, vk::Right}, {}}}, B(ibLeft) | B(ibRight), B(ibLeft) | B(ibRight), 0},
    {"second key of a button is enough", {{{vk::Letter('K')}, {}}}, B(ibUp), B(ibUp), 8},
};

}  // namespace

// Each case gets a fresh rig, so no state carries over between rows, and the case name tags any
// failure.
TEST(MultiInput, RulesTable) {
  for (const auto& c : kCases) {
    InputRig rig;
    for (const auto& frame : c.frames) rig.Step(frame);
    EXPECT_EQ(rig.input.Buttons, c.buttons) << c.name;
    EXPECT_EQ(rig.input.Pressed, c.pressed) << c.name;
    EXPECT_EQ(rig.input.Dir4, c.dir4) << c.name;
  }
}

// After one key-down only Update runs, so Up stays held for 40 frames. Repeats are expected on
// frame 1, then 23 frames later on 24, then every 4 frames: 28, 32, 36, 40.
TEST(MultiInput, HeldButtonRepeatsOnFirstFrameThen23LaterThenEvery4) {
  InputRig rig;
  rig.Deliver(vk::Up, true);
  std::vector<int> repeatFrames;
  for (int frame = 1; frame <= 40; ++frame) {
    rig.input.Update();
    // On any other frame, Repeated must be entirely empty, not just missing the Up bit.
    if (rig.input.Repeated == B(ibUp))
      repeatFrames.push_back(frame);
    else
      EXPECT_EQ(rig.input.Repeated, 0u);
  }
  EXPECT_EQ(repeatFrames, (std::vector<int>{1, 24, 28, 32, 36, 40}));
}

// Space (Decision) and Escape (Cancel) go down in the same frame; the repeat goes to Cancel.
TEST(MultiInput, SimultaneousPressesRepeatTheHigherButton) {
  InputRig rig;
  rig.Step({{vk::Space, vk::Escape}, {}});
  EXPECT_EQ(rig.input.RepeatButton, ibCancel);
  EXPECT_EQ(rig.input.Repeated, B(ibCancel));
}

TEST(MultiInput, RepeatCounterStandsStillWhileReleased) {
  InputRig rig;
  rig.Step({{vk::Up}, {}});
  rig.Step({{}, {vk::Up}});
  // Read after the release frame; one more idle frame must leave the counter where it is.
  int counter = rig.input.RepeatCounter;
  rig.Step({});
  EXPECT_EQ(rig.input.RepeatCounter, counter);
  EXPECT_EQ(rig.input.Repeated, 0u);
}

TEST(MultiInput, ClearKeepsHeldButtonsButDropsTheirPress) {
  InputRig rig;
  rig.Deliver(vk::Space, true);
  // Called before any Update: the held Space stays in Buttons but yields no press.
  rig.input.Clear();
  EXPECT_EQ(rig.input.Buttons, B(ibDecision));
  EXPECT_EQ(rig.input.Pressed, 0u);
}

TEST(MultiInput, InactiveWindowClearsEverything) {
  InputRig rig;
  rig.Step({{vk::Space}, {}});
  // Space was never released, yet an inactive host empties Buttons, Pressed and Repeated on the
  // next Update.
  rig.host.active = false;
  rig.input.Update();
  EXPECT_EQ(rig.input.Buttons, 0u);
  EXPECT_EQ(rig.input.Pressed, 0u);
  EXPECT_EQ(rig.input.Repeated, 0u);
}

TEST(MultiInput, JoystickThresholdsAndButtons) {
  FakeHost host;
  // Both axes range from 0 to 1000, and the stick starts centred at 500, 500 with no buttons down.
  host.joystickCaps = platform::JoystickCaps{0, 1000, 0, 1000};
  host.joystick = platform::JoystickState{500, 500, 0};
  TMultiInput input(host);
  ASSERT_FALSE(input.NoJoystick);
  // Centre 500, margin (500 * 25 / 100) = 125.
  EXPECT_EQ(input.JoyXLow, 375);
  EXPECT_EQ(input.JoyXHigh, 625);
  struct {
    int x, y;
    uint32_t buttons;
    // The exact Buttons expected for that stick position and button mask. Bits 0 and 2 both give
    // Decision, bit 1 gives Cancel, and bit 5 gives Shift. 375 still reads as centre and 374 as
    // left.
    uint32_t expected;
  } cases[] = {
      {374, 500, 0, B(ibLeft)},         {375, 500, 0, 0},
      {626, 500, 0, B(ibRight)},        {500, 300, 0, B(ibUp)},
      {500, 700, 0, B(ibDown)},         {500, 500, 0b1, B(ibDecision)},
      {500, 500, 0b100, B(ibDecision)}, {500, 500, 0b10, B(ibCancel)},
      {500, 500, 0b100000, B(ibShift)},
  };
  // One input object serves every row, so each Update must replace the previous row's buttons
  // rather than add to them.
  for (const auto& c : cases) {
    host.joystick = platform::JoystickState{c.x, c.y, c.buttons};
    input.Update();
    EXPECT_EQ(input.Buttons, c.expected) << c.x << "," << c.y << " buttons " << c.buttons;
  }
}

// Keys chosen in the settings take the place of a button's own keys, for each button a player
// can bind; the buttons left alone keep theirs.
TEST(MultiInput, KeysFromTheSettingsReplaceAButtonsOwn) {
  using platform::KeyButton;
  const struct {
    KeyButton button;
    int gameButton;
    int ownKey;  // one of the game's keys for the button, which no longer works
  } cases[] = {{KeyButton::Up, ibUp, vk::Up},
               {KeyButton::Down, ibDown, vk::Down},
               {KeyButton::Left, ibLeft, vk::Left},
               {KeyButton::Right, ibRight, vk::Right},
               {KeyButton::Decision, ibDecision, vk::Space},
               {KeyButton::Cancel, ibCancel, vk::Escape}};
  // A fresh settings object and rig for each button, so a binding from an earlier row cannot leak
  // into the next.
  for (const auto& c : cases) {
    platform::PlayerSettings settings;
    settings.Keys(c.button) = {vk::F1 + 4};  // F5
    InputRig rig;
    // Applied before any key, so the first Step already reads the bound F5.
    rig.input.UseSettings(settings);
    rig.Step({{vk::F1 + 4}, {}});
    EXPECT_EQ(rig.input.Buttons, B(c.gameButton)) << platform::KeyButtonName(c.button);
    // Each key is released before the next goes down, so every check sees only one key's effect.
    rig.Step({{}, {vk::F1 + 4}});
    rig.Step({{c.ownKey}, {}});
    EXPECT_EQ(rig.input.Buttons & B(c.gameButton), 0u) << platform::KeyButtonName(c.button);
    rig.Step({{}, {c.ownKey}});
    rig.Step({{vk::Letter('X')}, {}});  // Cancel's own second key, unless Cancel was bound
    // When Cancel is the bound button, X has lost its role and nothing is held. Otherwise X still
    // gives Cancel, showing that unbound buttons keep their keys.
    EXPECT_EQ(rig.input.Buttons, c.button == KeyButton::Cancel ? 0u : B(ibCancel)) << platform::KeyButtonName(c.button);
  }
}
