#pragma once
// Where the mix goes: the SDL audio device on the desktop; nowhere but in step with the frames
// of the game when headless (or when no device opens), so that audio time follows the virtual
// clock; or, offline, only when the caller asks. Any of them can also write the whole mix to a
// wave file (16-bit stereo at MixRate).

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Host.h"
#include "platform/audio/Mixer.h"

namespace platform {

class AudioOutput {
 public:
  // Opens the audio device (not when the host is headless); without one the mixer renders one
  // frame's worth of samples (MixRate / 60) after every frame of the host. Raises
  // std::runtime_error when `captureWavPath` is given and cannot be written.
  static std::unique_ptr<AudioOutput> Start(Host& host, const std::string& captureWavPath);
  // Renders only through RenderFrames. Raises like Start.
  static std::unique_ptr<AudioOutput> StartOffline(const std::string& captureWavPath);

  // Closes the device and completes the capture file.
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  Mixer& GetMixer();
  // True when a real device plays the mix.
  bool HasDevice() const;
  // Renders `frames` stereo frames now (offline and frame-clocked output only).
  void RenderFrames(int64_t frames);

  struct State;

 private:
  explicit AudioOutput(std::shared_ptr<State> state);
  std::shared_ptr<State> state_;
};

}  // namespace platform
