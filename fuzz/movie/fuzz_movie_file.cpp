// A movie as the display plays it: opened from bytes, stepped a game frame at a time to its end
// (or for ten seconds of movie time at most), its pictures scaled and its sound read out.
#include <cstdint>
#include <vector>

#include "platform/movie/MovieFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<platform::MovieFile> movie;
  try {
    movie =
        platform::MovieFile::OpenBytes(std::vector<uint8_t>(data, data + size), 48, 36, platform::MovieSound::Decode);
  } catch (const platform::EMovieError&) {
    return 0;
  }
  auto sound = movie->TakeSoundSource();
  std::vector<int16_t> samples(800 * 2);
  for (double ms = 0; ms < 10000 && !movie->EndedAt(ms); ms += 1000.0 / 60.0) {
    movie->AdvanceTo(ms);
    if (const uint16_t* picture = movie->Picture()) {
      // Touch the whole picture, so a short buffer shows up under the sanitizers.
      volatile uint16_t sum = 0;
      for (int i = 0; i < movie->Width() * movie->Height(); ++i) sum = uint16_t(sum + picture[i]);
    }
    if (sound) sound->Read(samples.data(), 800);
  }
  return 0;
}
