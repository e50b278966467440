// Wave files: the reader, the four voices of a buffer, and what volume, balance, tempo and
// fades do to the rendered sound.
#include <gtest/gtest.h>

#include <cstdlib>

#include "audio/AudioTestSupport.h"
#include "audio/WavePlayer.h"

using namespace audiotest;

namespace {

// Round trip through WaveFile and ReadWaveFile. Every sample is a multiple of 256, so 8-bit
// storage loses nothing: 32512 is 127 x 256 and -32768 is -128 x 256, and both come back exactly.
TEST(WaveFileTest, ReadsPcmOfEveryWidth) {
  const std::vector<int16_t> samples = {0, 256, -256, 32512, -32768, 1280};
  const platform::PcmData sixteen = ReadWaveFile(WaveFile(2, 22050, samples));
  EXPECT_EQ(sixteen.channels, 2);
  EXPECT_EQ(sixteen.rate, 22050);
  EXPECT_EQ(sixteen.samples, samples);
  // 8-bit data is unsigned and keeps the top byte.
  const platform::PcmData eight = ReadWaveFile(WaveFile(1, 8000, samples, 8));
  EXPECT_EQ(eight.channels, 1);
  EXPECT_EQ(eight.samples, samples);
}

TEST(WaveFileTest, SkipsOtherChunksAndTheirPadBytes) {
  std::vector<uint8_t> file = WaveFile(1, 11025, {100, 200, 300});
  // A "LIST" chunk of 3 bytes plus its pad byte between "fmt " and "data".
  const std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  // 12 bytes of RIFF header, then the 8-byte header of the fmt chunk and an 18-byte body as
  // WaveFile writes it, so the list lands right before the data chunk.
  file.insert(file.begin() + 12 + 8 + 18, list.begin(), list.end());
  EXPECT_EQ(ReadWaveFile(file).samples, (std::vector<int16_t>{100, 200, 300}));
}

// Each case is a copy of one valid file with a single change; the lambda never alters good itself.
TEST(WaveFileTest, RejectsWhatIsNotPlainOrAdpcmWave) {
  const std::vector<uint8_t> good = WaveFile(1, 22050, Tone(22050, 0.01));
  auto with = [&](size_t at, uint8_t value) {
    auto file = good;
    file[at] = value;
    return file;
  };
  auto shortData = good;
  shortData.resize(good.size() - 10);  // the data chunk claims more than the file holds
  const std::vector<std::vector<uint8_t>> cases = {
      with(0, 'X'),    // not RIFF
      with(8, 'X'),    // not WAVE
      with(12, 'X'),   // no "fmt " chunk
      with(20, 3),     // IEEE float
      with(20, 0x55),  // MPEG layer 3 in a wave file
      with(38, 'X'),   // no "data" chunk
      shortData,
      std::vector<uint8_t>(good.begin(), good.begin() + 30),  // ends inside the format
      {},
  };
  // Every case must throw EInvalidWaveFile with that exact message; a case that reads without
  // throwing is reported by its index. Three channels are a different failure, with their own
  // exception type.
  for (size_t i = 0; i < cases.size(); ++i) {
    try {
      ReadWaveFile(cases[i]);
      ADD_FAILURE() << "case " << i << " was read";
    } catch (const EInvalidWaveFile& e) {
      EXPECT_STREQ(e.what(), "Invalid wave file") << i;
    }
  }
  EXPECT_THROW(ReadWaveFile(WaveFile(3, 22050, {1, 2, 3})), EDirectSoundError);  // three channels
}

// Runs sox; false when it is missing or fails.
bool Sox(const std::string& arguments) { return std::system(("sox " + arguments + " 2>/dev/null").c_str()) == 0; }

// sox encodes a 16-bit tone to Microsoft ADPCM and decodes it back to 16-bit PCM. Our reader
// decodes the same ADPCM file, and the two decodings and the original are then compared. The test
// needs sox on the path.
TEST(WaveFileTest, MicrosoftAdpcmSoundsLikeItsPcmOriginal) {
  TempFolder folder;
  const std::vector<int16_t> original = Tone(22050, 0.5, 440.0, 0.5);
  WriteFile(folder / "pcm.wav", WaveFile(1, 22050, original));
  ASSERT_TRUE(Sox((folder / "pcm.wav").string() + " -e ms-adpcm " + (folder / "adpcm.wav").string()));
  ASSERT_TRUE(Sox((folder / "adpcm.wav").string() + " -e signed -b 16 " + (folder / "sox.wav").string()));

  const platform::PcmData ours = ReadWaveFile(ReadFile(folder / "adpcm.wav"));
  const platform::PcmData theirs = ReadWaveFile(ReadFile(folder / "sox.wav"));
  EXPECT_EQ(ours.rate, 22050);
  EXPECT_EQ(ours.channels, 1);
  // ADPCM works in blocks, so the decoded length can differ from the original; up to 1024 samples
  // short is accepted.
  ASSERT_GE(ours.samples.size(), original.size() - 1024);
  ASSERT_EQ(ours.samples.size(), theirs.samples.size());
  // The same decoding as sox's, and close to the original (ADPCM loses a little).
  double error = 0, signal = 0;
  int maxDifference = 0;
  for (size_t i = 0; i < ours.samples.size(); ++i) {
    maxDifference = std::max(maxDifference, std::abs(ours.samples[i] - theirs.samples[i]));
    // Samples past the original's end, if any, count in the sox comparison but not in the
    // signal-to-noise figure.
    if (i < original.size()) {
      error += std::pow(ours.samples[i] - original[i], 2.0);
      signal += std::pow(double(original[i]), 2.0);
    }
  }
  EXPECT_LE(maxDifference, 2);
  // A signal-to-error power ratio of 100 gives 20 dB, so the error power must stay under a
  // hundredth of the signal's.
  EXPECT_GT(10.0 * std::log10(signal / error), 20.0);  // signal to noise in decibels
}

TEST(WaveFileTest, BrokenAdpcmGivesSilenceOrAnError) {
  TempFolder folder;
  WriteFile(folder / "pcm.wav", WaveFile(1, 22050, Tone(22050, 0.2)));
  ASSERT_TRUE(Sox((folder / "pcm.wav").string() + " -e ms-adpcm " + (folder / "adpcm.wav").string()));
  std::vector<uint8_t> file = ReadFile(folder / "adpcm.wav");
  // Scramble the block headers and the coefficient table.
  for (size_t i = 20; i < file.size(); i += 97) file[i] ^= 0xA5;
  // Either outcome passes. The reader may return a bounded number of samples, at most four per
  // file byte plus 65536. It may instead throw one of the two reader errors, and for the ACM error
  // the exact message is checked.
  try {
    const platform::PcmData pcm = ReadWaveFile(file);
    EXPECT_LE(pcm.samples.size(), file.size() * 4 + 65536);
  } catch (const EAcmError& e) {
    EXPECT_STREQ(e.what(), "ACM Error\r(ACMERR_NOTPOSSIBLE)");
  } catch (const EInvalidWaveFile&) {
  }
}

// The cases fit attenuation = (volume x fadeLevel / 100, truncated) x 35 - 3500 hundredths of a
// decibel, with -10000 when either factor is 0. For example, 50 at 50 gives 25 x 35 - 3500 =
// -2625, and 1 at 100 gives 35 - 3500 = -3465.
TEST(SoundLevelTest, AttenuationIsSilentOnlyWhenNothingIsLeft) {
  struct Case {
    int volume, fadeLevel, hundredthsDb;
  };
  for (const Case& c : {Case{100, 100, 0}, Case{1, 100, -3465}, Case{50, 50, -2625},
                        Case{50, 1, -3500},  // volume x level is 50, only its hundredth is 0
                        Case{0, 100, -10000}, Case{100, 0, -10000}})
    EXPECT_EQ(VolumeToAttenuation(c.volume, c.fadeLevel), c.hundredthsDb) << c.volume << " at " << c.fadeLevel;
}

// Each test gets its own folder, mixer and buffer. The buffer is built on the mixer, so mixer must
// stay declared before buffer for member initialisation to see it constructed.
class WaveBufferTest : public ::testing::Test {
 protected:
  void Load(const std::vector<uint8_t>& wave) {
    WriteFile(folder / "sound.wav", wave);
    buffer.LoadFromFile((folder / "sound.wav").string());
  }
  TempFolder folder;
  platform::Mixer mixer;
  TWaveBuffer buffer{mixer};
};

// Four plays 100 ms apart fill the four voices, so voice 0 has played 0.4 s and voice 3 has played
// 0.1 s. The fifth play takes voice 0, the oldest, and restarts it. After another 100 ms it is at
// 0.1 s, voice 1 has reached 0.4 s, and NextVoice points at voice 1, now the oldest.
TEST_F(WaveBufferTest, FifthPlayRestartsTheOldestVoice) {
  Load(WaveFile(1, 22050, Tone(22050, 2.0)));
  for (int i = 0; i < 4; ++i) {
    buffer.Play(100, 100, false, 50);
    RenderMs(mixer, 100);
  }
  EXPECT_NEAR(buffer.VoicePosition(0), 0.4, 0.001);
  EXPECT_NEAR(buffer.VoicePosition(3), 0.1, 0.001);
  buffer.Play(100, 100, false, 50);
  RenderMs(mixer, 100);
  EXPECT_NEAR(buffer.VoicePosition(0), 0.1, 0.001);
  EXPECT_NEAR(buffer.VoicePosition(1), 0.4, 0.001);
  EXPECT_EQ(buffer.NextVoice, 1);
}

struct TempoCase {
  int rate;
  int tempo;
  double secondsAfterOne;  // source seconds played in one second
};

class WaveTempoTest : public WaveBufferTest, public ::testing::WithParamInterface<TempoCase> {};

TEST_P(WaveTempoTest, TempoScalesThePlaybackRate) {
  Load(WaveFile(1, GetParam().rate, Tone(GetParam().rate, 3.0)));
  buffer.Play(100, GetParam().tempo, false, 50);
  RenderMs(mixer, 1000);
  EXPECT_NEAR(buffer.Position(), GetParam().secondsAfterOne, 0.0005);
}

INSTANTIATE_TEST_SUITE_P(Rates, WaveTempoTest,
                         ::testing::Values(TempoCase{22050, 100, 1.0}, TempoCase{22050, 50, 0.5},
                                           TempoCase{22050, 200, 2.0},
                                           TempoCase{8000, 1, 100.0 / 8000.0}));  // held at 100 Hz

// Each measurement plays looping, renders 4800 frames and stops, so the next one starts fresh.
// Balance 50 is centred, while 0 and 100 drop the far channel by 30 dB, 10^-1.5 in amplitude.
// Volume 50 gives -17.5 dB, which is 10^-0.875, and volume 0 is exact silence.
TEST_F(WaveBufferTest, BalanceAndVolumeFollowTheDecibelRules) {
  Load(WaveFile(1, 48000, Tone(48000, 1.0, 1000.0, 0.5)));
  auto levels = [&](int volume, int balance) {
    buffer.Play(volume, 100, true, balance);
    std::vector<float> mix = RenderFrames(mixer, 4800);
    buffer.Stop();
    return std::pair(Rms(mix, 0), Rms(mix, 1));
  };
  const auto [fullLeft, fullRight] = levels(100, 50);
  EXPECT_NEAR(fullLeft, 0.5 / std::sqrt(2.0), 0.01);
  EXPECT_NEAR(fullRight, fullLeft, 1e-6);
  const auto [left0, right0] = levels(100, 0);  // pan -3000: right 30 dB down
  EXPECT_NEAR(left0, fullLeft, 1e-6);
  EXPECT_NEAR(right0 / fullLeft, std::pow(10.0, -1.5), 0.001);
  const auto [left100, right100] = levels(100, 100);
  EXPECT_NEAR(left100 / fullLeft, std::pow(10.0, -1.5), 0.001);
  EXPECT_NEAR(right100, fullLeft, 1e-6);
  const auto [half, halfRight] = levels(50, 50);  // 50 x 35 - 3500 = -17.5 dB
  EXPECT_NEAR(half / fullLeft, std::pow(10.0, -0.875), 0.001);
  const auto [none, noneRight] = levels(0, 50);
  EXPECT_EQ(none, 0.0);
}

// Ten updates with 50 ms of mixing each span the 500 ms fade, so the second block is silent while
// the voice still counts as playing. A 1000 ms fade-in then stands near half after 500 ms and one
// Update.
TEST_F(WaveBufferTest, FadeOutReachesSilenceAndFadeInIsNotRestarted) {
  Load(WaveFile(1, 48000, Tone(48000, 1.0, 1000.0, 0.5)));
  buffer.Play(100, 100, true, 50);
  buffer.FadeOut(500);
  std::vector<float> early = RenderFrames(mixer, 4800);
  for (int i = 0; i < 10; ++i) buffer.Update(), RenderMs(mixer, 50);
  std::vector<float> late = RenderFrames(mixer, 4800);
  EXPECT_GT(Rms(early, 0), 0.1);
  EXPECT_EQ(Rms(late, 0), 0.0);
  EXPECT_TRUE(buffer.IsPlaying());

  buffer.FadeIn(1000);
  RenderMs(mixer, 500);
  buffer.Update();
  const int level = buffer.Voices[0].Fade.FadeLevel;
  buffer.FadeIn(1000);  // ignored while fading in
  EXPECT_EQ(buffer.Voices[0].Fade.FadeLevel, level);
  EXPECT_NEAR(level, 50, 1);
}

// No Update is called here, yet the fade reaches 0 within 400 ms of mixing, so the player's own
// timer advanced it. The buffer count is set to 16 and back to 4, and each value is read back
// through BufferCount.
TEST_F(WaveBufferTest, PlayerTimerAdvancesFadesOfItsBuffers) {
  TWavePlayer player(mixer);
  player.SetBufferCount(16);
  EXPECT_EQ(player.BufferCount(), 16);
  WriteFile(folder / "tone.wav", WaveFile(1, 48000, Tone(48000, 1.0)));
  player.MusicBuffer->LoadFromFile((folder / "tone.wav").string());
  player.MusicBuffer->Play(100, 100, true, 50);
  player.MusicBuffer->FadeOut(300);
  RenderMs(mixer, 400);
  EXPECT_EQ(player.MusicBuffer->Voices[0].Fade.FadeLevel, 0);
  player.SetBufferCount(4);
  EXPECT_EQ(player.BufferCount(), 4);
}

// A 0.25 s sound looped for 0.3 s wraps to 0.05 s. Played once for the same time it ends, and its
// position reads 0.
TEST_F(WaveBufferTest, LoopingVoiceWrapsAndStoppedVoiceEnds) {
  Load(WaveFile(1, 48000, Tone(48000, 0.25)));
  buffer.Play(100, 100, true, 50);
  RenderMs(mixer, 300);
  EXPECT_TRUE(buffer.IsPlaying());
  EXPECT_NEAR(buffer.Position(), 0.05, 0.001);
  buffer.Stop();
  buffer.Play(100, 100, false, 50);
  RenderMs(mixer, 300);
  EXPECT_FALSE(buffer.IsPlaying());
  EXPECT_EQ(buffer.Position(), 0.0);
}

}  // namespace
