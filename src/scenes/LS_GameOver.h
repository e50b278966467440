#pragma once
// The game-over scene (scene 7): the game-over picture until Decision or Cancel
// is pressed, then a game reset back to the title.

#include "graphics/TesselSheet.h"
#include "scenebase/LcfScene.h"

class TLcfGameOverScene : public TLcfScene {
 public:
  void Reset() override;
  // Loads the picture and fades it in (100 frames) on the first step; Decision
  // or Cancel fades out and resets the game (raises ETesselDrawReset). Raises
  // the picture loader's error for a picture that cannot be read.
  void Step() override;
  // Black, then the picture (once loaded).
  void Draw() override;

  TTesselSheet Sheet;
  bool Loaded = false;
};
