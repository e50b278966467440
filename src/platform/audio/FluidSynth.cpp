// The MIDI output device: FluidSynth rendering into the mixer.
#include <fluidsynth.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "platform/UserSettings.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/MidiSynth.h"

namespace platform {

namespace {

constexpr const char* DebianSoundFonts[] = {
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
};

bool IsFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// FluidSynth reports every oddity of a SoundFont on standard error; the game shows nothing.
void SilenceFluidSynthLog() {
  static const bool done = [] {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
      fluid_set_log_function(level, nullptr, nullptr);
    return true;
  }();
  (void)done;
}

class FluidSynthDevice final : public MidiSynth {
 public:
  explicit FluidSynthDevice(const std::string& soundFontPath) {
    SilenceFluidSynthLog();
    settings_ = new_fluid_settings();
    if (!settings_) throw std::runtime_error("FluidSynth settings could not be created");
    fluid_settings_setnum(settings_, "synth.sample-rate", MixRate);
    fluid_settings_setint(settings_, "synth.cpu-cores", 1);
    // FluidSynth's default gain of 0.2 leaves music far below wave music at full volume.
    fluid_settings_setnum(settings_, "synth.gain", 0.5);
    fluid_settings_setint(settings_, "synth.threadsafe-api", 0);  // the mixer's lock guards it
    // Every sample is loaded now (FluidR3_GM takes about half a second), so that a program
    // change never reads the disk on the audio thread.
    fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 0);
    synth_ = new_fluid_synth(settings_);
    if (!synth_) {
      delete_fluid_settings(settings_);
      throw std::runtime_error("FluidSynth could not be created");
    }
    if (fluid_synth_sfload(synth_, soundFontPath.c_str(), 1) == FLUID_FAILED) {
      delete_fluid_synth(synth_);
      delete_fluid_settings(settings_);
      throw std::runtime_error("SoundFont could not be loaded: " + soundFontPath);
    }
  }
  ~FluidSynthDevice() override {
    delete_fluid_synth(synth_);
    delete_fluid_settings(settings_);
  }

  void ShortMessage(uint32_t message) override {
    const int status = message & 0xF0, channel = message & 0x0F;
    const int data1 = (message >> 8) & 0x7F, data2 = (message >> 16) & 0x7F;
    switch (status) {
      case 0x80: fluid_synth_noteoff(synth_, channel, data1); break;
      case 0x90: fluid_synth_noteon(synth_, channel, data1, data2); break;
      case 0xA0: fluid_synth_key_pressure(synth_, channel, data1, data2); break;
      case 0xB0: fluid_synth_cc(synth_, channel, data1, data2); break;
      case 0xC0: fluid_synth_program_change(synth_, channel, data1); break;
      case 0xD0: fluid_synth_channel_pressure(synth_, channel, data1); break;
      case 0xE0: fluid_synth_pitch_bend(synth_, channel, data1 | (data2 << 7)); break;
      default: break;
    }
  }

  void SystemExclusive(std::span<const uint8_t> message) override {
    // FluidSynth takes the bytes between F0 and F7.
    if (!message.empty() && message.front() == 0xF0) message = message.subspan(1);
    if (!message.empty() && message.back() == 0xF7) message = message.first(message.size() - 1);
    if (message.empty()) return;
    fluid_synth_sysex(synth_, reinterpret_cast<const char*>(message.data()), int(message.size()),
                      nullptr, nullptr, nullptr, 0);
  }

  void Render(float* stereo, int frames) override {
    fluid_synth_write_float(synth_, frames, stereo, 0, 2, stereo, 1, 2);
  }

  void Reset() override { fluid_synth_system_reset(synth_); }

 private:
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
};

}  // namespace

std::string FindGeneralMidiSoundFont(const std::string& setting) {
  if (IsFile(setting)) return setting;
  if (const std::string stored = ReadUserSetting("SoundFont"); IsFile(stored)) return stored;
  for (const char* path : DebianSoundFonts)
    if (IsFile(path)) return path;
  return {};
}

std::unique_ptr<MidiSynth> OpenFluidSynth(const std::string& soundFontPath) {
  return std::make_unique<FluidSynthDevice>(soundFontPath);
}

}  // namespace platform
