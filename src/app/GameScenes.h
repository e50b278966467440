#pragma once
// The scenes of the running game and the run-time objects that live beside the world state: the
// message window and its pool, the screen effects, the pictures, the panorama and the foreground
// interpreter. The main window creates one TGameScenes after the database, the system state and
// the world state exist, and asks it for the scene of each scene number.

#include <memory>

#include "scenes/SceneRequestAnswers.h"
#include "script/ScriptCommandsScene.h"
#include "windows/GameWindows.h"
#include "windows/MessageWindow.h"
#include "world/LGD_Event.h"

class TLcfScene;
class TLcfFieldScene;
class TLcfMenuScene;
class TLcfShopScene;
class TLcfNameScene;
class TLcfDebugScene;
class TLcfBattleScene;
class TLcfSaveFileScene;
class TLcfgSaveData;
class TLcfgScreen;
class TLcfgPicture;
class TLcfgPanorama;
class TLcfgScripter;
class TMultiInput;
class TGameScriptLinks;
struct TBattleTestSetup;

// The foreground interpreter as the world sees it (started map events go to it).
class TForegroundInterpreter : public TLcfgMapScripter {
 public:
  TForegroundInterpreter();
  ~TForegroundInterpreter() override;
  bool IsBusy() const override;
  void RunFrame() override;

  std::unique_ptr<TLcfgScripter> Scripter;
};

class TGameScenes final : public TSceneCommandTargets {
 public:
  // Creates every scene and run-time object and points their globals (FieldScene, MessageWindow, MessagePool,
  // GameScreen, GamePictures, GamePanorama, MapInterpreter) at them. `stopKeyHeld` tells whether F10 is held (it stops
  // the running script in a test play). The save data (`SaveData`) and the save scene come with them; a headless run
  // saves with a fixed time so that its save files are the same on every run. `reportError` shows a message the save
  // scene reports (a save or load that failed).
  struct TOptions {
    bool TestPlay = false;
    bool Headless = false;
    std::function<bool()> StopKeyHeld;   // F10
    std::function<bool()> DebugKeyHeld;  // F9 in a test play
    std::function<void(const std::string&)> ReportError;
  };
  TGameScenes(TMultiInput& input, TOptions options);
  // Clears the globals it set.
  ~TGameScenes();
  TGameScenes(const TGameScenes&) = delete;
  TGameScenes& operator=(const TGameScenes&) = delete;

  // The scene object of a scene number among the field, menu, battle, shop, name, save and debug
  // scenes; nullptr for any other.
  TLcfScene* SceneOf(int number) const;
  // Every scene and run-time object back to its start (a return to the title).
  void Reset();
  // The battle set-up of a battle test (the party is formed already); the battle's end then ends
  // the program.
  void SetUpBattleTest(const TBattleTestSetup& setup);
  // Random encounters of the hero go to the battle: the set-up from the encounter and the field's
  // battle start. Called once the world state exists.
  void LinkEncounters();

  // The hand-over commands fill in the shop and the name input and fade the battle.
  TShopOrder* Shop() override;
  TNameOrder* Name() override;
  TLcfScene* Battle() override;

 private:
  void CreateBattle(const TOptions& options);
  void CreateSaves(const TOptions& options);

  TWindowContext windowContext_;
  TMessageContext messageContext_;
  std::unique_ptr<TLcfMessagePool> messagePool_;
  std::unique_ptr<TLcfMessageWindow> messageWindow_;
  std::unique_ptr<TLcfgScreen> screen_;
  std::unique_ptr<TLcfgPicture> pictures_;
  std::unique_ptr<TLcfgPanorama> panorama_;
  TForegroundInterpreter foreground_;
  TSceneRequestAnswers sceneRequestAnswers_;
  std::unique_ptr<TGameScriptLinks> scriptLinks_;
  std::unique_ptr<TLcfFieldScene> field_;
  std::unique_ptr<TLcfMenuScene> menu_;
  std::unique_ptr<TLcfShopScene> shop_;
  std::unique_ptr<TLcfNameScene> name_;
  std::unique_ptr<TLcfDebugScene> debug_;
  std::unique_ptr<TLcfBattleScene> battle_;
  std::unique_ptr<TLcfgSaveData> saves_;
  std::unique_ptr<TLcfSaveFileScene> saveScene_;
};
