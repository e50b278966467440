// torvel-data render-audio, run as a program: the whole offline path from file to mix.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "audio/AudioTestSupport.h"

using namespace audiotest;

namespace {

// Exit code of the tool and everything it wrote to standard error.
struct ToolRun {
  int status;
  std::string errors;
};

// Runs the tool through the shell with a fixed soundfont path appended and standard error
// redirected into the temp folder, then reads that file back. A run that does not exit normally,
// such as one ended by a signal, reports -1, which matches no status a test expects.
ToolRun RenderAudio(const TempFolder& folder, const std::string& arguments) {
  const auto errors = folder / "stderr.txt";
  const std::string command = std::string(TORVEL_BINARY_DIR) + "/bin/torvel-data render-audio " + arguments +
                              " --soundfont /usr/share/sounds/sf2/TimGM6mb.sf2 2>" + errors.string();
  const int status = std::system(command.c_str());
  const std::vector<uint8_t> text = ReadFile(errors);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::string(text.begin(), text.end())};
}

// A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), about 0.354. Balance 0 puts the right
// channel 30 dB down, an amplitude ratio of 10^(-30/20) = 10^-1.5, about 0.032.
TEST(RenderAudioToolTest, WritesTheMixWithBalanceAndVolume) {
  TempFolder folder;
  WriteFile(folder / "tone.wav", WaveFile(1, 44100, Tone(44100, 0.5, 440.0, 0.5)));
  const ToolRun run = RenderAudio(folder, (folder / "tone.wav").string() + " -o " + (folder / "out.wav").string() +
                                              " --seconds 1.5 --volume 100 --balance 0");
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::vector<float> mix = ReadMixFile(folder / "out.wav");
  // Frames are interleaved stereo: 1.5 s at MixRate frames per second, two floats each.
  ASSERT_EQ(mix.size(), size_t(1.5 * platform::MixRate) * 2);
  const double left = Rms(mix, 0), right = Rms(mix, 1);
  EXPECT_NEAR(left, 0.5 / std::sqrt(2.0), 0.01);  // the music loops over the whole length
  EXPECT_NEAR(right / left, std::pow(10.0, -1.5), 0.005);
}

TEST(RenderAudioToolTest, RendersMidiMusic) {
  TempFolder folder;
  WriteFile(folder / "song.mid", MidiFile(0, 480, {Track().NoteOn(0, 0, 60).Event(960, {0x80, 60, 0}).End()}));
  const ToolRun run = RenderAudio(
      folder, (folder / "song.mid").string() + " -o " + (folder / "out.wav").string() + " --seconds 1 --tempo 200");
  ASSERT_EQ(run.status, 0) << run.errors;
  // Only checks that the left channel is not silent; an RMS above 0.001 means the synthesizer
  // produced sound.
  EXPECT_GT(Rms(ReadMixFile(folder / "out.wav"), 0), 0.001);
}

// A file the MIDI reader rejects must end the tool with status 1, and standard error must hold
// nothing but the player's message and a newline.
TEST(RenderAudioToolTest, ExitsWithThePlayersMessage) {
  TempFolder folder;
  WriteFile(folder / "bad.mid", std::vector<uint8_t>{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0});
  const ToolRun run =
      RenderAudio(folder, (folder / "bad.mid").string() + " -o " + (folder / "out.wav").string() + " --seconds 1");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, "Invalid MIDI File\n");
}

}  // namespace
