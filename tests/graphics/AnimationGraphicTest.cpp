// The battle animation graphic: flash and shake tables from the timings, the mirrored cell
// picture, drawing a frame (offsets, mirroring, transparency, zoom), sounds, and the map's
// animation drawn with its cells.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/LD_Animation.h"
#include "files/GameFiles.h"
#include "graphics/EffectsFixtures.h"
#include "graphics/GR_Animation.h"
#include "graphics/TestPictures.h"
#include "world/LGD_Screen.h"

namespace {

// A cell picture of five 96-pixel cells: cell 0 holds a 16 x 16 block of colour 8 (white) right of
// the cell's centre, at cell pixels 48..63 x 40..55; cell 1 a block of colour 1 at its top left.
void MakeBlockCells(TTesselSheet& sheet) {
  sheet.SetSize(480, 96);
  sheet.FillRect(sheet.BoundsRect(), 0);
  sheet.FillRect({48, 40, 64, 56}, 8);
  sheet.FillRect({96, 0, 104, 8}, 1);
  effects::SetTestPalette(sheet);
}

TLcfAnimationCellItem& AddCell(TLcfAnimationItem& animation, int frame, int cellIndex, int x, int y) {
  TLcfAnimationCell& cells = animation.Frames.Need(frame).Cells;
  TLcfAnimationCellItem& cell = cells.Need(cells.Count() + 1);
  cell.CellIndex = cellIndex;
  cell.X = x;
  cell.Y = y;
  return cell;
}

// Board columns and rows that are not black.
TRect DrawnArea(const TTesselBoard& board) {
  TRect area{board.Width(), board.Height(), 0, 0};
  for (int y = 0; y < board.Height(); ++y)
    for (int x = 0; x < board.Width(); ++x)
      if (board.ScanLine(y)[x] != 0) {
        area.Left = std::min(area.Left, x);
        area.Top = std::min(area.Top, y);
        area.Right = std::max(area.Right, x + 1);
        area.Bottom = std::max(area.Bottom, y + 1);
      }
  return area;
}

class AnimationGraphicTest : public testing::Test {
 protected:
  AnimationGraphicTest() {
    TTesselSheet cells;
    MakeBlockCells(cells);
    game.AddPicture("Battle", "Blocks", cells);
    animation.PictureName = "Blocks";
    animation.Frames.SetCount(4);
  }

  effects::GameFolderScope game;
  TLcfAnimationItem animation;
  std::vector<std::string> played;
  TLcfAnimationGraphic graphic{[this](const TLcfSound& sound) { played.push_back(sound.Name); }};
};

TEST_F(AnimationGraphicTest, TimingsFillFlashAndShakeTables) {
  TLcfAnimationTimingItem& flash = animation.Timings.Need(1);
  flash.Frame = 3;
  flash.FlashScope = TLcfAnimationTimingItem::afScreen;
  flash.FlashRed = 31, flash.FlashGreen = 0, flash.FlashBlue = 0, flash.FlashPower = 30;
  flash.Shake = 2;
  TLcfAnimationTimingItem& target = animation.Timings.Need(2);
  target.Frame = 0;  // below the first frame: only indexes 0..4 are written
  target.FlashScope = TLcfAnimationTimingItem::afTarget;
  target.FlashPower = 12;

  graphic.Load(&animation, 0, false);
  ASSERT_EQ(graphic.ScreenFlashes.size(), 14u);  // 4 frames + 10
  const struct {
    int frame, screenLevel, targetLevel, shake;
  } rows[] = {
      // The later timing's frames 0..4 overwrite the earlier one's shake on 2..4.
      {0, 0, 12, 0}, {1, 0, 10, 0}, {2, 31, 8, 0}, {3, 30, 6, 0}, {4, 25, 4, 0},
      {5, 20, 0, 2}, {6, 15, 0, 2}, {7, 10, 0, 2}, {8, 0, 0, 0},  {13, 0, 0, 0},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(graphic.ScreenFlash(row.frame).Level, row.screenLevel) << row.frame;
    EXPECT_EQ(graphic.TargetFlash(row.frame).Level, row.targetLevel) << row.frame;
    EXPECT_EQ(graphic.ShakeAt(row.frame), row.shake) << row.frame;
  }
  EXPECT_EQ(graphic.ScreenFlash(2), (TFlashColor{31, 0, 0, 31}));
  // Outside the tables: nothing, never a crash.
  EXPECT_EQ(graphic.ScreenFlash(14), TFlashColor{});
  EXPECT_EQ(graphic.ShakeAt(-1), 0);

  // Without timings the tables stay empty.
  graphic.Load(&animation, 0, true);
  for (int f = 0; f < 14; ++f) {
    EXPECT_EQ(graphic.ScreenFlash(f), TFlashColor{}) << f;
    EXPECT_EQ(graphic.TargetFlash(f), TFlashColor{}) << f;
    EXPECT_EQ(graphic.ShakeAt(f), 0) << f;
  }
}

TEST_F(AnimationGraphicTest, SoundsOfAFrameAndTheLastTimingFrame) {
  EXPECT_EQ(graphic.LastTimingFrame(), 0);  // nothing loaded
  graphic.Load(&animation, 0, true);
  EXPECT_EQ(graphic.LastTimingFrame(), 0);  // no timings
  TLcfAnimationTimingItem& boom = animation.Timings.Need(1);
  boom.Frame = 2;
  boom.Sound.Name = "Boom";
  TLcfAnimationTimingItem& off = animation.Timings.Need(2);
  off.Frame = 3;
  off.Sound.Name = "(OFF)";
  TLcfAnimationTimingItem& late = animation.Timings.Need(3);
  late.Frame = 35;
  late.Sound.Name = "Late";

  // Timings are skipped for the tables but their sounds still play.
  graphic.Load(&animation, 0, true);
  for (int f = 0; f < 4; ++f) graphic.PlaySounds(f);
  EXPECT_EQ(played, (std::vector<std::string>{"Boom"}));
  EXPECT_EQ(graphic.LastTimingFrame(), 20);
  late.Frame = 7;
  EXPECT_EQ(graphic.LastTimingFrame(), 7);
}

TEST_F(AnimationGraphicTest, PictureIsReadOnceAndMirroredCellByCell) {
  graphic.Load(&animation, 0, false);
  graphic.Load(&animation, 1, false);
  EXPECT_EQ(graphic.PictureReads, 1);
  ASSERT_EQ(graphic.Sheet.Width(), 480);
  ASSERT_EQ(graphic.MirroredSheet.Width(), 480);
  EXPECT_TRUE(graphic.Sheet.Transparent);
  EXPECT_TRUE(graphic.MirroredSheet.Transparent);
  for (int y = 0; y < 96; y += 5)
    for (int x = 0; x < 480; ++x) {
      const int cellLeft = x / 96 * 96;
      ASSERT_EQ(graphic.MirroredSheet.ScanLine(y)[x], graphic.Sheet.ScanLine(y)[cellLeft + 95 - (x - cellLeft)])
          << x << "," << y;
    }
  // Another picture is read; Clear forgets the name, so the next load reads again.
  graphic.Clear();
  EXPECT_EQ(graphic.FileName, "");
  EXPECT_EQ(graphic.Mirror, 0);
  graphic.Load(&animation, 0, false);
  EXPECT_EQ(graphic.PictureReads, 2);
}

TEST_F(AnimationGraphicTest, MissingPictureRaisesTheReadersMessageAndIsTriedAgain) {
  animation.PictureName = "Nowhere";
  try {
    graphic.Load(&animation, 0, false);
    FAIL() << "no error";
  } catch (const EResourceNotFound& e) {
    EXPECT_NE(std::string(e.what()).find("Nowhere"), std::string::npos) << e.what();
  }
  EXPECT_THROW(graphic.Load(&animation, 0, false), EResourceNotFound);
  EXPECT_EQ(graphic.PictureReads, 2);
  // No picture: drawing shows nothing and does not fail.
  TTesselBoard board(320, 240);
  AddCell(animation, 1, 0, 0, 0);
  graphic.DrawFrame(board, 160, 120, 0, false);
  EXPECT_EQ(DrawnArea(board).Right, 0);
}

TEST_F(AnimationGraphicTest, CellsArePlacedMirroredFadedAndZoomed) {
  const struct {
    const char* name;
    int mirror, x, y, zoom, transparency;
    TRect area;
  } rows[] = {
      // The block lies 0..15 right of and -8..7 below the cell's centre.
      {"plain", 0, 20, 0, 100, 0, {180, 112, 196, 128}},
      {"offset up", 0, 0, -30, 100, 0, {160, 82, 176, 98}},
      // Mirrored: 20 pixels left of the point, the block on the centre's other side.
      {"mirrored", 1, 20, 0, 100, 0, {124, 112, 140, 128}},
      {"zoom 200", 0, 20, 0, 200, 0, {180, 104, 212, 136}},
      {"half transparent", 0, 20, 0, 100, 50, {180, 112, 196, 128}},
  };
  for (const auto& row : rows) {
    TLcfAnimationItem one;
    one.PictureName = "Blocks";
    TLcfAnimationCellItem& cell = AddCell(one, 1, 0, row.x, row.y);
    cell.Zoom = row.zoom;
    cell.Transparency = row.transparency;
    graphic.Load(&one, row.mirror, false);
    TTesselBoard board(320, 240);
    graphic.DrawFrame(board, 160, 120, 0, false);
    EXPECT_EQ(DrawnArea(board), row.area) << row.name;
    // Transparency 50 is opacity 127: the same as the sheet drawn at that opacity.
    TTesselBoard expected(320, 240);
    graphic.Sheet.Opacity = (100 - row.transparency) * 255 / 100;
    expected.Draw(row.area.Left, row.area.Top, graphic.Sheet, {48, 40, 49, 41});
    graphic.Sheet.Opacity = 255;
    EXPECT_EQ(board.ScanLine(row.area.Top)[row.area.Left], expected.ScanLine(row.area.Top)[row.area.Left]) << row.name;
  }
}

TEST_F(AnimationGraphicTest, FramesAndCellsOutsideTheirRangesDrawNothing) {
  AddCell(animation, 1, 99, 0, 0);  // far below the picture
  AddCell(animation, 2, -3, 0, 0);  // negative cell number
  AddCell(animation, 3, 0, 0, 0).Visible = 0;
  AddCell(animation, 4, 0, 9000, -9000);  // far off the board
  graphic.Load(&animation, 0, false);
  TTesselBoard board(320, 240);
  for (int frame : {-1, 0, 1, 2, 3, 4, 1000}) graphic.DrawFrame(board, 160, 120, frame, false);
  graphic.DrawFrame(board, 160, 120, 0, true);  // large cells on a small picture
  EXPECT_EQ(DrawnArea(board).Right, 0);
  // Nothing loaded at all.
  TLcfAnimationGraphic empty;
  empty.DrawFrame(board, 0, 0, 0, false);
  EXPECT_EQ(empty.FrameCount(), 0);
}

TEST_F(AnimationGraphicTest, TintedFrameFlashesTheCellsAndAPlainFrameDropsTheTint) {
  AddCell(animation, 1, 0, 0, 0);
  graphic.Load(&animation, 0, false);
  TTesselBoard plain(320, 240), tinted(320, 240), again(320, 240);
  graphic.DrawFrame(plain, 160, 120, 0, false);
  graphic.DrawFrameTinted(tinted, 160, 120, 0, 31, 0, 0, 16.4, false);
  EXPECT_EQ(graphic.Sheet.ColorControl->FlashLevel, 16);
  graphic.DrawFrame(again, 160, 120, 0, false);
  const uint16_t p = plain.ScanLine(120)[165], t = tinted.ScanLine(120)[165];
  EXPECT_NE(p, t);
  EXPECT_EQ(again.ScanLine(120)[165], p);
  // Red rises, green and blue fall towards the flash colour.
  EXPECT_GT(t >> 11, (p >> 11) - 1);
  EXPECT_LT((t >> 5) & 63, (p >> 5) & 63);
}

// --- The map animation ------------------------------------------------------------------------

TEST(MapAnimationCells, ScreenPlaysTheDatabaseAnimationWithItsCells) {
  effects::GameFolderScope game;
  const std::string art = std::string(TORVEL_SOURCE_DIR) + "/tests/fixtures/battle_art/";
  TTesselSheet backdrop;
  backdrop.AutoSize = true;
  backdrop.LoadFromFile(art + "Backdrop/Grassland.png", true);
  std::filesystem::create_directories(game.Path() + "Battle");
  std::filesystem::copy_file(art + "Battle/Spark.png", game.Path() + "Battle/Spark.png");

  TSTJMBPCWUWX database;
  TLcfAnimationItem& animation = database.Animation.Need(1);
  animation.PictureName = "Spark";
  animation.Position = 1;  // the middle of the target
  animation.Frames.SetCount(5);
  for (int f = 1; f <= 5; ++f) {
    AddCell(animation, f, f - 1, 0, 0);
    AddCell(animation, f, 4 - (f - 1), -30, 10).Zoom = 50;
  }
  TLcfAnimationTimingItem& sound = animation.Timings.Need(1);
  sound.Frame = 2;
  sound.Sound.Name = "Crackle";

  TLcfgScreen screen;
  std::vector<std::string> sounds;
  screen.PlayAnimationSound = [&](const TLcfSound& s) { sounds.push_back(s.Name); };
  screen.ResolveAnimationTarget = [](int) {
    TAnimationTarget target;
    target.ScreenX = [] { return 120; };
    target.ScreenY = [] { return 140; };
    return target;
  };
  screen.ShowAnimation(1, 10001, false);
  for (int i = 0; i < 5; ++i) screen.Update();  // counter 5: frame 2
  EXPECT_EQ(sounds, (std::vector<std::string>{"Crackle"}));

  TTesselBoard board(320, 240);
  board.Draw(0, 0, backdrop, backdrop.BoundsRect());
  screen.DrawAnimation(board);
  EXPECT_EQ(testpics::CompareWithGolden(board, "animation/map_cells"), "");

  // A missing animation keeps its message.
  EXPECT_THROW(screen.ShowAnimation(7, 10001, false), ERecordNotFound);
}

}  // namespace
