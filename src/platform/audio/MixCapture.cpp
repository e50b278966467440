/*
 * Push copies frames into pending_ under the mutex and wakes the writer thread. Run swaps the
 * batch out and writes it to disk outside the lock. It returns after writing the batch it took
 * once closing_ was set, and only then does Close complete the file.
 */
#include "platform/audio/MixCapture.h"

namespace platform {

MixCapture::MixCapture(const std::string& path) : writer_(path) {
  thread_ = std::thread([this] { Run(); });
}

MixCapture::~MixCapture() { Close(); }

void MixCapture::Push(const float* stereo, int frames) {
  if (frames <= 0) return;
  {
    std::lock_guard lock(mutex_);
    if (closing_) return;
    pending_.insert(pending_.end(), stereo, stereo + size_t(frames) * 2);
  }
  wake_.notify_one();
}

void MixCapture::Close() {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    closing_ = closed_ = true;
  }
  wake_.notify_one();
  // Run must have returned before the writer is closed, since it may still be writing the last
  // batch.
  thread_.join();
  writer_.Close();
}

void MixCapture::Run() {
  std::vector<float> block;
  for (;;) {
    bool last;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return closing_ || !pending_.empty(); });
      block.swap(pending_);
      last = closing_;  // nothing can be pushed once closing_ is set
    }
    writer_.Write(block.data(), int64_t(block.size() / 2));
    block.clear();
    if (last) return;
  }
}

}  // namespace platform
