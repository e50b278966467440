#pragma once
// The title scene (scene 6): once per run the program's logo, then the game's
// title picture with its music and a command window of three entries: new game,
// continue, shut down. Every game reset comes back here.

#include <functional>
#include <memory>

#include "graphics/TesselSheet.h"
#include "scenebase/LcfScene.h"
#include "windows/GameWindows.h"

class TLcfTitleScene : public TLcfScene {
 public:
  // The command window's entries.
  enum : int { tcNewGame = 0, tcContinue = 1, tcShutDown = 2 };

  TLcfTitleScene();
  ~TLcfTitleScene() override;

  // Back to the state before the first step: the next step sets the scene up
  // afresh.
  void Reset() override;
  // Sets up on the first step (logo, picture, music, window), then follows the
  // command window. Raises the picture loader's error for a title picture that
  // cannot be read.
  void Step() override;
  // Background colour, the logo or title picture, the command window (once set
  // up).
  void Draw() override;

  TTesselSheet Sheet;
  std::unique_ptr<TLcfWindow> CommandWindow;
  bool Started = false;      // set up since the last reset
  bool Fresh = true;         // entered from a game reset rather than from the load screen
  bool CanContinue = false;  // some save slot holds a game

  // Whether any save slot holds a game (the first slot whose header reads with
  // a save time above 0). The main window links it to the save data; until
  // then no slot counts.
  std::function<bool()> FindSavedGame = [] { return false; };

 private:
  void SetUp();
  void ShowLogoSequence();
  // The window's width for the three commands, from the longest of their terms.
  static int CommandWindowWidth();
  void SetUpCommandWindow(int x, int width);
  void NewGame();
  void Continue();
  void ShutDown();
  // Fades out, blacks the screen and resets the scene for its next entry.
  void LeaveTitle();

  TWindowContext windowContext_;
};
