#pragma once
// The run-wide globals that the layers above the world read: the display and the input the
// scenes, windows and commands draw on and read, and the flags the command line sets at
// start-up. The main window sets them while it lives; tests point them at their own objects.

class TTesselDraw;
class TMultiInput;

// Run-wide state set up at start-up.
extern bool BattleTestMode;  // first argument is exactly "BattleTest"
extern bool TestPlayMode;    // BattleTestMode, or the first argument is exactly "STJMBPCW"
extern bool ShowLogo;        // the title scene shows the logo once while set
extern bool ShowTitle;       // the second argument is not exactly "HideTitle"
extern bool ExeReadOnly;     // saves go to the user's data folder (ChooseSaveFolder)

// The global objects (owned by the main window; valid between
// FormCreate/FormShow and FormDestroy).
extern TTesselDraw* GameDraw;
extern TMultiInput* Input;
