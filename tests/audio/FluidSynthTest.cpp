// The FluidSynth device: holding a song's instruments changes nothing that is heard, and the
// system reset messages, which it handles itself, still reset the song's channels.
#include <gtest/gtest.h>

#include <functional>

#include "audio/AudioTestSupport.h"
#include "platform/audio/MidiSynth.h"

using namespace audiotest;

namespace {

const char* const TestSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr uint32_t Strings = 0xC0 | 48 << 8;  // program change to 48 on channel 0
constexpr uint32_t MiddleC = 0x90 | 60 << 8 | 100 << 16;

// Half a second of a fresh synthesiser after `play`.
std::vector<float> Heard(const std::function<void(platform::MidiSynth&)>& play) {
  auto synth = platform::OpenFluidSynth(TestSoundFont);
  play(*synth);
  std::vector<float> out(size_t(platform::MixRate / 2) * 2);
  synth->Render(out.data(), platform::MixRate / 2);
  return out;
}

double Difference(const std::vector<float>& a, const std::vector<float>& b) {
  std::vector<float> d(a.size());
  for (size_t i = 0; i < a.size(); ++i) d[i] = a[i] - b[i];
  return Rms(d, 0);
}

TEST(FluidSynthTest, HeldInstrumentsSoundAsTheSongSelectsThem) {
  const auto strings = Heard([](platform::MidiSynth& s) {
    s.ShortMessage(Strings);
    s.ShortMessage(MiddleC);
  });
  const auto held = Heard([](platform::MidiSynth& s) {
    const std::vector<uint32_t> song = {0xB0 | 0 << 8, Strings, 0xC9 | 1 << 8};
    s.HoldInstruments(song);
    s.ShortMessage(Strings);
    s.ShortMessage(MiddleC);
    s.HoldInstruments({});  // the next song: the strings are let go, the note plays on
  });
  const auto piano = Heard([](platform::MidiSynth& s) { s.ShortMessage(MiddleC); });
  ASSERT_GT(Rms(strings, 0), 0.01);
  EXPECT_GT(Difference(strings, piano), 0.01);
  EXPECT_LT(Difference(held, strings), 1e-6);
}

TEST(FluidSynthTest, SystemResetsResetTheSongsChannels) {
  const auto piano = Heard([](platform::MidiSynth& s) { s.ShortMessage(MiddleC); });
  const std::vector<std::vector<uint8_t>> resets = {
      {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7},                                // General MIDI System On
      {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7},  // GS Reset
      {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7},              // XG System On
  };
  for (const auto& reset : resets) {
    const auto heard = Heard([&](platform::MidiSynth& s) {
      s.HoldInstruments(std::vector<uint32_t>{Strings});
      s.ShortMessage(Strings);
      s.ShortMessage(0xE0 | 0x7F << 16);  // pitch bend up
      s.SystemExclusive(reset);
      s.ShortMessage(MiddleC);
    });
    EXPECT_LT(Difference(heard, piano), 1e-6) << int(reset[1]);
  }
}

}  // namespace
