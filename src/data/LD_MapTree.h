#pragma once
// LD_MapTree: the map tree file "TORVEL_RT.lmt" (`TSTJMBPCWUW`, global `MapTree`): one entry per
// map or area with its music, battle background, permissions and random encounters, the order
// the tree shows them in, and the start positions of the party and the three vehicles.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_System.h"

inline constexpr const char* kMapTreeFileName = "TORVEL_RT.lmt";
// The signature of the map tree and of every map unit.
inline constexpr const char* kMapSignature = "STJMBPCWUW";
inline constexpr const char* kMapMissingError = "Event script referenced a map that does not exist.";

// One troop met at random on a map.
class TLcfEncountItem : public TCatalogItem {
 public:
  TLcfEncountItem() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;
  // A reset entry names troop 1 (a writer leaves out only troop 0).
  void Reset() override;

  int32_t MonGroupId = 1;
};

class TLcfEncount : public TCatalogOf<TLcfEncountItem> {};

// Where the party (subject 0) and the vehicles 1 to 3 start: map id (0: nowhere), x and y.
class TLcfMapStartPosition : public TCatalogBaseItem {
 public:
  static constexpr int kSubjects = 4;
  TLcfMapStartPosition() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;

  // Map id, x and y of subject 0 (party) to 3 (vehicle 3); 0 for any other subject.
  int MapId(int Subject) const;
  int X(int Subject) const;
  int Y(int Subject) const;

  // [subject][0 map id, 1 x, 2 y]
  int32_t Places[kSubjects][3] = {};
};

// The entry type that marks an area (a rectangle inside its parent map) rather than a map.
enum TMapEntryType : uint8_t { meArea = 2 };

class TSTJMBPCWUWItem : public TCatalogItem {
 public:
  TSTJMBPCWUWItem() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;
  // True for an area: a rectangle inside its parent map rather than a map.
  bool IsArea() const { return EntryType == meArea; }

  std::string Name;
  int32_t ParentId = 0;
  int32_t Depth = 0;
  uint8_t EntryType = 0;
  int32_t ScrollX = 0, ScrollY = 0;
  uint8_t Expanded = 0;
  // 0 take the parent's setting, 1 keep the music that plays, 2 play Music.
  uint8_t MusicMode = 0;
  TLcfMusic Music;
  // 0 take the parent's setting, 1 the terrain's background, 2 BackName.
  uint8_t BackMode = 0;
  std::string BackName;
  // 0 take the parent's setting, 1 allowed, 2 forbidden.
  uint8_t TeleportMode = 0, EscapeMode = 0, SaveMode = 0;
  TLcfEncount Encounters;
  int32_t EncounterSteps = 25;
  // Left, top, right, bottom cell of an area.
  int32_t AreaRect[4] = {};
};

class TSTJMBPCWUW : public TCatalogOf<TSTJMBPCWUWItem> {
 public:
  // Reads `GameFolder` / "TORVEL_RT.lmt" with LoadFile.
  void Load(const std::filesystem::path& GameFolder);
  // Raises EFileOpenError when the file cannot be read, EReadError on a wrong signature or
  // damaged data, ERecordNotFound(kMapMissingError) when the display order names a missing map.
  void LoadFile(const std::filesystem::path& Path);
  // Reads a whole file held in memory: signature, entries, display order, selected id and start
  // positions. Nothing after the start positions is read.
  void LoadFromBytes(std::span<const uint8_t> Bytes);
  std::vector<uint8_t> SaveToBytes();

  // The entry with id `Id`; raises ERecordNotFound(kMapMissingError) when there is none.
  TSTJMBPCWUWItem& Get(int Id) const;
  // The entry at position `Index` (from 0), with the same error past the end.
  TSTJMBPCWUWItem& GetAt(int Index) const;

  // Map ids in the order the tree shows them.
  std::vector<int32_t> Order;
  int32_t SelectedId = 0;
  TLcfMapStartPosition StartPosition;
};

// The map tree of the running game; set by its owner, nullptr until then.
extern TSTJMBPCWUW* MapTree;
