#pragma once
// The General MIDI synthesiser that the MIDI sequencer plays on: FluidSynth with a SoundFont,
// rendering into the mixer at the mixer's rate.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace platform {

class MidiSynth {
 public:
  virtual ~MidiSynth() = default;
  // A channel message packed as status + data1 * 256 + data2 * 65536.
  virtual void ShortMessage(uint32_t message) = 0;
  // A system-exclusive message: the status byte F0, the data and (normally) the closing F7.
  virtual void SystemExclusive(std::span<const uint8_t> message) = 0;
  // Renders `frames` stereo frames at MixRate into `stereo`, overwriting it.
  virtual void Render(float* stereo, int frames) = 0;
  // All sound off and controllers reset, as when the device is closed.
  virtual void Reset() = 0;
  // Makes ready every instrument that a song's channel messages (program changes with the bank
  // selects before them, and notes) will play, and lets go of those only the previous song
  // needed, so that playing the song never loads an instrument. `songResets`: the song may reset
  // the synthesiser itself (its own system-exclusive messages), after which any channel may play
  // its default instrument. May read the disk: call it on the game thread when the song is loaded.
  virtual void HoldInstruments(std::span<const uint32_t> channelMessages, bool songResets = true) {
    (void)channelMessages;
    (void)songResets;
  }
};

// The SoundFont to play with: `setting` when it names a file, otherwise the user setting
// "SoundFont" (or its override TORVEL_SOUNDFONT), otherwise Debian's FluidR3_GM, otherwise
// TimGM6mb. Empty when none exists.
std::string FindGeneralMidiSoundFont(const std::string& setting);
// Debian's small TimGM6mb, which every test machine has; empty when it is missing.
std::string FindSmallGeneralMidiSoundFont();

// Opens a FluidSynth synthesiser with the SoundFont. Raises std::runtime_error with the reason
// when the synthesiser cannot be created or the SoundFont cannot be loaded.
std::unique_ptr<MidiSynth> OpenFluidSynth(const std::string& soundFontPath);

}  // namespace platform
