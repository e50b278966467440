// The mixer's lock: what a destroyed voice held is freed only once the lock is released, so the
// audio thread never waits on a large free.
#include <gtest/gtest.h>

#include <memory>

#include "audio/AudioTestSupport.h"
#include "platform/audio/Mixer.h"

namespace {

// Notes whether the mixer's lock was held when something was freed.
struct FreeWitness {
  platform::Mixer* mixer = nullptr;
  int freed = 0;
  bool freedUnderLock = false;
  void Freed() {
    ++freed;
    freedUnderLock = freedUnderLock || mixer->HeldByThisThread();
  }
};

class SilentStream : public platform::StreamSource {
 public:
  explicit SilentStream(FreeWitness& witness) : witness_(witness) {}
  ~SilentStream() override { witness_.Freed(); }
  int Channels() const override { return 1; }
  int Rate() const override { return 22050; }
  int Read(int16_t* out, int frames) override { return std::fill_n(out, frames, 0), frames; }
  bool Rewind() override { return true; }

 private:
  FreeWitness& witness_;
};

TEST(MixerTest, DestroyedVoicesAreFreedAfterTheOutermostLock) {
  platform::Mixer mixer;
  FreeWitness witness{&mixer};
  auto pcm = std::shared_ptr<const platform::PcmData>(new platform::PcmData{1, 22050, std::vector<int16_t>(4096)},
                                                      [&](const platform::PcmData* p) {
                                                        witness.Freed();
                                                        delete p;
                                                      });
  const platform::VoiceId sound = mixer.CreateVoice(std::move(pcm));
  const platform::VoiceId stream = mixer.CreateStreamVoice(std::make_unique<SilentStream>(witness));
  mixer.Play(stream, true);
  audiotest::RenderMs(mixer, 5);
  {
    auto outer = mixer.Guard();  // as a player holds it around several calls
    mixer.DestroyVoice(sound);
    mixer.DestroyVoice(stream);
    EXPECT_EQ(witness.freed, 0);
    EXPECT_FALSE(mixer.IsPlaying(stream));
  }
  EXPECT_EQ(witness.freed, 2);
  EXPECT_FALSE(witness.freedUnderLock);
  EXPECT_FALSE(mixer.HeldByThisThread());
}

}  // namespace
