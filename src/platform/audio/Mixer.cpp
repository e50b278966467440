/*
 * Render walks the output one millisecond (48 frames) at a time, taking the lock for each block.
 * At the start of each millisecond it runs the due timers, then adds every playing voice and every
 * source into the block and clamps it. Voices read 16-bit data through a 32.32 fixed-point
 * position with linear interpolation. Stream voices decode pieces on demand and carry one frame
 * across pieces. Lock counts its depth so that only the outermost release moves the retired
 * objects into a local vector, which is freed after unlocking.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// Frames a stream voice decodes per Refill, on top of the one frame kept in front.
constexpr int StreamChunkFrames = 4096;
// Folded into the gains, so the mixing loops turn 16-bit samples into -1..1 with the same multiply
// that applies volume.
constexpr float SampleScale = 1.0f / 32768.0f;
// Turns the low 32 bits of a 32.32 position into a fraction from 0 up to 1.
constexpr float FracScale = 1.0f / 4294967296.0f;

// Gain of an attenuation in hundredths of a decibel; -10000 and below is silence.
float DecibelGain(int hundredthsDb) {
  if (hundredthsDb <= -10000) return 0.0f;
  if (hundredthsDb >= 0) return 1.0f;
  // Hundredths of a decibel divided by 2000 give the power of ten of the amplitude: -600 gives
  // 10^-0.3, about 0.5.
  return float(std::pow(10.0, hundredthsDb / 2000.0));
}
}  // namespace

struct Mixer::Voice {
  std::shared_ptr<const PcmData> pcm;
  std::unique_ptr<StreamSource> stream;
  std::vector<int16_t> streamBuffer;
  const int16_t* data = nullptr;
  int64_t frames = 0;  // frames at `data`
  int channels = 1;
  int64_t blockStart = 0;  // source frame of data[0] (stream voices; may be negative after a rewind)
  uint64_t pos = 0;        // 32.32 fixed-point frame index into `data`
  uint64_t step = 0;       // 32.32 source frames per output frame
  bool playing = false;
  bool looping = false;
  int volume = 0;
  int pan = 0;
  int loops = 0;
  float gainLeft = SampleScale;
  float gainRight = SampleScale;

  // At 22050 Hz the step is 22050 * 2^32 / 48000, about 0.459 source frames per output frame. An
  // hz below 1 is taken as 1, so the step that SafeRun divides by is never zero.
  void SetFrequency(int hz) { step = (uint64_t(std::max(hz, 1)) << 32) / MixRate; }

  void UpdateGains() {
    // A positive pan attenuates only the left and a negative one only the right: pan 600 at volume
    // 0 gives a left gain of about 0.5 and a right gain of 1.0.
    gainLeft = DecibelGain(volume - std::max(0, pan)) * SampleScale;
    gainRight = DecibelGain(volume + std::min(0, pan)) * SampleScale;
  }

  // Frames from `pos` on for which pos and pos + 1 both lie inside `data`, at most `limit`.
  int SafeRun(int limit) const {
    // The integer part of last is frames - 2 with the largest fraction, so d[i + 1] exists for
    // every pos up to it. This needs frames >= 2 and pos <= last, which Mix checks before calling.
    const uint64_t last = (uint64_t(frames - 1) << 32) - 1;  // highest pos with a next frame
    // With 10 frames, pos 7.5 and step 0.5, (8.99.. - 7.5) / 0.5 rounds down to 2, giving 3 frames
    // at 7.5, 8.0 and 8.5.
    const uint64_t run = (last - pos) / step + 1;
    return int(std::min<uint64_t>(run, uint64_t(limit)));
  }

  void MixRun(float* out, int count) {
    const int16_t* d = data;
    uint64_t p = pos;
    const float gl = gainLeft, gr = gainRight;
    if (channels == 1) {
      for (int k = 0; k < count; ++k, p += step, out += 2) {
        const size_t i = size_t(p >> 32);
        const float f = float(p & 0xFFFFFFFFu) * FracScale;
        const float s = d[i] + (d[i + 1] - d[i]) * f;
        out[0] += s * gl;
        out[1] += s * gr;
      }
    } else {
      for (int k = 0; k < count; ++k, p += step, out += 2) {
        // Stereo data is interleaved, so frame i starts at sample 2i and the next frame at 2i + 2.
        const size_t i = size_t(p >> 32) * 2;
        const float f = float(p & 0xFFFFFFFFu) * FracScale;
        out[0] += (d[i] + (d[i + 2] - d[i]) * f) * gl;
        out[1] += (d[i + 1] + (d[i + 3] - d[i + 1]) * f) * gr;
      }
    }
    pos = p;
  }

  // The last frame of the data: interpolated toward the first one when looping.
  void MixLastFrame(float* out) {
    // Reached only for a sample voice standing on its last frame: a looping voice blends toward
    // frame 0, any other holds the frame flat.
    const size_t i = size_t(pos >> 32) * channels;
    const float f = float(pos & 0xFFFFFFFFu) * FracScale;
    for (int c = 0; c < 2; ++c) {
      const int ch = channels == 1 ? 0 : c;
      const float a = data[i + ch];
      const float b = looping ? data[ch] : a;
      out[c] += (a + (b - a) * f) * (c == 0 ? gainLeft : gainRight);
    }
    pos += step;
  }

  // Decodes the next piece of a stream, keeping the last frame in front so that interpolation
  // runs on across pieces. Goes back to the start at the end when looping.
  bool Refill() {
    // Every frame but the last has been passed. The last one moves to the front, so a position
    // between it and the first new frame still interpolates.
    const int64_t consumed = frames > 0 ? frames - 1 : 0;
    const int keep = frames > 0 ? 1 : 0;
    if (keep) std::copy_n(streamBuffer.begin() + consumed * channels, channels, streamBuffer.begin());
    streamBuffer.resize(size_t(keep + StreamChunkFrames) * channels);
    int got = stream->Read(streamBuffer.data() + keep * channels, StreamChunkFrames);
    bool rewound = false;
    // At the end of a looping stream, rewinding and reading again continues the decode without a
    // gap, and counts one loop.
    if (got <= 0 && looping && stream->Rewind()) {
      got = stream->Read(streamBuffer.data() + keep * channels, StreamChunkFrames);
      rewound = true;
      ++loops;
    }
    if (got <= 0) {
      // Nothing new was read: only the kept frame remains, and Mix stops the voice.
      streamBuffer.resize(size_t(keep) * channels);
      data = streamBuffer.data();
      frames = keep;
      return false;
    }
    streamBuffer.resize(size_t(keep + got) * channels);
    data = streamBuffer.data();
    frames = keep + got;
    // The position moves back by the frames dropped: with 4097 frames and pos 4096.3, consumed is
    // 4096 and pos becomes 0.3 on the kept frame.
    pos -= uint64_t(consumed) << 32;
    // After a rewind the kept frame belongs to the previous pass, so data[1] is source frame 0 and
    // data[0] counts as -1.
    blockStart = rewound ? -keep : blockStart + consumed;
    return true;
  }

  void Mix(float* out, int count) {
    while (count > 0 && playing) {
      // Each pass takes exactly one case: a run of interpolated frames, a stream refill, a
      // sample's last frame, a wrap of a looping sample, or the end.
      const uint64_t i = pos >> 32;
      if (frames > 0 && int64_t(i) + 1 < frames) {
        const int run = SafeRun(count);
        MixRun(out, run);
        out += 2 * run;
        count -= run;
      } else if (stream) {
        if (!Refill()) playing = false;
      } else if (int64_t(i) < frames) {
        MixLastFrame(out);
        out += 2;
        --count;
      } else if (looping && frames > 0) {
        // Wrapping keeps the fraction: with 100 frames, pos 100.25 becomes 0.25, so the pitch
        // stays even across the loop.
        pos -= uint64_t(frames) << 32;
        ++loops;
      } else {
        playing = false;
      }
    }
  }

  int64_t Position() const {
    const int64_t i = int64_t(pos >> 32);
    // Clamped at 0 because blockStart is -1 right after a rewind while pos still lies on the kept
    // frame.
    if (stream) return std::max<int64_t>(0, blockStart + i);
    // A sample voice can stand past its end after finishing, so the reported position is capped at
    // the frame count.
    return std::min(i, frames);
  }

  void Rewind() {
    pos = 0;
    if (stream) {
      stream->Rewind();
      // With no frames left, the next Mix calls Refill, which then keeps no frame in front.
      frames = 0;
      blockStart = 0;
      streamBuffer.clear();
    }
  }
};

// scratch_ holds one millisecond of stereo, the most that Render ever passes to RenderBlock.
Mixer::Mixer() : scratch_(size_t(FramesPerMs) * 2) {}
Mixer::~Mixer() = default;

Mixer::Lock::Lock(const Mixer& mixer) : mixer_(mixer) {
  mixer_.mutex_.lock();
  // Only the outermost Lock of a thread records that thread as owner.
  if (mixer_.lockDepth_++ == 0) mixer_.owner_.store(std::this_thread::get_id());
}

Mixer::Lock::~Lock() {
  // Only the outermost Lock takes the retired objects out; inner ones leave them for it.
  std::vector<std::shared_ptr<void>> doomed;
  if (--mixer_.lockDepth_ == 0) {
    doomed.swap(mixer_.retired_);
    mixer_.owner_.store(std::thread::id());
  }
  mixer_.mutex_.unlock();
  // `doomed` is freed here, with the lock released.
}

void Mixer::Retire(std::shared_ptr<void> object) {
  auto lock = Guard();
  retired_.push_back(std::move(object));
}

Mixer::Voice* Mixer::Find(VoiceId voice) const {
  if (voice < 0 || size_t(voice) >= voices_.size()) return nullptr;
  return voices_[size_t(voice)].get();
}

VoiceId Mixer::AddVoice(std::unique_ptr<Voice> voice) {
  auto lock = Guard();
  // The lowest freed id is reused before the vector grows, so the id of a destroyed voice can be
  // handed out again.
  auto free = std::find(voices_.begin(), voices_.end(), nullptr);
  if (free == voices_.end()) free = voices_.insert(voices_.end(), nullptr);
  *free = std::move(voice);
  return VoiceId(free - voices_.begin());
}

VoiceId Mixer::CreateVoice(std::shared_ptr<const PcmData> data) {
  auto voice = std::make_unique<Voice>();
  // Any channel count other than 2 is mixed as mono.
  voice->channels = data->channels == 2 ? 2 : 1;
  voice->data = data->samples.data();
  voice->frames = data->Frames();
  voice->SetFrequency(data->rate);
  voice->pcm = std::move(data);
  return AddVoice(std::move(voice));
}

VoiceId Mixer::CreateStreamVoice(std::unique_ptr<StreamSource> stream) {
  auto voice = std::make_unique<Voice>();
  voice->channels = stream->Channels() == 2 ? 2 : 1;
  voice->SetFrequency(stream->Rate());
  voice->stream = std::move(stream);
  return AddVoice(std::move(voice));
}

void Mixer::DestroyVoice(VoiceId voice) {
  auto lock = Guard();
  // Moving out leaves the slot null, which frees the id for reuse, and the voice itself is freed
  // after the outermost lock ends.
  if (Find(voice)) FreeAfterUnlock(std::move(voices_[size_t(voice)]));
}

void Mixer::SetVolume(VoiceId voice, int hundredthsDb) {
  auto lock = Guard();
  if (Voice* v = Find(voice)) {
    v->volume = std::clamp(hundredthsDb, -10000, 0);
    v->UpdateGains();
  }
}

void Mixer::SetPan(VoiceId voice, int pan) {
  auto lock = Guard();
  if (Voice* v = Find(voice)) {
    v->pan = std::clamp(pan, -10000, 10000);
    v->UpdateGains();
  }
}

void Mixer::SetFrequency(VoiceId voice, int hz) {
  auto lock = Guard();
  if (Voice* v = Find(voice)) v->SetFrequency(hz);
}

void Mixer::Play(VoiceId voice, bool loop) {
  auto lock = Guard();
  if (Voice* v = Find(voice)) {
    v->looping = loop;
    v->playing = true;
  }
}

void Mixer::Stop(VoiceId voice) {
  auto lock = Guard();
  if (Voice* v = Find(voice)) v->playing = false;
}

void Mixer::SetPosition(VoiceId voice, int64_t frame) {
  auto lock = Guard();
  Voice* v = Find(voice);
  if (!v) return;
  // A stream cannot seek, so any position on it, and 0 on a sample, restarts from the beginning.
  if (v->stream || frame <= 0) {
    v->Rewind();
  } else {
    // A frame beyond the data lands on its end, where Mix stops or wraps the voice.
    v->pos = uint64_t(std::min(frame, v->frames)) << 32;
  }
}

bool Mixer::IsPlaying(VoiceId voice) const {
  auto lock = Guard();
  const Voice* v = Find(voice);
  return v && v->playing;
}

int64_t Mixer::Position(VoiceId voice) const {
  auto lock = Guard();
  const Voice* v = Find(voice);
  return v ? v->Position() : 0;
}

int Mixer::LoopCount(VoiceId voice) const {
  auto lock = Guard();
  const Voice* v = Find(voice);
  return v ? v->loops : 0;
}

int Mixer::AddSource(SourceFn source) {
  auto lock = Guard();
  sources_.push_back({nextId_, std::move(source)});
  return nextId_++;
}

void Mixer::RemoveSource(int id) {
  auto lock = Guard();
  std::erase_if(sources_, [id](const Source& s) { return s.id == id; });
}

int Mixer::AddTimer(int periodMs, std::function<void()> timer) {
  auto lock = Guard();
  periodMs = std::max(periodMs, 1);
  // The first call is due one period after the current audio time: a timer added at 100 ms with
  // period 16 first runs at 116.
  timers_.push_back({nextId_, periodMs, renderedMs_ + periodMs, std::move(timer)});
  return nextId_++;
}

void Mixer::RemoveTimer(int id) {
  auto lock = Guard();
  std::erase_if(timers_, [id](const Timer& t) { return t.id == id; });
}

int64_t Mixer::Milliseconds() const {
  auto lock = Guard();
  return renderedMs_;
}

void Mixer::RunTimers() {
  // By index: a timer may add or remove timers while it runs.
  for (size_t i = 0; i < timers_.size(); ++i) {
    if (timers_[i].dueMs > renderedMs_) continue;
    timers_[i].dueMs += timers_[i].periodMs;
    // The callable is copied, so a timer that removes itself while running does not destroy the
    // function under way.
    auto fn = timers_[i].fn;
    fn();
  }
}

void Mixer::RenderBlock(float* out, int frames) {
  // Voices and sources add into a zeroed block; each source overwrites scratch_, and that is
  // summed in.
  std::fill_n(out, size_t(frames) * 2, 0.0f);
  for (auto& voice : voices_)
    if (voice && voice->playing) voice->Mix(out, frames);
  for (auto& source : sources_) {
    source.fn(scratch_.data(), frames);
    for (int i = 0; i < frames * 2; ++i) out[i] += scratch_[size_t(i)];
  }
  for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void Mixer::Render(float* out, int frames) {
  while (frames > 0) {
    // The lock is taken for each millisecond block, so a game-thread call waits at most one block.
    auto lock = Guard();
    if (framesIntoMs_ == 0) RunTimers();
    // Blocks never cross a millisecond: with 20 frames already into it and 100 requested, only 28
    // are rendered before timers may run again.
    const int n = std::min(frames, FramesPerMs - framesIntoMs_);
    RenderBlock(out, n);
    framesIntoMs_ += n;
    if (framesIntoMs_ == FramesPerMs) {
      framesIntoMs_ = 0;
      ++renderedMs_;
    }
    out += 2 * n;
    frames -= n;
  }
}

}  // namespace platform
