// The SDL backend: one window showing the 320x240 board through an RGB565 streaming texture
// with nearest-neighbour scaling, keyboard and mouse from events, the first game controller
// (or plain joystick) as the joystick.

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/Host.h"
#include "platform/KeyState.h"
#include "platform/MessageText.h"
#include "platform/sdl/PresentPacing.h"
#include "platform/sdl/SdlKeys.h"

namespace platform {
namespace {

// The board's size in pixels: the renderer's logical size, the windowed size before zoom, and the
// divisor in LargestZoom.
constexpr int kBoardWidth = 320;
constexpr int kBoardHeight = 240;
// One frame of the game's 60-frame schedule, about 16.67 ms; VsyncWatch compares the presents'
// average spacing against it.
constexpr double kFrameIntervalMs = 1000.0 / 60;

class RealClock final : public Clock {
 public:
  // Milliseconds counted by SDL since it was started.
  int64_t Milliseconds() override { return static_cast<int64_t>(SDL_GetTicks64()); }
  void Sleep(int ms) override { SDL_Delay(static_cast<Uint32>(std::max(ms, 0))); }
  // Each call waits one short step only: a 1 ms delay while more than 1.5 ms remain, because a
  // delay can overshoot, and a mere yield for the last moments, so the time can be checked again
  // close to dueMs.
  void IdleUntil(double dueMs) override {
    double left = dueMs - static_cast<double>(Milliseconds());
    if (left > 1.5)
      SDL_Delay(1);
    else
      std::this_thread::yield();
  }
};

// The joystick: a game controller when SDL knows its layout, else a plain joystick.
class Joystick {
 public:
  ~Joystick() { Close(); }
  // Does nothing while a device is open. The first device SDL knows as a game controller is
  // preferred; one that fails to open is passed over for the next.
  void OpenFirst() {
    if (controller_ || joystick_) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_IsGameController(i)) {
        controller_ = SDL_GameControllerOpen(i);
        if (controller_) return;
      }
    }
    // Without any controller opened, the raw joystick at index 0 is taken, whatever kind it is.
    if (SDL_NumJoysticks() > 0) joystick_ = SDL_JoystickOpen(0);
  }
  // Both handles are reset to null so that OpenFirst can open a device again after a removal.
  void Close() {
    if (controller_) SDL_GameControllerClose(controller_);
    if (joystick_) SDL_JoystickClose(joystick_);
    controller_ = nullptr;
    joystick_ = nullptr;
  }
  bool Present() const { return controller_ || joystick_; }

  // Axes in 0..65535 with the centre at 32767, buttons as numbered for the game: 1 and 3
  // decide, 2 cancels, 4 to 6 are the Shift buttons.
  std::optional<JoystickState> Read() const {
    JoystickState state;
    if (controller_) {
      // SDL's axes run from -32768 to 32767; adding 32768 below maps them to 0..65535, so -32768
      // becomes 0 and 32767 becomes 65535.
      int x = SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_LEFTX);
      int y = SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_LEFTY);
      // A pressed direction on the pad's cross overrides the stick with that axis's extreme.
      if (SDL_GameControllerGetButton(controller_, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) x = -32768;
      if (SDL_GameControllerGetButton(controller_, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) x = 32767;
      if (SDL_GameControllerGetButton(controller_, SDL_CONTROLLER_BUTTON_DPAD_UP)) y = -32768;
      if (SDL_GameControllerGetButton(controller_, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) y = 32767;
      state.x = x + 32768;
      state.y = y + 32768;
      // Bit i of buttons is game button i+1: A is 1, B is 2, X is 3, Y is 4, the shoulders 5 and
      // 6.
      const SDL_GameControllerButton order[] = {SDL_CONTROLLER_BUTTON_A,
                                                SDL_CONTROLLER_BUTTON_B,
                                                SDL_CONTROLLER_BUTTON_X,
                                                SDL_CONTROLLER_BUTTON_Y,
                                                SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
                                                SDL_CONTROLLER_BUTTON_RIGHTSHOULDER};
      for (int i = 0; i < 6; ++i)
        if (SDL_GameControllerGetButton(controller_, order[i])) state.buttons |= 1u << i;
      return state;
    }
    if (joystick_) {
      state.x = SDL_JoystickGetAxis(joystick_, 0) + 32768;
      state.y = SDL_JoystickGetAxis(joystick_, 1) + 32768;
      // At most 32 buttons, so that each shift stays within the 32-bit mask.
      int count = std::min(SDL_JoystickNumButtons(joystick_), 32);
      for (int i = 0; i < count; ++i)
        if (SDL_JoystickGetButton(joystick_, i)) state.buttons |= 1u << i;
      return state;
    }
    return std::nullopt;
  }

 private:
  SDL_GameController* controller_ = nullptr;
  SDL_Joystick* joystick_ = nullptr;
};

// The window, renderer and texture are made lazily: the window on the first ApplyScreenMode, the
// texture on the first Present, and until then Present draws nothing.
class SdlHost final : public Host {
 public:
  // `frames` of 0 or less sets no limit; a positive count ends the game after that many frames
  // (FrameEnded).
  explicit SdlHost(int frames) : frameLimit_(frames) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK) != 0)
      throw std::runtime_error(std::string("Cannot start the display: ") + SDL_GetError());
    // Only after SDL_Init is the chosen video driver known.
    RefuseInvisibleDisplay();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // Later arrivals and removals of devices come through the device events in Translate.
    joystick_.OpenFirst();
  }
  // The texture and renderer go before the window they belong to, and all before SDL_Quit.
  ~SdlHost() override {
    joystick_.Close();
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  Clock& GetClock() override { return clock_; }
  bool IsHeadless() const override { return false; }

  // Without a display SDL falls back to a driver that shows nothing, and the game would run
  // unseen for ever. A driver the user chose (SDL_VIDEODRIVER) is theirs to choose.
  static void RefuseInvisibleDisplay() {
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    if (chosen && *chosen) return;
    // SDL_GetCurrentVideoDriver can return null, which is read as an empty name.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver != "offscreen" && driver != "dummy") return;
    // SDL is shut down here because the destructor does not run for a constructor that throws.
    SDL_Quit();
    throw std::runtime_error(
        "There is no display to open the game's window on. Start the player where a "
        "display is available, or use --headless to run it without a window.");
  }

  void ApplyScreenMode(ScreenMode mode, int zoom) override {
    // A zoom below 1 is taken as 1.
    zoom = std::max(zoom, 1);
    if (!window_) CreateWindow(zoom);
    if (mode == ScreenMode::FullScreen) {
      // Full screen at the desktop's resolution; the integer scale keeps every board pixel the
      // same whole number of screen pixels, with black bars around the picture.
      SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
      SDL_RenderSetLogicalSize(renderer_, kBoardWidth, kBoardHeight);
      SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
    } else {
      SDL_SetWindowFullscreen(window_, 0);
      SDL_RenderSetLogicalSize(renderer_, kBoardWidth, kBoardHeight);
      // For example zoom 3 gives a 960x720 window, centred on the screen.
      SDL_SetWindowSize(window_, kBoardWidth * zoom, kBoardHeight * zoom);
      SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    // The window is created hidden, so it is shown and brought forward here.
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    UpdateCursor();
  }
  void SetTitle(const std::string& utf8Title) override {
    // Kept so that a window created later gets the title.
    title_ = utf8Title;
    if (window_) SDL_SetWindowTitle(window_, title_.c_str());
  }
  void Present(const uint16_t* pixels, int width, int height, int pitchBytes) override {
    if (!renderer_) return;
    // A new picture size needs a new texture; the scaling choice is set again because a fresh
    // texture starts with the default.
    if (!texture_ || width != textureWidth_ || height != textureHeight_) {
      if (texture_) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, width, height);
      if (texture_) SDL_SetTextureScaleMode(texture_, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
      textureWidth_ = width;
      textureHeight_ = height;
    }
    // When the texture could not be made this frame is dropped; texture_ stays null, so the next
    // Present tries again.
    if (!texture_) return;
    SDL_UpdateTexture(texture_, nullptr, pixels, pitchBytes);
    // The black clear fills the bars left around the picture in full screen.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    // Timed right after the present returns, which is when a present held for the blank shows its
    // delay.
    WatchVsync();
  }
  void SetPointerVisible(bool visible) override {
    pointerWanted_ = visible;
    UpdateCursor();
  }
  void SetSmoothScaling(bool smooth) override {
    smooth_ = smooth;
    if (texture_) SDL_SetTextureScaleMode(texture_, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  }
  void SetVSyncWanted(bool wanted) override {
    // Remembered for CreateWindow when no renderer exists yet.
    vsyncWanted_ = wanted;
    if (!renderer_) return;
    const bool on = wanted && PresentWaitsForVsync(DisplayRefreshRate());
    // vsync_ follows the renderer only when SDL accepts the change.
    if (SDL_RenderSetVSync(renderer_, on ? 1 : 0) == 0) vsync_ = on;
  }
  int LargestZoom() const override {
    SDL_Rect usable{};
    // The display the window is on, else the first one. Example: usable bounds of 1920x1040 give
    // min(6, 4) = 4.
    const int display = window_ ? std::max(SDL_GetWindowDisplayIndex(window_), 0) : 0;
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return 1;
    return std::max(1, std::min(usable.w / kBoardWidth, usable.h / kBoardHeight));
  }
  bool IsActive() const override { return active_; }
  int DesktopBitsPerPixel() const override { return 32; }

  // SDL events the game does not use are skipped; the key and button state is updated before the
  // event is handed over, so IsKeyDown agrees with the events already returned.
  bool PollEvent(Event& event) override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (Translate(e, event)) {
        keys_.Apply(event);
        return true;
      }
    }
    return false;
  }
  // Waits up to 100 ms for an event without taking it from the queue, so the next PollEvent
  // delivers it.
  void WaitEvent() override { SDL_WaitEventTimeout(nullptr, 100); }
  bool IsKeyDown(int vk) const override { return keys_.IsKeyDown(vk); }
  bool IsMouseButtonDown(int button) const override { return keys_.IsMouseButtonDown(button); }
  std::optional<JoystickCaps> JoystickCapabilities() override {
    if (!joystick_.Present()) return std::nullopt;
    return JoystickCaps{};
  }
  std::optional<JoystickState> ReadJoystick() override { return joystick_.Read(); }

  // The limit is met once (==), so a single SDL_QUIT is pushed, and it returns from PollEvent as a
  // Quit event.
  void FrameEnded() override {
    NotifyFrameListeners();
    if (frameLimit_ > 0 && ++framesDone_ == frameLimit_) {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }
  }

  void ShowMessage(const std::string& title, const std::string& text) override {
    // Standard error first: it keeps the message where a message box cannot be shown, and
    // after the box is gone.
    const std::string plain = WithPlainLineBreaks(text);
    WriteTerminalLine(stderr, title + ": " + text);
    std::fflush(stderr);
    // Out of full screen so that the message box can be seen over the desktop.
    if (window_) SDL_SetWindowFullscreen(window_, 0);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), WrapLines(plain, MessageBoxColumns).c_str(), window_);
  }

 private:
  void CreateWindow(int zoom) {
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kBoardWidth * zoom,
                               kBoardHeight * zoom, SDL_WINDOW_HIDDEN);
    if (!window_) throw std::runtime_error(std::string("Cannot open the window: ") + SDL_GetError());
    // Waiting for the blank is asked for only on a display that PresentWaitsForVsync accepts.
    vsync_ = vsyncWanted_ && PresentWaitsForVsync(DisplayRefreshRate());
    const Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync_ ? SDL_RENDERER_PRESENTVSYNC : 0);
    renderer_ = SDL_CreateRenderer(window_, -1, flags);
    if (!renderer_) {
      // When no accelerated renderer can be made, the software one is used, and its presents are
      // not waited for.
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
      vsync_ = false;
    }
    if (!renderer_) throw std::runtime_error(std::string("Cannot draw in the window: ") + SDL_GetError());
    // SDL starts with text input on; an input method would then take Z, X, C and the arrows
    // for composing text before the game sees them.
    SDL_StopTextInput();
  }

  // The refresh rate of the display the window is on, in Hz; 0 when unknown.
  double DisplayRefreshRate() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
  }

  // A display that reported 60 Hz but holds the presents back stops being waited for.
  void WatchVsync() {
    if (!vsync_) return;
    // The performance counter gives sub-millisecond times, which the 0.05 % tolerance over a run
    // needs.
    const double ms =
        static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
    // Once a run shows presents held back, waiting stops; with vsync_ false WatchVsync returns at
    // once afterwards.
    if (vsyncWatch_.Presented(ms) && SDL_RenderSetVSync(renderer_, 0) == 0) vsync_ = false;
  }

  // The pointer is hidden over the picture while the game has the focus, unless a screen that is
  // clicked (the shelf) wants it.
  void UpdateCursor() { SDL_ShowCursor(active_ && !pointerWanted_ ? SDL_DISABLE : SDL_ENABLE); }

  bool Translate(const SDL_Event& e, Event& out) {
    // The event is reset first so fields of an earlier event never leak into this one.
    out = Event{};
    switch (e.type) {
      case SDL_QUIT: out.type = Event::Type::Quit; return true;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        out.type = e.type == SDL_KEYDOWN ? Event::Type::KeyDown : Event::Type::KeyUp;
        out.key = VirtualKeyOf(e.key.keysym.scancode, e.key.keysym.sym, e.key.keysym.mod);
        out.repeat = e.key.repeat != 0;
        out.alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        // Keys with no virtual key (0) are not passed on.
        return out.key != 0;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // Only the left and right buttons reach the game, as buttons 0 and 1.
        if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT) return false;
        out.type = e.type == SDL_MOUSEBUTTONDOWN ? Event::Type::MouseDown : Event::Type::MouseUp;
        out.button = e.button.button == SDL_BUTTON_LEFT ? 0 : 1;
        // The renderer's logical size is the board's, so SDL gives the point in board pixels.
        out.x = e.button.x;
        out.y = e.button.y;
        return true;
      case SDL_CONTROLLERDEVICEADDED:
      case SDL_JOYDEVICEADDED:
        // A device already open stays in use; the event only tells the game to read the joystick
        // again.
        joystick_.OpenFirst();
        out.type = Event::Type::Joystick;
        return true;
      case SDL_CONTROLLERDEVICEREMOVED:
      case SDL_JOYDEVICEREMOVED:
        // The open device may be the one removed, so it is closed and the first device still
        // present is opened.
        joystick_.Close();
        joystick_.OpenFirst();
        out.type = Event::Type::Joystick;
        return true;
      case SDL_CONTROLLERAXISMOTION:
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
      case SDL_JOYAXISMOTION:
      case SDL_JOYBUTTONDOWN:
      // Motion and buttons only signal a change; the game reads the values through ReadJoystick.
      case SDL_JOYBUTTONUP: out.type = Event::Type::Joystick; return true;
      case SDL_WINDOWEVENT: return TranslateWindowEvent(e.window, out);
      default: return false;
    }
  }

  bool TranslateWindowEvent(const SDL_WindowEvent& w, Event& out) {
    switch (w.event) {
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        active_ = true;
        UpdateCursor();
        out.type = Event::Type::FocusGained;
        return true;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        active_ = false;
        // Keys released while another window has the focus never reach this one, so all are let go
        // now.
        keys_.ReleaseAll();
        UpdateCursor();
        out.type = Event::Type::FocusLost;
        return true;
      case SDL_WINDOWEVENT_EXPOSED: out.type = Event::Type::Expose; return true;
      default: return false;
    }
  }

  int frameLimit_ = 0;
  int framesDone_ = 0;
  RealClock clock_;
  Joystick joystick_;
  KeyState keys_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  // Whether the renderer's presents currently wait for the blank; vsyncWanted_ is only the wish.
  bool vsync_ = false;
  VsyncWatch vsyncWatch_{kFrameIntervalMs};
  int textureWidth_ = 0, textureHeight_ = 0;
  std::string title_ = "Untitled";
  // The window is taken as focused until a focus event says otherwise.
  bool active_ = true;
  bool pointerWanted_ = false;
  bool smooth_ = false;
  bool vsyncWanted_ = true;
};

}  // namespace

std::unique_ptr<Host> CreateSdlHost(int frames) { return std::make_unique<SdlHost>(frames); }

}  // namespace platform
