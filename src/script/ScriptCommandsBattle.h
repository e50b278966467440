#pragma once
// ScriptCommandsBattle: the event commands of battle events: monsters, backdrop, battle animations, the battle branch,
// ending and fleeing, combos.
//
// The monsters are those of the battle in progress (TLcfBattleRules::Current()); what belongs to the battle scene
// (its backdrop, its animations, its end, the party's flight, the last command given) is reached through
// BattleCommandLinks(), which the battle scene fills while it runs.

#include <cstdint>
#include <functional>
#include <string>

class TScriptCommandTable;

struct TBattleCommandLinks {
  // Another backdrop picture, no terrain.
  std::function<void(const std::string& Name)> ChangeBackdrop = [](const std::string&) {};
  // A battle animation on one battler (its party or troop position) or the whole side (-1).
  std::function<void(int AnimationId, bool OnActors, int Target)> PlayAnimation = [](int, bool, int) {};
  // Ends the battle with the forced result; in the game it does not return.
  std::function<void()> EndBattle = [] {};
  // Every party member able to move flees (the escape then succeeds).
  std::function<void()> PartyFlees = [] {};
  // Monsters whose gauges are full may no longer start.
  std::function<void()> StopMonsters = [] {};
  // The battle allows escape.
  std::function<bool()> CanEscape = [] { return false; };

  // The command given last: the target kind of its action (3 one monster, 4 all monsters), its
  // target index and the actor's id.
  uint8_t LastTargetKind = 0;
  int32_t LastTargetIndex = -1;
  int32_t LastCommandedActor = 0;
};

// The links of the battle in progress; tests set them and put them back with ResetBattleCommandLinks.
TBattleCommandLinks& BattleCommandLinks();
void ResetBattleCommandLinks();

void RegisterBattleCommands(TScriptCommandTable& Table);
