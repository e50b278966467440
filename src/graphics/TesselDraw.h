#pragma once
// The display component: owns the 320x240 back board every scene draws into, shows it in a
// window or full screen, paces the game at a fixed frame rate, counts how far the game lags
// behind, handles the display function keys and turns unexpected errors into a message and an
// orderly end. The whole game runs inside one call of OnMain; a reset of the game is an
// exception (ETesselDrawReset) that unwinds out of that call and makes Run start it again.

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "graphics/TesselSheet.h"
#include "platform/Host.h"

namespace platform {
class Mixer;
}

// The game is to restart from the beginning (F12, game over, the end command, the title command).
class ETesselDrawReset : public std::exception {
 public:
  const char* what() const noexcept override { return "reset"; }
};

// The application was told to terminate while the game loop pumped messages.
class ETesselDrawAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "abort"; }
};

enum TScreenMode { smWindow, smFullScreen };

// Rounds halves to the even neighbour, as the game's Round does.
int RoundHalfEven(double value);

class TTesselDraw {
 public:
  static constexpr int BoardWidth = 320;
  static constexpr int BoardHeight = 240;

  explicit TTesselDraw(platform::Host& host);

  // --- Properties ---
  int FrameRate() const { return frameRate_; }
  // Frames per second; values of 0 or less are ignored.
  void SetFrameRate(int rate);
  int MaxLag() const { return maxLag_; }
  // Lag in frames beyond which timing is reset; values below 2 become 1.
  void SetMaxLag(int lag);
  TScreenMode ScreenMode() const { return screenMode_; }
  void SetScreenMode(TScreenMode mode);
  bool ScreenZoom() const { return screenZoom_; }
  void SetScreenZoom(bool zoom);
  // The factor a zoomed picture is scaled by (2 unless a setting asks for more).
  int ZoomFactor() const { return zoomFactor_; }
  void SetZoomFactor(int factor);
  // Whether movies play at all; without it PlayMovie returns at once.
  bool UseMovie = true;
  // The mixer a movie's sound track plays through (so it is heard and captured with every other
  // sound); without one movies play silently, lasting just as long. Cleared before the mixer goes.
  platform::Mixer* MovieMixer = nullptr;
  // The caption of the window and of error messages (UTF-8).
  std::string ApplicationTitle = "Untitled";

  // The game's main handler; normally never returns (it runs the game loop).
  std::function<void()> OnMain;
  // Called after every change of screen mode.
  std::function<void()> OnModeChange;
  // F1: the player's settings. Called at the end of a frame's wait after F1 was pressed, it runs
  // frames of its own (through WaitForNextFrame) until the settings close; the game stands
  // still meanwhile. F1 does nothing without it, or while the settings are open.
  std::function<void()> OnSettings;
  // Receives every key, mouse, joystick and focus event pumped (the input object listens here).
  std::function<void(const platform::Event&)> OnInputEvent;
  // The message shown for an error that ends the game: the error's own text, with what the game
  // knows about it added (the code page a missing file's name was read in). Without it, the
  // error's own text.
  std::function<std::string(const std::exception& error)> DescribeError;

  // --- Operations ---
  // Shows the window in the current mode. Called once after the properties are set.
  void Initialize();
  // Runs the game: calls OnMain again after every reset until the application terminates.
  // Returns the process exit status: 0 after a quit, non-zero after an error was shown.
  int Run();
  // How many frames the game lags behind its schedule (rounded half to even).
  int LagCount() const;
  // Shows the back board; returns at once.
  void Present();
  // Waits until the next frame is due, pumping events meanwhile. Raises ETesselDrawAbort when
  // the application is told to quit and ETesselDrawReset on F12.
  void WaitForNextFrame();
  // Restarts the schedule now, so that no burst of catch-up frames follows a long pause.
  void ResetTiming();
  // Handles every pending event. Raises ETesselDrawAbort when the application was told to quit.
  void CheckMessages();
  // Raises ETesselDrawReset.
  [[noreturn]] void Reset();
  void ToggleScreenMode();
  // Milliseconds since construction.
  int64_t ElapsedTime() const;
  // Plays the movie file `FileName` (a path the resource lookup returned) in the board
  // rectangle X, Y, Width x Height, scaled to it, and returns when it has ended. Each movie
  // picture is shown from the game frame at which it falls due, counted in frames of the display's
  // schedule, so a headless run shows the same picture at the same frame every time. The game's
  // frame loop keeps running (events are handled; F12 resets); no key ends a movie. While the
  // window is inactive the movie and its sound stand still. Afterwards the board holds again
  // what it held before. Raises EDirectShowError (audio/MP3Player.h) when the file cannot be
  // opened or nothing in it can be decoded; damage further in ends the movie early.
  void PlayMovie(const std::string& FileName, int X, int Y, int Width, int Height);
  // The rectangle of the playing movie in board coordinates; empty when none plays.
  TRect MovieRect() const { return movieRect_; }
  // True while PlayMovie runs.
  bool MoviePlaying() const { return moviePlaying_; }
  // Shows an error's message (a message box, standard error headless) and ends the game with a
  // non-zero exit status.
  void HandleApplicationError(const std::string& message);

  TTesselBoard Board{BoardWidth, BoardHeight};

  // Schedule state, exposed for the frame loop and its tests.
  int64_t SecondBase = 0;
  int FrameCount = 0;
  double FrameInterval = 50.0;
  bool InMain = false;

 private:
  void RunMainOnce();
  void HandleEvent(const platform::Event& event);
  void HandleFunctionKey(const platform::Event& event);
  void OpenRequestedSettings();
  void ApplyScreenMode();
  void DrawMoviePicture(const uint16_t* picture, int width, int height);
  void PauseMovieSound(bool paused);
  double DueTime() const { return static_cast<double>(SecondBase) + FrameCount * FrameInterval; }

  platform::Host& host_;
  int64_t startTime_ = 0;
  int frameRate_ = 20;
  int maxLag_ = 4;
  TScreenMode screenMode_ = smFullScreen;
  bool screenZoom_ = false;
  int zoomFactor_ = 2;
  bool initialized_ = false;
  bool terminated_ = false;
  int exitStatus_ = 0;
  TRect movieRect_{};
  bool moviePlaying_ = false;
  bool settingsRequested_ = false;
  bool settingsOpen_ = false;
  static constexpr int kNoVoice = -1;
  int movieVoice_ = kNoVoice;  // the playing movie's voice in MovieMixer
};
