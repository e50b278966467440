#pragma once
// SaveData: the save-file form of the running game. A save file is the signature "LcfSaveData"
// followed by one top-level chunk (id, length, payload) per state object, ids 100 to 114 in
// ascending order; `TLcfgSaveHeader` (chunk 100) is what the title and the save scene read to
// show a slot without loading the game.
//
// The state objects belong to their owners (the main window, GameState); TLcfgSaveData works on
// whatever the globals point at when it is asked, and an object that does not exist in this run
// is neither written nor read (its chunk is passed over).

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "save/SaveFile.h"

// The record at the front of a save file.
class TLcfgSaveHeader : public TCatalogBaseItem {
 public:
  static constexpr int kMembers = 4;

  TLcfgSaveHeader() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;

  // Face picture and face index of party member `Member` (0 to 3); empty / 0 otherwise.
  const std::string& FaceName(int Member) const;
  int FaceIndex(int Member) const;

  // Local date and time of saving: days since 30 December 1899 plus the fraction of the day;
  // 0 means an empty slot.
  double SaveTime = 0;
  std::string LeaderName;
  int32_t LeaderLevel = 0;
  int32_t LeaderHp = 0;
  std::array<std::string, kMembers> FaceNames;
  std::array<int32_t, kMembers> FaceIndexes{};
};

// The top-level chunk ids of a save file.
enum TSaveChunk : int {
  scHeader = 100,
  scSystem = 101,
  scScreen = 102,
  scPictures = 103,
  scHero = 104,
  scBoat = 105,
  scShip = 106,
  scAirship = 107,
  scActors = 108,
  scParty = 109,
  scTeleports = 110,
  scMap = 111,
  scPanorama = 112,
  scInterpreter = 113,
  scCommonEvents = 114,
};

// The message of a game whose map tree names no start map.
inline constexpr const char* kNoStartPositionError = "You must set a starting party position.";

// The signature a save file starts with.
inline constexpr const char* kSaveSignature = "LcfSaveData";

// The current local time as days since 30 December 1899 plus the fraction of the day.
double LocalSaveTime();

// What a save slot holds, as the save and load scene shows it.
enum class TSaveSlot {
  Empty,      // no file, or a file whose header says it holds no game (a save time of 0)
  HoldsGame,  // a header with a save time
  Damaged,    // something is there, but its header cannot be read
};

class TLcfgSaveData {
 public:
  TLcfgSaveData();

  // Every state object that exists to the empty game, in the save file's order.
  void Reset();

  // The full path of slot `Slot` (1 to 15); creates the save folder. Raises ESaveFailed when the
  // folder cannot be created.
  std::string SavePath(int Slot) const;
  // Reads only the header of slot `Slot` into `Header` (reset first); every other chunk is
  // passed over, so the running game is never touched. False when the file is missing, damaged,
  // not a save file, or the read fails in any other way.
  bool ReadHeader(int Slot);
  // Reads the header of slot `Slot` as ReadHeader does and tells what the slot holds.
  TSaveSlot ReadSlot(int Slot);
  // Loads slot `Slot` into the running game. False when the file does not exist (nothing is
  // changed then). A file that holds no game (no hero while this run has one) or is damaged
  // raises EDamagedFile naming the slot; a map unit or picture the game lacks raises its own
  // error. Every state object is reset before such an error leaves, so nothing half-loaded
  // remains.
  bool Load(int Slot);
  // Fills the header from the party and the clock and replaces slot `Slot`. Stale temporary
  // files of earlier saves that were cut short are removed from the save folder first. A damaged
  // slot's old file is kept beside it first (KeepDamagedSave); the path it was kept as is
  // returned, empty when the slot was not damaged. Raises ESaveFailed when the file cannot be
  // written or a damaged old file cannot be kept; the old slot is then unchanged and no kept
  // copy is left.
  std::string Save(int Slot);

  // A new game: `Reset`, then the party and the hero on the map tree's start position (the
  // game state's new game). Raises "You must set a starting party position." when the map tree
  // names no start map.
  void NewGame();

  // The whole save file for the current state (the header as it stands).
  std::vector<uint8_t> Encode();
  // Reads a whole save file into the state objects (`Reset` first), or only its header when
  // `HeaderOnly`. True when the file held the hero's chunk. Raises EReadError on damaged data,
  // its record path starting with the state object's name.
  bool Decode(std::span<const uint8_t> Bytes);
  // The header from the first party members and the clock.
  void FillHeader();

  TLcfgSaveHeader Header;
  // Make a read stop right after the header.
  bool HeaderOnly = false;

  // Where saves go: the game folder, or the player's own folder when the game folder cannot be
  // written. Default: the running game's.
  std::string GameFolder, GameFolderName;
  bool ReadOnly = false;
  // The foreground interpreter saved as chunk 113 (not saved while null).
  TCatalogBaseItem* Interpreter = nullptr;
  // The save time; defaults to LocalSaveTime. Headless runs set a fixed clock.
  std::function<double()> Clock;
  // Writes the file's bytes (see WriteFileSafely); empty for the system's write.
  TSaveWriteCall WriteCall;

 private:
  void WriteChunk(ByteWriter& File, int Id);
  void ReadChunk(int Id, ByteReader& Payload);
};

// The name of the state object behind top-level chunk `Id` ("GameMap" for 111); nullptr
// outside 100 to 114.
const char* SaveChunkName(int Id);

// How the player's messages name slot `Slot`: "The save in slot 3 (Save03.lsd)".
std::string SlotLabel(int Slot);

// Whether some slot, tried from 1 to 15, holds a game (its header reads with a save time above 0):
// what enables the title's continue.
bool AnySavedGame(TLcfgSaveData& Saves);

// The save data of the running game; nullptr outside a run.
extern TLcfgSaveData* SaveData;
