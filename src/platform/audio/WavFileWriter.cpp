#include "platform/audio/WavFileWriter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/audio/Mixer.h"

namespace platform {

namespace {
void PutLe(uint8_t* p, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = uint8_t(value >> (8 * i));
}

void WriteHeader(std::FILE* file, uint32_t dataBytes) {
  uint8_t h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  PutLe(h + 4, 36 + dataBytes, 4);
  PutLe(h + 16, 16, 4);           // format chunk size
  PutLe(h + 20, 1, 2);            // PCM
  PutLe(h + 22, 2, 2);            // channels
  PutLe(h + 24, MixRate, 4);      // frames per second
  PutLe(h + 28, MixRate * 4, 4);  // bytes per second
  PutLe(h + 32, 4, 2);            // block align
  PutLe(h + 34, 16, 2);           // bits per sample
  h[36] = 'd', h[37] = 'a', h[38] = 't', h[39] = 'a';
  PutLe(h + 40, dataBytes, 4);
  std::fseek(file, 0, SEEK_SET);
  std::fwrite(h, 1, sizeof h, file);
}
}  // namespace

WavFileWriter::WavFileWriter(const std::string& path) {
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) throw std::runtime_error("Cannot write " + path);
  WriteHeader(file_, 0);
}

WavFileWriter::~WavFileWriter() { Close(); }

void WavFileWriter::Write(const float* stereo, int64_t frames) {
  if (!file_ || frames <= 0) return;
  buffer_.resize(size_t(frames) * 2);
  for (size_t i = 0; i < buffer_.size(); ++i)
    buffer_[i] = int16_t(std::lrint(std::clamp(stereo[i], -1.0f, 1.0f) * 32767.0f));
  std::fwrite(buffer_.data(), sizeof(int16_t), buffer_.size(), file_);
  dataBytes_ += buffer_.size() * sizeof(int16_t);
}

void WavFileWriter::Close() {
  if (!file_) return;
  // A wave file cannot describe more than 4 GB; longer runs keep the largest size it can hold.
  WriteHeader(file_, uint32_t(std::min<uint64_t>(dataBytes_, 0xFFFFFFFFu - 36)));
  std::fclose(file_);
  file_ = nullptr;
}

}  // namespace platform
