// The system state: its save encoding, the switch and variable arrays, the
// override rule and the music state.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/RecordCoding.h"
#include "world/LGD_System.h"

namespace {

// Records what the system state asks of the audio front, one line per call.
class RecordingAudio final : public TSystemAudio {
 public:
  void PlayMusic(const std::string& name) override { calls.push_back("play " + name); }
  void FadeInMusic(int ms) override { calls.push_back("fadein " + std::to_string(ms)); }
  void SetMusicVolume(int v) override { calls.push_back("volume " + std::to_string(v)); }
  void SetMusicTempo(int t) override { calls.push_back("tempo " + std::to_string(t)); }
  void SetMusicBalance(int b) override { calls.push_back("balance " + std::to_string(b)); }
  void FadeOutMusic(int ms) override { calls.push_back("fadeout " + std::to_string(ms)); }
  void StopMusic() override { calls.push_back("stop"); }
  void PlaySound(const std::string& name, int, int, int) override { calls.push_back("sound " + name); }
  void PreloadSound(const std::string& name) override { calls.push_back("preload " + name); }
  void UnloadSound(const std::string& name) override { calls.push_back("unload " + name); }
  std::vector<std::string> calls;
};

std::unique_ptr<TLcfMusic> Music(const std::string& name, int volume = 100, int tempo = 100, int balance = 50,
                                 int fadeIn = 0) {
  auto m = std::make_unique<TLcfMusic>();
  m->Name = name;
  m->Volume = volume;
  m->Tempo = tempo;
  m->Balance = balance;
  m->FadeIn = fadeIn;
  return m;
}

std::unique_ptr<TLcfSound> Sound(const std::string& name, int volume = 100) {
  auto s = std::make_unique<TLcfSound>();
  s->Name = name;
  s->Volume = volume;
  return s;
}

class SystemStateTest : public ::testing::Test {
 protected:
  SystemStateTest() {
    LcfSystem->BattleMusic.Assign(*Music("Battle1"));
    LcfSystem->CursorSound.Assign(*Sound("Cursor1"));
    LcfSystem->SystemGraphic = "Skin";
    LcfSystem->TeleportErase = 4;
    system.Audio = &audio;
  }

  TSTJMBPCWUWX database;  // the tables the overrides fall back to
  TLcfgSystem system;
  RecordingAudio audio;
};

}  // namespace

TEST_F(SystemStateTest, EveryFieldSurvivesTheSaveEncodingByteForByte) {
  system.Scene = scTitle;
  system.FrameCount = 123456;
  system.SetSystemGraphic("Other", 1, 1);
  system.SetSwitch(3, true);
  system.SetVariable(2, -9999999);
  system.MessagePosition = 0;
  system.MessageAutoPosition = 0;
  system.FaceName = "Hero";
  system.FaceIndex = 5;
  system.FaceFlip = 1;
  system.MusicStopped = 1;
  system.CurrentMusic.Assign(*Music("Town", 80, 110, 30, 500));
  system.MemorizedMusic.Assign(*Music("Cave"));
  system.SetSystemMusic(smAirship, *Music("Sky"));
  system.SetSystemSound(ssItemUse, *Sound("Chime", 70));
  system.SetTransition(stBattleEndShow, 7);
  system.SaveAllowed = 0;
  system.BattleBackdrop = "Field";
  system.LastSaveSlot = 15;
  system.WaitMode = 1;

  const Bytes saved = Encode(system);
  TLcfgSystem loaded;
  loaded.Audio = &audio;
  Decode(loaded, saved);
  EXPECT_EQ(Encode(loaded), saved);

  EXPECT_EQ(loaded.Scene, 6);
  EXPECT_EQ(loaded.FrameCount, 123456);
  EXPECT_EQ(loaded.GetSystemGraphicName(), "Other");
  EXPECT_EQ(loaded.GetFontIndex(), 1);
  EXPECT_TRUE(loaded.GetSwitch(3));
  EXPECT_FALSE(loaded.GetSwitch(2));
  EXPECT_EQ(loaded.GetVariable(2), -9999999);
  EXPECT_EQ(loaded.FaceIndex, 5);
  EXPECT_TRUE(loaded.CurrentMusic == *Music("Town", 80, 110, 30, 500));
  EXPECT_EQ(loaded.GetAirshipMusic().Name, "Sky");
  EXPECT_EQ(loaded.GetSystemSound(ssItemUse).Volume, 70);
  EXPECT_EQ(loaded.GetTransition(stBattleEndShow), 7);
  EXPECT_EQ(loaded.GetTransition(stTeleportErase), 4);
  EXPECT_EQ(loaded.SaveAllowed, 0);
  EXPECT_EQ(loaded.LastSaveSlot, 15);
}

TEST_F(SystemStateTest, EmptyArraysWriteOnlyAnEmptyBlock) {
  const Bytes saved = Encode(system);
  EXPECT_FALSE(Chunk(saved, 31).has_value());
  ASSERT_TRUE(Chunk(saved, 32).has_value());
  EXPECT_TRUE(Chunk(saved, 32)->empty());
  EXPECT_EQ(Chunk(saved, 1), Bytes{0});
  EXPECT_EQ(Chunk(saved, 111), Bytes{TLcfgSystem::NoTransitionOverride});

  TLcfgSystem loaded;
  loaded.SetSwitch(9, true);
  Decode(loaded, saved);
  EXPECT_EQ(loaded.SwitchCount, 0);
  EXPECT_TRUE(loaded.Switches.empty());
}

TEST_F(SystemStateTest, ArraysGrowOnWriteAndReadZeroPastTheirEnd) {
  system.SetVariable(5, 7);
  EXPECT_EQ(system.VariableCount, 5);
  for (int id = 1; id <= 4; ++id) EXPECT_EQ(system.GetVariable(id), 0) << id;
  EXPECT_EQ(system.GetVariable(5), 7);
  EXPECT_EQ(system.GetVariable(6), 0);

  // Ids below 1 are ignored by the setters and read as off / 0.
  system.SetVariable(0, 3);
  system.SetVariable(-4, 3);
  system.SetSwitch(0, true);
  EXPECT_EQ(system.VariableCount, 5);
  EXPECT_EQ(system.SwitchCount, 0);
  EXPECT_EQ(system.GetVariable(-4), 0);
  EXPECT_FALSE(system.GetSwitch(0));

  // Growth stops at the limit with a clear error, and the arrays stay as they
  // were.
  system.SetSwitch(TLcfgSystem::MaxSwitchId, true);
  EXPECT_TRUE(system.GetSwitch(TLcfgSystem::MaxSwitchId));
  EXPECT_THROW(system.SetSwitch(TLcfgSystem::MaxSwitchId + 1, true), ESwitchRangeError);
  EXPECT_THROW(system.SetVariable(2147483647, 1), ESwitchRangeError);
  EXPECT_EQ(system.SwitchCount, TLcfgSystem::MaxSwitchId);
  EXPECT_EQ(system.VariableCount, 5);
}

TEST_F(SystemStateTest, HostileCountsInASaveAreRefused) {
  struct Case {
    const char* what;
    int chunk;
    int32_t count;
  } cases[] = {
      {"switch count past the limit", 31, TLcfgSystem::MaxSwitchId + 1},
      {"huge variable count", 33, 2147483647},
      {"negative switch count", 31, -1},
  };
  for (const Case& c : cases) {
    ByteWriter writer;
    WriteBerInt(writer, c.chunk);
    WriteBerInt(writer, c.count, true);
    writer.WriteByte(0);
    TLcfgSystem loaded;
    EXPECT_THROW(Decode(loaded, writer.Bytes()), EReadError) << c.what;
    // What stays is within the arrays' invariants and writes a small record.
    EXPECT_LE(Encode(loaded).size(), 200u) << c.what;
  }
  // A count that disagrees with its block: the count rules, missing entries
  // read as 0.
  ByteWriter writer;
  WriteBerInt(writer, 33);
  WriteBerInt(writer, 3, true);
  WriteBerInt(writer, 34);
  WriteBerInt(writer, 4);
  writer.Write(Bytes{9, 0, 0, 0});
  writer.WriteByte(0);
  TLcfgSystem loaded;
  Decode(loaded, writer.Bytes());
  EXPECT_EQ(loaded.GetVariable(1), 9);
  EXPECT_EQ(loaded.GetVariable(3), 0);
  EXPECT_EQ(loaded.Variables.size(), 12u);
}

TEST_F(SystemStateTest, AnOverrideEqualToTheDatabaseIsStoredAsNone) {
  // The battle music set to the database's: no override, so later database
  // changes show.
  system.SetSystemMusic(smBattle, *Music("Battle1"));
  EXPECT_TRUE(system.MusicOverrides[smBattle].Name.empty());
  LcfSystem->BattleMusic.Name = "Battle2";
  EXPECT_EQ(system.GetBattleMusic().Name, "Battle2");

  // Any field that differs makes an override.
  system.SetSystemMusic(smBattle, *Music("Battle2", 90));
  EXPECT_EQ(system.GetBattleMusic().Volume, 90);
  LcfSystem->BattleMusic.Name = "Battle3";
  EXPECT_EQ(system.GetBattleMusic().Name, "Battle2");

  // Transitions: the database's value stores 255.
  system.SetTransition(stTeleportErase, 4);
  EXPECT_EQ(system.Transitions[stTeleportErase], TLcfgSystem::NoTransitionOverride);
  system.SetTransition(stTeleportErase, 19);
  EXPECT_EQ(system.GetTransition(stTeleportErase), 19);

  // System graphic: all three values equal to the database's clear the
  // override.
  system.SetSystemGraphic("Skin", 1, 0);
  EXPECT_EQ(system.SystemGraphicName, "Skin");
  EXPECT_EQ(system.GetWindowTiling(), 1);
  system.SetSystemGraphic("Skin", 0, 0);
  EXPECT_TRUE(system.SystemGraphicName.empty());
  LcfSystem->WindowBackTiled = 1;
  EXPECT_EQ(system.GetWindowTiling(), 1);

  // A preloaded system sound swaps its preloaded file.
  audio.calls.clear();
  system.SetSystemSound(ssCursor, *Sound("Cursor2"));
  EXPECT_EQ(audio.calls, (std::vector<std::string>{"unload Cursor1", "preload Cursor2"}));
  system.SetSystemSound(ssCursor, *Sound("Cursor1"));
  EXPECT_TRUE(system.SoundOverrides[ssCursor].Name.empty());
}

TEST_F(SystemStateTest, TheSameMusicIsNotRestartedUntilItWasStopped) {
  int timingResets = 0;
  system.OnMusicStarted = [&] { ++timingResets; };
  system.PlayMusic(*Music("Town", 100, 100, 50, 1000));
  EXPECT_EQ(audio.calls,
            (std::vector<std::string>{"play Town", "fadein 1000", "volume 100", "tempo 100", "balance 50"}));

  // Same file, still playing: only volume, tempo and balance change.
  audio.calls.clear();
  system.PlayMusic(*Music("Town", 60, 120, 10));
  EXPECT_EQ(audio.calls, (std::vector<std::string>{"volume 60", "tempo 120", "balance 10"}));
  EXPECT_EQ(system.CurrentMusic.Volume, 60);

  // After a fade-out the same call restarts it; a second fade-out does nothing.
  system.FadeOutMusic(800);
  system.FadeOutMusic(800);
  audio.calls.clear();
  system.PlayMusic(*Music("Town"));
  EXPECT_EQ(audio.calls.front(), "play Town");

  // Force restarts too; "(OFF)" stops instead of looking up a file.
  audio.calls.clear();
  system.PlayMusic(*Music("Town"), true);
  EXPECT_EQ(audio.calls.front(), "play Town");
  audio.calls.clear();
  system.PlayMusic(*Music("(OFF)"));
  EXPECT_EQ(audio.calls.front(), "stop");
  EXPECT_EQ(timingResets, 5);

  audio.calls.clear();
  system.PlaySound(*Sound("(OFF)"));
  system.PlaySystemSound(ssCursor);
  EXPECT_EQ(audio.calls, (std::vector<std::string>{"sound Cursor1"}));
}
