#pragma once
// The scene base: the scene numbers the main loop dispatches on, `TLcfScene`
// with its two transition boards and the nested frame loops every scene shares
// (Frame, FadeIn, FadeOut, Flash, the screen transitions), and the fast-forward
// pacing that every frame loop goes through.
//
// Scenes reach the display and the input through the globals GameDraw and
// Input.

#include <cstdint>
#include <functional>

#include "graphics/TesselSheet.h"
#include "platform/Host.h"
#include "scenebase/ScreenTransition.h"
#include "world/SceneNumber.h"

class TTesselDraw;

// While Tab is held the game runs up to FastForward::Speed logic frames per
// shown frame: the other frames are neither drawn nor waited for (events are
// still taken in). Music keeps its own speed because the audio follows the
// clock, which only moves in the waits.
class TFastForward {
 public:
  static constexpr int Speed = 4;
  TFastForward(platform::Host& host, TTesselDraw& draw) : host_(host), draw_(draw) {}

  // True when the frame now ending will be neither drawn nor waited for.
  bool SkipsThisFrame() const;
  // Ends the frame: GameDraw.WaitForNextFrame, or on a skipped frame only the
  // event pump.
  void WaitForNextFrame();

 private:
  platform::Host& host_;
  TTesselDraw& draw_;
  int skipped_ = 0;
};

// The fast-forward pacer of the running game; nullptr outside a run (frames are
// then plain).
extern TFastForward* GameFastForward;

// True when the frame now ending may be drawn: the display keeps up (LagCount <
// MaxLag div 2) and fast-forward does not skip it.
bool FrameMayDraw();
// Ends a frame through the fast-forward pacer (plain GameDraw.WaitForNextFrame
// without one).
void EndFrame();

class TLcfScene;

// One pass of the main loop: count the frame in GameSystem.FrameCount, update
// the input, step the scene numbered GameSystem.Scene (found through `sceneOf`;
// a number from 0 to 8 without a scene hands over to the title, any other steps
// nothing), then, unless the step changed the scene, draw and present when
// FrameMayDraw (or the scene forces it) and end the frame.
void RunScenePass(const std::function<TLcfScene*(int number)>& sceneOf);

class TLcfScene : public TTransitionHost {
 public:
  TLcfScene();
  ~TLcfScene() override = default;
  TLcfScene(const TLcfScene&) = delete;
  TLcfScene& operator=(const TLcfScene&) = delete;

  // Clears both boards; scenes extend it to drop their own state (every game
  // reset).
  virtual void Reset();
  // The scene's whole picture into GameDraw.Board.
  virtual void Draw() = 0;
  // One frame of the scene's logic; may run nested frame loops through the
  // helpers below.
  virtual void Step() = 0;
  // The field scene asks the main loop to draw even while the display lags.
  virtual bool ForceDraw() const { return false; }

  // Draw and Present unless lagging; then wait for the next frame in every
  // case.
  void Frame();
  // Brightness up to 100 by `step` per frame (3 takes 34 frames from black),
  // then Draw, Present and Input.Clear.
  void FadeIn(double step) override;
  // The same down to 0.
  void FadeOut(double step) override;
  // Two flashes from brightness 200 down to 110 in ten frames each, then back
  // to 100.
  void Flash();
  void ShowScreen(int transition);
  void EraseScreen(int transition);

  // --- What the transitions ask ---
  TTesselBoard& ScreenBoard() override;
  void DrawScene() override { Draw(); }
  bool MayDraw() override { return FrameMayDraw(); }
  void Present() override;
  void WaitForNextFrame() override { EndFrame(); }
  void ClearInput() override;
  TPoint FocusPoint() override { return {160, 120}; }

  TTesselBoard FromBoard{320, 240};
  TTesselBoard ToBoard{320, 240};
};
