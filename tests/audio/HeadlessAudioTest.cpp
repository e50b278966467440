// Headless runs: the mix advances one frame's worth of samples per frame of the game, so what
// the game hears (and waits for) depends on frames only.
#include <gtest/gtest.h>

#include "audio/AudioTestSupport.h"
#include "audio/Cadence.h"
#include "platform/Host.h"

using namespace audiotest;

namespace {

TEST(HeadlessAudioTest, MixFollowsTheFramesOfTheGame) {
  TempFolder folder;
  WriteFile(folder / "song.wav", WaveFile(1, 22050, Tone(22050, 0.5)));
  WriteFile(folder / "song.mid", MidiFile(0, 480, {Track().NoteOn(0, 0, 60).End(480)}));  // 0.5 s
  auto host = platform::CreateHeadlessHost({});
  AudioStartOptions options;
  options.audioOutPath = (folder / "run.wav").string();
  options.soundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
  ASSERT_TRUE(CadenceStartup(*host, options));

  ASSERT_TRUE(CadencePlayMusic((folder / "song.mid").string()));
  int frames = 0;
  // The inn's wait: while the music plays and has not looped, at most 600 frames.
  while (CadenceIsPlaying() && !CadenceHasLooped() && frames < 600) {
    host->FrameEnded();
    ++frames;
  }
  // Half a second of ticks from the skipped lead-in (a quarter beat) plus the start sequence.
  EXPECT_GE(frames, 30);
  EXPECT_LE(frames, 45);
  ASSERT_TRUE(CadencePlayMusic((folder / "song.wav").string()));
  for (int i = 0; i < 61; ++i) host->FrameEnded();
  EXPECT_EQ(CadencePosition(), 0);  // 61 frames into a half-second loop: 0.0167 s
  CadenceShutdown();
  host->FrameEnded();  // the listener outlives the front without harm

  const std::vector<float> mix = ReadMixFile(folder / "run.wav");
  EXPECT_EQ(mix.size(), size_t(frames + 61) * 800 * 2);
}

TEST(HeadlessAudioTest, SameFramesGiveTheSameSound) {
  TempFolder folder;
  WriteFile(folder / "song.mid",
            MidiFile(0, 480, {Track().NoteOn(0, 0, 60).NoteOn(240, 0, 64).NoteOn(240, 0, 67).End(480)}));
  auto run = [&](const std::string& out) {
    auto host = platform::CreateHeadlessHost({});
    AudioStartOptions options;
    options.audioOutPath = (folder / out).string();
    options.soundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    CadenceStartup(*host, options);
    CadencePlayMusic((folder / "song.mid").string());
    for (int i = 0; i < 90; ++i) host->FrameEnded();
    CadenceFadeOut(500);
    for (int i = 0; i < 60; ++i) host->FrameEnded();
    CadenceShutdown();
    return ReadFile(folder / out);
  };
  const std::vector<uint8_t> first = run("a.wav"), second = run("b.wav");
  EXPECT_EQ(first.size(), 44u + 150 * 800 * 4);
  EXPECT_TRUE(first == second);
}

}  // namespace
