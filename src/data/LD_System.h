#pragma once
// LD_System: the system settings of the database (`TLcfSystem`, global `LcfSystem`) with the
// music and sound settings that the database, event commands and save files carry
// (`TLcfMusic`, `TLcfSound`) and the party of the battle test (`TLcfTestPlayer`).

#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"

// The name of a music or sound setting that means silence: playing it stops the music, and
// such a sound is not played.
inline constexpr const char* kSilentName = "(OFF)";

// One music setting: a file of the "Music" folder (without extension) with its fade-in time,
// volume and tempo in percent, and balance (0 left, 50 centre, 100 right).
class TLcfMusic : public TCatalogBaseItem {
 public:
  TLcfMusic() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;
  void Reset() override;
  // A field-by-field copy (no encoding round trip).
  void Assign(const TCatalogBaseItem& Source) override;
  bool operator==(const TLcfMusic& Other) const;
  // True when the name is "(OFF)": nothing is opened and any music stops.
  bool IsSilent() const { return Name == kSilentName; }

  std::string Name;
  int32_t FadeIn = 0;
  int32_t Volume = 100;
  int32_t Tempo = 100;
  int32_t Balance = 50;
};

// One sound effect setting: a file of the "Sound" folder with volume, tempo and balance.
class TLcfSound : public TCatalogBaseItem {
 public:
  TLcfSound() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;
  void Reset() override;
  void Assign(const TCatalogBaseItem& Source) override;
  bool operator==(const TLcfSound& Other) const;
  // True when the name is "(OFF)": the sound is not played.
  bool IsSilent() const { return Name == kSilentName; }

  std::string Name;
  int32_t Volume = 100;
  int32_t Tempo = 100;
  int32_t Balance = 50;
};

// One party member of the battle test: actor, level and five equipped item ids.
class TLcfTestPlayerItem : public TCatalogItem {
 public:
  static constexpr int kSlots = 5;
  TLcfTestPlayerItem() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;
  // The item id in equipment slot 0 to 4; 0 for any other slot.
  int Equipment(int Slot) const;

  int32_t ActorId = 1;
  int32_t Level = 1;
  // Kept in 16 bits: a larger value keeps its low 16 bits.
  uint16_t Equip[kSlots] = {};
};

class TLcfTestPlayer : public TCatalogOf<TLcfTestPlayerItem> {};

// The system settings.
class TLcfSystem : public TCatalogBaseItem {
 public:
  TLcfSystem();
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;
  void Reset() override;

  // Actor id of starting party member `Index` (from 0); 0 outside the party.
  int Party(int Index) const;
  // Main-menu command code at display position `Index` (from 0); 0 outside the list.
  int MenuCommands(int Index) const;

  std::string Vehicle1Sprite, Vehicle2Sprite, Vehicle3Sprite;
  int32_t Vehicle1SpriteIndex = 0, Vehicle2SpriteIndex = 0, Vehicle3SpriteIndex = 0;
  std::string TitlePicture, GameOverPicture, SystemGraphic, System2Graphic;
  int32_t PartyCount = 1;
  std::vector<uint8_t> PartyBlock;  // PartyCount little-endian 16-bit actor ids
  int32_t MenuCommandCount = 1;
  std::vector<uint8_t> MenuCommandBlock;  // MenuCommandCount little-endian 16-bit codes
  TLcfMusic TitleMusic, BattleMusic, VictoryMusic, InnMusic;
  TLcfMusic Vehicle1Music, Vehicle2Music, Vehicle3Music, GameOverMusic;
  TLcfSound CursorSound, DecisionSound, CancelSound, BuzzerSound, BattleStartSound, EscapeSound;
  TLcfSound EnemyAttackSound, EnemyDamageSound, ActorDamageSound, EvasionSound, EnemyDeathSound, ItemSound;
  uint8_t TeleportErase = 0, TeleportShow = 0, BattleStartErase = 0, BattleStartShow = 0;
  uint8_t BattleEndErase = 0, BattleEndShow = 0;
  int32_t WindowBackTiled = 0;
  int32_t FontOption = 0;
  std::string TestBattleBack;
  TLcfTestPlayer TestPlayers;
  int32_t SaveCount = 0;
  int32_t ClassItemRestrictions = 0;
  int32_t UseFrame = 0;
  std::string FramePicture;
  uint8_t BattleUnitOption = 0;

  // Settings the player does not read, kept so that a file written again keeps them.
  int32_t Unused10 = 2000, Unused81 = 1, Unused94 = 1, Unused95 = 0, Unused96 = 0, Unused98 = 0;
  uint8_t Unused82 = 1;

 private:
  TLcfMusic* MusicOfChunk(int Id);
  TLcfSound* SoundOfChunk(int Id);
};

// Reads little-endian 16-bit entry `Index` of a block holding `Count` entries; 0 outside.
int ReadBlockWord(const std::vector<uint8_t>& Block, int32_t Count, int Index);
// The byte count a writer writes for a block of `Count` 16-bit entries: twice the count, but no
// more than the block holds.
int32_t WordBlockSize(const std::vector<uint8_t>& Block, int32_t Count);
