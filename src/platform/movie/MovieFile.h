#pragma once
// A movie file decoded with FFmpeg: its pictures converted to RGB565 and scaled to a chosen size,
// its sound resampled to the mixer's format and handed out as a stream source. Time is the
// movie's own, in milliseconds from its first picture; the caller says what time it is
// (AdvanceTo), so the same calls give the same pictures on every run.
//
// Movies come from games, so they are outside input. The file is read only through our own
// reader over a regular file (or bytes in memory): FFmpeg is never given a name to open, no
// container may reach for another file or address, and only common movie containers are
// recognised. A file that cannot be read or holds no stream we can decode raises EMovieError at
// Open; damage further in ends the movie early instead.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/audio/Mixer.h"

namespace platform {

// Opening a movie failed. `Code()` names the cause the way the game's error text shows it.
class EMovieError : public std::runtime_error {
 public:
  EMovieError(std::string code, const std::string& detail) : std::runtime_error(detail), code_(std::move(code)) {}
  const std::string& Code() const { return code_; }

  // The file is missing, no regular file, too large or unreadable.
  static constexpr const char* kUnreadable = "Unspecified error";
  // The bytes are no movie container we recognise, or its headers are damaged.
  static constexpr const char* kInvalidFormat = "VFW_E_INVALID_FILE_FORMAT";
  // The container holds no picture or sound stream that can be decoded.
  static constexpr const char* kUnsupportedStream = "VFW_E_UNSUPPORTED_STREAM";

 private:
  std::string code_;
};

// Whether the sound track's samples are kept for TakeSoundSource. Skipped sound is still decoded:
// the movie lasts as long with or without a mixer to play it.
enum class MovieSound { Decode, Skip };

class MovieFile {
 public:
  // Pictures are scaled to `width` x `height` pixels; with a side of 0 or less, or beyond
  // MaxPictureSide, pictures are decoded for their timing but none is made.
  static constexpr int MaxPictureSide = 4096;

  // Opens the regular file at `path` (at most MaxResourceBytes). Raises EMovieError.
  static std::unique_ptr<MovieFile> OpenFile(const std::string& path, int width, int height, MovieSound sound);
  // Opens a movie held in memory (tests and the fuzzer). Raises EMovieError.
  static std::unique_ptr<MovieFile> OpenBytes(std::vector<uint8_t> bytes, int width, int height, MovieSound sound);

  ~MovieFile();
  MovieFile(const MovieFile&) = delete;
  MovieFile& operator=(const MovieFile&) = delete;

  int Width() const;
  int Height() const;
  // Whether the movie has a picture track and a sound track that decode.
  bool HasPicture() const;
  bool HasSound() const;

  // Decodes until the picture due at `ms` (milliseconds of movie time) is known and the sound is
  // decoded a little beyond it. Answers true when the picture to show changed.
  bool AdvanceTo(double ms);
  // The picture due at the last AdvanceTo: Width() x Height() RGB565 pixels, rows packed;
  // nullptr before the first picture, and without pictures or a size to scale them to.
  const uint16_t* Picture() const;
  // True once every picture and all of the sound lie before `ms`: the movie has ended.
  bool EndedAt(double ms) const;
  // Milliseconds of movie decoded so far (the end of the last picture or sound).
  double DecodedUntil() const;

  // The sound track as a source for Mixer::CreateStreamVoice: stereo at MixRate. It reads what
  // AdvanceTo decoded, gives silence while the decoder is behind and ends after the last sample.
  // Usable once; nullptr without sound or with MovieSound::Skip. The source stays valid after
  // the MovieFile is gone.
  std::unique_ptr<StreamSource> TakeSoundSource();

  struct State;

 private:
  explicit MovieFile(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace platform
