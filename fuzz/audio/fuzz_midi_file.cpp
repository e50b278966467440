// The MIDI reader and the sequencer: a file is loaded, played and stepped for 400 ms of audio,
// which runs the start sequence, the events, loops and fades.
#include <cstdint>
#include <span>
#include <vector>

#include "audio/MidiPlay.h"

namespace {
class SilentSynth final : public platform::MidiSynth {
 public:
  void ShortMessage(uint32_t) override {}
  void SystemExclusive(std::span<const uint8_t>) override {}
  void Render(float* stereo, int frames) override { std::fill_n(stereo, frames * 2, 0.0f); }
  void Reset() override {}
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::Mixer mixer;
  TMidiPlayer player(mixer, std::make_unique<SilentSynth>());
  try {
    player.LoadFromBytes(std::span<const uint8_t>(data, size));
  } catch (const EMidiError&) {
    return 0;
  }
  player.Play();
  player.SetTempo(size % 2 ? 10000 : 100);
  player.FadeOut(200);
  std::vector<float> buffer(size_t(platform::FramesPerMs) * 2);
  for (int ms = 0; ms < 400; ++ms) mixer.Render(buffer.data(), platform::FramesPerMs);
  return 0;
}
