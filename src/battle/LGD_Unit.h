#pragma once
// LGD_Unit: the battler base (`TLcfgUnitItem`), shared by the actors
// (TLcfgPlayerItem) and the monsters of a battle. It holds what every battler
// has (HP, MP, state turn counters, battle-time parameter changes and element
// rank shifts) and the rules that are the same on both sides: effective
// parameters, state priorities and restrictions, element ranks and their
// shifts, HP and MP changes, and whether a skill can be used.
//
// The side-specific answers (maximum HP, base parameters, ranks, what the
// equipment adds) are virtual operations that each side implements.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"

class TLcfStatusItem;
class TLcfSkillItem;

// The action a battler has queued.
class TLcfgUnitActItem {
 public:
  // Kinds.
  enum : uint8_t { akBasic = 0, akSkill = 1, akTransform = 2, akItem = 3, akNothing = 4, akAutomatic = 5 };
  // Basic actions (Kind akBasic).
  enum : uint8_t {
    baAttack = 0,
    baDoubleAttack = 1,
    baDefend = 2,
    baObserve = 3,
    baChargeUp = 4,
    baSelfDestruct = 5,
    baEscape = 6,
    baWait = 7,
    baChangeRow = 8,
  };
  // Targets: none, one actor (TargetIndex is a party position), the whole
  // party, one monster (a troop position), every monster.
  enum : uint8_t { tkNone = 0, tkOneActor = 1, tkAllActors = 2, tkOneMonster = 3, tkAllMonsters = 4 };

  // Nothing queued.
  void Reset() { *this = TLcfgUnitActItem(); }
  bool IsBasic(uint8_t Which) const { return Kind == akBasic && Basic == Which; }
  bool IsDefending() const { return IsBasic(baDefend); }
  void SetBasic(uint8_t Which, uint8_t Target, int Index) {
    Kind = akBasic;
    Basic = Which;
    TargetKind = Target;
    TargetIndex = Index;
  }

  uint8_t Kind = akNothing;
  uint8_t Basic = 0;
  int32_t SkillId = 0;
  int32_t TransformTo = 0;
  int32_t ItemId = 0;
  int32_t SkillCursor = 0;
  int32_t SwitchOn = 0;
  int32_t SwitchOff = 0;
  uint8_t TargetKind = tkNone;
  int32_t TargetIndex = 0;
};

class TLcfgUnitItem : public TCatalogItem {
 public:
  // Which parameter ChangeBattleParam changes.
  enum : int { bpAttack = 2, bpDefence = 3, bpSpirit = 4, bpAgility = 5 };
  // Battle poses that the state rules set.
  enum : uint8_t { psStanding = 15, psDead = 7, psState = 9 };
  static constexpr int kDeathState = 1;
  static constexpr int kTopStates = 5;
  static constexpr int kGaugeMax = 300000;
  static constexpr int kPopupTime = 128;

  // --- The battler's virtual operations
  // -----------------------------------------------------
  virtual std::string GetName() const = 0;
  virtual int MaxHp() const = 0;
  virtual int MaxMp() const = 0;
  virtual int BaseAttack() const = 0;
  virtual int BaseDefence() const = 0;
  virtual int BaseSpirit() const = 0;
  virtual int BaseAgility() const = 0;
  // Agility counting only the weapon of the hand in use (actors).
  virtual int HandAgility() const { return BaseAgility(); }
  // Element and state ranks 0..4 (A..E) before the battle shift.
  virtual int AttributeRank(int AttributeId) const = 0;
  virtual int StateRank(int StateId) const = 0;
  virtual bool WeaponHasAttribute(int) const { return false; }
  virtual int WeaponStateChance(int) const { return 0; }
  virtual int ArmourStateResist(int) const { return 0; }
  // Critical hit chance in percent.
  virtual double CriticalRate() const = 0;
  virtual int HitRate() const = 0;
  virtual bool HasSuperGuard() const { return false; }
  virtual bool HasPreemptive() const { return false; }
  virtual bool HasDoubleAttack() const { return false; }
  virtual bool HasAttackAll() const { return false; }
  virtual bool IgnoresEvasion() const { return false; }
  virtual bool PreventsCritical() const { return false; }
  virtual bool RaisesEvasion() const { return false; }
  virtual bool HalvesMpCost() const { return false; }
  virtual bool NoTerrainDamage() const { return false; }
  virtual int WeaponMpCost() const { return 0; }
  virtual bool IsSameSide(const TLcfgUnitItem& Other) const { return Other.IsActor() == IsActor(); }
  virtual bool IsActor() const = 0;
  bool IsMonster() const { return !IsActor(); }
  virtual bool CanUseItem(int) const { return false; }
  // The shared rule: MP, seal states, weapon elements, and what the current
  // scene allows.
  virtual bool CanUseSkill(int SkillId) const;
  // Chooses the action when the battler acts by itself (automatic battle,
  // random-attack states, monsters); needs the battle in progress, without one
  // the action stays "nothing".
  virtual void ChooseAction() { Act.Reset(); }

  // --- States
  // ------------------------------------------------------------------------------
  // Turns the state has been held (0 not held); 0 for an id outside the table.
  int StateTurns(int StateId) const;
  void SetStateTurns(int StateId, int Turns);
  bool HasState(int StateId) const { return StateTurns(StateId) > 0; }
  void AddState(int StateId);
  // An actor keeps a state that equipped armour inflicts (see KeepsState).
  void RemoveState(int StateId);
  // The held state of highest priority (the higher id on equal priority), 0
  // when none.
  int TopState() const;
  // The top state's name, or the vocabulary's word for the normal condition.
  std::string StateName() const;
  // The top state's colour, 0 when none.
  int StateColor() const;
  // The five held states of highest priority, 0 for the unused places.
  std::array<int, kTopStates> TopStatesForDisplay() const;

  bool IsAlive() const { return Present && Hp > 0; }
  bool CanAct() const;
  bool AttacksEnemiesAtRandom() const;
  bool AttacksAlliesAtRandom() const;
  bool ActsNormally() const { return CanAct() && !AttacksEnemiesAtRandom() && !AttacksAlliesAtRandom(); }
  bool IsIncapacitated() const;

  // State-derived values.
  int StateHitRate() const;
  bool StatesAvoidAttacks() const;
  bool StatesReflectMagic() const;
  bool StatesLockEquipment() const;

  // --- Parameters
  // --------------------------------------------------------------------------
  int Attack() const;
  int Defence() const;
  int Spirit() const;
  int Agility() const;
  // Changes the battle-time change of `Which` (bpAttack .. bpAgility) by Delta
  // within
  // -(base / 2) .. base; returns the change made.
  int ChangeBattleParam(int Which, int Delta);

  // Element rank shifts (battle-time), -1..+1 on top of AttributeRank.
  int AttributeShift(int AttributeId) const;
  int EffectiveAttributeRank(int AttributeId) const { return AttributeRank(AttributeId) + AttributeShift(AttributeId); }
  bool LowerAttributeShift(int AttributeId);
  bool RaiseAttributeShift(int AttributeId);

  // --- HP and MP
  // ---------------------------------------------------------------------------
  // Each returns the change actually made.
  int GainHp(int Amount);
  int LoseHp(int Amount, bool MayKill);
  // Like LoseHp, but the pop-up shows only when HP fell; without MayKill at
  // least 1 HP stays.
  int DrainHp(int Amount, bool MayKill);
  int GainMp(int Amount);
  int LoseMp(int Amount);
  // The MP a skill costs this battler (percentages and the half-cost armour
  // applied).
  int SkillMpCost(const TLcfSkillItem& Skill) const;

  void FullRecover();
  // After a battle: the action reset, the battle-only states and the states
  // that end by chance removed, the battle changes cleared.
  void EndBattleCleanup();
  // The four parameter changes, the element shifts and the charge back to
  // nothing (they last from battle start to its end).
  void ClearBattleChanges();
  // Battle start: gauge, pose, position, pop-up, flash, shake and turn counter
  // back to their starting values.
  void ResetBattleMembers();
  // The states age by one action of any battler: states held long enough may
  // end, the others count a turn and apply their HP and MP change.
  void TurnStates();
  // A colour flash of the battler's own picture (components 0..31) fading over
  // Frames frames, and a shake.
  void StartFlash(int Red, int Green, int Blue, double Strength, int Frames);
  // No flash at all: its colour fades no further and nothing of it is drawn.
  void ClearFlash();
  void StartShake(int Power, int Speed, int Frames);
  // One frame of flash and shake, the pop-up timer and the pose counter.
  void AdvanceBattleFrame(int FrameStep);
  // The pop-up of a blow or skill that took no effect.
  void ShowMissPopup();
  bool PopupShown() const { return PopupTimer > 0 && PopupTimer < kPopupTime; }

  // The states' effects of one step of the hero; StepCount is the party's step
  // counter.
  void StepStates(int StepCount);

  // --- Data
  // ----------------------------------------------------------------------------------
  uint8_t Present = 1;
  TLcfgUnitActItem Act;
  int32_t Hp = 0;
  int32_t Mp = 0;
  int32_t AttackMod = 0, DefenceMod = 0, SpiritMod = 0, AgilityMod = 0;
  // Per element id (from 1): the shift stored as shift + 1.
  std::vector<uint16_t> AttributeShifts;
  // Per state id (from 1): turns held, 0 not held.
  std::vector<uint16_t> States;
  // Battle members used by the shared rules.
  uint8_t Charged = 0;
  int32_t Gauge = 0;
  uint8_t Pose = psStanding;
  int32_t ActState = 0;
  // The last damage pop-up: amount and font colour (shown by the battle
  // drawing).
  int32_t PopupValue = 0;
  int32_t PopupColor = 0;
  int32_t PopupCount = 0;
  // The pop-up shows the vocabulary's miss text instead of a figure.
  uint8_t PopupMiss = 0;
  int32_t Row = 0;
  int32_t ClassId = -1;
  // Battle members: drawing, motion and turn counting.
  int32_t Facing = 0;
  int32_t FrameCounter = 0;
  int32_t PosX = 0, PosY = 0, HomeX = 0, HomeY = 0, TargetX = 0, TargetY = 0;
  // The row chosen in battle, copied to Row at the next frame.
  int32_t BattleRow = 0;
  // The damage pop-up shows while 0 < PopupTimer < kPopupTime.
  int32_t PopupTimer = 0;
  int32_t FlashRed = 0, FlashGreen = 0, FlashBlue = 0;
  double FlashStrength = 0;
  int32_t FlashFrames = 0;
  int32_t ShakePower = 0, ShakeSpeed = 0, ShakeFrames = 0;
  // The battler's turn counter of this battle (battle event conditions).
  int32_t Turns = 0;
  // 0 basic action, 1 skill, 2 item.
  uint8_t ActStep = 0;
  uint8_t PoseBeforeDamage = 0;
  std::array<int, kTopStates> TopStates{};

 protected:
  // Clear of the battler base: present, no action, HP, MP, changes, shifts and
  // states emptied, no class.
  void ClearUnit();
  // Whether RemoveState must keep the state (actors: armour that inflicts it).
  virtual bool KeepsState(int) const { return false; }
  // RemoveState without asking KeepsState.
  void DropState(int StateId);
  // The states that equipped armour inflicts, added by FullRecover (actors).
  virtual void AddEquipmentStates() {}
  // Recomputes the pose from the states (actors in battle).
  virtual void RefreshStatePose();
  // Shows a damage pop-up of Amount in font colour Color.
  virtual void ShowPopup(int Amount, int Color);

 private:
  // Calls Visit(state record, id) for every held state the table has.
  template <class F>
  void ForEachHeldState(F&& Visit) const;
  const TLcfStatusItem* LowestHeldState(bool (*Flag)(const TLcfStatusItem&)) const;
  int ApplyDoubleOrHalf(int Value, bool (*Flag)(const TLcfStatusItem&)) const;
  int ApplyLowestState(int Value, bool (*Flag)(const TLcfStatusItem&)) const;
  bool HasRestriction(int Restriction) const;
  void ReactToNewState();
  void GrowStates();
  void GrowAttributeShifts();
  int32_t* BattleChange(int Which);
  int BaseOf(int Which) const;
};
