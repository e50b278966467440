/*
 * Resolves battle actions: running queued actions, computing hits, damage and skill values, and
 * applying their effects to battlers. ExecuteNextAction takes the front of ActionQueue and calls
 * RunAction, which runs BeginAction, PerformAction and FinishAction in that order. PerformAction
 * dispatches to attacks, skills, items or basic actions, and these end in the small effect methods
 * (DealDamage, Heal, InflictState and the like). Each effect method rolls its own percent chance
 * and returns whether it took; SkillOnTarget combines those results to decide on a miss pop-up.
 * Messages, sounds, animations and switches all go through Hooks.
 */
#include "battle/BattleActions.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "data/DataBaseObj.h"
#include "platform/Assertion.h"
#include "platform/Random.h"

namespace {

// The rules object registered by its constructor and returned by Current(); the destructor clears
// it only while it still points at that object, so a newer instance stays registered.
TLcfBattleRules* current = nullptr;

// Vocabulary terms.
constexpr int kEscapeFailedTerm = 4;
// The waits (least, most frames) of the battle message lines: a skill's name;
// an item's name and the basic actions' texts; the failed escape.
constexpr int kSkillNameWait[2] = {20, 30}, kActionTextWait[2] = {10, 40}, kEscapeFailedWait[2] = {10, 30};
// Screen flash of a critical hit.
constexpr int kCriticalFlash = 28, kCriticalStrength = 20, kCriticalFrames = 8;
// Poses.
constexpr uint8_t kPoseDamage = 8, kPoseDefend = 10, kPoseRowChange = 11, kPoseItem = 6, kPoseEscaping = 16,
                  kPoseWaiting = 17, kPoseStanding = 15;
// Font colour of a pop-up that is neither damage nor healing does not exist:
// a skill's failure with message 3 is an evasion.
constexpr int kEvasionFailure = 3;

// The battler as one of the sides' own classes; nullptr for any other kind of
// battler.
TLcfgMonsterItem* AsMonster(TLcfgUnitItem& unit) { return dynamic_cast<TLcfgMonsterItem*>(&unit); }
TLcfgPlayerItem* AsActor(TLcfgUnitItem& unit) { return dynamic_cast<TLcfgPlayerItem*>(&unit); }

// Saturates a 64-bit intermediate into the given int range instead of wrapping, e.g. 3000000000
// becomes INT32_MAX; the damage formulas compute in int64 and narrow through this.
int Clamp64(int64_t value, int lo = INT32_MIN, int hi = INT32_MAX) {
  return static_cast<int>(std::clamp<int64_t>(value, lo, hi));
}

// Relies on the order of the scope enumerators: every scope listed before ssSelf counts as aimed
// at the other side.
bool IsEnemyScope(const TLcfSkillItem& skill) { return skill.Scope < TLcfSkillItem::ssSelf; }

// Gives nullptr when the table is absent or the id is not positive, so callers need only a null
// check.
const TLcfSkillItem* FindSkill(int id) { return LcfSkill && id > 0 ? LcfSkill->ItemById(id) : nullptr; }
const TLcfItemItem* FindItem(int id) { return LcfItem && id > 0 ? LcfItem->ItemById(id) : nullptr; }
// With a table absent the count is 0, and every loop over ids 1..count does nothing.
int StateCount() { return LcfStatus ? LcfStatus->Count() : 0; }
int AttributeCount() { return LcfAttrib ? LcfAttrib->Count() : 0; }

// The attribute multiplier: the highest physical rate P and the highest magical
// rate M of the target among the attributes Has(id) names.
template <class F>
int64_t ApplyAttributeRates(int64_t value, const TLcfgUnitItem& target, F&& has) {
  // The flags tell "no attribute of this type" apart from a rate of 0, since a rate of 0 is a
  // valid value.
  bool physical = false, magical = false;
  int64_t p = 0, m = 0;
  for (int id = 1; id <= AttributeCount(); ++id) {
    if (!has(id)) continue;
    const TLcfAttribItem* attribute = LcfAttrib->ItemById(id);
    if (!attribute) continue;
    // The target's rank is clamped to 0..4 before it selects one of the attribute's rates.
    const int64_t rate = attribute->Rate(std::clamp(target.EffectiveAttributeRank(id), 0, 4));
    if (attribute->Type == 0) {
      // The first rate of a type is taken as it is; later ones replace it only when higher.
      p = physical ? std::max(p, rate) : rate;
      physical = true;
    } else {
      m = magical ? std::max(m, rate) : rate;
      magical = true;
    }
  }
  // With both rates non-negative they apply in turn, truncating each time: value 200, P 150, M 50
  // gives 300, then 150. If either rate is negative, only the smaller rate applies: P 150, M -50
  // gives -100, which DealDamage treats as healing.
  if (physical && magical) return p >= 0 && m >= 0 ? value * p / 100 * m / 100 : value * std::min(p, m) / 100;
  if (physical) return value * p / 100;
  if (magical) return value * m / 100;
  return value;
}

}  // namespace

// A second instance replaces the first as Current().
TLcfBattleRules::TLcfBattleRules(TLcfgPartyInfo& Party, TLcfgMonster& Monsters) : TLcfBattleSides(Party, Monsters) {
  current = this;
}

TLcfBattleRules::~TLcfBattleRules() {
  if (current == this) current = nullptr;
}

TLcfBattleRules* TLcfBattleRules::Current() { return current; }

// Returns false on an empty queue, and also for an actor whose action has become invalid. That
// actor is not popped, so it stays at the front for a new command; a monster's invalid action is
// just dropped.
bool TLcfBattleRules::ExecuteNextAction() {
  if (ActionQueue.empty()) return false;
  TLcfgUnitItem& unit = *ActionQueue.front();
  // Skipped units are popped without acting: actors absent from the party positions or
  // incapacitated, and monsters that are dead or acting during a first strike.
  const bool skipped = (unit.IsActor() && (PositionOf(unit) < 0 || unit.IsIncapacitated())) ||
                       (unit.IsMonster() && (FirstStrike || !unit.IsAlive()));
  if (!skipped && ActionInvalid(unit)) {
    unit.ActState = 0;
    if (unit.IsActor()) return false;
  } else if (!skipped) {
    RunAction(unit);
  }
  ActionQueue.pop_front();
  // A defend stays set after the action so DealDamage and AbsorbHp keep halving damage until the
  // unit's next action replaces it.
  if (!unit.Act.IsDefending()) unit.Act.Kind = TLcfgUnitActItem::akNothing;
  unit.ActState = 0;
  return true;
}

bool TLcfBattleRules::ActionInvalid(const TLcfgUnitItem& Unit) const {
  const TLcfgUnitActItem& act = Unit.Act;
  // An action becomes invalid when the skill can no longer be used, the item is no longer held, or
  // an actor's target index is past the actor count.
  if (act.Kind == TLcfgUnitActItem::akSkill && !Unit.CanUseSkill(act.SkillId)) return true;
  // An item worn by a member (usable as a skill) counts as held.
  if (act.Kind == TLcfgUnitActItem::akItem && !Party.IsHeld(act.ItemId)) return true;
  return act.TargetKind == TLcfgUnitActItem::tkOneActor && Unit.IsActor() && act.TargetIndex >= ActorCount();
}

void TLcfBattleRules::QueueCommand(TLcfgUnitItem& Unit) {
  QueueAction(Unit);
  // pop_back removes the last entry, so this relies on QueueAction having appended the unit. A
  // unit already queued keeps its earlier place and is not queued twice.
  if (std::count(ActionQueue.begin(), ActionQueue.end(), &Unit) > 1) ActionQueue.pop_back();
}

void TLcfBattleRules::RunAction(TLcfgUnitItem& Unit) {
  // Validity is checked again because the state may have changed since the action was chosen.
  if (ActionInvalid(Unit)) {
    Unit.ActState = 0;
    return;
  }
  // When BeginAction ends the action, FinishAction does not run: FirstStrike stays set and the
  // action's switches are not changed.
  if (!BeginAction(Unit)) return;
  PerformAction(Unit);
  FinishAction(Unit);
}

bool TLcfBattleRules::BeginAction(TLcfgUnitItem& Unit) {
  TLcfgUnitActItem& act = Unit.Act;
  // Automatic units and units under random-attack states pick their action only now, after it was
  // queued.
  if (act.Kind == TLcfgUnitActItem::akAutomatic || Unit.AttacksEnemiesAtRandom() || Unit.AttacksAlliesAtRandom())
    Unit.ChooseAction();
  if (Unit.IsMonster()) Unit.StartFlash(31, 31, 31, 10, 10);
  for (int i = 0; i < ActorCount(); ++i)
    if (TLcfgPlayerItem* actor = ActorAt(i); actor && actor != &Unit) actor->TurnStates();
  for (int i = 0; i < MonsterCount(); ++i)
    if (TLcfgMonsterItem* m = Monsters.Items(i); m != &Unit) m->TurnStates();
  Unit.TurnStates();
  // The tick may have killed the unit, or its action may be nothing; either ends the action here
  // with the flash cleared.
  if (act.Kind == TLcfgUnitActItem::akNothing || !Unit.IsAlive()) {
    Unit.ActState = 0;
    Unit.ClearFlash();
    return false;
  }
  // ActState 2 with ActStep 0 marks the action as under way; the optional ActionStarting callback
  // sees this state.
  Unit.ActState = 2;
  Unit.ActStep = 0;
  if (ActionStarting) ActionStarting(Unit);
  return true;
}

void TLcfBattleRules::PerformAction(TLcfgUnitItem& Unit) {
  TLcfgUnitActItem& act = Unit.Act;
  switch (act.Kind) {
    case TLcfgUnitActItem::akBasic: BasicAction(Unit); break;
    case TLcfgUnitActItem::akSkill:
      // ActStep 1 marks the casting step, just as ActorCast does.
      Unit.ActStep = 1;
      UseSkill(Unit, act.SkillId, false, true);
      break;
    case TLcfgUnitActItem::akTransform:
      // A transform applies only to a monster and an item use only to an actor; for any other unit
      // these cases do nothing.
      if (TLcfgMonsterItem* monster = AsMonster(Unit)) {
        Hooks->ClearLines();
        monster->Transform(act.TransformTo);
      }
      break;
    case TLcfgUnitActItem::akItem:
      if (TLcfgPlayerItem* actor = AsActor(Unit)) UseItem(*actor);
      break;
    // An unknown kind ends the action without effect.
    default: Unit.ActState = 0; break;
  }
}

void TLcfBattleRules::FinishAction(TLcfgUnitItem& Unit) {
  // Clearing FirstStrike after the first completed action means later monster actions are no
  // longer skipped.
  FirstStrike = false;
  // Switch ids of 0 or less mean no switch.
  if (Unit.Act.SwitchOn > 0) Hooks->SetSwitch(Unit.Act.SwitchOn, true);
  if (Unit.Act.SwitchOff > 0) Hooks->SetSwitch(Unit.Act.SwitchOff, false);
}

// --- Damage and hit rules
// ------------------------------------------------------------------------

bool TLcfBattleRules::RowRuleApplies(int TargetRow) const {
  // Tells whether a battler in TargetRow sits in the row this layout protects: row 1 in normal and
  // initiative battles, row 0 in a back attack, every row when surrounded. It adds 25 to the miss
  // chance and cuts damage to actors by a quarter.
  switch (Layout) {
    case blNormal:
    case blInitiative: return TargetRow == 1;
    case blBackAttack: return TargetRow == 0;
    case blSurround: return true;
    default: return false;
  }
}

bool TLcfBattleRules::AttackerBonus(const TLcfgUnitItem& Attacker) const {
  // The row that deals the 25% bonus is the opposite row in the normal and back-attack layouts;
  // when surrounded every attacker gets the bonus.
  switch (Layout) {
    case blNormal:
    case blInitiative: return Attacker.Row == 0;
    case blBackAttack: return Attacker.Row == 1;
    case blSurround: return true;
    default: return false;
  }
}

bool TLcfBattleRules::TargetReduction(const TLcfgUnitItem& Target) const { return RowRuleApplies(Target.Row); }

int TLcfBattleRules::PhysicalDamage(const TLcfgUnitItem& Attacker, const TLcfgUnitItem& Target) const {
  // Base damage is Attack/2 minus Defence/4, never below 0. Attack 100 against Defence 60 gives 50
  // - 15 = 35; an actor in the bonus row makes it 43, and an actor target in the protected row
  // then brings it to 32 (before attributes).
  int64_t v = std::max(0, Attacker.Attack() / 2 - Target.Defence() / 4);
  if (Attacker.IsActor() && AttackerBonus(Attacker)) v = v * 125 / 100;
  v = ApplyAttributeRates(v, Target, [&](int id) { return Attacker.WeaponHasAttribute(id); });
  if (Target.IsActor() && TargetReduction(Target)) v = v * 75 / 100;
  return Clamp64(v);
}

int TLcfBattleRules::HandDamage(const TLcfgPlayerItem& Actor, const TLcfgUnitItem& Target) const {
  // Uses the current hand's attack and weapon attributes. Unlike PhysicalDamage, the row reduction
  // here also applies to monster targets.
  int64_t v = std::max(0, Actor.HandAttack() / 2 - Target.Defence() / 4);
  if (AttackerBonus(Actor)) v = v * 125 / 100;
  v = ApplyAttributeRates(v, Target, [&](int id) { return Actor.HandWeaponHasAttribute(id); });
  if (TargetReduction(Target)) v = v * 75 / 100;
  return Clamp64(v);
}

int TLcfBattleRules::MissChanceBase(const TLcfgUnitItem& Attacker) const {
  // Hit rate scaled by the state hit rate in percent: HitRate 90 with StateHitRate 50 gives 45, so
  // the miss chance is 55.
  return 100 - Clamp64(int64_t{Attacker.StateHitRate()} * Attacker.HitRate() / 100);
}

double TLcfBattleRules::MissChance(const TLcfgUnitItem& Attacker, const TLcfgUnitItem& Target, bool HandBlow) const {
  double m = MissChanceBase(Attacker);
  if (!Attacker.IgnoresEvasion()) {
    // Effective agility is at least 1, so the quotient is defined.
    m = ((static_cast<double>(Target.Agility()) / Attacker.Agility() - 1) * 0.5 + 1) * m;
    if (Target.RaisesEvasion()) m += 25;
    // The row term applies to hand blows against any target but to other attacks only against
    // actors.
    if ((HandBlow || Target.IsActor()) && RowRuleApplies(Target.Row)) m += 25;
  }
  return m;
}

double TLcfBattleRules::CriticalChance(const TLcfgUnitItem& Attacker, const TLcfgUnitItem& Target) const {
  // In percent; 0 against the attacker's own side or a target whose states prevent critical hits.
  return Target.PreventsCritical() || Attacker.IsSameSide(Target) ? 0 : Attacker.CriticalRate();
}

int TLcfBattleRules::Vary(int Damage, int Tenths) {
  // Zero or negative damage comes back unchanged. The spread w is Damage*Tenths/10, at least 1,
  // and the offset is RandInt(w + 1) - w/2. With Damage 50 and Tenths 4, w is 20, so results 0 to
  // 20 from RandInt give 40 to 60.
  if (Damage < 1) return Damage;
  const int64_t w = std::max<int64_t>(1, int64_t{Damage} * Tenths / 10);
  return Clamp64(int64_t{Damage} + RandInt(Clamp64(w + 1)) - w / 2);
}

int SkillEffectValue(const TLcfgUnitItem& User, const TLcfSkillItem& Skill, const TLcfgUnitItem& Target) {
  // Power plus Attack*PhysicalRate/20 plus Spirit*MagicalRate/40. Against enemies, unless defence
  // is ignored, it loses half those rates' weight on the target's stats: Power 30, Attack 80,
  // PhysicalRate 10 gives 70, and Defence 40 takes off 10, leaving 60.
  int64_t v = int64_t{Skill.Power} + int64_t{User.Attack()} * Skill.PhysicalRate / 20 +
              int64_t{User.Spirit()} * Skill.MagicalRate / 40;
  if (IsEnemyScope(Skill) && !Skill.IgnoreDefence)
    v -= int64_t{Target.Defence()} * Skill.PhysicalRate / 40 + int64_t{Target.Spirit()} * Skill.MagicalRate / 80;
  // The floor at 0 comes before the attributes, so only a negative attribute rate can make the
  // value negative.
  v = std::max<int64_t>(v, 0);
  v = ApplyAttributeRates(v, Target, [&](int id) { return Skill.Attribute(id) != 0; });
  // Same spread as Vary with Variance in tenths, computed in int64 before narrowing.
  if (v > 0 && Skill.Variance > 0) {
    const int64_t w = std::max<int64_t>(1, v * Skill.Variance / 10);
    v = v + RandInt(Clamp64(w + 1)) - w / 2;
  }
  return Clamp64(v);
}

int TLcfBattleRules::SkillValue(const TLcfgUnitItem& User, const TLcfSkillItem& Skill,
                                const TLcfgUnitItem& Target) const {
  return SkillEffectValue(User, Skill, Target);
}

// --- Blows
// ---------------------------------------------------------------------------------------

void TLcfBattleRules::AttackTarget(TLcfgUnitItem& Attacker, TLcfgUnitItem& Target) {
  // The order matters: state avoidance, then the miss roll (a target that cannot act is never
  // missed), then the critical roll. A miss returns before the charge is spent, so Charged
  // survives a miss.
  if (Target.StatesAvoidAttacks()) return ShowMiss(Target);
  const double miss = Target.CanAct() ? MissChance(Attacker, Target, false) : 0;
  // Percent times 100 against RandInt(10000) gives hundredth-percent resolution: a 12.5 miss
  // chance misses on values under 1250.
  if (RandInt(10000) < miss * 100) return ShowMiss(Target);
  const double critical = CriticalChance(Attacker, Target);
  const bool isCritical = RandInt(10000) < critical * 100;
  if (isCritical)
    Hooks->FlashScreen(kCriticalFlash, kCriticalFlash, kCriticalFlash, kCriticalStrength, kCriticalFrames);
  int64_t d = PhysicalDamage(Attacker, Target);
  // A critical hit triples damage, and a charge then adds nothing; without a critical hit, a
  // charge doubles it.
  if (isCritical) {
    d *= 3;
  } else if (Attacker.Charged) {
    d *= 2;
  }
  Attacker.Charged = 0;
  // Release 10 gives the state release roll in DealDamage its full chance, and chance 100 always
  // passes the hit roll.
  DealDamage(Target, Vary(Clamp64(d), 4), 10, 100);
  if (TLcfgPlayerItem* actor = AsActor(Attacker)) WeaponStates(*actor, Target, false);
}

void TLcfBattleRules::HandAttack(TLcfgPlayerItem& Actor, TLcfgUnitItem& Target) {
  // Mirrors AttackTarget but uses the current hand's damage and applies only that hand's weapon
  // states.
  if (Target.StatesAvoidAttacks()) return ShowMiss(Target);
  const double miss = Target.CanAct() ? MissChance(Actor, Target, true) : 0;
  if (RandInt(10000) < miss * 100) return ShowMiss(Target);
  const double critical = CriticalChance(Actor, Target);
  const bool isCritical = RandInt(10000) < critical * 100;
  if (isCritical)
    Hooks->FlashScreen(kCriticalFlash, kCriticalFlash, kCriticalFlash, kCriticalStrength, kCriticalFrames);
  int64_t d = HandDamage(Actor, Target);
  if (isCritical) {
    d *= 3;
  } else if (Actor.Charged) {
    d *= 2;
  }
  Actor.Charged = 0;
  DealDamage(Target, Vary(Clamp64(d), 4), 10, 100);
  WeaponStates(Actor, Target, true);
}

void TLcfBattleRules::WeaponStates(TLcfgPlayerItem& Actor, TLcfgUnitItem& Target, bool CurrentHandOnly) {
  // Nothing happens when the current hand has no weapon or the target is already at 0 HP.
  const TLcfItemItem* weapon = Actor.HandWeapon();
  if (!weapon || Target.Hp < 1) return;
  for (int id = 1; id <= StateCount(); ++id) {
    const int chance = CurrentHandOnly ? Actor.HandWeaponStateChance(id) : Actor.WeaponStateChance(id);
    // The per-state chance only decides whether a state counts; the roll itself uses the weapon's
    // StateChance. StateEffect 1 cures held states and 0 inflicts missing ones.
    if (chance < 1) continue;
    if (weapon->StateEffect == 1) {
      if (Target.HasState(id)) CureState(Target, id, weapon->StateChance);
    } else if (weapon->StateEffect == 0 && !Target.HasState(id)) {
      InflictState(Target, id, weapon->StateChance);
    }
  }
}

// --- Effects
// -------------------------------------------------------------------------------------

void TLcfBattleRules::ShowMiss(TLcfgUnitItem& Target) {
  // Clears the message lines, plays the evasion sound and shows the miss pop-up on the target.
  Hooks->ClearLines();
  Hooks->PlaySound(TBattleSound::Evasion);
  Target.ShowMissPopup();
}

void TLcfBattleRules::CheckDeath(TLcfgUnitItem& Target) {
  // Only monsters react here. A monster whose death timer is already running is left alone, so the
  // collapse sound plays once.
  if (Target.Hp > 0) return;
  if (Target.IsMonster()) {
    TLcfgMonsterItem* monster = AsMonster(Target);
    if (monster && monster->DeathTimer > 0) return;
    Hooks->PlaySound(TBattleSound::Collapse);
    if (monster) monster->DeathTimer = TLcfgMonsterItem::kDeathTime;
  }
}

bool TLcfBattleRules::DealDamage(TLcfgUnitItem& Target, int Amount, int Release, int Chance) {
  // Returns true whenever the Chance roll passes, even for zero damage.
  if (RandInt(100) >= Chance) return false;
  Hooks->ClearLines();
  int d = Amount;
  if (Target.Act.IsDefending()) {
    // Defending halves damage and a super guard halves it again: 100 becomes 50, then 25.
    d /= 2;
    if (Target.HasSuperGuard()) d /= 2;
  }
  // Only an upper cap; negative (healing) amounts pass through.
  d = std::min(kMaxDamage, d);
  // A monster gets the damage sound and timer even for 0 damage; an actor changes pose only when d
  // > 0, and the damage pose remembers the earlier pose.
  if (Target.IsMonster()) {
    Hooks->PlaySound(TBattleSound::EnemyDamage);
    if (TLcfgMonsterItem* monster = AsMonster(Target)) monster->DamageTimer = TLcfgMonsterItem::kDamageTime;
  } else if (d > 0) {
    Target.PoseBeforeDamage = Target.Pose;
    Target.FrameCounter = 0;
    Target.Pose = kPoseDamage;
    Hooks->PlaySound(TBattleSound::ActorDamage);
  }
  // Taken before LoseHp: a target that was alive before the hit shows a number.
  const bool popup = Target.Hp > 0;
  Target.LoseHp(d, true);
  // A hit's number starts its own time, whatever LoseHp chose.
  if (popup) Target.PopupTimer = TLcfgUnitItem::kPopupTime;
  // An element that heals: LoseHp already raised HP, and the healing comes once
  // more.
  if (d < 0) Heal(Target, d == INT32_MIN ? INT32_MAX : -d, Chance);
  CheckDeath(Target);
  // Release is the chance out of 10 that held states are tried for removal at all. The held list
  // is taken before any removal, so each state held at the hit gets one roll at its own release
  // chance.
  if (Target.IsAlive() && RandInt(10) < Release) {
    std::vector<int> held;
    for (int id = 1; id <= StateCount(); ++id)
      if (Target.HasState(id)) held.push_back(id);
    for (int id : held)
      if (RandInt(100) < LcfStatus->ItemById(id)->DamageReleaseChance) Target.RemoveState(id);
  }
  return true;
}

bool TLcfBattleRules::Heal(TLcfgUnitItem& Target, int Amount, int Chance) {
  if (RandInt(100) >= Chance) return false;
  Hooks->ClearLines();
  const int a = std::min(kMaxDamage, Amount);
  // Fails on a dead target or a non-positive amount, so healing never revives; the lines are
  // cleared even then.
  if (Target.Hp == 0 || a <= 0) return false;
  Target.GainHp(a);
  return true;
}

bool TLcfBattleRules::LowerStat(TLcfgUnitItem& Target, int Which, int Chance, int Amount) {
  if (RandInt(100) >= Chance) return false;
  const int a = std::min(kMaxChange, Amount);
  // Which 1 is MP; 2 to 5 go to ChangeBattleParam, which SkillOnTarget uses in the order attack,
  // defence, spirit, agility. Success means something actually changed.
  const bool changed =
      Which == 1 ? Target.LoseMp(a) != 0 : Target.ChangeBattleParam(Which, a == INT32_MIN ? INT32_MAX : -a) != 0;
  if (changed) Hooks->ClearLines();
  return changed;
}

bool TLcfBattleRules::RaiseStat(TLcfgUnitItem& Target, int Which, int Chance, int Amount) {
  if (RandInt(100) >= Chance) return false;
  const int a = std::min(kMaxChange, Amount);
  // A gain in MP always counts as a change, even when MP is already full.
  const bool changed = Which == 1 ? (Target.GainMp(a), true) : Target.ChangeBattleParam(Which, a) != 0;
  if (changed) Hooks->ClearLines();
  return changed;
}

bool TLcfBattleRules::AbsorbHp(TLcfgUnitItem& User, TLcfgUnitItem& Target, int Chance, int Amount) {
  if (RandInt(100) >= Chance) return false;
  int a = Amount;
  // Halved by a defend like damage, then limited to the target's HP so the user gains only what
  // the target lost: 80 against a target with 30 HP drains 30.
  if (Target.Act.IsDefending()) {
    a /= 2;
    if (Target.HasSuperGuard()) a /= 2;
  }
  a = std::min({kMaxDamage, a, Target.Hp});
  if (a <= 0) return false;
  Hooks->ClearLines();
  Target.LoseHp(a, true);
  User.GainHp(a);
  CheckDeath(Target);
  return true;
}

bool TLcfBattleRules::AbsorbMp(TLcfgUnitItem& User, TLcfgUnitItem& Target, int Chance, int Amount) {
  if (RandInt(100) >= Chance) return false;
  // Limited by the target's MP; defending does not reduce an MP drain.
  const int a = std::min({kMaxChange, Amount, Target.Mp});
  if (a <= 0) return false;
  Hooks->ClearLines();
  Target.LoseMp(a);
  User.GainMp(a);
  return true;
}

bool TLcfBattleRules::InflictState(TLcfgUnitItem& Target, int StateId, int Chance) {
  const TLcfStatusItem* state = LcfStatus && StateId > 0 ? LcfStatus->ItemById(StateId) : nullptr;
  if (!state) return false;
  // A state that is already held counts as a success without a roll.
  if (Target.HasState(StateId)) {
    if (!state->Texts[2].empty()) Hooks->ClearLines();
    return true;
  }
  // Chance times the state's rate for the target's rank, then reduced by armour resistance: 80 at
  // rate 50 gives 40, and 25 resistance leaves 30.
  int64_t chance = int64_t{Chance} * state->Chance(Target.StateRank(StateId)) / 100;
  chance = chance * (100 - int64_t{Target.ArmourStateResist(StateId)}) / 100;
  if (RandInt(100) >= chance) return false;
  Target.AddState(StateId);
  // AddState may refuse the state, so success is checked afterwards.
  if (!Target.HasState(StateId)) return false;
  Hooks->ClearLines();
  // Runs in case the new state left the target at 0 HP.
  CheckDeath(Target);
  return true;
}

bool TLcfBattleRules::CureState(TLcfgUnitItem& Target, int StateId, int Chance) {
  if (RandInt(100) >= Chance || !Target.HasState(StateId)) return false;
  Target.RemoveState(StateId);
  // A state that equipped armour keeps is not cured.
  if (Target.HasState(StateId)) return false;
  Hooks->ClearLines();
  return true;
}

bool TLcfBattleRules::LowerResistance(TLcfgUnitItem& Target, int AttributeId, int Chance) {
  // Success requires both the roll and an actual shift of the attribute; RaiseResistance below
  // works the same way.
  if (RandInt(100) >= Chance || !Target.LowerAttributeShift(AttributeId)) return false;
  Hooks->ClearLines();
  return true;
}

bool TLcfBattleRules::RaiseResistance(TLcfgUnitItem& Target, int AttributeId, int Chance) {
  if (RandInt(100) >= Chance || !Target.RaiseAttributeShift(AttributeId)) return false;
  Hooks->ClearLines();
  return true;
}

// --- Skills and items
// ----------------------------------------------------------------------------

bool TLcfBattleRules::SkillOnTarget(TLcfgUnitItem& User, const TLcfSkillItem& Skill, TLcfgUnitItem& Target) {
  // An absent target is skipped and counts as not taken.
  if (!Target.Present) return false;
  const int v = SkillValue(User, Skill, Target);
  int h = Skill.HitRate;
  const bool enemy = IsEnemyScope(Skill);
  // With failure message 3 the hit rate comes from evasion, as in MissChance but without the row
  // term, and a target that cannot act never evades. HitRate 90 at agility 60 against 40 gives m =
  // 12.5, truncated to 12, so h = 88; the clamp keeps the cast in int range.
  if (enemy && Skill.FailureMessage == kEvasionFailure) {
    double m = 100 - Clamp64(int64_t{h} * User.StateHitRate() / 100);
    if (!User.IgnoresEvasion()) {
      m = ((static_cast<double>(Target.Agility()) / User.Agility() - 1) * 0.5 + 1) * m;
      if (Target.RaisesEvasion()) m += 25;
    }
    if (!Target.CanAct()) m = 0;
    h = 100 - static_cast<int>(std::clamp(std::trunc(m), -1e9, 1e9));
  }
  const bool curesDeath = Skill.State(TLcfgUnitItem::kDeathState) != 0;
  bool took = false;
  if (!enemy) {
    // Ally skills reach a dead target only when they cure the death state, that is, when they can
    // revive.
    if (Target.Hp == 0 && !curesDeath) return false;
    Hooks->ClearLines();
    if (Skill.AffectsHp) took |= Heal(Target, v, h);
    if (Skill.AffectsMp) took |= RaiseStat(Target, 1, h, v);
    const uint8_t raises[] = {Skill.AffectsAttack, Skill.AffectsDefence, Skill.AffectsSpirit, Skill.AffectsAgility};
    for (int which = 2; which <= 5; ++which)
      if (raises[which - 2]) took |= RaiseStat(Target, which, h, v);
    // On an ally this flag raises the resistances of the skill's attributes instead of lowering
    // them.
    if (Skill.LowersAttributeDefence)
      for (int id = 1; id <= AttributeCount(); ++id)
        if (Skill.Attribute(id)) took |= RaiseResistance(Target, id, h);
  } else {
    if (Target.Hp == 0) return false;
    if (Skill.AffectsHp && Skill.Absorb) {
      took |= AbsorbHp(User, Target, h, v);
      // Once the target falls, no further effects are tried.
      if (Target.Hp == 0) return took;
    }
    if (Skill.AffectsMp && Skill.Absorb) took |= AbsorbMp(User, Target, h, v);
    if (Skill.AffectsHp && !Skill.Absorb) {
      // PhysicalRate doubles as the release value, the chance out of 10 that the hit loosens
      // states.
      took |= DealDamage(Target, v, Skill.PhysicalRate, h);
      if (Target.Hp == 0) return took;
    }
    if (Skill.AffectsMp && !Skill.Absorb) took |= LowerStat(Target, 1, h, v);
    // Parameter and resistance lowering happen only when the HP or MP effect took, or when the
    // skill touches neither.
    if (took || (!Skill.AffectsHp && !Skill.AffectsMp)) {
      const uint8_t lowers[] = {Skill.AffectsAttack, Skill.AffectsDefence, Skill.AffectsSpirit, Skill.AffectsAgility};
      for (int which = 2; which <= 5; ++which)
        if (lowers[which - 2]) took |= LowerStat(Target, which, h, v);
      if (Target.Hp == 0) return took;
      if (Skill.LowersAttributeDefence)
        for (int id = 1; id <= AttributeCount(); ++id)
          if (Skill.Attribute(id)) took |= LowerResistance(Target, id, h);
    }
  }
  // Ally skills cure their states unless reversed; enemy skills inflict them unless reversed.
  const bool cures = enemy == (Skill.ReverseStateEffect != 0);
  if (cures) {
    const bool wasDead = Target.Hp == 0;
    for (int id = 1; id <= StateCount(); ++id)
      if (Skill.State(id)) took |= CureState(Target, id, h);
    // A target revived by the cure gets v - 1 more HP from an HP skill, otherwise v percent of max
    // HP minus 1: v 50 with MaxHp 400 gives 199.
    if (wasDead && Target.Hp > 0)
      Target.GainHp(Skill.AffectsHp ? v - 1 : Clamp64(int64_t{v} * Target.MaxHp() / 100 - 1));
  } else {
    for (int id = 1; id <= StateCount(); ++id)
      if (Skill.State(id)) took |= InflictState(Target, id, h);
  }
  // Nothing took: a miss pop-up, with the evasion sound only for failure message 3.
  if (!took) {
    Hooks->ClearLines();
    Target.ShowMissPopup();
    if (Skill.FailureMessage == kEvasionFailure) Hooks->PlaySound(TBattleSound::Evasion);
  }
  return took;
}

std::vector<TLcfgUnitItem*> TLcfBattleRules::ActionTargets(TLcfgUnitItem& User, bool ReviveAllies) {
  std::vector<TLcfgUnitItem*> targets;
  const TLcfgUnitActItem& act = User.Act;
  switch (act.TargetKind) {
    case TLcfgUnitActItem::tkOneActor: {
      TLcfgUnitItem* target = ActorAt(act.TargetIndex);
      // A single target that is not alive moves to the first living battler of the same side, or
      // to none. A present dead target is kept only when the action can revive.
      if (target && !target->IsAlive() && !(ReviveAllies && target->Present)) {
        const int living = FirstLivingActor();
        target = living >= 0 ? ActorAt(living) : nullptr;
      }
      if (target) targets.push_back(target);
      break;
    }
    case TLcfgUnitActItem::tkOneMonster: {
      TLcfgUnitItem* target = Monsters.Items(act.TargetIndex);
      if (target && !target->IsAlive() && !(ReviveAllies && target->Present)) {
        const int living = FirstLivingMonster();
        target = living >= 0 ? Monsters.Items(living) : nullptr;
      }
      if (target) targets.push_back(target);
      break;
    }
    case TLcfgUnitActItem::tkAllActors:
      // Group targets include every present battler, dead ones too; each effect then decides what
      // a dead target allows.
      for (int i = 0; i < ActorCount(); ++i)
        if (TLcfgPlayerItem* actor = ActorAt(i); actor && actor->Present) targets.push_back(actor);
      break;
    case TLcfgUnitActItem::tkAllMonsters:
      for (int i = 0; i < MonsterCount(); ++i)
        if (TLcfgMonsterItem* m = Monsters.Items(i); m->Present) targets.push_back(m);
      break;
    default: break;
  }
  return targets;
}

void TLcfBattleRules::UseSkill(TLcfgUnitItem& User, int SkillId, bool FromItem, bool ShowName) {
  const TLcfSkillItem* skill = FindSkill(SkillId);
  if (!skill) return;
  if (ShowName) Hooks->ShowMessage(skill->Name, kSkillNameWait[0], kSkillNameWait[1]);
  // Skills cast from items cost no MP.
  if (!FromItem) User.LoseMp(User.SkillMpCost(*skill));
  switch (skill->EffectiveType()) {
    // A switch skill sets its switch and runs the after-action events without choosing targets;
    // teleport and escape skills do nothing in battle.
    case TLcfSkillItem::skSwitch:
      Hooks->PlaySkillSound(skill->Sound);
      Hooks->SetSwitch(skill->SwitchId, true);
      Hooks->AfterActionEvents();
      return;
    case TLcfSkillItem::skTeleport:
    case TLcfSkillItem::skEscape: return;  // used only on the map
    default: break;
  }
  const bool revives = !IsEnemyScope(*skill) && skill->State(TLcfgUnitItem::kDeathState);
  ApplySkillTo(User, *skill, ActionTargets(User, revives));
}

void TLcfBattleRules::ApplySkillTo(TLcfgUnitItem& User, const TLcfSkillItem& Skill,
                                   std::vector<TLcfgUnitItem*> Targets) {
  // Targets is taken by value so reflection can replace the list. The side is read from its first
  // entry, and an empty list does nothing at all.
  if (Targets.empty()) return;
  const bool onActors = Targets.front()->IsActor();
  const bool single =
      User.Act.TargetKind == TLcfgUnitActItem::tkOneActor || User.Act.TargetKind == TLcfgUnitActItem::tkOneMonster;
  // The effects land once the animation has played.
  Hooks->PlayAnimation(Skill.AnimationId, onActors, single ? PositionOf(*Targets.front()) : -1);
  Hooks->WaitForAnimation();
  // An enemy-scope skill aimed at the other side is reflected when any one target reflects. It
  // then returns to the user alone if it was single-target, otherwise to every present battler of
  // the user's side, with the animation played again there.
  const bool reflected =
      IsEnemyScope(Skill) && !User.IsSameSide(*Targets.front()) &&
      std::any_of(Targets.begin(), Targets.end(), [](const TLcfgUnitItem* t) { return t->StatesReflectMagic(); });
  if (reflected) {
    Targets.clear();
    if (single) {
      Targets.push_back(&User);
    } else if (User.IsActor()) {
      for (int i = 0; i < ActorCount(); ++i)
        if (TLcfgPlayerItem* actor = ActorAt(i); actor && actor->Present) Targets.push_back(actor);
    } else {
      for (int i = 0; i < MonsterCount(); ++i)
        if (TLcfgMonsterItem* m = Monsters.Items(i); m->Present) Targets.push_back(m);
    }
    Hooks->PlayAnimation(Skill.AnimationId, User.IsActor(), single ? PositionOf(User) : -1);
    Hooks->WaitForAnimation();
  }
  for (TLcfgUnitItem* target : Targets) SkillOnTarget(User, Skill, *target);
}

bool TLcfBattleRules::ItemOnTarget(TLcfgUnitItem& User, const TLcfItemItem& Item, TLcfgUnitItem& Target) {
  (void)User;
  Hooks->ClearLines();
  // Items meant only for the dead do nothing to living targets.
  if (Item.DeadOnly && Target.Hp > 0) return false;
  const TLcfgPlayerItem* actor = AsActor(Target);
  if (actor && !(LcfSystem && LcfSystem->ClassItemRestrictions)) {
    if (!Item.ActorAllowed(actor->Id) || !Item.ClassAllowed(actor->ShownClassId())) return false;
  }
  const bool wasDead = Target.Hp == 0;
  // Percent of max plus a flat amount: 10% of 500 plus 50 is 100.
  const int hp = Clamp64(int64_t{Target.MaxHp()} * Item.HpPercent / 100 + Item.HpAmount);
  const int mp = Clamp64(int64_t{Target.MaxMp()} * Item.MpPercent / 100 + Item.MpAmount);
  bool took = false;
  if (Item.HpPercent > 0 || Item.HpAmount > 0) took |= Heal(Target, hp, 100);
  if (Item.MpPercent > 0 || Item.MpAmount > 0) took |= RaiseStat(Target, 1, 100, mp);
  for (int id = 1; id <= StateCount(); ++id)
    if (Item.State(id)) took |= CureState(Target, id, 100);
  // A target revived by a cure gets hp - 1 more HP, never a negative amount.
  if (wasDead && Target.Hp > 0) Target.GainHp(std::max(0, hp - 1));
  return took;
}

void TLcfBattleRules::UseItem(TLcfgPlayerItem& Actor) {
  const TLcfItemItem* item = FindItem(Actor.Act.ItemId);
  if (!item) return;
  // The item pose counts its ticks from now.
  Actor.Pose = kPoseItem;
  Actor.FrameCounter = 0;
  Actor.ActStep = 2;
  Party.UseItem(item->Id);
  // Special items that show their skill's message skip the item name here; UseSkill shows the
  // skill name instead.
  const bool skillMessage = item->Type == TLcfItemItem::itSpecial && item->UseSkillMessage;
  if (!skillMessage) Hooks->ShowMessage(item->Name, kActionTextWait[0], kActionTextWait[1]);
  // Equipment and special items cast their skill for free; medicine may revive; switch items set
  // their switch and run the after-action events.
  if ((item->Type >= TLcfItemItem::itWeapon && item->Type <= TLcfItemItem::itAccessory) ||
      item->Type == TLcfItemItem::itSpecial) {
    UseSkill(Actor, item->SkillId, true, item->UseSkillMessage != 0);
  } else if (item->Type == TLcfItemItem::itMedicine) {
    Hooks->PlaySound(TBattleSound::Item);
    for (TLcfgUnitItem* target : ActionTargets(Actor, true)) ItemOnTarget(Actor, *item, *target);
  } else if (item->Type == TLcfItemItem::itSwitch) {
    Hooks->PlaySound(TBattleSound::Item);
    Hooks->SetSwitch(item->SwitchId, true);
    Hooks->AfterActionEvents();
  }
}

// --- Basic actions
// -------------------------------------------------------------------------------

void TLcfBattleRules::BasicAction(TLcfgUnitItem& Unit) {
  // Monsters show text for their basic actions, while actors change pose. Charging sets Charged
  // for either kind, and an actor's failed escape turns its action into a wait.
  TLcfgMonsterItem* const monster = AsMonster(Unit);
  switch (Unit.Act.Basic) {
    case TLcfgUnitActItem::baAttack:
    case TLcfgUnitActItem::baDoubleAttack:
      if (monster) {
        MonsterAttack(*monster, Unit.Act.Basic == TLcfgUnitActItem::baDoubleAttack);
      } else if (TLcfgPlayerItem* actor = AsActor(Unit)) {
        ActorAttack(*actor);
      }
      break;
    case TLcfgUnitActItem::baDefend:
      if (monster) {
        Hooks->ShowMessage("Defend", kActionTextWait[0], kActionTextWait[1]);
      } else {
        Unit.Pose = kPoseDefend;
      }
      break;
    case TLcfgUnitActItem::baObserve:
      if (monster) Hooks->ShowMessage("Observe Battle", kActionTextWait[0], kActionTextWait[1]);
      break;
    case TLcfgUnitActItem::baChargeUp:
      if (monster) Hooks->ShowMessage("Charge Up", kActionTextWait[0], kActionTextWait[1]);
      Unit.Charged = 1;
      break;
    case TLcfgUnitActItem::baSelfDestruct:
      if (monster) SelfDestruct(*monster);
      break;
    case TLcfgUnitActItem::baEscape:
      if (monster) {
        MonsterEscape(*monster);
      } else if (!TryEscape()) {
        Unit.Act.SetBasic(TLcfgUnitActItem::baWait, TLcfgUnitActItem::tkNone, 0);
        Unit.Pose = kPoseStanding;
      }
      break;
    case TLcfgUnitActItem::baWait:
      if (!monster) Unit.Pose = kPoseWaiting;
      break;
    case TLcfgUnitActItem::baChangeRow:
      if (!monster) {
        Unit.Pose = kPoseRowChange;
        // Toggles BattleRow between 0 and 1; the row rules above read Row.
        Unit.BattleRow = Unit.BattleRow == 0 ? 1 : 0;
      }
      break;
    default: break;
  }
}

void TLcfBattleRules::MonsterAttack(TLcfgMonsterItem& Monster, bool Twice) {
  // Animation 1 plays at a single target's position when there is exactly one target, otherwise
  // over the whole side.
  std::vector<TLcfgUnitItem*> targets = ActionTargets(Monster, false);
  if (targets.empty()) return;
  const bool onActors = targets.front()->IsActor();
  const bool single = targets.size() == 1;
  Hooks->PlayAnimation(1, onActors, single ? PositionOf(*targets.front()) : -1);
  for (TLcfgUnitItem* target : targets)
    if (target->IsAlive()) AttackTarget(Monster, *target);
  // The second round reuses the first round's targets, skipping dead ones, and stops if the
  // monster itself has died.
  if (!Twice) return;
  Hooks->ShowMessage("Double Attack", kActionTextWait[0], kActionTextWait[1]);
  Hooks->WaitForAnimation();
  Hooks->PlayAnimation(1, onActors, single ? PositionOf(*targets.front()) : -1);
  for (TLcfgUnitItem* target : targets)
    if (target->IsAlive() && Monster.IsAlive()) AttackTarget(Monster, *target);
}

int TLcfBattleRules::SwingsOfHand(const TLcfgPlayerItem& Actor) {
  const TLcfItemItem* weapon = Actor.HandWeapon();
  // The weapon's motion for this actor repeats the swing; a motion the weapon
  // lacks swings once. Outside data could ask for endless swings: a turn
  // holds at most kMaxSwings.
  const TLcfCBADataItem* motion = weapon ? weapon->BattleMotion.ItemById(Actor.Id) : nullptr;
  // Computed in int64 so the doubling and the combo product cannot overflow. With repeats 1, a
  // double attack and a combo count of 3, the hand gets 2 × 2 × 3 = 12 swings, limited to
  // kMaxSwings.
  int64_t swings = 1 + std::clamp(motion ? motion->Repeats : 0, 0, kMaxSwings);
  if (Actor.HasDoubleAttack()) swings *= 2;
  if (Actor.ComboCommand > 0 && Actor.LastCommand == Actor.ComboCommand && Actor.ComboCount > 1)
    swings *= Actor.ComboCount;
  return static_cast<int>(std::min<int64_t>(swings, kMaxSwings));
}

void TLcfBattleRules::ActorAttack(TLcfgPlayerItem& Actor) {
  // Hand 0 always swings; hand 1 swings only with two weapons and a second weapon. CurrentHand
  // selects which weapon HandWeapon and the hand methods read, and it is reset to 0 afterwards.
  std::vector<int> hands{0};
  if (Actor.TwoWeapons && Actor.HasSecondWeapon()) hands.push_back(1);
  const bool onMonsters =
      Actor.Act.TargetKind == TLcfgUnitActItem::tkOneMonster || Actor.Act.TargetKind == TLcfgUnitActItem::tkAllMonsters;
  auto sideDown = [&] { return onMonsters ? Monsters.LivingCount() == 0 : LivingActorCount() == 0; };
  for (int hand : hands) {
    Actor.CurrentHand = hand;
    const int swings = SwingsOfHand(Actor);
    // Swinging stops once the targeted side has no living battler left.
    for (int swing = 0; swing < swings && !sideDown(); ++swing) ActorSwing(Actor, -1);
  }
  Actor.CurrentHand = 0;
}

void TLcfBattleRules::ActorSwing(TLcfgPlayerItem& Actor, int TroopPosition) {
  const int cost = Actor.WeaponMpCost();
  // Each swing costs weapon MP; halving rounds up, so 5 becomes 3.
  Actor.LoseMp(Actor.HalvesMpCost() ? (cost + 1) / 2 : cost);
  const TLcfItemItem* weapon = Actor.HandWeapon();
  const bool onMonsters =
      Actor.Act.TargetKind == TLcfgUnitActItem::tkOneMonster || Actor.Act.TargetKind == TLcfgUnitActItem::tkAllMonsters;
  // A troop position of 0 or more strikes only that monster if it is alive; ActorAttack passes -1.
  // An attack-all weapon aimed at monsters hits every living monster.
  if (TroopPosition >= 0) {
    if (TLcfgMonsterItem* m = MonsterAtOrNull(TroopPosition); m && m->IsAlive()) HandAttack(Actor, *m);
  } else if (weapon && weapon->AttackAll && onMonsters) {
    for (int i = 0; i < MonsterCount(); ++i)
      if (TLcfgMonsterItem* m = Monsters.Items(i); m->IsAlive()) HandAttack(Actor, *m);
  } else {
    for (TLcfgUnitItem* target : ActionTargets(Actor, false))
      if (target->IsAlive()) HandAttack(Actor, *target);
  }
}

void TLcfBattleRules::ActorCast(TLcfgPlayerItem& Actor) {
  // Performs the same steps as the akSkill case in PerformAction.
  Actor.ActStep = 1;
  UseSkill(Actor, Actor.Act.SkillId, false, true);
}

void TLcfBattleRules::SelfDestruct(TLcfgMonsterItem& Monster) {
  Hooks->ShowMessage("Self-Destruct", kActionTextWait[0], kActionTextWait[1]);
  // The monster leaves the field before dealing damage. Each living actor takes Attack minus half
  // its Defence, at least 0, then varied: Attack 120 against Defence 80 gives 80.
  Monster.Present = 0;
  Hooks->PlaySound(TBattleSound::Collapse);
  Monster.DeathTimer = TLcfgMonsterItem::kDeathTime;
  for (int i = 0; i < ActorCount(); ++i) {
    TLcfgPlayerItem* actor = ActorAt(i);
    if (!actor || !actor->IsAlive()) continue;
    const int d = std::max(0, Monster.Attack() - actor->Defence() / 2);
    DealDamage(*actor, d > 0 ? Vary(d, 4) : d, 10, 100);
  }
}

void TLcfBattleRules::MonsterEscape(TLcfgMonsterItem& Monster) {
  Hooks->ShowMessage("Escape", kActionTextWait[0], kActionTextWait[1]);
  // A surrounded monster shows the message but stays.
  if (Layout == blSurround) return;  // surrounded: it waits instead
  Hooks->PlaySound(TBattleSound::Escape);
  Monster.Vanish();
}

bool TLcfBattleRules::TryEscape() {
  // A first strike always escapes. On success every actor's action is reset, and actors that can
  // still move take the escaping pose.
  if (FirstStrike || RandInt(100) < EscapeChance) {
    Escaped = true;
    Hooks->PlaySound(TBattleSound::Escape);
    for (int i = 0; i < ActorCount(); ++i) {
      TLcfgPlayerItem* actor = ActorAt(i);
      if (!actor) continue;
      actor->Act.Reset();
      if (!actor->IsIncapacitated()) actor->Pose = kPoseEscaping;
    }
    return true;
  }
  Hooks->ShowMessage(LcfVocabulary ? LcfVocabulary->Term(kEscapeFailedTerm) : std::string(), kEscapeFailedWait[0],
                     kEscapeFailedWait[1]);
  // Each failure raises the chance by 10 for the next try, e.g. 40 becomes 50; the min keeps the
  // addition within int range.
  EscapeChance = std::min(EscapeChance, INT32_MAX - 10) + 10;
  return false;
}
