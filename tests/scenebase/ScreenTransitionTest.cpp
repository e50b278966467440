#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/TesselBitmap.h"
#include "graphics/TesselPng.h"
#include "graphics/TestPictures.h"
#include "platform/Assertion.h"
#include "platform/Random.h"
#include "scenebase/ScreenTransition.h"

namespace {

constexpr int W = 320, H = 240;

// A scene for the transitions: its picture is an 8-bit sheet drawn at the board's brightness, like
// every scene's Draw. Records what is presented, counts frames and input clears, and fades the way
// the scene base does (value += step, brightness := Trunc(value), one frame each).
class RecordingHost : public TTransitionHost {
 public:
  RecordingHost() : scene(W, H) {
    // Checks of 20 pixels in two families of colours, darker down the screen, and a white diagonal
    // so that shifts, flips and enlargements show.
    for (int i = 0; i < 8; ++i) {
      scene.SetPaletteColor(1 + i, 255 - 24 * i, 160, 40);
      scene.SetPaletteColor(9 + i, 40, 90 + 16 * i, 255 - 20 * i);
    }
    scene.SetPaletteColor(17, 255, 255, 255);
    scene.UpdateColorTable();
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        scene.ScanLine(y)[x] = static_cast<uint8_t>(x == y + 40 ? 17 : 1 + (x / 20 + y / 20) % 2 * 8 + y / 30);
    fromBoard.SetSize(W, H);
    toBoard.SetSize(W, H);
  }

  TTesselBoard& ScreenBoard() override { return board; }
  void DrawScene() override { board.Draw(0, 0, scene, scene.BoundsRect()); }
  bool MayDraw() override { return !lagging; }
  void Present() override { presented.push_back(board); }
  void WaitForNextFrame() override { ++frames; }
  void FadeIn(double step) override {
    fadeSteps.push_back(step);
    for (double value = board.Brightness; board.Brightness < 100;) {
      value += step;
      board.Brightness = std::min(static_cast<int>(value), 100);
      Frame();
    }
    DrawScene();
    Present();
    ClearInput();
  }
  void FadeOut(double step) override {
    fadeSteps.push_back(-step);
    for (double value = board.Brightness; board.Brightness > 0;) {
      value -= step;
      board.Brightness = std::max(static_cast<int>(value), 0);
      Frame();
    }
    DrawScene();
    Present();
    ClearInput();
  }
  void ClearInput() override { ++inputClears; }
  TPoint FocusPoint() override { return focus; }

  void Frame() {
    if (MayDraw()) {
      DrawScene();
      Present();
    }
    WaitForNextFrame();
  }
  // The picture the scene shows at brightness 100.
  TTesselBoard ScenePicture() {
    TTesselBoard picture(W, H);
    picture.Draw(0, 0, scene, scene.BoundsRect());
    return picture;
  }
  // Something else on the screen before a show: eight vertical bars with a block in the top-left
  // corner.
  void ShowOldPicture() {
    board.Brightness = 100;
    static constexpr uint32_t bars[8] = {0x202020, 0xE04040, 0x40C040, 0x4060E0,
                                         0xE0E040, 0x40E0E0, 0xE040E0, 0xA0A0A0};
    for (int i = 0; i < 8; ++i) board.FillRect(Bounds(40 * i, 0, 40, H), bars[i]);
    board.FillRect(Bounds(8, 8, 48, 24), 0xFFFFFF);
  }
  void ResetRecord() {
    presented.clear();
    frames = 0;
    inputClears = 0;
    fadeSteps.clear();
  }

  void Erase(int transition) { EraseScreen(transition, fromBoard, toBoard, *this); }
  void Show(int transition) { ShowScreen(transition, fromBoard, toBoard, *this); }

  TTesselSheet scene;
  TTesselBoard board{W, H};
  TTesselBoard fromBoard, toBoard;
  std::vector<TTesselBoard> presented;
  std::vector<double> fadeSteps;  // FadeIn steps positive, FadeOut negative
  int frames = 0;
  int inputClears = 0;
  bool lagging = false;
  TPoint focus{160, 120};
};

bool SamePixels(const TTesselBoard& a, const TTesselBoard& b) {
  return std::equal(a.Pixels(), a.Pixels() + W * H, b.Pixels());
}

bool AllBlack(const TTesselBoard& board) {
  return std::all_of(board.Pixels(), board.Pixels() + W * H, [](uint16_t p) { return p == 0; });
}

// Compares with tests/golden/transitions/<name>.png; TORVEL_REBASELINE=1 writes it instead.
std::string CompareWithGolden(const TTesselBoard& board, const std::string& name) {
  return testpics::CompareWithGolden(board, "transitions/" + name);
}

constexpr int GoldenSteps[3] = {0, 20, 40};

// Steps 0, 20 and 40 of a show (top row) and an erase (bottom row) side by side, each run through
// the whole procedure from a fixed seed.
TTesselBoard GoldenSheetOf(int transition, bool withErase) {
  TTesselBoard sheet(3 * W, withErase ? 2 * H : H);
  auto place = [&](const std::vector<TTesselBoard>& presented, int row) {
    for (int k = 0; k < 3; ++k) sheet.CopyFrom(k * W, row * H, presented.at(GoldenSteps[k]), {0, 0, W, H});
  };
  RecordingHost host;
  host.ShowOldPicture();
  SeedRandom(1);
  host.Show(transition);
  place(host.presented, 0);
  if (withErase) {
    host.ResetRecord();
    SeedRandom(1);
    host.Erase(transition);
    place(host.presented, 1);
  }
  return sheet;
}

TEST(ScreenTransition, StepsZeroTwentyAndFortyMatchTheGoldenPictures) {
  // Number 0 erases with the scene's own fade-out, so only its cross-fade has a picture here.
  EXPECT_EQ(CompareWithGolden(GoldenSheetOf(0, false), "crossfade"), "");
  for (int t = 1; t <= 18; ++t) {
    const std::string name = "transition" + std::string(t < 10 ? "0" : "") + std::to_string(t);
    EXPECT_EQ(CompareWithGolden(GoldenSheetOf(t, true), name), "") << "transition " << t;
  }
}

struct FrameCase {
  TTransitionDirection direction;
  int transition;
  int frames;
  int presents;
};

TEST(ScreenTransition, FrameCountsAndPresents) {
  using enum TTransitionDirection;
  std::vector<FrameCase> cases;
  for (int t : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21, 255, -1})
    for (auto d : {Show, Erase}) cases.push_back({d, t, 41, 41});
  cases.push_back({Show, 0, 41, 41});  // cross-fade onto a visible screen
  cases.push_back({Show, 19, 0, 1});
  cases.push_back({Erase, 19, 0, 1});
  for (const FrameCase& c : cases) {
    RecordingHost host;
    host.ShowOldPicture();
    if (c.direction == Show)
      host.Show(c.transition);
    else
      host.Erase(c.transition);
    const std::string what = (c.direction == Show ? "show " : "erase ") + std::to_string(c.transition);
    EXPECT_EQ(host.frames, c.frames) << what;
    EXPECT_EQ(static_cast<int>(host.presented.size()), c.presents) << what;
    EXPECT_TRUE(host.fadeSteps.empty()) << what;
    EXPECT_GE(host.inputClears, 1) << what;
  }
}

TEST(ScreenTransition, FadeNumberZeroUsesTheScenesFadesAtStepThree) {
  RecordingHost host;
  host.ShowOldPicture();
  host.Erase(0);
  EXPECT_EQ(host.fadeSteps, std::vector<double>{-3});
  EXPECT_EQ(host.frames, 34);  // 97, 94, ..., 1, 0
  EXPECT_EQ(host.board.Brightness, 0);
  EXPECT_TRUE(AllBlack(host.board));

  // After an erase the screen is dark, so showing with 0 fades in rather than cross-fades: 3, 6,
  // ..., 99, 100 is 34 frames, ending on the scene's picture.
  host.ResetRecord();
  host.Show(0);
  EXPECT_EQ(host.fadeSteps, std::vector<double>{3});
  EXPECT_EQ(host.frames, 34);
  EXPECT_EQ(host.board.Brightness, 100);
  EXPECT_TRUE(SamePixels(host.board, host.ScenePicture()));
}

TEST(ScreenTransition, InstantTransitionChangesTheScreenWithoutWaiting) {
  RecordingHost host;
  host.ShowOldPicture();
  host.Show(19);
  ASSERT_EQ(host.presented.size(), 1u);
  EXPECT_TRUE(SamePixels(host.presented[0], host.ScenePicture()));
  host.ResetRecord();
  host.Erase(19);
  ASSERT_EQ(host.presented.size(), 1u);
  EXPECT_TRUE(AllBlack(host.presented[0]));
  EXPECT_EQ(host.frames, 0);
}

TEST(ScreenTransition, NumbersAboveNineteenLeaveThePictureButEraseStillEndsBlack) {
  for (int t : {20, 99}) {
    RecordingHost host;
    host.board.Brightness = 100;
    host.DrawScene();
    const TTesselBoard before = host.board;
    host.Erase(t);
    ASSERT_EQ(host.presented.size(), 41u);
    for (const TTesselBoard& shown : host.presented) EXPECT_TRUE(SamePixels(shown, before)) << t;
    EXPECT_EQ(host.board.Brightness, 0);
    EXPECT_TRUE(AllBlack(host.board)) << t;

    // Showing with it afterwards keeps the black screen for 41 frames; the scene's picture comes
    // with its next ordinary frame.
    host.ResetRecord();
    host.Show(t);
    ASSERT_EQ(host.presented.size(), 41u);
    EXPECT_TRUE(AllBlack(host.presented.back())) << t;
    EXPECT_EQ(host.board.Brightness, 100);
  }
}

// Where each transition leaves the screen: a show ends on the scene's picture except for the wave
// (strength 1 still shifts rows by a pixel), an erase always leaves it black.
TEST(ScreenTransition, EveryTransitionEndsOnTheNewPicture) {
  for (int t = 0; t <= 19; ++t) {
    RecordingHost host;
    host.ShowOldPicture();
    SeedRandom(7);
    host.Show(t);
    if (t != 18) {
      EXPECT_TRUE(SamePixels(host.presented.back(), host.ScenePicture())) << "show " << t;
    }
    EXPECT_EQ(host.board.Brightness, 100) << t;
    host.ResetRecord();
    host.Erase(t);
    EXPECT_EQ(host.board.Brightness, 0) << t;
    EXPECT_TRUE(AllBlack(host.board)) << "erase " << t;
  }
}

// Numbers 1 to 8 copy their rows, columns and blocks in every step, lagging or not, so they finish
// their picture even when nothing was presented; the moving pictures of 9 to 18 are skipped, so the
// board keeps the old picture.
TEST(ScreenTransition, WhileLaggingOnlyTheCopyingTransitionsChangeTheBoard) {
  for (int t = 1; t <= 18; ++t) {
    RecordingHost host;
    host.ShowOldPicture();
    const TTesselBoard old = host.board;
    host.lagging = true;
    host.Show(t);
    EXPECT_TRUE(host.presented.empty()) << t;
    EXPECT_EQ(host.frames, 41) << t;
    EXPECT_TRUE(SamePixels(host.board, t <= 8 ? host.ScenePicture() : old)) << t;
  }
}

TEST(ScreenTransition, DissolveOrdersMirrorEachOtherAndFollowTheSeed) {
  // The upward dissolve is the downward one mirrored: the same swaps on the reversed order.
  SeedRandom(5);
  const TDissolveOrder down = MakeDissolveOrder(2);
  SeedRandom(5);
  const TDissolveOrder up = MakeDissolveOrder(3);
  for (int k = 0; k < DissolveBlocks; ++k) ASSERT_EQ(up[k], 4799 - down[k]) << k;
  // The order comes from the seeded generator.
  SeedRandom(5);
  const TDissolveOrder first = MakeDissolveOrder(1);
  SeedRandom(6);
  EXPECT_NE(MakeDissolveOrder(1), first);
  SeedRandom(5);
  EXPECT_EQ(MakeDissolveOrder(1), first);
}

// Steps 0 to 39 copy 120 blocks each, in the order's sequence: after step k exactly the first 120
// (k + 1) blocks of the order show the new picture.
TEST(ScreenTransition, DissolveStepsCopyTheOrderedBlocks) {
  TTesselBoard from(W, H), to(W, H), board(W, H);
  to.FillRect({0, 0, W, H}, 0xFFFFFF);
  SeedRandom(3);
  const TTransitionPainter painter(TTransitionDirection::Show, 1, from, to);
  std::vector<bool> copied(DissolveBlocks);
  for (int step = 0; step < TransitionSteps; ++step) {
    painter.PaintStep(step, board);
    for (int k = step * 120; k < std::min(step * 120 + 120, DissolveBlocks); ++k) copied[painter.Order()[k]] = true;
    int wrong = 0;
    for (int n = 0; n < DissolveBlocks; ++n)
      for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
          const uint16_t p = board.ScanLine(n / 80 * 4 + row)[n % 80 * 4 + col];
          wrong += (p != 0) != copied[n];
        }
    ASSERT_EQ(wrong, 0) << "step " << step;
  }
}

TEST(ScreenTransition, CrossFadeStartsOnTheOldAndEndsOnTheNewPicture) {
  TTesselBoard from(W, H), to(W, H), board(W, H);
  // Every 16-bit value against its complement.
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      from.ScanLine(y)[x] = static_cast<uint16_t>(y * W + x);
      to.ScanLine(y)[x] = static_cast<uint16_t>(0xFFFF - (y * W + x));
    }
  CrossFadeStep(0, from, to, board);
  EXPECT_TRUE(SamePixels(board, from));
  CrossFadeStep(40, from, to, board);
  EXPECT_TRUE(SamePixels(board, to));
  // Step 20: H = 128, so (128 from + 129 to) div 256 per channel. Pixel 0 is black against white:
  // red 129 x 31 div 256 = 15, green 129 x 63 div 256 = 31, blue 15.
  CrossFadeStep(20, from, to, board);
  EXPECT_EQ(board.ScanLine(0)[0], 15 << 11 | 31 << 5 | 15);
  // Step 1: H = 256 - Trunc(6.4) = 250. Pixel 0xFFFF (white) against 0 (black).
  from.ScanLine(0)[1] = 0xFFFF;
  to.ScanLine(0)[1] = 0;
  CrossFadeStep(1, from, to, board);
  EXPECT_EQ(board.ScanLine(0)[1], (250 * 31 / 256) << 11 | (250 * 63 / 256) << 5 | (250 * 31 / 256));
}

// The zoom's source rectangle is clamped into the board: with the hero in a corner the first steps
// enlarge that corner of the picture.
TEST(ScreenTransition, ZoomOnAFocusInACornerStaysInsideTheBoard) {
  TTesselBoard from(W, H), to(W, H), board(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      to.ScanLine(y)[x] = static_cast<uint16_t>(y << 9 | x);
      from.ScanLine(y)[x] = static_cast<uint16_t>(~(y << 9 | x));
    }
  // Show, focus (0, 0), step 1: X = 160 div 79 = 2, Y = (2 x -8 x 39 + 120) div 79 = -6, so the 8 x
  // 6 rectangle at (0, 0) covers the board.
  const TTransitionPainter show(TTransitionDirection::Show, 16, from, to, {0, 0});
  show.PaintStep(1, board);
  for (int y = 0; y < H; y += 7)
    for (int x = 0; x < W; x += 9) ASSERT_EQ(board.ScanLine(y)[x], to.ScanLine(y * 6 / H)[x * 8 / W]) << x << "," << y;
  // Erase, focus (319, 247) (the hero's feet at the bottom-right corner), step 39: the rectangle of
  // 8 x 6 is clamped to the bottom-right corner.
  const TTransitionPainter erase(TTransitionDirection::Erase, 16, from, to, {319, 247});
  erase.PaintStep(39, board);
  for (int y = 0; y < H; y += 7)
    for (int x = 0; x < W; x += 9)
      ASSERT_EQ(board.ScanLine(y)[x], from.ScanLine(234 + y * 6 / H)[312 + x * 8 / W]) << x << "," << y;
  // A focus far outside clamps to the same corner.
  TTesselBoard farOut(W, H);
  TTransitionPainter(TTransitionDirection::Show, 16, from, to, {-500, -500}).PaintStep(1, farOut);
  show.PaintStep(1, board);
  EXPECT_TRUE(SamePixels(farOut, board));
}

}  // namespace

namespace {

// The steps address board rows directly, so boards of another size are refused.
TEST(ScreenTransition, BoardsOfAnotherSizeAreRefused) {
  TTesselBoard small(160, 120), full(W, H);
  EXPECT_THROW(CrossFadeStep(20, small, full, full), EAssertionFailed);
  EXPECT_THROW(TTransitionPainter(TTransitionDirection::Show, 17, full, small), EAssertionFailed);
  const TTransitionPainter painter(TTransitionDirection::Show, 1, full, full);
  EXPECT_THROW(painter.CopyStep(0, small), EAssertionFailed);
  RecordingHost host;
  EXPECT_THROW(EraseScreen(1, host.fromBoard, small, host), EAssertionFailed);
}

}  // namespace
