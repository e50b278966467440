/*
 * Implements the platform host for unit tests, with no window and no real time. FakeClock moves
 * only when the code sleeps or idles. FakeHost hands out the events queued with QueueKey, updating
 * its key state as each one is polled. Calls that would show something are recorded instead, in
 * counters and in the last title, mode and zoom, the scene names and the message lines, for a test
 * to check afterwards. The clipboard keeps a single block under a single format.
 */
#pragma once
// A host for unit tests: a clock the test moves by hand, events the test queues, and a record of
// what was presented and shown.

#include <deque>
#include <string>
#include <vector>

#include "platform/Host.h"
#include "platform/KeyState.h"

class FakeClock final : public platform::Clock {
 public:
  int64_t Milliseconds() override { return now; }
  // Sleeping returns at once, with the clock moved forward by the requested time.
  void Sleep(int ms) override { now += ms; }
  void IdleUntil(double dueMs) override {
    // The clock moves to one millisecond past the truncated due time, and always at least one
    // millisecond. With now at 1000, a due time of 1005.7 gives 1006, while 900 gives 1001, so a
    // loop of idle calls cannot stall.
    int64_t target = static_cast<int64_t>(dueMs) + 1;
    now = now + 1 > target ? now + 1 : target;
  }
  // Starts at 1000 rather than 0, so time differences never fall below zero.
  int64_t now = 1000;
};

class FakeHost final : public platform::Host {
 public:
  platform::Clock& GetClock() override { return clock; }
  bool IsHeadless() const override { return true; }
  void ApplyScreenMode(platform::ScreenMode m, int z) override {
    mode = m;
    zoom = z;
  }
  void SetTitle(const std::string& t) override { title = t; }
  void Present(const uint16_t*, int, int, int) override { ++presents; }
  bool IsActive() const override { return active; }
  int DesktopBitsPerPixel() const override { return 32; }
  bool PollEvent(platform::Event& event) override {
    if (queue.empty()) return false;
    event = queue.front();
    queue.pop_front();
    // The key state follows an event only once it is polled, so IsKeyDown reflects only the events
    // already handed out.
    keys.Apply(event);
    return true;
  }
  void WaitEvent() override {}
  bool IsKeyDown(int vk) const override { return keys.IsKeyDown(vk); }
  bool IsMouseButtonDown(int button) const override { return keys.IsMouseButtonDown(button); }
  std::optional<platform::JoystickCaps> JoystickCapabilities() override { return joystickCaps; }
  std::optional<platform::JoystickState> ReadJoystick() override { return joystick; }
  void FrameEnded() override {
    ++framesEnded;
    // Counts the frame and then tells the frame listeners, as a real host would at the end of each
    // frame.
    NotifyFrameListeners();
  }
  void SceneChanged(std::string_view name) override { scenesTold.emplace_back(name); }
  void ShowMessage(const std::string& t, const std::string& text) override { messages.push_back(t + ": " + text); }
  void SetClipboardBlock(const std::string& format, std::vector<uint8_t> block) override {
    clipboardFormat = format;
    clipboard = std::move(block);
  }
  std::optional<std::vector<uint8_t>> GetClipboardBlock(const std::string& format) override {
    // Only the format last set answers; any other format gets nothing.
    if (format != clipboardFormat) return std::nullopt;
    return clipboard;
  }

  // Queues a key event (down or up) by virtual-key code.
  void QueueKey(int vk, bool down, bool alt = false) {
    platform::Event e;
    e.type = down ? platform::Event::Type::KeyDown : platform::Event::Type::KeyUp;
    e.key = vk;
    e.alt = alt;
    queue.push_back(e);
  }

  FakeClock clock;
  platform::KeyState keys;
  std::deque<platform::Event> queue;
  bool active = true;
  platform::ScreenMode mode = platform::ScreenMode::Window;
  int zoom = 1;
  std::string title;
  int presents = 0;
  int framesEnded = 0;
  std::vector<std::string> scenesTold;  // the scene names the game told, in order
  std::vector<std::string> messages;
  std::optional<platform::JoystickCaps> joystickCaps;
  std::optional<platform::JoystickState> joystick;
  std::string clipboardFormat;
  std::vector<uint8_t> clipboard;
};
