// The display playing a movie: the board shows each movie picture from the frame of the display
// at which it falls due, the sound goes through the mixer into the captured mix, the movie stands
// still while the window is inactive, and whatever way it ends the board and the state are put
// back.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "audio/MP3Player.h"
#include "files/GameFiles.h"
#include "graphics/TesselDraw.h"
#include "platform/VirtualKeys.h"
#include "platform/audio/AudioOutput.h"
#include "support/FakeHost.h"
#include "support/TempFolder.h"

namespace {

std::string Fixture(const std::string& name) {
  return std::string(TORVEL_SOURCE_DIR) + "/tests/fixtures/movie/" + name;
}

// A host whose window can lose the focus: while inactive, every wait for an event is one more
// chance to come back, after `inactiveWaits` of them.
class FocusHost final : public platform::Host {
 public:
  platform::Clock& GetClock() override { return clock; }
  bool IsHeadless() const override { return true; }
  void ApplyScreenMode(platform::ScreenMode, int) override {}
  void SetTitle(const std::string&) override {}
  void Present(const uint16_t*, int, int, int) override { ++presents; }
  bool IsActive() const override { return active; }
  int DesktopBitsPerPixel() const override { return 32; }
  bool PollEvent(platform::Event& event) override {
    if (queue.empty()) return false;
    event = queue.front();
    queue.erase(queue.begin());
    return true;
  }
  void WaitEvent() override {
    if (onWait) onWait();
    if (--inactiveWaits <= 0) active = true;
  }
  bool IsKeyDown(int) const override { return false; }
  bool IsMouseButtonDown(int) const override { return false; }
  std::optional<platform::JoystickCaps> JoystickCapabilities() override { return std::nullopt; }
  std::optional<platform::JoystickState> ReadJoystick() override { return std::nullopt; }
  void FrameEnded() override { NotifyFrameListeners(); }
  void ShowMessage(const std::string&, const std::string&) override {}

  FakeClock clock;
  bool active = true;
  int inactiveWaits = 0;
  std::function<void()> onWait;
  std::vector<platform::Event> queue;
  int presents = 0;
};

int Red8(uint16_t pixel) { return ((pixel >> 11) & 31) * 255 / 31; }

constexpr uint32_t kBackground = 0x204080;
// The movie goes to (10, 20), scaled from 64x48 to 128x96; its centre is (74, 68).
constexpr int kX = 10, kY = 20, kWidth = 128, kHeight = 96;

class MoviePlayback : public ::testing::Test {
 protected:
  void SetUp() override {
    // No runtime package from the user's settings: only the game folder counts.
    setenv("TORVEL_SETTINGS", (sandbox.Path() + "settings.ini").c_str(), 1);
    unsetenv("TORVEL_RUNTIMEPACKAGEPATH");
    savedGameFolder = GameFolder;
    std::filesystem::create_directories(game.Path() + "Movie");
    for (const char* name : {"good.avi", "garbage.avi"})
      std::filesystem::copy_file(Fixture(name), game.Path() + "Movie/" + name);
    SetGameFolder(game.Path(), "");
    draw.SetFrameRate(60);
    draw.SetMaxLag(20);
    draw.ResetTiming();
    draw.Board.FillRect(Bounds(0, 0, 320, 240), kBackground);
    before.assign(draw.Board.Pixels(), draw.Board.Pixels() + 320 * 240);
    host.AddFrameListener([this] { OnFrame(); });
  }
  void TearDown() override {
    GameFolder = savedGameFolder;
    unsetenv("TORVEL_SETTINGS");
  }

  // What each frame of the display showed: the movie's frame number (25 red per frame) at the
  // movie's centre, and whether the board outside the movie kept its picture.
  void OnFrame() {
    const uint16_t centre = draw.Board.ScanLine(kY + kHeight / 2)[kX + kWidth / 2];
    shown.push_back(static_cast<int>(std::lround(Red8(centre) / 25.0)));
    EXPECT_TRUE(draw.MoviePlaying());
    EXPECT_EQ(draw.MovieRect().Left, kX);
    EXPECT_EQ(draw.MovieRect().Bottom, kY + kHeight);
    EXPECT_EQ(draw.Board.ScanLine(kY - 1)[kX], before[(kY - 1) * 320 + kX]);
    EXPECT_EQ(draw.Board.ScanLine(kY + kHeight)[kX + kWidth], before[(kY + kHeight) * 320 + kX + kWidth]);
    if (output) output->RenderFrames(platform::MixRate / 60);
    if (onFrame) onFrame(int(shown.size()));
  }

  // Picture n of the AVI is due at n x 100 ms, frame f of the display at f x 1000/60 ms; the
  // movie lasts as long as its sound, 1020.5 ms, which is 62 frames.
  static std::vector<int> ExpectedPictures() {
    std::vector<int> expected;
    for (int f = 0; f < 62; ++f) expected.push_back(std::min(f / 6, 9));
    return expected;
  }

  void ExpectPutBack() {
    EXPECT_FALSE(draw.MoviePlaying());
    EXPECT_EQ(draw.MovieRect().Width(), 0);
    EXPECT_EQ(draw.MovieRect().Height(), 0);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), draw.Board.Pixels())) << "the board holds its picture again";
  }

  TempFolder sandbox, game;
  std::string savedGameFolder;
  FocusHost host;
  TTesselDraw draw{host};
  std::vector<uint16_t> before;
  std::vector<int> shown;
  std::unique_ptr<platform::AudioOutput> output;
  std::function<void(int)> onFrame;
};

TEST_F(MoviePlayback, EachPictureShowsFromTheFrameItFallsDue) {
  draw.PlayMovie(game.Path() + "Movie/good.avi", kX, kY, kWidth, kHeight);
  EXPECT_EQ(shown, ExpectedPictures());
  EXPECT_EQ(host.presents, 62);
  ExpectPutBack();
}

// The 16-bit stereo samples of a wave file that the capture wrote.
std::vector<int16_t> CapturedSamples(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::string text(bytes.begin(), bytes.end());
  const size_t data = text.find("data");
  if (data == std::string::npos) return {};
  std::vector<int16_t> samples((bytes.size() - data - 8) / 2);
  std::memcpy(samples.data(), bytes.data() + data + 8, samples.size() * 2);
  return samples;
}

// Loudness and 440 Hz sign changes of the left channel between two times (seconds).
struct Tone {
  double rms = 0;
  int crossings = 0;
};
Tone Measure(const std::vector<int16_t>& stereo, double from, double to) {
  Tone tone;
  const size_t first = size_t(from * platform::MixRate) * 2, last = size_t(to * platform::MixRate) * 2;
  for (size_t i = first; i < last && i < stereo.size(); i += 2) {
    tone.rms += double(stereo[i]) * stereo[i];
    if (i > first && (stereo[i] >= 0) != (stereo[i - 2] >= 0)) ++tone.crossings;
  }
  tone.rms = std::sqrt(tone.rms / double((last - first) / 2)) / 32768.0;
  return tone;
}

TEST_F(MoviePlayback, SoundGoesIntoTheCapturedMixInStepWithThePictures) {
  const std::string wav = sandbox.Path() + "mix.wav";
  output = platform::AudioOutput::StartOffline(wav);
  draw.MovieMixer = &output->GetMixer();
  draw.PlayMovie(game.Path() + "Movie/good.avi", kX, kY, kWidth, kHeight);
  EXPECT_EQ(shown, ExpectedPictures());
  output->RenderFrames(platform::MixRate / 2);  // half a second after the movie
  output.reset();

  const std::vector<int16_t> samples = CapturedSamples(wav);
  ASSERT_EQ(samples.size(), size_t(62 * 800 + 24000) * 2);
  const Tone during = Measure(samples, 0.1, 0.9);
  EXPECT_GT(during.rms, 0.05);
  EXPECT_NEAR(during.crossings, 2 * 440 * 0.8, 12);
  EXPECT_LT(Measure(samples, 1.1, 1.5).rms, 1e-4) << "the movie's voice is gone after it";
}

TEST_F(MoviePlayback, AnInactiveWindowHoldsPicturesAndSound) {
  output = platform::AudioOutput::StartOffline("");
  draw.MovieMixer = &output->GetMixer();
  // The window loses the focus after the 20th frame and comes back after 5 waits; meanwhile
  // the audio device goes on asking for sound, which must be silence.
  std::vector<float> meanwhile(800 * 2);
  float loudest = 0;
  host.onWait = [&] {
    output->GetMixer().Render(meanwhile.data(), 800);
    for (float v : meanwhile) loudest = std::max(loudest, std::fabs(v));
  };
  onFrame = [&](int frames) {
    if (frames == 20) {
      host.active = false;
      host.inactiveWaits = 5;
    }
  };
  draw.PlayMovie(game.Path() + "Movie/good.avi", kX, kY, kWidth, kHeight);
  EXPECT_TRUE(host.active);
  EXPECT_EQ(host.inactiveWaits, 0) << "all five waits were made";
  EXPECT_EQ(loudest, 0.0f);
  EXPECT_EQ(shown, ExpectedPictures()) << "no picture was skipped or shown longer";
}

TEST_F(MoviePlayback, TheResetKeyEndsTheMovieAndPutsEverythingBack) {
  output = platform::AudioOutput::StartOffline("");
  draw.MovieMixer = &output->GetMixer();
  draw.InMain = true;
  onFrame = [&](int frames) {
    if (frames != 10) return;
    platform::Event f12;
    f12.type = platform::Event::Type::KeyDown;
    f12.key = platform::vk::F12;
    host.queue.push_back(f12);
  };
  EXPECT_THROW(draw.PlayMovie(game.Path() + "Movie/good.avi", kX, kY, kWidth, kHeight), ETesselDrawReset);
  EXPECT_EQ(shown.size(), 10u);
  ExpectPutBack();
  std::vector<float> after(800 * 2);
  output->GetMixer().Render(after.data(), 800);
  EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](float v) { return v == 0.0f; })) << "its voice is gone";
}

TEST_F(MoviePlayback, MoviesThatCannotPlayRaiseTheGamesErrorAndChangeNothing) {
  const std::string outside = sandbox.Write("Movie/good.avi", "");
  std::filesystem::copy_file(Fixture("good.avi"), outside, std::filesystem::copy_options::overwrite_existing);
  struct {
    std::string path;
    std::string message;
  } cases[] = {
      {game.Path() + "Movie/garbage.avi", "DirectShow Error\r(VFW_E_INVALID_FILE_FORMAT)\r\"" + game.Path() +
                                              "Movie/garbage.avi\": Damaged movie headers."},
      // A good movie, but not one of the game: the resource lookup never returns it.
      {outside, "DirectShow Error\r(Unspecified error)\r\"" + outside +
                    "\" lies outside the game folder and the runtime package."},
      // What the lookup returns for a name it does not find.
      {"", "DirectShow Error\r(Unspecified error)\rThe movie was not found in the game folder or the runtime package."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      draw.PlayMovie(c.path, kX, kY, kWidth, kHeight);
      ADD_FAILURE() << "played";
    } catch (const EDirectShowError& error) {
      EXPECT_EQ(error.what(), c.message);
    }
    EXPECT_TRUE(shown.empty());
    ExpectPutBack();
  }
}

TEST_F(MoviePlayback, WithoutMoviesNothingPlays) {
  draw.UseMovie = false;
  draw.PlayMovie(game.Path() + "Movie/good.avi", kX, kY, kWidth, kHeight);
  EXPECT_TRUE(shown.empty());
  ExpectPutBack();
}

}  // namespace
