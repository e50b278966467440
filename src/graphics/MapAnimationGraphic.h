#pragma once
// MapAnimationGraphic: a battle animation as the screen effects play it on the map (its frames,
// flashes, sounds and drawing), implemented by the animation graphic (GR_Animation) and by the
// screen effects' own timing-only graphic (LGD_Screen).

#include "graphics/TesselSheet.h"

// A flash colour (0 to 31 a channel) and level (0 to 32).
struct TFlashColor {
  int Red = 0, Green = 0, Blue = 0, Level = 0;
  bool operator==(const TFlashColor&) const = default;
};

// The battle animation that plays on the map, as the screen effects use it: the battle
// animation graphic provides it. Frames are 0-based indexes into the animation's frame list.
class TMapAnimationGraphic {
 public:
  virtual ~TMapAnimationGraphic() = default;
  // Takes the database animation `AnimationId` (not mirrored, with its timings). Raises
  // "Event script referenced a battle animation that does not exist." for a missing one.
  virtual void Load(int AnimationId) = 0;
  // The size of the loaded animation's frame list (0 before a load).
  virtual int FrameCount() const = 0;
  // The flash of the screen and of the target on frame `Frame` (level 0: none).
  virtual TFlashColor ScreenFlash(int Frame) const = 0;
  virtual TFlashColor TargetFlash(int Frame) const = 0;
  // Plays the sounds of the timings of frame `Frame`.
  virtual void PlaySounds(int Frame) = 0;
  // Draws frame `Frame` around (X, Y) of `Board`.
  virtual void DrawFrame(TTesselBoard& Board, int X, int Y, int Frame) = 0;
  // The animation covers the whole screen once (scope 1) instead of playing on its target.
  virtual bool CoversScreen() const = 0;
  // How far above the target's screen point the animation is anchored: 24 for the top, 12 for
  // the middle, 0 for the bottom.
  virtual int AnchorLift() const = 0;
};
