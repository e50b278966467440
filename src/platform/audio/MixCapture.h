#pragma once
// Writes the mix of a run to a wave file (--audio-out) on a thread of its own: the thread that
// renders (the audio device's callback) only copies its samples into a queue and never waits on
// the disk. Every pushed frame reaches the file, in order.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/WavFileWriter.h"

namespace platform {

class MixCapture {
 public:
  // Creates the file and starts the writer thread. Raises std::runtime_error when the file
  // cannot be created.
  explicit MixCapture(const std::string& path);
  // Close.
  ~MixCapture();
  MixCapture(const MixCapture&) = delete;
  MixCapture& operator=(const MixCapture&) = delete;

  // Queues a copy of `frames` stereo frames. Call from one rendering thread at a time.
  void Push(const float* stereo, int frames);
  // Writes everything queued, completes the file and ends the thread; later pushes are dropped.
  void Close();

 private:
  void Run();

  WavFileWriter writer_;
  std::mutex mutex_;
  std::condition_variable wake_;
  // Filled by Push; the writer swaps it with its own emptied vector, so that once both have
  // grown to a callback's size no push allocates.
  std::vector<float> pending_;
  bool closing_ = false;
  bool closed_ = false;
  std::thread thread_;
};

}  // namespace platform
