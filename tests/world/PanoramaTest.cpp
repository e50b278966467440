// Panorama: scroll wrapping, automatic scrolling, parallax, the picture with its wrap margins,
// the pieces drawn under the map, the empty saved record, and a golden picture of a scrolled view.
#include <gtest/gtest.h>

#include <memory>

#include "graphics/EffectsFixtures.h"
#include "graphics/TestPictures.h"
#include "world/LGD_Panorama.h"

namespace {

// A picture whose index at (x, y) is (x + 2y) mod 9, so that every piece shows where it was cut.
void MakeDiagonalPicture(TTesselSheet& sheet, int width, int height) {
  sheet.SetSize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) sheet.ScanLine(y)[x] = static_cast<uint8_t>((x + 2 * y) % 9);
  effects::SetTestPalette(sheet);
}

// A panorama on a map of `mapWidth` x `mapHeight` tiles with only the picture's size set (no
// file), as the scroll rules see it.
std::unique_ptr<TLcfgPanorama> SizedPanorama(int width, int height, bool hLoop, int mapWidth = 20, int mapHeight = 15) {
  auto p = std::make_unique<TLcfgPanorama>();
  p->SetSettings("", true, hLoop, false, hLoop, false, false, false, false, true, 0, 0, mapWidth, mapHeight);
  p->Width = width;
  p->Height = height;
  return p;
}

}  // namespace

TEST(PanoramaScroll, WrapsFollowsTheViewAndScrollsByItself) {
  auto pOwner = SizedPanorama(100, 80, true);
  TLcfgPanorama& p = *pOwner;
  p.SetScrollX(-1);
  EXPECT_EQ(p.ScrollX, 3199);
  p.SetScrollX(0);
  p.ViewMovedRight(64);  // the map moved 4 pixels; the panorama moves 2
  EXPECT_EQ(p.ScrollX / 32, 2);
  p.ViewMovedLeft(64 * 3);
  EXPECT_EQ(p.ScrollX, 3200 - 128);
  p.SetScrollY(-100000);
  EXPECT_GE(p.ScrollY, 0);
  EXPECT_LT(p.ScrollY, 80 * 32);

  struct Case {
    int speed;
    int frames;
    int expectedScroll;  // from 1600
  };
  // Speed s moves s x s / 32 pixels a frame: 2 gives one pixel every 8 frames.
  const Case cases[] = {{2, 8, 1600 - 32}, {-2, 8, 1600 + 32}, {4, 3, 1600 - 48}, {0, 5, 1600}, {-8, 25, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "speed " << c.speed);
    auto qOwner = SizedPanorama(100, 80, true);
    TLcfgPanorama& q = *qOwner;
    q.HSpeed = c.speed;
    q.SetScrollX(1600);
    for (int i = 0; i < c.frames; ++i) q.AutoScroll();
    EXPECT_EQ(q.ScrollX, c.expectedScroll);
  }
  // Automatic scrolling needs the loop.
  auto stillOwner = SizedPanorama(100, 80, false);
  TLcfgPanorama& still = *stillOwner;
  still.HAuto = true;
  still.HSpeed = 5;
  still.AutoScroll();
  EXPECT_EQ(still.ScrollX, 0);
  // Without a picture every scroll is 0.
  auto noneOwner = SizedPanorama(0, 0, true);
  TLcfgPanorama& none = *noneOwner;
  none.SetScrollX(77);
  none.ViewMovedDown(40);
  EXPECT_EQ(none.ScrollX, 0);
  EXPECT_EQ(none.ScrollY, 0);
}

TEST(PanoramaScroll, ParallaxSpansTheMapsScrollRange) {
  struct Case {
    const char* name;
    int mapWidth, pictureWidth, mapScrollX;
    bool mapLoops;
    int expectedPixels;
  };
  const Case cases[] = {
      {"a screen-sized map never scrolls it", 20, 480, 0, false, 0},
      {"halfway across a 40-wide map", 40, 480, 2560, false, 80},
      {"at the right end", 40, 480, 5120, false, 160},
      {"a wide picture moves pixel for pixel", 30, 800, 1600, false, 100},
      {"a looping map keeps it still", 40, 480, 2560, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto pOwner = SizedPanorama(c.pictureWidth, 240, false, c.mapWidth, 30);
    TLcfgPanorama& p = *pOwner;
    p.MapLoopsH = c.mapLoops;
    p.MapScroll = [&] { return TPoint{c.mapScrollX, 0}; };
    p.ViewMovedRight(16);
    EXPECT_EQ(p.ScrollX / 32, c.expectedPixels);
  }
  // In battle (no parallax) the panorama stays at 0.
  auto battleOwner = SizedPanorama(480, 240, false, 40, 30);
  TLcfgPanorama& battle = *battleOwner;
  battle.Parallax = false;
  battle.MapScroll = [] { return TPoint{2560, 1000}; };
  battle.RecomputeParallax();
  EXPECT_EQ(battle.ScrollX, 0);
  EXPECT_EQ(battle.ScrollY, 0);
  // Vertically: a 30-high map scrolled halfway (1920) with a 360-high picture.
  auto tallOwner = SizedPanorama(320, 360, false, 20, 30);
  TLcfgPanorama& tall = *tallOwner;
  tall.MapScroll = [] { return TPoint{0, 1920}; };
  tall.RecomputeParallax();
  EXPECT_EQ(tall.ScrollY / 32, 60);
}

TEST(PanoramaPicture, LoadsThroughTheLookupWithWrapMargins) {
  effects::GameFolderScope game;
  TTesselSheet picture;
  MakeDiagonalPicture(picture, 40, 24);
  game.AddPicture("Panorama", "Sky", picture);
  picture.SetSize(10, 6);
  MakeDiagonalPicture(picture, 10, 6);
  game.AddPicture("Frame", "Narrow", picture);

  TLcfgPanorama p;
  p.SetSettings("SKY", true, true, true, false, false, false, false, false, true, 0, 0, 20, 15);
  p.LoadPicture();
  ASSERT_EQ(p.Width, 40);
  ASSERT_EQ(p.Height, 24);
  ASSERT_EQ(p.Sheet.Width(), 56);
  ASSERT_EQ(p.Sheet.Height(), 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 56; ++x) ASSERT_EQ(p.Sheet.ScanLine(y)[x], ((x % 40) + 2 * (y % 24)) % 9) << x << "," << y;

  // Every piece, also across the picture's edges, is the picture wrapped around.
  p.SetScrollX(33 * 32);
  p.SetScrollY(20 * 32);
  TTesselBoard board(320, 240);
  for (int y = -16; y < 240; y += 16)
    for (int x = -16; x < 320; x += 16) p.DrawPiece(board, x + 3, y + 5, 2, 0);
  for (int y = 5; y < 240; y += 7)
    for (int x = 3; x < 320; x += 5) {
      const int px = ((33 + x - 2) % 40 + 40) % 40, py = (20 + y) % 24;
      ASSERT_EQ(board.ScanLine(y)[x], p.Sheet.ColorTable[(px + 2 * py) % 9]) << x << "," << y;
    }

  // A picture narrower than the margin still repeats.
  TLcfgPanorama frame;
  frame.SetSettings("", true, false, false, false, false, false, false, true, false, 0, 0, 320, 240);
  frame.LoadFramePicture("Narrow");
  ASSERT_EQ(frame.Sheet.Width(), 26);
  for (int x = 0; x < 26; ++x) EXPECT_EQ(frame.Sheet.ScanLine(7)[x], ((x % 10) + 2 * 1) % 9) << x;
  EXPECT_TRUE(frame.Sheet.Transparent);
}

TEST(PanoramaPicture, DisabledUnnamedAndMissingPictures) {
  effects::GameFolderScope game;
  TLcfgPanorama p;
  p.SetSettings("Gone", true, false, false, false, false, false, false, false, true, 0, 0, 20, 15);
  try {
    p.LoadPicture();
    ADD_FAILURE() << "a missing panorama loaded";
  } catch (const EResourceNotFound& e) {
    EXPECT_NE(std::string(e.what()).find("Panorama/Gone"), std::string::npos) << e.what();
  }
  // Nothing is drawn after the failure.
  TTesselBoard board(32, 32);
  board.FillRect({0, 0, 32, 32}, 0xFFFFFF);
  p.DrawPiece(board, 0, 0, 0, 0);
  EXPECT_EQ(board.ScanLine(0)[0], 0xFFFF);

  // Enabled without a name: black everywhere.
  p.SetSettings("", true, false, false, false, false, false, false, false, true, 0, 0, 20, 15);
  p.LoadPicture();
  EXPECT_EQ(p.Width, 16);
  p.DrawPiece(board, 8, 8, 0, 0);
  EXPECT_EQ(board.ScanLine(8)[8], 0);
  EXPECT_EQ(board.ScanLine(7)[7], 0xFFFF);

  // Not enabled: no picture at all, even with a name.
  p.SetSettings("Gone", false, false, false, false, false, false, false, false, true, 0, 0, 20, 15);
  p.LoadPicture();
  EXPECT_EQ(p.Width, 0);
  EXPECT_EQ(p.Sheet.Width(), 0);
}

TEST(PanoramaRecord, IsEmptyAndReloadsThePictureWhenRead) {
  effects::GameFolderScope game;
  TTesselSheet picture;
  MakeDiagonalPicture(picture, 48, 32);
  game.AddPicture("Panorama", "Hills", picture);
  TLcfgPanorama p;
  p.SetSettings("Hills", true, true, false, false, false, false, false, false, true, 0, 0, 20, 15);
  p.LoadPicture();
  p.SetScrollX(100);
  ByteWriter writer;
  p.SaveToStream(writer);
  EXPECT_EQ(writer.Bytes(), (std::vector<uint8_t>{0}));

  p.Sheet.SetSize(0, 0);
  ByteReader reader(writer.Bytes());
  p.LoadFromStream(reader);
  EXPECT_EQ(p.ScrollX, 0);
  EXPECT_EQ(p.Width, 48);
  EXPECT_EQ(p.Sheet.Width(), 64);
}

TEST(PanoramaGolden, ParallaxBehindTheMapOnAHorizontallyLoopingMap) {
  effects::GameFolderScope game;
  TTesselSheet backdrop;
  effects::MakeBackdrop(backdrop, 200, 300);
  game.AddPicture("Panorama", "Valley", backdrop);

  // A 60 x 30 map that loops horizontally: the panorama loops too and follows at half speed;
  // vertically it travels its 60 spare rows over the map's 15 rows of scroll.
  TPoint mapScroll{0, 0};
  TLcfgPanorama p;
  p.MapScroll = [&] { return mapScroll; };
  p.SetSettings("Valley", true, true, false, false, false, true, false, false, true, 0, 0, 60, 30);
  p.LoadPicture();
  for (int step = 0; step < 12; ++step) {
    mapScroll.X += 48;
    p.ViewMovedRight(48);
    mapScroll.Y += 160;
    p.ViewMovedDown(160);
  }
  // The map's tiles: opaque blocks moving with the map at full speed; the panorama shows
  // between them.
  TTesselSheet tiles;
  tiles.SetSize(16, 16);
  tiles.FillRect({0, 0, 16, 16}, 7);
  tiles.FillRect({1, 1, 15, 15}, 3);
  effects::SetTestPalette(tiles);
  const int ox = (mapScroll.X / 16) % 16, oy = (mapScroll.Y / 16) % 16;
  const int firstCol = mapScroll.X / 256, firstRow = mapScroll.Y / 256;
  TTesselBoard board(320, 240);
  for (int row = -1; row <= 15; ++row)
    for (int col = -1; col <= 20; ++col) {
      const int x = col * 16 - ox, y = row * 16 - oy;
      const int mapCol = firstCol + col, mapRow = firstRow + row;
      const bool solid = mapRow >= 20 || (mapCol % 7 == 0 && mapRow % 5 < 2);
      if (solid)
        board.Draw(x, y, tiles, tiles.BoundsRect());
      else
        p.DrawPiece(board, x, y, 0, 0);
    }
  EXPECT_EQ(p.ScrollX / 32, mapScroll.X / 32);
  EXPECT_EQ(testpics::CompareWithGolden(board, "effects/panorama_parallax"), "");
}
