#pragma once
// BattleActions: the rules of a battle as state and arithmetic, without
// windows, drawing or waiting (`TLcfBattleRules`). The battle scene owns one
// for the battle in progress and drives it: on top of the sides and their
// gauges (BattleSides) it runs the queued actions: every basic action, the
// hit, evasion, critical and damage rules, skills, items and escape.
// What the rules want from the scene (sounds, message lines, screen flashes,
// animations, switches, battle events) goes through TLcfBattleHooks.
//
// Divisions truncate toward zero and every chance is drawn from RandInt, so a
// fixed seed replays a battle exactly.

#include <string>
#include <vector>

#include "battle/BattleSides.h"

class TLcfSkillItem;
class TLcfItemItem;

// The value of a skill's effect on a target, the same in and out of battle: the power, the
// user's attack and spirit by the skill's rates, less the target's defence and spirit for a skill
// aimed at the other side (unless it ignores them), never below 0, times the target's attribute
// rates, then the skill's variance (drawn from RandInt).
int SkillEffectValue(const TLcfgUnitItem& User, const TLcfSkillItem& Skill, const TLcfgUnitItem& Target);

class TLcfBattleRules : public TLcfBattleSides {
 public:
  static constexpr int kMaxDamage = 9999;
  static constexpr int kMaxChange = 999;
  // Swings of one hand in one turn, at most.
  static constexpr int kMaxSwings = 99;

  // Becomes the battle in progress (Current) until destroyed.
  TLcfBattleRules(TLcfgPartyInfo& Party, TLcfgMonster& Monsters);
  ~TLcfBattleRules();
  TLcfBattleRules(const TLcfBattleRules&) = delete;
  TLcfBattleRules& operator=(const TLcfBattleRules&) = delete;
  // The battle in progress, or nullptr.
  static TLcfBattleRules* Current();

  // Starts and finishes the action at the head of the queue; false when the
  // queue is empty or its head is an actor whose action became invalid: that
  // actor keeps its place until it is given a new command (QueueCommand).
  bool ExecuteNextAction();
  // A battler's action that can no longer run: a skill it cannot use, an item
  // the party neither holds nor wears, or an ally beyond the party.
  bool ActionInvalid(const TLcfgUnitItem& Unit) const;
  // Queues a battler's command (QueueAction); an actor whose earlier action
  // could not run keeps its place in the queue with the new one.
  void QueueCommand(TLcfgUnitItem& Unit);
  // Runs one battler's queued action at once: BeginAction, PerformAction and
  // FinishAction; an invalid action is dropped (ActState 0).
  void RunAction(TLcfgUnitItem& Unit);
  // The start of an action: random-attack and automatic choices (made once
  // here), the acting flash, the states' ageing; false when the battler has
  // nothing to do or fell (its ActState is then 0).
  bool BeginAction(TLcfgUnitItem& Unit);
  // The action by kind, every swing or cast at once.
  void PerformAction(TLcfgUnitItem& Unit);
  // The end of an action: the first strike is used up, a monster action's
  // switches are set.
  void FinishAction(TLcfgUnitItem& Unit);
  // One swing of an actor's hand in use (CurrentHand): the weapon's MP cost,
  // then the blow on the target (or every monster for a weapon that attacks
  // all). A thrown weapon aimed monster by monster names the troop position
  // of this throw in `TroopPosition` (-1 otherwise).
  void ActorSwing(TLcfgPlayerItem& Actor, int TroopPosition);
  // One cast of an actor's skill: its name, its MP cost and its effects.
  void ActorCast(TLcfgPlayerItem& Actor);

  // --- Damage and hit rules
  // -------------------------------------------------------------
  bool AttackerBonus(const TLcfgUnitItem& Attacker) const;
  bool TargetReduction(const TLcfgUnitItem& Target) const;
  int PhysicalDamage(const TLcfgUnitItem& Attacker, const TLcfgUnitItem& Target) const;
  int HandDamage(const TLcfgPlayerItem& Actor, const TLcfgUnitItem& Target) const;
  // Miss chance in percent of a physical blow (before the cannot-act rule).
  double MissChance(const TLcfgUnitItem& Attacker, const TLcfgUnitItem& Target, bool HandBlow) const;
  // Critical chance in percent of a physical blow: the attacker's rate, none
  // against a guarded target or one of its own side.
  double CriticalChance(const TLcfgUnitItem& Attacker, const TLcfgUnitItem& Target) const;
  // d + RandInt(w + 1) - w / 2 with w = max(1, d * Percent / 10) (Percent in
  // tenths); d itself when below 1.
  static int Vary(int Damage, int Tenths);
  int SkillValue(const TLcfgUnitItem& User, const TLcfSkillItem& Skill, const TLcfgUnitItem& Target) const;

  // --- Blows and effects (each answers whether it took effect)
  // ------------------------------------------
  void AttackTarget(TLcfgUnitItem& Attacker, TLcfgUnitItem& Target);
  void HandAttack(TLcfgPlayerItem& Actor, TLcfgUnitItem& Target);
  // Swings of the hand in use this turn: the weapon motion's repeats + 1,
  // doubled for a double-attack weapon, times the combo count of the actor's
  // combo command.
  static int SwingsOfHand(const TLcfgPlayerItem& Actor);
  bool SkillOnTarget(TLcfgUnitItem& User, const TLcfSkillItem& Skill, TLcfgUnitItem& Target);
  bool ItemOnTarget(TLcfgUnitItem& User, const TLcfItemItem& Item, TLcfgUnitItem& Target);
  bool DealDamage(TLcfgUnitItem& Target, int Amount, int Release, int Chance);
  bool Heal(TLcfgUnitItem& Target, int Amount, int Chance);
  // Which: 1 MP, 2 attack, 3 defence, 4 spirit, 5 agility.
  bool LowerStat(TLcfgUnitItem& Target, int Which, int Chance, int Amount);
  bool RaiseStat(TLcfgUnitItem& Target, int Which, int Chance, int Amount);
  bool AbsorbHp(TLcfgUnitItem& User, TLcfgUnitItem& Target, int Chance, int Amount);
  bool AbsorbMp(TLcfgUnitItem& User, TLcfgUnitItem& Target, int Chance, int Amount);
  bool InflictState(TLcfgUnitItem& Target, int StateId, int Chance);
  bool CureState(TLcfgUnitItem& Target, int StateId, int Chance);
  bool LowerResistance(TLcfgUnitItem& Target, int AttributeId, int Chance);
  bool RaiseResistance(TLcfgUnitItem& Target, int AttributeId, int Chance);
  void ShowMiss(TLcfgUnitItem& Target);

  // --- Actions
  // --------------------------------------------------------------------------
  void BasicAction(TLcfgUnitItem& Unit);
  // A skill used by the battler on the targets of its action. FromItem: no MP
  // cost and no name.
  void UseSkill(TLcfgUnitItem& User, int SkillId, bool FromItem, bool ShowName);
  void UseItem(TLcfgPlayerItem& Actor);
  // The party's escape; true when it succeeded (the chance rises by 10 on a
  // failure).
  bool TryEscape();

 private:
  // Applies the death of a battler left with 0 HP.
  void CheckDeath(TLcfgUnitItem& Target);
  void MonsterAttack(TLcfgMonsterItem& Monster, bool Twice);
  void ActorAttack(TLcfgPlayerItem& Actor);
  void SelfDestruct(TLcfgMonsterItem& Monster);
  void MonsterEscape(TLcfgMonsterItem& Monster);
  // The targets of a battler's action (after retargeting the dead).
  std::vector<TLcfgUnitItem*> ActionTargets(TLcfgUnitItem& User, bool ReviveAllies);
  void ApplySkillTo(TLcfgUnitItem& User, const TLcfSkillItem& Skill, std::vector<TLcfgUnitItem*> Targets);
  void WeaponStates(TLcfgPlayerItem& Actor, TLcfgUnitItem& Target, bool CurrentHandOnly);
  int MissChanceBase(const TLcfgUnitItem& Attacker) const;
  bool RowRuleApplies(int TargetRow) const;
};
