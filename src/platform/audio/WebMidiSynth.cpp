// The page's General MIDI synthesiser: FluidSynth compiled for the browser (the js-synthesizer
// package, loaded by the page), driven message by message by our own sequencer and rendered into
// our mixer, so loops, tempo, fades and volumes follow the same code as on the desktop.

#include <emscripten.h>

#include <stdexcept>

#include "platform/audio/MidiSynth.h"
#include "platform/audio/Mixer.h"

namespace platform {
namespace {

// The page's JavaScript inside EM_JS is kept as written: the formatter would break it.
// clang-format off
// Starts the synthesiser with the SoundFont at the page's address `soundFontUrl`, which plays once
// downloaded (silence until then, so the game never waits for it); 0 when the synthesiser fails.
EM_ASYNC_JS(int, torvel_midi_open, (const char* soundFontUrl, int rate), {
  return await torvelMidi.open(UTF8ToString(soundFontUrl), rate) ? 1 : 0;
});
EM_JS(void, torvel_midi_close, (), { torvelMidi.close(); });
EM_JS(void, torvel_midi_short, (int status, int channel, int data1, int data2), {
  torvelMidi.shortMessage(status, channel, data1, data2);
});
EM_JS(void, torvel_midi_sysex, (const uint8_t* data, int size), {
  torvelMidi.systemExclusive(HEAPU8.slice(data, data + size));
});
EM_JS(void, torvel_midi_render, (float* stereo, int frames), {
  torvelMidi.render(HEAPF32, stereo >> 2, frames);
});
EM_JS(void, torvel_midi_reset, (), { torvelMidi.reset(); });

class PageSynth final : public MidiSynth {
 public:
  ~PageSynth() override { torvel_midi_close(); }

  void ShortMessage(uint32_t message) override {
    torvel_midi_short(message & 0xF0, message & 0x0F, (message >> 8) & 0x7F, (message >> 16) & 0x7F);
  }
  void SystemExclusive(std::span<const uint8_t> message) override {
    // FluidSynth takes the bytes between F0 and F7.
    if (!message.empty() && message.front() == 0xF0) message = message.subspan(1);
    if (!message.empty() && message.back() == 0xF7) message = message.first(message.size() - 1);
    if (!message.empty()) torvel_midi_sysex(message.data(), static_cast<int>(message.size()));
  }
  void Render(float* stereo, int frames) override { torvel_midi_render(stereo, frames); }
  void Reset() override { torvel_midi_reset(); }
};

}  // namespace

std::unique_ptr<MidiSynth> OpenFluidSynth(const std::string& soundFontUrl) {
  if (!torvel_midi_open(soundFontUrl.c_str(), MixRate))
    throw std::runtime_error("Cannot start the page's MIDI synthesiser with the SoundFont " + soundFontUrl);
  return std::make_unique<PageSynth>();
}

}  // namespace platform
// clang-format on
