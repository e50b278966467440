// The audio front: choosing the player, the sound slots, and whole runs rendered offline into a
// wave file and measured.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "audio/AudioCadence.h"
#include "audio/AudioTestSupport.h"
#include "audio/Cadence.h"

using namespace audiotest;

namespace {

// General MIDI sound font passed to the offline starts in CadenceRunTest; the runs that play MIDI
// need it to be present at this path.
const char* const TestSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// Synth factory for TAudioCadence that always throws EMidiError. The fixture therefore has no
// working MIDI player, and PlayMusic on a MIDI file must answer false.
std::unique_ptr<platform::MidiSynth> NoSynth() { throw EMidiError("no synthesiser in this test"); }

class AudioCadenceTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so the mixer exists before the cadence that takes it.
  // OpenWave runs here so that WavePlayer and its buffers exist before any test reads them.
  AudioCadenceTest() : cadence(mixer, NoSynth) { cadence.OpenWave(); }

  // Writes a mono 22050 Hz tone of 200 + n Hz as soundN.wav. Each n gives its own file name and
  // pitch. A length of one second outlasts every render in these tests unless it is shortened.
  std::string Sound(int n, double seconds = 1.0) {
    const auto path = folder / ("sound" + std::to_string(n) + ".wav");
    WriteFile(path, WaveFile(1, 22050, Tone(22050, seconds, 200.0 + n)));
    return path.string();
  }
  // Finds the slot whose buffer holds this file, comparing against FullAudioPath so that path
  // spellings match. Returns -1 when no slot holds it, for example after its slot was reused.
  int SlotOf(const std::string& path) const {
    for (int i = 0; i < TAudioCadence::SoundSlots; ++i)
      if (cadence.WavePlayer->Buffers[size_t(i)]->FileName == FullAudioPath(path)) return i;
    return -1;
  }

  TempFolder folder;
  platform::Mixer mixer;
  TAudioCadence cadence;
};

// Nothing is rendered, so all 16 one-second sounds are still playing when the 17th arrives. It
// then takes slot 0, and sound 0 is dropped.
TEST_F(AudioCadenceTest, SeventeenthSoundReplacesTheFirstSlot) {
  std::vector<std::string> sounds;
  for (int i = 0; i < 17; ++i) sounds.push_back(Sound(i));
  for (int i = 0; i < 16; ++i) {
    ASSERT_TRUE(cadence.PlaySound(sounds[size_t(i)], 100, 100, 50));
    EXPECT_EQ(SlotOf(sounds[size_t(i)]), i);
  }
  ASSERT_TRUE(cadence.PlaySound(sounds[16], 100, 100, 50));
  EXPECT_EQ(SlotOf(sounds[16]), 0);
  EXPECT_EQ(SlotOf(sounds[0]), -1);
  // A sound that is still held plays again from its own slot.
  ASSERT_TRUE(cadence.PlaySound(sounds[5], 100, 100, 50));
  EXPECT_EQ(SlotOf(sounds[5]), 5);
  // Sound 5 is played a second time in the same buffer, after which that buffer's NextVoice reads
  // 2.
  EXPECT_EQ(cadence.WavePlayer->Buffers[5]->NextVoice, 2);
}

TEST_F(AudioCadenceTest, FinishedSoundsFreeTheirSlots) {
  // At 0.05 s the short sound has ended well inside the 100 ms render that follows.
  const std::string shortSound = Sound(1, 0.05), other = Sound(2);
  ASSERT_TRUE(cadence.PlaySound(shortSound, 100, 100, 50));
  RenderMs(mixer, 100);
  ASSERT_TRUE(cadence.PlaySound(other, 100, 100, 50));
  EXPECT_EQ(SlotOf(other), 0);  // slot 0 no longer plays
}

// Reserved slots fill from 0 in preload order: cursor takes 0, decision takes 1.
TEST_F(AudioCadenceTest, PreloadedSoundsKeepTheirSlotAndAreNotReadAgain) {
  const std::string cursor = Sound(1), decision = Sound(2), step = Sound(3);
  ASSERT_TRUE(cadence.PreloadSound(cursor));
  ASSERT_TRUE(cadence.PreloadSound(decision));
  EXPECT_TRUE(cadence.Reserved[0] && cadence.Reserved[1]);
  std::filesystem::remove(cursor);  // playing it again must not need the file
  EXPECT_TRUE(cadence.PlaySound(cursor, 100, 100, 50));
  // The slot plays from the data already held, because the file was deleted before the play.
  EXPECT_TRUE(cadence.WavePlayer->Buffers[0]->IsPlaying());
  ASSERT_TRUE(cadence.PlaySound(step, 100, 100, 50));
  EXPECT_EQ(SlotOf(step), 2);  // reserved slots are passed over
  // Unloading clears only the reservation; the buffer keeps the decision sound until an ordinary
  // play claims slot 1.
  ASSERT_TRUE(cadence.UnloadSound(decision));
  EXPECT_FALSE(cadence.Reserved[1]);
  EXPECT_EQ(SlotOf(decision), 1);  // still loaded until the slot is reused
  // A path that does not exist raises rather than answering false.
  EXPECT_THROW(cadence.PlaySound((folder / "missing.wav").string(), 100, 100, 50), std::runtime_error);
}

// CloseWave followed by OpenWave leaves no slot reserved, so the next ordinary play lands in slot
// 0.
TEST_F(AudioCadenceTest, ClosingTheWavePlayerDropsTheReservations) {
  const std::string cursor = Sound(1), step = Sound(2);
  ASSERT_TRUE(cadence.PreloadSound(cursor));
  cadence.CloseWave();  // as around a movie
  cadence.OpenWave();
  ASSERT_TRUE(cadence.PlaySound(step, 100, 100, 50));
  EXPECT_EQ(SlotOf(step), 0);
  EXPECT_FALSE(cadence.Reserved[0]);
}

// Preloading a sound that already sits in a slot reserves that slot, instead of loading a second
// copy into the next free one.
TEST_F(AudioCadenceTest, PreloadingAHeldSoundReservesItsOwnSlot) {
  const std::string cursor = Sound(1);
  ASSERT_TRUE(cadence.PlaySound(cursor, 100, 100, 50));  // slot 0, still playing
  ASSERT_TRUE(cadence.PreloadSound(cursor));
  EXPECT_EQ(SlotOf(cursor), 0);
  EXPECT_TRUE(cadence.Reserved[0]);
  EXPECT_FALSE(cadence.Reserved[1]);
  EXPECT_FALSE(cadence.WavePlayer->Buffers[1]->IsLoaded());
}

// Music is routed by the file's leading bytes, not its extension. Wave data goes to the wave
// player's MusicBuffer and leaves MP3Player idle.
TEST_F(AudioCadenceTest, MusicGoesToThePlayerItsFirstBytesChoose) {
  // A file named .mp3 that holds a wave plays as a wave.
  WriteFile(folder / "song.mp3", WaveFile(1, 22050, Tone(22050, 1.0)));
  EXPECT_TRUE(cadence.PlayMusic((folder / "song.mp3").string()));
  EXPECT_TRUE(cadence.WavePlayer->MusicBuffer->IsPlaying());
  EXPECT_FALSE(cadence.MP3Player->IsPlaying());
  EXPECT_TRUE(cadence.IsPlaying());
  // A MIDI file without a MIDI player, and an unknown file: no player takes them, and the
  // music that played has been stopped.
  WriteFile(folder / "song.mid", MidiFile(0, 480, {Track().NoteOn(0, 0, 60).End(480)}));
  // The MIDI file reaches the NoSynth factory, which throws. PlayMusic answers false, and the wave
  // song started above is no longer playing.
  EXPECT_FALSE(cadence.PlayMusic((folder / "song.mid").string()));
  EXPECT_FALSE(cadence.IsPlaying());
  WriteFile(folder / "notes.txt", std::vector<uint8_t>{'a', 'b', 'c', 'd', 'e'});
  EXPECT_FALSE(cadence.PlayMusic((folder / "notes.txt").string()));
  // As with sounds, a missing music file throws, while an unreadable type answers false.
  EXPECT_THROW(cadence.PlayMusic((folder / "missing.wav").string()), std::runtime_error);
}

// Position reports wave music in truncated whole seconds: 1.9 s of rendering reads as 1, and after
// StopMusic it reads 0.
TEST_F(AudioCadenceTest, PositionOfWaveMusicIsInWholeSeconds) {
  WriteFile(folder / "song.wav", WaveFile(1, 22050, Tone(22050, 3.0)));
  ASSERT_TRUE(cadence.PlayMusic((folder / "song.wav").string()));
  RenderMs(mixer, 1900);
  EXPECT_EQ(cadence.Position(), 1);
  cadence.StopMusic();
  EXPECT_EQ(cadence.Position(), 0);
}

// lame writes the MP3 test files; without it these tests cannot run.
bool MakeMp3(const std::filesystem::path& wave, const std::filesystem::path& mp3) {
  // Encodes at 64 kbit/s with stderr discarded. Success is lame's exit status 0, so a missing lame
  // makes the calling test skip.
  return std::system(("lame --quiet -b 64 " + wave.string() + " " + mp3.string() + " 2>/dev/null").c_str()) == 0;
}

TEST_F(AudioCadenceTest, Mp3TempoIsHeldToTheWaveRateLimit) {
  WriteFile(folder / "long.wav", WaveFile(1, 44100, Tone(44100, 12.0)));
  if (!MakeMp3(folder / "long.wav", folder / "long.mp3")) GTEST_SKIP() << "lame is not installed";
  ASSERT_TRUE(cadence.PlayMusic((folder / "long.mp3").string()));
  // The tempo is capped, so in 100 ms the MP3 advances 0.1 × 100000 / 44100 ≈ 0.227 s of source
  // audio.
  cadence.SetTempo(10000);  // 4.41 MHz asked for, 100 kHz played
  RenderMs(mixer, 100);
  EXPECT_NEAR(cadence.MP3Player->Position(), 0.1 * 100000 / 44100, 0.01);
}

// --- The flat front, rendered offline into a wave file ----------------------------------------

class CadenceRunTest : public ::testing::Test {
 protected:
  // With capture on, the whole mix is written to mix.wav for Finish to read back. Without it
  // nothing is written.
  void Start(bool capture = true) {
    AudioStartOptions options;
    options.soundFont = TestSoundFont;
    if (capture) options.audioOutPath = (folder / "mix.wav").string();
    // The lookup maps a name to folder/where/name, with .mid under "Music" and .wav elsewhere. It
    // returns an empty string when that file is absent, and the Named calls treat an empty string
    // as not found.
    options.findResource = [this](const std::string& name, const std::string& where) {
      const auto path = folder / where / (name + (where == "Music" ? ".mid" : ".wav"));
      return std::filesystem::exists(path) ? path.string() : std::string();
    };
    std::filesystem::create_directories(folder / "Music");
    std::filesystem::create_directories(folder / "Sound");
    // ASSERT inside a void helper returns only from Start. A test that continues afterwards runs
    // against a front that is not started.
    ASSERT_TRUE(CadenceStartupOffline(options));
  }
  // Also runs after Finish, and after an ASSERT that ended a test early, so the front is always
  // shut down.
  void TearDown() override { CadenceShutdown(); }
  // Stops and returns the whole mix.
  std::vector<float> Finish() {
    CadenceShutdown();
    return ReadMixFile(folder / "mix.wav");
  }
  // Seconds are converted to a count of output frames at MixRate; for example, 0.5 s becomes
  // MixRate / 2 frames.
  static void Seconds(double seconds) { CadenceRenderOffline(int64_t(seconds * platform::MixRate)); }

  TempFolder folder;
};

// Interleaved frames from `from` to `to` seconds.
std::span<const float> Window(const std::vector<float>& mix, double from, double to) {
  // Indices are doubled because the mix is interleaved stereo. The end is clamped to the mix
  // length, so a window may run past the last sample.
  const size_t a = size_t(from * platform::MixRate) * 2, b = size_t(to * platform::MixRate) * 2;
  return std::span<const float>(mix).subspan(a, std::min(b, mix.size()) - a);
}

// Start is never called, so each call meets a front that is not running.
TEST_F(CadenceRunTest, WithoutTheFrontEverythingAnswersFalse) {
  EXPECT_FALSE(CadenceInit());
  EXPECT_FALSE(CadencePlayMusic("x.mid"));
  EXPECT_FALSE(CadenceIsPlaying());
  EXPECT_FALSE(CadenceStopMusic());
  EXPECT_FALSE(CadenceFree());
  EXPECT_EQ(CadencePosition(), 0);
}

// The tone has amplitude 0.5, so a full channel has an RMS of 0.5/√2 ≈ 0.354. Each one-second
// phase is measured from 0.1 to 0.9 s to skip the change-over.
TEST_F(CadenceRunTest, ToneLevelFollowsVolumeAndBalance) {
  Start();
  WriteFile(folder / "tone.wav", WaveFile(1, 48000, Tone(48000, 1.0, 1000.0, 0.5)));
  ASSERT_TRUE(CadencePlayMusic((folder / "tone.wav").string()));
  Seconds(1.0);
  ASSERT_TRUE(CadenceSetVolume(50));
  Seconds(1.0);
  ASSERT_TRUE(CadenceSetVolume(100));
  ASSERT_TRUE(CadenceSetBalance(0));
  Seconds(1.0);
  ASSERT_TRUE(CadenceSetBalance(100));
  Seconds(1.0);
  const std::vector<float> mix = Finish();
  // Four seconds of stereo; the Seconds calls produce exactly this many frames.
  ASSERT_EQ(mix.size(), size_t(4 * platform::MixRate * 2));
  const double full = Rms(Window(mix, 0.1, 0.9), 0);
  EXPECT_NEAR(full, 0.5 / std::sqrt(2.0), 0.01);
  EXPECT_NEAR(Rms(Window(mix, 0.1, 0.9), 1), full, 0.001);
  // Volume 50 gives a gain of 10^-0.875 ≈ 0.133.
  EXPECT_NEAR(Rms(Window(mix, 1.1, 1.9), 0) / full, std::pow(10.0, -0.875), 0.005);  // -17.5 dB
  EXPECT_NEAR(Rms(Window(mix, 2.1, 2.9), 0) / full, 1.0, 0.005);
  // Balance 0 leaves the left channel (0) at full and brings the right channel (1) down to 10^-1.5
  // ≈ 0.032. Balance 100 mirrors this in the next window.
  EXPECT_NEAR(Rms(Window(mix, 2.1, 2.9), 1) / full, std::pow(10.0, -1.5), 0.005);  // -30 dB
  EXPECT_NEAR(Rms(Window(mix, 3.1, 3.9), 0) / full, std::pow(10.0, -1.5), 0.005);
}

TEST_F(CadenceRunTest, OffNameStopsTheMusicAndPlaysNoSound) {
  Start(false);
  WriteFile(folder / "Music" / "theme.mid", MidiFile(0, 480, {Track().NoteOn(0, 0, 60).End(960)}));
  ASSERT_TRUE(CadencePlayMusicNamed("theme"));
  EXPECT_TRUE(CadenceIsPlaying());
  // "(OFF)" is a name the lookup cannot find, yet it answers true and stops the music.
  EXPECT_TRUE(CadencePlayMusicNamed("(OFF)"));
  EXPECT_FALSE(CadenceIsPlaying());
  EXPECT_TRUE(CadenceSetVolume(80));
  EXPECT_TRUE(CadencePlaySoundNamed("(OFF)", 100, 100, 50));
  // A missing sound answers false and leaves a non-empty CadenceLastError.
  EXPECT_FALSE(CadencePlaySoundNamed("missing", 100, 100, 50));
  EXPECT_FALSE(CadenceLastError().empty());
}

// Files are looked up only through findResource. The error text must name the path that was
// refused.
TEST_F(CadenceRunTest, NamesTheLookupDoesNotFindAreNeverOpened) {
  Start(false);
  // Real files, reachable as raw paths, that the game's lookup does not give out.
  WriteFile(folder / "outside.wav", WaveFile(1, 22050, Tone(22050, 1.0)));
  const std::string absolute = (folder / "outside.wav").string();
  // The relative form is resolved against the current directory, so both spellings reach the same
  // file.
  const std::string relative = std::filesystem::relative(folder / "outside.wav").string();
  for (const std::string& name : {absolute, relative}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(CadencePlayMusicNamed(name));
    EXPECT_FALSE(CadenceIsPlaying());
    EXPECT_NE(CadenceLastError().find(name), std::string::npos);
    EXPECT_FALSE(CadencePlaySoundNamed(name, 100, 100, 50));
    EXPECT_NE(CadenceLastError().find(name), std::string::npos);
    EXPECT_FALSE(CadencePreloadSoundNamed(name));
  }
}

// The cases are a directory with a .mid name, a FIFO, and a character device. Each must be refused
// with its path in the error text.
TEST_F(CadenceRunTest, OnlyRegularFilesAreRead) {
  Start(false);
  std::filesystem::create_directories(folder / "folder.mid");
  const std::string fifo = (folder / "pipe.wav").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);  // opening it for reading would wait for a writer
  for (const std::string& path : {(folder / "folder.mid").string(), fifo, std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(CadencePlayMusic(path));
    EXPECT_NE(CadenceLastError().find(path), std::string::npos);
    EXPECT_FALSE(CadencePlaySound(path, 100, 100, 50));
    EXPECT_NE(CadenceLastError().find(path), std::string::npos);
  }
}

TEST_F(CadenceRunTest, BrokenMusicAnswersFalseWithTheMessage) {
  Start(false);
  // A header chunk declaring length 7 and then ending; the load fails with the MIDI error message.
  WriteFile(folder / "Music" / "bad.mid", std::vector<uint8_t>{'M', 'T', 'h', 'd', 0, 0, 0, 7});
  EXPECT_FALSE(CadencePlayMusicNamed("bad"));
  EXPECT_EQ(CadenceLastError(), "Invalid MIDI File");
  // A RIFF/WAVE header with nothing after it; this is reported with the wave message.
  WriteFile(folder / "bad.wav", std::vector<uint8_t>{'R', 'I', 'F', 'F', 9, 0, 0, 0, 'W', 'A', 'V', 'E'});
  EXPECT_FALSE(CadencePlayMusic((folder / "bad.wav").string()));
  EXPECT_EQ(CadenceLastError(), "Invalid wave file");
}

// At division 480 and 120 beats a minute, 0.96 ticks pass per millisecond. The song's end at tick
// 960 is reached about 1 s after the note starts.
TEST_F(CadenceRunTest, MidiMusicSoundsAndLoops) {
  Start();
  // One beat of a note, half a second at 120 beats a minute, then the song ends at tick 960.
  WriteFile(folder / "Music" / "song.mid",
            MidiFile(0, 480, {Track().Event(0, {0xC0, 0}).NoteOn(0, 0, 60).Event(480, {0x80, 60, 0}).End(480)}));
  ASSERT_TRUE(CadencePlayMusicNamed("song"));
  Seconds(0.9);
  EXPECT_FALSE(CadenceHasLooped());
  // After 0.9 s Position is a tick count, not seconds; it is past 600 and the song has not yet
  // looped.
  EXPECT_GT(CadencePosition(), 600);  // the tick
  Seconds(0.5);
  EXPECT_TRUE(CadenceHasLooped());
  EXPECT_TRUE(CadenceIsPlaying());
  const std::vector<float> mix = Finish();
  EXPECT_GT(Rms(Window(mix, 0.2, 0.6), 0), 0.01);  // the piano sounds
  // The first 0.1 s falls before the 140 ms point at which the start sequence lets the first note
  // through.
  EXPECT_LT(Rms(Window(mix, 0.0, 0.1), 0), 1e-4);  // the start sequence is silent
}

// The tone is 0.5 s long, so a loop is reported between the checks at 0.4 s and 0.8 s.
TEST_F(CadenceRunTest, Mp3MusicLoopsAndReportsIt) {
  WriteFile(folder / "tone.wav", WaveFile(1, 44100, Tone(44100, 0.5, 440.0, 0.5)));
  if (!MakeMp3(folder / "tone.wav", folder / "tone.mp3")) GTEST_SKIP() << "lame is not installed";
  Start();
  ASSERT_TRUE(CadencePlayMusic((folder / "tone.mp3").string()));
  Seconds(0.4);
  EXPECT_FALSE(CadenceHasLooped());
  Seconds(0.4);
  EXPECT_TRUE(CadenceHasLooped());
  EXPECT_TRUE(CadenceIsPlaying());
  // The tempo change and the 200 ms fade both take effect in the last 0.5 s. Those seconds end at
  // 1.3 s, where the window 1.1 to 1.3 s must be silent.
  ASSERT_TRUE(CadenceSetTempo(50));
  ASSERT_TRUE(CadenceFadeOut(200));
  Seconds(0.5);
  const std::vector<float> mix = Finish();
  EXPECT_NEAR(Rms(Window(mix, 0.1, 0.4), 0), 0.5 / std::sqrt(2.0), 0.03);
  EXPECT_GT(Rms(Window(mix, 0.55, 0.75), 0), 0.2);  // the second pass sounds as well
  EXPECT_LT(Rms(Window(mix, 1.1, 1.3), 0), 1e-4);   // faded out
}

TEST_F(CadenceRunTest, BrokenMp3AnswersFalse) {
  Start(false);
  std::vector<uint8_t> noise(4000);
  // Fixed filler bytes, so every run decodes the same input.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = uint8_t(i * 7919 % 251);
  WriteFile(folder / "noise.mp3", noise);
  EXPECT_FALSE(CadencePlayMusic((folder / "noise.mp3").string()));
  // The MP3 failure text is compared exactly, including its carriage return.
  EXPECT_EQ(CadenceLastError(), "DirectShow Error\r(VFW_E_UNSUPPORTED_STREAM)");
}

}  // namespace
