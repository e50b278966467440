#pragma once
// BattleSides: the two sides of a battle and their time (`TLcfBattleSides`):
// the monsters built from the troop and the party arranged against them, the
// starting gauges of each layout, the active-time gauges with the ready list
// and the queue of actions, the outcome and the rewards of a victory. The
// battle rules (BattleActions) build on it.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "battle/LGD_Monster.h"
#include "battle/LGD_Player.h"
#include "platform/RequiredLink.h"

class TLcfSound;

// Battle layouts.
enum : int { blNormal = 0, blInitiative = 1, blBackAttack = 2, blSurround = 3, blPincer = 4 };

// The system sounds that the rules play.
enum class TBattleSound { Evasion, EnemyDamage, ActorDamage, Collapse, Escape, Item, EnemyAttack };

// What the rules ask of the battle scene: its sounds, message line, flashes, animations, the
// system state's switches, the battle events after an action, and the drawing's placement of the
// battlers. The scene answers them; a battle simulated alone answers them as TSimulatedBattle
// (BattleSimulation.h). Rules used with nothing linked raise EMissingLink.
class TLcfBattleHooks {
 public:
  virtual ~TLcfBattleHooks() = default;
  virtual void PlaySound(TBattleSound Sound) = 0;
  // A skill's own sound (switch skills).
  virtual void PlaySkillSound(const TLcfSound& Sound) = 0;
  // One line in the battle message window, shown for a wait of at least MinimumFrames (while
  // Decision or Shift is held) and at most MaximumFrames.
  virtual void ShowMessage(const std::string& Text, int MinimumFrames, int MaximumFrames) = 0;
  // Empties the battle message window.
  virtual void ClearLines() = 0;
  // Screen flash: colour 0..31 per component, strength, frames.
  virtual void FlashScreen(int Red, int Green, int Blue, int Strength, int Frames) = 0;
  // A battle animation on one battler (Target the party or troop position) or on the whole side
  // (Target -1).
  virtual void PlayAnimation(int AnimationId, bool OnActors, int Target) = 0;
  // Waits until no battle animation plays any more.
  virtual void WaitForAnimation() = 0;
  // The system state's switches.
  virtual bool GetSwitch(int Id) = 0;
  virtual void SetSwitch(int Id, bool On) = 0;
  // After a switch skill or item: the message window closes and the after-action battle events
  // run.
  virtual void AfterActionEvents() = 0;
  // Places a battler automatically (the battle drawing's grid); false when there is no grid and
  // the record's position stands.
  virtual bool AutoPlace(TLcfgUnitItem& Unit, int Index) = 0;
  // Height of a monster's picture, for keeping it on screen.
  virtual int PictureHeight(const TLcfgMonsterItem& Monster) = 0;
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

// The two sides of the battle in progress and their time: where everyone
// stands, the starting gauges, the gauges' growth, the ready list and the queue
// of actions, the outcome and the rewards.
class TLcfBattleSides {
 public:
  static constexpr int kGaugeMax = TLcfgUnitItem::kGaugeMax;
  static constexpr int kReadySlots = 4;

  TLcfBattleSides(TLcfgPartyInfo& Party, TLcfgMonster& Monsters) : Party(Party), Monsters(Monsters) {}
  TLcfBattleSides(const TLcfBattleSides&) = delete;
  TLcfBattleSides& operator=(const TLcfBattleSides&) = delete;

  // --- Battle start
  // ---------------------------------------------------------------------
  // Builds the monsters, fixes the layout up, arranges both sides, resets the
  // turn counters, fills the starting gauges and computes the escape chance.
  // AutoBattle is the party's "Auto" command.
  void StartBattle(int TroopId, int BattleLayout, bool PartyFirstStrike, bool AutoBattle = false);
  // Both sides turn to face each other (after the start messages).
  void FaceEachOther();
  // A member who joined the party during the battle stands on the field at `Position` as if it
  // had been there from the start (its place, facing and battle state), with an empty gauge.
  void PrepareJoiningActor(int Position, bool AutoBattle);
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
  // Runs the gauges as in phase 1 with nothing else happening, up to and
  // including the frame on which some battler gets ready (the frames before it
  // change nothing but the gauges, so they are added at once); false when
  // none ever will.
  bool RunGaugesUntilReady();
  // Queues a battler whose command is given: turn counters rise, the gauge
  // empties, an automatic action chooses now.
  void QueueAction(TLcfgUnitItem& Unit);
  // One frame of both sides: a row chosen in battle takes effect (moving the
  // actor 24 pixels), flashes, shakes, pop-ups and fade timers advance, and
  // the state line's five top states are refreshed.
  void AdvanceFrame();
  // Victory, defeat or still running.
  enum class TOutcome { Running, Victory, Defeat, Escaped };
  TOutcome Outcome() const;

  // --- Victory
  // --------------------------------------------------------------------------
  // Experience, gold and drops of the present monsters (the drops drawn).
  TBattleRewards CollectRewards() const;
  // Living members gain the experience; the party gains the gold and the
  // items.
  void GiveRewards(const TBattleRewards& Rewards);
  // Every actor's end-of-battle cleanup, party members or not.
  void EndBattle();

  TLcfgPartyInfo& Party;
  TLcfgMonster& Monsters;
  TRequiredLink<TLcfBattleHooks> Hooks{"battle scene"};
  // Told of each battler's action as it is about to run, chosen and aimed (a simulation's log);
  // may be left empty.
  std::function<void(const TLcfgUnitItem&)> ActionStarting;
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
  // One actor's battle state and home position at the battle's start.
  void PlaceActor(TLcfgPlayerItem& Actor, int Position, bool AutoBattle);
  void FaceActor(int Position);
  void PlaceMonsters(bool TroopArranges);
  void SetInitialGauges();
  void AddReady(int Position);
  void DropFirstUnableReady();
  bool ActsOnItsOwn(const TLcfgUnitItem& Unit) const;
  // Fills growing_ with every gauge that runs and its step; answers the
  // frames until some battler is ready (-1 never).
  int64_t CollectGaugeSteps() const;
  // One frame of the gauges with Step(unit) as each running gauge's growth.
  template <class StepOf>
  TLcfgMonsterItem* RunGaugeFrame(const TGaugeFrame& Frame, StepOf&& Step);

  struct GrowingGauge {
    TLcfgUnitItem* unit;
    int64_t step;
    int cap;
  };
  mutable std::vector<GrowingGauge> growing_;
};
