// The headless backend: no window and no devices. A virtual clock that only moves when the game
// waits, input from a script, screenshots of what was presented, and a stop after N frames.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>

#include "platform/Host.h"
#include "platform/KeyState.h"
#include "platform/MessageText.h"
#include "platform/headless/InputScript.h"
#include "platform/headless/RandomInput.h"

namespace platform {
namespace {

// Time moves only when the game sleeps or idles, so runs are repeatable whatever the machine's
// speed.
class VirtualClock final : public Clock {
 public:
  int64_t Milliseconds() override { return now_; }
  // Negative sleeps are ignored, so time never goes back.
  void Sleep(int ms) override { now_ += std::max(ms, 0); }
  void IdleUntil(double dueMs) override {
    // The first whole millisecond past the due time, so that "now > due" holds afterwards.
    int64_t target = static_cast<int64_t>(std::floor(dueMs)) + 1;
    // Time always moves at least 1 ms: at now 100, a due time of 150.3 gives 151, and a due time
    // of 50 gives 101.
    now_ = std::max(now_ + 1, target);
  }

 private:
  int64_t now_ = 0;
};

class HeadlessHost final : public Host {
 public:
  explicit HeadlessHost(const HeadlessOptions& options) : options_(options) {
    if (!options.inputScriptPath.empty()) {
      InputScript script = LoadInputScript(options.inputScriptPath);
      // The stable sort keeps events of one frame in script order, so the press of a tap stays
      // before its release.
      std::stable_sort(script.events.begin(), script.events.end(),
                       [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.frame < b.frame; });
      script_.assign(script.events.begin(), script.events.end());
      checks_ = std::move(script.checks);
      scriptSeed_ = script.seed;
    }
  }

  const std::vector<ScriptCheck>& ScriptChecks() const override { return checks_; }
  std::optional<uint32_t> ScriptSeed() const override { return scriptSeed_; }
  void SetScriptCheckRunner(ScriptCheckRunner runner) override { checkRunner_ = std::move(runner); }
  void UseRandomInput(uint32_t seed) override { random_.emplace(seed); }
  void SceneChanged(std::string_view name) override {
    if (random_) random_->SetScene(RandomSceneNamed(name));
  }
  void SceneWaitsFor(std::string_view what) override {
    if (random_) random_->SetWaitingFor(RandomWaitNamed(what));
  }

  Clock& GetClock() override { return clock_; }
  bool IsHeadless() const override { return true; }
#ifdef __EMSCRIPTEN__
  // The web build's test runs are the page's own, with its settings scene.
  bool IsBrowserPage() const override { return true; }
#endif

  void ApplyScreenMode(ScreenMode, int) override {}
  void SetTitle(const std::string&) override {}
  // Rows are copied without their padding, so picture_ is packed at width pixels per row whatever
  // pitchBytes is.
  void Present(const uint16_t* pixels, int width, int height, int pitchBytes) override {
    width_ = width;
    height_ = height;
    picture_.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(pixels) +
                                                          static_cast<ptrdiff_t>(y) * pitchBytes);
      std::copy(row, row + width, picture_.begin() + static_cast<ptrdiff_t>(y) * width);
    }
  }
  bool IsActive() const override { return true; }
  int DesktopBitsPerPixel() const override { return 32; }

  bool PollEvent(Event& event) override {
    // Events scheduled for the coming frame (framesDone + 1) or earlier are due now.
    if (random_ && randomFrame_ <= framesDone_) {
      // randomFrame_ records the frame already asked for, so repeated polls within one frame
      // generate random events only once; the first poll asks for frame 1.
      randomFrame_ = framesDone_ + 1;
      for (const Event& e : random_->EventsBeforeFrame(randomFrame_)) pending_.push_back(e);
    }
    while (!script_.empty() && script_.front().frame <= framesDone_ + 1) {
      Event e = script_.front().event;
      script_.pop_front();
      // Alt is taken from the keys already handed out, before this event itself is applied.
      e.alt = keys_.IsAltDown();
      pending_.push_back(e);
    }
    if (pending_.empty()) return false;
    event = pending_.front();
    pending_.pop_front();
    // Key state follows only the events handed out, not the ones still queued.
    keys_.Apply(event);
    return true;
  }
  void WaitEvent() override {}
  bool IsKeyDown(int vk) const override { return keys_.IsKeyDown(vk); }
  bool IsMouseButtonDown(int button) const override { return keys_.IsMouseButtonDown(button); }
  std::optional<JoystickCaps> JoystickCapabilities() override { return std::nullopt; }
  std::optional<JoystickState> ReadJoystick() override { return std::nullopt; }

  // The frame is counted first, so screenshots and checks given for frame N see the picture
  // presented during frame N.
  void FrameEnded() override {
    ++framesDone_;
    if (options_.showPicture && !picture_.empty()) options_.showPicture(picture_.data(), width_, height_);
    for (const auto& [frame, path] : options_.screenshots) {
      if (frame == framesDone_ && options_.writeScreenshot && !picture_.empty())
        options_.writeScreenshot(path, picture_.data(), width_, height_);
    }
    RunDueChecks();
    NotifyFrameListeners();
    // Once the frame count is reached, each further FrameEnded queues another default Event, which
    // the next PollEvent hands out.
    if (options_.frames > 0 && framesDone_ >= options_.frames) pending_.push_back(Event{});
  }

  void ShowMessage(const std::string& title, const std::string& text) override {
    WriteTerminalLine(stderr, title + ": " + text);
  }

 private:
  // Hands the checks of the frame that just ended to the runner (which raises on a failure).
  void RunDueChecks() {
    std::vector<ScriptCheck> due;
    while (nextCheck_ < checks_.size() && checks_[nextCheck_].frame <= framesDone_)
      due.push_back(checks_[nextCheck_++]);
    // Due checks are consumed even without a runner, so a runner set later does not see checks of
    // past frames.
    if (due.empty() || !checkRunner_) return;
    checkRunner_(due, PresentedPicture{picture_.empty() ? nullptr : picture_.data(), width_, height_});
  }

  HeadlessOptions options_;
  std::vector<ScriptCheck> checks_;
  size_t nextCheck_ = 0;
  ScriptCheckRunner checkRunner_;
  std::optional<uint32_t> scriptSeed_;
  std::optional<RandomInput> random_;
  // Last frame for which random events were generated.
  int randomFrame_ = 0;
  VirtualClock clock_;
  KeyState keys_;
  std::deque<ScriptedEvent> script_;
  std::deque<Event> pending_;
  int framesDone_ = 0;
  std::vector<uint16_t> picture_;
  int width_ = 0, height_ = 0;
};

}  // namespace

std::unique_ptr<Host> CreateHeadlessHost(const HeadlessOptions& options) {
  return std::make_unique<HeadlessHost>(options);
}

}  // namespace platform
