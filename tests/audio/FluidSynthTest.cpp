// The FluidSynth device: holding a song's instruments changes nothing that is heard, and the
// system reset messages, which it handles itself, still reset the song's channels.
#include <gtest/gtest.h>

#include <functional>

#include "audio/AudioTestSupport.h"
#include "audio/MidiPlay.h"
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

// A song on three channels: a note on channel 0 before any program change (the piano), strings
// on channel 1, a program change without notes on channel 2; with `ownSysEx`, a system-exclusive
// message after the last note, so that the song may reset the synthesiser itself. The player's
// rendering of its first 1.2 seconds.
std::vector<float> PlayedSong(bool ownSysEx) {
  Track track;
  track.NoteOn(0, 0, 60).Event(0, {0xC1, 48}).Event(0, {0xC2, 32}).NoteOn(0, 1, 67).NoteOn(480, 1, 72);
  if (ownSysEx) track.Event(0, {0xF0, 0x03, 0x7D, 0x00, 0xF7});
  track.End(480);
  platform::Mixer mixer;
  TMidiPlayer player(mixer, platform::OpenFluidSynth(TestSoundFont));
  player.LoadFromBytes(MidiFile(0, 480, {track}), "song.mid");
  player.Play();
  return RenderFrames(mixer, platform::MixRate * 6 / 5);
}

TEST(FluidSynthTest, ASongThatCannotResetTheSynthesiserSoundsTheSameWithOnlyItsOwnInstruments) {
  // Without messages of its own, the song's channels start with the instrument each plays first
  // (none for a channel it never sounds); with them, with the defaults, as after any reset.
  const std::vector<float> own = PlayedSong(false);
  const std::vector<float> withResets = PlayedSong(true);
  ASSERT_GT(Rms(own, 0), 0.01);
  EXPECT_LT(Difference(own, withResets), 1e-6);
}

}  // namespace
