// The page's audio device: after each frame of the game the mix is rendered ahead of what the
// page's AudioWorklet has played (web/player-page.js) and handed to it. While the page may not
// play sound yet (before the player's first key or click) the mix still advances with the frames,
// as without a device, so the game's sound keeps its time.

#include <emscripten.h>

#include <algorithm>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/Mixer.h"

namespace platform {
namespace {
// The page's JavaScript inside EM_JS is kept as written: the formatter would break it.
// clang-format off
EM_ASYNC_JS(int, torvel_audio_open, (int rate), {
  return await torvelAudio.open(rate) ? 1 : 0;
});
EM_JS(void, torvel_audio_close, (), { torvelAudio.close(); });
// Frames the page has played since it opened, or -1 while it plays nothing.
EM_JS(double, torvel_audio_played_frames, (), { return torvelAudio.playedFrames(); });
EM_JS(void, torvel_audio_push, (const float* stereo, int frames), {
  torvelAudio.push(HEAPF32.slice(stereo >> 2, (stereo >> 2) + frames * 2));
});

// How far ahead of the page's playing the mix is rendered: enough for a frame that comes late,
// even a quarter of a second late on a loaded machine, without a gap in the sound (with room
// for the frames before it to have been late too).
constexpr int64_t kFramesAhead = MixRate * 35 / 100;

struct Feed {
  AudioRender render;
  int64_t pushed = 0;         // frames handed to the page since it started playing
  int64_t clockedFrames = 0;  // game frames rendered while the page played nothing
  int64_t clockedRendered = 0;
  std::vector<float> buffer;

  void Render(int64_t frames, bool push) {
    while (frames > 0) {
      const int n = static_cast<int>(std::min<int64_t>(frames, 4096));
      buffer.resize(static_cast<size_t>(n) * 2);
      render(buffer.data(), n);
      if (push) torvel_audio_push(buffer.data(), n);
      frames -= n;
    }
  }

  void OnHostFrame() {
    const double played = torvel_audio_played_frames();
    if (played < 0) {
      // Not playing: one game frame's worth, as the frame-clocked output renders it.
      ++clockedFrames;
      const int64_t due = clockedFrames * MixRate / 60;
      Render(due - clockedRendered, false);
      clockedRendered = due;
      pushed = 0;
      return;
    }
    const int64_t playedFrames = static_cast<int64_t>(played);
    // Behind the page (a frame held up for long): start again from what it plays now.
    if (pushed < playedFrames) pushed = playedFrames;
    const int64_t wanted = playedFrames + kFramesAhead - pushed;
    if (wanted <= 0) return;
    Render(wanted, true);
    pushed += wanted;
  }
};

class WebAudioDevice final : public AudioDevice {
 public:
  WebAudioDevice(Host& host, AudioRender render) : feed_(std::make_shared<Feed>()) {
    feed_->render = std::move(render);
    std::weak_ptr<Feed> weak = feed_;
    host.AddFrameListener([weak] {
      if (auto feed = weak.lock()) feed->OnHostFrame();
    });
  }
  ~WebAudioDevice() override { torvel_audio_close(); }

 private:
  std::shared_ptr<Feed> feed_;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenAudioDevice(Host& host, AudioRender render) {
  if (!torvel_audio_open(MixRate)) return nullptr;
  return std::make_unique<WebAudioDevice>(host, std::move(render));
}

}  // namespace platform
// clang-format on
