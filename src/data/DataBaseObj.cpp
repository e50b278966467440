/*
 * Holds the game database as one root object whose tables, some lists and some single records, are
 * members, and points a set of process-wide globals at them. A database file is a signature
 * followed by chunks of id, length and payload. Each known id is read by its table. Each unknown
 * id is kept as raw bytes and written back among the tables in id order. LoadFile compares the
 * file's size and modification stamp with the last load, and on a difference resets the tables
 * before reading. ReadSystemRecord reads only the system chunk of such a file into a separate
 * record.
 */
#include "data/DataBaseObj.h"

#include <algorithm>
#include <tuple>

#include "data/DataFileMemory.h"
#include "platform/FileFacts.h"

// Points at the most recently constructed root and is cleared when that root is destroyed.
TSTJMBPCWUWX* Database = nullptr;
TLcfPlayer* LcfPlayer = nullptr;
TLcfSkill* LcfSkill = nullptr;
TLcfItem* LcfItem = nullptr;
TLcfMonster* LcfMonster = nullptr;
TLcfMonGroup* LcfMonGroup = nullptr;
TLcfGround* LcfGround = nullptr;
TLcfAttrib* LcfAttrib = nullptr;
TLcfStatus* LcfStatus = nullptr;
TLcfAnimation* LcfAnimation = nullptr;
TLcfChipSet* LcfChipSet = nullptr;
TLcfVocabulary* LcfVocabulary = nullptr;
TLcfSystem* LcfSystem = nullptr;
TLcfSwitch* LcfSwitch = nullptr;
TLcfVariable* LcfVariable = nullptr;
TLcfCommonEvent* LcfCommonEvent = nullptr;
TLcfBattle* LcfBattle = nullptr;
TLcfJob* LcfJob = nullptr;
TLcfAnimation2* LcfAnimation2 = nullptr;

namespace {

// Every table global with the member of the root it points at.
template <class Visit>
void ForEachGlobal(TSTJMBPCWUWX& db, Visit visit) {
  visit(LcfPlayer, db.Player);
  visit(LcfSkill, db.Skill);
  visit(LcfItem, db.Item);
  visit(LcfMonster, db.Monster);
  visit(LcfMonGroup, db.MonGroup);
  visit(LcfGround, db.Ground);
  visit(LcfAttrib, db.Attrib);
  visit(LcfStatus, db.Status);
  visit(LcfAnimation, db.Animation);
  visit(LcfChipSet, db.ChipSet);
  visit(LcfVocabulary, db.Vocabulary);
  visit(LcfSystem, db.System);
  visit(LcfSwitch, db.Switch);
  visit(LcfVariable, db.Variable);
  visit(LcfCommonEvent, db.CommonEvent);
  visit(LcfBattle, db.Battle);
  visit(LcfJob, db.Job);
  visit(LcfAnimation2, db.Animation2);
}

// The file's modification time in seconds, as the 32-bit stamp LastAge keeps.
int32_t FileAge(const std::filesystem::path& path) {
  return static_cast<int32_t>(platform::FileModifiedSeconds(path.string()));
}

}  // namespace

TSTJMBPCWUWX::TSTJMBPCWUWX() {
  // Each entry gives a chunk id, the name used in read-error paths, and either a list or a record,
  // with the other left null. The ids ascend, which SaveToBytes relies on when it merges kept
  // chunks.
  tables_ = {
      {11, "LcfPlayer", &Player, nullptr},
      {12, "LcfSkill", &Skill, nullptr},
      {13, "LcfItem", &Item, nullptr},
      {14, "LcfMonster", &Monster, nullptr},
      {15, "LcfMonGroup", &MonGroup, nullptr},
      {16, "LcfGround", &Ground, nullptr},
      {17, "LcfAttrib", &Attrib, nullptr},
      {18, "LcfStatus", &Status, nullptr},
      {19, "LcfAnimation", &Animation, nullptr},
      {20, "LcfChipSet", &ChipSet, nullptr},
      {21, "LcfVocabulary", nullptr, &Vocabulary},
      {22, "LcfSystem", nullptr, &System},
      {23, "LcfSwitch", &Switch, nullptr},
      {24, "LcfVariable", &Variable, nullptr},
      {25, "LcfCommonEvent", &CommonEvent, nullptr},
      {29, "LcfBattle", nullptr, &Battle},
      {30, "LcfJob", &Job, nullptr},
      {32, "LcfAnimation2", &Animation2, nullptr},
  };
  // A root constructed later takes the globals over, and the destructor clears only the globals
  // that still point at this root.
  Database = this;
  ForEachGlobal(*this, [](auto*& global, auto& table) { global = &table; });
  ResetTables();
}

TSTJMBPCWUWX::~TSTJMBPCWUWX() {
  if (Database == this) Database = nullptr;
  ForEachGlobal(*this, [](auto*& global, auto& table) {
    if (global == &table) global = nullptr;
  });
}

void TSTJMBPCWUWX::ResetTables() {
  for (const TTable& table : tables_) {
    // SetCount(1) leaves each list holding a single fresh item with id 1.
    if (table.List)
      table.List->SetCount(1);
    else
      table.Record->Reset();
  }
  kept_.clear();
  LastSize = 0;
  LastAge = 0;
}

const TSTJMBPCWUWX::TTable* TSTJMBPCWUWX::TableOfChunk(int Id) const {
  for (const TTable& table : tables_) {
    if (table.Id == Id) return &table;
  }
  return nullptr;
}

void TSTJMBPCWUWX::KeepChunk(int32_t Id, std::span<const uint8_t> Bytes) {
  // Kept chunks stay sorted by id, and a repeated id replaces the earlier payload instead of
  // adding a second entry.
  auto at = std::lower_bound(kept_.begin(), kept_.end(), Id,
                             [](const TCatalogRawChunk& chunk, int32_t id) { return chunk.Id < id; });
  if (at == kept_.end() || at->Id != Id) at = kept_.insert(at, TCatalogRawChunk{Id, {}});
  at->Bytes.assign(Bytes.begin(), Bytes.end());
}

void TSTJMBPCWUWX::Load(const std::filesystem::path& GameFolder) { LoadFile(GameFolder / kDatabaseFileName); }

void TSTJMBPCWUWX::LoadFile(const std::filesystem::path& Path) {
  std::vector<uint8_t> bytes = ReadDataFile(Path);
  int32_t size = static_cast<int32_t>(bytes.size());
  int32_t age = FileAge(Path);
  // An unchanged file is read over the tables as they are; a changed one over fresh tables.
  if (size != LastSize || age != LastAge) {
    ResetTables();
    LastSize = size;
    LastAge = age;
  }
  LoadNamingMemory(Path, bytes.size(), [&] { LoadFromBytes(bytes); });
}

void TSTJMBPCWUWX::LoadFromBytes(std::span<const uint8_t> Bytes) {
  ByteReader reader(Bytes);
  CheckSignature(reader, kDatabaseSignature);
  // Unknown chunks from a previous read are dropped even when the tables are read over unchanged.
  kept_.clear();
  while (!reader.AtEnd()) {
    int32_t id = ReadBerInt(reader);
    uint32_t length = static_cast<uint32_t>(ReadBerInt(reader));
    // The next table starts after this one's length, whatever the table read.
    if (length > reader.Remaining()) {
      // The length is checked here, before Sub, so that the error names the table. For example, id
      // 22 with length 300 and only 100 bytes left gives the path "LcfSystem", and an unknown id
      // 40 gives "#40". A negative length becomes a huge unsigned value and fails here as well.
      const TTable* table = TableOfChunk(id);
      EReadError error(kStreamReadError, reader.FileOffset());
      error.AddPathStep(table ? table->Name : "#" + std::to_string(id));
      throw error;
    }
    ByteReader payload = reader.Sub(length);
    ReadTable(id, payload);
  }
}

// Reads only chunk 22 into System and steps over every other chunk by its length. The root and the
// globals are not touched, and errors carry no record path.
void ReadSystemRecord(std::span<const uint8_t> Bytes, TLcfSystem& System) {
  constexpr int32_t kSystemChunk = 22;
  ByteReader reader(Bytes);
  CheckSignature(reader, kDatabaseSignature);
  while (!reader.AtEnd()) {
    const int32_t id = ReadBerInt(reader);
    const uint32_t length = static_cast<uint32_t>(ReadBerInt(reader));
    if (length > reader.Remaining()) throw EReadError(kStreamReadError, reader.FileOffset());
    ByteReader payload = reader.Sub(length);
    if (id == kSystemChunk) System.LoadFromStream(payload);
  }
}

void TSTJMBPCWUWX::ReadTable(int32_t Id, ByteReader& Payload) {
  const TTable* table = TableOfChunk(Id);
  if (!table) {
    // A fresh payload reader is at position 0, so Take(Size) keeps the whole chunk.
    KeepChunk(Id, Payload.Take(Payload.Size()));
    return;
  }
  try {
    if (table->List)
      table->List->LoadFromStream(Payload);
    else
      table->Record->LoadFromStream(Payload);
  } catch (EReadError& error) {
    // The table name is added as the error leaves the table, so it goes in front of the steps its
    // records added.
    error.AddPathStep(table->Name);
    throw;
  }
}

std::vector<uint8_t> TSTJMBPCWUWX::SaveToBytes() {
  ByteWriter writer;
  WriteBerString(writer, kDatabaseSignature);
  auto writeChunk = [&writer](int32_t id, const std::vector<uint8_t>& payload) {
    WriteBerInt(writer, id);
    WriteBerInt(writer, static_cast<int32_t>(payload.size()));
    writer.Write(payload.data(), payload.size());
  };
  // Kept chunks are written in front of the first table with a higher id. For example, kept ids 5,
  // 26 and 40 come out as 5, 11 to 25, 26, 29, 30, 32, 40.
  auto kept = kept_.begin();
  for (const TTable& table : tables_) {
    for (; kept != kept_.end() && kept->Id < table.Id; ++kept) writeChunk(kept->Id, kept->Bytes);
    // Each table is written into its own writer first, so that its length is known before the
    // chunk header is written.
    ByteWriter payload;
    if (table.List)
      table.List->SaveToStream(payload);
    else
      table.Record->SaveToStream(payload);
    writeChunk(table.Id, payload.Bytes());
  }
  for (; kept != kept_.end(); ++kept) writeChunk(kept->Id, kept->Bytes);
  return writer.Take();
}
