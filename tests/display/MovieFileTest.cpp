// The movie decoder on our own small movies (tests/fixtures/movie/make-fixtures.sh): which
// picture is due when, how the picture is scaled, what the sound track sounds like, and what
// damaged, foreign and unreadable files do.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/movie/FFmpegLibrary.h"
#include "platform/movie/MovieFile.h"
#include "support/TempFolder.h"

namespace {

using platform::EMovieError;
using platform::MovieFile;
using platform::MovieSound;

std::string Fixture(const std::string& name) {
  return std::string(TORVEL_SOURCE_DIR) + "/tests/fixtures/movie/" + name;
}

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int Red8(uint16_t pixel) { return ((pixel >> 11) & 31) * 255 / 31; }
int Green8(uint16_t pixel) { return ((pixel >> 5) & 63) * 255 / 63; }
int Blue8(uint16_t pixel) { return (pixel & 31) * 255 / 31; }

// The fixture pictures carry their frame number in red, 25 per frame (in the MPEG, the number
// modulo 10).
int FrameNumber(const MovieFile& movie) {
  const uint16_t* picture = movie.Picture();
  if (!picture) return -1;
  const uint16_t centre = picture[(movie.Height() / 2) * movie.Width() + movie.Width() / 2];
  return static_cast<int>(std::lround(Red8(centre) / 25.0));
}

struct GoodMovie {
  const char* file;
  double firstMs;  // the first picture falls due (the MPEG's sound starts a little earlier)
  double frameMs;  // one picture lasts this long
  int frames;
  int numberCycle;  // frame numbers in red repeat after this many
};

const GoodMovie kGoodMovies[] = {{"good.avi", 0.0, 100.0, 10, 100}, {"good.mpg", 15.0, 40.0, 25, 10}};

TEST(MovieFile, EachPictureShowsFromItsOwnTimeUntilTheNext) {
  for (const GoodMovie& good : kGoodMovies) {
    SCOPED_TRACE(good.file);
    auto movie = MovieFile::OpenFile(Fixture(good.file), 64, 48, MovieSound::Skip);
    ASSERT_TRUE(movie->HasPicture());
    EXPECT_TRUE(movie->HasSound());
    EXPECT_EQ(movie->Picture() != nullptr, good.firstMs == 0) << "a picture due at once is ready on opening";
    if (good.firstMs > 0) {
      movie->AdvanceTo(good.firstMs - 1);
      EXPECT_EQ(movie->Picture(), nullptr);
    }
    for (int k = 0; k < good.frames; ++k) {
      // Just after a picture falls due, and just before the next one does.
      for (double ms : {good.firstMs + k * good.frameMs + 1, good.firstMs + (k + 1) * good.frameMs - 1}) {
        movie->AdvanceTo(ms);
        EXPECT_EQ(FrameNumber(*movie), k % good.numberCycle) << ms << " ms";
        EXPECT_FALSE(movie->EndedAt(ms)) << ms << " ms";
      }
    }
    const double after = good.firstMs + good.frames * good.frameMs + 30;
    movie->AdvanceTo(after);
    EXPECT_TRUE(movie->EndedAt(after));
  }
}

TEST(MovieFile, PictureIsScaledToTheAskedSizeKeepingItsOrientation) {
  // The fixture's green grows to the right (4 per column of 64) and blue downwards (5 per row).
  auto movie = MovieFile::OpenFile(Fixture("good.avi"), 160, 96, MovieSound::Skip);
  ASSERT_EQ(movie->Width(), 160);
  ASSERT_EQ(movie->Height(), 96);
  const uint16_t* p = movie->Picture();
  ASSERT_NE(p, nullptr);
  auto at = [&](int x, int y) { return p[y * 160 + x]; };
  // Column 150 of 160 is column 60 of 64: green about 240; row 90 of 96 is row 45 of 48: blue
  // about 225. Lossy coding is allowed a little slack.
  EXPECT_NEAR(Green8(at(150, 48)), 240, 16);
  EXPECT_NEAR(Green8(at(8, 48)), 12, 16);
  EXPECT_NEAR(Blue8(at(80, 90)), 225, 16);
  EXPECT_NEAR(Blue8(at(80, 4)), 10, 16);
}

TEST(MovieFile, ASizeThatCannotBeShownGivesNoPictureButTheSameLength) {
  for (int width : {0, -5, MovieFile::MaxPictureSide + 1}) {
    SCOPED_TRACE(width);
    auto movie = MovieFile::OpenFile(Fixture("good.avi"), width, 48, MovieSound::Skip);
    movie->AdvanceTo(500);
    EXPECT_EQ(movie->Picture(), nullptr);
    EXPECT_FALSE(movie->EndedAt(990));
    // The sound's last ADPCM block runs to 1020 ms.
    movie->AdvanceTo(1030);
    EXPECT_TRUE(movie->EndedAt(1030));
  }
}

// Renders the movie's sound through a mixer, a game frame (800 frames of audio) per step, as the
// headless output does.
std::vector<float> RenderSound(MovieFile& movie, platform::Mixer& mixer, int gameFrames) {
  std::vector<float> out;
  std::vector<float> block(800 * 2);
  for (int k = 0; k < gameFrames; ++k) {
    movie.AdvanceTo(k * 1000.0 / 60.0);
    mixer.Render(block.data(), 800);
    out.insert(out.end(), block.begin(), block.end());
  }
  return out;
}

TEST(MovieFile, SoundIsTheTrackResampledToTheMixerAndEndsWithIt) {
  for (const GoodMovie& good : kGoodMovies) {
    SCOPED_TRACE(good.file);
    auto movie = MovieFile::OpenFile(Fixture(good.file), 64, 48, MovieSound::Decode);
    platform::Mixer mixer;
    auto source = movie->TakeSoundSource();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(movie->TakeSoundSource(), nullptr) << "the source is handed out once";
    EXPECT_EQ(source->Channels(), 2);
    EXPECT_EQ(source->Rate(), platform::MixRate);
    const platform::VoiceId voice = mixer.CreateStreamVoice(std::move(source));
    mixer.Play(voice, false);

    // 0.2 s to 0.8 s of the movie: a 440 Hz tone, so 2 x 440 x 0.6 sign changes, clearly loud.
    const std::vector<float> sound = RenderSound(*movie, mixer, 90);
    double energy = 0;
    int crossings = 0;
    const size_t from = size_t(0.2 * platform::MixRate) * 2, to = size_t(0.8 * platform::MixRate) * 2;
    for (size_t i = from; i < to; i += 2) {
      energy += double(sound[i]) * sound[i];
      if (i > from && (sound[i] >= 0) != (sound[i - 2] >= 0)) ++crossings;
    }
    const double rms = std::sqrt(energy / double((to - from) / 2));
    EXPECT_GT(rms, 0.05);
    EXPECT_NEAR(crossings, 2 * 440 * 0.6, 12);
    // A second of sound, then the voice stops by itself.
    EXPECT_FALSE(mixer.IsPlaying(voice));
    EXPECT_TRUE(movie->EndedAt(1100));
  }
}

TEST(MovieFile, TruncatedMoviePlaysWhatIsThereAndEnds) {
  auto movie = MovieFile::OpenFile(Fixture("truncated.avi"), 64, 48, MovieSound::Decode);
  int lastFrame = -1;
  double ms = 0;
  for (; ms < 5000 && !movie->EndedAt(ms); ms += 1000.0 / 60.0) {
    movie->AdvanceTo(ms);
    lastFrame = std::max(lastFrame, FrameNumber(*movie));
  }
  EXPECT_LT(ms, 1000.0) << "the cut movie ends before the whole one would";
  EXPECT_GE(lastFrame, 2);
  EXPECT_LT(lastFrame, 9);
}

TEST(MovieFile, MoviesThatCannotBePlayedRaiseTheirCause) {
  TempFolder folder;
  const std::string fifo = folder.Path() + "pipe.avi";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct {
    std::string path;
    const char* code;
  } cases[] = {
      {Fixture("garbage.avi"), EMovieError::kInvalidFormat},
      {folder.Write("empty.avi", ""), EMovieError::kInvalidFormat},
      // A picture file under a movie's name: no movie container.
      {folder.Write("picture.avi", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(200, '\0')),
       EMovieError::kInvalidFormat},
      {folder.Path() + "missing.avi", EMovieError::kUnreadable},
      {folder.Path(), EMovieError::kUnreadable},
      {fifo, EMovieError::kUnreadable},  // opened without waiting for a writer
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      MovieFile::OpenFile(c.path, 64, 48, MovieSound::Decode);
      ADD_FAILURE() << "opened";
    } catch (const EMovieError& error) {
      EXPECT_EQ(error.Code(), c.code);
    }
  }
}

// Playing whatever opens to its end (or the error at opening): never a crash or an endless movie.
void PlayToEndOrRefuse(std::vector<uint8_t> bytes) {
  std::unique_ptr<MovieFile> movie;
  try {
    movie = MovieFile::OpenBytes(std::move(bytes), 32, 24, MovieSound::Decode);
  } catch (const EMovieError&) {
    return;
  }
  auto source = movie->TakeSoundSource();
  std::vector<int16_t> sink(4096 * 2);
  double ms = 0;
  for (; ms < 60000 && !movie->EndedAt(ms); ms += 1000.0 / 60.0) {
    movie->AdvanceTo(ms);
    if (source) source->Read(sink.data(), 800);
  }
  EXPECT_LT(ms, 60000) << "still playing after a minute";
}

TEST(MovieFile, DamagedFramesAndHeadersEndTheMovieOrRefuseIt) {
  PlayToEndOrRefuse(ReadAll(Fixture("damaged.avi")));
  // The good movie with every 97th byte flipped, headers included.
  std::vector<uint8_t> bytes = ReadAll(Fixture("good.avi"));
  ASSERT_FALSE(bytes.empty());
  for (size_t i = 13; i < bytes.size(); i += 97) bytes[i] ^= 0xA5;
  PlayToEndOrRefuse(bytes);
  // Every cut of the headers.
  const std::vector<uint8_t> good = ReadAll(Fixture("good.mpg"));
  for (size_t cut : {size_t(4), size_t(12), size_t(100), size_t(2048), good.size() / 2})
    PlayToEndOrRefuse(std::vector<uint8_t>(good.begin(), good.begin() + ptrdiff_t(cut)));
}

// The player is not linked with FFmpeg: its libraries are opened by name when a movie first
// plays, and a machine without one of them gets a message that names it and its package.
TEST(FFmpegLibrary, AMissingLibraryIsNamedWithItsPackage) {
  platform::FFmpegSonames sonames = platform::BuiltFFmpegSonames();
  EXPECT_EQ(sonames.avformat, "libavformat.so." + std::to_string(LIBAVFORMAT_VERSION_MAJOR));
  sonames.swscale = "libswscale.so.999";
  platform::FFmpegApi api;
  std::string whyNot;
  EXPECT_FALSE(platform::LoadFFmpegFrom(sonames, api, whyNot));
  EXPECT_EQ(whyNot, "FFmpeg's library libswscale.so.999 is not installed (Debian's package libswscale999).");
  // The libraries built against load whole.
  EXPECT_TRUE(platform::LoadFFmpegFrom(platform::BuiltFFmpegSonames(), api, whyNot)) << whyNot;
  EXPECT_NE(api.avformat_open_input, nullptr);
  EXPECT_NE(api.sws_scale, nullptr);
}

}  // namespace
