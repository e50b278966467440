#include "app/GameMain.h"

#include <chrono>
#include <cstdio>
#include <new>

#include "app/BattleTest.h"
#include "app/GameScenes.h"
#include "app/InputRecorder.h"
#include "app/ScenarioChecks.h"
#include "app/Screenshot.h"
#include "audio/Cadence.h"
#include "data/DataBaseObj.h"
#include "data/GameTextsCodePage.h"
#include "data/GameTranslation.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "files/GameCodePage.h"
#include "files/GameFiles.h"
#include "files/GameLanguages.h"
#include "graphics/TesselBitmap.h"
#include "platform/CodePage.h"
#include "platform/FileFacts.h"
#include "platform/FileLookup.h"
#include "platform/MessageText.h"
#include "platform/PlayerSettings.h"
#include "platform/Random.h"
#include "platform/SafeFile.h"
#include "platform/TextCodec.h"
#include "platform/UserSettings.h"
#include "platform/VirtualKeys.h"
#include "platform/audio/MidiSynth.h"
#include "save/GameState.h"
#include "save/SaveData.h"
#include "save/SaveFile.h"
#include "scenes/LS_GameOver.h"
#include "scenes/LS_Title.h"
#include "script/LGD_Scripter.h"
#include "shelf/SettingsScene.h"
#include "world/LGD_CmnEvent.h"
#include "world/LGD_System.h"

TLcfTitleScene* TitleScene = nullptr;
TLcfGameOverScene* GameOverScene = nullptr;

namespace {
TGameScenes* GameScenes = nullptr;
}  // namespace

TLcfScene* SceneObject(int number) {
  switch (number) {
    case scTitle: return TitleScene;
    case scGameOver: return GameOverScene;
    default: return GameScenes ? GameScenes->SceneOf(number) : nullptr;
  }
}

namespace {
// The audio front finds music and sounds through the resource lookup; a name
// found nowhere gives no path, so nothing outside the game's folders is opened.
std::string FindAudioFile(const std::string& name, const std::string& folder) {
  return FindResourceFile(name, folder, folder == "Sound" ? SoundExts : MusicExts);
}

uint32_t ClockSeed() {
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace

TFormLcfGameMain::TFormLcfGameMain(platform::Host& host, const PlayerOptions& options)
    : host_(host), options_(options), scenesReached_(host) {}

TFormLcfGameMain::~TFormLcfGameMain() { FormDestroy(); }

void TFormLcfGameMain::FormCreate() {
  gameDraw_ = std::make_unique<TTesselDraw>(host_);
  GameDraw = gameDraw_.get();
  GameDraw->OnMain = [this] { TesselDrawMain(); };
  GameDraw->SetFrameRate(60);
  GameDraw->SetMaxLag(20);
  GameDraw->SetZoomFactor(options_.zoom);
  GameDraw->SetScreenZoom(true);
  GameDraw->OnSettings = [this] {
    if (Input)
      OpenSettingsScene(host_, *GameDraw, *Input, GetPersonalFolder() + "games/", gameSettingsKey_, GameFolder);
  };
  GameDraw->UseMovie = true;
  GameDraw->DescribeError = [this](const std::exception& error) { return DescribeFatalError(error); };

  BattleTestMode = options_.Argument(1) == "BattleTest";
  TestPlayMode = BattleTestMode || options_.Argument(1) == "STJMBPCW";
  ShowLogo = !TestPlayMode;
  ShowTitle = options_.Argument(2) != "HideTitle";
  GameDraw->SetScreenMode(ChooseScreen() == ScreenChoice::Window ? smWindow : smFullScreen);
  UsePlayerSettings();

  const bool writable = platform::FolderWritable(GameFolder);
  ExeReadOnly = ChooseSaveFolder(GameFolder, writable, host_.IsHeadless()) == SaveFolderChoice::InUserFolder;
  GameDraw->ApplicationTitle = DisplayText(ReadGameTitle());
  GameDraw->Initialize();
  ConnectScenarioRun();
}

void TFormLcfGameMain::UsePlayerSettings() {
  std::vector<std::string> problems;
  playerSettings_ = platform::ReadPlayerSettings(problems);
  // The command line's zoom wins; the screen mode was chosen with it above.
  if (options_.zoomGiven) playerSettings_.zoom = options_.zoom;
  playerSettings_.screen =
      GameDraw->ScreenMode() == smWindow ? platform::ScreenMode::Window : platform::ScreenMode::FullScreen;
  ApplyPlayerSettings(playerSettings_, host_, *GameDraw, nullptr);
}

ScreenChoice TFormLcfGameMain::ChooseScreen() const {
  // A choice made on the command line is the one the next plain start remembers.
  if (options_.screen) platform::WriteUserSetting(ScreenModeSetting, ScreenChoiceName(*options_.screen));
  return ChooseScreenMode(options_, platform::ReadUserSetting(ScreenModeSetting));
}

void TFormLcfGameMain::ConnectScenarioRun() {
  frameListener_ = host_.AddFrameListener([this] {
    ++framesDone_;
    if (recorder_) recorder_->FrameEnded();
    // Only a random-input run reports the scenes it reached; other runs need not follow them.
    if (GameSystem && options_.randomInput) scenesReached_.FrameEnded();
  });
  checksConnected_ = true;
  host_.SetScriptCheckRunner(
      [this](const std::vector<platform::ScriptCheck>& due, const platform::PresentedPicture& picture) {
        try {
          RunScenarioChecks(due, picture);
        } catch (const EScenarioCheckFailed& failure) {
          // The run stops the way a closed window stops it, from whatever loop it is in; the report
          // decides the exit status.
          checkFailure_ = failure.what();
          throw ETesselDrawAbort();
        }
      });
  if (options_.randomInput) host_.UseRandomInput(*options_.randomInput);
}

void TFormLcfGameMain::ReportRandomRun() const {
  platform::WriteTerminalLine(stdout,
                              "random input: " + std::to_string(framesDone_) + " frames\n" + scenesReached_.Report());
  std::fflush(stdout);
}

uint32_t TFormLcfGameMain::ChooseSeed() const {
  if (options_.seedGiven) return *options_.seed;
  if (auto recorded = host_.ScriptSeed()) return *recorded;
  return options_.seed ? *options_.seed : ClockSeed();
}

int TFormLcfGameMain::FinishScenarioRun() {
  // The report of a headless run starts with the code page the game's text was read in.
  if (host_.IsHeadless() && !codePageReport_.empty()) {
    platform::WriteTerminalLine(stdout, codePageReport_);
    std::fflush(stdout);
  }
  if (!checkFailure_.empty()) {
    platform::WriteTerminalLine(stderr, "torvel-rt: check failed\n" + checkFailure_);
    return 1;
  }
  if (const std::string unreached = DescribeUnreachedChecks(host_.ScriptChecks(), framesDone_); !unreached.empty()) {
    platform::WriteTerminalLine(stderr, "torvel-rt: check not reached\n" + unreached);
    return 1;
  }
  if (options_.randomInput) ReportRandomRun();
  if (!options_.saveOnExit.empty()) {
    if (!SaveData) {
      platform::WriteTerminalLine(stderr, "torvel-rt: no game state to save in " + options_.saveOnExit);
      return 1;
    }
    try {
      SaveData->FillHeader();
      WriteFileSafely(options_.saveOnExit, SaveData->Encode());
    } catch (const std::exception& error) {
      platform::WriteTerminalLine(stderr, std::string("torvel-rt: ") + error.what());
      return 1;
    }
  }
  return 0;
}

void TFormLcfGameMain::FormShow() {
  GameDraw->Present();
  StartAudio();
  const uint32_t seed = ChooseSeed();
  SeedRandom(seed);
  if (!options_.recordPath.empty()) recorder_ = std::make_unique<TInputRecorder>(options_.recordPath, seed);
  input_ = std::make_unique<TMultiInput>(host_);
  Input = input_.get();
  ApplyPlayerSettings(playerSettings_, host_, *GameDraw, Input);
  GameDraw->OnInputEvent = [this](const platform::Event& event) { OnInputEvent(event); };
  fastForward_ = std::make_unique<TFastForward>(host_, *GameDraw);
  GameFastForward = fastForward_.get();
  LoadGameData();
  // The system state stands in for its owner, the save-state object, until that
  // exists.
  gameSystem_ = std::make_unique<TLcfgSystem>();
  GameSystem = gameSystem_.get();
  GameSystem->OnMusicStarted = [] { GameDraw->ResetTiming(); };
  GameSystem->CreateSystemGraphic(GameDraw->Board);
  CreateScenes();
  started_ = true;
}

void TFormLcfGameMain::CreateScenes() {
  titleScene_ = std::make_unique<TLcfTitleScene>();
  TitleScene = titleScene_.get();
  gameOverScene_ = std::make_unique<TLcfGameOverScene>();
  GameOverScene = gameOverScene_.get();
  // Common events and map events take their parallel interpreters from the script module.
  SetScriptStateFactory(&MakeRegularScripter);
  gameState_ = std::make_unique<TGameState>();
  gameState_->SetInput(Input, TestPlayMode);
  TGameScenes::TOptions scenes;
  scenes.TestPlay = TestPlayMode;
  scenes.Headless = host_.IsHeadless();
  scenes.StopKeyHeld = [this] { return host_.IsKeyDown(platform::vk::F10); };
  scenes.DebugKeyHeld = [this] { return TestPlayMode && host_.IsKeyDown(platform::vk::F9); };
  scenes.ReportError = [this](const std::string& message) { ShowGameMessage(message); };
  gameScenes_ = std::make_unique<TGameScenes>(*Input, std::move(scenes));
  GameScenes = gameScenes_.get();
  TitleScene->FindSavedGame = [] { return AnySavedGame(*SaveData); };
}

void TFormLcfGameMain::OnInputEvent(const platform::Event& event) {
  if (recorder_) recorder_->OnEvent(event);
  Input->OnEvent(event);
  if (event.type == platform::Event::Type::KeyDown && event.key == platform::vk::F8 && !event.repeat) TakeScreenshot();
}

void TFormLcfGameMain::TakeScreenshot() {
  try {
    platform::WriteTerminalLine(stdout, SaveScreenshot(GameDraw->Board));
    std::fflush(stdout);
  } catch (const std::exception& error) {
    // A screenshot that cannot be written is no reason to stop the game.
    platform::WriteTerminalLine(stderr, std::string("torvel-rt: ") + error.what());
  }
}

void TFormLcfGameMain::StartAudio() {
  AudioStartOptions audio;
  audio.audioOutPath = options_.audioOut;
  audio.soundFont = platform::ReadUserSetting("SoundFont");
  // Headless runs are tests and tools: without a chosen SoundFont they take the small one that
  // every test machine has, so their sound is the same everywhere and starts quickly.
  if (audio.soundFont.empty() && host_.IsHeadless()) audio.soundFont = platform::FindSmallGeneralMidiSoundFont();
  audio.findResource = FindAudioFile;
  CadenceStartup(host_, audio);
}

void TFormLcfGameMain::LoadGameData() {
  mapTree_ = std::make_unique<TSTJMBPCWUW>();
  MapTree = mapTree_.get();
  currentMap_ = std::make_unique<TLcfMap>();
  CurrentMap = currentMap_.get();
  ReadNamingTheFile("The map tree \"TORVEL_RT.lmt\"", [] { MapTree->LoadFile(GameDataFile("TORVEL_RT.lmt")); });

  database_ = std::make_unique<TSTJMBPCWUWX>();
  ReadNamingTheFile("The database \"TORVEL_RT.ldb\"", [this] { database_->LoadFile(GameDataFile("TORVEL_RT.ldb")); });
  UseGameCodePage();
  UseGameLanguage();
}

void TFormLcfGameMain::UseGameLanguage() {
  // --language wins over the player's choice for the game; "original" or "" is the game's own.
  const bool fromOption = options_.language.has_value();
  const std::string name = fromOption ? *options_.language : platform::ReadGameLanguageChoice(gameSettingsKey_);
  if (name.empty() || name == kOriginalLanguage) return;
  const std::optional<GameLanguage> language = FindGameLanguage(GameFolder, name);
  if (!language) {
    // A choice remembered for a translation since removed plays the game in its own language.
    if (!fromOption) return;
    std::string known;
    for (const GameLanguage& other : ListGameLanguages(GameFolder))
      known += (known.empty() ? "" : ", ") + other.folderName;
    throw std::runtime_error("The game has no translation \"" + name + "\" (a folder Language/" + name +
                             "/ with PO files); " + (known.empty() ? "it has none." : "it has: " + known + "."));
  }
  TranslationFolder = language->folder;
  platform::SetTextCodePage(language->codePage);
  UseGameTranslation(GameTranslation::Load(*language, *database_));
  codePageReport_ += "\nlanguage: " + language->folderName + " (" + language->displayName + ")";
}

void TFormLcfGameMain::UseGameCodePage() {
  gameSettingsKey_ = GameSettingsKey(GameFolder);
  const CodePageChoice choice =
      ChooseGameCodePage(options_.codePage, platform::ReadGameCodePageChoice(gameSettingsKey_), [this] {
        return DetectGameCodePage(*database_, *MapTree, [](int mapId) { return ReadMapFileIfAny(GameFolder, mapId); });
      });
  platform::SetGameCodePage(choice.codePage);
  GameDraw->ApplicationTitle = DisplayText(ReadGameTitle());
  host_.SetTitle(GameDraw->ApplicationTitle);
  codePageReport_ = DescribeCodePageChoice(choice);
  codePageNote_ = CodePageFailureNote(choice);
}

bool TFormLcfGameMain::FormCloseQuery() {
  if (!GameDraw) return true;
  for (int i = 0; i < 2; ++i) {
    GameDraw->Board.Clear();
    GameDraw->Present();
  }
  CadenceShutdown();
  return true;
}

void TFormLcfGameMain::FormDestroy() {
  // The host outlives the game (the shelf may come back): it keeps nothing of the game's.
  if (frameListener_) host_.RemoveFrameListener(*frameListener_);
  frameListener_.reset();
  if (checksConnected_) host_.SetScriptCheckRunner(nullptr);
  checksConnected_ = false;
  CadenceShutdown();
  if (GameDraw) GameDraw->OnInputEvent = nullptr;
  // The scenes and the world state refer to the database, the input and the system state.
  GameScenes = nullptr;
  gameScenes_.reset();
  gameState_.reset();
  SetScriptStateFactory(nullptr);
  GameFastForward = nullptr;
  fastForward_.reset();
  Input = nullptr;
  input_.reset();
  CurrentMap = nullptr;
  currentMap_.reset();
  MapTree = nullptr;
  mapTree_.reset();
  UseGameTranslation(nullptr);
  TranslationFolder.clear();
  platform::SetTextCodePage(0);
  database_.reset();
  GameSystem = nullptr;
  gameSystem_.reset();
  TitleScene = nullptr;
  titleScene_.reset();
  GameOverScene = nullptr;
  gameOverScene_.reset();
  GameDraw = nullptr;
  gameDraw_.reset();
}

void TFormLcfGameMain::TesselDrawMain() {
  ResetGame();
  while (!BattleTestMode || GameSystem->Scene == scBattle) {
    // Until the battle scene exists, a battle test ends after its set-up.
    if (BattleTestMode && !SceneObject(scBattle)) break;
    RunScenePass(SceneObject);
  }
  // Only a battle test leaves the loop: the program ends as if the window were
  // closed.
  throw ETesselDrawAbort();
}

void TFormLcfGameMain::ResetGame() {
  CadenceStopMusic();
  CadenceStopSounds();
  GameDraw->Board.Clear();
  GameDraw->Board.Brightness = 0;
  GameDraw->Present();
  GameSystem->Reset();
  gameState_->Reset();
  gameScenes_->Reset();
  for (int number : {scField, scMenu, scBattle, scShop, scName, scSaveFile, scTitle, scGameOver}) {
    if (TLcfScene* scene = SceneObject(number)) scene->Reset();
  }
  while (host_.IsKeyDown(platform::vk::F12)) GameDraw->WaitForNextFrame();
  for (int i = 0; i < 20; ++i) GameDraw->WaitForNextFrame();
  if (BattleTestMode) {
    StartBattleTest();
  } else {
    GameSystem->Scene = scTitle;
  }
}

void TFormLcfGameMain::StartBattleTest() {
  GameSystem->Scene = scBattle;
  const TBattleTestSetup setup = PrepareBattleTest(options_);
  FormBattleTestParty(*gameState_->Party);
  gameScenes_->SetUpBattleTest(setup);
  GameSystem->PlayMusic(GameSystem->GetBattleMusic());
  GameSystem->PlaySound(GameSystem->GetBattleStartSound());
}

void TFormLcfGameMain::ShowGameMessage(const std::string& message) {
  // Both hosts write the message to standard error too.
  host_.ShowMessage(GameDraw ? GameDraw->ApplicationTitle : std::string("torvel-rt"), message);
}

std::string TFormLcfGameMain::DescribeFatalError(const std::exception& error) const {
  // A headless run that fails still starts its report with the code page.
  if (host_.IsHeadless() && !codePageReport_.empty()) {
    platform::WriteTerminalLine(stdout, codePageReport_);
    std::fflush(stdout);
  }
  // A file the game names and the player cannot find is most often a name read in the wrong
  // code page: the message says which one was used and how to choose another.
  if (dynamic_cast<const EResourceNotFound*>(&error) && !codePageNote_.empty())
    return std::string(error.what()) + "\n\n" + codePageNote_;
  return error.what();
}

void TFormLcfGameMain::ReportFatalError(const std::string& message) {
  failureMessage_ = message;
  try {
    ShowGameMessage(message);
  } catch (...) {
    // No message box either: standard error has it.
  }
}

int TFormLcfGameMain::Run() {
  int status = 0;
  try {
    FormCreate();
    FormShow();
    status = GameDraw->Run();
    if (status == 0) status = FinishScenarioRun();
  } catch (const ETesselDrawAbort&) {
    status = FinishScenarioRun();
  } catch (const std::bad_alloc& error) {
    ReportFatalError(OutOfMemoryMessage(error));
    status = 1;
  } catch (const std::exception& error) {
    ReportFatalError(DescribeFatalError(error));
    status = 1;
  }
  try {
    FormCloseQuery();
  } catch (const std::exception&) {
    // The screen may be what failed; closing goes on.
  }
  recorder_.reset();
  FormDestroy();
  return status;
}
