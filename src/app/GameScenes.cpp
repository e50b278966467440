/*
 * Builds the scenes of the running game and the run-time objects beside them, then publishes raw
 * pointers to them through globals and links so the interpreter, the world and the scenes can
 * reach one another. The scenes are wired to each other through callbacks: the menu to the save
 * scene, the battle to the foreground interpreter and the debug scene, and the world state's
 * encounters to the battle set-up. The construction order matters because later steps read
 * pointers made earlier. The destructor unhooks every link and clears only those globals that
 * still point at this instance's objects.
 */
#include "app/GameScenes.h"

#include <utility>

#include "app/BattleTest.h"
#include "app/GameMain.h"
#include "app/GameScriptLinks.h"
#include "battle/BattleSetup.h"
#include "data/DataBaseObj.h"
#include "data/LD_CmnEvent.h"
#include "data/LD_Map.h"
#include "input/MultiInput.h"
#include "save/GameState.h"
#include "save/SaveData.h"
#include "scenebase/LcfScene.h"
#include "scenes/LS_Battle.h"
#include "scenes/LS_Debug.h"
#include "scenes/LS_Field.h"
#include "scenes/LS_Menu.h"
#include "scenes/LS_Name.h"
#include "scenes/LS_SaveFile.h"
#include "scenes/LS_Shop.h"
#include "script/LGD_Scripter.h"
#include "script/ScriptCommandsScene.h"
#include "windows/GameWindowContext.h"
#include "world/LGD_Panorama.h"
#include "world/LGD_Party.h"
#include "world/LGD_Picture.h"
#include "world/LGD_Screen.h"
#include "world/LGD_System.h"

TForegroundInterpreter::TForegroundInterpreter() : Scripter(std::make_unique<TLcfgScripter>()) {}
TForegroundInterpreter::~TForegroundInterpreter() = default;
bool TForegroundInterpreter::IsBusy() const { return Scripter->IsBusy(); }
void TForegroundInterpreter::RunFrame() { Scripter->Run(); }

TGameScenes::TGameScenes(TMultiInput& input, TOptions options) {
  FillGameWindowContext(windowContext_);
  // The message context asks for the hero's screen Y at each use, and answers 0 while there is no
  // hero.
  messageContext_ = GameMessageContext([] { return GameHero ? GameHero->ScreenY() : 0; });
  messagePool_ = std::make_unique<TLcfMessagePool>();
  MessagePool = messagePool_.get();
  messageWindow_ = std::make_unique<TLcfMessageWindow>(windowContext_, messageContext_);
  MessageWindow = messageWindow_.get();

  screen_ = std::make_unique<TLcfgScreen>();
  GameScreen = screen_.get();
  pictures_ = std::make_unique<TLcfgPicture>();
  GamePictures = pictures_.get();
  panorama_ = std::make_unique<TLcfgPanorama>();
  GamePanorama = panorama_.get();

  // The world's map interpreter is the member foreground_ itself, so it lives exactly as long as
  // this object.
  MapInterpreter = &foreground_;

  field_ = std::make_unique<TLcfFieldScene>();
  FieldScene = field_.get();
  FieldScene->DebugKeyHeld = options.DebugKeyHeld;
  menu_ = std::make_unique<TLcfMenuScene>();
  // The menu's save command opens the save scene, which returns to the menu.
  menu_->OpenSaveScreen = [] {
    SaveFileScene->SaveMode = true;
    SaveFileScene->FromMenu = true;
  };
  // Reads and clears the flag in one step, so a return to the menu is taken once: true comes back
  // as true and leaves false, and a second call gives false.
  menu_->TakeSaveReturn = [] { return std::exchange(SaveFileScene->FromMenu, false); };
  shop_ = std::make_unique<TLcfShopScene>();
  name_ = std::make_unique<TLcfNameScene>();
  // The debug scene must exist before CreateBattle, which copies its pointer into the battle and
  // gives it a monster count that reads the battle.
  debug_ = std::make_unique<TLcfDebugScene>();
  CreateBattle(options);
  CreateSaves(options);
  // Comes after CreateBattle, because the links keep the battle pointer, which is null before it.
  scriptLinks_ = std::make_unique<TGameScriptLinks>(TGameScriptLinks::TParts{
      messageWindow_.get(), messagePool_.get(), &input, battle_.get(), options.TestPlay, options.StopKeyHeld});
  GameScriptLinksLink().Set(scriptLinks_.get());
  SceneCommandTargetsLink().Set(this);
  SceneRequestsLink().Set(&sceneRequestAnswers_);
}

TShopOrder* TGameScenes::Shop() { return shop_.get(); }
TNameOrder* TGameScenes::Name() { return name_.get(); }
TLcfScene* TGameScenes::Battle() { return battle_.get(); }

void TGameScenes::CreateBattle(const TOptions& options) {
  battle_ = std::make_unique<TLcfBattleScene>();
  BattleScene = battle_.get();
  BattleCommandLinksLink().Set(battle_.get());
  battle_->DebugScene = debug_.get();
  // An empty key function is replaced by one that always answers false, so the battle can call it
  // without checking.
  battle_->DebugKeyHeld = options.DebugKeyHeld ? options.DebugKeyHeld : [] { return false; };
  battle_->RefreshMapEvents = [] { GameScriptLinks().RefreshPages(); };
  // An id with no common event, or no loaded common events, pushes nothing; otherwise the event's
  // script is pushed onto the foreground interpreter.
  battle_->CallCommonEvent = [this](int id) {
    const TLcfCommonEventItem* event = LcfCommonEvent ? LcfCommonEvent->ItemById(id) : nullptr;
    if (event) foreground_.Scripter->PushFrame(event->Script);
  };
  debug_->MonsterCount = [this] { return battle_->Monsters.Count(); };
  // Does nothing while GameState is null, so a caller must call it again once the world state
  // exists.
  LinkEncounters();
}

void TGameScenes::LinkEncounters() {
  if (!GameState) return;
  // Each encounter starts from a default set-up: escape allowed, defeat not allowed, formation 0,
  // not from an event. Without a field scene, the layout and the dark-screen flag keep their
  // defaults.
  GameState->SetBattleStarter([](const TEncounterSetup& encounter) {
    BattleSetup = TLcfBattleSetup{};
    BattleSetup.Troop = encounter.TroopId;
    BattleSetup.BackdropName = encounter.Backdrop;
    BattleSetup.Terrain = encounter.Terrain;
    BattleSetup.FirstStrike = encounter.FirstStrike;
    BattleSetup.Formation = 0;
    BattleSetup.CanEscape = true;
    BattleSetup.CanLose = false;
    BattleSetup.FromEvent = false;
    if (!FieldScene) return;
    const TLcfFieldScene::TBattleStart start = FieldScene->StartBattle(0, encounter.Terrain);
    BattleSetup.Layout = start.Layout;
    BattleSetup.ScreenDarkAtStart = start.ScreenWasDark;
  });
}

void TGameScenes::CreateSaves(const TOptions& options) {
  saves_ = std::make_unique<TLcfgSaveData>();
  // Saves read the foreground interpreter's state through this pointer.
  saves_->Interpreter = foreground_.Scripter.get();
  // Noon on 1 January 2000 (days since 30 December 1899): the same save time on every run.
  if (options.Headless) saves_->Clock = [] { return 36526.5; };
  SaveData = saves_.get();
  saveScene_ = std::make_unique<TLcfSaveFileScene>();
  saveScene_->ReportError = options.ReportError;
  SaveFileScene = saveScene_.get();
}

// The links are unset first, so nothing reaches the members while they are destroyed. A global is
// cleared only when it still points here, so a pointer set by someone else stays.
TGameScenes::~TGameScenes() {
  GameScriptLinksLink().Set(nullptr);
  BattleCommandLinksLink().Set(nullptr);
  SceneCommandTargetsLink().Set(nullptr);
  SceneRequestsLink().Set(nullptr);
  // An empty function unhooks the encounter callback, which captures no state of this object.
  if (GameState) GameState->SetBattleStarter({});
  if (SaveFileScene == saveScene_.get()) SaveFileScene = nullptr;
  if (SaveData == saves_.get()) SaveData = nullptr;
  if (FieldScene == field_.get()) FieldScene = nullptr;
  if (MapInterpreter == &foreground_) MapInterpreter = nullptr;
  if (GamePanorama == panorama_.get()) GamePanorama = nullptr;
  if (GamePictures == pictures_.get()) GamePictures = nullptr;
  if (GameScreen == screen_.get()) GameScreen = nullptr;
  if (MessageWindow == messageWindow_.get()) MessageWindow = nullptr;
  if (MessagePool == messagePool_.get()) MessagePool = nullptr;
}

TLcfScene* TGameScenes::SceneOf(int number) const {
  switch (number) {
    case scField: return field_.get();
    case scMenu: return menu_.get();
    case scShop: return shop_.get();
    case scName: return name_.get();
    case scDebug: return debug_.get();
    case scBattle: return battle_.get();
    case scSaveFile: return saveScene_.get();
    default: return nullptr;
  }
}

void TGameScenes::Reset() {
  messagePool_->Clear();
  messageWindow_->Release();
  screen_->Reset();
  // The pictures are replaced rather than reset, so GamePictures must be pointed at the new object
  // at once; the old pointer would dangle.
  pictures_ = std::make_unique<TLcfgPicture>();
  GamePictures = pictures_.get();
  panorama_->Reset();
  foreground_.Scripter->Reset();
  battle_->Reset();
}

void TGameScenes::SetUpBattleTest(const TBattleTestSetup& setup) {
  // Starts from a default set-up, so any field not set here keeps its default; the test's
  // condition becomes the layout.
  BattleSetup = TLcfBattleSetup{};
  BattleSetup.Troop = setup.TroopId;
  BattleSetup.Layout = setup.Condition;
  BattleSetup.Terrain = setup.TerrainId;
  BattleSetup.BackdropName = setup.Backdrop;
  BattleSetup.CanEscape = true;
  // The battle-test flag is set before the battle is reset.
  battle_->BattleTest = true;
  battle_->Reset();
}
