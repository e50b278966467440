// The browser backend: the 320x240 board drawn on the page's canvas, keyboard, mouse and game
// controller from the page's events, and a clock that hands the browser its turn while the game
// waits. The game's loop blocks as on the desktop; while it waits, the program is suspended
// (Asyncify) and the browser paints, plays sound and delivers events.

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <string>

#include "platform/Host.h"
#include "platform/KeyState.h"
#include "platform/MessageText.h"
#include "platform/WebKeys.h"
#include "platform/web/WebPage.h"

namespace platform {
namespace {

constexpr int kBoardWidth = 320;
constexpr int kBoardHeight = 240;

// The page's JavaScript inside EM_JS is kept as written: the formatter would break it.
// clang-format off
// Resolves at the next animation frame or after `ms`, whichever comes first: pictures are
// presented in step with the display, and a frame due before the next display refresh does not
// wait for it. A hidden page gets no animation frames; its timers still run.
EM_ASYNC_JS(void, torvel_wait_for_frame_or, (double ms), {
  await new Promise(resolve => {
    let done = false;
    const finish = () => { if (!done) { done = true; resolve(); } };
    requestAnimationFrame(finish);
    setTimeout(finish, Math.max(0, ms));
  });
});

// The page sizes the canvas to fit its screen itself (web/player-page.js, fitCanvas), in a window
// and in full screen alike; the program chooses only sharp or smooth scaling.
EM_JS(void, torvel_style_canvas, (int zoom, int fullScreen, int smooth), {
  torvelPage.smooth = smooth !== 0;
  torvelPage.fitCanvas();
});

EM_JS(int, torvel_largest_zoom, (), {
  return Math.max(1, Math.floor(Math.min(window.innerWidth / 320, window.innerHeight / 240)));
});

// The page asks the game to end (another game was opened from the user's disk).
EM_JS(int, torvel_quit_requested, (), { return torvelPage.quitRequested ? 1 : 0; });

EM_JS(void, torvel_set_title, (const char* title), { document.title = UTF8ToString(title); });

EM_JS(int, torvel_page_active, (), {
  return document.visibilityState === 'visible' && document.hasFocus() ? 1 : 0;
});

// Shows a message over the page (the desktop's message box) in the page's own box; a page
// without one gets an alert.
EM_JS(void, torvel_show_message, (const char* title, const char* text), {
  if (typeof torvelPage !== 'undefined') torvelPage.showMessage(UTF8ToString(title), UTF8ToString(text));
  else alert(UTF8ToString(title) + '\n\n' + UTF8ToString(text));
});

class PageClock final : public Clock {
 public:
  int64_t Milliseconds() override { return static_cast<int64_t>(std::floor(emscripten_get_now())); }
  void Sleep(int ms) override { emscripten_sleep(static_cast<unsigned>(std::max(ms, 0))); }
  void IdleUntil(double dueMs) override {
    const double left = dueMs - emscripten_get_now();
    torvel_wait_for_frame_or(std::max(0.0, left));
  }
};

class WebHost final : public Host {
 public:
  explicit WebHost(int frames) : frameLimit_(frames) { Listen(); }
  ~WebHost() override { emscripten_html5_remove_all_event_listeners(); }

  Clock& GetClock() override { return clock_; }
  bool IsHeadless() const override { return false; }

  void ApplyScreenMode(ScreenMode mode, int zoom) override {
    fullScreen_ = mode == ScreenMode::FullScreen;
    zoom_ = std::max(zoom, 1);
    torvel_style_canvas(zoom_, fullScreen_, smooth_);
  }
  void SetTitle(const std::string& utf8Title) override { torvel_set_title(utf8Title.c_str()); }
  void Present(const uint16_t* pixels, int width, int height, int pitchBytes) override {
    ShowPictureOnPage(pixels, width, height, pitchBytes);
  }
  bool IsActive() const override { return torvel_page_active() != 0; }
  void SetSmoothScaling(bool smooth) override {
    smooth_ = smooth;
    torvel_style_canvas(zoom_, fullScreen_, smooth_);
  }
  int LargestZoom() const override { return torvel_largest_zoom(); }
  bool IsBrowserPage() const override { return true; }
  int DesktopBitsPerPixel() const override { return 32; }

  bool PollEvent(Event& event) override {
    // One Quit for each request: the page asks again for the game after the next.
    const bool quitRequested = torvel_quit_requested() != 0;
    if (quitRequested && !quitSent_) Push(Event{Event::Type::Quit});
    quitSent_ = quitRequested;
    if (events_.empty()) return false;
    event = events_.front();
    events_.pop_front();
    keys_.Apply(event);
    return true;
  }
  // The browser delivers events only while the program waits.
  void WaitEvent() override { emscripten_sleep(50); }
  bool IsKeyDown(int vk) const override { return keys_.IsKeyDown(vk); }
  bool IsMouseButtonDown(int button) const override { return keys_.IsMouseButtonDown(button); }
  std::optional<JoystickCaps> JoystickCapabilities() override {
    if (!ReadGamepad()) return std::nullopt;
    return JoystickCaps{};
  }
  std::optional<JoystickState> ReadJoystick() override { return ReadGamepad(); }

  void FrameEnded() override {
    NotifyFrameListeners();
    if (frameLimit_ > 0 && ++framesDone_ == frameLimit_) Push(Event{Event::Type::Quit});
  }

  void ShowMessage(const std::string& title, const std::string& text) override {
    const std::string plain = WithPlainLineBreaks(text);
    std::fprintf(stderr, "%s: %s\n", title.c_str(), plain.c_str());
    torvel_show_message(title.c_str(), plain.c_str());
  }

 private:
  void Push(const Event& event) { events_.push_back(event); }

  void Listen() {
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(window, this, true, &WebHost::OnKey);
    emscripten_set_keyup_callback(window, this, true, &WebHost::OnKey);
    emscripten_set_mousedown_callback("#canvas", this, true, &WebHost::OnMouse);
    emscripten_set_mouseup_callback("#canvas", this, true, &WebHost::OnMouse);
    emscripten_set_focus_callback(window, this, true, &WebHost::OnFocus);
    emscripten_set_blur_callback(window, this, true, &WebHost::OnFocus);
    emscripten_set_visibilitychange_callback(this, true, &WebHost::OnVisibility);
    emscripten_set_gamepadconnected_callback(this, true, &WebHost::OnGamepad);
    emscripten_set_gamepaddisconnected_callback(this, true, &WebHost::OnGamepad);
  }

  // Keys the game knows are the game's (the page neither scrolls nor leaves on them), except the
  // browser's shortcuts (PageKeyUseOf). A key going up always reaches the game, which may hold it.
  static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* self) {
    Event event;
    event.type = type == EMSCRIPTEN_EVENT_KEYDOWN ? Event::Type::KeyDown : Event::Type::KeyUp;
    event.key = VirtualKeyOfWebKey(e->code, e->key);
    event.repeat = e->repeat != 0;
    event.alt = e->altKey != 0;
    if (event.key == 0) return false;
    auto* host = static_cast<WebHost*>(self);
    if (event.type == Event::Type::KeyUp) {
      host->Push(event);
      return false;
    }
    const PageKeyUse use = PageKeyUseOf(event.key, e->ctrlKey || e->altKey || e->metaKey);
    if (use.toGame) host->Push(event);
    return use.takenFromBrowser;
  }

  static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* self) {
    if (e->button != 0 && e->button != 2) return false;
    double shownWidth = 0, shownHeight = 0;
    emscripten_get_element_css_size("#canvas", &shownWidth, &shownHeight);
    if (shownWidth <= 0 || shownHeight <= 0) return false;
    Event event;
    event.type = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? Event::Type::MouseDown : Event::Type::MouseUp;
    event.button = e->button == 0 ? 0 : 1;
    event.x = static_cast<int>(e->targetX * kBoardWidth / shownWidth);
    event.y = static_cast<int>(e->targetY * kBoardHeight / shownHeight);
    static_cast<WebHost*>(self)->Push(event);
    return true;
  }

  static EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void* self) {
    auto* host = static_cast<WebHost*>(self);
    if (type == EMSCRIPTEN_EVENT_BLUR) host->keys_.ReleaseAll();
    host->Push(Event{type == EMSCRIPTEN_EVENT_BLUR ? Event::Type::FocusLost : Event::Type::FocusGained});
    return false;
  }

  static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
    auto* host = static_cast<WebHost*>(self);
    if (e->hidden) host->keys_.ReleaseAll();
    host->Push(Event{e->hidden ? Event::Type::FocusLost : Event::Type::FocusGained});
    return false;
  }

  static EM_BOOL OnGamepad(int, const EmscriptenGamepadEvent*, void* self) {
    static_cast<WebHost*>(self)->Push(Event{Event::Type::Joystick});
    return false;
  }

  // The first pad in the browser's standard layout: the left stick or the pad's cross steer;
  // buttons as numbered for the game (1 and 3 decide, 2 cancels, 4 to 6 are the Shift buttons).
  static std::optional<JoystickState> ReadGamepad() {
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return std::nullopt;
    for (int i = 0; i < emscripten_get_num_gamepads(); ++i) {
      EmscriptenGamepadEvent pad{};
      if (emscripten_get_gamepad_status(i, &pad) != EMSCRIPTEN_RESULT_SUCCESS || !pad.connected) continue;
      JoystickState state;
      const auto axis = [](double value) { return static_cast<int>(std::lround((std::clamp(value, -1.0, 1.0) + 1) * 32767.5)); };
      state.x = pad.numAxes > 0 ? axis(pad.axis[0]) : 32767;
      state.y = pad.numAxes > 1 ? axis(pad.axis[1]) : 32767;
      const auto pressed = [&pad](int b) { return b < pad.numButtons && pad.digitalButton[b]; };
      if (pressed(14)) state.x = 0;
      if (pressed(15)) state.x = 65535;
      if (pressed(12)) state.y = 0;
      if (pressed(13)) state.y = 65535;
      for (int b = 0; b < 6; ++b)
        if (pressed(b)) state.buttons |= 1u << b;
      return state;
    }
    return std::nullopt;
  }

  int frameLimit_ = 0;
  int framesDone_ = 0;
  PageClock clock_;
  KeyState keys_;
  std::deque<Event> events_;
  int zoom_ = 2;
  bool fullScreen_ = false;
  bool smooth_ = false;
  bool quitSent_ = false;
};

}  // namespace

std::unique_ptr<Host> CreateWebHost(int frames) { return std::make_unique<WebHost>(frames); }

}  // namespace platform
// clang-format on
