// --audio-out: the mix is written on a thread of its own, and the file holds exactly what was
// pushed, in order, however the pushes were cut.
#include <gtest/gtest.h>

#include <thread>

#include "audio/AudioTestSupport.h"
#include "platform/audio/MixCapture.h"

using namespace audiotest;

namespace {

TEST(MixCaptureTest, FileHoldsEveryPushedFrameInOrder) {
  TempFolder folder;
  std::vector<float> expected;
  {
    platform::MixCapture capture((folder / "mix.wav").string());
    // Pushed from another thread, as the audio device's callback does.
    std::thread renderer([&] {
      std::vector<float> block;
      for (int piece = 0; piece < 300; ++piece) {
        const int frames = 1 + piece * 37 % 1024;
        block.resize(size_t(frames) * 2);
        for (size_t i = 0; i < block.size(); ++i)
          block[i] = float(int((expected.size() + i) * 7 % 2001) - 1000) / 1024.0f;
        capture.Push(block.data(), frames);
        expected.insert(expected.end(), block.begin(), block.end());
      }
    });
    renderer.join();
  }  // closing writes what is still queued
  const std::vector<float> written = ReadMixFile(folder / "mix.wav");
  ASSERT_EQ(written.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) ASSERT_NEAR(written[i], expected[i], 2.0 / 32768) << "sample " << i;
}

}  // namespace
