#pragma once
// The save and load scene (scene 5): the fifteen save slots as windows under a help line. In
// save mode the chosen slot receives the running game; in load mode the chosen slot's game
// replaces it. The title's continue opens it in load mode, the menu's save command and the
// event command in save mode.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "save/SaveFile.h"
#include "scenebase/LcfScene.h"
#include "scenes/SaveWindows.h"
#include "script/SceneRequests.h"
#include "windows/GameWindows.h"

class TLcfSaveFileScene : public TLcfScene, public TSaveOrder {
  // Declared first: the windows below are built on it.
  TWindowContext windowContext_;

 public:
  // The slot whose window is at the top of the list can be 1 to this.
  static constexpr int kLastTopSlot = kSaveSlotCount - 2;
  // Pixels the list moves per frame while it scrolls by one slot.
  static constexpr int kScrollStep = 8;

  TLcfSaveFileScene();
  ~TLcfSaveFileScene() override;

  // Back to the state before the first step: save mode and menu flags off, slot 1.
  void Reset() override;
  // Sets up on the first step (help line, slot windows, starting slot, fade-in), then follows
  // the cursor, Decision and Cancel.
  void Step() override;
  // The slot windows at their scrolled places, the help line, the bands and the scroll arrows.
  void Draw() override;

  TLcfHelpWindow HelpWindow;
  std::array<std::unique_ptr<TLcfSaveFileWindow>, kSaveSlotCount> SlotWindows;
  bool Started = false;
  // SaveMode and FromMenu are the scene's order (TSaveOrder).
  int TopSlot = 1;
  int Selected = 1;
  int FrameCounter = 0;
  int ScrollOffset = 0;  // pixels; moves toward 0 by kScrollStep per frame

  // Told the message of a save that could not be written, of a save file that could not be
  // loaded (gone since the list was read, holding no game or damaged: the load then returns to
  // the title with the game reset), and where a damaged file that a save replaced was kept.
  // Default: standard error.
  std::function<void(const std::string&)> ReportError;

 private:
  void SetUp();
  TLcfSaveFileWindow& Window(int Slot) { return *SlotWindows[static_cast<size_t>(Slot - 1)]; }
  void MoveCursor(int NewSlot);
  void Choose();
  void SaveGame();
  void LoadGame();
  void Cancel();
  void Leave();
};

// The save and load scene of the running game; nullptr outside a run.
extern TLcfSaveFileScene* SaveFileScene;
