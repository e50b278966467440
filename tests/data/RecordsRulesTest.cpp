// The rules of single database records: defaults of absent chunks, fixed chunks of the wrong
// size, byte lists and how they are shortened, reset contents, the incapacity condition, tile
// kinds, the battle layout's doubled chunk and battle event triggers.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "RecordCoding.h"
#include "data/Catalog.h"
#include "data/LD_Animation.h"
#include "data/LD_Attrib.h"
#include "data/LD_BattleCMD.h"
#include "data/LD_BattleMyCharacter.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Item.h"
#include "data/LD_Job.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"

namespace {

// A chunk with a payload of `Length` bytes of `Fill`.
Bytes FixedChunk(uint8_t Id, size_t Length, uint8_t Fill) {
  // The id goes out through WriteByte while the length goes through the BER coder, so a length
  // such as 1188 takes two bytes but an id is right only below 128, where a one-byte BER number
  // and a raw byte agree.
  ByteWriter w;
  w.WriteByte(Id);
  WriteBerInt(w, static_cast<int32_t>(Length));
  for (size_t i = 0; i < Length; ++i) w.WriteByte(Fill);
  return w.Take();
}

// The bytes are chunk 1 with a length of 3 and the text "Abe", then the 0 that ends the record.
TEST(ActorRecord, AbsentChunksReadAsTheirDefaults) {
  TLcfPlayerItem actor;
  // These values are set before Decode and read back as 1 and 1, so Decode puts every field back
  // to its default before reading any chunk.
  actor.InitialLevel = 50;
  actor.CriticalHits = 0;
  Decode(actor, {0x01, 0x03, 'A', 'b', 'e', 0x00});  // name "Abe", nothing else

  EXPECT_EQ(actor.Name, "Abe");
  EXPECT_EQ(actor.InitialLevel, 1);
  EXPECT_EQ(actor.FinalLevel, 99);
  EXPECT_EQ(actor.CriticalHits, 1);
  EXPECT_EQ(actor.CriticalChance, 30);
  // Without a table of its own the record shares the built-in curves.
  EXPECT_TRUE(actor.Parameters.IsBuiltIn());
  EXPECT_EQ(actor.Parameter(0, 1), 50);
  // The expected value is 15 + 5 * 98 = 505: 15 at level 1 and 5 more for each of the 98 levels
  // after it.
  EXPECT_EQ(actor.Parameter(2, 99), 15 + 5 * 98);
  // With no command chunk, each of the seven slots reads -1.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(actor.BattleCommand(i), -1) << i;
}

TEST(ActorRecord, ParameterTableOfTheWrongSizeIsSkipped) {
  TLcfParameterTable builtIn;
  builtIn.FillBuiltIn();
  // The accepted size is 1188 = 6 rows * 99 levels * 2 bytes, so 1187 and 1190 fall one byte short
  // and two bytes over.
  for (size_t length : {1187u, 1190u}) {
    TLcfPlayerItem actor;
    Bytes data = FixedChunk(31, length, 0x07);
    // The trailing 0 ends the record after the single chunk.
    data.push_back(0);
    Decode(actor, data);
    // The expected value comes from a freshly filled built-in table, not from the 0x0707 the chunk
    // would give, so a chunk of the wrong size leaves the shared curves in place.
    EXPECT_EQ(actor.Parameter(2, 10), builtIn.Get(2, 10)) << length;
  }
  TLcfJobItem job;
  Bytes data = FixedChunk(31, 1188, 0x01);
  data.push_back(0);
  Decode(job, data);
  // Every entry is two bytes of 0x01, so it reads as 0x0101 = 257; row 0 level 1 and row 5 level
  // 99 check both ends of the 1188 bytes.
  EXPECT_EQ(job.Parameter(0, 1), 0x0101);
  EXPECT_EQ(job.Parameter(5, 99), 0x0101);
}

TEST(ActorRecord, ParameterTableAndCommandsReadZeroOrEndOutsideTheirRange) {
  TLcfPlayerItem actor;
  actor.Parameters.Set(5, 99, 777);
  actor.Parameters.Set(0, 1, 555);
  EXPECT_EQ(actor.Parameter(5, 99), 777);
  EXPECT_EQ(actor.Parameter(0, 1), 555);
  // Rows run 0 to 5 and levels run 1 to 99; level 0, level 100, row 6 and row -1 all read 0
  // instead of touching the table.
  EXPECT_EQ(actor.Parameter(0, 0), 0);
  EXPECT_EQ(actor.Parameter(0, 100), 0);
  EXPECT_EQ(actor.Parameter(6, 1), 0);
  EXPECT_EQ(actor.Parameter(-1, 1), 0);

  for (int i = 0; i < 7; ++i) actor.BattleCommands[i] = i + 1;
  EXPECT_EQ(actor.BattleCommand(5), 6);
  // BattleCommands[6] was set to 7, yet index 6 reads -1, so the accessor only serves indices 0 to
  // 5.
  EXPECT_EQ(actor.BattleCommand(6), -1);
  EXPECT_EQ(actor.BattleCommand(-1), -1);

  actor.InitialEquipment[4] = 0xFFFF;
  // 0xFFFF comes back as 65535, not -1, so equipment ids are read as unsigned 16-bit values; index
  // 5 lies past the slots the accessor serves and reads 0.
  EXPECT_EQ(actor.Equipment(4), 65535);
  EXPECT_EQ(actor.Equipment(5), 0);
}

// Records without curves of their own share the built-in ones: writing one still writes the whole
// table, and neither a reset nor a read of another record changes what the others see.
TEST(ActorRecord, SharedBuiltInCurvesAreWrittenWholeAndNeverChangedByOtherRecords) {
  TLcfPlayerItem plain, edited;
  edited.Parameters.Set(0, 1, 1234);
  edited.Reset();  // the base reset clears every fixed field before the curves come back
  // The class record takes a table of its own, which must not leak into the actors that share the
  // built-in curves.
  TLcfJobItem job;
  Decode(job, [] {
    Bytes data = FixedChunk(31, 1188, 0x02);
    data.push_back(0);
    return data;
  }());

  EXPECT_TRUE(plain.Parameters.IsBuiltIn());
  EXPECT_TRUE(edited.Parameters.IsBuiltIn());
  EXPECT_FALSE(job.Parameters.IsBuiltIn());
  // Each entry is two bytes of 0x02, giving 0x0202 = 514.
  EXPECT_EQ(job.Parameter(3, 50), 0x0202);
  for (const TLcfPlayerItem* actor : {&plain, &edited}) {
    EXPECT_EQ(actor->Parameter(0, 1), 50);
    // Row 5 rises from 10 by 4 per level: 10 + 4 * 98 = 402 at level 99.
    EXPECT_EQ(actor->Parameter(5, 99), 10 + 4 * 98);
  }

  TLcfPlayerItem copy;
  // Encoding a record that shares the curves still writes the whole table, so the copy reads an
  // 1188-byte chunk.
  Decode(copy, Encode(plain));
  EXPECT_FALSE(copy.Parameters.IsBuiltIn());  // the file held a table, so the record owns it now
  // Every one of the 6 * 99 = 594 values must match; ASSERT stops at the first mismatch instead of
  // reporting hundreds.
  for (int row = 0; row < 6; ++row)
    for (int level = 1; level <= 99; ++level)
      ASSERT_EQ(copy.Parameter(row, level), plain.Parameter(row, level)) << row << " " << level;
}

TEST(ActorRecord, ActorsAndClassesShareTheirRules) {
  TLcfJobItem job;
  // Need(3) is called before Need(1), yet entry 0 later holds the Level set through Need(1), so
  // entries are kept in the order of their arguments, not of the calls.
  job.Learning.Need(3).SkillId = 9;
  job.Learning.Need(1).Level = 5;
  // Set takes a 1-based index, the value and the fill for any entries it has to add, so this makes
  // a one-entry list holding 4.
  job.StateRanks.Set(1, 4, 2);
  TLcfPlayerItem actor;
  // Both records are read through the shared base type, so the same accessors serve actors and
  // classes.
  const TLcfPlayerRulesItem* sources[] = {&actor, &job};
  EXPECT_EQ(sources[0]->LearningCount(), 0);
  EXPECT_EQ(sources[0]->LearningAt(0), nullptr);
  ASSERT_EQ(sources[1]->LearningCount(), 2);
  EXPECT_EQ(sources[1]->LearningAt(0)->Level, 5);
  EXPECT_EQ(sources[1]->LearningAt(1)->SkillId, 9);
  EXPECT_EQ(sources[1]->StateRank(1), 4);
  // The actor has no rank list, so condition 1 reads the absent value 2, the same value the next
  // test expects past the end of the list.
  EXPECT_EQ(sources[0]->StateRank(1), 2);
}

TEST(ByteLists, EntriesBeyondTheListReadTheirTablesAbsentValue) {
  TLcfPlayerItem actor;
  TLcfMonsterItem monster;
  TLcfSkillItem skill;
  TLcfItemItem item;
  TLcfMonGroupItem troop;
  for (TLcfByteList* list :
       {&actor.StateRanks, &actor.AttributeRanks, &monster.StateRanks, &monster.AttributeRanks, &skill.States,
        &skill.Attributes, &item.States, &item.Attributes, &item.Actors, &item.Classes, &troop.Terrains}) {
    // Set(2, 0, 0) stores 0 at index 2 and fills index 1 with 0.
    list->Set(2, 0, 0);  // two entries, both 0
  }
  struct Case {
    const char* what;
    int inList, beyond, absent;
  };
  const Case cases[] = {
      {"actor condition rank", actor.StateRank(2), actor.StateRank(3), 2},
      {"actor element rank", actor.AttributeRank(2), actor.AttributeRank(3), 2},
      {"monster condition rank", monster.StateRank(2), monster.StateRank(3), 1},
      {"monster element rank", monster.AttributeRank(2), monster.AttributeRank(3), 2},
      {"skill condition", skill.State(2), skill.State(3), 0},
      {"skill element", skill.Attribute(2), skill.Attribute(3), 0},
      {"item condition", item.State(2), item.State(3), 0},
      {"item element", item.Attribute(2), item.Attribute(3), 0},
      {"item actor", item.ActorAllowed(2), item.ActorAllowed(3), 1},
      {"item class", item.ClassAllowed(1), item.ClassAllowed(2), 1},
      {"troop terrain", troop.TerrainAllowed(2), troop.TerrainAllowed(5), 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.inList, 0) << c.what;
    EXPECT_EQ(c.beyond, c.absent) << c.what;
  }
  // Index 0 is not a list entry: it reads the absent value 2 like an index past the end.
  EXPECT_EQ(actor.StateRank(0), 2);
}

TEST(ByteLists, CountAndBlockThatDisagreeAreCutToTheShorter) {
  // Count 5 with a block of 2 bytes, then count 1 with a block of 3 bytes.
  TLcfItemItem item;
  // The chunks are 61 with count 5, 62 with a 2-byte block, 63 with count 1 and 64 with a 3-byte
  // block, then the 0 that ends the record.
  Decode(item, {61, 1, 5, 62, 2, 0, 0, 63, 1, 1, 64, 3, 1, 1, 1, 0});
  // Count 5 is cut to the 2 bytes present, so actor 3 lies past the list and reads the absent
  // value 1.
  EXPECT_EQ(item.ActorAllowed(2), 0);
  EXPECT_EQ(item.ActorAllowed(3), 1);
  EXPECT_EQ(item.State(1), 1);
  // Count 1 cuts the 3-byte block to one entry, so entry 2 reads the absent 0 and not the stored
  // 1.
  EXPECT_EQ(item.State(2), 0);
  Bytes written = Encode(item);
  // Both counts are written again as the lengths of the cut lists, 2 and 1.
  EXPECT_EQ(Chunk(written, 61), (Bytes{2}));
  EXPECT_EQ(Chunk(written, 62), (Bytes{0, 0}));
  EXPECT_EQ(Chunk(written, 63), (Bytes{1}));
  EXPECT_EQ(Chunk(written, 64), (Bytes{1}));
}

TEST(ByteLists, ListsAreShortenedBeforeWriting) {
  TLcfSkillItem skill;
  skill.States.Set(5, 0, 0);
  skill.States.Set(1, 1, 0);
  // Set(5, 0, 0) makes five zeros, then indices 1 and 3 become 1.
  skill.States.Set(3, 1, 0);  // 1 0 1 0 0
  Bytes written = Encode(skill);
  EXPECT_EQ(Chunk(written, 41), (Bytes{3}));
  // The two trailing zeros equal a skill list's absent value 0, so they are cut and the count
  // becomes 3.
  EXPECT_EQ(Chunk(written, 42), (Bytes{1, 0, 1}));

  TLcfPlayerItem actor;
  actor.AttributeRanks.Set(3, 2, 2);
  actor.AttributeRanks.Set(1, 4, 2);  // 4 2 2
  written = Encode(actor);
  // The trailing 2s equal the actor element default 2, so only the leading 4 remains in chunk 74.
  EXPECT_EQ(Chunk(written, 74), (Bytes{4}));

  // A monster's condition ranks of all B and element ranks of all C leave empty lists: the
  // counts (0, their default) are left out, the blocks are written empty.
  TLcfMonsterItem monster;
  monster.StateRanks.Set(3, 1, 1);
  monster.AttributeRanks.Set(2, 2, 2);
  monster.AttributeRanks.Set(4, 1, 2);  // 2 2 2 1: 1 is not the element default
  written = Encode(monster);
  EXPECT_FALSE(Chunk(written, 31));
  EXPECT_EQ(Chunk(written, 32), Bytes{});
  EXPECT_EQ(Chunk(written, 33), (Bytes{4}));
  EXPECT_EQ(Chunk(written, 34), (Bytes{2, 2, 2, 1}));

  // Lists of who may use an item and troop terrains are written as they are.
  TLcfItemItem item;
  item.Actors.Set(3, 1, 1);
  written = Encode(item);
  EXPECT_EQ(Chunk(written, 62), (Bytes{1, 1, 1}));
}

TEST(ResetRecords, HoldTheirDefaultEntries) {
  TLcfMonsterItem monster;
  ASSERT_EQ(monster.Actions.Count(), 1);
  EXPECT_EQ(monster.Actions.Items(0)->Id, 1);
  // The one default action has id 1 and rating 50.
  EXPECT_EQ(monster.Actions.Items(0)->Rating, 50);

  TLcfMonGroupItem troop;
  ASSERT_EQ(troop.Pages.Count(), 1);
  EXPECT_EQ(troop.Pages.Items(0)->Trigger.Flags, 0);
  EXPECT_EQ(troop.Pages.Items(0)->ScriptBlock, (Bytes{0, 0, 0, 0}));

  TLcfSkillItem skill;
  TLcfItemItem item;
  EXPECT_EQ(skill.BattleMotion.Get(1).Pose, 3);
  EXPECT_EQ(item.BattleMotion.Get(1).AnimationId, 1);
  EXPECT_EQ(skill.BattleMotion.Count(), 1);
  EXPECT_EQ(skill.Sound.Name, "(OFF)");

  TLcfAnimationItem animation;
  EXPECT_EQ(animation.Frames.Count(), 20);
  // Frame ids run one past their index: index 19 holds id 20.
  EXPECT_EQ(animation.Frames.Items(19)->Id, 20);
  EXPECT_EQ(animation.Position, 2);

  TLcfBattle battle;
  ASSERT_EQ(battle.Commands.Count(), 1);
  EXPECT_EQ(battle.DefeatCommonEvent, 1);

  TLcfAnimation2Item set;
  // Both lists start with 32 entries; only the first twelve poses, indices 0 to 11, have names.
  ASSERT_EQ(set.Poses.Count(), 32);
  ASSERT_EQ(set.Weapons.Count(), 32);
  EXPECT_EQ(set.Poses.Items(0)->Name, "Idle Stance");
  EXPECT_EQ(set.Poses.Items(11)->Name, "Item");
  EXPECT_EQ(set.Poses.Items(12)->Name, "");
  EXPECT_EQ(set.Poses.Items(31)->Id, 32);
}

TEST(ResetRecords, ListChunksReplaceTheResetEntries) {
  // A monster whose action list is present but empty has no action.
  TLcfMonsterItem monster;
  // Chunk 42 holds a count of 0, and the empty list replaces the single default action instead of
  // being added to it.
  Decode(monster, {42, 1, 0, 0});
  EXPECT_EQ(monster.Actions.Count(), 0);
}

TEST(ConditionRecord, TheIncapacityConditionHasItsOwnDefaults) {
  TLcfStatus table;
  table.SetCount(2);
  // Get takes 1-based ids, and id 1 gets the incapacity defaults while id 2 gets the ordinary
  // ones.
  const TLcfStatusItem& incapacity = table.Get(1);
  const TLcfStatusItem& other = table.Get(2);
  EXPECT_EQ(incapacity.Persists, 1);
  EXPECT_EQ(incapacity.Color, 5);
  EXPECT_EQ(incapacity.Priority, 100);
  EXPECT_EQ(incapacity.Restriction, TLcfStatusItem::srCannotAct);
  EXPECT_EQ(other.Persists, 0);
  EXPECT_EQ(other.Color, 6);
  EXPECT_EQ(other.Priority, 50);
  EXPECT_EQ(other.Restriction, TLcfStatusItem::srNone);
}

TEST(ConditionRecord, TheIncapacityConditionLosesTexts53And54WhenRead) {
  // A list of one condition, id 1: name "X" and all five texts "a" to "e", no priority.
  Bytes data = {1, 1, 1, 1, 'X'};
  // Chunks 51 to 55 each hold one letter, 'a' to 'e'; the closing 0 ends the record.
  for (uint8_t k = 0; k < 5; ++k) data.insert(data.end(), {uint8_t(51 + k), 1, uint8_t('a' + k)});
  data.push_back(0);
  TLcfStatus table;
  ByteReader reader(data);
  table.LoadFromStream(reader);
  const TLcfStatusItem& incapacity = table.Get(1);
  // No priority chunk was read, so the incapacity default 100 applies, not the ordinary 50.
  EXPECT_EQ(incapacity.Priority, 100);
  EXPECT_EQ(incapacity.Texts[0], "a");
  EXPECT_EQ(incapacity.Texts[1], "b");
  EXPECT_EQ(incapacity.Texts[2], "");
  EXPECT_EQ(incapacity.Texts[3], "");
  EXPECT_EQ(incapacity.Texts[4], "e");

  // The same record as condition 2 keeps every text.
  data[0] = 1;
  // Only the id byte changes, from 1 to 2; the count in data[0] stays 1.
  data[1] = 2;
  ByteReader again(data);
  table.LoadFromStream(again);
  EXPECT_EQ(table.Get(2).Texts[2], "c");
  // As condition 2 the same bytes give the ordinary priority 50.
  EXPECT_EQ(table.Get(2).Priority, 50);
}

TEST(ConditionRecord, EachConditionReadsBackTheValuesItWrote) {
  // Condition 1 with the ordinary priority 50 and condition 2 with 100 both survive a write
  // and a read.
  TLcfStatus table;
  table.SetCount(2);
  table.Get(1).Priority = 50;
  table.Get(1).Restriction = TLcfStatusItem::srNone;
  table.Get(2).Priority = 100;
  ByteWriter writer;
  table.SaveToStream(writer);
  TLcfStatus copy;
  ByteReader reader(writer.Bytes());
  copy.LoadFromStream(reader);
  EXPECT_EQ(copy.Get(1).Priority, 50);
  EXPECT_EQ(copy.Get(1).Restriction, TLcfStatusItem::srNone);
  // Color was never changed, so the incapacity default 5 survives the write and the read.
  EXPECT_EQ(copy.Get(1).Color, 5);
  EXPECT_EQ(copy.Get(2).Priority, 100);
}

TEST(ElementRecord, RatesByRank) {
  TLcfAttribItem element;
  const int expected[] = {300, 200, 100, 50, 0};
  // Ranks 0 to 4 default to 300, 200, 100, 50 and 0.
  for (int rank = 0; rank < 5; ++rank) EXPECT_EQ(element.Rate(rank), expected[rank]);
  element.Rates[4] = 25;
  EXPECT_EQ(element.Rate(4), 25);
  // Ranks outside 0 to 4 read 0 instead of indexing past the table.
  EXPECT_EQ(element.Rate(7), 0);
  EXPECT_EQ(element.Rate(-1), 0);
}

TEST(TilesetRecord, TileKindsOfTileIds) {
  struct Case {
    int tileId, kind;
  };
  const Case cases[] = {
      {0, 0},     {2999, 2},  {3000, 3},   {3049, 3},  {3050, 4},    {4000, 6},    {4075, 7},
      {4999, 25}, {5000, 18}, {5143, 161}, {10000, 0}, {10143, 143}, {10150, 143}, {-5, 0},
  };
  // 10143 and 10150 both give 143, so the upper ids stop at 143; ids below zero read kind 0.
  for (const auto& c : cases) EXPECT_EQ(TLcfChipSetItem::TileKind(c.tileId), c.kind) << c.tileId;
}

TEST(TilesetRecord, FlagsAndTerrainsOfTileIds) {
  TLcfChipSetItem tileset;
  tileset.Terrains[7] = 4;
  tileset.LowerFlags[161] = 0x1F;
  tileset.UpperFlags[143] = 0x40;
  tileset.UpperFlags[5] = 0x10;
  // TerrainOf indexes Terrains by the tile's kind, so 4075, of kind 7, reads the 4 stored at index
  // 7; 5000, of kind 18, reads the untouched reset value 1.
  EXPECT_EQ(tileset.TerrainOf(4075), 4);
  EXPECT_EQ(tileset.TerrainOf(5000), 1);
  EXPECT_EQ(tileset.LowerFlagsOf(5143), 0x1F);
  EXPECT_EQ(tileset.UpperFlagsOf(10005), 0x10);
  // 10150 is held at kind 143 and reads the 0x40 stored there.
  EXPECT_EQ(tileset.UpperFlagsOf(10150), 0x40);
  // UpperFlags[0] was never set, so 31 is its reset value.
  EXPECT_EQ(tileset.UpperFlagsOf(10000), 31);
  // Ids past the plain tiles and below zero lie outside the tables.
  EXPECT_EQ(tileset.TerrainOf(9999), 0);
  EXPECT_EQ(tileset.LowerFlagsOf(9999), 0);
  EXPECT_EQ(tileset.TerrainOf(-1500), 0);
  EXPECT_EQ(tileset.TerrainOf(-1), 0);
  EXPECT_EQ(tileset.LowerFlagsOf(-1), 0);
  EXPECT_EQ(tileset.UpperFlagsOf(-1), 0);
}

TEST(TilesetRecord, TablesAtTheirResetValuesAreLeftOut) {
  TLcfChipSetItem tileset;
  tileset.Name = "A";
  tileset.PictureName = "B";
  tileset.AnimationType = 1;
  // Entry 0 is skipped when the tables are compared with their reset values, so this change alone
  // writes no chunk.
  tileset.UpperFlags[0] = 0;  // entry 0 is not compared
  // Only name, picture name and chunk 11 are written, then the closing 0.
  EXPECT_EQ(Encode(tileset), (Bytes{1, 1, 'A', 2, 1, 'B', 11, 1, 1, 0}));

  tileset.Terrains[3] = 2;
  tileset.UpperFlags[143] = 0;
  Bytes written = Encode(tileset);
  ASSERT_TRUE(Chunk(written, 3));
  // 324 bytes at two bytes per entry means 162 terrain entries; entry 3 starts at byte 3 * 2 = 6.
  EXPECT_EQ(Chunk(written, 3)->size(), 324u);
  EXPECT_EQ((*Chunk(written, 3))[6], 2);
  EXPECT_FALSE(Chunk(written, 4));
  ASSERT_TRUE(Chunk(written, 5));
  // Changing one upper flag writes the whole 144-byte table, one byte per entry.
  EXPECT_EQ(Chunk(written, 5)->size(), 144u);

  TLcfChipSetItem copy;
  Decode(copy, written);
  EXPECT_EQ(copy.Terrains[3], 2);
  // Entry 0 comes back as 0 because chunk 5 carries the whole table, entry 0 included.
  EXPECT_EQ(copy.UpperFlags[0], 0);
  // Chunk 4 was left out, so the lower flags keep their reset value 15.
  EXPECT_EQ(copy.LowerFlags[0], 15);
}

TEST(BattleLayout, ChunksFourAndFifteenSetTheSameSettingTheLaterWins) {
  TLcfBattle battle;
  // Chunk 4 sets 1 and chunk 15 then sets 0; the second read gives the chunks in the other order.
  Decode(battle, {4, 1, 1, 15, 1, 0, 0});
  EXPECT_EQ(battle.NoGameOver, 0);
  Decode(battle, {15, 1, 0, 4, 1, 1, 0});
  EXPECT_EQ(battle.NoGameOver, 1);
  // Written under both ids.
  Bytes written = Encode(battle);
  EXPECT_EQ(Chunk(written, 4), (Bytes{1}));
  EXPECT_EQ(Chunk(written, 15), (Bytes{1}));
}

TEST(BattleEventTrigger, FlagsAreALittleEndian16BitSet) {
  TLcfBattleEventTrigger trigger;
  // Chunk 1 holds two bytes, 0x08 then 0x02, read as the 16-bit set 0x0208.
  Decode(trigger, {1, 2, 0x08, 0x02, 0});
  EXPECT_TRUE(trigger.Has(TLcfBattleEventTrigger::tfTurn));
  EXPECT_TRUE(trigger.Has(TLcfBattleEventTrigger::tfCommand));
  EXPECT_FALSE(trigger.Has(TLcfBattleEventTrigger::tfSwitchA));
  // No chunk gave it, so ExhaustionHigh keeps its default 100.
  EXPECT_EQ(trigger.ExhaustionHigh, 100);
  // A flags chunk of one byte is not the 16-bit set: it is skipped.
  Decode(trigger, {1, 1, 0x08, 0});
  // Decode resets the record first, so the skipped chunk leaves Flags at 0 and not at the earlier
  // 0x0208.
  EXPECT_EQ(trigger.Flags, 0);
}

TEST(BattleEventTrigger, TurnCountsMatchIntervalAndFirstTurn) {
  struct Case {
    int turn, interval, first;
    bool matches;
  };
  const Case cases[] = {
      {1, 2, 1, true}, {3, 2, 1, true},  {5, 2, 1, true}, {2, 2, 1, false}, {0, 2, 1, false},
      {4, 0, 4, true}, {5, 0, 4, false}, {0, 0, 0, true}, {9, 3, 0, true},  {7, 3, 0, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TLcfBattleEventTrigger::TurnMatches(c.turn, c.interval, c.first), c.matches)
        << c.turn << " " << c.interval << " " << c.first;
}

TEST(BattleEventPage, ScriptRoundTripsWithItsTrigger) {
  TLcfMonGroupItem troop;
  // A new troop already holds one page from its reset, so Items(0) exists without adding one.
  TLcfBattleEventPageItem& page = *troop.Pages.Items(0);
  page.Trigger.Flags = TLcfBattleEventTrigger::tfSwitchA;
  page.Trigger.SwitchA = 7;
  page.Script.Clear();
  TLcfEventScriptLine line;
  line.Code = 10110;
  line.Text = "Hi";
  page.Script.Add(line);
  // A second, default line checks that the count of 2 survives the round trip, not only the line
  // that carries values.
  page.Script.Add(TLcfEventScriptLine{});
  Bytes written = Encode(troop);

  TLcfMonGroupItem copy;
  Decode(copy, written);
  const TLcfBattleEventPageItem& read = *copy.Pages.Items(0);
  EXPECT_EQ(read.Trigger.SwitchA, 7);
  ASSERT_EQ(read.Script.Count(), 2);
  EXPECT_EQ(read.Script.Lines(0)->Code, 10110);
  EXPECT_EQ(read.Script.Lines(0)->Text, "Hi");
}

}  // namespace
