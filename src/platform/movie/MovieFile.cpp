#include "platform/movie/MovieFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <deque>
#include <mutex>

#include "platform/SafeFile.h"
#include "platform/movie/FFmpegLibrary.h"

namespace platform {
namespace {

// FFmpeg's functions. Every movie is opened through OpenState, which checks that they loaded,
// before anything here calls them.
const FFmpegApi& Ff() { return *LoadFFmpeg(); }

// The containers a game's movie comes in. Everything else (playlists, image sequences, formats
// that name other files) is refused before it is parsed.
constexpr const char* kMovieContainers = "avi,mpeg,mpegvideo,mpegts,mov,matroska,asf,ogg,flv";
constexpr int kIoBufferBytes = 32 * 1024;
// Sound is decoded this far ahead of the picture, so the mixer never waits for it.
constexpr double kSoundAheadMs = 300.0;
// A movie whose sound comes long before its pictures in the file shows its picture late rather
// than holding more than this much sound in memory.
constexpr double kMaxSoundAheadMs = 30000.0;
// Sample rates of real sound tracks; anything else is damage (a rate of 1 would turn each sample
// into a second of output).
constexpr int kMinSampleRate = 1000;
constexpr int kMaxSampleRate = 384000;
// Pictures decoded ahead of their time are kept up to this many.
constexpr size_t kMaxQueuedPictures = 32;
// A timestamp that jumps further than this past the previous one is damage, not a pause.
constexpr double kMaxTimestampJumpMs = 10000.0;
// A movie's picture may be decoded up to this size (pixels).
constexpr int64_t kMaxDecodedPixels = int64_t(4096) * 4096;

// --- Where the bytes come from -------------------------------------------------------------------

class ByteInput {
 public:
  virtual ~ByteInput() = default;
  // Like read(2): bytes read, 0 at the end, negative on an error.
  virtual int Read(uint8_t* out, int size) = 0;
  virtual int64_t Size() const = 0;
  // Moves to `offset` from the start; false outside the file.
  virtual bool SeekTo(int64_t offset) = 0;
  virtual int64_t Tell() const = 0;
};

class FileInput final : public ByteInput {
 public:
  explicit FileInput(const std::string& path) {
    // Opened without waiting (a pipe under a game's name must not hang the player), and the type
    // checked on the open descriptor, so the file cannot be swapped in between.
    try {
      const OpenedFile file = OpenRegularFile(path);
      fd_ = file.fd;
      size_ = int64_t(file.size);
    } catch (const EFileRefused& refused) {
      throw EMovieError(EMovieError::kUnreadable, refused.what());
    }
  }
  ~FileInput() override {
    if (fd_ >= 0) ::close(fd_);
  }
  int Read(uint8_t* out, int size) override {
    for (;;) {
      const ssize_t got = ::read(fd_, out, size_t(size));
      if (got < 0 && errno == EINTR) continue;
      if (got > 0) position_ += got;
      return int(got);
    }
  }
  int64_t Size() const override { return size_; }
  bool SeekTo(int64_t offset) override {
    if (offset < 0 || offset > size_ || ::lseek(fd_, offset, SEEK_SET) < 0) return false;
    position_ = offset;
    return true;
  }
  int64_t Tell() const override { return position_; }

 private:
  int fd_ = -1;
  int64_t size_ = 0;
  int64_t position_ = 0;
};

class MemoryInput final : public ByteInput {
 public:
  explicit MemoryInput(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  int Read(uint8_t* out, int size) override {
    const size_t n = std::min(size_t(size), bytes_.size() - position_);
    if (n == 0) return 0;  // an empty movie has no bytes to copy from at all
    std::memcpy(out, bytes_.data() + position_, n);
    position_ += n;
    return int(n);
  }
  int64_t Size() const override { return int64_t(bytes_.size()); }
  bool SeekTo(int64_t offset) override {
    if (offset < 0 || uint64_t(offset) > bytes_.size()) return false;
    position_ = size_t(offset);
    return true;
  }
  int64_t Tell() const override { return int64_t(position_); }

 private:
  std::vector<uint8_t> bytes_;
  size_t position_ = 0;
};

int ReadPacket(void* opaque, uint8_t* buffer, int size) {
  const int got = static_cast<ByteInput*>(opaque)->Read(buffer, size);
  if (got == 0) return AVERROR_EOF;
  return got < 0 ? AVERROR(EIO) : got;
}

int64_t SeekInput(void* opaque, int64_t offset, int whence) {
  auto* input = static_cast<ByteInput*>(opaque);
  whence &= ~AVSEEK_FORCE;
  if (whence == AVSEEK_SIZE) return input->Size();
  int64_t target = offset;
  if (whence == SEEK_CUR)
    target += input->Tell();
  else if (whence == SEEK_END)
    target += input->Size();
  else if (whence != SEEK_SET)
    return AVERROR(EINVAL);
  return input->SeekTo(target) ? target : AVERROR(EINVAL);
}

// A container may ask to open further files or addresses; a game's movie never may.
int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }

// --- The decoded sound, shared with the audio thread ---------------------------------------------

struct SoundQueue {
  std::mutex mutex;
  std::deque<int16_t> samples;  // interleaved stereo
  bool finished = false;
};

class QueuedSoundSource final : public StreamSource {
 public:
  explicit QueuedSoundSource(std::shared_ptr<SoundQueue> queue) : queue_(std::move(queue)) {}
  int Channels() const override { return 2; }
  int Rate() const override { return MixRate; }
  int Read(int16_t* out, int frames) override {
    std::lock_guard lock(queue_->mutex);
    const size_t available = queue_->samples.size() / 2;
    if (available == 0) {
      if (queue_->finished) return 0;
      // The decoder is behind: silence keeps the voice alive until it catches up.
      std::fill_n(out, size_t(frames) * 2, int16_t{0});
      return frames;
    }
    const size_t n = std::min(available, size_t(frames)) * 2;
    std::copy_n(queue_->samples.begin(), n, out);
    queue_->samples.erase(queue_->samples.begin(), queue_->samples.begin() + ptrdiff_t(n));
    return int(n / 2);
  }
  bool Rewind() override { return false; }

 private:
  std::shared_ptr<SoundQueue> queue_;
};

// --- FFmpeg objects, freed by their own calls ----------------------------------------------------

struct FrameDeleter {
  void operator()(AVFrame* frame) const { Ff().av_frame_free(&frame); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

struct CodecDeleter {
  void operator()(AVCodecContext* context) const { Ff().avcodec_free_context(&context); }
};
using CodecPtr = std::unique_ptr<AVCodecContext, CodecDeleter>;

struct PendingPicture {
  FramePtr frame;
  double startMs = 0;
};

// A timestamp in whole microseconds, then milliseconds: a picture due at 300 ms compares equal to
// a frame of the display at 300 ms, with no rounding either way.
double ToMs(int64_t timestamp, AVRational timeBase) {
  return double(Ff().av_rescale_q(timestamp, timeBase, AVRational{1, 1000000})) / 1000.0;
}

}  // namespace

struct MovieFile::State {
  std::unique_ptr<ByteInput> input;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVPacket* packet = nullptr;
  bool inputEnded = false;
  double startMs = 0;  // the container's start time: movie time 0

  // Pictures.
  int width = 0, height = 0;
  int videoIndex = -1;
  CodecPtr video;
  double pictureMs = 40;  // how long one picture shows
  std::deque<PendingPicture> pending;
  FramePtr shown;
  double lastPictureStart = -1;
  double picturesEnd = 0;
  bool videoDone = true;
  SwsContext* scaler = nullptr;
  std::vector<uint16_t> scaled;   // padded rows
  int scaledStride = 0;           // pixels
  std::vector<uint16_t> picture;  // packed rows

  // Sound.
  int audioIndex = -1;
  CodecPtr audio;
  SwrContext* resampler = nullptr;
  int resamplerFormat = -1, resamplerRate = 0;
  AVChannelLayout resamplerLayout{};
  std::shared_ptr<SoundQueue> sound = std::make_shared<SoundQueue>();
  bool soundTaken = false;
  bool keepSound = true;
  int64_t soundFrames = 0;  // frames of MixRate pushed so far
  bool audioDone = true;
  std::vector<int16_t> converted;

  ~State() {
    Ff().sws_freeContext(scaler);
    Ff().swr_free(&resampler);
    Ff().av_channel_layout_uninit(&resamplerLayout);
    Ff().av_packet_free(&packet);
    Ff().avformat_close_input(&format);
    if (io) Ff().av_freep(&io->buffer);
    Ff().avio_context_free(&io);
  }

  double SoundMs() const { return double(soundFrames) / FramesPerMs; }

  void Open(int wantWidth, int wantHeight, MovieSound wantSound) {
    // Damage in a game's movie is handled here; FFmpeg's own reports would only fill the
    // player's terminal.
    Ff().av_log_set_level(AV_LOG_QUIET);
    auto* buffer = static_cast<unsigned char*>(Ff().av_malloc(kIoBufferBytes));
    if (!buffer) throw std::bad_alloc();
    io = Ff().avio_alloc_context(buffer, kIoBufferBytes, 0, input.get(), &ReadPacket, nullptr, &SeekInput);
    if (!io) {
      Ff().av_free(buffer);
      throw std::bad_alloc();
    }
    format = Ff().avformat_alloc_context();
    if (!format) throw std::bad_alloc();
    format->pb = io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    format->io_open = &RefuseNestedOpen;
    format->format_whitelist = Ff().av_strdup(kMovieContainers);
    // On failure avformat_open_input frees the context itself.
    if (Ff().avformat_open_input(&format, nullptr, nullptr, nullptr) < 0) {
      format = nullptr;
      throw EMovieError(EMovieError::kInvalidFormat, "Not a movie file.");
    }
    if (Ff().avformat_find_stream_info(format, nullptr) < 0 || format->nb_streams == 0)
      throw EMovieError(EMovieError::kInvalidFormat, "Damaged movie headers.");
    startMs = format->start_time == AV_NOPTS_VALUE ? 0.0 : ToMs(format->start_time, AVRational{1, AV_TIME_BASE});

    for (unsigned i = 0; i < format->nb_streams; ++i) format->streams[i]->discard = AVDISCARD_ALL;
    // Both tracks are decoded whatever is asked: they give the movie its length. Pictures are
    // scaled only to a size that can be shown, and sound kept only when it is played.
    if (wantWidth > 0 && wantHeight > 0 && wantWidth <= MaxPictureSide && wantHeight <= MaxPictureSide) {
      width = wantWidth;
      height = wantHeight;
    }
    keepSound = wantSound == MovieSound::Decode;
    videoIndex = OpenDecoder(AVMEDIA_TYPE_VIDEO, video);
    if (video) {
      const AVRational rate = Ff().av_guess_frame_rate(format, format->streams[videoIndex], nullptr);
      if (rate.num > 0 && rate.den > 0 && av_q2d(rate) >= 1.0) pictureMs = 1000.0 / av_q2d(rate);
      videoDone = false;
    }
    audioIndex = OpenDecoder(AVMEDIA_TYPE_AUDIO, audio);
    audioDone = !audio;
    if (!video && !audio)
      throw EMovieError(EMovieError::kUnsupportedStream, "The movie has no stream that can be decoded.");
    packet = Ff().av_packet_alloc();
    if (!packet) throw std::bad_alloc();
  }

  // The best stream of `type` with its decoder opened; -1 and no decoder when there is none.
  int OpenDecoder(AVMediaType type, CodecPtr& decoder) {
    const AVCodec* codec = nullptr;
    const int index = Ff().av_find_best_stream(format, type, -1, -1, &codec, 0);
    if (index < 0 || !codec) return -1;
    CodecPtr context(Ff().avcodec_alloc_context3(codec));
    if (!context) throw std::bad_alloc();
    if (Ff().avcodec_parameters_to_context(context.get(), format->streams[index]->codecpar) < 0) return -1;
    // One thread: the same pictures on every run, and the game's own cores stay free.
    context->thread_count = 1;
    context->max_pixels = kMaxDecodedPixels;
    context->pkt_timebase = format->streams[index]->time_base;
    if (Ff().avcodec_open2(context.get(), codec, nullptr) < 0) return -1;
    format->streams[index]->discard = AVDISCARD_DEFAULT;
    decoder = std::move(context);
    return index;
  }

  // --- Decoding ---

  bool NeedsMore(double ms) const {
    if (inputEnded) return false;
    if (pending.size() >= kMaxQueuedPictures || SoundMs() > ms + kMaxSoundAheadMs) return false;
    const bool needPicture = !videoDone && (pending.empty() || pending.back().startMs <= ms);
    const bool needSound = !audioDone && SoundMs() < ms + kSoundAheadMs;
    return needPicture || needSound;
  }

  void Fill(double ms) {
    while (NeedsMore(ms)) {
      const int result = Ff().av_read_frame(format, packet);
      if (result < 0) {
        // The end, or damage the demuxer cannot read past: what was decoded plays out.
        inputEnded = true;
        if (video) Decode(video.get(), nullptr);
        if (audio) Decode(audio.get(), nullptr);
        FinishSound();
        videoDone = true;
        audioDone = true;
        break;
      }
      if (video && packet->stream_index == videoIndex)
        Decode(video.get(), packet);
      else if (audio && packet->stream_index == audioIndex)
        Decode(audio.get(), packet);
      Ff().av_packet_unref(packet);
    }
  }

  // Sends one packet (nullptr: the end) and takes every frame it gives. Damaged packets are
  // passed over.
  void Decode(AVCodecContext* decoder, const AVPacket* input) {
    if (Ff().avcodec_send_packet(decoder, input) < 0 && input) return;
    for (;;) {
      FramePtr frame(Ff().av_frame_alloc());
      if (!frame) throw std::bad_alloc();
      if (Ff().avcodec_receive_frame(decoder, frame.get()) < 0) return;
      if (decoder == video.get())
        TakePicture(std::move(frame));
      else
        TakeSound(*frame);
    }
  }

  void TakePicture(FramePtr frame) {
    if (frame->width <= 0 || frame->height <= 0) return;
    const AVStream* stream = format->streams[videoIndex];
    double start = frame->best_effort_timestamp == AV_NOPTS_VALUE
                       ? picturesEnd
                       : ToMs(frame->best_effort_timestamp, stream->time_base) - startMs;
    // Pictures never go back in time, and a wild jump forward is damage that must not leave the
    // game waiting.
    if (start < lastPictureStart) start = lastPictureStart;
    if (start > picturesEnd + kMaxTimestampJumpMs) start = picturesEnd;
    lastPictureStart = start;
    picturesEnd = std::max(picturesEnd, start + pictureMs);
    pending.push_back(PendingPicture{std::move(frame), start});
  }

  void TakeSound(AVFrame& frame) {
    if (frame.nb_samples <= 0 || frame.sample_rate < kMinSampleRate || frame.sample_rate > kMaxSampleRate ||
        frame.ch_layout.nb_channels <= 0)
      return;
    if (!PrepareResampler(frame)) return;
    if (soundFrames == 0 && frame.best_effort_timestamp != AV_NOPTS_VALUE) {
      // Sound that starts after the picture starts after a silence of that length.
      const double lead = ToMs(frame.best_effort_timestamp, format->streams[audioIndex]->time_base) - startMs;
      if (lead > 0 && lead < kMaxTimestampJumpMs) PushSilence(int64_t(lead * FramesPerMs));
    }
    const int room = Ff().swr_get_out_samples(resampler, frame.nb_samples);
    if (room <= 0) return;
    converted.resize(size_t(room) * 2);
    uint8_t* out[] = {reinterpret_cast<uint8_t*>(converted.data())};
    const int got =
        Ff().swr_convert(resampler, out, room, const_cast<const uint8_t**>(frame.extended_data), frame.nb_samples);
    if (got > 0) Push(got);
  }

  // A resampler from the frame's format to stereo 16-bit at MixRate; made anew when a stream
  // changes its format on the way.
  bool PrepareResampler(const AVFrame& frame) {
    if (resampler && resamplerFormat == frame.format && resamplerRate == frame.sample_rate &&
        Ff().av_channel_layout_compare(&resamplerLayout, &frame.ch_layout) == 0)
      return true;
    Ff().swr_free(&resampler);
    Ff().av_channel_layout_uninit(&resamplerLayout);
    if (Ff().av_channel_layout_copy(&resamplerLayout, &frame.ch_layout) < 0) return false;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    AVChannelLayout in{};
    if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
      Ff().av_channel_layout_default(&in, frame.ch_layout.nb_channels);
    else
      Ff().av_channel_layout_copy(&in, &frame.ch_layout);
    const int made = Ff().swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, MixRate, &in,
                                              AVSampleFormat(frame.format), frame.sample_rate, 0, nullptr);
    Ff().av_channel_layout_uninit(&in);
    if (made < 0 || Ff().swr_init(resampler) < 0) {
      Ff().swr_free(&resampler);
      return false;
    }
    resamplerFormat = frame.format;
    resamplerRate = frame.sample_rate;
    return true;
  }

  void Push(int frames) {
    soundFrames += frames;
    if (!keepSound) return;
    std::lock_guard lock(sound->mutex);
    sound->samples.insert(sound->samples.end(), converted.begin(), converted.begin() + ptrdiff_t(frames) * 2);
  }

  void PushSilence(int64_t frames) {
    soundFrames += frames;
    if (!keepSound) return;
    std::lock_guard lock(sound->mutex);
    sound->samples.insert(sound->samples.end(), size_t(frames) * 2, int16_t{0});
  }

  // What the resampler still holds, then the end mark.
  void FinishSound() {
    if (resampler) {
      const int room = Ff().swr_get_out_samples(resampler, 0);
      if (room > 0) {
        converted.resize(size_t(room) * 2);
        uint8_t* out[] = {reinterpret_cast<uint8_t*>(converted.data())};
        const int got = Ff().swr_convert(resampler, out, room, nullptr, 0);
        if (got > 0) Push(got);
      }
    }
    std::lock_guard lock(sound->mutex);
    sound->finished = true;
  }

  // --- Showing ---

  bool ShowDue(double ms) {
    bool changed = false;
    while (!pending.empty() && pending.front().startMs <= ms) {
      shown = std::move(pending.front().frame);
      pending.pop_front();
      changed = true;
    }
    if (changed) Convert(*shown);
    return changed;
  }

  void Convert(const AVFrame& frame) {
    if (width <= 0 || height <= 0) return;
    scaler = Ff().sws_getCachedContext(scaler, frame.width, frame.height, AVPixelFormat(frame.format), width, height,
                                       AV_PIX_FMT_RGB565, SWS_BILINEAR | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr,
                                       nullptr, nullptr);
    if (!scaler) return;  // a picture format the scaler cannot take shows nothing new
    // Rows padded to 32 pixels and spare rows below: the scaler may write whole vectors.
    scaledStride = (width + 31) & ~31;
    scaled.resize(size_t(scaledStride) * size_t(height + 2));
    uint8_t* out[] = {reinterpret_cast<uint8_t*>(scaled.data()), nullptr, nullptr, nullptr};
    const int outStride[] = {scaledStride * 2, 0, 0, 0};
    if (Ff().sws_scale(scaler, frame.data, frame.linesize, 0, frame.height, out, outStride) <= 0) return;
    picture.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
      std::copy_n(scaled.begin() + ptrdiff_t(y) * scaledStride, width, picture.begin() + ptrdiff_t(y) * width);
  }
};

MovieFile::MovieFile(std::unique_ptr<State> state) : state_(std::move(state)) {}
MovieFile::~MovieFile() = default;

namespace {

std::unique_ptr<MovieFile::State> OpenState(std::unique_ptr<ByteInput> input, int width, int height, MovieSound sound) {
  if (std::string whyNot; !LoadFFmpeg(&whyNot)) throw EMovieError(EMovieError::kUnreadable, whyNot);
  auto state = std::make_unique<MovieFile::State>();
  state->input = std::move(input);
  state->Open(width, height, sound);
  // Decode up to the first picture now: a movie of which nothing at all decodes is refused here
  // rather than shown as a blank wait.
  state->Fill(0);
  state->ShowDue(0);
  const bool nothing = state->inputEnded && state->lastPictureStart < 0 && state->soundFrames == 0;
  if (nothing) throw EMovieError(EMovieError::kUnsupportedStream, "Nothing in the movie can be decoded.");
  return state;
}

}  // namespace

std::unique_ptr<MovieFile> MovieFile::OpenFile(const std::string& path, int width, int height, MovieSound sound) {
  return std::unique_ptr<MovieFile>(new MovieFile(OpenState(std::make_unique<FileInput>(path), width, height, sound)));
}

std::unique_ptr<MovieFile> MovieFile::OpenBytes(std::vector<uint8_t> bytes, int width, int height, MovieSound sound) {
  return std::unique_ptr<MovieFile>(
      new MovieFile(OpenState(std::make_unique<MemoryInput>(std::move(bytes)), width, height, sound)));
}

int MovieFile::Width() const { return state_->width; }
int MovieFile::Height() const { return state_->height; }
bool MovieFile::HasPicture() const { return state_->video != nullptr; }
bool MovieFile::HasSound() const { return state_->audio != nullptr; }

bool MovieFile::AdvanceTo(double ms) {
  state_->Fill(ms);
  return state_->ShowDue(ms);
}

const uint16_t* MovieFile::Picture() const { return state_->picture.empty() ? nullptr : state_->picture.data(); }

bool MovieFile::EndedAt(double ms) const {
  const State& s = *state_;
  const bool picturesOver = s.videoDone && s.pending.empty() && ms >= s.picturesEnd;
  const bool soundOver = s.audioDone && ms >= s.SoundMs();
  return picturesOver && soundOver;
}

double MovieFile::DecodedUntil() const { return std::max(state_->picturesEnd, state_->SoundMs()); }

std::unique_ptr<StreamSource> MovieFile::TakeSoundSource() {
  if (!state_->audio || !state_->keepSound || state_->soundTaken) return nullptr;
  state_->soundTaken = true;
  return std::make_unique<QueuedSoundSource>(state_->sound);
}

}  // namespace platform
