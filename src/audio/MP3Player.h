#pragma once
// MP3 music on the mixer: one stream decoded while it plays, always looping, with volume,
// balance, tempo and fades as the wave buffers have them (the playback rate held to 100..100000
// frames per second), a 50 ms fade timer of rendered audio, the play position and the looped
// flag.
//
// Threads: every call takes the mixer's lock; the fade timer runs inside the mixer with it.

#include <stdexcept>
#include <string>
#include <vector>

#include "audio/SoundBuffer.h"
#include "platform/audio/Mixer.h"

// A failure of the MP3 decoder or of a movie: "DirectShow Error\r(<code>)", the game's own text,
// followed by "\r<detail>" (which file, and why) when a detail is given.
class EDirectShowError : public std::runtime_error {
 public:
  explicit EDirectShowError(const std::string& code, const std::string& detail = {});
};

class TMP3Player {
 public:
  static constexpr int UpdatePeriodMs = 50;

  explicit TMP3Player(platform::Mixer& mixer);
  ~TMP3Player();
  TMP3Player(const TMP3Player&) = delete;
  TMP3Player& operator=(const TMP3Player&) = delete;

  // Stops, then plays the file in a loop at the current volume, balance and tempo. Raises
  // std::runtime_error when the file cannot be read, EDirectShowError when it holds no MPEG
  // audio.
  void Play(const std::string& fileName);
  // The same for a file already read.
  void PlayBytes(std::vector<uint8_t> bytes);
  // Stops; Playing and Looped become false.
  void Stop();
  // Ignored while a fade of the same kind runs; 0 sets the level at once.
  void FadeIn(int milliseconds);
  void FadeOut(int milliseconds);
  void SetVolume(int volume);    // 0..100
  void SetBalance(int balance);  // 0..100, 50 centred
  void SetTempo(int percent);    // 1..10000
  // Advances the fade and applies the volume (the timer calls it every 50 ms).
  void Update();
  // Seconds from the start of the file.
  double Position() const;
  bool IsPlaying() const;
  // The music reached its end at least once since Play.
  bool HasLooped() const;

  bool Playing = false;
  int Balance = 50;
  int Volume = 100;
  int TempoPercent = 100;
  TAudioFade Fade;

 private:
  void ApplyAll();

  platform::Mixer& mixer_;
  platform::VoiceId voice_ = -1;
  int sampleRate_ = 0;
  int timerId_ = 0;
};
