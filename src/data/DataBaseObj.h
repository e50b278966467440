#pragma once
// DataBaseObj: the database root (`TSTJMBPCWUWX`, global `Database`). It creates the eighteen
// table objects, makes them reachable through their globals (`LcfPlayer`, `LcfSystem` ...) for
// as long as it lives, and loads the database file "TORVEL_RT.ldb": the signature string, then
// one chunk per table until the end of the file.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_Animation.h"
#include "data/LD_Attrib.h"
#include "data/LD_BattleCMD.h"
#include "data/LD_BattleMyCharacter.h"
#include "data/LD_ChipSet.h"
#include "data/LD_CmnEvent.h"
#include "data/LD_Ground.h"
#include "data/LD_Item.h"
#include "data/LD_Job.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "data/LD_Switch.h"
#include "data/LD_System.h"
#include "data/LD_Variable.h"
#include "data/LD_Vocabulary.h"

// File name of the database in the game folder and its signature.
inline constexpr const char* kDatabaseFileName = "TORVEL_RT.ldb";
inline constexpr const char* kDatabaseSignature = "STJMBPCWUWX";
class TSTJMBPCWUWX {
 public:
  // One table of the file: its chunk id, the name of its global, and the object (a list, or for
  // the vocabulary, the system settings and the battle layout a single record).
  struct TTable {
    int Id;
    const char* Name;
    TCatalog* List;
    TCatalogBaseItem* Record;
  };

  // Creates every table in its reset state and points the table globals at them.
  TSTJMBPCWUWX();
  // Clears the globals that still point at this database's tables.
  ~TSTJMBPCWUWX();
  TSTJMBPCWUWX(const TSTJMBPCWUWX&) = delete;
  TSTJMBPCWUWX& operator=(const TSTJMBPCWUWX&) = delete;

  // Loads `GameFolder` / "TORVEL_RT.ldb" with LoadFile.
  void Load(const std::filesystem::path& GameFolder);
  // Loads a database file. The tables are reset first unless the file has the size and
  // modification time of the last load (LastSize, LastAge). Raises EFileOpenError when the file
  // cannot be read, EReadError on a wrong signature or damaged data.
  void LoadFile(const std::filesystem::path& Path);
  // Reads the signature and the table chunks of a whole file held in memory, without resetting
  // first. A table present twice is read twice (the second replaces the first); chunks of other
  // ids are skipped and kept, so that SaveToBytes writes them back.
  void LoadFromBytes(std::span<const uint8_t> Bytes);
  // The file: the signature, then every table and kept chunk in id order.
  std::vector<uint8_t> SaveToBytes();

  // Sets every list table to one default entry with id 1 and the single records to their
  // defaults; LastSize and LastAge become 0.
  void ResetTables();

  // The tables in chunk id order.
  const std::vector<TTable>& Tables() const { return tables_; }
  // The table of chunk `Id`, or nullptr.
  const TTable* TableOfChunk(int Id) const;
  const std::vector<TCatalogRawChunk>& KeptChunks() const { return kept_; }
  void KeepChunk(int32_t Id, std::span<const uint8_t> Bytes);

  int32_t LastSize = 0;
  int32_t LastAge = 0;

  TLcfPlayer Player;
  TLcfSkill Skill;
  TLcfItem Item;
  TLcfMonster Monster;
  TLcfMonGroup MonGroup;
  TLcfGround Ground;
  TLcfAttrib Attrib;
  TLcfStatus Status;
  TLcfAnimation Animation;
  TLcfChipSet ChipSet;
  TLcfVocabulary Vocabulary;
  TLcfSystem System;
  TLcfSwitch Switch;
  TLcfVariable Variable;
  TLcfCommonEvent CommonEvent;
  TLcfBattle Battle;
  TLcfJob Job;
  TLcfAnimation2 Animation2;

 private:
  void ReadTable(int32_t Id, ByteReader& Payload);

  std::vector<TTable> tables_;
  std::vector<TCatalogRawChunk> kept_;
};

// Reads the system settings of a database file held in memory into `System`, on their own: no
// table global is touched, so a game other than the running one can be looked into (its title
// picture). Raises EReadError on a wrong signature or damaged data; a file without them leaves
// `System` as it was.
void ReadSystemRecord(std::span<const uint8_t> Bytes, TLcfSystem& System);

// The database root and its tables; valid while the root lives, nullptr otherwise.
extern TSTJMBPCWUWX* Database;
extern TLcfPlayer* LcfPlayer;
extern TLcfSkill* LcfSkill;
extern TLcfItem* LcfItem;
extern TLcfMonster* LcfMonster;
extern TLcfMonGroup* LcfMonGroup;
extern TLcfGround* LcfGround;
extern TLcfAttrib* LcfAttrib;
extern TLcfStatus* LcfStatus;
extern TLcfAnimation* LcfAnimation;
extern TLcfChipSet* LcfChipSet;
extern TLcfVocabulary* LcfVocabulary;
extern TLcfSystem* LcfSystem;
extern TLcfSwitch* LcfSwitch;
extern TLcfVariable* LcfVariable;
extern TLcfCommonEvent* LcfCommonEvent;
extern TLcfBattle* LcfBattle;
extern TLcfJob* LcfJob;
extern TLcfAnimation2* LcfAnimation2;
