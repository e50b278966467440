// The desktop's audio device: SDL calls back for samples on its own thread.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/Mixer.h"

namespace platform {
namespace {

// While it lives, what libraries print on standard error goes nowhere: a machine without a sound
// card makes the sound libraries SDL tries print lines of their own that mean nothing to a
// player. Our own message follows once it is gone.
class QuietStandardError {
 public:
  QuietStandardError() : saved_(dup(STDERR_FILENO)) {
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ < 0 || nowhere < 0) {
      if (nowhere >= 0) close(nowhere);
      return;
    }
    std::fflush(stderr);
    quiet_ = dup2(nowhere, STDERR_FILENO) >= 0;
    close(nowhere);
  }
  ~QuietStandardError() {
    if (quiet_) dup2(saved_, STDERR_FILENO);
    if (saved_ >= 0) close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_;
  bool quiet_ = false;
};

class SdlAudioDevice final : public AudioDevice {
 public:
  explicit SdlAudioDevice(AudioRender render) : render_(std::move(render)) {}
  ~SdlAudioDevice() override {
    if (!device_) return;
    SDL_CloseAudioDevice(device_);  // waits for the callback to finish
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = MixRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the device wants.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

 private:
  static void Callback(void* user, Uint8* stream, int bytes) {
    static_cast<SdlAudioDevice*>(user)->render_(reinterpret_cast<float*>(stream), bytes / int(2 * sizeof(float)));
  }

  AudioRender render_;
  SDL_AudioDeviceID device_ = 0;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenAudioDevice(Host&, AudioRender render) {
  auto device = std::make_unique<SdlAudioDevice>(std::move(render));
  bool opened = false;
  {
    QuietStandardError quiet;
    opened = device->Open();
  }
  if (opened) return device;
  std::fputs("torvel-rt: no sound device: playing without sound\n", stderr);
  return nullptr;
}

}  // namespace platform
