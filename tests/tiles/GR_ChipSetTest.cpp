// Tileset drawing: water and autotile assembly, animation frames, plain tiles, classification.
#include <gtest/gtest.h>

#include "../graphics/TestPictures.h"
#include "TileTestSheets.h"
#include "data/LD_ChipSet.h"
#include "files/GameFiles.h"
#include "graphics/GR_ChipSet.h"
#include "platform/Assertion.h"

using tiletest::UnitAt;
using Unit = std::pair<int, int>;
using Quad = std::array<Unit, 4>;

namespace {

// A tileset graphic over the signature sheet, and a board to draw on.
struct SignatureRig {
  SignatureRig() {
    graphic.SetChipSet(&record);
    tiletest::FillSignatureSheet(graphic.Sheet);
    graphic.Classify();
  }
  // The units drawn into the four quadrants of the tile at (0, 0).
  Quad Draw(int tileId, int counter = 0) {
    board.Clear();
    graphic.DrawTile(board, 0, 0, 16, tileId, counter);
    return {UnitAt(board, 0, 0), UnitAt(board, 8, 0), UnitAt(board, 0, 8), UnitAt(board, 8, 8)};
  }
  TLcfChipSetItem record;
  TLcfChipSetGraphic graphic;
  TTesselBoard board{32, 32};
};

Quad Block(int x, int y) { return {Unit{x, y}, Unit{x + 1, y}, Unit{x, y + 1}, Unit{x + 1, y + 1}}; }

}  // namespace

TEST(ChipSetGraphic, WaterFramesFollowTheAnimationSettings) {
  struct {
    int type, speed, counter, frame;
  } cases[] = {
      {0, 0, 0, 0},  {0, 0, 24, 1}, {0, 0, 48, 2}, {0, 0, 72, 1}, {0, 0, 96, 0},
      {1, 0, 72, 0}, {1, 0, 48, 2}, {0, 1, 12, 1}, {0, 1, 36, 1}, {0, 0, 23, 0},
  };
  for (const auto& c : cases) {
    SignatureRig rig;
    rig.graphic.AnimationType = c.type;
    rig.graphic.AnimationSpeed = c.speed;
    EXPECT_EQ(rig.Draw(0, c.counter), Block(2 * c.frame, 8))
        << "type " << c.type << " speed " << c.speed << " counter " << c.counter;
  }
}

TEST(ChipSetGraphic, CornerAssemblyOfWaterAndAutotiles) {
  struct {
    int tileId;
    Quad expected;
  } cases[] = {
      // Autotile A, all neighbours: the single tile at base + (2, 4).
      {4000, Block(2, 20)},
      // Autotile A, shape 46: four separate pieces.
      {4046, {Unit{0, 18}, Unit{5, 18}, Unit{0, 23}, Unit{5, 23}}},
      // Autotile L (base 18, 24), shape 1: an inner corner at the top left.
      {4000 + 11 * 50 + 1, {Unit{22, 24}, Unit{21, 28}, Unit{20, 29}, Unit{21, 29}}},
      // Water kind 0 with all four edge flags: the four replacement pieces.
      {0 + 50 * 15, Block(0, 10)},
      // Water kind 0, shape 16 (open to the left).
      {16, {Unit{0, 2}, Unit{1, 8}, Unit{0, 3}, Unit{1, 9}}},
      // Kind 1 takes its edges from x + 6 and shares the centre.
      {1016, {Unit{6, 2}, Unit{1, 8}, Unit{6, 3}, Unit{1, 9}}},
      // Kind 2 takes its centre from y + 6.
      {2016, {Unit{0, 2}, Unit{1, 14}, Unit{0, 3}, Unit{1, 15}}},
      {2049, Block(0, 12)},
      // Kind 2 edge flags top-left and bottom-right.
      {2000 + 50 * 9, {Unit{0, 12}, Unit{1, 14}, Unit{0, 15}, Unit{1, 13}}},
      // Animated tile 1 at frame 0; lower tiles; upper tiles.
      {3050, Block(8, 8)},
      {5000, Block(24, 0)},
      {5096, Block(36, 0)},
      {5143, Block(46, 14)},
      {10000, Block(36, 16)},
      {10048, Block(48, 0)},
      {10143, Block(58, 30)},
      {19999, Block(58, 30)},
  };
  for (const auto& c : cases) {
    SignatureRig rig;
    EXPECT_EQ(rig.Draw(c.tileId), c.expected) << "tile " << c.tileId;
  }
}

TEST(ChipSetGraphic, AnimatedTilesStepEverySixFrames) {
  SignatureRig rig;
  for (int counter : {0, 6, 12, 18, 24}) {
    int frame = (counter / 6) % 4;
    EXPECT_EQ(rig.Draw(3100, counter), Block(10, 8 + 2 * frame)) << counter;
  }
}

TEST(ChipSetGraphic, TilesScaleToTheRequestedSize) {
  SignatureRig rig;
  TTesselBoard board(32, 32);
  rig.graphic.DrawTile(board, 0, 0, 32, 5000, 0);
  // Each 8x8 unit now covers 16x16 pixels; its marker pixel is doubled.
  EXPECT_EQ(UnitAt(board, 0, 0), (Unit{-1, -1}));
  EXPECT_EQ(tiletest::IndexAt(board, 0, 0), 1 + 24);
  EXPECT_EQ(tiletest::IndexAt(board, 1, 0), 1 + 24);
  EXPECT_EQ(tiletest::IndexAt(board, 2, 0), 100);
}

TEST(ChipSetGraphic, BadIdsAndMissingRecord) {
  SignatureRig rig;
  EXPECT_THROW(rig.Draw(-1), EAssertionFailed);
  EXPECT_THROW(rig.Draw(5144), EAssertionFailed);
  EXPECT_NO_THROW(rig.Draw(20000));
  EXPECT_EQ(rig.Draw(20000), (Quad{Unit{-1, -1}, Unit{-1, -1}, Unit{-1, -1}, Unit{-1, -1}}));
  TLcfChipSetGraphic noRecord;
  TTesselBoard board(16, 16);
  EXPECT_THROW(noRecord.DrawTile(board, 0, 0, 16, 5000, 0), EAssertionFailed);
}

TEST(ChipSetGraphic, BlankTilesAreSkippedOnlyWhenTransparent) {
  SignatureRig rig;
  // Upper tile 0 (units 36, 16) becomes blank.
  rig.graphic.Sheet.FillRect({36 * 8, 16 * 8, 38 * 8, 18 * 8}, 0);
  rig.graphic.Classify();
  ASSERT_TRUE(rig.graphic.UpperTiles[0].Blank);
  rig.board.FillRect({0, 0, 32, 32}, 0xFFFFFF);
  rig.graphic.SetTransparent(true);
  rig.graphic.DrawTile(rig.board, 0, 0, 16, 10000, 0);
  EXPECT_EQ(rig.board.ScanLine(5)[5], 0xFFFF);  // untouched
  rig.graphic.SetTransparent(false);
  rig.graphic.DrawTile(rig.board, 0, 0, 16, 10000, 0);
  EXPECT_EQ(rig.board.ScanLine(5)[5], rig.graphic.Sheet.ColorTable[0]);
}

TEST(ChipSetGraphic, ClassificationOfSolidBlankAndSimilarTiles) {
  SignatureRig rig;
  auto& g = rig.graphic;
  EXPECT_TRUE(g.IsTileSolid(5000));
  EXPECT_TRUE(g.IsTileSolid(4000));
  EXPECT_FALSE(g.IsTileSolid(-1));
  EXPECT_FALSE(g.IsTileSolid(100000));
  EXPECT_THROW(g.IsTileSolid(5144), EAssertionFailed);
  // A hole in lower tile 0 makes it not solid; a hole in the water area makes all water not solid.
  g.Sheet.ScanLine(3)[24 * 8 + 3] = 0;
  g.Sheet.ScanLine(70)[10] = 0;
  g.Classify();
  EXPECT_FALSE(g.IsTileSolid(5000));
  EXPECT_FALSE(g.IsTileSolid(0));
  EXPECT_FALSE(g.IsTileSolid(2000));
  EXPECT_TRUE(g.IsTileSolid(3000));
  // Every autotile looks unlike the others: no similar kind.
  for (int kind = 6; kind < 18; ++kind) EXPECT_EQ(g.GetSimilarAutotile(kind), -1) << kind;
  EXPECT_EQ(g.GetSimilarAutotile(0), 0);
  EXPECT_EQ(g.GetSimilarAutotile(18), -1);
  // Autotile C's second top tile (units 2, 24) made equal to autotile A's first (0, 16).
  g.Sheet.Draw(2 * 8, 24 * 8, g.Sheet, {0, 16 * 8, 16, 18 * 8});
  g.Classify();
  EXPECT_EQ(g.GetSimilarAutotile(8), 6);
}

TEST(ChipSetGraphic, PictureIsReadOnceAndMissingOnesRaise) {
  GameFolder = std::string(TORVEL_SOURCE_DIR) + "/assets/demo/";
  TLcfChipSetItem record;
  record.PictureName = "world";  // the file is World.png
  TLcfChipSetGraphic graphic;
  graphic.SetChipSet(&record);
  graphic.LoadGraphic("world");
  EXPECT_EQ(graphic.LoadCount, 1);
  EXPECT_TRUE(graphic.Tiles[18].Solid);
  EXPECT_THROW(graphic.LoadGraphic("NoSuchTileset"), std::exception);
  EXPECT_EQ(graphic.LoadCount, 2);
  // The name is taken before the file is read, so asking again reads nothing.
  EXPECT_NO_THROW(graphic.LoadGraphic("NoSuchTileset"));
  EXPECT_EQ(graphic.LoadCount, 2);
}

TEST(ChipSetGraphic, AssemblyMatchesGoldenPicture) {
  GameFolder = std::string(TORVEL_SOURCE_DIR) + "/assets/demo/";
  TLcfChipSetItem record;
  record.PictureName = "World";
  TLcfChipSetGraphic graphic;
  graphic.SetChipSet(&record);
  TTesselBoard board(320, 240);
  // Four blocks of 10 x 5 tiles: water kinds 0, 1, 2 and autotile B, every shape.
  int firstIds[4] = {0, 1000, 2000, 4050};
  for (int block = 0; block < 4; ++block)
    for (int shape = 0; shape < 50; ++shape)
      graphic.DrawTile(board, (block % 2) * 160 + (shape % 10) * 16, (block / 2) * 80 + (shape / 10) * 16, 16,
                       firstIds[block] + shape, 0);
  // Below: every edge-flag combination of the three water kinds, then the animated tiles'
  // frames and water frames 1 and 2.
  for (int kind = 0; kind < 3; ++kind)
    for (int edges = 0; edges < 16; ++edges)
      graphic.DrawTile(board, edges * 16, 160 + kind * 16, 16, kind * 1000 + edges * 50, 0);
  for (int number = 0; number < 3; ++number)
    for (int frame = 0; frame < 4; ++frame)
      graphic.DrawTile(board, frame * 16 + number * 64, 208, 16, 3000 + number * 50, frame * 6);
  for (int frame = 1; frame < 3; ++frame) graphic.DrawTile(board, 192 + frame * 16, 208, 16, 46, frame * 24);
  EXPECT_EQ(testpics::CompareWithGolden(board, "tiles/assembly"), "");
}
