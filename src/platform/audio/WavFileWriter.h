#pragma once
// Writes a 16-bit stereo wave file at MixRate piece by piece; the sizes in the header are filled
// in when the file is closed.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

class WavFileWriter {
 public:
  // Raises std::runtime_error when the file cannot be created.
  explicit WavFileWriter(const std::string& path);
  ~WavFileWriter();
  WavFileWriter(const WavFileWriter&) = delete;
  WavFileWriter& operator=(const WavFileWriter&) = delete;

  // Appends `frames` stereo frames of float samples (clamped to -1..1).
  void Write(const float* stereo, int64_t frames);
  // Completes the header; later writes are ignored.
  void Close();

 private:
  std::FILE* file_ = nullptr;
  uint64_t dataBytes_ = 0;
  std::vector<int16_t> buffer_;
};

}  // namespace platform
