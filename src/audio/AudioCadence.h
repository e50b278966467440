#pragma once
// The audio front's object: owns the three players (MIDI, wave, MP3), chooses the player for a
// music file by its first bytes, and manages the sixteen sound-effect slots. The flat functions
// of Cadence.h wrap one instance of it and turn every failure into a false answer; the calls
// here raise the players' exceptions.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "audio/MP3Player.h"
#include "audio/MidiPlay.h"
#include "audio/WavePlayer.h"
#include "platform/audio/MidiSynth.h"
#include "platform/audio/Mixer.h"

class TAudioCadence {
 public:
  static constexpr int SoundSlots = 16;
  // Opens the MIDI synthesiser; raises EMidiError when there is none.
  using SynthOpener = std::function<std::unique_ptr<platform::MidiSynth>()>;

  // Creates the MP3 player (a failure leaves it absent).
  TAudioCadence(platform::Mixer& mixer, SynthOpener openSynth);
  // Stops and frees every player.
  ~TAudioCadence();
  TAudioCadence(const TAudioCadence&) = delete;
  TAudioCadence& operator=(const TAudioCadence&) = delete;

  void OpenMidi();   // creates the MIDI player when absent
  void OpenWave();   // creates the wave player when absent, with 16 sound buffers
  void CloseWave();  // frees the wave player with its music and sounds

  // Stops all music and plays the file on the player its first bytes choose ("MThd" MIDI,
  // "RIFF" wave, else by the extension ".mp3"). False when no player takes it.
  bool PlayMusic(const std::string& fileName);
  // On every player that exists: the MP3 player, the wave music buffer, the MIDI player.
  void FadeIn(int milliseconds);
  void FadeOut(int milliseconds);
  void SetVolume(int volume);
  void SetTempo(int percent);
  void SetBalance(int balance);
  void StopMusic();
  bool IsPlaying() const;
  bool HasLooped() const;
  // Plays a sound once, from the slot that holds the file or from a free one (round robin when
  // all are busy). False without a wave player.
  bool PlaySound(const std::string& fileName, int volume, int tempo, int balance);
  void StopSounds();
  // Loads a sound into a free slot and reserves the slot; UnloadSound takes the mark away.
  bool PreloadSound(const std::string& fileName);
  bool UnloadSound(const std::string& fileName);
  // MIDI: the current tick; wave or MP3 music: whole seconds; 0 when nothing plays.
  int Position() const;

  std::unique_ptr<TMidiPlayer> MidiPlayer;
  std::unique_ptr<TWavePlayer> WavePlayer;
  std::unique_ptr<TMP3Player> MP3Player;
  std::array<bool, SoundSlots> Reserved{};
  int LastSlot = 0;

 private:
  int SlotHolding(const std::string& fullPath) const;
  int TakeFreeSlot();

  platform::Mixer& mixer_;
  SynthOpener openSynth_;
};

// The path that identifies a file in the sound slots.
std::string FullAudioPath(const std::string& fileName);
