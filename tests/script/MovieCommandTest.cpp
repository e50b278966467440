// The play-movie command: where the movie goes, what happens to wave and other music around it,
// and that the wave player's system sounds come back also when the movie fails.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "audio/MP3Player.h"
#include "files/GameFiles.h"
#include "graphics/TesselDraw.h"
#include "input/MultiInput.h"
#include "scenebase/LcfScene.h"
#include "script/ScriptFixture.h"
#include "support/FakeHost.h"
#include "support/TempFolder.h"
#include "world/RunGlobals.h"

using namespace scripttest;

namespace {

// Writes down every call of the system state to the audio front.
class AudioLog : public TSystemAudio {
 public:
  // The log keeps only music starts, fades, stops and sound preloads; volume, tempo, balance and
  // played sounds are dropped so that the expected call lists stay short.
  void PlayMusic(const std::string& name) override { calls.push_back("play " + name); }
  void FadeInMusic(int ms) override { calls.push_back("fade in " + std::to_string(ms)); }
  void SetMusicVolume(int) override {}
  void SetMusicTempo(int) override {}
  void SetMusicBalance(int) override {}
  void FadeOutMusic(int ms) override { calls.push_back("fade out " + std::to_string(ms)); }
  void StopMusic() override { calls.push_back("stop"); }
  void PlaySound(const std::string&, int, int, int) override {}
  void PreloadSound(const std::string& name) override { calls.push_back("preload " + name); }
  void UnloadSound(const std::string&) override {}
  std::vector<std::string> calls;
};

constexpr int kPlayMovie = 11560;

class MovieCommand : public ScriptFixture {
 protected:
  void SetUp() override {
    ScriptFixture::SetUp();
    setenv("TORVEL_SETTINGS", (sandbox.Path() + "settings.ini").c_str(), 1);
    unsetenv("TORVEL_RUNTIMEPACKAGEPATH");
    // GameFolder is a global that SetGameFolder changes, so it is saved here and restored in
    // TearDown.
    savedGameFolder = GameFolder;
    std::filesystem::create_directories(game.Path() + "Movie");
    // The movie is copied in as Intro.avi, yet the tests name it "intro" and "INTRO", and both are
    // found.
    std::filesystem::copy_file(std::string(TORVEL_SOURCE_DIR) + "/tests/fixtures/movie/good.avi",
                               game.Path() + "Movie/Intro.avi");
    // Waves exists as a .wav file and Tune as a .mid file; the tests expect the movie command to
    // treat these two differently.
    game.Write("Music/Waves.wav", std::string("RIFF\x24\0\0\0WAVE", 12));
    game.Write("Music/Tune.mid", std::string("MThd\0\0\0\x06", 8));
    SetGameFolder(game.Path(), "");
    draw.SetFrameRate(60);
    GameDraw = &draw;
    system->Audio = &log;
    // Each system sound from ssCursor to ssBuzzer gets the name "Sound" plus its index, which
    // Preloads expects as Sound0 to Sound3.
    for (int k = ssCursor; k <= ssBuzzer; ++k) system->SoundOverrides[k].Name = "Sound" + std::to_string(k);
    // The listener runs for each frame the host ends; it counts frames and keeps the rectangle the
    // movie was last drawn in.
    host.AddFrameListener([this] {
      ++moviesFrames;
      rect = draw.MovieRect();
    });
  }
  void TearDown() override {
    GameDraw = nullptr;
    GameFolder = savedGameFolder;
    unsetenv("TORVEL_SETTINGS");
    ScriptFixture::TearDown();
  }

  // Clearing the log here leaves only the calls the movie command makes.
  void CurrentMusic(const std::string& name, int fadeIn) {
    system->CurrentMusic.Name = name;
    system->CurrentMusic.FadeIn = fadeIn;
    system->MusicStopped = 0;
    log.calls.clear();
  }
  void Run(const TLcfEventScriptLine& line) {
    fg.StartScript(0, Script({line}));
    // At most five interpreter frames pass, yet all 62 movie frames are counted, so the movie
    // plays out within the command.
    for (int i = 0; i < 5 && fg.IsRunning(); ++i) Frame(fg);
  }
  static std::vector<std::string> Preloads() {
    return {"preload Sound0", "preload Sound1", "preload Sound2", "preload Sound3"};
  }

  TempFolder sandbox, game;
  std::string savedGameFolder;
  FakeHost host;
  TTesselDraw draw{host};
  AudioLog log;
  TLcfgScripter fg;
  int moviesFrames = 0;
  TRect rect;
};

TEST_F(MovieCommand, WaveMusicStopsForTheMovieAndStartsAgainWithoutFadingIn) {
  CurrentMusic("Waves", 1500);
  // The first parameter chooses a constant position (0) or variables (1, reading variables 3 and
  // 4); the others give left, top, width and height.
  Run(L(kPlayMovie, 0, {0, 16, 24, 96, 72}, "intro"));
  EXPECT_FALSE(fg.IsRunning());
  EXPECT_EQ(moviesFrames, 62) << "the whole movie played";
  EXPECT_EQ(rect.Left, 16);
  EXPECT_EQ(rect.Top, 24);
  EXPECT_EQ(rect.Width(), 96);
  EXPECT_EQ(rect.Height(), 72);
  std::vector<std::string> expected = {"fade out 0"};
  for (const auto& preload : Preloads()) expected.push_back(preload);
  expected.insert(expected.end(), {"play Waves", "fade in 0"});
  EXPECT_EQ(log.calls, expected);
  EXPECT_EQ(system->CurrentMusic.FadeIn, 0);
}

TEST_F(MovieCommand, OtherMusicPlaysOnAndThePositionMayComeFromVariables) {
  CurrentMusic("Tune", 800);
  system->SetVariable(3, -8);
  system->SetVariable(4, 200);
  Run(L(kPlayMovie, 0, {1, 3, 4, 320, 240}, "INTRO"));
  EXPECT_EQ(moviesFrames, 62);
  EXPECT_EQ(rect.Left, -8);
  EXPECT_EQ(rect.Top, 200);
  EXPECT_EQ(log.calls, Preloads()) << "the tune is neither stopped nor started again";
  EXPECT_EQ(system->CurrentMusic.FadeIn, 0);
  EXPECT_EQ(system->MusicStopped, 0);
}

TEST_F(MovieCommand, AMovieThatFailsStillBringsTheSystemSoundsBack) {
  // Broken.avi has a header without playable content, Missing does not exist, and "../Movie/Intro"
  // points outside the Movie folder; each of the three throws.
  game.Write("Movie/Broken.avi", "RIFF\x10\0\0\0AVI nothing here");
  for (const char* name : {"Broken", "Missing", "../Movie/Intro"}) {
    SCOPED_TRACE(name);
    CurrentMusic("Waves", 1500);
    EXPECT_THROW(Run(L(kPlayMovie, 0, {0, 0, 0, 320, 240}, name)), EDirectShowError);
    std::vector<std::string> expected = {"fade out 0"};
    for (const auto& preload : Preloads()) expected.push_back(preload);
    EXPECT_EQ(log.calls, expected) << "the music is not started again after an error";
    // The stored fade-in keeps 1500 because the music is never started again.
    EXPECT_EQ(system->CurrentMusic.FadeIn, 1500);
    EXPECT_EQ(moviesFrames, 0);
  }
}

}  // namespace
