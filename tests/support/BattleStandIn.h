#pragma once
// A stand-in for the battle scene that the rules ask, for tests and benchmarks that run the rules
// without the scene: the system state's switches in a map of its own, and functions a test may
// replace for the battle events after an action and for the drawing's animations and placement.
// Sounds, messages and flashes go nowhere.

#include <functional>
#include <map>
#include <string>

#include "battle/BattleSides.h"

class BattleStandIn final : public TLcfBattleHooks {
 public:
  void PlaySound(TBattleSound) override {}
  void PlaySkillSound(const TLcfSound&) override {}
  void ShowMessage(const std::string&, int, int) override {}
  void ClearLines() override {}
  void FlashScreen(int, int, int, int, int) override {}
  void PlayAnimation(int id, bool onActors, int target) override { playAnimation(id, onActors, target); }
  void WaitForAnimation() override {}
  bool GetSwitch(int id) override { return switches[id]; }
  void SetSwitch(int id, bool on) override { switches[id] = on; }
  void AfterActionEvents() override { afterActionEvents(); }
  bool AutoPlace(TLcfgUnitItem& unit, int index) override { return autoPlace(unit, index); }
  int PictureHeight(const TLcfgMonsterItem& monster) override { return pictureHeight(monster); }

  std::map<int, bool> switches;
  std::function<void()> afterActionEvents = [] {};
  std::function<void(int, bool, int)> playAnimation = [](int, bool, int) {};
  // No drawing places the battlers: the records' positions stand.
  std::function<bool(TLcfgUnitItem&, int)> autoPlace = [](TLcfgUnitItem&, int) { return false; };
  std::function<int(const TLcfgMonsterItem&)> pictureHeight = [](const TLcfgMonsterItem&) { return 0; };
};
