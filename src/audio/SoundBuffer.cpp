#include "audio/SoundBuffer.h"

#include <algorithm>
#include <cmath>

#include "platform/FileBudgets.h"
#include "platform/SafeFile.h"

EDirectSoundError::EDirectSoundError(const std::string& code)
    : std::runtime_error("DirectSound Error\r(" + code + ")") {}

int VolumeToAttenuation(int volume, int fadeLevel) {
  // Silence only when nothing at all is left: volume 50 at fade level 1 is -3500, not silence.
  if (volume <= 0 || fadeLevel <= 0) return -10000;
  return volume * fadeLevel / 100 * 35 - 3500;
}

int BalanceToPan(int balance) { return balance * 60 - 3000; }

int TempoToFrequency(int tempoPercent, int sampleRate) {
  return int(std::clamp<int64_t>(int64_t(tempoPercent) * sampleRate / 100, 100, 100000));
}

void TAudioFade::Clear() {
  FadingIn = FadingOut = false;
  FadeLevel = 100;
}

void TAudioFade::StartIn(int milliseconds, int64_t now) {
  FadingOut = false;
  FadingIn = milliseconds > 0;
  FadeLevel = FadingIn ? 0 : 100;
  FadeTime = milliseconds;
  FadeStartTime = now;
}

void TAudioFade::StartOut(int milliseconds, int64_t now) {
  FadingIn = false;
  FadingOut = milliseconds > 0;
  FadeLevel = FadingOut ? 100 : 0;
  FadeTime = milliseconds;
  FadeStartTime = now;
}

void TAudioFade::Update(int64_t now) {
  if (!FadingIn && !FadingOut) return;
  const int done = FadeTime > 0 ? int(std::nearbyint(double(now - FadeStartTime) * 100.0 / FadeTime)) : 100;
  if (FadingIn) {
    FadeLevel = std::clamp(done, 0, 100);
    FadingIn = FadeLevel < 100;
  } else {
    FadeLevel = std::clamp(100 - done, 0, 100);
    FadingOut = FadeLevel > 0;
  }
}

std::vector<uint8_t> ReadAudioFile(const std::string& fileName) {
  // Only a regular file under the size cap: a name from a game must never read a device or
  // wait on a pipe.
  return platform::ReadRegularFile(fileName, platform::MaxAudioFileBytes);
}
