// The database file: signature, top-level chunks, reset state, lookups with their messages, the
// system records and the reload rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "RecordCoding.h"
#include "data/DataBaseObj.h"
#include "data/LD_RecordParts.h"

namespace {

// The length 11 as a variable-length integer, then the 11 bytes every database file must start
// with.
Bytes Signature() { return {0x0B, 'S', 'T', 'J', 'M', 'B', 'P', 'C', 'W', 'U', 'W', 'X'}; }

// Appends raw top-level chunks after the signature, in the order given.
Bytes WithChunks(std::initializer_list<Bytes> chunks) {
  Bytes file = Signature();
  for (const Bytes& chunk : chunks) file.insert(file.end(), chunk.begin(), chunk.end());
  return file;
}

// Returns the EReadError message, or an empty string when loading succeeds. Other exception types
// pass through.
std::string ReadErrorOf(TSTJMBPCWUWX& db, const Bytes& bytes) {
  try {
    db.LoadFromBytes(bytes);
  } catch (const EReadError& e) {
    return e.what();
  }
  return "";
}

// After a load with no tables, each table holds exactly one entry, with id 1. The global pointers
// refer into this database, the first party slot is actor 1, and the title music is silent.
TEST(Database, ASignatureAloneLeavesOneDefaultEntryInEveryTable) {
  TSTJMBPCWUWX db;
  db.LoadFromBytes(Signature());
  for (const auto& table : db.Tables()) {
    // Entries without a list are not checked.
    if (table.List) {
      ASSERT_EQ(table.List->Count(), 1) << table.Name;
      EXPECT_EQ(table.List->Items(0)->Id, 1) << table.Name;
    }
  }
  EXPECT_EQ(LcfPlayer, &db.Player);
  EXPECT_EQ(LcfSystem->Party(0), 1);
  EXPECT_TRUE(LcfSystem->TitleMusic.IsSilent());
}

// Constructing a database points the globals at its tables, and destroying it sets them back to
// nullptr.
TEST(Database, GlobalsLiveAsLongAsTheirDatabase) {
  {
    TSTJMBPCWUWX db;
    EXPECT_EQ(Database, &db);
    EXPECT_EQ(LcfAnimation2, &db.Animation2);
  }
  EXPECT_EQ(Database, nullptr);
  EXPECT_EQ(LcfVocabulary, nullptr);
}

TEST(Database, WrongSignaturesAndCutFilesRaiseTheirMessages) {
  TSTJMBPCWUWX db;
  const std::string wrongSignature = "Event script referenced a \"shigunichi\" that does not exist.";
  // A wrong length byte, an empty file and a cut signature all raise the same wrong-signature
  // message.
  EXPECT_EQ(ReadErrorOf(db, {0x0A, 'S', 'T', 'J', 'M', 'B', 'P', 'C', 'W', 'U', 'W'}), wrongSignature);
  EXPECT_EQ(ReadErrorOf(db, {}), wrongSignature);
  EXPECT_EQ(ReadErrorOf(db, {0x40, 'S'}), wrongSignature);
  // A table chunk whose length runs past the end, and a table cut inside a record.
  EXPECT_EQ(ReadErrorOf(db, WithChunks({{0x17, 0x09, 0x01}})), "Stream read error");
  EXPECT_EQ(ReadErrorOf(db, WithChunks({{0x17, 0x03, 0x01, 0x01, 0x01}})), "Stream read error");
}

// Chunk 27 is not a table, so it is kept and written back. Saving, loading and saving again must
// give identical bytes.
TEST(Database, UnknownTopLevelChunksAreSkippedAndKept) {
  TSTJMBPCWUWX db;
  // Chunk 27 (3 bytes), then the switch table: one switch, id 4, named "a".
  db.LoadFromBytes(WithChunks({{0x1B, 0x03, 0xFF, 0xFE, 0xFD}, {0x17, 0x06, 0x01, 0x04, 0x01, 0x01, 'a', 0x00}}));
  ASSERT_EQ(LcfSwitch->Count(), 1);
  EXPECT_EQ(LcfSwitch->Get(4).Name, "a");
  ASSERT_EQ(db.KeptChunks().size(), 1u);
  EXPECT_EQ(db.KeptChunks()[0].Id, 27);
  Bytes saved = db.SaveToBytes();
  TSTJMBPCWUWX again;
  again.LoadFromBytes(saved);
  EXPECT_EQ(again.SaveToBytes(), saved);
}

TEST(Database, ATableReadTwiceKeepsTheSecondCopy) {
  TSTJMBPCWUWX db;
  // Chunk 24 is the variable table. The second copy replaces the first completely, so id 1 is
  // gone.
  db.LoadFromBytes(WithChunks(
      {{0x18, 0x06, 0x01, 0x01, 0x01, 0x01, 'x', 0x00}, {0x18, 0x07, 0x01, 0x02, 0x01, 0x02, 'y', 'z', 0x00}}));
  ASSERT_EQ(LcfVariable->Count(), 1);
  EXPECT_EQ(LcfVariable->Get(2).Name, "yz");
}

struct LookupCase {
  const char* table;
  std::function<void()> lookUpMissing;
  const char* message;
};

// Each missing-id lookup must throw ERecordNotFound with its kind's message. Battle animations and
// battler animation sets share one message.
TEST(Database, EveryLookupRaisesTheMessageOfItsKind) {
  TSTJMBPCWUWX db;
  const LookupCase cases[] = {
      {"actors", [] { LcfPlayer->Get(0); }, "Event script referenced a hero that does not exist."},
      {"classes", [] { LcfJob->Get(2); }, "Event script referenced a job class that does not exist."},
      {"skills", [] { LcfSkill->Get(-1); }, "Event script referenced a skill that does not exist."},
      {"items", [] { LcfItem->Get(9999); }, "Event script referenced an item that does not exist."},
      {"monsters", [] { LcfMonster->Get(0); }, "Event script referenced a monster that does not exist."},
      {"troops", [] { LcfMonGroup->Get(0); }, "Event script referenced a monster group that does not exist."},
      {"terrains", [] { LcfGround->Get(0); }, "Event script referenced terrain that does not exist."},
      {"elements", [] { LcfAttrib->Get(0); }, "Event script referenced an attribute that does not exist."},
      {"conditions", [] { LcfStatus->Get(0); }, "Event script referenced a condition that does not exist."},
      {"animations", [] { LcfAnimation->Get(0); }, "Event script referenced a battle animation that does not exist."},
      {"tilesets", [] { LcfChipSet->Get(0); }, "Event script referenced a tileset that does not exist."},
      {"switches", [] { LcfSwitch->Get(0); }, "Event script referenced a switch that does not exist."},
      {"variables", [] { LcfVariable->Get(0); }, "Event script referenced a variable that does not exist."},
      {"common events", [] { LcfCommonEvent->Get(0); }, "Event script referenced a common event that does not exist."},
      {"battle commands", [] { LcfBattle->Commands.Get(0); },
       "Event script referenced a battle command that does not exist."},
      {"battler animation sets", [] { LcfAnimation2->Get(0); },
       "Event script referenced a battle animation that does not exist."},
      {"battle poses", [] { LcfAnimation2->Get(1).Pose(-1); },
       "Event script referenced a battle pose that does not exist."},
      {"weapon animations", [] { LcfAnimation2->Get(1).Weapon(-1); },
       "Event script referenced a weapon animation that does not exist."},
  };
  for (const auto& c : cases) {
    try {
      c.lookUpMissing();
      ADD_FAILURE() << c.table << ": no error";
    } catch (const ERecordNotFound& e) {
      EXPECT_STREQ(e.what(), c.message) << c.table;
    }
  }
  // Get works for id 1, the default entry that every table holds after a reset.
  EXPECT_EQ(LcfSwitch->Get(1).Id, 1);
}

TEST(SystemRecords, NarrowEquipmentSlotsAndBoundedArrays) {
  // One test player: id 1, chunk 11 = 65541 (84 80 05) and chunk 12 = 7.
  Bytes list{0x01, 0x01, 0x0B, 0x03, 0x84, 0x80, 0x05, 0x0C, 0x01, 0x07, 0x00};
  TLcfTestPlayer players;
  ByteReader reader(list);
  players.LoadFromStream(reader);
  const TLcfTestPlayerItem& member = *players.ItemById(1);
  // Chunk 11 held 65541, which is stored as 5. Equipment indexes outside the slots, such as 5 or
  // -1, read 0.
  EXPECT_EQ(member.Equipment(0), 5);
  EXPECT_EQ(member.Equipment(1), 7);
  EXPECT_EQ(member.Equipment(5), 0);
  EXPECT_EQ(member.Equipment(-1), 0);

  TLcfSystem system;
  system.PartyCount = 2;
  // The party block holds little-endian 16-bit entries: 04 00 is 4 and 2C 01 is 300. Indexes past
  // the count or below 0 read 0.
  system.PartyBlock = {4, 0, 0x2C, 0x01};
  EXPECT_EQ(system.Party(0), 4);
  EXPECT_EQ(system.Party(1), 300);
  EXPECT_EQ(system.Party(3), 0);
  EXPECT_EQ(system.Party(-1), 0);
  EXPECT_EQ(system.MenuCommands(0), 0);
}

TEST(SystemRecords, CountedArraysAreWrittenNoLongerThanTheBytesRead) {
  // A count and a block of two 16-bit entries; whatever the count says, the writer writes at
  // most the bytes that were read, and a count past twice the largest integer is no fault.
  struct Case {
    uint8_t countChunk, blockChunk;
    int32_t count;
    size_t writtenBytes;
  };
  const Case cases[] = {
      {21, 22, 0x40000000, 4},  // twice the count passes 32 bits
      {21, 22, 1000000, 4},     // two megabytes of padding before
      {21, 22, 1, 2},           // fewer entries than bytes: the count decides
      {21, 22, -1, 0},         {26, 27, 0x7FFFFFFF, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    ByteWriter data;
    data.WriteByte(c.countChunk);
    // Passing true writes the count with its own length prefix, as a real count chunk is laid out.
    WriteBerInt(data, c.count, true);
    // The block chunk: id, length 4, then two 16-bit entries, 7 and 9.
    data.Write(Bytes{c.blockChunk, 4, 7, 0, 9, 0, 0});
    TLcfSystem system;
    Decode(system, data.Bytes());
    int second = c.countChunk == 21 ? system.Party(1) : system.MenuCommands(1);
    // The second entry reads as 9 only when the count covers it.
    EXPECT_EQ(second, c.count >= 2 ? 9 : 0);
    std::optional<Bytes> block = Chunk(Encode(system), c.blockChunk);
    ASSERT_TRUE(block);
    // The written block is the two entries cut to the expected length: 4 bytes at most, 2 for a
    // count of 1, and none for -1.
    Bytes expected{7, 0, 9, 0};
    expected.resize(c.writtenBytes);
    EXPECT_EQ(*block, expected) << "written " << block->size() << " bytes";
  }
}

TEST(SystemRecords, MusicAndSoundDefaultsCopiesAndSilence) {
  TLcfMusic music;
  EXPECT_TRUE(music.IsSilent());
  ByteWriter writer;
  music.SaveToStream(writer);
  // The name is always written, even at its default.
  EXPECT_EQ(writer.Bytes(), (Bytes{0x01, 0x05, '(', 'O', 'F', 'F', ')', 0x00}));
  music.Name = "theme";
  music.FadeIn = 1500;
  TLcfMusic copy;
  copy.Assign(music);
  EXPECT_TRUE(copy == music);
  EXPECT_FALSE(copy.IsSilent());

  TLcfSound sound;
  TCatalogVarData v;
  // Field 2 of a sound describes nothing, so the kind stays cvNone.
  sound.DescribeField(2, v, true);
  EXPECT_EQ(v.Kind, cvNone);
}

TEST(Vocabulary, ShopAndInnTextsByStyle) {
  TLcfVocabulary vocabulary;
  // Chunk 54 is the first text of shop style 1, chunk 89 the last of inn style 1.
  Bytes bytes{0x36, 0x02, 'h', 'i', 0x59, 0x01, 'z', 0x26, 0x01, '!', 0x00};
  ByteReader reader(bytes);
  vocabulary.LoadFromStream(reader);
  EXPECT_EQ(vocabulary.Shop(1)->Text(1), "hi");
  EXPECT_EQ(vocabulary.Inn(1)->Text(5), "z");
  EXPECT_EQ(vocabulary.Term(38), "!");
  // Shop style 3 and inn style -1 do not exist. Style 0 exists, but text 12 is empty.
  EXPECT_EQ(vocabulary.Shop(3), nullptr);
  EXPECT_EQ(vocabulary.Inn(-1), nullptr);
  EXPECT_EQ(vocabulary.Shop(0)->Text(12), "");
}

// Load reads TORVEL_RT.ldb from the folder, and LastSize records the file's size, 12 for the bare
// signature. Loading unchanged bytes again keeps the tables as they are, so the extra switch
// survives. After the file is rewritten as 14 bytes, the tables reset to one switch. A missing
// folder throws EFileOpenError.
TEST(Database, ReloadsOverFreshTablesOnlyWhenTheFileChanged) {
  auto folder = std::filesystem::path(TORVEL_BINARY_DIR) / "test-data" / "reload";
  std::filesystem::create_directories(folder);
  auto path = folder / "TORVEL_RT.ldb";
  auto write = [&](const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  write(Signature());
  TSTJMBPCWUWX db;
  db.Load(folder);
  EXPECT_EQ(db.LastSize, 12);
  // Adds switch 5 to the one default entry, making two, to show whether the next load resets the
  // tables.
  LcfSwitch->Need(5);
  db.Load(folder);  // unchanged: the tables are not reset, and the file lacks the switch table
  EXPECT_EQ(LcfSwitch->Count(), 2);
  write(WithChunks({{0x1B, 0x00}}));
  db.Load(folder);
  EXPECT_EQ(LcfSwitch->Count(), 1);
  EXPECT_EQ(db.LastSize, 14);
  EXPECT_THROW(db.Load(folder / "missing"), EFileOpenError);
}

}  // namespace
