/*
 * Decodes wave files to 16-bit PCM and plays them on the mixer. ReadWaveFile checks the RIFF/WAVE
 * header, finds the format chunk and then the data chunk, converts PCM itself and hands Microsoft
 * ADPCM to the sndfile decoder. TWaveBuffer creates four mixer voices from one decoded file and
 * Play takes them in turn, so repeated plays overlap. TWavePlayer's timer calls Update on the
 * music buffer and each sound buffer, so fades advance with rendered audio.
 */
#include "audio/WavePlayer.h"

#include <algorithm>
#include <cstring>

#include "platform/audio/WaveDecoder.h"

namespace {

const char* const InvalidWaveFile = "Invalid wave file";
constexpr int FormatPcm = 1, FormatMsAdpcm = 2;

// Little-endian value of `count` bytes: bytes 10 27 with count 2 give 0x2710 = 10000. It does no
// bounds check, so callers keep `at + count` inside the span.
uint32_t Le(std::span<const uint8_t> b, size_t at, int count) {
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | b[at + size_t(i)];
  return value;
}

// Walks the chunks from `at` until one with the given id; returns its data offset and size.
// Chunks are skipped by their sizes; the pad byte after an odd size is skipped too when it is
// there (a chunk id never starts with 0).
std::pair<size_t, uint32_t> FindChunk(std::span<const uint8_t> file, size_t& at, const char* id) {
  for (;;) {
    // The size test comes first so that `file.size() - 8` cannot wrap around as an unsigned value.
    if (file.size() < 8 || at > file.size() - 8) throw EInvalidWaveFile(InvalidWaveFile);
    const uint32_t size = Le(file, at + 4, 4);
    const size_t data = at + 8;
    // Comparing against the bytes left, not `data + size`, keeps a huge declared size from
    // overflowing the sum.
    if (size > file.size() - data) throw EInvalidWaveFile(InvalidWaveFile);
    at = data + size;
    // `at` has already moved past the chunk, so a later search starts after it. A data chunk
    // placed before the format chunk is therefore never found.
    if (std::memcmp(file.data() + data - 8, id, 4) == 0) return {data, size};
    if ((size & 1) && at < file.size() && file[at] == 0) ++at;
  }
}

platform::PcmData ConvertPcm(std::span<const uint8_t> data, int channels, int rate, int bits) {
  if (channels < 1 || channels > 2 || rate < 100 || rate > 200000 ||
      (bits != 8 && bits != 16 && bits != 24 && bits != 32))
    throw EDirectSoundError("DSERR_BADFORMAT");
  const size_t bytesPerSample = size_t(bits / 8);
  // Rounds down to whole frames: 10 bytes of 16-bit stereo give 2 frames, so 4 samples, and the
  // last 2 bytes are dropped.
  const size_t count = data.size() / (bytesPerSample * size_t(channels)) * size_t(channels);
  platform::PcmData pcm;
  pcm.channels = channels;
  pcm.rate = rate;
  pcm.samples.resize(count);
  for (size_t i = 0; i < count; ++i) {
    // For 24-bit data the last two of the three bytes are the top 16 bits. An 8-bit sample of 200
    // becomes (200 - 128) << 8 = 18432.
    const uint8_t* s = data.data() + i * bytesPerSample;
    // Keep the top 16 bits; 8-bit samples are unsigned.
    pcm.samples[i] =
        bits == 8 ? int16_t((s[0] - 128) << 8) : int16_t(s[bytesPerSample - 2] | (s[bytesPerSample - 1] << 8));
  }
  return pcm;
}

}  // namespace

EAcmError::EAcmError(const std::string& code) : std::runtime_error("ACM Error\r(" + code + ")") {}

platform::PcmData ReadWaveFile(std::span<const uint8_t> file) {
  if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 || std::memcmp(file.data() + 8, "WAVE", 4) != 0)
    throw EInvalidWaveFile(InvalidWaveFile);
  size_t at = 12;
  const auto [format, formatSize] = FindChunk(file, at, "fmt ");
  // At least 16 bytes, so the bits field read at offset 14 stays inside the chunk.
  if (formatSize < 16) throw EInvalidWaveFile(InvalidWaveFile);
  const int tag = int(Le(file, format, 2));
  if (tag != FormatPcm && tag != FormatMsAdpcm) throw EInvalidWaveFile(InvalidWaveFile);
  const auto [data, dataSize] = FindChunk(file, at, "data");
  // The PCM header fields are channels at offset 2, rate at 4 and bits per sample at 14.
  if (tag == FormatPcm)
    return ConvertPcm(file.subspan(data, dataSize), int(Le(file, format + 2, 2)), int(Le(file, format + 4, 4)),
                      int(Le(file, format + 14, 2)));
  platform::PcmData pcm;
  try {
    // The decoder gets the whole file, and any runtime_error it raises becomes EAcmError.
    pcm = platform::DecodeWaveWithSndfile(file);
  } catch (const std::runtime_error&) {
    throw EAcmError("ACMERR_NOTPOSSIBLE");
  }
  if (pcm.rate < 100 || pcm.rate > 200000) throw EDirectSoundError("DSERR_BADFORMAT");
  return pcm;
}

// --- TWaveBuffer ------------------------------------------------------------------------------

TWaveBuffer::TWaveBuffer(platform::Mixer& mixer) : mixer_(mixer) {}

TWaveBuffer::~TWaveBuffer() { Release(); }

// Resetting each voice to TVoice{} sets Id to -1, which is what IsLoaded tests.
void TWaveBuffer::Release() {
  auto lock = mixer_.Guard();
  for (auto& voice : Voices) {
    if (voice.Id >= 0) mixer_.DestroyVoice(voice.Id);
    voice = TVoice{};
  }
  FileName.clear();
  SampleRate = BytesPerSecond = 0;
}

// All four voices are created together, so voice 0 stands for the set.
bool TWaveBuffer::IsLoaded() const { return Voices[0].Id >= 0; }

void TWaveBuffer::LoadFromFile(const std::string& fileName) {
  Release();
  LoadFromBytes(ReadAudioFile(fileName), fileName);
}

void TWaveBuffer::LoadFromBytes(std::span<const uint8_t> file, const std::string& fileName) {
  // If decoding throws after this Release, the buffer is left empty rather than holding the
  // previous file.
  Release();
  // Converting happens before the lock: the audio thread never waits on a decoder.
  auto pcm = std::make_shared<const platform::PcmData>(ReadWaveFile(file));
  auto lock = mixer_.Guard();
  Release();
  for (auto& voice : Voices) voice.Id = mixer_.CreateVoice(pcm);
  FileName = fileName;
  SampleRate = pcm->rate;
  // Counts 16-bit output samples: 44100 Hz stereo gives 176400.
  BytesPerSecond = pcm->rate * pcm->channels * 2;
  NextVoice = 0;
  // The voices were just reset to volume 100 and fade level 100, so this applies attenuation 0.
  for (auto& voice : Voices) ApplyVolume(voice);
}

template <typename Fn>
void TWaveBuffer::ForVoices(int voice, Fn fn) {
  auto lock = mixer_.Guard();
  for (int i = 0; i < VoiceCount; ++i)
    if (voice < 0 || voice == i) fn(Voices[size_t(i)]);
}

void TWaveBuffer::ApplyVolume(TVoice& voice) {
  mixer_.SetVolume(voice.Id, VolumeToAttenuation(voice.Volume, voice.Fade.FadeLevel));
}

void TWaveBuffer::Play(int volume, int tempo, bool loop, int balance) {
  auto lock = mixer_.Guard();
  if (!IsLoaded()) return;
  TVoice& voice = Voices[size_t(NextVoice)];
  // Only the chosen voice's fade is cleared, so the new play starts at fade level 100.
  voice.Fade.Clear();
  SetVolume(NextVoice, volume);
  SetTempo(NextVoice, tempo);
  SetBalance(NextVoice, balance);
  mixer_.Stop(voice.Id);
  mixer_.SetPosition(voice.Id, 0);
  mixer_.Play(voice.Id, loop);
  // After voice 3 it wraps to 0, and that voice is restarted even if it is still playing.
  NextVoice = (NextVoice + 1) % VoiceCount;
}

void TWaveBuffer::Stop() {
  ForVoices(-1, [this](TVoice& v) { mixer_.Stop(v.Id); });
}

void TWaveBuffer::FadeIn(int milliseconds) {
  auto lock = mixer_.Guard();
  // Only voice 0's state is checked, because every fade starts on all voices at once. A fade in
  // the same direction is therefore not restarted.
  if (Voices[0].Fade.FadingIn) return;
  const int64_t now = mixer_.Milliseconds();
  for (auto& voice : Voices) voice.Fade.StartIn(milliseconds, now);
  Update();
}

void TWaveBuffer::FadeOut(int milliseconds) {
  auto lock = mixer_.Guard();
  if (Voices[0].Fade.FadingOut) return;
  const int64_t now = mixer_.Milliseconds();
  for (auto& voice : Voices) voice.Fade.StartOut(milliseconds, now);
  Update();
}

void TWaveBuffer::SetVolume(int voice, int value) {
  ForVoices(voice, [this, value](TVoice& v) {
    v.Volume = std::clamp(value, 0, 100);
    ApplyVolume(v);
  });
}

void TWaveBuffer::SetBalance(int voice, int value) {
  ForVoices(voice, [this, value](TVoice& v) {
    v.Balance = std::clamp(value, 0, 100);
    mixer_.SetPan(v.Id, BalanceToPan(v.Balance));
  });
}

void TWaveBuffer::SetTempo(int voice, int value) {
  ForVoices(voice, [this, value](TVoice& v) {
    v.TempoPercent = std::clamp(value, 1, 10000);
    mixer_.SetFrequency(v.Id, TempoToFrequency(v.TempoPercent, SampleRate));
  });
}

bool TWaveBuffer::IsPlaying() const {
  return std::any_of(Voices.begin(), Voices.end(), [this](const TVoice& v) { return mixer_.IsPlaying(v.Id); });
}

void TWaveBuffer::Update() {
  auto lock = mixer_.Guard();
  const int64_t now = mixer_.Milliseconds();
  for (auto& voice : Voices) {
    voice.Fade.Update(now);
    ApplyVolume(voice);
  }
}

double TWaveBuffer::VoicePosition(int voice) const {
  // The mixer position divided by the sample rate: 22050 at 22050 Hz gives 1.0. An out-of-range
  // voice or an unloaded buffer gives 0.
  if (voice < 0 || voice >= VoiceCount || SampleRate <= 0) return 0.0;
  return double(mixer_.Position(Voices[size_t(voice)].Id)) / SampleRate;
}

double TWaveBuffer::Position() const {
  auto lock = mixer_.Guard();
  for (int i = 0; i < VoiceCount; ++i)
    if (mixer_.IsPlaying(Voices[size_t(i)].Id)) return VoicePosition(i);
  return 0.0;
}

// --- TWavePlayer ------------------------------------------------------------------------------

TWavePlayer::TWavePlayer(platform::Mixer& mixer) : MusicBuffer(std::make_unique<TWaveBuffer>(mixer)), mixer_(mixer) {
  // The callback uses `this`, so the destructor removes the timer under the mixer's lock.
  timerId_ = mixer_.AddTimer(UpdatePeriodMs, [this] { Update(); });
}

TWavePlayer::~TWavePlayer() {
  auto lock = mixer_.Guard();
  mixer_.RemoveTimer(timerId_);
}

void TWavePlayer::SetBufferCount(int count) {
  auto lock = mixer_.Guard();
  // A negative count becomes 0. Shrinking pops from the end, and each removed buffer's destructor
  // frees its voices.
  count = std::max(count, 0);
  while (BufferCount() > count) Buffers.pop_back();
  while (BufferCount() < count) Buffers.push_back(std::make_unique<TWaveBuffer>(mixer_));
}

void TWavePlayer::Update() {
  auto lock = mixer_.Guard();
  MusicBuffer->Update();
  for (auto& buffer : Buffers) buffer->Update();
}
