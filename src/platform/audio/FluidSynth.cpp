// The MIDI output device: FluidSynth rendering into the mixer.
#include <fluidsynth.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "platform/audio/MidiSynth.h"
#include "platform/audio/Mixer.h"

namespace platform {

namespace {

// FluidSynth reports every oddity of a SoundFont on standard error; the game shows nothing.
void SilenceFluidSynthLog() {
  static const bool done = [] {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
      fluid_set_log_function(level, nullptr, nullptr);
    return true;
  }();
  (void)done;
}

// The song's channels are 0 to 15; the channels above them hold the instruments the song uses
// (see HoldInstruments), one each.
constexpr int SongChannels = 16;
constexpr int SynthChannels = 64;
constexpr int DrumChannel = 9;

// What a program change selects: drum or melodic channel, bank select MSB and LSB, program.
using Instrument = std::tuple<bool, int, int, int>;

// The default instrument a channel plays until it is given another: the standard drum kit on the
// drum channel, the piano on the others.
Instrument DefaultInstrument(int channel) { return {channel == DrumChannel, 0, 0, 0}; }

// What a song plays: every instrument its program changes select (following its bank selects per
// channel), and the instrument each channel starts with. A channel that sounds a note before its
// first program change starts with (and needs) its default instrument; a channel that never
// sounds one starts with none.
struct SongInstruments {
  std::vector<Instrument> all;  // sorted, no repeats
  std::array<std::optional<Instrument>, SongChannels> initial;
};

SongInstruments InstrumentsOf(std::span<const uint32_t> messages) {
  SongInstruments song;
  std::array<int, SongChannels> msb{}, lsb{};
  std::array<bool, SongChannels> programmed{};
  for (const uint32_t message : messages) {
    const int status = message & 0xF0, channel = message & 0x0F;
    const int data1 = (message >> 8) & 0x7F, data2 = (message >> 16) & 0x7F;
    const size_t c = size_t(channel);
    if (status == 0xB0 && data1 == 0) msb[c] = data2;
    if (status == 0xB0 && data1 == 32) lsb[c] = data2;
    if (status == 0xC0) {
      song.all.emplace_back(channel == DrumChannel, msb[c], lsb[c], data1);
      if (!programmed[c]) song.initial[c] = song.all.back();
      programmed[c] = true;
    }
    if (status == 0x90 && data2 > 0 && !programmed[c] && !song.initial[c]) {
      song.initial[c] = DefaultInstrument(channel);
      song.all.push_back(DefaultInstrument(channel));
    }
  }
  std::sort(song.all.begin(), song.all.end());
  song.all.erase(std::unique(song.all.begin(), song.all.end()), song.all.end());
  return song;
}

// What a song that may reset the synthesiser itself plays: after any reset a channel plays its
// default instrument again, so every channel starts with it and both defaults are held.
SongInstruments WithDefaults(SongInstruments song) {
  for (int channel = 0; channel < SongChannels; ++channel) song.initial[size_t(channel)] = DefaultInstrument(channel);
  for (const Instrument& instrument : {DefaultInstrument(0), DefaultInstrument(DrumChannel)})
    if (!std::binary_search(song.all.begin(), song.all.end(), instrument))
      song.all.insert(std::upper_bound(song.all.begin(), song.all.end(), instrument), instrument);
  return song;
}

// General MIDI System On and Off, GS Reset and XG System On (between F0 and F7, any device id):
// each resets every channel of the synthesiser.
bool IsSystemReset(std::span<const uint8_t> m) {
  const auto is = [&](std::initializer_list<int> bytes, size_t anyAt) {
    if (m.size() != bytes.size()) return false;
    size_t i = 0;
    for (const int b : bytes) {
      if (i != anyAt && m[i] != b) return false;
      ++i;
    }
    return true;
  };
  return is({0x7E, 0, 0x09, 0x01}, 1) || is({0x7E, 0, 0x09, 0x02}, 1) ||
         is({0x41, 0, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41}, 1) || is({0x43, 0, 0x4C, 0x00, 0x00, 0x7E, 0x00}, 1);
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
    // Only the samples of selected instruments are in memory (all of FluidR3_GM would take
    // about 150 MB). A song's instruments are selected on holding channels when it is loaded
    // (HoldInstruments), so that its program changes on the audio thread never read the disk.
    // No channel has an instrument before the first song (or note) needs one: FluidR3_GM's
    // piano alone takes about 19 MB.
    fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
    fluid_settings_setint(settings_, "synth.midi-channels", SynthChannels);
    synth_ = new_fluid_synth(settings_);
    if (!synth_) {
      delete_fluid_settings(settings_);
      throw std::runtime_error("FluidSynth could not be created");
    }
    if (fluid_synth_sfload(synth_, soundFontPath.c_str(), 0) == FLUID_FAILED) {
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
      case 0x90:
        // A channel that was never given an instrument plays its default, as after a reset.
        if (data2 > 0 && !assigned_[size_t(channel)]) Assign(channel, DefaultInstrument(channel));
        fluid_synth_noteon(synth_, channel, data1, data2);
        break;
      case 0xA0: fluid_synth_key_pressure(synth_, channel, data1, data2); break;
      case 0xB0: fluid_synth_cc(synth_, channel, data1, data2); break;
      case 0xC0:
        fluid_synth_program_change(synth_, channel, data1);
        assigned_[size_t(channel)] = true;
        break;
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
    if (IsSystemReset(message)) {
      // FluidSynth would reset the holding channels too, letting go of the song's instruments
      // and loading them again from disk on the audio thread: reset the song's channels only.
      ResetSongChannels();
      return;
    }
    fluid_synth_sysex(synth_, reinterpret_cast<const char*>(message.data()), int(message.size()), nullptr, nullptr,
                      nullptr, 0);
  }

  void Render(float* stereo, int frames) override {
    fluid_synth_write_float(synth_, frames, stereo, 0, 2, stereo, 1, 2);
  }

  void Reset() override {
    // Silence and no instrument on the song's channels: a full system reset would give every
    // channel the piano again, loading it just to close the device.
    for (int channel = 0; channel < SongChannels; ++channel) {
      fluid_synth_all_sounds_off(synth_, channel);
      fluid_synth_cc(synth_, channel, 121, 0);
      fluid_synth_unset_program(synth_, channel);
    }
    assigned_.fill(false);
  }

  void HoldInstruments(std::span<const uint32_t> messages, bool songResets) override {
    const SongInstruments song = songResets ? WithDefaults(InstrumentsOf(messages)) : InstrumentsOf(messages);
    initial_ = song.initial;
    std::vector<Instrument> wanted = song.all;
    wanted.resize(std::min(wanted.size(), size_t(SynthChannels - SongChannels)));
    // Instruments already held keep their channel. New ones go to unused channels first, and
    // are selected before the ones no longer wanted are let go, so that an instrument shared
    // with the previous song is never unloaded and loaded again.
    std::map<int, Instrument> kept;
    std::vector<int> unused, released;
    for (int channel = SongChannels; channel < SynthChannels; ++channel) {
      const auto held = held_.find(channel);
      if (held == held_.end())
        unused.push_back(channel);
      else if (std::binary_search(wanted.begin(), wanted.end(), held->second))
        kept[channel] = held->second;
      else
        released.push_back(channel);
    }
    std::vector<int> free = unused;
    free.insert(free.end(), released.begin(), released.end());
    size_t next = 0;
    for (const Instrument& instrument : wanted) {
      const bool isHeld = std::any_of(kept.begin(), kept.end(), [&](const auto& k) { return k.second == instrument; });
      if (isHeld || next == free.size()) continue;
      Select(free[next], instrument);
      kept[free[next++]] = instrument;
    }
    for (const int channel : released)
      if (!kept.count(channel)) fluid_synth_unset_program(synth_, channel);
    held_ = std::move(kept);
  }

 private:
  void Select(int channel, const Instrument& instrument) {
    const auto& [drum, msb, lsb, program] = instrument;
    fluid_synth_set_channel_type(synth_, channel, drum ? CHANNEL_TYPE_DRUM : CHANNEL_TYPE_MELODIC);
    // The same bank selects and program change as on the song's channel, so that FluidSynth
    // picks (or substitutes) the very preset the song will get.
    fluid_synth_cc(synth_, channel, 0, msb);
    fluid_synth_cc(synth_, channel, 32, lsb);
    fluid_synth_program_change(synth_, channel, program);
  }

  // Gives a song channel an instrument, as bank selects and a program change would.
  void Assign(int channel, const Instrument& instrument) {
    const auto& [drum, msb, lsb, program] = instrument;
    fluid_synth_cc(synth_, channel, 0, msb);
    fluid_synth_cc(synth_, channel, 32, lsb);
    fluid_synth_program_change(synth_, channel, program);
    assigned_[size_t(channel)] = true;
  }

  // What a system reset does to a channel, for the song's channels only. A channel gets the
  // instrument the song starts it with (the default one, unless the song cannot reset the
  // synthesiser itself: then the first one it selects, or none for a channel it never sounds),
  // so that the default instruments are in memory only for songs that play them.
  void ResetSongChannels() {
    for (int channel = 0; channel < SongChannels; ++channel) {
      fluid_synth_all_sounds_off(synth_, channel);
      fluid_synth_cc(synth_, channel, 121, 0);  // reset all controllers
      fluid_synth_cc(synth_, channel, 7, 100);
      fluid_synth_cc(synth_, channel, 10, 64);
      fluid_synth_pitch_bend(synth_, channel, 8192);
      if (const std::optional<Instrument>& start = initial_[size_t(channel)]) {
        Assign(channel, *start);
        fluid_synth_cc(synth_, channel, 0, 0);  // the bank selects read as after a reset
        fluid_synth_cc(synth_, channel, 32, 0);
      } else {
        fluid_synth_cc(synth_, channel, 0, 0);
        fluid_synth_cc(synth_, channel, 32, 0);
        fluid_synth_unset_program(synth_, channel);
        assigned_[size_t(channel)] = false;
      }
    }
  }

  // What each song channel starts with after a reset; the defaults until a song says otherwise.
  std::array<std::optional<Instrument>, SongChannels> initial_ = [] {
    std::array<std::optional<Instrument>, SongChannels> defaults;
    for (int channel = 0; channel < SongChannels; ++channel) defaults[size_t(channel)] = DefaultInstrument(channel);
    return defaults;
  }();
  std::array<bool, SongChannels> assigned_{};  // the channel has an instrument
  std::map<int, Instrument> held_;             // holding channel -> instrument
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
};

}  // namespace

std::unique_ptr<MidiSynth> OpenFluidSynth(const std::string& soundFontPath) {
  return std::make_unique<FluidSynthDevice>(soundFontPath);
}

}  // namespace platform
