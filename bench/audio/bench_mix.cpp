// Mixing cost: sixteen sound voices at changing rates plus MP3 music, one second of audio per
// iteration. Figure to reach: core_percent <= 1 (at most 1% of one core per second of audio).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/audio/Mp3Stream.h"

namespace {

std::shared_ptr<const platform::PcmData> Tone(int channels, int rate, double seconds) {
  auto pcm = std::make_shared<platform::PcmData>();
  pcm->channels = channels;
  pcm->rate = rate;
  pcm->samples.resize(size_t(rate * seconds) * size_t(channels));
  for (size_t i = 0; i < pcm->samples.size(); ++i)
    pcm->samples[i] = int16_t(10000 * std::sin(double(i / size_t(channels)) * 0.05));
  return pcm;
}

// Five seconds of MP3 made by lame; the committed fuzz seed when lame is missing.
std::vector<uint8_t> Mp3Bytes() {
  const auto folder = std::filesystem::temp_directory_path() / "torvel-bench-audio";
  std::filesystem::create_directories(folder);
  const auto wav = folder / "tone.wav", mp3 = folder / "tone.mp3";
  const std::string make = "sox -n -r 44100 -c 2 " + wav.string() + " synth 5 sine 440 2>/dev/null && lame --quiet " +
                           wav.string() + " " + mp3.string() + " 2>/dev/null";
  std::string path = std::system(make.c_str()) == 0
                         ? mp3.string()
                         : std::string(TORVEL_SOURCE_DIR) + "/fuzz/corpus/mp3_stream/tone.mp3";
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void BM_SixteenVoicesAndMp3(benchmark::State& state) {
  platform::Mixer mixer;
  std::vector<platform::VoiceId> voices;
  for (int i = 0; i < 16; ++i) {
    const auto voice = mixer.CreateVoice(Tone(i % 2 + 1, i % 3 ? 22050 : 44100, 0.7 + 0.1 * i));
    mixer.SetVolume(voice, -300 * (i % 5));
    mixer.SetPan(voice, -3000 + 400 * i);
    mixer.Play(voice, true);
    voices.push_back(voice);
  }
  const auto music = mixer.CreateStreamVoice(platform::OpenMp3Stream(Mp3Bytes()));
  mixer.Play(music, true);
  std::vector<float> out(size_t(platform::MixRate) * 2 / 50);
  int step = 0;
  for (auto _ : state) {
    // One second in 20 ms pieces (as an audio device asks), rates changing every piece.
    for (int piece = 0; piece < 50; ++piece, ++step) {
      for (size_t v = 0; v < voices.size(); ++v)
        mixer.SetFrequency(voices[v], 11025 + int((step * 37 + v * 997) % 40000));
      mixer.Render(out.data(), platform::MixRate / 50);
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["core_percent"] =
      benchmark::Counter(double(state.iterations()) / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetLabel("core_percent = share of one core per second of audio; must be <= 1");
}
BENCHMARK(BM_SixteenVoicesAndMp3)->Unit(benchmark::kMillisecond);

}  // namespace
