// Every database record class fills every one of its fields with a value other than its default,
// goes through the encoding and comes back equal; every field is written under its own chunk; and
// every cut-short encoding raises the read error instead of crashing.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "RecordCoding.h"
#include "data/Catalog.h"
#include "data/LD_Animation.h"
#include "data/LD_Attrib.h"
#include "data/LD_BattleCMD.h"
#include "data/LD_BattleMyCharacter.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Ground.h"
#include "data/LD_Item.h"
#include "data/LD_Job.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"

namespace {

// How a reader sees chunk `Id` (a writer may leave some chunks out).
TCatalogVarData Describe(TCatalogBaseItem& Record, int Id) {
  TCatalogVarData v;
  Record.DescribeField(Id, v, true);
  return v;
}

// Integer fields that count the entries of a block (byte lists, scripts), by address.
std::set<void*> LengthFields(TCatalogBaseItem& Record) {
  std::set<void*> found;
  for (int id : Record.DescribedIds()) {
    TCatalogVarData v = Describe(Record, id);
    if (v.Kind == cvBuffer && v.LengthField) found.insert(v.LengthField);
  }
  return found;
}

// A value for chunk `Id` that differs from the default: negative for odd ids (five-byte
// integers), large for even ones.
int32_t IntFor(int Id, int32_t Default) {
  int32_t value = Id % 2 ? -1001 * Id : 100003 * Id;
  return value == Default ? value + 1 : value;
}
uint8_t ByteFor(int Id, uint8_t Default) {
  uint8_t value = static_cast<uint8_t>(Id * 7 + 3);
  return value == Default ? static_cast<uint8_t>(value + 1) : value;
}
uint8_t FixedByteFor(int Id, size_t Offset) { return static_cast<uint8_t>(Id * 5 + Offset * 3 + 1); }
std::string StringFor(int Id) { return "F" + std::to_string(Id); }
// Byte list entries above 2, so that no shortening before writing removes them.
constexpr int kListEntries = 3;
uint8_t ListByteFor(int Id, int K) { return static_cast<uint8_t>(3 + (Id + K) % 200); }

// Sets every field of `Record` (and of its sub-records and the two items given to each sub-list)
// to the values above. Encoded scripts are left alone: their blocks must stay decodable.
void Fill(TCatalogBaseItem& Record) {
  std::set<void*> lengths = LengthFields(Record);
  for (int id : Record.DescribedIds()) {
    TCatalogVarData v = Describe(Record, id);
    switch (v.Kind) {
      case cvInteger:
        if (lengths.count(v.Data)) break;  // set with its block
        ASSERT_EQ(v.Width, IntWidth::Int32) << "chunk " << id;
        v.PutInt(IntFor(id, v.DefaultInt));
        break;
      case cvByte: *static_cast<uint8_t*>(v.Data) = ByteFor(id, v.DefaultByte); break;
      case cvString: *static_cast<std::string*>(v.Data) = StringFor(id); break;
      case cvFixed:
        for (int i = 0; i < v.Size; ++i) static_cast<uint8_t*>(v.Data)[i] = FixedByteFor(id, i);
        break;
      case cvBuffer:
        if (v.Shape == FieldShape::ByteArray) {
          auto& block = *static_cast<Bytes*>(v.Data);
          block.clear();
          for (int k = 1; k <= kListEntries; ++k) block.push_back(ListByteFor(id, k));
          *v.LengthField = kListEntries;
        }
        break;
      case cvRecord: Fill(*static_cast<TCatalogBaseItem*>(v.Data)); break;
      case cvList: {
        auto& list = *static_cast<TCatalog*>(v.Data);
        list.SetCount(2);
        for (int i = 0; i < list.Count(); ++i) Fill(*list.Items(i));
        break;
      }
      default: FAIL() << "unexpected kind " << int(v.Kind) << " of chunk " << id;
    }
  }
}

// Checks that every field still holds what Fill stored: a field that two chunk ids share, or a
// reset or shortening that touched it, shows here. `Shared` names chunks whose field a later id
// also describes.
void ExpectFilled(TCatalogBaseItem& Record, const std::set<int>& Shared = {}) {
  std::set<void*> lengths = LengthFields(Record);
  for (int id : Record.DescribedIds()) {
    if (Shared.count(id)) continue;
    SCOPED_TRACE("chunk " + std::to_string(id));
    TCatalogVarData v = Describe(Record, id);
    switch (v.Kind) {
      case cvInteger:
        if (!lengths.count(v.Data)) {
          EXPECT_EQ(v.GetInt(), IntFor(id, v.DefaultInt));
        }
        break;
      case cvByte: EXPECT_EQ(*static_cast<uint8_t*>(v.Data), ByteFor(id, v.DefaultByte)); break;
      case cvString: EXPECT_EQ(*static_cast<std::string*>(v.Data), StringFor(id)); break;
      case cvFixed:
        for (int i = 0; i < v.Size; ++i) {
          ASSERT_EQ(static_cast<uint8_t*>(v.Data)[i], FixedByteFor(id, i)) << i;
        }
        break;
      case cvBuffer:
        if (v.Shape == FieldShape::ByteArray) {
          EXPECT_EQ(*v.LengthField, kListEntries);
          auto& block = *static_cast<Bytes*>(v.Data);
          ASSERT_EQ(block.size(), size_t{kListEntries});
          for (int k = 1; k <= kListEntries; ++k) EXPECT_EQ(block[k - 1], ListByteFor(id, k));
        }
        break;
      case cvRecord: ExpectFilled(*static_cast<TCatalogBaseItem*>(v.Data)); break;
      case cvList: {
        auto& list = *static_cast<TCatalog*>(v.Data);
        ASSERT_EQ(list.Count(), 2);
        for (int i = 0; i < list.Count(); ++i) ExpectFilled(*list.Items(i));
        break;
      }
      default: break;
    }
  }
}

// The chunk ids of one encoded record, in the order written.
std::vector<int> ChunkIds(const Bytes& Encoded) {
  ByteReader reader(Encoded);
  std::vector<int> ids;
  for (int32_t id; (id = ReadBerInt(reader)) != 0;) {
    ids.push_back(id);
    reader.Take(static_cast<uint32_t>(ReadBerInt(reader)));
  }
  return ids;
}

struct RecordCase {
  const char* name;
  std::function<std::unique_ptr<TCatalogBaseItem>()> make;
  std::set<int> shared = {};
};

template <class T>
std::unique_ptr<TCatalogBaseItem> Make() {
  return std::make_unique<T>();
}

// Condition 1 has defaults of its own; any other id stands for all the others.
std::unique_ptr<TCatalogBaseItem> MakeCondition2() {
  auto item = std::make_unique<TLcfStatusItem>();
  item->SetId(2);
  return item;
}

const std::vector<RecordCase>& AllRecords() {
  static const std::vector<RecordCase> cases = {
      {"actor", Make<TLcfPlayerItem>},
      {"class", Make<TLcfJobItem>},
      {"skill", Make<TLcfSkillItem>},
      {"item", Make<TLcfItemItem>},
      {"monster", Make<TLcfMonsterItem>},
      {"troop", Make<TLcfMonGroupItem>},
      {"terrain", Make<TLcfGroundItem>},
      {"element", Make<TLcfAttribItem>},
      {"condition", MakeCondition2},
      {"battle animation", Make<TLcfAnimationItem>},
      {"tileset", Make<TLcfChipSetItem>},
      {"battle layout", Make<TLcfBattle>, {4}},  // chunks 4 and 15 hold the same setting
      {"battler animation set", Make<TLcfAnimation2Item>},
  };
  return cases;
}

TEST(DatabaseRecords, EveryFieldRoundTripsThroughTheEncoding) {
  for (const auto& c : AllRecords()) {
    SCOPED_TRACE(c.name);
    auto original = c.make();
    Fill(*original);
    ExpectFilled(*original, c.shared);
    Bytes encoded = Encode(*original);

    // Every field differs from its default, so every described chunk is written, in id order.
    std::vector<int> described = original->DescribedIds();
    EXPECT_EQ(ChunkIds(encoded), described);

    auto copy = c.make();
    ByteReader reader(encoded);
    copy->LoadFromStream(reader);
    EXPECT_TRUE(reader.AtEnd());
    ExpectFilled(*copy, c.shared);
    EXPECT_EQ(Encode(*copy), encoded);
  }
}

TEST(DatabaseRecords, ResetRecordsWriteOnlyTheirAlwaysWrittenChunks) {
  // A record at its defaults writes no integer, byte or string chunk; reading that back gives a
  // record that writes the same bytes.
  for (const auto& c : AllRecords()) {
    SCOPED_TRACE(c.name);
    auto fresh = c.make();
    Bytes encoded = Encode(*fresh);
    for (int id : ChunkIds(encoded)) {
      uint8_t kind = Describe(*fresh, id).Kind;
      EXPECT_TRUE(kind == cvFixed || kind == cvBuffer || kind == cvRecord || kind == cvList) << "chunk " << id;
    }
    auto copy = c.make();
    ByteReader reader(encoded);
    copy->LoadFromStream(reader);
    EXPECT_EQ(Encode(*copy), encoded);
  }
}

TEST(DatabaseRecords, CutShortDataRaisesTheReadError) {
  for (const auto& c : AllRecords()) {
    SCOPED_TRACE(c.name);
    auto original = c.make();
    Fill(*original);
    Bytes encoded = Encode(*original);
    for (size_t length = 0; length < encoded.size(); ++length) {
      auto copy = c.make();
      ByteReader reader(std::span<const uint8_t>(encoded).first(length));
      EXPECT_THROW(copy->LoadFromStream(reader), EReadError) << "cut at " << length;
    }
  }
}

}  // namespace
