/*
 * Plays MP3 music as one looping stream voice in the mixer. PlayBytes opens a stream over the
 * bytes, swaps it in for the old voice under the mixer lock and pushes volume, pan and rate. The
 * timer set in the constructor calls Update every 50 ms to move the fade. Each setting is clamped,
 * stored and pushed again through ApplyAll, which does nothing while no voice exists, so settings
 * made while stopped take effect at the next play.
 */
#include "audio/MP3Player.h"

#include <algorithm>
#include <memory>

#include "platform/audio/Mp3Stream.h"

EDirectShowError::EDirectShowError(const std::string& code, const std::string& detail)
    : std::runtime_error("DirectShow Error\r(" + code + ")" + (detail.empty() ? "" : "\r" + detail)) {}

TMP3Player::TMP3Player(platform::Mixer& mixer) : mixer_(mixer) {
  timerId_ = mixer_.AddTimer(UpdatePeriodMs, [this] { Update(); });
}

TMP3Player::~TMP3Player() {
  auto lock = mixer_.Guard();
  Stop();
  mixer_.RemoveTimer(timerId_);
}

void TMP3Player::Play(const std::string& fileName) {
  // Stopping before the read means the old music ends even when the file cannot be read.
  Stop();
  PlayBytes(ReadAudioFile(fileName));
}

void TMP3Player::PlayBytes(std::vector<uint8_t> bytes) {
  Stop();
  std::unique_ptr<platform::StreamSource> stream;
  try {
    stream = platform::OpenMp3Stream(std::move(bytes));
  } catch (const std::runtime_error&) {
    // Any failure of the stream opener surfaces as this one unsupported-stream code.
    throw EDirectShowError("VFW_E_UNSUPPORTED_STREAM");
  }
  auto lock = mixer_.Guard();
  // The stream was opened before the lock was taken; stopping again under the lock leaves the new
  // voice as the only one.
  Stop();
  // Kept for ApplyAll's frequency and for Position's seconds.
  sampleRate_ = stream->Rate();
  voice_ = mixer_.CreateStreamVoice(std::move(stream));
  ApplyAll();
  mixer_.Play(voice_, true);
  Playing = true;
}

void TMP3Player::Stop() {
  auto lock = mixer_.Guard();
  // A voice id of -1 means no voice exists.
  if (voice_ >= 0) mixer_.DestroyVoice(voice_);
  voice_ = -1;
  Playing = false;
}

void TMP3Player::ApplyAll() {
  if (voice_ < 0) return;
  mixer_.SetVolume(voice_, VolumeToAttenuation(Volume, Fade.FadeLevel));
  mixer_.SetPan(voice_, BalanceToPan(Balance));
  // Held to the wave players' range: tempo 10000 would otherwise make the audio thread decode
  // a hundred times faster than the music plays.
  mixer_.SetFrequency(voice_, TempoToFrequency(TempoPercent, sampleRate_));
}

void TMP3Player::FadeIn(int milliseconds) {
  auto lock = mixer_.Guard();
  // A second fade-in while one is running does not restart it.
  if (Fade.FadingIn) return;
  Fade.StartIn(milliseconds, mixer_.Milliseconds());
  Update();
}

void TMP3Player::FadeOut(int milliseconds) {
  auto lock = mixer_.Guard();
  if (Fade.FadingOut) return;
  Fade.StartOut(milliseconds, mixer_.Milliseconds());
  Update();
}

void TMP3Player::SetVolume(int volume) {
  auto lock = mixer_.Guard();
  Volume = std::clamp(volume, 0, 100);
  ApplyAll();
}

void TMP3Player::SetBalance(int balance) {
  auto lock = mixer_.Guard();
  Balance = std::clamp(balance, 0, 100);
  ApplyAll();
}

void TMP3Player::SetTempo(int percent) {
  auto lock = mixer_.Guard();
  TempoPercent = std::clamp(percent, 1, 10000);
  ApplyAll();
}

void TMP3Player::Update() {
  auto lock = mixer_.Guard();
  Fade.Update(mixer_.Milliseconds());
  ApplyAll();
}

double TMP3Player::Position() const {
  auto lock = mixer_.Guard();
  if (voice_ < 0 || sampleRate_ <= 0) return 0.0;
  // Frames divided by the rate: 88200 frames at 44100 give 2.0 seconds.
  return double(mixer_.Position(voice_)) / sampleRate_;
}

bool TMP3Player::IsPlaying() const {
  auto lock = mixer_.Guard();
  return Playing;
}

bool TMP3Player::HasLooped() const {
  auto lock = mixer_.Guard();
  // The mixer counts loops per voice, so a new PlayBytes, which creates a new voice, starts again
  // from no loop.
  return voice_ >= 0 && mixer_.LoopCount(voice_) > 0;
}
