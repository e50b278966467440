#pragma once
// The system's audio device, playing what the mixer renders: SDL's on the desktop, an
// AudioWorklet of the page in the browser.

#include <functional>
#include <memory>

#include "platform/Host.h"

namespace platform {

// Fills `stereo` with `frames` interleaved stereo frames at MixRate.
using AudioRender = std::function<void(float* stereo, int frames)>;

// An open device. Closing it (destroying it) waits until `render` is no longer being called.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
};

// Opens the device; nullptr when there is none. The desktop's device calls `render` on its own
// thread whenever it needs samples; the page's calls it on the game thread after each frame of
// `host`, for what the page will play next.
std::unique_ptr<AudioDevice> OpenAudioDevice(Host& host, AudioRender render);

}  // namespace platform
