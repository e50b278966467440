// The MIDI player: the parsed event list, and what the sequencer sends step by step. Every step
// is one millisecond of rendered audio, so times here are exact.
#include <gtest/gtest.h>

#include <optional>

#include "audio/AudioTestSupport.h"
#include "audio/MidiPlay.h"

using namespace audiotest;

namespace {

// RecordingSynth appends every message to the shared log with the mixer time. The test reads the
// log while the player owns the synth. Declaring mixer and log first guarantees both exist when
// the player is built.
class MidiPlayTest : public ::testing::Test {
 protected:
  MidiPlayTest()
      : log(std::make_shared<std::vector<Sent>>()), player(mixer, std::make_unique<RecordingSynth>(mixer, log)) {}

  void Load(const std::vector<uint8_t>& file) { player.LoadFromBytes(file, "test.mid"); }

  // Note-ons with a velocity, as (ms after Play, key).
  std::vector<std::pair<int64_t, int>> NoteOns() const {
    std::vector<std::pair<int64_t, int>> out;
    for (const Sent& s : *log)
      if (s.Status() == 0x90 && s.Data2() > 0) out.emplace_back(s.ms - playedAt, s.Data1());
    return out;
  }
  std::vector<int> Keys() const {
    std::vector<int> out;
    for (auto& [ms, key] : NoteOns()) out.push_back(key);
    return out;
  }
  void Play() {
    player.Play();
    // The time is read after Play, so every later offset counts from the moment playing began.
    playedAt = mixer.Milliseconds();
  }

  platform::Mixer mixer;
  std::shared_ptr<std::vector<Sent>> log;
  TMidiPlayer player;
  int64_t playedAt = 0;
};

// Division 480 at the default 120 beats a minute: 0.96 ticks per millisecond.
constexpr int Division = 480;

// The first note is at tick 960. Half a beat is 240 ticks, so playing starts at 960 − 240 = 720.
TEST_F(MidiPlayTest, LeadingSilenceIsSkippedToHalfABeatBeforeTheFirstNote) {
  Load(MidiFile(0, Division, {Track().NoteOn(960, 0, 60).End(480)}));
  Play();
  EXPECT_EQ(player.CurrentTick, 720);
  RenderMs(mixer, 400);
  // 240 ticks from 720 to 960 take 250 ms.
  ASSERT_EQ(NoteOns().size(), 1u);
  EXPECT_EQ(NoteOns()[0].first, 250);
}

TEST_F(MidiPlayTest, StartSequenceResetsTheSynthesiserBeforeAnyEvent) {
  Load(MidiFile(0, Division, {Track().NoteOn(0, 0, 60).End(480)}));
  Play();
  RenderMs(mixer, 200);
  ASSERT_FALSE(log->empty());
  // Reset of controllers at load, then GM System On at 50 ms, the pitch-bend range at 100 ms,
  // volumes at 120, pans at 130, and the first note at 140.
  auto firstAt = [&](auto predicate) -> std::optional<int64_t> {
    for (const Sent& s : *log)
      if (predicate(s)) return s.ms - playedAt;
    return std::nullopt;
  };
  EXPECT_EQ(firstAt([](const Sent& s) { return !s.sysex.empty(); }), 50);
  EXPECT_EQ(firstAt([](const Sent& s) { return s.IsController(15, 6) && s.Data2() == 2; }), 100);
  EXPECT_EQ(firstAt([](const Sent& s) { return s.IsController(0, 7); }), 120);
  EXPECT_EQ(firstAt([](const Sent& s) { return s.IsController(0, 10); }), 130);
  EXPECT_EQ(firstAt([](const Sent& s) { return s.Status() == 0x90; }), 140);
  // Packed as status | data1 << 8 | data2 << 16. 0xB0 is a controller message on channel 0, 0x79
  // is 121 and the value is 0. It is sent at Load, before playedAt.
  EXPECT_EQ((*log)[0].message, 0x0079B0u);  // controller 121 on channel 0, sent when loading
}

// markerTick chooses where controller 111 is placed: at tick 1920, at the end (3840), or nowhere.
// expectedKeys lists the note-ons heard in 6 s. playsOn tells whether more note-ons follow within
// the next 2 s.
struct LoopCase {
  const char* name;
  std::optional<uint32_t> markerTick;
  std::vector<int> expectedKeys;  // note-ons over 6 seconds
  bool playsOn;
};

class MidiLoopTest : public MidiPlayTest, public ::testing::WithParamInterface<LoopCase> {};

// The track ends at tick 3840, about 4 s in. Marker loops to 1920, so 62 sounds again; NoMarker
// loops to the first event, so 60 sounds again; a marker at the end leaves nothing after it to
// repeat.
TEST_P(MidiLoopTest, LoopsFromTheMarker) {
  // Notes 60 at 0, 62 at 1920, 64 at 3840 (4 s at 0.96 ticks/ms), end of track at 3840.
  Track track;
  track.NoteOn(0, 0, 60);
  if (GetParam().markerTick == 1920u)
    track.Controller(1920, 0, 111, 0).NoteOn(0, 0, 62);
  else
    track.NoteOn(1920, 0, 62);
  track.NoteOn(1920, 0, 64);
  if (GetParam().markerTick == 3840u) track.Controller(0, 0, 111, 0);
  track.End();
  Load(MidiFile(0, Division, {track}));
  Play();
  RenderMs(mixer, 3000);
  EXPECT_FALSE(player.HasLooped());
  RenderMs(mixer, 3000);
  EXPECT_EQ(Keys(), GetParam().expectedKeys);
  EXPECT_TRUE(player.HasLooped());
  EXPECT_TRUE(player.IsPlaying());
  const int64_t ended = mixer.Milliseconds();
  RenderMs(mixer, 2000);
  // For the marker at the end, 2 more seconds bring no new note-on, although the player still
  // reports playing.
  EXPECT_EQ(Keys().size() > GetParam().expectedKeys.size(), GetParam().playsOn) << ended;
}

INSTANTIATE_TEST_SUITE_P(Markers, MidiLoopTest,
                         ::testing::Values(LoopCase{"Marker", 1920u, {60, 62, 64, 62}, true},
                                           LoopCase{"NoMarker", std::nullopt, {60, 62, 64, 60}, true},
                                           LoopCase{"MarkerAtTheEnd", 3840u, {60, 62, 64}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The song is looped without replaying the instant, so 2 s of steps produce the key only once.
TEST_F(MidiPlayTest, SongOfOneInstantIsNotReplayedEveryStep) {
  // No marker and every event at tick 480: the loop from the first event would have no length.
  Load(MidiFile(0, Division, {Track().NoteOn(480, 0, 60).End()}));
  Play();
  RenderMs(mixer, 2000);
  EXPECT_EQ(Keys(), std::vector<int>{60});
  EXPECT_TRUE(player.HasLooped());
  EXPECT_TRUE(player.IsPlaying());
}

// The merge order is 50@0, 62@1920 (track 1), the marker@1920 (track 0), then 64@2020. LoopIndex
// is the first of the 1920 events, and the event before it sits at tick 0.
TEST_F(MidiPlayTest, LoopMarkerPointsAtTheFirstEventOfItsTime) {
  // Two tracks: track 1's note at 1920 is merged before track 0's marker at 1920.
  Load(MidiFile(1, Division,
                {Track().Controller(1920, 0, 111, 0).NoteOn(100, 0, 64).End(),
                 Track().NoteOn(0, 1, 50).NoteOn(1920, 1, 62).End()}));
  EXPECT_EQ(player.LoopTime, 1920);
  ASSERT_NE(player.Events.Items(player.LoopIndex), nullptr);
  EXPECT_EQ(player.Events.Items(player.LoopIndex)->Time, 1920);
  EXPECT_EQ(player.Events.Items(player.LoopIndex - 1)->Time, 0);
}

// Volume 50 halves each channel-volume value. The start sequence's 100 becomes 50, and the file's
// 100 becomes 50 as well.
TEST_F(MidiPlayTest, VolumeScalesTheFilesChannelVolume) {
  Load(MidiFile(0, Division, {Track().Controller(0, 0, 7, 100).NoteOn(0, 0, 60).End(480)}));
  Play();
  player.SetVolume(50);
  RenderMs(mixer, 300);
  std::vector<int> sent;
  for (const Sent& s : *log)
    if (s.IsController(0, 7)) sent.push_back(s.Data2());
  // The start sequence's volumes, then the file's controller 7 of 100.
  EXPECT_EQ(sent, (std::vector<int>{50, 50}));
}

// Pan is shifted by 2 × balance − 100 and held within 0 to 127. Balance 50 keeps 64; balance 0
// gives 64 − 100 = −36, which is held at 0.
TEST_F(MidiPlayTest, BalanceShiftsTheFilesPan) {
  Load(MidiFile(0, Division, {Track().Controller(0, 0, 10, 64).NoteOn(0, 0, 60).End(480)}));
  Play();
  player.SetBalance(0);
  RenderMs(mixer, 300);
  ASSERT_TRUE(log->back().IsController(0, 10) || !log->empty());
  int last = -1;
  for (const Sent& s : *log)
    if (s.IsController(0, 10)) last = s.Data2();
  EXPECT_EQ(last, 0);  // 64 + 2 x 0 - 100, held at 0
}

// A 1000 ms fade sends 11 steps 100 ms apart, from 100 down to 0 in tens. The song keeps playing
// afterwards.
TEST_F(MidiPlayTest, FadeOutSendsLowerVolumesEveryHundredMilliseconds) {
  Load(MidiFile(0, Division, {Track().NoteOn(0, 0, 60).End(9600)}));
  Play();
  RenderMs(mixer, 500);
  log->clear();
  const int64_t start = mixer.Milliseconds();
  player.FadeOut(1000);
  RenderMs(mixer, 1500);
  std::vector<std::pair<int64_t, int>> volumes;
  for (const Sent& s : *log)
    if (s.IsController(0, 7)) volumes.emplace_back(s.ms - start, s.Data2());
  ASSERT_EQ(volumes.size(), 11u);
  for (size_t i = 0; i < volumes.size(); ++i) {
    EXPECT_EQ(volumes[i].first, int64_t(i) * 100);
    EXPECT_EQ(volumes[i].second, 100 - int(i) * 10);
  }
  EXPECT_TRUE(player.IsPlaying());
}

// Only channel 3 is checked. The last value must reach 100, and at least six steps must arrive
// within the 500 ms rise.
TEST_F(MidiPlayTest, FadeInRisesToTheChannelVolume) {
  Load(MidiFile(0, Division, {Track().NoteOn(0, 0, 60).End(9600)}));
  Play();
  RenderMs(mixer, 200);
  player.FadeIn(500);
  RenderMs(mixer, 800);
  int last = -1, count = 0;
  for (const Sent& s : *log)
    if (s.IsController(3, 7)) last = s.Data2(), ++count;
  EXPECT_EQ(last, 100);
  EXPECT_GE(count, 6);
}

// At 0.96 ticks/ms one second gives 960 ticks. Tempo 200 doubles this to 1920 in the next second.
TEST_F(MidiPlayTest, TempoTwoHundredDoublesTheTickRate) {
  Load(MidiFile(0, Division, {Track().NoteOn(0, 0, 60).End(48000)}));
  Play();
  RenderMs(mixer, 1000);
  const int before = player.GetCurrentTick();
  RenderMs(mixer, 1000);
  const int normal = player.GetCurrentTick() - before;
  player.SetTempo(200);
  RenderMs(mixer, 1000);
  const int doubled = player.GetCurrentTick() - before - normal;
  EXPECT_EQ(normal, 960);
  EXPECT_EQ(doubled, 1920);
}

// 250000 µs a quarter note is 4 quarter notes a second. With 480 ticks each, that is 1920 ticks a
// second.
TEST_F(MidiPlayTest, TempoEventsChangeTheTickRate) {
  // 250000 us a quarter: 1.92 ticks per millisecond.
  Load(MidiFile(0, Division, {Track().Tempo(0, 250000).NoteOn(0, 0, 60).End(48000)}));
  Play();
  RenderMs(mixer, 200);
  const int start = player.GetCurrentTick();
  RenderMs(mixer, 1000);
  EXPECT_EQ(player.GetCurrentTick() - start, 1920);
}

// The 10 ms render puts both loads at the same mixer phase before Play. The logged times can then
// be compared exactly, not just the event lists.
TEST_F(MidiPlayTest, FormatZeroAndOnePlayTheSame) {
  // Events and sent messages (time after Play, message) of one file.
  auto run = [&](const std::vector<uint8_t>& file) {
    Load(file);
    log->clear();
    std::vector<std::pair<int64_t, uint32_t>> events, sent;
    for (int i = 0; i < player.Events.Count(); ++i)
      if (player.Events.Items(i)->ShortMsg)
        events.emplace_back(player.Events.Items(i)->Time, player.Events.Items(i)->ShortMsg);
    RenderMs(mixer, 10);  // both runs start in the same phase of the timer
    Play();
    RenderMs(mixer, 1500);
    for (const Sent& s : *log) sent.emplace_back(s.ms - playedAt, s.message);
    return std::pair(events, sent);
  };
  const auto single =
      run(MidiFile(0, Division, {Track().NoteOn(0, 0, 60).NoteOn(0, 1, 40).NoteOn(480, 0, 62).NoteOn(0, 1, 41).End()}));
  const auto multi = run(
      MidiFile(1, Division,
               {Track().NoteOn(0, 0, 60).NoteOn(480, 0, 62).End(), Track().NoteOn(0, 1, 40).NoteOn(480, 1, 41).End()}));
  EXPECT_EQ(single.first, multi.first);
  EXPECT_EQ(single.second, multi.second);
  EXPECT_EQ(single.first.size(), 4u);
}

// {62,100} reuses status 0x90, and {7} reuses 0xC3 with its single data byte. The closing entry
// has ShortMsg 0.
TEST_F(MidiPlayTest, RunningStatusAndOneByteMessages) {
  Track track;
  track.Event(0, {0x90, 60, 100}).Event(0, {62, 100}).Event(0, {0xC3, 5}).Event(0, {7}).End();
  Load(MidiFile(0, Division, {track}));
  std::vector<uint32_t> messages;
  for (int i = 0; i < player.Events.Count(); ++i) messages.push_back(player.Events.Items(i)->ShortMsg);
  EXPECT_EQ(messages, (std::vector<uint32_t>{0x643C90, 0x643E90, 0x05C3, 0x07C3, 0}));
}

// The event's SysExIndex points into SysExList, which holds two entries after this one message is
// loaded.
TEST_F(MidiPlayTest, SystemExclusiveEventsAreSentAndEndTheirStep) {
  Load(MidiFile(0, Division, {Track().Event(0, {0xF0, 0x03, 0x41, 0x10, 0xF7}).NoteOn(0, 0, 60).End(480)}));
  ASSERT_EQ(player.SysExList.size(), 2u);
  EXPECT_EQ(player.Events.Items(0)->SysExIndex, 1);
  Play();
  RenderMs(mixer, 300);
  int64_t sysexAt = -1, noteAt = -1;
  for (const Sent& s : *log) {
    // Four bytes are sent: F0 followed by the three bytes after the length byte 0x03.
    if (s.sysex.size() == 4) sysexAt = s.ms;
    if (s.Status() == 0x90) noteAt = s.ms;
  }
  // The note at the same tick goes out one step (1 ms) later, because a system-exclusive message
  // ends its step.
  EXPECT_EQ(noteAt, sysexAt + 1);
}

// Offsets 4 to 7 hold the header length, normally 6, and offset 14 is where "MTrk" begins. Each
// damaged file must throw EInvalidMidiFile with this exact message.
TEST_F(MidiPlayTest, DamagedHeadersRaiseInvalidMidiFile) {
  const std::vector<uint8_t> good = MidiFile(0, Division, {Track().NoteOn(0, 0, 60).End()});
  auto with = [&](size_t at, uint8_t value) {
    auto file = good;
    file[at] = value;
    return file;
  };
  auto truncated = good;
  truncated.resize(good.size() - 2);  // shorter than the track declares
  const std::vector<std::vector<uint8_t>> cases = {
      with(0, 'X'),                      // not "MThd"
      with(7, 7),                        // header length 7
      with(14, 'X'),                     // not "MTrk"
      MidiFile(0, Division, {Track()}),  // a track without its first delta
      truncated,
      std::vector<uint8_t>(good.begin(), good.begin() + 10),  // ends inside the header
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    try {
      Load(cases[i]);
      ADD_FAILURE() << "case " << i << " loaded";
    } catch (const EInvalidMidiFile& e) {
      EXPECT_STREQ(e.what(), "Invalid MIDI File") << i;
    }
  }
}

// Damage inside a track does not throw, but it leaves an empty event list, so Play never starts.
TEST_F(MidiPlayTest, DamageInsideTracksLeavesNothingToPlay) {
  const std::vector<Track> cases = {
      Track().NoteOn(0, 0, 60).Event(0, {0x90, 60}),     // runs past the track's end
      Track().Event(0, {0xFF, 0x51, 0x02, 0x07, 0xA1}),  // tempo of two bytes
      Track().Event(0, {60, 100}),                       // data byte without running status
      Track().Event(0, {0xFF, 0x01, 0x7F}),              // text longer than the track
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    Load(MidiFile(0, Division, {cases[i]}));
    EXPECT_EQ(player.Events.Count(), 0) << i;
    Play();
    EXPECT_FALSE(player.IsPlaying()) << i;
  }
}

// One event over MaxEvents discards the whole list, not just the excess.
TEST_F(MidiPlayTest, EventCountIsLimited) {
  Track track;
  for (int i = 0; i < TMidiEventList::MaxEvents + 1; ++i) track.NoteOn(0, 0, 60);
  Load(MidiFile(0, Division, {track.End()}));
  EXPECT_EQ(player.Events.Count(), 0);
}

// Stop sends all-notes-off (controller 123) and sustain-off (controller 64) on each of the 16
// channels.
TEST_F(MidiPlayTest, StopSilencesEveryChannel) {
  Load(MidiFile(0, Division, {Track().NoteOn(0, 0, 60).End(4800)}));
  Play();
  RenderMs(mixer, 300);
  log->clear();
  player.Stop();
  EXPECT_FALSE(player.IsPlaying());
  int allNotesOff = 0, sustainOff = 0;
  for (const Sent& s : *log) {
    allNotesOff += s.Status() == 0xB0 && s.Data1() == 123;
    sustainOff += s.Status() == 0xB0 && s.Data1() == 64;
  }
  EXPECT_EQ(allNotesOff, 16);
  EXPECT_EQ(sustainOff, 16);
}

}  // namespace
