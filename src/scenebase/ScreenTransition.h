#pragma once
// Screen transitions: the scene's current picture gives way to black (EraseScreen) or whatever the
// screen shows gives way to the scene's picture (ShowScreen), over 41 frames of a nested frame
// loop. Numbers 0 to 19 are transitions; any other number leaves the picture unchanged for 41
// frames (callers use 20 for "no transition").
//
// The two procedures do not know the scene classes: the scene that runs one implements the small
// TTransitionHost below and hands in its two 320 x 240 boards.

#include <array>
#include <cstdint>

#include "graphics/TesselSheet.h"

// What a transition needs from the scene that runs it. Every call is made on the main thread from
// inside the scene's step.
class TTransitionHost {
 public:
  virtual ~TTransitionHost() = default;
  // The display's back board (GameDraw.Board), 320 x 240.
  virtual TTesselBoard& ScreenBoard() = 0;
  // The scene's Draw: its whole picture into ScreenBoard(), at the board's Brightness.
  virtual void DrawScene() = 0;
  // True when this frame's picture may be drawn: the display lags by less than half its maximum lag
  // (LagCount < MaxLag div 2).
  virtual bool MayDraw() = 0;
  // GameDraw.Present and GameDraw.WaitForNextFrame (which may raise the reset or abort).
  virtual void Present() = 0;
  virtual void WaitForNextFrame() = 0;
  // The scene base's FadeIn / FadeOut: step is the brightness change per frame, in percent.
  virtual void FadeIn(double step) = 0;
  virtual void FadeOut(double step) = 0;
  // Input.Clear: forget presses made while the transition ran.
  virtual void ClearInput() = 0;
  // Where the zoom transition closes or opens, in board pixels: the hero's screen position when the
  // field scene runs, otherwise the screen centre (160, 120).
  virtual TPoint FocusPoint() = 0;
};

// Turns the scene's picture into black with `transition`. Leaves the board's Brightness at 0 and
// the scene drawn into it once more (so black at the next present). Uses `fromBoard` and `toBoard`
// (both 320 x 240) as scratch.
void EraseScreen(int transition, TTesselBoard& fromBoard, TTesselBoard& toBoard, TTransitionHost& host);
// Turns what the screen shows into the scene's picture with `transition`. Every number but 0 sets
// the board's Brightness to 100 first; 0 cross-fades onto a visible screen and fades in (FadeIn(3),
// 34 frames from black) onto a darkened one.
void ShowScreen(int transition, TTesselBoard& fromBoard, TTesselBoard& toBoard, TTransitionHost& host);

// --- Step drawing, shared by the procedures above, the tests and the benchmark -------------------

enum class TTransitionDirection { Erase, Show };

constexpr int TransitionSteps = 41;   // steps 0 to 40, one frame each
constexpr int DissolveBlocks = 4800;  // 80 x 60 blocks of 4 x 4 pixels
using TDissolveOrder = std::array<uint16_t, DissolveBlocks>;

// The block order of dissolve 1 (all random), 2 (sweeping down) or 3 (sweeping up), drawn from
// RandInt; other numbers give row order without drawing.
TDissolveOrder MakeDissolveOrder(int transition);

// The pictures of one transition between two boards, step by step. Holds the dissolve order, built
// (from RandInt) when the painter is made.
class TTransitionPainter {
 public:
  TTransitionPainter(TTransitionDirection direction, int transition, const TTesselBoard& fromBoard,
                     const TTesselBoard& toBoard, TPoint focus = {160, 120});

  // The copies from the incoming board that numbers 1 to 8 make in `step`; every step makes them,
  // lagging or not, so that these transitions always finish their picture. Other numbers do nothing
  // here.
  void CopyStep(int step, TTesselBoard& board) const;
  // The picture of `step` for numbers 9 to 18, drawn only when the display keeps up. The mosaic
  // draws one RandInt per call. Other numbers do nothing here.
  void DrawStep(int step, TTesselBoard& board) const;
  // Both of the above, as a step that is not lagging.
  void PaintStep(int step, TTesselBoard& board) const {
    CopyStep(step, board);
    DrawStep(step, board);
  }

  const TDissolveOrder& Order() const { return order_; }

 private:
  TTransitionDirection direction_;
  int transition_;
  const TTesselBoard& from_;
  const TTesselBoard& to_;
  TPoint focus_;
  TDissolveOrder order_;
};

// Step 0 to 40 of the cross-fade: every pixel of `board` becomes, channel by channel, (H x from +
// (257 - H) x to) div 256 with H = 256 - Trunc(step x 6.4). Step 0 gives `from`, step 40 exactly
// `to`.
void CrossFadeStep(int step, const TTesselBoard& from, const TTesselBoard& to, TTesselBoard& board);
