#pragma once
// The debug scene (scene 8) of a test play: lists the game's switches and variables by groups of
// ten, turns switches on and off and takes new variable values. The field scene switches to it
// on F9; a battle runs it in a loop of its own (RunNested) and then carries on where it stopped.

#include <functional>

#include "scenebase/LcfScene.h"
#include "scenes/DebugWindows.h"
#include "windows/GameWindows.h"

class TLcfDebugScene : public TLcfScene {
  // Declared first: the windows below keep a reference to it.
  TWindowContext windowContext_;

 public:
  TLcfDebugScene();
  ~TLcfDebugScene() override;

  // Releases the windows; the position in the lists (Position) is kept.
  void Reset() override;
  // Sets up on the first step, then follows the three windows. Leaving returns to the battle
  // when monsters are present, else to the field, and the map's events choose their pages again.
  void Step() override;
  // The System picture's background colour and the three windows (once set up).
  void Draw() override;
  // The loop a battle runs the scene in, after setting the scene number to 8: input, step, draw
  // when the display keeps up, wait; until the scene number changes.
  void RunNested();

  // The number of monsters of the battle in progress (0 outside a battle); the battle scene sets
  // it to its monster list's count.
  std::function<int()> MonsterCount = [] { return 0; };

  bool Started = false;
  TLcfDebugLeftWindow LeftWindow;
  TLcfDebugRightWindow RightWindow;
  TLcfDebugValueWindow ValueWindow;

 private:
  void SetUp();
  void StepLeft();
  void StepRight();
  void StepValue();
  // Right: the next page of the list, or from its last page the other list's first page.
  void NextPage();
  // Left: the previous page, or from the first page the other list's last page.
  void PreviousPage();
  void RefreshLists();
  void Leave();
  // The id of the right window's row in the current list.
  long long RightId() const;
};

// Where the debug scene stands in its lists, for the whole run.
extern TDebugPosition DebugPosition;
