// The MP3 decoder as the mixer drives it: a looping stream voice rendered for a while.
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "platform/audio/Mp3Stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<platform::StreamSource> stream;
  try {
    stream = platform::OpenMp3Stream(std::vector<uint8_t>(data, data + size));
  } catch (const std::runtime_error&) {
    return 0;
  }
  platform::Mixer mixer;
  const platform::VoiceId voice = mixer.CreateStreamVoice(std::move(stream));
  mixer.SetFrequency(voice, 96000);
  mixer.Play(voice, true);
  std::vector<float> buffer(4800 * 2);
  for (int i = 0; i < 4; ++i) mixer.Render(buffer.data(), 4800);
  return 0;
}
