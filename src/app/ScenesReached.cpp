#include "app/ScenesReached.h"

#include "battle/BattleSetup.h"
#include "scenebase/LcfScene.h"
#include "scenes/LS_Battle.h"
#include "scenes/LS_SaveFile.h"
#include "windows/MessageWindow.h"
#include "world/LGD_System.h"

const char* const TScenesReached::ReportOrder[] = {"title", "field",  "menu",     "save",  "load", "shop",
                                                   "name",  "battle", "gameover", "debug", nullptr};

std::string TScenesReached::CurrentSceneName() {
  switch (GameSystem->Scene) {
    case scField: return "field";
    case scMenu: return "menu";
    case scBattle: return "battle";
    case scShop: return "shop";
    case scName: return "name";
    case scSaveFile: return SaveFileScene && !SaveFileScene->SaveMode ? "load" : "save";
    case scTitle: return "title";
    case scGameOver: return "gameover";
    case scDebug: return "debug";
    default: return "";
  }
}

std::string_view TScenesReached::CurrentWait() {
  if (MessageWindow && MessageWindow->IsShowing()) return "message";
  if (GameSystem->Scene == scBattle && BattleScene && BattleScene->PartyCommandWindow.Active &&
      BattleScene->PartyCommandWindow.IsReady())
    return "party";
  return "";
}

void TScenesReached::FrameEnded() {
  // The first frames of a run are the reset's black frames, under whatever scene number the
  // state starts with: following starts with the title (or the battle of a battle test).
  if (!begun_) {
    if (GameSystem->Scene != scTitle && GameSystem->Scene != scBattle) return;
    begun_ = true;
  }
  const std::string name = CurrentSceneName();
  if (name != current_) {
    current_ = name;
    host_.SceneChanged(name);
    if (GameSystem->Scene == scBattle) troops_.insert(BattleSetup.Troop);
  }
  host_.SceneWaitsFor(CurrentWait());
  // The save scene counts once it has set itself up: its mode is settled then (a game reset
  // leaves the scene number standing for a few frames after clearing the mode).
  const bool settled = GameSystem->Scene != scSaveFile || (SaveFileScene && SaveFileScene->Started);
  if (!name.empty() && settled) reached_.insert(name);
}

std::string TScenesReached::Report() const {
  std::string report = "scenes reached:";
  for (const char* const* name = ReportOrder; *name; ++name)
    if (reached_.count(*name)) report += std::string(" ") + *name;
  if (!troops_.empty()) {
    report += "\nbattles fought: troops";
    for (int troop : troops_) report += " " + std::to_string(troop);
  }
  return report;
}
