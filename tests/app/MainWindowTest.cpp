// The main window's start-up failures: a window that cannot be made, or memory
// running out while the game is set up, end with the message handed to the host
// (which prints it too) and a non-zero exit status, even when no message box can
// be shown.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "app/GameMain.h"
#include "support/FakeHost.h"

namespace {

// A host that fails where a test asks and otherwise behaves as the fake host.
class FailingHost final : public platform::Host {
 public:
  enum class Failure { None, Window, Memory };
  FailingHost(Failure failure, bool headless) : failure_(failure), headless_(headless) {}

  platform::Clock& GetClock() override { return inner.GetClock(); }
  bool IsHeadless() const override { return headless_; }
  void ApplyScreenMode(platform::ScreenMode mode, int zoom) override {
    if (failure_ == Failure::Window) throw std::runtime_error("Cannot open the window: no display");
    inner.ApplyScreenMode(mode, zoom);
  }
  void SetTitle(const std::string& title) override { inner.SetTitle(title); }
  void Present(const uint16_t* p, int w, int h, int pitch) override { inner.Present(p, w, h, pitch); }
  bool IsActive() const override { return true; }
  int DesktopBitsPerPixel() const override { return 32; }
  bool PollEvent(platform::Event& event) override { return inner.PollEvent(event); }
  void WaitEvent() override {}
  bool IsKeyDown(int vk) const override { return inner.IsKeyDown(vk); }
  bool IsMouseButtonDown(int button) const override { return inner.IsMouseButtonDown(button); }
  std::optional<platform::JoystickCaps> JoystickCapabilities() override {
    // The input object asks while the game is set up.
    if (failure_ == Failure::Memory) throw std::bad_alloc();
    return std::nullopt;
  }
  std::optional<platform::JoystickState> ReadJoystick() override { return std::nullopt; }
  void FrameEnded() override { inner.FrameEnded(); }
  void ShowMessage(const std::string& title, const std::string& text) override {
    inner.ShowMessage(title, text);
    // A message box that cannot be shown must not hide the error.
    throw std::runtime_error("no message box");
  }

  FakeHost inner;

 private:
  Failure failure_;
  bool headless_;
};

}  // namespace

TEST(MainWindowTest, StartUpFailuresAreShownAndPrintedAndEndNonZero) {
  struct Case {
    FailingHost::Failure failure;
    bool headless;  // the memory case runs headless: no audio device is opened
    const char* message;
  } cases[] = {
      {FailingHost::Failure::Window, false, "Cannot open the window: no display"},
      {FailingHost::Failure::Memory, true, "Insufficient memory."},
  };
  for (const Case& c : cases) {
    FailingHost host(c.failure, c.headless);
    PlayerOptions options;
    int status = 0;
    {
      TFormLcfGameMain form(host, options);
      status = form.Run();
    }
    EXPECT_EQ(status, 1) << c.message;
    ASSERT_EQ(host.inner.messages.size(), 1u) << c.message;
    EXPECT_NE(host.inner.messages[0].find(c.message), std::string::npos) << host.inner.messages[0];
    EXPECT_EQ(GameDraw, nullptr);
  }
}
