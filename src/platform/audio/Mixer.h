#pragma once
// The software mixer behind every sound of the game. It owns the voices (one loaded sound or one
// decoded stream each, with volume, pan, playback rate, looping, status and position), the
// synthesiser sources that render straight into the mix, and timers that run every so many
// milliseconds of rendered audio. Output is stereo float at 48000 frames per second, so one
// millisecond is exactly 48 frames and one frame of the game (1/60 s) exactly 800.
//
// Threads: Render runs on the audio thread (or on the game thread when headless or offline);
// every other call comes from the game thread. All of them take the mixer's lock, which Render
// holds for one millisecond of audio at a time, so the game never waits long. Timers and sources
// run inside Render with the lock held; code that shares state with them takes the same
// (recursive) lock through Guard(). Nothing is freed while the lock is held: destroyed voices
// and whatever FreeAfterUnlock is given are freed when the outermost Guard of the thread ends,
// so the audio thread never waits on a large free.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

constexpr int MixRate = 48000;
constexpr int FramesPerMs = MixRate / 1000;

// Interleaved 16-bit samples of one or two channels.
struct PcmData {
  int channels = 1;
  int rate = 22050;  // frames per second
  std::vector<int16_t> samples;
  int64_t Frames() const { return channels > 0 ? int64_t(samples.size()) / channels : 0; }
};

// A source decoded while it plays (MP3 music). Called on the audio thread with the lock held.
class StreamSource {
 public:
  virtual ~StreamSource() = default;
  virtual int Channels() const = 0;
  virtual int Rate() const = 0;
  // Fills up to `frames` interleaved frames; answers how many were written, 0 at the end.
  virtual int Read(int16_t* out, int frames) = 0;
  // Goes back to the first frame; false when that is impossible.
  virtual bool Rewind() = 0;
};

using VoiceId = int;

class Mixer {
 public:
  Mixer();
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // The lock shared with the audio thread, held while the object lives. Recursive; when the
  // outermost one of a thread ends it frees what was retired while it was held.
  class Lock {
   public:
    explicit Lock(const Mixer& mixer);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

   private:
    const Mixer& mixer_;
  };
  // Hold it around several calls that must be seen together.
  [[nodiscard]] Lock Guard() const { return Lock(*this); }
  // True when the calling thread holds the lock (for checks that code runs outside it).
  bool HeldByThisThread() const { return owner_.load() == std::this_thread::get_id(); }
  // Frees `object` once the calling thread no longer holds the lock (at once when it does not).
  template <typename T>
  void FreeAfterUnlock(std::unique_ptr<T> object) {
    Retire(std::shared_ptr<void>(std::move(object)));
  }

  // --- Voices ---------------------------------------------------------------------------------
  // Voices are created and destroyed on the game thread; a destroyed voice (with its data or
  // stream) is freed after the lock is released.
  // A stopped voice at position 0, full volume, centred, playing at the data's own rate.
  VoiceId CreateVoice(std::shared_ptr<const PcmData> data);
  VoiceId CreateStreamVoice(std::unique_ptr<StreamSource> stream);
  void DestroyVoice(VoiceId voice);
  // Attenuation in hundredths of a decibel, -10000 (silence) to 0.
  void SetVolume(VoiceId voice, int hundredthsDb);
  // -10000 (right silent) to 10000 (left silent), in hundredths of a decibel of attenuation.
  void SetPan(VoiceId voice, int pan);
  // Playback rate in source frames per second (linear interpolation).
  void SetFrequency(VoiceId voice, int hz);
  void Play(VoiceId voice, bool loop);
  void Stop(VoiceId voice);
  // Moves to a source frame (a stream voice can only go back to 0).
  void SetPosition(VoiceId voice, int64_t frame);
  bool IsPlaying(VoiceId voice) const;
  // Source frames from the start; wraps when a looping voice starts over.
  int64_t Position(VoiceId voice) const;
  // How many times the voice went back to its start while looping.
  int LoopCount(VoiceId voice) const;

  // --- Sources and timers (run inside Render with the lock held) -------------------------------
  // Renders `frames` stereo frames, overwriting `stereo`; its output is added to the mix.
  using SourceFn = std::function<void(float* stereo, int frames)>;
  int AddSource(SourceFn source);
  void RemoveSource(int id);
  // Calls `timer` every `periodMs` milliseconds of rendered audio, first after one period.
  int AddTimer(int periodMs, std::function<void()> timer);
  void RemoveTimer(int id);

  // Milliseconds of audio rendered so far: the audio clock of timers and fades.
  int64_t Milliseconds() const;

  // Mixes `frames` stereo frames into `out` (overwriting it), clamped to -1..1.
  void Render(float* out, int frames);

 private:
  struct Voice;
  struct Timer {
    int id;
    int periodMs;
    int64_t dueMs;
    std::function<void()> fn;
  };
  struct Source {
    int id;
    SourceFn fn;
  };
  void Retire(std::shared_ptr<void> object);
  Voice* Find(VoiceId voice) const;
  VoiceId AddVoice(std::unique_ptr<Voice> voice);
  void RunTimers();
  void RenderBlock(float* out, int frames);

  mutable std::recursive_mutex mutex_;
  // Written only by the thread holding mutex_.
  mutable int lockDepth_ = 0;
  mutable std::vector<std::shared_ptr<void>> retired_;
  mutable std::atomic<std::thread::id> owner_{};
  std::vector<std::unique_ptr<Voice>> voices_;  // index = VoiceId; null = free
  std::vector<Timer> timers_;
  std::vector<Source> sources_;
  std::vector<float> scratch_;
  int nextId_ = 1;
  int64_t renderedMs_ = 0;
  int framesIntoMs_ = 0;  // frames of the current millisecond already rendered
};

}  // namespace platform
