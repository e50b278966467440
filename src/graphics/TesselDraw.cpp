/*
 * Runs the game's frame loop on top of a platform host. Run keeps calling RunMainOnce, which pumps
 * events, calls OnMain and waits for the next frame; a reset exception starts the game again, and
 * any other error becomes a message and exit status 1. Timing keeps SecondBase, a millisecond mark
 * that moves on by 1000 every frameRate_ frames, and FrameCount, so a frame falls due at
 * SecondBase plus FrameCount frame intervals. ResetTiming moves that mark to now. PlayMovie draws
 * decoded pictures into Board once per display frame and puts the board back afterwards.
 */
#include "graphics/TesselDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "audio/MP3Player.h"
#include "files/GameFiles.h"
#include "platform/MountedTree.h"
#include "platform/VirtualKeys.h"
#include "platform/audio/Mixer.h"
#include "platform/movie/MovieFile.h"

namespace vk = platform::vk;

// Only an exact half looks at the parity of the floor. For example, 2.5 gives floor 2, which is
// even, so 2. 3.5 gives 4. -0.5 has floor -1, and fmod(-1, 2) is -1, so the result is 0.
int RoundHalfEven(double value) {
  double floor = std::floor(value);
  double fraction = value - floor;
  if (fraction > 0.5) return static_cast<int>(floor) + 1;
  if (fraction < 0.5) return static_cast<int>(floor);
  return static_cast<int>(std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1);
}

// ElapsedTime counts from this reading. WaitForNextFrame adds it back to turn a due time into a
// clock time.
TTesselDraw::TTesselDraw(platform::Host& host) : host_(host) { startTime_ = host_.GetClock().Milliseconds(); }

void TTesselDraw::SetFrameRate(int rate) {
  if (rate <= 0) return;
  frameRate_ = rate;
  // The interval stays fractional: 30 fps gives 33.33 ms. Rounding drift cannot build up, because
  // SecondBase moves a whole second every frameRate_ frames.
  FrameInterval = 1000.0 / rate;
}

// 0, 1 and negative values all become 1.
void TTesselDraw::SetMaxLag(int lag) { maxLag_ = lag < 2 ? 1 : lag; }

void TTesselDraw::SetScreenMode(TScreenMode mode) {
  if (mode == screenMode_) return;
  screenMode_ = mode;
  if (!initialized_) return;
  // Show the current picture in the new mode at once.
  ApplyScreenMode();
  Present();
  ResetTiming();
}

void TTesselDraw::SetScreenZoom(bool zoom) {
  if (zoom == screenZoom_) return;
  screenZoom_ = zoom;
  if (!initialized_) return;
  ApplyScreenMode();
  Present();
  ResetTiming();
}

void TTesselDraw::SetZoomFactor(int factor) {
  // Only a zoomed display uses the factor; ApplyScreenMode passes 1 otherwise.
  zoomFactor_ = factor < 2 ? 2 : factor;
  if (initialized_ && screenZoom_) ApplyScreenMode();
}

void TTesselDraw::ApplyScreenMode() {
  host_.ApplyScreenMode(screenMode_ == smWindow ? platform::ScreenMode::Window : platform::ScreenMode::FullScreen,
                        screenZoom_ ? zoomFactor_ : 1);
  if (OnModeChange) OnModeChange();
}

void TTesselDraw::Initialize() {
  host_.SetTitle(ApplicationTitle);
  // initialized_ is set first, so from here on every setter applies its change at once.
  initialized_ = true;
  ApplyScreenMode();
}

int64_t TTesselDraw::ElapsedTime() const { return host_.GetClock().Milliseconds() - startTime_; }

int TTesselDraw::LagCount() const {
  // At 20 fps with SecondBase 1000 and FrameCount 4, an elapsed time of 1325 gives (325 - 200) /
  // 50 = 2.5, rounded to 2. An elapsed time of 1375 gives 3.5, rounded to 4. A result below 0
  // means the game is ahead of its schedule.
  return RoundHalfEven((static_cast<double>(ElapsedTime() - SecondBase) - FrameCount * FrameInterval) / FrameInterval);
}

void TTesselDraw::Present() {
  if (Board.Width() == 0 || Board.Height() == 0) return;
  // The pitch is Width * 2 bytes because each board pixel is a 16-bit value.
  host_.Present(Board.Pixels(), Board.Width(), Board.Height(), Board.Width() * 2);
}

void TTesselDraw::ResetTiming() {
  SecondBase = ElapsedTime();
  FrameCount = 0;
}

void TTesselDraw::WaitForNextFrame() {
  host_.FrameEnded();
  platform::Clock& clock = host_.GetClock();
  for (;;) {
    // The sleep gives up at least a millisecond every frame, even when the frame is already
    // overdue.
    clock.Sleep(1);
    if (LagCount() > maxLag_) ResetTiming();
    int64_t t0 = ElapsedTime();
    int64_t now = t0;
    for (;;) {
      CheckMessages();
      now = ElapsedTime();
      if (static_cast<double>(now) > DueTime()) break;
      // IdleUntil takes a clock time, so the due time, which counts from construction, gets
      // startTime_ added.
      clock.IdleUntil(DueTime() + static_cast<double>(startTime_));
    }
    // At 20 fps the 20th frame moves SecondBase on by 1000 and sets the count to 0. The next due
    // time is unchanged, because 1000 + 0 equals 20 × 50.
    if (++FrameCount >= frameRate_) {
      SecondBase += 1000;
      FrameCount = 0;
    }
    // A wait that was itself held up (a window drag, a debugger) restarts the schedule.
    if (static_cast<double>(now - t0) > 2 * FrameInterval) ResetTiming();
    // The call returns only when the desktop has more than 15 bits per pixel and the window is
    // active. Settings open here, at the end of a frame's wait.
    if (host_.DesktopBitsPerPixel() > 15 && host_.IsActive()) {
      OpenRequestedSettings();
      return;
    }
    // Inactive: the game stands still until the window comes back, and so does a movie.
    PauseMovieSound(true);
    // WaitEvent blocks until an event arrives. Timing is then reset so that the time spent away is
    // not counted as lag, and the loop waits out another frame.
    host_.WaitEvent();
    ResetTiming();
    PauseMovieSound(false);
  }
}

void TTesselDraw::OpenRequestedSettings() {
  if (!settingsRequested_ || settingsOpen_ || !OnSettings) return;
  // Both flags change before OnSettings runs. OnSettings calls WaitForNextFrame itself, which
  // comes back here, and settingsOpen_ stops a second, nested opening.
  settingsRequested_ = false;
  settingsOpen_ = true;
  // A reset or a quit leaves the settings through an exception: they count as closed then too.
  struct Closed {
    bool& open;
    ~Closed() { open = false; }
  } closed{settingsOpen_};
  OnSettings();
  ResetTiming();
}

void TTesselDraw::CheckMessages() {
  platform::Event event;
  while (host_.PollEvent(event)) HandleEvent(event);
  // All pending events are handled first. A Quit seen now or in an earlier pump then unwinds as
  // ETesselDrawAbort, which Run turns into termination.
  if (terminated_) throw ETesselDrawAbort();
}

void TTesselDraw::HandleEvent(const platform::Event& event) {
  using Type = platform::Event::Type;
  switch (event.type) {
    case Type::Quit: terminated_ = true; return;
    case Type::Expose: Present(); return;
    case Type::KeyDown:
      if (OnInputEvent) OnInputEvent(event);
      // Input listeners see every key. Function keys act only inside RunMainOnce and never on
      // auto-repeat, so a key held down toggles once. F12 throws straight out of event handling.
      if (InMain && !event.repeat) HandleFunctionKey(event);
      return;
    default:
      if (OnInputEvent) OnInputEvent(event);
      return;
  }
}

void TTesselDraw::HandleFunctionKey(const platform::Event& event) {
  if ((event.key == vk::F4 && !event.alt) || (event.key == vk::Return && event.alt)) {
    ToggleScreenMode();
  } else if (event.key == vk::F5) {
    SetScreenZoom(!screenZoom_);
  } else if (event.key == vk::F12) {
    Reset();
  } else if (event.key == vk::F1 && OnSettings && !settingsOpen_) {
    settingsRequested_ = true;
  }
}

void TTesselDraw::Reset() { throw ETesselDrawReset(); }

void TTesselDraw::ToggleScreenMode() { SetScreenMode(screenMode_ == smFullScreen ? smWindow : smFullScreen); }

void TTesselDraw::RunMainOnce() {
  // InMain blocks nesting and enables the function keys. A reset returns normally, and Run then
  // calls OnMain again. Any other exception clears InMain and goes on to Run.
  if (InMain) return;
  InMain = true;
  try {
    CheckMessages();
    if (OnMain) OnMain();
    WaitForNextFrame();
  } catch (const ETesselDrawReset&) {
    // The game starts over on the next round.
  } catch (...) {
    InMain = false;
    throw;
  }
  InMain = false;
}

int TTesselDraw::Run() {
  // std::bad_alloc must be caught before std::exception, which it derives from.
  // HandleApplicationError sets terminated_, so the loop ends after the message.
  while (!terminated_) {
    try {
      RunMainOnce();
    } catch (const ETesselDrawAbort&) {
      terminated_ = true;
    } catch (const std::bad_alloc& error) {
      HandleApplicationError(OutOfMemoryMessage(error));
    } catch (const std::exception& error) {
      HandleApplicationError(DescribeError ? DescribeError(error) : std::string(error.what()));
    }
  }
  return exitStatus_;
}

void TTesselDraw::HandleApplicationError(const std::string& message) {
  // A message in full screen could not be seen.
  if (screenMode_ == smFullScreen && initialized_ && !host_.IsHeadless()) SetScreenMode(smWindow);
  // Both hosts write the message to standard error too: a person who started the player from a
  // terminal reads it there.
  host_.ShowMessage(ApplicationTitle, message);
  // terminated_ ends Run's loop; exitStatus_ 1 becomes Run's result.
  terminated_ = true;
  exitStatus_ = 1;
}

namespace {

// Runs its function however the scope is left (its end, an error, a reset).
struct ScopeExit {
  std::function<void()> run;
  // The destructor calls `run` unchecked, so it must always hold a function.
  ~ScopeExit() { run(); }
};

// A movie in a game's archive is read whole: the decoder reads it from memory.
std::vector<uint8_t> ReadMovieFromArchive(const std::string& fileName) {
  try {
    return ReadFoundResource(fileName);
  } catch (const platform::EFileRefused& error) {
    // The archive refusal is turned into a movie error, so PlayMovie's handler adds the file name
    // to it.
    throw platform::EMovieError(platform::EMovieError::kUnreadable, error.what());
  }
}

}  // namespace

void TTesselDraw::PlayMovie(const std::string& FileName, int X, int Y, int Width, int Height) {
  if (!UseMovie) return;
  std::unique_ptr<platform::MovieFile> movie;
  try {
    // Only a file of the game folder or the runtime package, as the resource lookup found it.
    if (FileName.empty())
      throw platform::EMovieError(platform::EMovieError::kUnreadable,
                                  "The movie was not found in the game folder or the runtime package.");
    if (!IsResourcePath(FileName))
      throw platform::EMovieError(platform::EMovieError::kUnreadable,
                                  "\"" + FileName + "\" lies outside the game folder and the runtime package.");
    const platform::MovieSound sound = MovieMixer ? platform::MovieSound::Decode : platform::MovieSound::Skip;
    // A path inside a mounted archive is read whole into memory; any other path is opened from
    // disk.
    movie = platform::IsMountedPath(FileName)
                ? platform::MovieFile::OpenBytes(ReadMovieFromArchive(FileName), Width, Height, sound)
                : platform::MovieFile::OpenFile(FileName, Width, Height, sound);
  } catch (const platform::EMovieError& error) {
    const std::string what = error.what();
    // The quoted name is added only when the message lacks it. The outside-the-folder message
    // already contains it, so it is left as it is.
    const bool named = FileName.empty() || what.find(FileName) != std::string::npos;
    throw EDirectShowError(error.Code(), named ? what : "\"" + FileName + "\": " + what);
  }

  // The whole board is copied, 320 × 240 = 76800 pixels, so the restore can put it back exactly.
  const std::vector<uint16_t> savedBoard(Board.Pixels(), Board.Pixels() + size_t(Board.Width()) * Board.Height());
  movieRect_ = Bounds(X, Y, Width, Height);
  moviePlaying_ = true;
  // Everything the movie changed is put back however it ends.
  ScopeExit restore{[&] {
    moviePlaying_ = false;
    if (movieVoice_ != kNoVoice && MovieMixer) MovieMixer->DestroyVoice(movieVoice_);
    movieVoice_ = kNoVoice;
    movieRect_ = {};
    std::copy(savedBoard.begin(), savedBoard.end(), Board.ScanLine(0));
    ResetTiming();
  }};
  if (auto sound = MovieMixer ? movie->TakeSoundSource() : nullptr) {
    movieVoice_ = MovieMixer->CreateStreamVoice(std::move(sound));
    MovieMixer->Play(movieVoice_, false);
  }

  // Movie time advances by one frame interval per frame of the display, so it stands still
  // whenever the display does.
  for (int64_t frame = 0;; ++frame) {
    // At 20 fps, display frame 7 asks for movie time 350 ms. The frame count advances only when
    // WaitForNextFrame returns.
    const double ms = static_cast<double>(frame) * 1000.0 / frameRate_;
    movie->AdvanceTo(ms);
    if (movie->EndedAt(ms)) break;
    // When no picture is ready, the board keeps the last one drawn.
    if (const uint16_t* picture = movie->Picture()) DrawMoviePicture(picture, movie->Width(), movie->Height());
    Present();
    WaitForNextFrame();
  }
}

void TTesselDraw::DrawMoviePicture(const uint16_t* picture, int width, int height) {
  // The picture is clipped to the board. With Left -10 and width 100, columns 0 to 89 are drawn,
  // taken from picture column 10 onwards.
  const int left = std::max(movieRect_.Left, 0);
  const int right = std::min(movieRect_.Left + width, Board.Width());
  const int top = std::max(movieRect_.Top, 0);
  const int bottom = std::min(movieRect_.Top + height, Board.Height());
  if (left >= right || top >= bottom) return;
  for (int y = top; y < bottom; ++y) {
    const uint16_t* row = picture + static_cast<size_t>(y - movieRect_.Top) * width + (left - movieRect_.Left);
    std::copy_n(row, right - left, Board.ScanLine(y) + left);
  }
}

void TTesselDraw::PauseMovieSound(bool paused) {
  if (movieVoice_ == kNoVoice || !MovieMixer) return;
  if (paused) {
    // Stop and Play act as pause and resume for the voice the movie created.
    MovieMixer->Stop(movieVoice_);
  } else {
    MovieMixer->Play(movieVoice_, false);
  }
}
