#pragma once
// ScriptCommandsBattle: the event commands of battle events: monsters, backdrop, battle animations, the battle branch,
// ending and fleeing, combos.
//
// The monsters are those of the battle in progress (TLcfBattleRules::Current()); what belongs to the battle scene
// (its backdrop, its animations, its end, the party's flight, the last command given) is reached through
// BattleCommandLinks(), which the battle scene answers.

#include <cstdint>
#include <string>

#include "platform/RequiredLink.h"

class TScriptCommandTable;

// The command given last: the target kind of its action (3 one monster, 4 all monsters), its
// target index and the actor's id.
struct TLastBattleCommand {
  uint8_t TargetKind = 0;
  int32_t TargetIndex = -1;
  int32_t Actor = 0;
};

class TBattleCommandLinks {
 public:
  virtual ~TBattleCommandLinks() = default;
  // Another backdrop picture, no terrain.
  virtual void ChangeBackdrop(const std::string& Name) = 0;
  // A battle animation on one battler (its party or troop position) or the whole side (-1).
  virtual void PlayAnimation(int AnimationId, bool OnActors, int Target) = 0;
  // Ends the battle with the forced result; in the game it does not return.
  virtual void EndBattle() = 0;
  // Every party member able to move flees (the escape then succeeds).
  virtual void PartyFlees() = 0;
  // Monsters whose gauges are full may no longer start.
  virtual void StopMonsters() = 0;
  // The battle allows escape.
  virtual bool CanEscape() = 0;
  virtual TLastBattleCommand LastCommand() = 0;
};

// The battle scene of the running program; raises EMissingLink until one is linked.
TRequiredLink<TBattleCommandLinks>& BattleCommandLinksLink();
inline TBattleCommandLinks& BattleCommandLinks() { return *BattleCommandLinksLink(); }

void RegisterBattleCommands(TScriptCommandTable& Table);
