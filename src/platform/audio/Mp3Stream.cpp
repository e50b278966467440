/*
 * Decodes MP3 bytes held in memory with libmpg123 in feed mode, handing the decoder 16 KB pieces
 * whenever it asks for more. Output is forced to 16-bit stereo at the file's own rate, which the
 * constructor learns by decoding up to the first frame. Rewind reopens the feed, and decoding
 * starts again from the first byte.
 */
#include "platform/audio/Mp3Stream.h"

#include <mpg123.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace platform {

namespace {

constexpr size_t FeedPiece = 16384;

class Mp3Stream final : public StreamSource {
 public:
  explicit Mp3Stream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {
    int error = MPG123_OK;
    handle_ = mpg123_new(nullptr, &error);
    if (!handle_) throw std::runtime_error(mpg123_plain_strerror(error));
    mpg123_param(handle_, MPG123_FLAGS, MPG123_FORCE_STEREO | MPG123_QUIET, 0.0);
    mpg123_format_none(handle_);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    // Only signed 16-bit stereo is allowed, at each rate the library lists, so decoded output
    // matches Channels() returning 2.
    for (size_t i = 0; i < count; ++i) mpg123_format(handle_, rates[i], MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (!Open()) Fail();
    // Decode up to the first frame so that the rate is known.
    long rate = 0;
    int channels = 0, encoding = 0;
    while ((error = mpg123_getformat(handle_, &rate, &channels, &encoding)) == MPG123_NEED_MORE)
      if (!Feed()) break;
    // Running out of bytes before a format appears leaves error at MPG123_NEED_MORE, so that case
    // fails here as well.
    if (error != MPG123_OK || rate <= 0) Fail();
    rate_ = int(rate);
  }
  ~Mp3Stream() override { mpg123_delete(handle_); }

  int Channels() const override { return 2; }
  int Rate() const override { return rate_; }

  int Read(int16_t* out, int frames) override {
    auto* dest = reinterpret_cast<unsigned char*>(out);
    const size_t want = size_t(frames) * 2 * sizeof(int16_t);
    size_t done = 0;
    int idle = 0;  // rounds without output: a broken stream must not spin for ever
    while (done < want && idle < 64) {
      size_t got = 0;
      const int result = mpg123_read(handle_, dest + done, want - done, &got);
      done += got;
      // idle counts consecutive reads that gave no output; any output resets it.
      idle = got ? 0 : idle + 1;
      if (result == MPG123_NEED_MORE) {
        if (!Feed()) break;
      } else if (result != MPG123_OK && result != MPG123_NEW_FORMAT) {
        break;  // the end, or an error that leaves nothing more to play
      }
    }
    // Only whole frames are reported, each stereo frame being four bytes.
    return int(done / (2 * sizeof(int16_t)));
  }

  bool Rewind() override {
    mpg123_close(handle_);
    return Open();
  }

 private:
  bool Open() {
    fed_ = 0;
    return mpg123_open_feed(handle_) == MPG123_OK;
  }
  bool Feed() {
    if (fed_ >= bytes_.size()) return false;
    const size_t n = std::min(FeedPiece, bytes_.size() - fed_);
    mpg123_feed(handle_, bytes_.data() + fed_, n);
    fed_ += n;
    return true;
  }
  [[noreturn]] void Fail() {
    const std::string text = mpg123_strerror(handle_);
    // The handle is deleted here because the destructor does not run when the constructor throws.
    mpg123_delete(handle_);
    handle_ = nullptr;
    throw std::runtime_error(text);
  }

  std::vector<uint8_t> bytes_;
  size_t fed_ = 0;
  mpg123_handle* handle_ = nullptr;
  int rate_ = 44100;
};

}  // namespace

std::unique_ptr<StreamSource> OpenMp3Stream(std::vector<uint8_t> fileBytes) {
  return std::make_unique<Mp3Stream>(std::move(fileBytes));
}

}  // namespace platform
