#pragma once
// Builders for the small MIDI and wave files of the audio tests, a synthesiser that records
// what the sequencer sends, and level measurements of rendered audio.

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/MidiSynth.h"
#include "platform/audio/Mixer.h"

namespace audiotest {

inline void PutBe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(uint8_t(value >> (8 * i)));
}
inline void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}
inline void PutText(std::vector<uint8_t>& out, const char* text) {
  for (; *text; ++text) out.push_back(uint8_t(*text));
}

// The events of one track: a variable-length delta time before every event.
class Track {
 public:
  Track& Event(uint32_t delta, std::initializer_list<uint8_t> bytes) {
    Delta(delta);
    bytes_.insert(bytes_.end(), bytes);
    return *this;
  }
  Track& NoteOn(uint32_t delta, int channel, int key, int velocity = 100) {
    return Event(delta, {uint8_t(0x90 | channel), uint8_t(key), uint8_t(velocity)});
  }
  Track& Controller(uint32_t delta, int channel, int controller, int value) {
    return Event(delta, {uint8_t(0xB0 | channel), uint8_t(controller), uint8_t(value)});
  }
  Track& Tempo(uint32_t delta, uint32_t usPerQuarter) {
    return Event(delta,
                 {0xFF, 0x51, 0x03, uint8_t(usPerQuarter >> 16), uint8_t(usPerQuarter >> 8), uint8_t(usPerQuarter)});
  }
  Track& End(uint32_t delta = 0) { return Event(delta, {0xFF, 0x2F, 0x00}); }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  void Delta(uint32_t value) {
    uint8_t groups[5];
    int n = 0;
    do {
      groups[n++] = value & 0x7F;
      value >>= 7;
    } while (value);
    while (n > 1) bytes_.push_back(groups[--n] | 0x80);
    bytes_.push_back(groups[0]);
  }
  std::vector<uint8_t> bytes_;
};

// "MThd", length 6, format, track count, division; then "MTrk", length, bytes per track.
inline std::vector<uint8_t> MidiFile(int format, int division, const std::vector<Track>& tracks) {
  std::vector<uint8_t> out;
  PutText(out, "MThd");
  PutBe(out, 6, 4);
  PutBe(out, uint32_t(format), 2);
  PutBe(out, uint32_t(tracks.size()), 2);
  PutBe(out, uint32_t(division), 2);
  for (const Track& track : tracks) {
    PutText(out, "MTrk");
    PutBe(out, uint32_t(track.Bytes().size()), 4);
    out.insert(out.end(), track.Bytes().begin(), track.Bytes().end());
  }
  return out;
}

// "RIFF", size, "WAVE", an 18-byte "fmt " chunk and a "data" chunk of 16-bit (or 8-bit) PCM.
inline std::vector<uint8_t> WaveFile(int channels, int rate, const std::vector<int16_t>& samples, int bits = 16,
                                     int formatTag = 1) {
  std::vector<uint8_t> data;
  for (int16_t s : samples) {
    if (bits == 8)
      data.push_back(uint8_t((s >> 8) + 128));
    else
      PutLe(data, uint16_t(s), 2);
  }
  std::vector<uint8_t> out;
  PutText(out, "RIFF");
  PutLe(out, uint32_t(4 + 26 + 8 + data.size()), 4);
  PutText(out, "WAVE");
  PutText(out, "fmt ");
  PutLe(out, 18, 4);
  PutLe(out, uint32_t(formatTag), 2);
  PutLe(out, uint32_t(channels), 2);
  PutLe(out, uint32_t(rate), 4);
  PutLe(out, uint32_t(rate * channels * bits / 8), 4);
  PutLe(out, uint32_t(channels * bits / 8), 2);
  PutLe(out, uint32_t(bits), 2);
  PutLe(out, 0, 2);  // extra size
  PutText(out, "data");
  PutLe(out, uint32_t(data.size()), 4);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// A mono sine tone.
inline std::vector<int16_t> Tone(int rate, double seconds, double hz = 440.0, double amplitude = 0.5) {
  std::vector<int16_t> out(size_t(rate * seconds));
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = int16_t(std::lrint(amplitude * 32767.0 * std::sin(2.0 * M_PI * hz * double(i) / rate)));
  return out;
}

inline void WriteFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A folder of its own for each test, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    static int serial = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("torvel-audio-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// One message the sequencer sent, with the audio time it was sent at.
struct Sent {
  int64_t ms;
  uint32_t message;  // 0 for a system-exclusive message
  std::vector<uint8_t> sysex;
  int Status() const { return int(message & 0xF0); }
  int Channel() const { return int(message & 0x0F); }
  int Data1() const { return int((message >> 8) & 0x7F); }
  int Data2() const { return int((message >> 16) & 0x7F); }
  bool IsController(int channel, int controller) const {
    return Status() == 0xB0 && Channel() == channel && Data1() == controller;
  }
};

class RecordingSynth : public platform::MidiSynth {
 public:
  RecordingSynth(platform::Mixer& mixer, std::shared_ptr<std::vector<Sent>> log)
      : mixer_(mixer), log_(std::move(log)) {}
  void ShortMessage(uint32_t message) override { log_->push_back({mixer_.Milliseconds(), message, {}}); }
  void SystemExclusive(std::span<const uint8_t> message) override {
    log_->push_back({mixer_.Milliseconds(), 0, {message.begin(), message.end()}});
  }
  void Render(float* stereo, int frames) override { std::fill_n(stereo, frames * 2, 0.0f); }
  void Reset() override {}

 private:
  platform::Mixer& mixer_;
  std::shared_ptr<std::vector<Sent>> log_;
};

// Renders `ms` milliseconds of the mixer and throws the sound away.
inline void RenderMs(platform::Mixer& mixer, int ms) {
  std::vector<float> buffer(size_t(platform::FramesPerMs) * 2);
  for (int i = 0; i < ms; ++i) mixer.Render(buffer.data(), platform::FramesPerMs);
}

// Renders `frames` frames and keeps them.
inline std::vector<float> RenderFrames(platform::Mixer& mixer, int frames) {
  std::vector<float> out(size_t(frames) * 2);
  mixer.Render(out.data(), frames);
  return out;
}

// Root mean square of one channel (0 left, 1 right) of interleaved stereo.
inline double Rms(std::span<const float> stereo, int channel) {
  double sum = 0;
  size_t n = 0;
  for (size_t i = size_t(channel); i < stereo.size(); i += 2, ++n) sum += double(stereo[i]) * stereo[i];
  return n ? std::sqrt(sum / double(n)) : 0.0;
}

// The 16-bit samples of a canonical 44-byte-header wave file (as the mix writer makes them).
inline std::vector<float> ReadMixFile(const std::filesystem::path& path) {
  const std::vector<uint8_t> bytes = ReadFile(path);
  std::vector<float> out;
  for (size_t i = 44; i + 1 < bytes.size(); i += 2)
    out.push_back(float(int16_t(bytes[i] | (bytes[i + 1] << 8))) / 32768.0f);
  return out;
}

}  // namespace audiotest
