#include "platform/audio/AudioOutput.h"

#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/MixCapture.h"

namespace platform {

struct AudioOutput::State {
  Mixer mixer;
  std::unique_ptr<MixCapture> capture;  // written on its own thread, never in the callback
  std::unique_ptr<AudioDevice> device;  // closed first: it renders through this state
  int64_t framesSeen = 0;               // frames of the host since start (frame-clocked output)
  int64_t renderedFrames = 0;           // audio frames rendered by RenderFrames
  std::vector<float> buffer;

  void Render(float* out, int frames) {
    mixer.Render(out, frames);
    if (capture) capture->Push(out, frames);
  }

  void RenderFrames(int64_t frames) {
    while (frames > 0) {
      const int n = int(std::min<int64_t>(frames, 4096));
      buffer.resize(size_t(n) * 2);
      Render(buffer.data(), n);
      renderedFrames += n;
      frames -= n;
    }
  }

  // One frame of the game is 1/60 s; the running sum keeps the sample count exact.
  void OnHostFrame() {
    ++framesSeen;
    RenderFrames(framesSeen * MixRate / 60 - renderedFrames);
  }

  ~State() {
    device.reset();
    if (capture) capture->Close();
  }
};

AudioOutput::AudioOutput(std::shared_ptr<State> state) : state_(std::move(state)) {}
AudioOutput::~AudioOutput() = default;

std::unique_ptr<AudioOutput> AudioOutput::Start(Host& host, const std::string& captureWavPath) {
  auto state = std::make_shared<State>();
  if (!captureWavPath.empty()) state->capture = std::make_unique<MixCapture>(captureWavPath);
  if (!host.IsHeadless()) {
    State* s = state.get();
    state->device = OpenAudioDevice(host, [s](float* out, int frames) { s->Render(out, frames); });
  }
  if (!state->device) {
    // The host keeps its listeners for ever; the listener must not outlive the output.
    std::weak_ptr<State> weak = state;
    host.AddFrameListener([weak] {
      if (auto s = weak.lock()) s->OnHostFrame();
    });
  }
  return std::unique_ptr<AudioOutput>(new AudioOutput(std::move(state)));
}

std::unique_ptr<AudioOutput> AudioOutput::StartOffline(const std::string& captureWavPath) {
  auto state = std::make_shared<State>();
  if (!captureWavPath.empty()) state->capture = std::make_unique<MixCapture>(captureWavPath);
  return std::unique_ptr<AudioOutput>(new AudioOutput(std::move(state)));
}

Mixer& AudioOutput::GetMixer() { return state_->mixer; }
bool AudioOutput::HasDevice() const { return state_->device != nullptr; }

void AudioOutput::RenderFrames(int64_t frames) {
  if (!state_->device) state_->RenderFrames(frames);
}

}  // namespace platform
