/*
 * Parses Standard MIDI Files into one time-ordered event list and plays it to a synthesiser from a
 * mixer timer. ReadMidiFile checks the header and track framing, merges the tracks by time,
 * records the loop marker and collects system-exclusive data in a side list whose first entry is
 * the player's own start message. LoadFromBytes parses off the lock, swaps the song in under the
 * mixer lock and lets the synthesiser prepare instruments. Play resets state, and each Tick walks
 * a timed start sequence, then advances the tick count and sends the events that are due. Every
 * public call and the timer hold the mixer's lock, which guards all playback state.
 */
#include "audio/MidiPlay.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

#include "audio/SoundBuffer.h"

namespace {

const char* const InvalidMidiFile = "Invalid MIDI File";
const std::vector<uint8_t> SystemOn = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};

// Milliseconds after Play at which the start sequence sends its parts.
constexpr int SystemOnAt = 50, PitchRangeAt = 100, VolumesAt = 120, PansAt = 130, EventsAt = 140;
// Fade volumes are recomputed and resent at most this often.
constexpr int FadeUpdateMs = 100;

// Reads high byte first: the bytes 0x01 0xE0 with count 2 give 480.
uint32_t BigEndian(std::span<const uint8_t> bytes, size_t at, int count) {
  uint32_t value = 0;
  for (int i = 0; i < count; ++i) value = (value << 8) | bytes[at + size_t(i)];
  return value;
}

int Round(double value) { return int(std::nearbyint(value)); }  // halves to even

// One track being read during the merge. Reading past its bytes raises, which the merge turns
// into an empty song.
struct TrackReader {
  std::vector<uint8_t> bytes;
  size_t pos = 0;
  uint8_t runningStatus = 0;
  int64_t time = 0;

  size_t Left() const { return bytes.size() - pos; }
  uint8_t Byte() {
    if (pos >= bytes.size()) throw EInvalidMidiFile(InvalidMidiFile);
    return bytes[pos++];
  }
  // Seven bits per byte, high bit set when another byte follows: 0x81 0x00 gives 128, 0x7F alone
  // gives 127.
  uint32_t VariableLength() {
    uint32_t value = 0;
    for (int i = 0; i < 5; ++i) {
      const uint8_t b = Byte();
      value = (value << 7) | (b & 0x7F);
      if (!(b & 0x80)) return value;
    }
    throw EInvalidMidiFile(InvalidMidiFile);  // longer than any 32-bit quantity
  }
  // time is absolute in ticks and held within int32, so each event's Time fits.
  void AddDelta() {
    time += VariableLength();
    if (time > std::numeric_limits<int32_t>::max()) throw EInvalidMidiFile(InvalidMidiFile);
  }
  // The result is first, then prefix, then count bytes of the track: for a meta event, 0xFF, its
  // type, its data.
  std::vector<uint8_t> Take(uint8_t first, uint32_t count, std::vector<uint8_t> prefix = {}) {
    if (count > Left()) throw EInvalidMidiFile(InvalidMidiFile);
    prefix.insert(prefix.begin(), first);
    prefix.insert(prefix.end(), bytes.begin() + long(pos), bytes.begin() + long(pos + count));
    pos += count;
    return prefix;
  }

  // The event gets the time read ahead; the delta read after it moves time on to the next event,
  // which is what the merge queue orders by.
  TMidiEvent ReadEvent() {
    TMidiEvent event;
    event.Time = int32_t(time);
    uint8_t status = Byte();
    if (status == 0xFF) {
      const uint8_t type = Byte();
      const uint32_t length = VariableLength();
      if (type == 0x51 && length != 3) throw EInvalidMidiFile(InvalidMidiFile);
      event.Data = Take(0xFF, length, {type});
      // The three bytes after 0xFF and the type are the microseconds per quarter note.
      if (type == 0x51) event.Tempo = int32_t(BigEndian(event.Data, 2, 3));
    } else if (status >= 0xF0) {
      // Other system messages carry a length and then their bytes, stored behind their status
      // byte.
      event.Data = Take(status, VariableLength());
    } else {
      uint8_t data1;
      // A data byte where a status was expected means running status: the previous status is
      // reused and this byte is data1.
      if (status >= 0x80) {
        runningStatus = status;
        data1 = Byte();
      } else {
        if (!runningStatus) throw EInvalidMidiFile(InvalidMidiFile);
        data1 = status;
        status = runningStatus;
      }
      // Program change and channel pressure carry one data byte.
      const bool oneByte = status >= 0xC0 && status <= 0xDF;
      const uint8_t data2 = oneByte ? 0 : Byte();
      // Status in the low byte, then data1, then data2: note-on 0x90 with 60 and 100 packs to
      // 0x643C90.
      event.ShortMsg = status | uint32_t(data1) << 8 | uint32_t(data2) << 16;
    }
    // A track's last event has no delta after it; Left() of 0 then keeps the track out of the
    // queue.
    if (Left() > 0) AddDelta();
    return event;
  }
};

// Any channel's control change; the channel nibble is ignored.
bool IsController(uint32_t shortMsg, int controller) {
  return (shortMsg & 0xF0) == 0xB0 && int((shortMsg >> 8) & 0x7F) == controller;
}

}  // namespace

// --- TMidiEventList ---------------------------------------------------------------------------

void TMidiEventList::Add(TMidiEvent event) {
  // During the merge this raise empties the song instead of refusing the file.
  if (Count() >= MaxEvents) throw EInvalidMidiFile(InvalidMidiFile);
  items_.push_back(std::move(event));
}

const TMidiEvent* TMidiEventList::Items(int index) const {
  // A null past the end is what PlayDueEvents takes as the end of the song.
  if (index < 0 || index >= Count()) return nullptr;
  return &items_[size_t(index)];
}

// --- TMidiPlayer: life and loading ------------------------------------------------------------

TMidiPlayer::TMidiPlayer(platform::Mixer& mixer, std::unique_ptr<platform::MidiSynth> device)
    : mixer_(mixer), device_(std::move(device)) {
  if (!device_) throw EMidiError("No MIDI output device");
  auto lock = mixer_.Guard();
  platform::MidiSynth* synth = device_.get();
  // The raw pointer stays valid while device_ lives, and the destructor removes this source before
  // the device goes.
  sourceId_ = mixer_.AddSource([synth](float* stereo, int frames) { synth->Render(stereo, frames); });
  timerId_ = mixer_.AddTimer(TimerPeriodMs, [this] { Tick(); });
}

// The timer and source are removed under the lock before Reset, so no callback reaches the
// synthesiser afterwards.
TMidiPlayer::~TMidiPlayer() {
  auto lock = mixer_.Guard();
  Stop();
  mixer_.RemoveTimer(timerId_);
  mixer_.RemoveSource(sourceId_);
  device_->Reset();
}

void TMidiPlayer::Clear() {
  // The old lists are freed once the lock is released.
  auto old = std::make_unique<TMidiSong>();
  std::swap(old->Events, Events);
  std::swap(old->SysExList, SysExList);
  mixer_.FreeAfterUnlock(std::move(old));
  LastTime = LoopTime = 0;
  LoopIndex = 0;
}

void TMidiPlayer::LoadFromFile(const std::string& fileName) {
  std::vector<uint8_t> bytes;
  try {
    bytes = ReadAudioFile(fileName);
  } catch (const std::runtime_error& e) {
    throw EMidiError(e.what());
  }
  LoadFromBytes(bytes, fileName);
}

void TMidiPlayer::LoadFromBytes(std::span<const uint8_t> bytes, const std::string& fileName) {
  // The file is read before the lock is taken: the audio thread never waits for a parse.
  TMidiSong song;
  try {
    song = ReadMidiFile(bytes);
  } catch (const EMidiError&) {
    auto lock = mixer_.Guard();
    Stop();
    Clear();
    FileName.clear();
    throw;
  }
  // The song's program changes, bank selects and notes, so that the synthesiser makes the
  // instruments it plays ready now, on this thread, instead of when the audio thread plays them.
  std::vector<uint32_t> instrumentMessages;
  for (int i = 0; i < song.Events.Count(); ++i) {
    const uint32_t message = song.Events.Items(i)->ShortMsg;
    // Program changes, note-ons and controllers 0 and 32 (bank select).
    if ((message & 0xF0) == 0xC0 || (message & 0xF0) == 0x90 || IsController(message, 0) || IsController(message, 32))
      instrumentMessages.push_back(message);
  }
  // The first system-exclusive message is the player's own General MIDI System On.
  const bool songResets = song.SysExList.size() > 1;
  auto lock = mixer_.Guard();
  Stop();
  Clear();
  device_->HoldInstruments(instrumentMessages, songResets);
  Division = song.Division;
  std::swap(Events, song.Events);
  std::swap(SysExList, song.SysExList);
  LastTime = song.LastTime;
  LoopTime = song.LoopTime;
  LoopIndex = song.LoopIndex;
  // Controller 121 (reset all controllers) on every channel, so the new song starts from defaults.
  for (int channel = 0; channel < 16; ++channel) SendController(channel, 121, 0);
  FileName = fileName;
}

TMidiSong ReadMidiFile(std::span<const uint8_t> bytes) {
  // At least 14 bytes, the header tag and a header length of 6; bytes 10–11 give the track count
  // and 12–13 the division.
  if (bytes.size() < 14 || BigEndian(bytes, 0, 4) != 0x4D546864 || BigEndian(bytes, 4, 4) != 6)
    throw EInvalidMidiFile(InvalidMidiFile);
  TMidiSong song;
  const int trackCount = int(BigEndian(bytes, 10, 2));
  song.Division = int(BigEndian(bytes, 12, 2));
  size_t at = 14;
  std::vector<TrackReader> tracks;
  for (int t = 0; t < trackCount; ++t) {
    TrackReader& track = tracks.emplace_back();
    // Framing errors raise outside the try below, so a file with a short or mistagged track is
    // refused outright.
    if (bytes.size() - at < 8 || BigEndian(bytes, at, 4) != 0x4D54726B) throw EInvalidMidiFile(InvalidMidiFile);
    const uint32_t length = BigEndian(bytes, at + 4, 4);
    at += 8;
    if (length > bytes.size() - at) throw EInvalidMidiFile(InvalidMidiFile);
    track.bytes.assign(bytes.begin() + long(at), bytes.begin() + long(at + length));
    at += length;
    // The track's first event time is in place before the queue is built; an empty track fails
    // here and refuses the file.
    track.AddDelta();  // a track without its first delta is a damaged file
  }

  // Index 0 always holds the start message, so the song's own system-exclusive events get indexes
  // from 1.
  song.SysExList.push_back({SystemOn});
  try {
    // Merge by time; on equal times the lower track first.
    using Key = std::pair<int64_t, size_t>;
    std::priority_queue<Key, std::vector<Key>, std::greater<Key>> next;
    // A min-queue on (time, track index), so equal times take the lower track first.
    for (size_t i = 0; i < tracks.size(); ++i)
      if (tracks[i].Left() > 0) next.push({tracks[i].time, i});
    while (!next.empty()) {
      const size_t i = next.top().second;
      next.pop();
      TMidiEvent event = tracks[i].ReadEvent();
      if (IsController(event.ShortMsg, 111)) {
        song.LoopTime = event.Time;
        // LoopIndex walks back over earlier events at the marker's time so they replay too: events
        // at 0, 480, 480 and a marker at 480 give LoopIndex 1. A later marker replaces an earlier
        // one.
        song.LoopIndex = song.Events.Count();
        while (song.LoopIndex > 0 && song.Events.Items(song.LoopIndex - 1)->Time >= song.LoopTime) --song.LoopIndex;
      }
      if (!event.Data.empty() && event.Data[0] == 0xF0) {
        event.SysExIndex = int(song.SysExList.size());
        song.SysExList.push_back({event.Data});
      }
      song.Events.Add(std::move(event));
      if (tracks[i].Left() > 0) next.push({tracks[i].time, i});
    }
    // This raise is caught below, so a song without events ends up empty, with no start message
    // either; Play then returns at once.
    if (song.Events.Count() == 0) throw EInvalidMidiFile(InvalidMidiFile);
    song.LastTime = song.Events.Items(song.Events.Count() - 1)->Time;
  } catch (const EMidiError&) {
    // Damage inside the tracks: the file is taken but plays nothing.
    song.Events.Clear();
    song.SysExList.clear();
    song.LastTime = song.LoopTime = 0;
    song.LoopIndex = 0;
  }
  return song;
}

// --- Playback ---------------------------------------------------------------------------------

void TMidiPlayer::ComputeDivisor() {
  const uint32_t d = uint32_t(int64_t(TempoUs) * 100 / TempoPercent);
  int best = 0;
  // Picks the i from 1 to 128 that keeps d/i under 65536 with the least remainder; for 500000 that
  // is 8 with remainder 0, so Divisor stays 500000.
  for (int i = 1; i <= 128; ++i)
    if (d / uint32_t(i) < 65536 && (best == 0 || d % uint32_t(i) < d % uint32_t(best))) best = i;
  // When d is 8388608 or more, no i qualifies and d is rounded down to a multiple of 1024.
  Divisor = best ? d / uint32_t(best) * uint32_t(best) : d / 1024 * 1024;
  Divisor = std::max<uint32_t>(Divisor, 1);  // a tempo of 0 must not divide by zero
}

void TMidiPlayer::Play() {
  auto lock = mixer_.Guard();
  Stop();
  // An empty song never starts; Playing stays false.
  if (Events.Count() == 0) return;
  EventIndex = 0;
  CurrentTick = 0;
  TickRemainder = 0;
  Balance = 50;
  Volume = 100;
  TempoPercent = 100;
  FadingIn = FadingOut = false;
  FadeLevel = 100;
  SentSystemOn = SentPitchRange = SentVolumes = SentPans = EventsStarted = false;
  // 500000 µs per beat unless the song has a tempo event; the first one found is used, wherever it
  // stands.
  TempoUs = 500000;
  for (int i = 0; i < Events.Count(); ++i)
    if (Events.Items(i)->DataSize() >= 2 && Events.Items(i)->Data[0] == 0xFF && Events.Items(i)->Data[1] == 0x51) {
      TempoUs = Events.Items(i)->Tempo;
      break;
    }
  // Ticks per step are Division times the period's microseconds over Divisor, with the remainder
  // carried in TickRemainder.
  TicksNumerator = uint32_t(Division) * TimerPeriodUs;
  ComputeDivisor();
  // Skip leading silence, leaving half a beat before the first sound.
  for (int i = 0; i < Events.Count(); ++i) {
    const TMidiEvent& e = *Events.Items(i);
    if ((e.ShortMsg & 0xF0) == 0x90 || IsController(e.ShortMsg, 111) || e.SysExIndex >= 0) {
      const int16_t start = int16_t(int16_t(e.Time) - int16_t(Division / 2));
      // Example: division 480 and the first note at 2000 start at 1760; a first note at 100 starts
      // at 0.
      CurrentTick = std::max<int32_t>(0, start);
      break;
    }
  }
  // Used until the song's own controller 7 and 10 events arrive.
  ChannelVolume.fill(100);
  ChannelPan.fill(64);
  Playing = true;
  Looped = false;
  StartTime = mixer_.Milliseconds();
}

void TMidiPlayer::Stop() {
  auto lock = mixer_.Guard();
  // A stopped player sends nothing.
  if (!Playing) return;
  Playing = Looped = false;
  for (int channel = 0; channel < 16; ++channel) {
    // Sustain off and all notes off on each channel.
    SendController(channel, 64, 0);
    SendController(channel, 123, 0);
  }
}

void TMidiPlayer::Tick() {
  auto lock = mixer_.Guard();
  if (!Playing) return;
  const int64_t now = mixer_.Milliseconds();
  StartSequenceStep(now);
  // If n is 2.5 times Divisor, two ticks advance and the half carries into the next step.
  const uint32_t n = TicksNumerator + TickRemainder;
  CurrentTick = int32_t(uint32_t(CurrentTick) + uint16_t(n / Divisor));
  TickRemainder = n % Divisor;
  if ((FadingIn || FadingOut) && now - LastFadeUpdate >= FadeUpdateMs) {
    UpdateFade(now);
    SendVolumes();
  }
  if (EventsStarted) PlayDueEvents();
}

void TMidiPlayer::StartSequenceStep(int64_t now) {
  // One part per step at most, each at its time after the start.
  if (!SentSystemOn) {
    if (now < StartTime + SystemOnAt) return;
    device_->SystemExclusive(SysExList[0].Bytes);
    // Later parts are timed from when the start message actually went out, so a late step delays
    // all of them.
    StartTime = now - SystemOnAt;
    SentSystemOn = true;
  } else if (!SentPitchRange) {
    if (now < StartTime + PitchRangeAt) return;
    for (int channel = 0; channel < 16; ++channel) {  // pitch-bend range of 2 semitones
      SendController(channel, 101, 0);
      SendController(channel, 100, 0);
      SendController(channel, 6, 2);
      SendController(channel, 38, 0);
    }
    SentPitchRange = true;
  } else if (!SentVolumes) {
    if (now < StartTime + VolumesAt) return;
    SendVolumes();
    SentVolumes = true;
  } else if (!SentPans) {
    if (now < StartTime + PansAt) return;
    SendPans();
    SentPans = true;
  } else if (!EventsStarted) {
    // Events begin 140 ms after the anchored start, 90 ms after the start message.
    EventsStarted = now >= StartTime + EventsAt;
  }
}

void TMidiPlayer::PlayDueEvents() {
  bool wrapped = false;  // one return to the loop point per step, whatever the file holds
  for (;;) {
    const TMidiEvent* event = Events.Items(EventIndex);
    // Without a loop, Playing stays true and each later step returns here.
    if (!event) {
      Looped = true;
      if (!HasLoop() || wrapped) return;
      EventIndex = LoopIndex;
      CurrentTick = Events.Items(LoopIndex)->Time;
      TickRemainder = 0;
      wrapped = true;
      continue;
    }
    if (event->Time > CurrentTick) return;
    ++EventIndex;
    // A system-exclusive event ends the step, so at most one goes out per Tick.
    if (Send(*event)) return;
  }
}

bool TMidiPlayer::HasLoop() const {
  // A loop of no length (a marker at or after the last event, or a song whose events all share
  // one time) would send the same events again every step: the song ends instead.
  const TMidiEvent* start = Events.Items(LoopIndex);
  // LastTime 1920 with a marker and loop start at 960 loops; a marker at 1920 does not.
  return LoopTime < LastTime && start && start->Time < LastTime;
}

bool TMidiPlayer::Send(const TMidiEvent& event) {
  // Channel messages are nonzero, since their status byte is at least 0x80.
  if (event.ShortMsg) {
    const int channel = event.ShortMsg & 0x0F;
    const int value = (event.ShortMsg >> 16) & 0x7F;
    if (IsController(event.ShortMsg, 7)) {
      ChannelVolume[size_t(channel)] = value;
      // Song value 100, Volume 80 and fade 50 send 40.
      SendController(channel, 7, std::clamp(value * Volume / 100 * FadeLevel / 100, 0, 127));
    } else if (IsController(event.ShortMsg, 10)) {
      ChannelPan[size_t(channel)] = value;
      // Pan 64 stays 64 at balance 50, becomes 114 at 75, and 164 at 100 is clamped to 127.
      SendController(channel, 10, std::clamp(value + 2 * Balance - 100, 0, 127));
    } else {
      device_->ShortMessage(event.ShortMsg);
    }
    return false;
  }
  if (event.SysExIndex >= 0 && size_t(event.SysExIndex) < SysExList.size()) {
    device_->SystemExclusive(SysExList[size_t(event.SysExIndex)].Bytes);
    return true;
  }
  // A tempo change mid-song takes effect from the next Tick.
  if (event.DataSize() >= 2 && event.Data[0] == 0xFF && event.Data[1] == 0x51) {
    TempoUs = event.Tempo;
    ComputeDivisor();
  }
  return false;
}

void TMidiPlayer::SendController(int channel, int controller, int value) {
  device_->ShortMessage(uint32_t(0xB0 | channel) | uint32_t(controller) << 8 | uint32_t(value) << 16);
}

void TMidiPlayer::SendVolumes() {
  for (int channel = 0; channel < 16; ++channel) {
    // Rounded at each stage: 90 at Volume 75 gives 67.5, rounded to 68, then halved by fade 50 to
    // 34.
    const int scaled = Round(Round(ChannelVolume[size_t(channel)] * Volume / 100.0) * FadeLevel / 100.0);
    SendController(channel, 7, std::clamp(scaled, 0, 127));
  }
}

void TMidiPlayer::SendPans() {
  for (int channel = 0; channel < 16; ++channel)
    SendController(channel, 10, std::clamp(ChannelPan[size_t(channel)] + 2 * Balance - 100, 0, 127));
}

// --- Fades and settings -----------------------------------------------------------------------

void TMidiPlayer::UpdateFade(int64_t now) {
  LastFadeUpdate = now;
  // Percent of the fade time elapsed: 250 ms of 1000 gives 25; a zero fade time jumps the whole
  // way.
  const int step = FadeTime > 0 ? Round(double(now - FadeStartTime) * 100.0 / FadeTime) : 100;
  if (FadingIn) {
    FadeLevel = std::min(100, FadeStartLevel + step);
    FadingIn = FadeLevel < 100;
  } else if (FadingOut) {
    FadeLevel = std::max(0, FadeStartLevel - step);
    FadingOut = FadeLevel > 0;
  }
}

void TMidiPlayer::FadeIn(int milliseconds) {
  auto lock = mixer_.Guard();
  FadingOut = false;
  // Zero or less sets full level at once; otherwise the level starts from 0.
  FadingIn = milliseconds > 0;
  FadeLevel = FadingIn ? 0 : 100;
  FadeStartLevel = FadeLevel;
  FadeTime = milliseconds;
  FadeStartTime = LastFadeUpdate = mixer_.Milliseconds();
  // Before the start sequence has sent volumes nothing goes out; the sequence sends them with the
  // new level later.
  if (SentVolumes) SendVolumes();
}

void TMidiPlayer::FadeOut(int milliseconds) {
  auto lock = mixer_.Guard();
  FadingIn = false;
  FadingOut = milliseconds > 0;
  // A fade-out starts from the current level, so one that interrupts a fade-in continues from
  // where that fade stood; zero silences at once.
  FadeStartLevel = FadeLevel;
  if (!FadingOut) FadeLevel = 0;
  FadeTime = milliseconds;
  FadeStartTime = LastFadeUpdate = mixer_.Milliseconds();
  if (SentVolumes) SendVolumes();
}

void TMidiPlayer::SetVolume(int volume) {
  auto lock = mixer_.Guard();
  Volume = std::clamp(volume, 0, 100);
  if (SentVolumes) SendVolumes();
}

void TMidiPlayer::SetBalance(int balance) {
  auto lock = mixer_.Guard();
  Balance = std::clamp(balance, 0, 100);
  // Before the start sequence has sent pans, the new balance reaches the synthesiser with them.
  if (SentPans) SendPans();
}

void TMidiPlayer::SetTempo(int percent) {
  auto lock = mixer_.Guard();
  TempoPercent = std::clamp(percent, 1, 10000);
  // The new rate applies from the next Tick.
  ComputeDivisor();
}

bool TMidiPlayer::IsPlaying() const {
  auto lock = mixer_.Guard();
  return Playing;
}

bool TMidiPlayer::HasLooped() const {
  auto lock = mixer_.Guard();
  return Looped;
}

int TMidiPlayer::GetCurrentTick() const {
  auto lock = mixer_.Guard();
  // Counted in ticks of the file's division.
  return CurrentTick;
}
