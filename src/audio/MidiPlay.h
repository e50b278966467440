#pragma once
// The MIDI player: reads a Standard MIDI File completely into one time-ordered event list and
// plays it on the General MIDI synthesiser, one timer step per millisecond of rendered audio.
// On top of plain playback it loops from a loop marker (controller 111), applies a master
// volume, balance and tempo in percent, fades in and out, resets the synthesiser with a start
// sequence and skips leading silence.
//
// Threads: the timer step (Tick) runs inside the mixer's rendering with the mixer's lock held;
// every public call takes the same lock, so the game thread never sees half a step.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/audio/MidiSynth.h"
#include "platform/audio/Mixer.h"

class EMidiError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};
class EInvalidMidiFile : public EMidiError {
  using EMidiError::EMidiError;
};

struct TMidiEvent {
  int32_t Time = 0;       // absolute time in ticks
  uint32_t ShortMsg = 0;  // status + data1 * 256 + data2 * 65536; 0 for meta and exclusive events
  int32_t Tempo = 0;      // microseconds per quarter note of a tempo event
  int SysExIndex = -1;    // index in the player's system-exclusive list, -1 for none
  // Meta events as FF, type, data; system-exclusive events as the status byte and the data.
  std::vector<uint8_t> Data;
  int DataSize() const { return int(Data.size()); }
};

// The parsed events of one file, at most MaxEvents of them.
class TMidiEventList {
 public:
  static constexpr int MaxEvents = 100000;
  // Raises EInvalidMidiFile when the list is full.
  void Add(TMidiEvent event);
  // The event at `index`; nullptr outside 0..Count() - 1.
  const TMidiEvent* Items(int index) const;
  int Count() const { return int(items_.size()); }
  void Clear() { items_.clear(); }

 private:
  std::vector<TMidiEvent> items_;
};

// A system-exclusive message ready for sending: the status byte F0 and the data.
struct TMidiSysEx {
  std::vector<uint8_t> Bytes;
};

// A whole file read and merged: what LoadFromFile keeps.
struct TMidiSong {
  int Division = 0;
  TMidiEventList Events;
  std::vector<TMidiSysEx> SysExList;  // entry 0 is the General MIDI System On message
  int32_t LastTime = 0;
  int32_t LoopTime = 0;  // time of the last loop marker, 0 without one
  int LoopIndex = 0;     // first event at LoopTime
};

// Reads and merges a Standard MIDI File. Raises EInvalidMidiFile "Invalid MIDI File" for a
// damaged header or track header or a file shorter than it declares; damage inside the tracks
// (an event past its track, a tempo event not of 3 bytes, a data byte without running status,
// too many events, no events) gives a song without events and system-exclusive messages.
TMidiSong ReadMidiFile(std::span<const uint8_t> bytes);

class TMidiPlayer {
 public:
  static constexpr int TimerPeriodMs = 1;

  // Takes the synthesiser and starts the 1 ms timer on the mixer. Balance 50, volume 100, tempo
  // 100 percent.
  TMidiPlayer(platform::Mixer& mixer, std::unique_ptr<platform::MidiSynth> device);
  // Stops, ends the timer and resets the synthesiser.
  ~TMidiPlayer();
  TMidiPlayer(const TMidiPlayer&) = delete;
  TMidiPlayer& operator=(const TMidiPlayer&) = delete;

  // Stops and reads a file. Raises EInvalidMidiFile "Invalid MIDI File" for a damaged header or
  // track header, or a file shorter than it declares; faults inside the tracks leave the file
  // loaded with nothing to play. A file that cannot be opened raises EMidiError.
  void LoadFromFile(const std::string& fileName);
  void LoadFromBytes(std::span<const uint8_t> bytes, const std::string& fileName = {});
  // Starts from the top (nothing when the file has no events); volume, balance and tempo go
  // back to 100, 50 and 100.
  void Play();
  // Silences every channel; Playing and Looped become false.
  void Stop();
  // Fades take milliseconds of audio; 0 sets the level at once.
  void FadeIn(int milliseconds);
  void FadeOut(int milliseconds);
  void SetVolume(int volume);    // 0..100, clamped
  void SetBalance(int balance);  // 0..100, 50 centred, clamped
  void SetTempo(int percent);    // 1..10000, clamped

  // What the audio front reads (each takes the lock).
  bool IsPlaying() const;
  bool HasLooped() const;
  int GetCurrentTick() const;

  // One timer period: the start sequence, the tick count, fades and the due events. The mixer
  // calls it every millisecond of audio; public so that tests can step it.
  void Tick();

  // --- State: written with the mixer's lock held, read by tests between steps --------------
  std::string FileName;
  int Division = 0;
  TMidiEventList Events;
  std::vector<TMidiSysEx> SysExList;  // entry 0 is the General MIDI System On message
  bool Playing = false;
  bool Looped = false;
  int32_t LastTime = 0;
  int32_t LoopTime = 0;
  int LoopIndex = 0;
  uint32_t TimerPeriodUs = TimerPeriodMs * 1000;
  uint32_t TicksNumerator = 0;
  int32_t TempoUs = 500000;
  uint32_t Divisor = 500000;
  std::array<int, 16> ChannelVolume{};
  std::array<int, 16> ChannelPan{};
  int EventIndex = 0;
  int32_t CurrentTick = 0;
  uint32_t TickRemainder = 0;
  int Balance = 50;
  int Volume = 100;
  int TempoPercent = 100;
  bool FadingIn = false;
  bool FadingOut = false;
  int FadeTime = 0;
  int FadeLevel = 100;
  int FadeStartLevel = 100;
  int64_t FadeStartTime = 0;
  int64_t LastFadeUpdate = 0;
  int64_t StartTime = 0;
  bool SentSystemOn = false;
  bool SentPitchRange = false;
  bool SentVolumes = false;
  bool SentPans = false;
  bool EventsStarted = false;

 private:
  void Clear();
  void ComputeDivisor();
  void StartSequenceStep(int64_t now);
  bool HasLoop() const;
  void PlayDueEvents();
  bool Send(const TMidiEvent& event);  // true when the step must end here
  void SendController(int channel, int controller, int value);
  void SendVolumes();
  void SendPans();
  void UpdateFade(int64_t now);

  platform::Mixer& mixer_;
  std::unique_ptr<platform::MidiSynth> device_;
  int timerId_ = 0;
  int sourceId_ = 0;
};
