/*
 * Maps the chunk ids of the system settings, music and sound settings and battle test party to
 * their fields, and reads the two 16-bit word blocks for the starting party and the menu commands.
 * DescribeField routes chunks 31 to 38 and 41 to 52 through MusicOfChunk and SoundOfChunk to
 * nested records, and it describes the other known chunks directly. The blocks are stored as raw
 * bytes beside a separate count. ReadBlockWord and WordBlockSize keep reads and written sizes
 * within both the count and the bytes held.
 */
#include "data/LD_System.h"

#include <algorithm>
#include <array>
#include <cstdint>

// --- Music and sound ------------------------------------------------------------------------

void TLcfMusic::DescribeField(int Id, TCatalogVarData& V, bool) {
  switch (Id) {
    case 1: V.SetStringVar(Name, false, "Name"); break;
    case 2: V.SetIntVar(FadeIn, 0, "FadeIn"); break;
    case 3: V.SetIntVar(Volume, 100, "Volume"); break;
    case 4: V.SetIntVar(Tempo, 100, "Tempo"); break;
    case 5: V.SetIntVar(Balance, 50, "Balance"); break;
  }
}

void TLcfMusic::Reset() {
  TCatalogBaseItem::Reset();
  // After the base reset the name becomes "(OFF)", so a fresh or reset setting plays nothing.
  Name = kSilentName;
}

void TLcfMusic::Assign(const TCatalogBaseItem& Source) {
  // A dynamic_cast on a reference throws std::bad_cast when Source is not a TLcfMusic.
  auto& music = dynamic_cast<const TLcfMusic&>(Source);
  // Reset runs first so this setting starts from its reset state before Source's fields and kept
  // chunks are copied in.
  Reset();
  Name = music.Name;
  FadeIn = music.FadeIn;
  Volume = music.Volume;
  Tempo = music.Tempo;
  Balance = music.Balance;
  for (const auto& chunk : music.KeptChunks()) KeepChunk(chunk.Id, chunk.Bytes);
}

bool TLcfMusic::operator==(const TLcfMusic& o) const {
  // Kept chunks are not compared, so two settings with equal fields are equal even when they carry
  // different kept chunks.
  return Name == o.Name && FadeIn == o.FadeIn && Volume == o.Volume && Tempo == o.Tempo && Balance == o.Balance;
}

void TLcfSound::DescribeField(int Id, TCatalogVarData& V, bool) {
  // There is no chunk 2 here: a sound setting has no fade-in.
  switch (Id) {
    case 1: V.SetStringVar(Name, false, "Name"); break;
    case 3: V.SetIntVar(Volume, 100, "Volume"); break;
    case 4: V.SetIntVar(Tempo, 100, "Tempo"); break;
    case 5: V.SetIntVar(Balance, 50, "Balance"); break;
  }
}

void TLcfSound::Reset() {
  TCatalogBaseItem::Reset();
  Name = kSilentName;
}

void TLcfSound::Assign(const TCatalogBaseItem& Source) {
  auto& sound = dynamic_cast<const TLcfSound&>(Source);
  Reset();
  Name = sound.Name;
  Volume = sound.Volume;
  Tempo = sound.Tempo;
  Balance = sound.Balance;
  for (const auto& chunk : sound.KeptChunks()) KeepChunk(chunk.Id, chunk.Bytes);
}

bool TLcfSound::operator==(const TLcfSound& o) const {
  return Name == o.Name && Volume == o.Volume && Tempo == o.Tempo && Balance == o.Balance;
}

// --- Battle test party ----------------------------------------------------------------------

void TLcfTestPlayerItem::DescribeField(int Id, TCatalogVarData& V, bool) {
  static constexpr std::array<const char*, kSlots> kSlotNames = {"Equip0", "Equip1", "Equip2", "Equip3", "Equip4"};
  // Chunk 1 is the actor, chunk 2 the level, and chunks 11 to 15 are equipment slots 0 to 4; for
  // example, chunk 13 sets Equip[2].
  if (Id == 1)
    V.SetIntVar(ActorId, 1, "ActorId");
  else if (Id == 2)
    V.SetIntVar(Level, 1, "Level");
  else if (Id >= 11 && Id < 11 + kSlots)
    V.SetIntVar(Equip[Id - 11], 0, kSlotNames[static_cast<size_t>(Id - 11)]);
}

// Slot 5 or slot -1 returns 0 instead of indexing past Equip.
int TLcfTestPlayerItem::Equipment(int Slot) const { return Slot >= 0 && Slot < kSlots ? Equip[Slot] : 0; }

// --- System ---------------------------------------------------------------------------------

int ReadBlockWord(const std::vector<uint8_t>& Block, int32_t Count, int Index) {
  // Both checks matter: the count limits which entries exist, and the byte check below covers a
  // block shorter than the count says.
  if (Index < 0 || Index >= Count) return 0;
  size_t at = static_cast<size_t>(Index) * 2;
  if (at + 2 > Block.size()) return 0;
  // The low byte comes first: bytes 44 and 1 give 44 + 256 = 300.
  return Block[at] | Block[at + 1] << 8;
}

int32_t WordBlockSize(const std::vector<uint8_t>& Block, int32_t Count) {
  // The count comes from the file and may be anything; entries past the bytes read back as 0
  // anyway, so writing them would only pad the file.
  int64_t counted = static_cast<int64_t>(std::max(Count, 0)) * 2;
  // The count is widened to 64 bits before doubling, so a huge count cannot overflow. The byte
  // size is capped at INT32_MAX so the result fits the return type. Example: count 3 with 4 bytes
  // gives 4, and count -2 gives 0.
  int64_t present = static_cast<int64_t>(std::min<size_t>(Block.size(), INT32_MAX));
  return static_cast<int32_t>(std::min(counted, present));
}

TLcfSystem::TLcfSystem() { Reset(); }

void TLcfSystem::Reset() {
  TCatalogBaseItem::Reset();
  // The reset party is one actor: bytes {1, 0} with PartyCount 1 make Party(0) return actor 1.
  PartyBlock = {1, 0};
}

// Both lookups go through ReadBlockWord, which checks Index against the count and against the
// bytes.
int TLcfSystem::Party(int Index) const { return ReadBlockWord(PartyBlock, PartyCount, Index); }

int TLcfSystem::MenuCommands(int Index) const { return ReadBlockWord(MenuCommandBlock, MenuCommandCount, Index); }

TLcfMusic* TLcfSystem::MusicOfChunk(int Id) {
  // The order must follow chunks 31 to 38 and match kMusicNames in DescribeField: chunk 33 gives
  // VictoryMusic.
  std::array<TLcfMusic*, 8> music = {&TitleMusic,    &BattleMusic,   &VictoryMusic,  &InnMusic,
                                     &Vehicle1Music, &Vehicle2Music, &Vehicle3Music, &GameOverMusic};
  return Id >= 31 && Id <= 38 ? music[static_cast<size_t>(Id - 31)] : nullptr;
}

TLcfSound* TLcfSystem::SoundOfChunk(int Id) {
  // The order follows chunks 41 to 52 and kSoundNames: chunk 52 gives ItemSound.
  std::array<TLcfSound*, 12> sounds = {&CursorSound,      &DecisionSound, &CancelSound,      &BuzzerSound,
                                       &BattleStartSound, &EscapeSound,   &EnemyAttackSound, &EnemyDamageSound,
                                       &ActorDamageSound, &EvasionSound,  &EnemyDeathSound,  &ItemSound};
  return Id >= 41 && Id <= 52 ? sounds[static_cast<size_t>(Id - 41)] : nullptr;
}

void TLcfSystem::DescribeField(int Id, TCatalogVarData& V, bool) {
  static constexpr std::array<const char*, 8> kMusicNames = {"TitleMusic",    "BattleMusic",   "VictoryMusic",
                                                             "InnMusic",      "Vehicle1Music", "Vehicle2Music",
                                                             "Vehicle3Music", "GameOverMusic"};
  static constexpr std::array<const char*, 12> kSoundNames = {
      "CursorSound",      "DecisionSound",    "CancelSound",      "BuzzerSound",  "BattleStartSound", "EscapeSound",
      "EnemyAttackSound", "EnemyDamageSound", "ActorDamageSound", "EvasionSound", "EnemyDeathSound",  "ItemSound"};
  // Music and sound chunks are handled before the switch and return at once. Any other id gets
  // nullptr from both lookups and goes on to the switch.
  if (TLcfMusic* music = MusicOfChunk(Id)) return V.SetRecordVar(*music, kMusicNames[static_cast<size_t>(Id - 31)]);
  if (TLcfSound* sound = SoundOfChunk(Id)) return V.SetRecordVar(*sound, kSoundNames[static_cast<size_t>(Id - 41)]);
  // An id that matches no case leaves VarData untouched.
  switch (Id) {
    case 10: V.SetIntVar(Unused10, 2000); break;
    case 11: V.SetStringVar(Vehicle1Sprite, true, "Vehicle1Sprite"); break;
    case 12: V.SetStringVar(Vehicle2Sprite, true, "Vehicle2Sprite"); break;
    case 13: V.SetStringVar(Vehicle3Sprite, true, "Vehicle3Sprite"); break;
    case 14: V.SetIntVar(Vehicle1SpriteIndex, 0, "Vehicle1SpriteIndex"); break;
    case 15: V.SetIntVar(Vehicle2SpriteIndex, 0, "Vehicle2SpriteIndex"); break;
    case 16: V.SetIntVar(Vehicle3SpriteIndex, 0, "Vehicle3SpriteIndex"); break;
    case 17: V.SetStringVar(TitlePicture, true, "TitlePicture"); break;
    case 18: V.SetStringVar(GameOverPicture, true, "GameOverPicture"); break;
    case 19: V.SetStringVar(SystemGraphic, true, "SystemGraphic"); break;
    case 20: V.SetStringVar(System2Graphic, true, "System2Graphic"); break;
    case 21: V.SetIntVar(PartyCount, 1, "PartyCount"); break;
    // The written size comes from WordBlockSize, so it follows PartyCount but never exceeds the
    // bytes held: count 2 over a 2-byte block writes 2 bytes.
    case 22: V.SetBufferVar(PartyBlock, WordBlockSize(PartyBlock, PartyCount), "Party", FieldShape::UInt16Array); break;
    case 26: V.SetIntVar(MenuCommandCount, 1, "MenuCommandCount"); break;
    case 27:
      V.SetBufferVar(MenuCommandBlock, WordBlockSize(MenuCommandBlock, MenuCommandCount), "MenuCommands",
                     FieldShape::UInt16Array);
      break;
    case 61: V.SetFixedVar(&TeleportErase, 1, "TeleportErase"); break;
    case 62: V.SetFixedVar(&TeleportShow, 1, "TeleportShow"); break;
    case 63: V.SetFixedVar(&BattleStartErase, 1, "BattleStartErase"); break;
    case 64: V.SetFixedVar(&BattleStartShow, 1, "BattleStartShow"); break;
    case 65: V.SetFixedVar(&BattleEndErase, 1, "BattleEndErase"); break;
    case 66: V.SetFixedVar(&BattleEndShow, 1, "BattleEndShow"); break;
    case 71: V.SetIntVar(WindowBackTiled, 0, "WindowBackTiled"); break;
    case 72: V.SetIntVar(FontOption, 0, "FontOption"); break;
    case 81: V.SetIntVar(Unused81, 1); break;
    case 82: V.SetFixedVar(&Unused82, 1, nullptr, FieldShape::Raw, 1); break;
    case 84: V.SetStringVar(TestBattleBack, true, "TestBattleBack"); break;
    // The test party is a nested list, and TLcfTestPlayerItem describes each of its entries.
    case 85: V.SetListVar(TestPlayers, "TestPlayers"); break;
    case 91: V.SetIntVar(SaveCount, 0, "SaveCount"); break;
    case 94: V.SetIntVar(Unused94, 1); break;
    case 95: V.SetIntVar(Unused95, 0); break;
    case 96: V.SetIntVar(Unused96, 0); break;
    case 97: V.SetIntVar(ClassItemRestrictions, 0, "ClassItemRestrictions"); break;
    case 98: V.SetIntVar(Unused98, 0); break;
    case 99: V.SetIntVar(UseFrame, 0, "UseFrame"); break;
    case 100: V.SetStringVar(FramePicture, true, "FramePicture"); break;
    case 101: V.SetByteVar(BattleUnitOption, 0, "BattleUnitOption"); break;
  }
}
