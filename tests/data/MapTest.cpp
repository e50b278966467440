// The map tree and map units: file names, layers, looping, tile kinds, encounters, start
// positions and the tileset fallback.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/LD_RecordParts.h"
#include "support/TempFolder.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes MapSignature() { return {0x0A, 'S', 'T', 'J', 'M', 'B', 'P', 'C', 'W', 'U', 'W'}; }

// A map unit of the given size whose lower layer chunk holds `layerBytes` bytes of 0.
Bytes MapUnit(int width, int height, int layerBytes) {
  ByteWriter writer;
  writer.Write(MapSignature());
  writer.Write(Bytes{0x02, 0x01, static_cast<uint8_t>(width), 0x03, 0x01, static_cast<uint8_t>(height), 0x47});
  WriteBerInt(writer, layerBytes);
  for (int i = 0; i < layerBytes; ++i) writer.WriteByte(0);
  writer.WriteByte(0);
  return writer.Take();
}

TEST(MapUnit, FileNamesHaveAtLeastFourDigits) {
  EXPECT_EQ(TLcfMap::FileName(7), "Map0007.lmu");
  EXPECT_EQ(TLcfMap::FileName(12), "Map0012.lmu");
  EXPECT_EQ(TLcfMap::FileName(12345), "Map12345.lmu");
}

TEST(MapUnit, LayerChunksTakeTheMapSizeOrStayEmpty) {
  TLcfMap map;
  map.LoadFromBytes(MapUnit(30, 20, 1200));
  EXPECT_EQ(map.Lower.Width, 30);
  EXPECT_EQ(map.Lower.GetCell(29, 19), 0);
  // One byte short: the layer takes the size but every cell stays empty (0 below).
  map.Lower.SetCell(0, 0, 77);
  map.LoadFromBytes(MapUnit(30, 20, 1199));
  EXPECT_EQ(map.Lower.Height, 20);
  EXPECT_EQ(map.Lower.GetCell(0, 0), 0);
  EXPECT_EQ(map.Lower.GetCell(29, 19), 0);
  // No upper chunk: the upper layer keeps its reset state.
  EXPECT_EQ(map.Upper.Width, 20);
  EXPECT_EQ(map.Upper.GetCell(0, 0), 10000);
  // A lower chunk of no bytes is there all the same: the layer takes the size, every cell empty.
  map.LoadFromBytes(MapUnit(30, 20, 0));
  EXPECT_EQ(map.Lower.Width, 30);
  EXPECT_EQ(map.Lower.Height, 20);
  EXPECT_EQ(map.Lower.Cells, std::vector<uint16_t>(600, 0));
  // A size no map has is refused before anything that large is made.
  Bytes huge = MapSignature();
  huge.insert(huge.end(), {0x02, 0x03, 0x84, 0x80, 0x00, 0x03, 0x01, 0x10, 0x47, 0x02, 0x00, 0x00, 0x00});
  EXPECT_THROW(map.LoadFromBytes(huge), EReadError);
}

TEST(MapUnit, ChunksSixtyToSixtyTwoKeepTheirValuesThroughAReset) {
  // A unit without chunks 60 to 62 leaves them as the map held them; every other field resets.
  TLcfMap map;
  map.Unused60[0] = 1;
  map.Unused61[35] = 2;
  map.GeneratorTiles[17] = 5020;
  map.GeneratorSizeY = 9;
  map.LoadFromBytes(MapUnit(3, 2, 12));
  EXPECT_EQ(map.Unused60[0], 1);
  EXPECT_EQ(map.Unused61[35], 2);
  EXPECT_EQ(map.GeneratorTiles[17], 5020);
  EXPECT_EQ(map.GeneratorSizeY, 2);
}

TEST(MapUnit, WritesAndReadsBackItsLayersAndEvents) {
  TLcfMap map;
  map.Width = 3;
  map.Height = 2;
  map.ScrollType = 3;
  map.Lower.Resize(3, 2);
  map.Lower.SetCell(2, 1, 5005);
  map.Upper.Resize(3, 2);
  map.Events.Need(1).Name = "door";
  TLcfMap back;
  back.LoadFromBytes(map.SaveToBytes());
  EXPECT_EQ(back.Lower.GetCell(2, 1), 5005);
  EXPECT_EQ(back.Upper.GetCell(0, 0), 10000);
  EXPECT_EQ(back.Events.Get(1).Name, "door");
  EXPECT_TRUE(back.Lower.LoopX && back.Upper.LoopY);
  EXPECT_EQ(back.SaveToBytes(), map.SaveToBytes());
}

TEST(MapLayer, CoordinatesWrapOnlyOnLoopingAxes) {
  TLcfMapLayer layer(0, nullptr);
  layer.SetCell(19, 0, 42);
  layer.SetCell(19, 14, 43);
  EXPECT_EQ(layer.GetCell(-1, 0), -1);
  layer.LoopX = true;
  EXPECT_EQ(layer.GetCell(-1, 0), 42);
  EXPECT_EQ(layer.GetCell(-21, 0), 42);
  EXPECT_EQ(layer.GetCell(39, 0), 42);
  EXPECT_EQ(layer.GetCell(19, -1), -1);
  layer.LoopY = true;
  EXPECT_EQ(layer.GetCell(-1, -1), 43);
  layer.SetCell(20, 0, 1);  // outside: ignored
  layer.Resize(25, 10);
  EXPECT_EQ(layer.GetCell(19, 0), 42);
  EXPECT_EQ(layer.GetCell(24, 9), 0);
  layer.Resize(0, 0);
  EXPECT_EQ(layer.GetCell(3, 3), -1);
}

TEST(MapLayer, TileKindsAndTheirFirstTiles) {
  const std::pair<int, int> kinds[] = {{-5, -1},  {0, 0},    {2999, 2}, {3000, 3},  {3050, 4},  {3100, 5},
                                       {4000, 6}, {4049, 6}, {4050, 7}, {4599, 17}, {5000, 18}, {5100, 118}};
  for (auto [tile, kind] : kinds) EXPECT_EQ(TileKind(tile), kind) << tile;
  for (int kind = 0; kind < 40; ++kind) EXPECT_EQ(TileKind(KindTile(kind)), kind) << kind;
  EXPECT_EQ(KindTile(18), 5000);
  EXPECT_EQ(KindTile(4), 3050);
}

TEST(MapTree, EntriesOrderAndStartPositions) {
  TSTJMBPCWUW tree;
  tree.Need(1).Name = "World";
  tree.Need(2).ParentId = 1;
  tree.ItemById(2)->Encounters.Need(1).MonGroupId = 0;
  tree.Order = {2, 1};
  tree.SelectedId = 2;
  tree.StartPosition.Places[0][0] = 2;
  tree.StartPosition.Places[3][2] = 9;
  TSTJMBPCWUW back;
  back.LoadFromBytes(tree.SaveToBytes());
  EXPECT_EQ(back.Get(1).Name, "World");
  EXPECT_EQ(back.Order, (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(back.SelectedId, 2);
  EXPECT_EQ(back.StartPosition.MapId(0), 2);
  EXPECT_EQ(back.StartPosition.Y(3), 9);
  EXPECT_EQ(back.StartPosition.X(4), 0);
  // An encounter written for troop 0 leaves its chunk out, so it reads back as troop 1.
  EXPECT_EQ(back.Get(2).Encounters.ItemById(1)->MonGroupId, 1);
  EXPECT_EQ(back.Get(2).EncounterSteps, 25);
}

TEST(MapTree, MissingMapsRaiseTheMapMessage) {
  TSTJMBPCWUW tree;
  tree.Need(1);
  tree.Order = {1, 5};
  Bytes bytes = tree.SaveToBytes();
  TSTJMBPCWUW back;
  try {
    back.LoadFromBytes(bytes);
    FAIL() << "no error";
  } catch (const ERecordNotFound& e) {
    EXPECT_STREQ(e.what(), "Event script referenced a map that does not exist.");
  }
  EXPECT_THROW(back.GetAt(1), ERecordNotFound);
  Bytes wrong = bytes;
  wrong[1] = 'X';
  EXPECT_THROW(back.LoadFromBytes(wrong), EReadError);
}

TEST(MapUnit, LoadMapReadsByNumberAndFallsBackToTileset1) {
  auto folder = std::filesystem::path(TORVEL_BINARY_DIR) / "test-data" / "loadmap";
  std::filesystem::create_directories(folder);
  TSTJMBPCWUWX db;
  db.ChipSet.SetCount(5);
  TLcfMap map;
  map.ChipSetId = 99;
  auto bytes = map.SaveToBytes();
  std::ofstream(folder / "Map0012.lmu", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  TLcfMap loaded;
  loaded.LoadMap(folder, 12);
  EXPECT_EQ(loaded.Id, 12);
  EXPECT_EQ(loaded.ChipSetId, 1);
  EXPECT_THROW(loaded.LoadMap(folder, 13), EFileOpenError);
}

TEST(MapUnit, LoadMapFindsTheUnitWhateverTheLetterCaseOfItsName) {
  TempFolder game;
  Bytes unit = MapUnit(3, 2, 12);
  game.Write("map0012.LMU", std::string(unit.begin(), unit.end()));
  TLcfMap loaded;
  loaded.LoadMap(game.Path(), 12);
  EXPECT_EQ(loaded.Id, 12);
  EXPECT_EQ(loaded.Width, 3);
}

}  // namespace
