#pragma once
// BattleSimulation: a battle run by the rules alone, without the scene: the
// gauges run as in phase 1 with nothing else on screen, every actor decides
// by itself, and each queued action resolves at once. Used to check the rules
// as a whole (a seeded battle gives the same turns every time) and to measure
// them.

#include <functional>
#include <string>

#include "battle/BattleActions.h"

// The scene of a simulated battle: nothing to hear, read or watch, no drawing to place the
// battlers (the records' positions stand), and the game's switches out of reach: each reads off
// and a change is dropped.
class TSimulatedBattle final : public TLcfBattleHooks {
 public:
  void PlaySound(TBattleSound) override {}
  void PlaySkillSound(const TLcfSound&) override {}
  void ShowMessage(const std::string&, int, int) override {}
  void ClearLines() override {}
  void FlashScreen(int, int, int, int, int) override {}
  void PlayAnimation(int, bool, int) override {}
  void WaitForAnimation() override {}
  bool GetSwitch(int) override { return false; }
  void SetSwitch(int, bool) override {}
  void AfterActionEvents() override {}
  bool AutoPlace(TLcfgUnitItem&, int) override { return false; }
  int PictureHeight(const TLcfgMonsterItem&) override { return 0; }
};

struct TBattleSimulation {
  // Stops after this many actions (a battle in which nobody can win).
  int MaxActions = 10000;
  // When set, receives one block of lines per action: who did what to whom,
  // then every battler whose HP, MP or states changed.
  std::function<void(const std::string&)> Log;
  // When set, fills the command of each actor whose gauge is full (its Act) in place of the
  // actor's own automatic choice: a strategy to measure the battle with.
  std::function<void(TLcfBattleRules&, TLcfgPlayerItem&)> ChooseCommand;
};

// Runs the started battle (TLcfBattleRules::StartBattle) until one side falls,
// the party escapes, nobody can act any more or MaxActions actions have run.
TLcfBattleRules::TOutcome SimulateBattle(TLcfBattleRules& Battle, const TBattleSimulation& Options);
