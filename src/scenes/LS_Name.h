#pragma once
// The name input scene (scene 4): the player types a new name for one actor from a grid of
// characters with two pages. The name event command fills the set-up members and switches to
// scene 4; confirming a name that is not empty gives it to the actor and returns to the field.
// Cancel removes characters and never leaves.

#include "graphics/TesselSheet.h"
#include "scenebase/LcfScene.h"
#include "scenes/NameWindows.h"
#include "script/SceneRequests.h"
#include "windows/GameWindows.h"

class TLcfgPlayerItem;

class TLcfNameScene : public TLcfScene, public TNameOrder {
  // Declared first: the windows below keep a reference to it.
  TWindowContext windowContext_;

 public:
  TLcfNameScene();
  ~TLcfNameScene() override;

  // Releases the windows and the face and clears the set-up members.
  void Reset() override;
  // Sets up on the first step (fading in over 20 frames), then follows the grid. An actor id the
  // game lacks has no name to change: the scene returns to the field at once. Raises the
  // picture loader's error for a face that cannot be read.
  void Step() override;
  // The System picture's background colour, the three windows and the face (once set up).
  void Draw() override;

  // The set-up (ActorId, StartPage, ShowCurrentName) is the name command's order (TNameOrder).

  bool Started = false;
  TLcfWindow FaceWindow;
  TLcfNameViewWindow ViewWindow;
  TLcfNameInputWindow InputWindow;
  TTesselSheet Face{48, 48};

 private:
  void SetUp(TLcfgPlayerItem& actor);
  void LoadFace(const TLcfgPlayerItem& actor);
  void Decide(TLcfgPlayerItem& actor);
  void Leave();
  // A Hangul jamo typed in a Korean game: composed into the name's last syllable (or refused
  // with the buzzer when the name would grow past its bytes).
  void TypeJamo(char32_t jamo);
};
