#include "script/ScriptCommandsScene.h"

#include <cstdint>
#include <string>

#include "audio/Cadence.h"
#include "battle/BattleSetup.h"
#include "data/DataBaseObj.h"
#include "data/LD_Ground.h"
#include "data/LD_Vocabulary.h"
#include "graphics/TesselDraw.h"
#include "scenebase/LcfScene.h"
#include "script/LGD_Scripter.h"
#include "script/ScriptCommands.h"
#include "script/ScriptCommandsFlow.h"
#include "script/ScriptLinks.h"
#include "script/ScriptOperands.h"
#include "windows/MessageWindow.h"
#include "world/LGD_Map.h"
#include "world/LGD_Party.h"
#include "world/LGD_PartyInfo.h"
#include "world/LGD_System.h"
#include "world/RunGlobals.h"

namespace {

// The battle line carries its layout from this parameter count on, its formation and terrain
// from the next; shorter lines take these defaults.
constexpr int kBattleLayoutFrom = 7;
constexpr int kBattleFormationFrom = 8;
constexpr int kDefaultFormation = 1;
constexpr int kDefaultTerrain = 1;
// The shop line lists the goods from this parameter on.
constexpr int kFirstGood = 4;
// The vocabulary's currency unit.
constexpr int kCurrencyTerm = 95;
// The fade of the game over, in brightness steps a frame.
constexpr double kGameOverFadeStep = 3;

TLcfMessageWindow* Window() { return GameScriptLinks().MessageWindow(); }

void SwitchScene(TSceneNumber Scene) {
  if (GameSystem) GameSystem->Scene = Scene;
}

TSceneCommandTargets& Targets() { return SceneCommandTargets(); }

// --- Battle ------------------------------------------------------------------------------------

// The backdrop of the terrain under the hero; a tile without a terrain (or one the database
// lacks) has none, and the battle shows its plain background.
const std::string& TerrainBackdrop(int Terrain) {
  static const std::string kNone;
  const TLcfGroundItem* record = LcfGround ? LcfGround->ItemById(Terrain) : nullptr;
  return record ? record->BackdropName : kNone;
}

// The backdrop of a terrain the event names; raises the missing terrain message.
const std::string& NamedTerrainBackdrop(int Terrain) {
  static const std::string kNone;
  return LcfGround ? LcfGround->Get(Terrain).BackdropName : kNone;
}

int TerrainUnderHero() { return GameHero && GameMap ? GameHero->TerrainId() : 0; }

// The backdrop of the map: the one a command chose for the map's battles, else the terrain's.
void MapBackdrop() {
  if (GameSystem && !GameSystem->BattleBackdrop.empty()) {
    BattleSetup.BackdropName = GameSystem->BattleBackdrop;
    BattleSetup.Terrain = GameSystem->BattleBackdropTerrain;
    return;
  }
  const int terrain = TerrainUnderHero();
  BattleSetup.BackdropName = TerrainBackdrop(terrain);
  BattleSetup.Terrain = terrain;
}

int BattleTroop(const TScriptCall& Call) {
  switch (Call.P(0)) {
    case 0: return Call.P(1);
    case 1: return ScriptVariable(Call.P(1));
    default: return 0;
  }
}

void Battle(TScriptCall& Call) {
  const int count = Call.Line.ParamCount();
  const int layout = count >= kBattleLayoutFrom ? Call.P(6) : 0;
  const int formation = count >= kBattleFormationFrom ? Call.P(7) : kDefaultFormation;
  const int terrain = count >= kBattleFormationFrom ? Call.P(8) : kDefaultTerrain;

  BattleSetup.Troop = BattleTroop(Call);
  switch (Call.P(2)) {
    case 0: MapBackdrop(); break;
    case 1:
      BattleSetup.BackdropName = Call.Line.Text;
      BattleSetup.Formation = formation;
      BattleSetup.Terrain = 0;
      break;
    case 2:
      BattleSetup.BackdropName = NamedTerrainBackdrop(terrain);
      BattleSetup.Terrain = terrain;
      break;
    default: break;
  }
  BattleSetup.CanEscape = Call.P(3) > 0;
  BattleSetup.CanLose = Call.P(4) > 0;
  BattleSetup.FirstStrike = static_cast<uint8_t>(Call.P(5)) != 0;
  BattleSetup.FromEvent = true;
  BattleSetup.ResultTarget = &Call.Frame.Branch(Call.Line.Indent);

  BattleSetup.ScreenDarkAtStart = false;
  if (SceneRequests().Field()) {
    BattleSetup.ScreenDarkAtStart = SceneRequests().StartBattle(layout, BattleSetup.Terrain);
  } else {
    SwitchScene(scBattle);
  }
  // The event chose its layout: a special start that the terrain rolled does not apply.
  BattleSetup.Layout = layout;
  // With escape mode 1 an escape ends the calling script instead of running a case.
  Call.Scripter.EscapeEndsScript = Call.P(3) == 1 ? 1 : 0;
}

// --- Shop, inn, name input ---------------------------------------------------------------------

void Shop(TScriptCall& Call) {
  if (GameSystem) GameSystem->EventMessage = 1;
  if (TShopOrder* shop = Targets().Shop()) {
    shop->ShopKind = Call.P(0);
    shop->ShopMessages = Call.P(1);
    shop->ShopResult = &Call.Frame.Branch(Call.Line.Indent);
    shop->Goods.clear();
    for (int i = kFirstGood; i < Call.Line.ParamCount(); ++i) shop->Goods.push_back(Call.P(i));
  }
  ReleaseMessageWindow();
  SwitchScene(scShop);
}

// The inn texts of a style; a style the vocabulary has no texts for speaks with the first one's.
const TLcfVocabularyInn* InnTexts(int Style) {
  if (!LcfVocabulary) return nullptr;
  const TLcfVocabularyInn* texts = LcfVocabulary->Inn(Style);
  return texts ? texts : LcfVocabulary->Inn(0);
}

// A free inn asks nothing: the prompt rule finds the stay already chosen and the party rests.
void FreeInn(TScriptCall& Call) {
  uint8_t& answer = Call.Frame.Branch(Call.Line.Indent);
  answer = 0;
  TLcfMessageWindow* window = Window();
  if (!window) {
    GameScriptLinks().Inn();
    return;
  }
  window->PriceCheck = true;
  window->Price = 0;
  window->Result = &answer;
}

std::string InnGreeting(const TLcfVocabularyInn& Texts, int Price) {
  const std::string currency = LcfVocabulary ? LcfVocabulary->Term(kCurrencyTerm) : std::string();
  // \$ shows the gold window; byte 01 is a narrow space before the price.
  return "\\$" + Texts.Text(1) + '\x01' + std::to_string(Price) + currency + Texts.Text(2);
}

void Inn(TScriptCall& Call) {
  const int price = Call.P(1);
  if (price == 0) {
    FreeInn(Call);
    return;
  }
  TLcfMessageWindow* window = Window();
  const TLcfVocabularyInn* texts = InnTexts(Call.P(0));
  if (!window || !texts) return;
  if (GameSystem) GameSystem->EventMessage = 1;
  window->Open();
  window->AddLine(InnGreeting(*texts, price));
  if (!texts->Text(3).empty()) window->AddLine(texts->Text(3));
  const int gold = GamePartyInfo ? GamePartyInfo->Gold : 0;
  // A stay the party cannot pay is shown greyed; the window refuses it with the buzzer.
  window->AddChoice((gold < price ? "\\C[3]" : "\\C[0]") + texts->Text(4));
  window->AddChoice("\\C[0]" + texts->Text(5));
  window->CancelResult = 2;
  window->PriceCheck = true;
  window->Price = price;
  Call.Scripter.WaitMessage = 1;
  window->Result = &Call.Frame.Branch(Call.Line.Indent);
}

void NameInput(TScriptCall& Call) {
  if (TNameOrder* name = Targets().Name()) {
    name->ActorId = Call.P(0);
    name->StartPage = Call.P(1);
    name->ShowCurrentName = Call.P(2) != 0;
  }
  ReleaseMessageWindow();
  SwitchScene(scName);
}

// --- Save, menu, game over, title --------------------------------------------------------------

void OpenSaveScreen(TScriptCall&) {
  SwitchScene(scSaveFile);
  if (TSaveOrder* save = SceneRequests().SaveScene()) {
    save->SaveMode = true;
    save->FromMenu = false;
  }
}

void AllowSaving(TScriptCall& Call) {
  if (GameSystem) GameSystem->SaveAllowed = Call.P(0) != 0 ? 1 : 0;
}

void OpenMenu(TScriptCall&) { SwitchScene(scMenu); }

void AllowMenu(TScriptCall& Call) {
  if (GameSystem) GameSystem->MenuAllowed = Call.P(0) != 0 ? 1 : 0;
}

void GameOver(TScriptCall&) {
  if (!GameSystem) return;
  GameSystem->PlayMusic(GameSystem->GetGameOverMusic(), false);
  TLcfScene* current = GameSystem->Scene == scBattle ? Targets().Battle() : SceneRequests().Field();
  if (current) current->FadeOut(kGameOverFadeStep);
  SwitchScene(scGameOver);
}

[[noreturn]] void ReturnToTitle(TScriptCall&) {
  CadenceStopMusic();
  CadenceStopSounds();
  if (GameDraw) GameDraw->Reset();
  throw ETesselDrawReset();
}

// --- Cases ------------------------------------------------------------------------------------

void VictoryCase(TScriptCall& Call) { RunScriptCase(Call, 0); }
void EscapeCase(TScriptCall& Call) { RunScriptCase(Call, 1); }
void DefeatCase(TScriptCall& Call) { RunScriptCase(Call, 2); }
void TradedCase(TScriptCall& Call) { RunScriptCase(Call, 0); }
void NoTradeCase(TScriptCall& Call) { RunScriptCase(Call, 1); }
void StayedCase(TScriptCall& Call) { RunScriptCase(Call, 0); }
void DeclinedCase(TScriptCall& Call) { RunScriptCase(Call, 1); }

}  // namespace

TRequiredLink<TSceneCommandTargets>& SceneCommandTargetsLink() {
  static TRequiredLink<TSceneCommandTargets> link("scene hand-over");
  return link;
}

void RegisterSceneCommands(TScriptCommandTable& Table) {
  Table.Add(10710, &Battle);
  Table.Add(20710, &VictoryCase);
  Table.Add(20711, &EscapeCase);
  Table.Add(20712, &DefeatCase);
  Table.Add(10720, &Shop);
  Table.Add(20720, &TradedCase);
  Table.Add(20721, &NoTradeCase);
  Table.Add(10730, &Inn);
  Table.Add(20730, &StayedCase);
  Table.Add(20731, &DeclinedCase);
  Table.Add(10740, &NameInput);
  Table.Add(11910, &OpenSaveScreen);
  Table.Add(11930, &AllowSaving);
  Table.Add(11950, &OpenMenu);
  Table.Add(11960, &AllowMenu);
  Table.Add(12420, &GameOver);
  Table.Add(12510, &ReturnToTitle);
}
