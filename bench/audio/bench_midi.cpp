// MIDI through FluidSynth with TimGM6mb: the sequencer and the synthesiser rendering a busy
// song, one second of audio per iteration. Reported (no target): core_percent, the share of one
// core per second of audio.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "audio/MidiPlay.h"

namespace {

void PutVlq(std::vector<uint8_t>& out, uint32_t v) {
  uint8_t groups[5];
  int n = 0;
  do groups[n++] = v & 0x7F, v >>= 7;
  while (v);
  while (n > 1) out.push_back(groups[--n] | 0x80);
  out.push_back(groups[0]);
}

// Eight channels of four-note chords on every eighth note, for a minute.
std::vector<uint8_t> BusySong() {
  std::vector<uint8_t> events;
  for (int ch = 0; ch < 8; ++ch) {
    PutVlq(events, 0);
    events.insert(events.end(), {uint8_t(0xC0 | ch), uint8_t(ch * 8)});
  }
  for (int beat = 0; beat < 240; ++beat) {
    for (int ch = 0; ch < 8; ++ch)
      for (int k = 0; k < 4; ++k) {
        PutVlq(events, 0);
        events.insert(events.end(), {uint8_t(0x90 | ch), uint8_t(48 + ch * 2 + k * 4 + beat % 5), 90});
      }
    for (int ch = 0; ch < 8; ++ch)
      for (int k = 0; k < 4; ++k) {
        PutVlq(events, ch == 0 && k == 0 ? 240 : 0);  // the chords last an eighth note
        events.insert(events.end(), {uint8_t(0x80 | ch), uint8_t(48 + ch * 2 + k * 4 + beat % 5), 0});
      }
  }
  PutVlq(events, 0);
  events.insert(events.end(), {0xFF, 0x2F, 0x00});
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
  for (int i = 3; i >= 0; --i) file.push_back(uint8_t(events.size() >> (8 * i)));
  file.insert(file.end(), events.begin(), events.end());
  return file;
}

void BM_MidiThroughFluidSynth(benchmark::State& state) {
  platform::Mixer mixer;
  TMidiPlayer player(mixer, platform::OpenFluidSynth("/usr/share/sounds/sf2/TimGM6mb.sf2"));
  player.LoadFromBytes(BusySong());
  player.Play();
  if (player.Events.Count() == 0) state.SkipWithError("the song did not load");
  std::vector<float> out(size_t(platform::MixRate) * 2 / 50);
  for (auto _ : state) {
    for (int piece = 0; piece < 50; ++piece) mixer.Render(out.data(), platform::MixRate / 50);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["core_percent"] =
      benchmark::Counter(double(state.iterations()) / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetLabel("core_percent = share of one core per second of audio (reported, no target)");
}
BENCHMARK(BM_MidiThroughFluidSynth)->Unit(benchmark::kMillisecond);

}  // namespace
