#pragma once
// The main window object: creates the global objects in their order, runs the game through
// the display component, and frees everything in its order when the window closes.

#include <memory>
#include <string>

#include "graphics/TesselDraw.h"
#include "input/MultiInput.h"
#include "platform/Host.h"
#include "startup/PlayerOptions.h"

class TSTJMBPCWUW;
class TLcfMap;
class TSTJMBPCWUWX;

// Run-wide state set up at start-up.
extern bool BattleTestMode;  // first argument is exactly "BattleTest"
extern bool TestPlayMode;    // BattleTestMode, or the first argument is exactly "STJMBPCW"
extern bool ShowLogo;        // the title scene shows the logo once while set
extern bool ShowTitle;       // the second argument is not exactly "HideTitle"
extern bool ExeReadOnly;     // the game folder cannot be written (saves go elsewhere)

// The global objects (owned by the main window; valid between FormCreate/FormShow and
// FormDestroy).
extern TTesselDraw* GameDraw;
extern TMultiInput* Input;

class TFormLcfGameMain {
 public:
  TFormLcfGameMain(platform::Host& host, const PlayerOptions& options);
  ~TFormLcfGameMain();

  // Creates the display component and reads the command line, the title and the folder's
  // write access.
  void FormCreate();
  // Creates the remaining global objects in their order. Raises what loading the game's files
  // raises.
  void FormShow();
  // Clears the screen to black twice and stops the audio. Closing is always allowed.
  bool FormCloseQuery();
  // Frees the global objects in their order.
  void FormDestroy();
  // The game's main handler, called by the display component.
  void TesselDrawMain();

  // The whole life of the window: create, show, run, close. Returns the exit status.
  int Run();

 private:
  // Creates and starts the audio front (--audio-out, the SoundFont setting, the resource lookup).
  void StartAudio();
  // Creates the map tree, the current map and the database and loads their files.
  void LoadGameData();

  platform::Host& host_;
  PlayerOptions options_;
  std::unique_ptr<TTesselDraw> gameDraw_;
  std::unique_ptr<TMultiInput> input_;
  std::unique_ptr<TSTJMBPCWUW> mapTree_;
  std::unique_ptr<TLcfMap> currentMap_;
  std::unique_ptr<TSTJMBPCWUWX> database_;
};
