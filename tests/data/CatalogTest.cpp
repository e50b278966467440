// The chunked record encoding: integers, strings, records with defaults and skipped chunks,
// lists, copies, the clipboard and damaged data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordCoding.h"
#include "data/Catalog.h"
#include "platform/Host.h"

namespace {

// A list element bound to one integer chunk, id 1, with default 0. Reset in the constructor sets
// that default.
class TSampleItem : public TCatalogItem {
 public:
  int32_t Value = 0;
  TSampleItem() { Reset(); }
  // DescribeField binds one chunk id to one field; ids it does not handle are not described.
  void DescribeField(int Id, TCatalogVarData& V, bool) override {
    if (Id == 1) V.SetIntVar(Value, 0, "Value");
  }
};

class TSampleList : public TCatalogOf<TSampleItem> {};

// A record whose list holds records of its own class, so data may nest to any depth.
class TNested : public TCatalogItem {
 public:
  int32_t Number = 0;
  // A list of the same record type, so each child may hold children of its own.
  TCatalogOf<TNested> Children;
  TNested() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& V, bool) override {
    if (Id == 1) V.SetIntVar(Number, 0, "Number");
    if (Id == 2) V.SetListVar(Children, "Children");
  }
};

// A record with one field of every kind.
class TSample : public TCatalogBaseItem {
 public:
  int32_t Number = 0;
  std::string Text;
  uint8_t Flag = 0;
  int32_t Fixed = 0;
  TNested Child;
  TSampleList List;
  double Ratio = 0;
  int16_t Narrow = 0;
  std::vector<uint8_t> Block;
  std::string Note;
  uint8_t Small = 0;

  // Reset applies each described default, which is how Fixed starts at 7 and Ratio at 0.5.
  TSample() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& V, bool) override {
    switch (Id) {
      case 1: V.SetIntVar(Number, 0, "Number"); break;
      case 2: V.SetStringVar(Text, false, "Text"); break;
      case 3: V.SetByteVar(Flag, 0, "Flag"); break;
      // Fixed is a raw 4-byte field with default 7.
      case 4: V.SetFixedVar(&Fixed, 4, "Fixed", FieldShape::Raw, 7); break;
      case 5: V.SetRecordVar(Child, "Child"); break;
      case 6: V.SetListVar(List, "List"); break;
      case 7: V.SetFloatVar(Ratio, 0.5, "Ratio"); break;
      case 8: V.SetIntVar(Narrow, 0, "Narrow"); break;
      // The buffer's length is taken from Block's size at the time the field is described.
      case 9: V.SetBufferVar(Block, static_cast<int32_t>(Block.size()), "Block"); break;
      // True means an empty string is left out of the encoding. Text passes false, so it is
      // written even when empty.
      case 10: V.SetStringVar(Note, true, "Note"); break;
      case 11: V.SetIntVar(Small, 0, "Small"); break;
    }
  }
};

// A record that describes only an integer (id 1) and a string (id 2), for exact byte checks.
class TPair : public TCatalogBaseItem {
 public:
  int32_t Number = 0;
  std::string Text;
  std::string Skippable;
  uint8_t Flag = 0;
  TPair() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& V, bool) override {
    if (Id == 1) V.SetIntVar(Number, 0, "Number");
    if (Id == 2) V.SetStringVar(Text, false, "Text");
    if (Id == 3) V.SetStringVar(Skippable, true, "Skippable");
    if (Id == 4) V.SetByteVar(Flag, 0, "Flag");
  }
};

struct BerCase {
  int32_t value;
  Bytes bytes;
};

// Each byte holds 7 bits, high group first, with the top bit set on every byte but the last. For
// 300 = 2 x 128 + 44 this gives 0x82 0x2C. Negatives are written as their 32-bit pattern, so -1
// takes five bytes. Passing true writes the byte count first, here 5.
TEST(CatalogStreams, VariableLengthIntegersUseFewestBytesAndReadBack) {
  const BerCase cases[] = {
      {0, {0x00}},
      {127, {0x7F}},
      {128, {0x81, 0x00}},
      {300, {0x82, 0x2C}},
      {16383, {0xFF, 0x7F}},
      {16384, {0x81, 0x80, 0x00}},
      {2147483647, {0x87, 0xFF, 0xFF, 0xFF, 0x7F}},
      {-1, {0x8F, 0xFF, 0xFF, 0xFF, 0x7F}},
      {-2147483647 - 1, {0x88, 0x80, 0x80, 0x80, 0x00}},
  };
  for (const auto& c : cases) {
    ByteWriter writer;
    WriteBerInt(writer, c.value);
    EXPECT_EQ(writer.Bytes(), c.bytes) << c.value;
    ByteReader reader(c.bytes);
    EXPECT_EQ(ReadBerInt(reader), c.value);
    EXPECT_TRUE(reader.AtEnd());
  }
  ByteWriter withLength;
  WriteBerInt(withLength, -1, true);
  EXPECT_EQ(withLength.Bytes(), (Bytes{0x05, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}));
}

// The reader keeps only the low 32 bits. The leading group 1 sits 35 bits up and falls away,
// leaving 5.
TEST(CatalogStreams, ReaderTakesAnyNumberOfBytesKeeping32Bits) {
  // Six bytes: the top group falls out of 32 bits.
  Bytes bytes{0x81, 0x80, 0x80, 0x80, 0x80, 0x05};
  ByteReader reader(bytes);
  EXPECT_EQ(ReadBerInt(reader), 5);
}

// A string is its byte length as a variable-length integer, followed by the raw bytes.
TEST(CatalogStreams, StringsAreLengthAndBytes) {
  ByteWriter writer;
  WriteBerString(writer, "abc");
  EXPECT_EQ(writer.Bytes(), (Bytes{0x03, 'a', 'b', 'c'}));
  ByteReader reader(writer.Bytes());
  EXPECT_EQ(ReadBerString(reader), "abc");
}

struct WriteCase {
  const char* what;
  int32_t number;
  std::string text;
  std::string skippable;
  uint8_t flag;
  Bytes bytes;
};

// A record is a run of chunks in id order, each written as id, length and payload, and ends with
// 0. Fields equal to their defaults are left out, except a string whose skip-empty flag is false.
// That is why 02 00 appears in every case.
TEST(CatalogRecord, WritesOnlyWhatDiffersFromDefaultsInIdOrder) {
  const WriteCase cases[] = {
      {"an empty string is written", 0, "", "", 0, {0x02, 0x00, 0x00}},
      {"300 under id 1", 300, "", "", 0, {0x01, 0x02, 0x82, 0x2C, 0x02, 0x00, 0x00}},
      {"-1 under id 1", -1, "", "", 0, {0x01, 0x05, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x02, 0x00, 0x00}},
      {"abc under id 2", 0, "abc", "", 0, {0x02, 0x03, 'a', 'b', 'c', 0x00}},
      {"a string that skips empty, filled", 0, "", "x", 0, {0x02, 0x00, 0x03, 0x01, 'x', 0x00}},
      {"a byte off its default", 0, "", "", 1, {0x02, 0x00, 0x04, 0x01, 0x01, 0x00}},
  };
  for (const auto& c : cases) {
    TPair record;
    record.Number = c.number;
    record.Text = c.text;
    record.Skippable = c.skippable;
    record.Flag = c.flag;
    EXPECT_EQ(Encode(record), c.bytes) << c.what;
    TPair back;
    Decode(back, c.bytes);
    EXPECT_EQ(back.Number, c.number) << c.what;
    EXPECT_EQ(back.Text, c.text) << c.what;
    EXPECT_EQ(back.Skippable, c.skippable) << c.what;
  }
}

TEST(CatalogRecord, EveryKindRoundTripsThroughTheEncoding) {
  TSample record;
  record.Number = 70000;
  // The text holds bytes above 0x7F, which must pass through unchanged.
  record.Text = "\x82\xA0 text";
  record.Flag = 1;
  record.Fixed = -5;
  record.Child.Number = 9;
  // Need(3) creates the item with id 3, so the list holds a single item whose id is 3.
  record.List.Need(3).Value = 33;
  record.Ratio = 1.25;
  record.Narrow = -2;
  record.Block = {1, 2, 3};
  record.Note = "n";
  Bytes encoded = Encode(record);

  TSample copy;
  Decode(copy, encoded);
  EXPECT_EQ(copy.Number, 70000);
  EXPECT_EQ(copy.Text, record.Text);
  EXPECT_EQ(copy.Flag, 1);
  EXPECT_EQ(copy.Fixed, -5);
  EXPECT_EQ(copy.Child.Number, 9);
  ASSERT_EQ(copy.List.Count(), 1);
  EXPECT_EQ(copy.List.ItemById(3)->Value, 33);
  EXPECT_EQ(copy.Ratio, 1.25);
  EXPECT_EQ(copy.Narrow, -2);
  EXPECT_EQ(copy.Block, (Bytes{1, 2, 3}));
  EXPECT_EQ(copy.Note, "n");
  // Re-encoding the decoded copy must give the same bytes, which shows that decoding loses
  // nothing.
  EXPECT_EQ(Encode(copy), encoded);

  TSample assigned;
  // Assign must copy every field, since the copy encodes to the same bytes.
  assigned.Assign(record);
  EXPECT_EQ(Encode(assigned), encoded);
}

TEST(CatalogRecord, ResetSetsTheDescribedDefaults) {
  TSample record;
  EXPECT_EQ(record.Fixed, 7);
  EXPECT_EQ(record.Ratio, 0.5);
  // A record holding only its defaults: only the always-written kinds appear.
  TPair pair;
  // Text already starts empty; it stays empty, so the pair holds only its defaults.
  pair.Text = "";
  Bytes expected{0x02, 0x00, 0x00};
  EXPECT_EQ(Encode(pair), expected);
}

// A record whose one integer has no default: it is written whatever it holds.
class TAlwaysWritten : public TCatalogBaseItem {
 public:
  int32_t Position = 0;
  TAlwaysWritten() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& V, bool) override {
    if (Id == 1) V.SetIntVar(Position, TCatalogVarData::kNoDefault, "Position");
  }
};

// back.Position starts at 5 so that a decode which left the field alone would show up. Even the 0
// default must be written and read back.
TEST(CatalogRecord, FieldsWithoutDefaultAreWrittenWhateverTheyHold) {
  for (int32_t value : {0, -1, 2147483647}) {
    TAlwaysWritten record;
    record.Position = value;
    TAlwaysWritten back;
    back.Position = 5;
    Decode(back, Encode(record));
    EXPECT_EQ(back.Position, value);
  }
  TAlwaysWritten largest;
  largest.Position = 2147483647;
  // 01 05 is id 1 with a five-byte payload, the full-width encoding of 2147483647.
  EXPECT_EQ(Encode(largest), (Bytes{0x01, 0x05, 0x87, 0xFF, 0xFF, 0xFF, 0x7F, 0x00}));
}

// Decoding first resets the record, so fields absent from the data take their defaults rather than
// keeping 55 and "old".
TEST(CatalogRecord, ReadingKeepsDefaultsForAbsentChunksNotOldValues) {
  TPair record;
  record.Number = 55;
  record.Text = "old";
  Decode(record, {0x00});
  EXPECT_EQ(record.Number, 0);
  EXPECT_EQ(record.Text, "");
}

TEST(CatalogRecord, SkipsChunksOfWrongSizeAndLaterChunksOverwrite) {
  TSample record;
  // Id 3 is a byte: a 2-byte payload is skipped. Id 1 twice: the second wins.
  Decode(record, {0x03, 0x02, 0x01, 0x01, 0x01, 0x01, 0x05, 0x01, 0x01, 0x06, 0x00});
  EXPECT_EQ(record.Flag, 0);
  EXPECT_EQ(record.Number, 6);
}

TEST(CatalogRecord, NarrowIntegerFieldsKeepTheLowBits) {
  TSample record;
  // Id 8 (16-bit signed) = 65541 -> 5; id 11 (8-bit unsigned) = 300 -> 44.
  Decode(record, {0x08, 0x03, 0x84, 0x80, 0x05, 0x0B, 0x02, 0x82, 0x2C, 0x00});
  EXPECT_EQ(record.Narrow, 5);
  EXPECT_EQ(record.Small, 44);
}

TEST(CatalogRecord, UnknownChunksAreKeptAndWrittenBackInIdOrder) {
  // Unknown ids 5 and 1000 (an empty chunk) after the known id 2.
  Bytes file{0x02, 0x01, 'a', 0x05, 0x02, 0xAA, 0xBB, 0x87, 0x68, 0x00, 0x00};
  TPair record;
  Decode(record, file);
  EXPECT_EQ(record.Text, "a");
  ASSERT_EQ(record.KeptChunks().size(), 2u);
  // Unknown chunks are kept on the record and merged with known fields by id when it is written
  // back.
  EXPECT_EQ(Encode(record), file);
  // Out of order on input: written back in id order.
  TPair shuffled;
  Decode(shuffled, {0x05, 0x01, 0x09, 0x02, 0x01, 'a', 0x00});
  EXPECT_EQ(Encode(shuffled), (Bytes{0x02, 0x01, 'a', 0x05, 0x01, 0x09, 0x00}));
  // Reset also clears the kept chunks.
  shuffled.Reset();
  EXPECT_TRUE(shuffled.KeptChunks().empty());
}

// Need inserts items in id order, and Items(i) indexes by position, giving nullptr past the count.
// Append takes the highest id plus one, 7 + 1 = 8. Delete on a dense list renumbers the later
// items down, so the old id 3 becomes id 2 and id 4 is gone. Deleting an absent id changes
// nothing. With gaps, ItemById finds items by id, not by position.
TEST(CatalogList, NeedDeleteAppendAndLookups) {
  TSampleList list;
  for (int id : {1, 2, 7}) list.Need(id);
  list.Need(5);
  std::vector<int> ids;
  for (int i = 0; i < list.Count(); ++i) ids.push_back(list.Items(i)->Id);
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 5, 7}));
  EXPECT_EQ(list.Items(4), nullptr);
  EXPECT_EQ(list.Append().Id, 8);

  TSampleList dense;
  dense.SetCount(4);
  dense.ItemById(3)->Value = 30;
  dense.Delete(2);
  ASSERT_EQ(dense.Count(), 3);
  EXPECT_EQ(dense.ItemById(2)->Value, 30);
  EXPECT_EQ(dense.ItemById(4), nullptr);
  dense.Delete(9);
  EXPECT_EQ(dense.Count(), 3);

  TSampleList gap;
  for (int id : {1, 2, 4}) gap.Need(id);
  EXPECT_EQ(gap.ItemById(3), nullptr);
  EXPECT_EQ(gap.ItemById(4)->Id, 4);
  EXPECT_EQ(gap.ItemById(0), nullptr);
}

// A list is written as its item count, then each item's id and record. An empty list is just a
// count of 0.
TEST(CatalogList, EncodingOrderAndRepeatedIds) {
  TSampleList empty;
  ByteWriter writer;
  empty.SaveToStream(writer);
  EXPECT_EQ(writer.Bytes(), Bytes{0x00});

  // Three items: id 4, id 2 (value 1), id 4 again (value 9): sorted, the later 4 wins.
  Bytes bytes{0x03, 0x04, 0x01, 0x01, 0x05, 0x00, 0x02, 0x01, 0x01, 0x01, 0x00, 0x04, 0x01, 0x01, 0x09, 0x00};
  TSampleList list;
  ByteReader reader(bytes);
  list.LoadFromStream(reader);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(0)->Id, 2);
  EXPECT_EQ(list.Items(1)->Value, 9);
}

TEST(CatalogList, AssignCopiesEveryItem) {
  TSampleList source;
  source.Need(2).Value = 20;
  source.Need(5).Value = 50;
  TSampleList copy;
  // Assign replaces the whole list, so the nine items there before do not survive.
  copy.SetCount(9);
  copy.Assign(source);
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.ItemById(5)->Value, 50);
}

TEST(CatalogClipboard, RecordsAndListsGoThroughBlocks) {
  auto host = platform::CreateHeadlessHost({});
  TSampleList list;
  list.SetCount(3);
  list.ItemById(2)->Value = 22;
  list.ItemById(3)->Value = 33;
  // Copies two records starting at position 1, which are ids 2 and 3 by the expected values 22 and
  // 33.
  list.CopyToClipboard(*host, "Items", 1, 2);
  auto block = host->GetClipboardBlock("Items");
  ASSERT_TRUE(block);
  // Byte count, record count 2, then the two records without ids.
  Bytes expected{0x08, 0, 0, 0, 0x02, 0, 0, 0, 0x01, 0x01, 0x16, 0x00, 0x01, 0x01, 0x21, 0x00};
  EXPECT_EQ(*block, expected);

  TSampleList target;
  // Pasting after id 4 places the records at ids 5 and 6 and returns how many were pasted.
  EXPECT_EQ(target.PasteFromClipboard(*host, "Items", 4), 2);
  EXPECT_EQ(target.ItemById(5)->Value, 22);
  EXPECT_EQ(target.ItemById(6)->Value, 33);
  // Pasted after id 4999, only one record goes in, and no item 5001 is created.
  EXPECT_EQ(target.PasteFromClipboard(*host, "Items", 4999), 1);
  EXPECT_EQ(target.ItemById(5001), nullptr);
  // An unknown block name pastes nothing and returns 0.
  EXPECT_EQ(target.PasteFromClipboard(*host, "Other", 0), 0);

  TPair pair;
  pair.Number = 3;
  pair.SaveToClipboard(*host, "Pair");
  TPair back;
  EXPECT_TRUE(back.LoadFromClipboard(*host, "Pair"));
  EXPECT_EQ(back.Number, 3);
  // Loading from a name that was never saved returns false.
  EXPECT_FALSE(back.LoadFromClipboard(*host, "Missing"));
}

struct BadCase {
  const char* what;
  Bytes bytes;
  size_t offset;
};

// Every damaged input must raise EReadError with the message "Stream read error". Where a case
// gives a nonzero offset, the error must also carry the offset where reading failed. The list must
// stay empty afterwards. An offset of 0 means the offset is not checked.
TEST(CatalogDamagedData, RaisesTheReadErrorWithoutReadingPastTheData) {
  std::vector<BadCase> cases = {
      {"no closing 0", {0x01, 0x01, 0x05}, 3},
      {"a length past the end", {0x02, 0x05, 'a'}, 2},
      {"an integer chunk too short for its value", {0x01, 0x01, 0x82, 0x00}, 3},
      {"an id cut in the middle", {0x81}, 1},
      {"a list count past the data", {0x06, 0x03, 0x8F, 0x7F, 0x00, 0x00}, 4},
      {"a list item cut short", {0x06, 0x03, 0x01, 0x01, 0x01, 0x00}, 5},
  };
  // Records nested past the limit: every level a list (chunk 2) of one record holding the next.
  Bytes deep{0x00};
  // Each pass wraps the record so far as the only child of a new record: chunk 2 with count 1, id
  // 1, the inner record, and a closing 0. The chunk length is the inner size plus the count and id
  // bytes.
  for (int level = 0; level < kMaxNesting; ++level) {
    ByteWriter w;
    WriteBerInt(w, 2);
    WriteBerInt(w, static_cast<int32_t>(deep.size() + 2));
    w.Write(Bytes{0x01, 0x01});
    w.Write(deep);
    w.WriteByte(0);
    deep = w.Take();
  }
  // Chunk 5 is TSample's Child record. The 00 after it holds the place of the length, which is
  // only known once everything is built.
  deep.insert(deep.begin(), {0x05, 0x00});
  ByteWriter length;
  WriteBerInt(length, static_cast<int32_t>(deep.size() - 2));
  // The one-byte placeholder is replaced by the length encoded as a variable-length integer.
  deep.erase(deep.begin() + 1);
  deep.insert(deep.begin() + 1, length.Bytes().begin(), length.Bytes().end());
  // The final 0 ends the TSample record.
  deep.push_back(0x00);
  cases.push_back({"nesting past the limit", deep, 0});
  for (const auto& c : cases) {
    TSample record;
    ByteReader reader(c.bytes);
    try {
      record.LoadFromStream(reader);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const EReadError& e) {
      EXPECT_STREQ(e.what(), "Stream read error") << c.what;
      if (c.offset) {
        EXPECT_EQ(e.Offset(), c.offset) << c.what;
      }
    }
    EXPECT_EQ(record.List.Count(), 0) << c.what;
  }
}

TEST(CatalogDamagedData, ErrorsNameThePathToTheFault) {
  // List (id 6) item 7 whose chunk 1 holds a cut integer.
  Bytes bytes{0x06, 0x05, 0x01, 0x07, 0x01, 0x01, 0x81, 0x00};
  TSample record;
  ByteReader reader(bytes);
  try {
    record.LoadFromStream(reader);
    FAIL() << "no error";
  } catch (const EReadError& e) {
    // The path names each record and list item on the way down to the failing field.
    EXPECT_EQ(e.Path(), "List[7].Value");
    EXPECT_EQ(e.Offset(), 7u);
  }
}

}  // namespace
