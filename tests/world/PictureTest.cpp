// Pictures: placement, translucency of the two halves, moves over frames, the effects and their
// winding down, pictures fixed to the map, the list of fifty with its assertion and encoding, and
// golden pictures of moving, zooming, turning and waving pictures.
#include <gtest/gtest.h>

#include "graphics/EffectsFixtures.h"
#include "graphics/TestPictures.h"
#include "platform/Assertion.h"
#include "world/LGD_Picture.h"
#include "world/LGD_Screen.h"

namespace {

constexpr uint16_t kWhite = 0xFFFF;

std::vector<uint8_t> Encode(TCatalog& list) {
  ByteWriter writer;
  list.SaveToStream(writer);
  return writer.Take();
}

// A game folder with the arrow picture "Arrow" (64 x 48), a solid 8 x 5 picture "Bar" whose row
// r has colour r + 1, and a 32 x 32 arrow "Small".
class PictureFolder : public ::testing::Test {
 protected:
  PictureFolder() {
    TTesselSheet sheet;
    effects::MakeArrowPicture(sheet, 64, 48);
    game.AddPicture("Picture", "Arrow", sheet);
    sheet.SetSize(8, 5);
    for (int r = 0; r < 5; ++r) sheet.FillRect({0, r, 8, r + 1}, static_cast<uint8_t>(r + 1));
    game.AddPicture("Picture", "Bar", sheet);
    effects::MakeArrowPicture(sheet, 32, 32);
    game.AddPicture("Picture", "Small", sheet);
  }

  // Shows `name` as a plain picture: no zoom, opaque, neutral tone, no effect.
  static void ShowPlain(TLcfgPictureItem& p, const std::string& name, int x, int y, bool transparentColour = false) {
    p.Show(name, x, y, false, 100, 0, 0, transparentColour, 100, 100, 100, 100, peNone, 0);
  }

  // The smallest rectangle holding every pixel that is not white.
  static TRect DrawnArea(const TTesselBoard& board) {
    TRect r{board.Width(), board.Height(), 0, 0};
    for (int y = 0; y < board.Height(); ++y)
      for (int x = 0; x < board.Width(); ++x)
        if (board.ScanLine(y)[x] != kWhite) {
          r.Left = std::min(r.Left, x), r.Top = std::min(r.Top, y);
          r.Right = std::max(r.Right, x + 1), r.Bottom = std::max(r.Bottom, y + 1);
        }
    return r;
  }

  static TTesselBoard WhiteBoard() {
    TTesselBoard board(320, 240);
    board.FillRect({0, 0, 320, 240}, 0xFFFFFF);
    return board;
  }

  effects::GameFolderScope game;
  TLcfgScreen screen;
};

}  // namespace

TEST_F(PictureFolder, ShowPlacesThePictureByItsCentre) {
  TLcfgPictureItem p;
  ShowPlain(p, "arrow", 160, 120);
  TTesselBoard board = WhiteBoard();
  p.Draw(board, screen);
  EXPECT_EQ(DrawnArea(board), (TRect{128, 96, 192, 144}));

  // Zoom 200 doubles it about the centre; the screen's shake moves it.
  p.Show("Arrow", 160, 120, false, 200, 0, 0, false, 100, 100, 100, 100, peNone, 0);
  screen.ShakeX = -5;
  board = WhiteBoard();
  p.Draw(board, screen);
  EXPECT_EQ(DrawnArea(board), (TRect{91, 72, 219, 168}));
}

TEST_F(PictureFolder, TransparencyGivesEachHalfItsOpacity) {
  struct Case {
    int top, bottom;
    bool transparentColour;
    int topOpacity, bottomOpacity;
  };
  const Case cases[] = {
      {50, 0, false, 128, 255}, {100, 0, false, 0, 255}, {0, 0, false, 255, 255}, {25, 75, true, 191, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.top << "/" << c.bottom);
    TLcfgPictureItem p;
    p.Show("Bar", 160, 120, false, 100, c.top, c.bottom, c.transparentColour, 100, 100, 100, 100, peNone, 0);
    TTesselBoard board = WhiteBoard();
    p.Draw(board, screen);
    EXPECT_EQ(p.TopSheet.Opacity, c.topOpacity);
    EXPECT_EQ(p.BottomSheet.Opacity, c.bottomOpacity);
  }

  // Without the transparent colour the bottom transparency has no effect: the whole picture is
  // the top sheet. With it, a 5-row picture has rows 0-1 on top and rows 2-4 below.
  TLcfgPictureItem whole, halves;
  whole.Show("Bar", 160, 120, false, 100, 0, 100, false, 100, 100, 100, 100, peNone, 0);
  halves.Show("Bar", 160, 120, false, 100, 0, 100, true, 100, 100, 100, 100, peNone, 0);
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(halves.TopSheet.ScanLine(r)[3], r < 2 ? r + 1 : 0) << r;
    EXPECT_EQ(halves.BottomSheet.ScanLine(r)[3], r < 2 ? 0 : r + 1) << r;
  }
  TTesselBoard board = WhiteBoard();
  whole.Draw(board, screen);
  EXPECT_EQ(DrawnArea(board), (TRect{156, 118, 164, 123}));
  board = WhiteBoard();
  halves.Draw(board, screen);
  EXPECT_EQ(DrawnArea(board), (TRect{156, 118, 164, 120}));
}

TEST(PictureMove, GlidesLinearlyOverItsFrames) {
  TLcfgPictureItem p;
  p.Show("", 0, 50, false, 100, 0, 0, false, 100, 100, 100, 100, peNone, 0);
  p.Move(100, 50, 200, 40, 60, 0, 100, 150, 50, peNone, 0, 10);
  std::vector<double> xs, zooms;
  for (int i = 0; i < 12; ++i) {
    p.Update();
    xs.push_back(p.X);
    zooms.push_back(p.Magnify);
  }
  const std::vector<double> expectedX = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 100, 100};
  const std::vector<double> expectedZoom = {110, 120, 130, 140, 150, 160, 170, 180, 190, 200, 200, 200};
  for (size_t i = 0; i < xs.size(); ++i) {
    EXPECT_NEAR(xs[i], expectedX[i], 1e-9) << i;
    EXPECT_NEAR(zooms[i], expectedZoom[i], 1e-9) << i;
  }
  EXPECT_NEAR(p.TopTransparency, 40, 1e-9);
  EXPECT_NEAR(p.BottomTransparency, 60, 1e-9);
  EXPECT_NEAR(p.Red, 0, 1e-9);
  EXPECT_NEAR(p.Blue, 150, 1e-9);
  EXPECT_NEAR(p.Saturation, 50, 1e-9);
  EXPECT_EQ(p.Duration, 0);

  // A move of duration 0 lands at the next update; a damaged negative one does too.
  p.Move(-30, 0, 100, 0, 0, 100, 100, 100, 100, peNone, 0, 0);
  p.Update();
  EXPECT_EQ(p.X, -30);
  p.Duration = -7;
  p.TargetX = 12;
  p.Update();
  EXPECT_EQ(p.X, 12);
}

TEST(PictureMove, EffectRulesOfAMove) {
  struct Case {
    const char* name;
    int effect;
    double power;
    int newEffect, newPower;
    int expectedEffect;
    double expectedPower;
    int expectedTarget;
  };
  const Case cases[] = {
      {"same effect: new target power", peWave, 3, peWave, 9, peWave, 3, 9},
      {"a wave fades out", peWave, 3, peNone, 9, peWave, 3, 0},
      {"a rotation winds down", peRotation, 8, peNone, 9, peNone, 8, 8},
      {"a new effect starts at full strength", peRotation, 8, peWave, 5, peWave, 5, 5},
      {"none to none changes nothing", peNone, 0, peNone, 7, peNone, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLcfgPictureItem p;
    p.Show("", 0, 0, false, 100, 0, 0, false, 100, 100, 100, 100, c.effect, static_cast<int>(c.power));
    p.Move(0, 0, 100, 0, 0, 100, 100, 100, 100, c.newEffect, c.newPower, 20);
    EXPECT_EQ(p.Effect, c.expectedEffect);
    EXPECT_EQ(p.EffectPower, c.expectedPower);
    EXPECT_EQ(p.TargetEffectPower, c.expectedTarget);
  }
}

TEST(PictureEffect, RotationWindsDownToUpright) {
  // Power 8: a turn takes 32 frames.
  for (int duration : {0, 100}) {
    SCOPED_TRACE(::testing::Message() << "wind-down over " << duration << " frames");
    TLcfgPictureItem p;
    p.Show("", 0, 0, false, 100, 0, 0, false, 100, 100, 100, 100, peRotation, 8);
    for (int i = 0; i < 45; ++i) p.Update();
    EXPECT_EQ(p.Angle, 360);  // not wrapped while turning
    p.Move(0, 0, 100, 0, 0, 100, 100, 100, 100, peNone, 0, duration);
    int frames = 0;
    while (p.Angle != 0 && frames < 1000) {
      p.Update();
      ++frames;
    }
    // Without time left it finishes the current turn (104 -> 256, 19 frames). With 100 frames it
    // turns on until 32 are left (frame 68, angle 136), then finishes that turn in 15 more.
    EXPECT_EQ(frames, duration == 0 ? 19 : 68 + 15);
    for (int i = 0; i < 50; ++i) p.Update();
    EXPECT_EQ(p.Angle, 0);
  }
}

TEST(PictureEffect, WaveAdvancesItsPhaseAndFadesOut) {
  TLcfgPictureItem p;
  p.Show("", 0, 0, false, 100, 0, 0, false, 100, 100, 100, 100, peWave, 6);
  p.Update();
  p.Update();
  EXPECT_EQ(p.WavePhase, 16);
  p.Move(0, 0, 100, 0, 0, 100, 100, 100, 100, peNone, 0, 3);
  for (int i = 0; i < 3; ++i) p.Update();
  EXPECT_EQ(p.Effect, peWave);
  EXPECT_NEAR(p.EffectPower, 0, 1e-9);
  EXPECT_EQ(p.WavePhase, 40);
}

TEST(PictureFixedToMap, ScrollsWithTheMapAndKeepsTheMovesCourse) {
  TLcfgPictureItem fixed, loose;
  fixed.Show("", 100, 100, true, 100, 0, 0, false, 100, 100, 100, 100, peNone, 0);
  loose.Show("", 100, 100, false, 100, 0, 0, false, 100, 100, 100, 100, peNone, 0);
  fixed.Move(200, 100, 100, 0, 0, 100, 100, 100, 100, peNone, 0, 10);
  for (int i = 0; i < 5; ++i) fixed.Update();
  EXPECT_EQ(fixed.X, 150);
  fixed.ViewMovedRight(256);  // one tile: 16 pixels left, target and origin included
  loose.ViewMovedRight(256);
  EXPECT_EQ(fixed.X, 134);
  EXPECT_EQ(fixed.TargetX, 184);
  EXPECT_EQ(fixed.OriginX, 84);
  EXPECT_EQ(loose.X, 100);
  for (int i = 0; i < 5; ++i) fixed.Update();
  EXPECT_EQ(fixed.X, 184);
  fixed.ViewMovedUp(32);
  fixed.ViewMovedLeft(16);
  EXPECT_EQ(fixed.Y, 102);
  EXPECT_EQ(fixed.X, 185);

  // A move started while scrolled lands where it was asked on the screen.
  fixed.Move(50, 60, 100, 0, 0, 100, 100, 100, 100, peNone, 0, 0);
  fixed.Update();
  EXPECT_EQ(fixed.X, 50);
  EXPECT_EQ(fixed.Y, 60);
}

TEST(PictureList, HoldsFiftyAndAssertsOnOtherNumbers) {
  TLcfgPicture list;
  EXPECT_EQ(list.Count(), 50);
  EXPECT_EQ(list.Item(1).Id, 1);
  EXPECT_EQ(list.Item(50).Id, 50);
  for (int bad : {0, 51, -1, 1000000}) {
    try {
      list.Item(bad);
      ADD_FAILURE() << "picture " << bad << " exists";
    } catch (const EAssertionFailed& e) {
      EXPECT_EQ(e.Unit, "LGD_Picture");
      EXPECT_EQ(e.Line, 526);
    }
  }
  list.Item(3).X = 7;
  list.NeedAll();  // the game-state reset keeps the pictures
  EXPECT_EQ(list.Item(3).X, 7);
}

TEST_F(PictureFolder, MissingFilesRaiseTheLookupsError) {
  TLcfgPictureItem p;
  try {
    ShowPlain(p, "Nowhere", 10, 10);
    ADD_FAILURE() << "a missing picture was shown";
  } catch (const EResourceNotFound& e) {
    EXPECT_NE(std::string(e.what()).find("Picture/Nowhere"), std::string::npos) << e.what();
  }
  // A name that tries to leave the folder is refused the same way.
  EXPECT_THROW(ShowPlain(p, "../Picture/Arrow", 10, 10), EResourceNotFound);
}

TEST_F(PictureFolder, ListRoundTripsByteExactAndReloadsItsPictures) {
  TLcfgPicture list;
  EXPECT_EQ(Encode(list).size(), 1u + 50 * 2);  // the count, then each number with an empty record
  ShowPlain(list.Item(2), "Arrow", 40, 50, true);
  list.Item(2).Move(90, 20, 150, 30, 60, 120, 80, 100, 70, peRotation, 4, 30);
  list.Item(2).Update();
  list.Item(17).Show("Small", 200, 100, true, 50, 10, 10, false, 100, 100, 100, 100, peWave, 3);
  list.Item(17).Update();
  list.Item(17).ViewMovedDown(100);
  const std::vector<uint8_t> bytes = Encode(list);

  TLcfgPicture copy;
  ByteReader reader(bytes);
  copy.LoadFromStream(reader);
  EXPECT_EQ(Encode(copy), bytes);
  EXPECT_EQ(copy.Item(2).TopSheet.Width(), 64);
  EXPECT_TRUE(copy.Item(2).TopSheet.Transparent);
  EXPECT_EQ(copy.Item(2).BottomSheet.ScanLine(0)[32], 0);  // the upper rows are the top sheet's
  EXPECT_EQ(copy.Item(17).TopSheet.Width(), 32);
  EXPECT_EQ(copy.Item(5).TopSheet.Width(), 0);

  // A picture number outside the fifty is read past; the others still load.
  std::vector<uint8_t> stray = {2, 77, 1, 1, 'x', 0, 3, 1, 3, 'B', 'a', 'r', 0};
  ByteReader strayReader(stray);
  copy.LoadFromStream(strayReader);
  EXPECT_EQ(copy.Count(), 50);
  EXPECT_EQ(copy.Item(3).Name, "Bar");
  EXPECT_EQ(copy.Item(3).TopSheet.Height(), 5);

  // A saved picture whose file is gone: the error comes out and fifty empty pictures stay.
  std::vector<uint8_t> missing = {1, 4, 1, 4, 'G', 'o', 'n', 'e', 0};
  ByteReader missingReader(missing);
  EXPECT_THROW(copy.LoadFromStream(missingReader), EResourceNotFound);
  EXPECT_EQ(copy.Count(), 50);
  EXPECT_EQ(copy.Item(3).Name, "");
  // Damaged data: the read error, and again fifty empty pictures.
  std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + bytes.size() / 2);
  ByteReader cutReader(cut);
  EXPECT_THROW(copy.LoadFromStream(cutReader), EReadError);
  EXPECT_EQ(copy.Count(), 50);
}

TEST_F(PictureFolder, DrawTakesTheScreensFlashButNotItsTone) {
  TLcfgPictureItem p;
  ShowPlain(p, "Bar", 160, 120);
  screen.Tint(0, 0, 0, 100, 0);
  screen.StartFlash(0, 0, 31, 32, 10, 0);
  TTesselBoard board = WhiteBoard();
  p.Draw(board, screen);
  EXPECT_EQ(board.ScanLine(118)[160], 31);  // pure blue: the full flash, untouched by the black tone
  EXPECT_EQ(p.TopSheet.ScreenColorControl->Red, 100);
}

TEST_F(PictureFolder, ValuesOutOfRangeDrawWithoutHarm) {
  struct Case {
    const char* name;
    int magnify, top, bottom, effect, power;
    int topOpacity, bottomOpacity;
  };
  const Case cases[] = {
      {"negative zoom", -50, 0, 0, peNone, 0, 255, 255},
      {"zoom 0", 0, 0, 0, peRotation, 5, 255, 255},
      {"huge zoom", 100000, 0, 0, peNone, 0, 255, 255},
      {"transparency beyond 100", 100, 300, -50, peNone, 0, 0, 255},
      {"huge wave", 100, 0, 0, peWave, INT32_MAX, 255, 255},
      {"backwards rotation", 150, 0, 0, peRotation, -9, 255, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLcfgPictureItem p;
    p.Show("Arrow", 160, 120, false, c.magnify, c.top, c.bottom, true, 100, 100, 100, 100, c.effect, c.power);
    TTesselBoard board = WhiteBoard();
    for (int i = 0; i < 3; ++i) {
      p.Update();
      p.Draw(board, screen);
    }
    EXPECT_EQ(p.TopSheet.Opacity, c.topOpacity);
    EXPECT_EQ(p.BottomSheet.Opacity, c.bottomOpacity);
  }
  // A rotation that ran backwards for a while, then winds down, also ends upright.
  TLcfgPictureItem p;
  p.Show("", 0, 0, false, 100, 0, 0, false, 100, 100, 100, 100, peRotation, -6);
  for (int i = 0; i < 5; ++i) p.Update();
  p.Move(0, 0, 100, 0, 0, 100, 100, 100, 100, peNone, 0, 0);
  p.Update();
  EXPECT_EQ(p.Angle, -30);  // a negative speed does not wind down: it stops where it is
}

// --- Golden pictures --------------------------------------------------------------------------

namespace {

TTesselBoard GoldenBackdrop() {
  TTesselSheet backdrop;
  effects::MakeBackdrop(backdrop, 320, 240);
  TTesselBoard board(320, 240);
  board.Draw(0, 0, backdrop, backdrop.BoundsRect());
  return board;
}

}  // namespace

TEST_F(PictureFolder, GoldenMovingPicture) {
  // Four frames of one move, each left on the board: the picture glides right and down while it
  // fades in and turns red.
  TLcfgPictureItem p;
  p.Show("Small", 40, 60, false, 100, 80, 80, true, 100, 100, 100, 100, peNone, 0);
  p.Move(280, 180, 100, 0, 0, 200, 60, 60, 100, peNone, 0, 12);
  TTesselBoard board = GoldenBackdrop();
  for (int frame = 0; frame <= 12; ++frame) {
    if (frame % 4 == 0) p.Draw(board, screen);
    p.Update();
  }
  EXPECT_EQ(testpics::CompareWithGolden(board, "effects/picture_move"), "");
}

TEST_F(PictureFolder, GoldenZoomingPicture) {
  TLcfgPicture list;
  ShowPlain(list.Item(1), "Small", 40, 120, true);
  list.Item(1).Move(40, 120, 50, 0, 0, 100, 100, 100, 100, peNone, 0, 0);
  ShowPlain(list.Item(2), "Small", 110, 120, true);
  ShowPlain(list.Item(3), "Small", 210, 120, true);
  list.Item(3).Move(210, 120, 250, 0, 0, 100, 100, 100, 100, peNone, 0, 10);
  for (int i = 0; i < 5; ++i) list.UpdateAll();  // halfway: 175 percent
  TTesselBoard board = GoldenBackdrop();
  list.DrawAll(board, screen);
  EXPECT_EQ(testpics::CompareWithGolden(board, "effects/picture_zoom"), "");
}

TEST_F(PictureFolder, GoldenRotatingPicture) {
  // Three arrows turning at different speeds, drawn after ten frames, one of them zoomed.
  TLcfgPicture list;
  list.Item(1).Show("Arrow", 60, 120, false, 100, 0, 0, true, 100, 100, 100, 100, peRotation, 4);
  list.Item(2).Show("Arrow", 160, 120, false, 100, 0, 0, true, 100, 100, 100, 100, peRotation, 7);
  list.Item(3).Show("Arrow", 260, 120, false, 150, 30, 30, true, 100, 100, 100, 100, peRotation, 13);
  for (int i = 0; i < 10; ++i) list.UpdateAll();
  TTesselBoard board = GoldenBackdrop();
  list.DrawAll(board, screen);
  EXPECT_EQ(testpics::CompareWithGolden(board, "effects/picture_rotate"), "");
}

TEST_F(PictureFolder, GoldenWavingPicture) {
  TLcfgPicture list;
  list.Item(1).Show("Arrow", 90, 120, false, 200, 0, 0, false, 100, 100, 100, 100, peWave, 2);
  list.Item(2).Show("Arrow", 240, 120, false, 100, 0, 0, true, 100, 100, 100, 100, peWave, 4);
  for (int i = 0; i < 6; ++i) list.UpdateAll();
  TTesselBoard board = GoldenBackdrop();
  list.DrawAll(board, screen);
  EXPECT_EQ(testpics::CompareWithGolden(board, "effects/picture_wave"), "");
}
