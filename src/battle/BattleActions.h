#pragma once
// BattleActions: the rules of a battle as state and arithmetic, without
// windows, drawing or waiting (`TLcfBattleRules`). The battle scene owns one
// for the battle in progress and drives it: the time gauges, the queue of
// actions, the automatic choices of both sides, every basic action, hit,
// evasion, critical and damage rules, skills, items, escape and the rewards.
// What the rules want from the scene (sounds, message lines, screen flashes,
// animations, switches, battle events) goes through TLcfBattleHooks.
//
// Divisions truncate toward zero and every chance is drawn from RandInt, so a
// fixed seed replays a battle exactly.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "battle/LGD_Monster.h"
#include "battle/LGD_Player.h"

class TLcfSkillItem;
class TLcfItemItem;
class TLcfSound;

// Battle layouts.
enum : int { blNormal = 0, blInitiative = 1, blBackAttack = 2, blSurround = 3, blPincer = 4 };

// The system sounds that the rules play.
enum class TBattleSound { Evasion, EnemyDamage, ActorDamage, Collapse, Escape, Item, EnemyAttack };

// What the rules ask of the battle scene. Every hook has a neutral default, so
// that the rules run alone (tests, simulations).
struct TLcfBattleHooks {
  std::function<void(TBattleSound)> PlaySound = [](TBattleSound) {};
  // A skill's own sound (switch skills).
  std::function<void(const TLcfSound&)> PlaySkillSound = [](const TLcfSound&) {};
  // One line in the battle message window, held for a while.
  std::function<void(const std::string&)> ShowMessage = [](const std::string&) {};
  // Empties the battle message window.
  std::function<void()> ClearLines = [] {};
  // Screen flash: colour 0..31 per component, strength, frames.
  std::function<void(int, int, int, int, int)> FlashScreen = [](int, int, int, int, int) {};
  // A battle animation on one battler (Target the party or troop position) or
  // on the whole side (Target -1).
  std::function<void(int AnimationId, bool OnActors, int Target)> PlayAnimation = [](int, bool, int) {};
  // The system state's switches.
  std::function<bool(int)> GetSwitch = [](int) { return false; };
  std::function<void(int, bool)> SetSwitch = [](int, bool) {};
  // After a switch skill or item: the message window closes and the
  // after-action battle events run.
  std::function<void()> AfterActionEvents = [] {};
  // A battler's action is about to run, chosen and aimed (may be left empty).
  std::function<void(const TLcfgUnitItem&)> ActionStarting;
  // Automatic placement (the battle drawing's grid); without it the record's
  // positions are used.
  std::function<void(TLcfgUnitItem&, int Index)> AutoPlace;
  // Height of a monster's picture, for keeping it on screen.
  std::function<int(const TLcfgMonsterItem&)> PictureHeight = [](const TLcfgMonsterItem&) { return 0; };
};

// What a won battle brings.
struct TBattleRewards {
  int Exp = 0;
  int Gold = 0;
  std::vector<int> Items;
};

// One frame of the gauges, as the battle scene sees it.
struct TGaugeFrame {
  // 0 party command, 1 gauges running, 2 actor command input, 4 escaping.
  int Phase = 1;
  bool AnimationPlaying = false;
  // The system state's battle wait setting.
  bool WaitSetting = false;
  bool MonstersMayAct = true;
};

class TLcfBattleRules {
 public:
  static constexpr int kGaugeMax = TLcfgUnitItem::kGaugeMax;
  static constexpr int kMaxDamage = 9999;
  static constexpr int kMaxChange = 999;
  static constexpr int kReadySlots = 4;

  // Becomes the battle in progress (Current) until destroyed.
  TLcfBattleRules(TLcfgPartyInfo& Party, TLcfgMonster& Monsters);
  ~TLcfBattleRules();
  TLcfBattleRules(const TLcfBattleRules&) = delete;
  TLcfBattleRules& operator=(const TLcfBattleRules&) = delete;
  // The battle in progress, or nullptr.
  static TLcfBattleRules* Current();

  // --- Battle start
  // ---------------------------------------------------------------------
  // Builds the monsters, fixes the layout up, arranges both sides, resets the
  // turn counters, fills the starting gauges and computes the escape chance.
  // AutoBattle is the party's "Auto" command.
  void StartBattle(int TroopId, int BattleLayout, bool PartyFirstStrike, bool AutoBattle = false);
  // Both sides turn to face each other (after the start messages).
  void FaceEachOther();
  int EscapeChanceAtStart() const;

  // --- Sides
  // ----------------------------------------------------------------------------
  int ActorCount() const { return Party.MemberCount(); }
  // The actor at a party position, nullptr outside the party.
  TLcfgPlayerItem* ActorAt(int Position) const;
  int MonsterCount() const { return Monsters.Count(); }
  TLcfgMonsterItem* MonsterAtOrNull(int Position) const { return Monsters.Items(Position); }
  // Party or troop position of a battler, -1 when it is in neither.
  int PositionOf(const TLcfgUnitItem& Unit) const;
  // The lowest position of a living battler of the side, -1 when none lives.
  int FirstLivingActor() const;
  int FirstLivingMonster() const { return Monsters.FirstLiving(); }
  int LivingActorCount() const;
  bool AllActorsIncapacitated() const;
  int AverageActorAgility() const;
  // A random living actor, drawn by party positions until one lives (0 when
  // none does).
  int RandomLivingActor() const;

  // --- Gauges and the queue
  // -------------------------------------------------------------
  // Gauge growth per frame for a battler of agility Agility when the agility
  // of every present battler sums to Total.
  static int GaugeStep(int Agility, int Total);
  int TotalAgility() const;
  // One frame of the gauges; answers the monster that became ready (queued
  // with its action chosen), or nullptr.
  TLcfgMonsterItem* StepGauges(const TGaugeFrame& Frame);
  // Frames of running gauges (phase 1, nothing else happening) before some
  // battler is ready; 0 when one already is, -1 when none ever will be.
  int FramesUntilReady() const;
  // Advances the running gauges by Frames frames in which no battler gets
  // ready (see FramesUntilReady).
  void SkipGaugeFrames(int Frames);
  // Queues a battler whose command is given: turn counters rise, the gauge
  // empties, an automatic action chooses now.
  void QueueAction(TLcfgUnitItem& Unit);
  // Starts and finishes the action at the head of the queue; false when the
  // queue is empty.
  bool ExecuteNextAction();
  // Runs one battler's queued action at once: random-attack and automatic
  // choices, the states' ageing, the action by kind, the switches.
  void RunAction(TLcfgUnitItem& Unit);
  // Victory, defeat or still running.
  enum class TOutcome { Running, Victory, Defeat, Escaped };
  TOutcome Outcome() const;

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

  // --- Victory
  // --------------------------------------------------------------------------
  // Experience, gold and drops of the present monsters (the drops drawn).
  TBattleRewards CollectRewards() const;
  // Living members gain the experience; the party gains the gold and the
  // items.
  void GiveRewards(const TBattleRewards& Rewards);
  // Every actor's end-of-battle cleanup.
  void EndBattle();

  TLcfgPartyInfo& Party;
  TLcfgMonster& Monsters;
  TLcfBattleHooks Hooks;
  int Layout = blNormal;
  bool FirstStrike = false;
  bool Escaped = false;
  int EscapeChance = 0;
  // Party positions whose gauges are full, waiting for a command; -1 free.
  std::array<int, kReadySlots> ReadyList{-1, -1, -1, -1};
  std::deque<TLcfgUnitItem*> ActionQueue;
  // The scene's "Auto" command for this battle, and each actor's own flag.
  std::array<bool, TLcfgPartyInfo::kMaxMembers> AutomaticActors{};

 private:
  void ArrangeParty(bool AutoBattle);
  void PlaceMonsters(bool TroopArranges);
  void SetInitialGauges();
  void AddReady(int Position);
  void DropFirstUnableReady();
  bool SidesAnimationFree(const TGaugeFrame& Frame) const;
  bool ActsOnItsOwn(const TLcfgUnitItem& Unit) const;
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
