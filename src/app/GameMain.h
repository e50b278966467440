#pragma once
// The main window object: creates the global objects in their order, runs the
// game through the display component, and frees everything in its order when
// the window closes.

#include <memory>
#include <optional>
#include <string>

#include "app/PlayerOptions.h"
#include "app/ScenesReached.h"
#include "graphics/TesselDraw.h"
#include "input/MultiInput.h"
#include "platform/Host.h"
#include "platform/PlayerSettings.h"
#include "scenebase/LcfScene.h"
#include "world/RunGlobals.h"

class TSTJMBPCWUW;
class TLcfMap;
class TSTJMBPCWUWX;
class TLcfgSystem;
class TLcfTitleScene;
class TLcfGameOverScene;

// The scenes that exist so far; the others arrive with their own units.
extern TLcfTitleScene* TitleScene;
extern TLcfGameOverScene* GameOverScene;

// The scene object of a scene number; nullptr for a number without one (yet).
TLcfScene* SceneObject(int number);

class TGameState;
class TGameScenes;
class TInputRecorder;

class TFormLcfGameMain {
 public:
  TFormLcfGameMain(platform::Host& host, const PlayerOptions& options);
  ~TFormLcfGameMain();

  // Creates the display component and reads the command line, the title and the
  // folder's write access.
  void FormCreate();
  // Creates the remaining global objects in their order. Raises what loading
  // the game's files raises.
  void FormShow();
  // Clears the screen to black twice and stops the audio. Closing is always
  // allowed.
  bool FormCloseQuery();
  // Frees the global objects in their order.
  void FormDestroy();
  // The game's main handler, called by the display component: resets the game,
  // then runs the frame loop. Leaves the loop only in a battle test, when the
  // battle is over (or there is no battle scene to run it).
  void TesselDrawMain();
  // Stops the audio, blacks the screen, resets the run-time state and the
  // scenes, waits while F12 is held and 20 frames more, then selects the title
  // or sets up the battle test.
  void ResetGame();

  // The frames already run on this host before the game (the shelf): script checks of those
  // frames were evaluated there.
  void ContinueFrameCount(int frames) { framesDone_ = frames; }
  int FramesDone() const { return framesDone_; }

  // After Run: whether the game's files were loaded and the game began, and the message of the
  // error that ended it (empty after a quit).
  bool Started() const { return started_; }
  const std::string& FailureMessage() const { return failureMessage_; }

  // The whole life of the window: create, show, run, close. Returns the exit
  // status: 0 after a quit, 1 after an error was shown.
  int Run();

 private:
  // Arguments 4 to 7 into the battle's set-up, the test party's music and
  // sound.
  void StartBattleTest();
  // Reads the player's settings (platform/PlayerSettings.h) and applies the display's.
  void UsePlayerSettings();
  // The screen mode of this start (PlayerOptions.h), remembering a mode chosen by option.
  ScreenChoice ChooseScreen() const;
  // F8: the board as a PNG file in the user's picture folder; the path goes to
  // standard output.
  void TakeScreenshot();
  void OnInputEvent(const platform::Event& event);
  // Shows an error that ends the program: standard error (a message box may not
  // be showable) and the host's message.
  void ReportFatalError(const std::string& message);
  // Shows a message of the running game that does not end it (a save that failed).
  void ShowGameMessage(const std::string& message);
  void CreateScenes();
  // Creates and starts the audio front (--audio-out, the SoundFont setting, the
  // resource lookup).
  void StartAudio();
  // Creates the map tree, the current map and the database and loads their
  // files.
  void LoadGameData();
  // Chooses the code page of the game's text (files/GameCodePage.h) once its data is loaded.
  void UseGameCodePage();
  // Plays the translation that --language or the player's choice for the game names.
  void UseGameLanguage();
  // The random seed of the run: --seed, else the seed an input script was recorded with, else
  // the headless default or the clock.
  uint32_t ChooseSeed() const;
  // Script checks, the input recording, the frame count of the run and the scene it is in.
  void ConnectScenarioRun();
  // Ends a run that went well: checks the script left unreached fail it, else --save-on-exit
  // writes the state. Returns the exit status.
  int FinishScenarioRun();
  // A random-input run's frames, the scenes it reached and the troops it fought, on standard
  // output.
  void ReportRandomRun() const;
  // The message of an error that ends the game, with the code page note for a missing file; a
  // headless run prints its code page line first.
  std::string DescribeFatalError(const std::exception& error) const;

  platform::Host& host_;
  PlayerOptions options_;
  std::unique_ptr<TTesselDraw> gameDraw_;
  std::unique_ptr<TMultiInput> input_;
  std::unique_ptr<TSTJMBPCWUW> mapTree_;
  std::unique_ptr<TLcfMap> currentMap_;
  std::unique_ptr<TSTJMBPCWUWX> database_;
  std::unique_ptr<TLcfgSystem> gameSystem_;
  std::unique_ptr<TFastForward> fastForward_;
  std::unique_ptr<TLcfTitleScene> titleScene_;
  std::unique_ptr<TLcfGameOverScene> gameOverScene_;
  std::unique_ptr<TGameState> gameState_;
  std::unique_ptr<TGameScenes> gameScenes_;
  std::unique_ptr<TInputRecorder> recorder_;
  int framesDone_ = 0;  // frames ended so far (as the backend counts them)
  bool started_ = false;
  std::optional<size_t> frameListener_;  // on the host, while the game runs
  bool checksConnected_ = false;
  std::string failureMessage_;
  TScenesReached scenesReached_;
  std::string checkFailure_;  // the report of the script checks that failed
  // The code page chosen and how, the first line of a headless run's report.
  std::string codePageReport_;
  // What a failure report adds about the code page (GameCodePage.h, CodePageFailureNote).
  std::string codePageNote_;
  // The key of the game's own settings (GameSettingsKey), the code page chosen for it among them.
  std::string gameSettingsKey_;
  platform::PlayerSettings playerSettings_;
};
