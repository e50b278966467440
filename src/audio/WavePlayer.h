#pragma once
// Wave files on the mixer. TWaveBuffer holds one loaded file as four voices, so that a sound can
// overlap itself, and applies volume, balance, tempo and fades per voice. TWavePlayer owns the
// music buffer, the sound buffers and the 50 ms timer (of rendered audio) that advances fades.
//
// Threads: every call takes the mixer's lock; the fade timer runs inside the mixer with it.
// Files are read and decoded before the lock is taken, and released voices are freed after it.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio/SoundBuffer.h"
#include "platform/audio/Mixer.h"

class EInvalidWaveFile : public std::runtime_error {
  using std::runtime_error::runtime_error;
};
// A failure converting compressed wave data: "ACM Error\r(<code>)".
class EAcmError : public std::runtime_error {
 public:
  explicit EAcmError(const std::string& code);
};

// Reads a whole wave file: RIFF/WAVE, a format chunk of PCM (8, 16, 24 or 32 bits, one or two
// channels) or Microsoft ADPCM, and a data chunk. Raises EInvalidWaveFile "Invalid wave file" for
// anything else or a file that ends early, EDirectSoundError for a PCM layout no buffer can
// take, EAcmError when ADPCM data cannot be converted.
platform::PcmData ReadWaveFile(std::span<const uint8_t> file);

class TWaveBuffer {
 public:
  static constexpr int VoiceCount = 4;

  explicit TWaveBuffer(platform::Mixer& mixer);
  ~TWaveBuffer();
  TWaveBuffer(const TWaveBuffer&) = delete;
  TWaveBuffer& operator=(const TWaveBuffer&) = delete;

  // Releases the voices, then loads the file into four voices. Raises as ReadWaveFile, or
  // std::runtime_error when the file cannot be opened.
  void LoadFromFile(const std::string& fileName);
  // The same for a file already read; `fileName` names it in the slots.
  void LoadFromBytes(std::span<const uint8_t> file, const std::string& fileName);
  // Plays the next voice of the four from its start (nothing when no file is loaded). Volume
  // 0..100, tempo 1..10000 percent, balance 0..100.
  void Play(int volume, int tempo, bool loop, int balance);
  void Stop();
  void FadeIn(int milliseconds);
  void FadeOut(int milliseconds);
  // `voice` -1 means all four.
  void SetVolume(int voice, int value);
  void SetBalance(int voice, int value);
  void SetTempo(int voice, int value);
  bool IsPlaying() const;
  // Advances the fades and applies the volumes.
  void Update();
  // Seconds played by the first playing voice; 0 when none plays.
  double Position() const;
  // Seconds played by one voice.
  double VoicePosition(int voice) const;
  bool IsLoaded() const;

  struct TVoice {
    platform::VoiceId Id = -1;
    int Balance = 50;
    int Volume = 100;
    int TempoPercent = 100;
    TAudioFade Fade;
  };

  std::string FileName;
  int NextVoice = 0;
  int SampleRate = 0;
  int BytesPerSecond = 0;
  std::array<TVoice, VoiceCount> Voices;

 private:
  void Release();
  void ApplyVolume(TVoice& voice);
  template <typename Fn>
  void ForVoices(int voice, Fn fn);

  platform::Mixer& mixer_;
};

class TWavePlayer {
 public:
  static constexpr int UpdatePeriodMs = 50;

  explicit TWavePlayer(platform::Mixer& mixer);
  ~TWavePlayer();
  TWavePlayer(const TWavePlayer&) = delete;
  TWavePlayer& operator=(const TWavePlayer&) = delete;

  // Grows or shrinks the list of sound buffers.
  void SetBufferCount(int count);
  int BufferCount() const { return int(Buffers.size()); }
  // Updates the music buffer and every sound buffer (the timer calls it every 50 ms).
  void Update();

  std::unique_ptr<TWaveBuffer> MusicBuffer;
  std::vector<std::unique_ptr<TWaveBuffer>> Buffers;

 private:
  platform::Mixer& mixer_;
  int timerId_ = 0;
};
