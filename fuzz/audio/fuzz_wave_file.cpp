// The wave reader (PCM and Microsoft ADPCM) and the voices that play what it read.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "audio/WavePlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::shared_ptr<const platform::PcmData> pcm;
  try {
    pcm = std::make_shared<const platform::PcmData>(ReadWaveFile(std::span<const uint8_t>(data, size)));
  } catch (const std::runtime_error&) {
    return 0;
  }
  platform::Mixer mixer;
  const platform::VoiceId voice = mixer.CreateVoice(pcm);
  // Tempo from the input's length, 1 to 300: a 299-byte input gives 300.
  mixer.SetFrequency(voice, TempoToFrequency(int(size % 300) + 1, pcm->rate));
  mixer.SetPan(voice, BalanceToPan(int(size % 101)));
  // Even lengths play looped, odd lengths once.
  mixer.Play(voice, size % 2 == 0);
  std::vector<float> buffer(480 * 2);
  // Four blocks of 480 frames, the buffer sized for two channels.
  for (int i = 0; i < 4; ++i) mixer.Render(buffer.data(), 480);
  // The position is read after rendering, wherever the voice stopped.
  mixer.Position(voice);
  return 0;
}
