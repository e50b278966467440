#pragma once
// What the wave and MP3 players share: the sound errors, the turning of the game's volume,
// balance and tempo into the mixer's attenuation, pan and frequency, the fade of one voice, and
// reading a whole sound file.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// A failure of the sound device or of a sound buffer; the message names the result code.
class EDirectSoundError : public std::runtime_error {
 public:
  // "DirectSound Error\r(<code>)"
  explicit EDirectSoundError(const std::string& code);
};

// Attenuation in hundredths of a decibel: -10000 when volume x fade level is 0, otherwise
// (volume x fadeLevel / 100) x 35 - 3500, so 0 at full volume and -3465 at 1 percent.
int VolumeToAttenuation(int volume, int fadeLevel);
// Balance 0..100 to pan -3000 (left) .. 3000 (right).
int BalanceToPan(int balance);
// Tempo in percent of the sample rate, held to 100..100000 frames per second.
int TempoToFrequency(int tempoPercent, int sampleRate);

// The fade of one voice; times are milliseconds of the audio clock, FadeLevel 0..100.
struct TAudioFade {
  bool FadingIn = false;
  bool FadingOut = false;
  int FadeTime = 0;
  int FadeLevel = 100;
  int64_t FadeStartTime = 0;

  void Clear();
  // From level 0 to 100 over `milliseconds`; 0 means no fade at level 100.
  void StartIn(int milliseconds, int64_t now);
  // From level 100 to 0 over `milliseconds`; 0 means level 0 at once.
  void StartOut(int milliseconds, int64_t now);
  // The level at `now`; a fade ends when it reaches its last level.
  void Update(int64_t now);
};

// The whole of a regular file (not a folder, device or pipe) no larger than
// platform::MaxAudioFileBytes. Raises platform::EFileRefused, naming the file, otherwise.
std::vector<uint8_t> ReadAudioFile(const std::string& fileName);
