/*
 * The battler state that actors and monsters share. It covers held states, kept as turn counts
 * where index i is state id i+1 and the list grows to the database table on demand, and parameters
 * built from a base value, a battle modifier and doubling or halving states. It also holds element
 * shifts, HP and MP changes that raise damage pop-ups, flash and shake counters, and the check of
 * whether a skill may be used in the current scene. The base values, KeepsState, RefreshStatePose,
 * AddEquipmentStates and ChooseAction are virtual, and a derived class such as the player item
 * supplies them.
 */
#include "battle/LGD_Unit.h"

#include <algorithm>

#include "data/DataBaseObj.h"
#include "platform/Random.h"
#include "world/LGD_PartyInfo.h"

namespace {

// Vocabulary term of the normal condition.
constexpr int kNormalStateTerm = 126;
// Screen flash of a step that costs HP or MP.
constexpr int kStepFlashRed = 31, kStepFlashGreen = 10, kStepFlashBlue = 10, kStepFlashStrength = 20,
              kStepFlashFrames = 6;
// Damage pop-up colours.
constexpr int kPopupHealColor = 9, kPopupDamageColor = 0;

// The sum is taken in 64 bits, so adding two ints cannot overflow before the clamp: an HP of 9000
// plus INT32_MAX simply clamps to hi.
int Clamp64(int64_t value, int lo, int hi) { return static_cast<int>(std::clamp<int64_t>(value, lo, hi)); }

// These are 0 while the table is not loaded, so GrowStates and GrowAttributeShifts then leave
// their lists untouched.
int StateTableCount() { return LcfStatus ? LcfStatus->Count() : 0; }
int AttributeTableCount() { return LcfAttrib ? LcfAttrib->Count() : 0; }

// These predicates pick which states change which parameter; they are passed to ApplyDoubleOrHalf
// and ApplyLowestState.
bool AffectsAttack(const TLcfStatusItem& s) { return s.ChangesAttack != 0; }
bool AffectsDefence(const TLcfStatusItem& s) { return s.ChangesDefence != 0; }
bool AffectsSpirit(const TLcfStatusItem& s) { return s.ChangesSpirit != 0; }
bool AffectsAgility(const TLcfStatusItem& s) { return s.ChangesAgility != 0; }

}  // namespace

// Visits held states in ascending id order. It skips ids the state table lacks and does nothing
// without a table.
template <class F>
void TLcfgUnitItem::ForEachHeldState(F&& Visit) const {
  if (!LcfStatus) return;
  for (size_t i = 0; i < States.size(); ++i) {
    if (States[i] == 0) continue;
    if (const TLcfStatusItem* state = LcfStatus->ItemById(static_cast<int>(i) + 1)) Visit(*state);
  }
}

// Besides the battle fields, this resets HP, MP, states and the row. ClassId -1 is the value the
// player item reads as "use the database actor's class". Row is set before ResetBattleMembers,
// which copies it into BattleRow.
void TLcfgUnitItem::ClearUnit() {
  Present = 1;
  Act.Reset();
  Hp = Mp = 0;
  AttackMod = DefenceMod = SpiritMod = AgilityMod = 0;
  AttributeShifts.clear();
  States.clear();
  Charged = 0;
  Gauge = 0;
  Pose = psStanding;
  ActState = 0;
  PopupValue = PopupColor = PopupCount = 0;
  PopupMiss = 0;
  Row = 0;
  ClassId = -1;
  ResetBattleMembers();
}

// Only the fields of one battle are touched. BattleRow starts from Row, so a battle opens in the
// row chosen outside it.
void TLcfgUnitItem::ResetBattleMembers() {
  Charged = 0;
  Gauge = 0;
  Facing = 0;
  FrameCounter = 0;
  Pose = psStanding;
  PosX = PosY = HomeX = HomeY = TargetX = TargetY = 0;
  BattleRow = Row;
  PopupTimer = 0;
  ClearFlash();
  ShakePower = ShakeSpeed = ShakeFrames = 0;
  Turns = 0;
  ActStep = 0;
  ActState = 0;
  PoseBeforeDamage = 0;
  TopStates.fill(0);
}

// A negative frame count is stored as 0, so no fading runs.
void TLcfgUnitItem::StartFlash(int Red, int Green, int Blue, double Strength, int Frames) {
  FlashRed = Red;
  FlashGreen = Green;
  FlashBlue = Blue;
  FlashStrength = Strength;
  FlashFrames = std::max(Frames, 0);
}

void TLcfgUnitItem::ClearFlash() {
  FlashRed = FlashGreen = FlashBlue = 0;
  FlashStrength = 0;
  FlashFrames = 0;
}

void TLcfgUnitItem::StartShake(int Power, int Speed, int Frames) {
  ShakePower = Power;
  ShakeSpeed = Speed;
  ShakeFrames = std::max(Frames, 0);
}

// Fading example: strength 20 over 2 frames becomes 20 - 20/2 = 10, then 10 - 10/1 = 0. Pop-up
// timers fall by 4 a frame and stop at 0.
void TLcfgUnitItem::AdvanceBattleFrame(int FrameStep) {
  if (FlashFrames > 0) {
    // Divided by the frames left after this one, so the last frame reaches 0.
    --FlashFrames;
    FlashStrength -= FlashStrength / (FlashFrames + 1);
  }
  if (ShakeFrames > 0) --ShakeFrames;
  if (PopupTimer > 0) PopupTimer = std::max(0, PopupTimer - 4);
  FrameCounter += FrameStep;
}

// --- States
// ------------------------------------------------------------------------------------

void TLcfgUnitItem::GrowStates() {
  // The list only grows, never shrinks. New entries are 0 (not held), so a list from a save that
  // is shorter than the table still takes states added to the database later.
  const size_t count = static_cast<size_t>(StateTableCount());
  if (States.size() < count) States.resize(count, 0);
}

void TLcfgUnitItem::GrowAttributeShifts() {
  const size_t count = static_cast<size_t>(AttributeTableCount());
  // New entries are 1, which AttributeShift reads as a shift of 0 (the stored value minus 1).
  if (AttributeShifts.size() < count) AttributeShifts.resize(count, 1);
}

// Returns 0 both for a state that is not held and for an id out of range. A held state counts from
// 1, the value AddState writes.
int TLcfgUnitItem::StateTurns(int StateId) const {
  if (StateId < 1 || StateId > static_cast<int>(States.size())) return 0;
  return States[static_cast<size_t>(StateId - 1)];
}

void TLcfgUnitItem::SetStateTurns(int StateId, int Turns) {
  GrowStates();
  if (StateId < 1 || StateId > static_cast<int>(States.size())) return;
  // Turns are clamped to the uint16_t range before they are stored.
  States[static_cast<size_t>(StateId - 1)] = static_cast<uint16_t>(std::clamp(Turns, 0, 0xFFFF));
}

// Adding a state that is already held restarts its count at 1. The state of death also sets HP to
// 0.
void TLcfgUnitItem::AddState(int StateId) {
  GrowStates();
  if (StateId < 1 || StateId > static_cast<int>(States.size())) return;
  States[static_cast<size_t>(StateId - 1)] = 1;
  if (StateId == kDeathState) Hp = 0;
  // Every held state whose priority is 10 or more below the highest is removed, and this can
  // include the new state. For example, with a held priority of 50, a new state of 30 is dropped
  // again because 30 <= 40, unless KeepsState vetoes it. The ids are collected first, so States
  // does not change during the visit.
  int highest = INT32_MIN;
  ForEachHeldState([&](const TLcfStatusItem& s) { highest = std::max(highest, s.Priority); });
  std::vector<int> outranked;
  ForEachHeldState([&](const TLcfStatusItem& s) {
    // 64 bits, so subtracting 10 cannot overflow for very low priorities.
    if (int64_t{s.Priority} <= int64_t{highest} - 10) outranked.push_back(s.Id);
  });
  for (int id : outranked) RemoveState(id);
  // Outside battle, a new state changes neither pose nor action.
  if (WorldLinks().InBattle()) ReactToNewState();
}

void TLcfgUnitItem::ReactToNewState() {
  Pose = psState;
  // A random-attack state cancels the charged action unless it is already automatic. A monster
  // picks its replacement at once.
  if ((AttacksEnemiesAtRandom() || AttacksAlliesAtRandom()) && Act.Kind != TLcfgUnitActItem::akAutomatic) {
    Charged = 0;
    if (IsMonster()) ChooseAction();
  }
  // A unit that cannot act, or whose chosen skill is now sealed or unaffordable, loses its action.
  if (!CanAct() || (Act.Kind == TLcfgUnitActItem::akSkill && !CanUseSkill(Act.SkillId))) {
    Charged = 0;
    Act.Kind = TLcfgUnitActItem::akNothing;
  }
  // A unit left at 0 HP takes the dead pose and loses its battle modifiers, element shifts, charge
  // and gauge.
  if (Hp == 0) {
    Pose = psDead;
    AttackMod = DefenceMod = SpiritMod = AgilityMod = 0;
    AttributeShifts.clear();
    Charged = 0;
    Gauge = 0;
  }
}

void TLcfgUnitItem::RemoveState(int StateId) {
  if (StateId < 1 || StateId > static_cast<int>(States.size())) return;
  // A derived class may keep the state (the player item does so for battle-only equipment states
  // during a battle). DropState skips this veto.
  if (KeepsState(StateId)) return;
  DropState(StateId);
}

void TLcfgUnitItem::DropState(int StateId) {
  if (StateId < 1 || StateId > static_cast<int>(States.size())) return;
  // Read before the clear, so leaving the last random-attack state cancels the forced action.
  const bool wasRandom = AttacksEnemiesAtRandom() || AttacksAlliesAtRandom();
  States[static_cast<size_t>(StateId - 1)] = 0;
  // Removing death brings HP back to at least 1.
  if (StateId == kDeathState) Hp = std::max(Hp, 1);
  if (!WorldLinks().InBattle()) return;
  if (wasRandom && !AttacksEnemiesAtRandom() && !AttacksAlliesAtRandom()) Act.Kind = TLcfgUnitActItem::akNothing;
  RefreshStatePose();
}

// Does nothing in the base; derived classes override it.
void TLcfgUnitItem::RefreshStatePose() {}

int TLcfgUnitItem::TopState() const {
  const TLcfStatusItem* top = nullptr;
  ForEachHeldState([&](const TLcfStatusItem& s) {
    // Uses >= so that, among equal priorities, the highest id wins. TopStatesForDisplay orders
    // ties the same way.
    if (!top || s.Priority >= top->Priority) top = &s;
  });
  return top ? top->Id : 0;
}

std::string TLcfgUnitItem::StateName() const {
  // With no state held, this gives the vocabulary's normal-condition term, or an empty string
  // without a vocabulary.
  if (int top = TopState()) return LcfStatus->ItemById(top)->Name;
  return LcfVocabulary ? LcfVocabulary->Term(kNormalStateTerm) : std::string();
}

int TLcfgUnitItem::StateColor() const {
  const int top = TopState();
  return top ? LcfStatus->ItemById(top)->Color : 0;
}

std::array<int, TLcfgUnitItem::kTopStates> TLcfgUnitItem::TopStatesForDisplay() const {
  std::vector<const TLcfStatusItem*> held;
  ForEachHeldState([&](const TLcfStatusItem& s) { held.push_back(&s); });
  // Sorted by priority from high to low, then by id from high to low. Slots with no state stay 0.
  std::stable_sort(held.begin(), held.end(), [](const TLcfStatusItem* a, const TLcfStatusItem* b) {
    return a->Priority != b->Priority ? a->Priority > b->Priority : a->Id > b->Id;
  });
  std::array<int, kTopStates> top{};
  for (size_t i = 0; i < top.size() && i < held.size(); ++i) top[i] = held[i]->Id;
  return top;
}

bool TLcfgUnitItem::HasRestriction(int Restriction) const {
  bool found = false;
  // True if any held state has that restriction.
  ForEachHeldState([&](const TLcfStatusItem& s) { found |= s.Restriction == Restriction; });
  return found;
}

bool TLcfgUnitItem::CanAct() const { return !HasRestriction(TLcfStatusItem::srCannotAct); }
bool TLcfgUnitItem::AttacksEnemiesAtRandom() const { return HasRestriction(TLcfStatusItem::srAttackEnemies); }
bool TLcfgUnitItem::AttacksAlliesAtRandom() const { return HasRestriction(TLcfStatusItem::srAttackAllies); }

bool TLcfgUnitItem::IsIncapacitated() const {
  bool found = false;
  ForEachHeldState(
      [&](const TLcfStatusItem& s) { found |= s.Restriction == TLcfStatusItem::srCannotAct && s.ReleaseChance == 0; });
  return found;
}

int TLcfgUnitItem::StateHitRate() const {
  int rate = 100;
  bool any = false;
  ForEachHeldState([&](const TLcfStatusItem& s) {
    // The first held state replaces the starting 100, so a lone state with rate 120 gives 120. 100
    // is returned only when no state is held.
    rate = any ? std::min(rate, s.HitRate) : s.HitRate;
    any = true;
  });
  return rate;
}

bool TLcfgUnitItem::StatesAvoidAttacks() const {
  bool found = false;
  ForEachHeldState([&](const TLcfStatusItem& s) { found |= s.AvoidAttacks != 0; });
  return found;
}

bool TLcfgUnitItem::StatesReflectMagic() const {
  bool found = false;
  ForEachHeldState([&](const TLcfStatusItem& s) { found |= s.ReflectMagic != 0; });
  return found;
}

bool TLcfgUnitItem::StatesLockEquipment() const {
  bool found = false;
  ForEachHeldState([&](const TLcfStatusItem& s) { found |= s.LocksEquipment != 0; });
  return found;
}

// --- Parameters
// --------------------------------------------------------------------------------

// Attack and defence: halving and doubling states cancel each other out.
int TLcfgUnitItem::ApplyDoubleOrHalf(int Value, bool (*Flag)(const TLcfStatusItem&)) const {
  // A halving and a doubling state together leave the value alone. A ParamChangeType other than 0
  // or 1 is ignored.
  bool halves = false, doubles = false;
  ForEachHeldState([&](const TLcfStatusItem& s) {
    if (!Flag(s)) return;
    halves |= s.ParamChangeType == 0;
    doubles |= s.ParamChangeType == 1;
  });
  // Halving rounds down but never goes below 1: 7 gives 3, and 1 stays 1.
  if (halves && !doubles) return std::max(1, Value / 2);
  if (doubles && !halves) return Value * 2;
  return Value;
}

const TLcfStatusItem* TLcfgUnitItem::LowestHeldState(bool (*Flag)(const TLcfStatusItem&)) const {
  if (!LcfStatus) return nullptr;
  // Returns the first match in id order, or nullptr.
  for (size_t i = 0; i < States.size(); ++i) {
    if (States[i] == 0) continue;
    const TLcfStatusItem* state = LcfStatus->ItemById(static_cast<int>(i) + 1);
    if (state && Flag(*state)) return state;
  }
  return nullptr;
}

// Spirit and agility: only the held state of lowest id counts.
int TLcfgUnitItem::ApplyLowestState(int Value, bool (*Flag)(const TLcfStatusItem&)) const {
  // Only the matching state of lowest id decides, even if a higher-id state would change the value
  // the other way.
  const TLcfStatusItem* state = LowestHeldState(Flag);
  if (!state) return Value;
  if (state->ParamChangeType == 0) return std::max(1, Value / 2);
  if (state->ParamChangeType == 1) return Value * 2;
  return Value;
}

int TLcfgUnitItem::Attack() const {
  // The base plus the battle modifier is clamped to 1..9999 before the state factor, so doubling
  // can reach 19998.
  return ApplyDoubleOrHalf(Clamp64(int64_t{BaseAttack()} + AttackMod, 1, 9999), AffectsAttack);
}
int TLcfgUnitItem::Defence() const {
  return ApplyDoubleOrHalf(Clamp64(int64_t{BaseDefence()} + DefenceMod, 1, 9999), AffectsDefence);
}
int TLcfgUnitItem::Spirit() const {
  return ApplyLowestState(Clamp64(int64_t{BaseSpirit()} + SpiritMod, 1, 9999), AffectsSpirit);
}
int TLcfgUnitItem::Agility() const {
  return ApplyLowestState(Clamp64(int64_t{BaseAgility()} + AgilityMod, 1, 9999), AffectsAgility);
}

int32_t* TLcfgUnitItem::BattleChange(int Which) {
  switch (Which) {
    case bpAttack: return &AttackMod;
    case bpDefence: return &DefenceMod;
    case bpSpirit: return &SpiritMod;
    case bpAgility: return &AgilityMod;
    // Any other Which returns nullptr, and ChangeBattleParam then reports no change.
    default: return nullptr;
  }
}

int TLcfgUnitItem::BaseOf(int Which) const {
  switch (Which) {
    case bpAttack: return BaseAttack();
    case bpDefence: return BaseDefence();
    case bpSpirit: return BaseSpirit();
    // Any other Which falls to agility. It is only reached after BattleChange has accepted Which.
    default: return BaseAgility();
  }
}

// The modifier stays within -(base/2)..base, and the change actually made is returned. For
// example, with base 100 and modifier 90, a Delta of +30 clamps to 100 and returns 10.
int TLcfgUnitItem::ChangeBattleParam(int Which, int Delta) {
  int32_t* change = BattleChange(Which);
  if (!change) return 0;
  // A monster's database value may be negative: no room to change then.
  const int base = std::max(0, BaseOf(Which));
  const int old = *change;
  *change = Clamp64(int64_t{old} + Delta, -(base / 2), base);
  return *change - old;
}

// --- Element shifts
// ----------------------------------------------------------------------------

int TLcfgUnitItem::AttributeShift(int AttributeId) const {
  // Gives -1..1. An empty (cleared) list reads as 0 for every element.
  if (AttributeId < 1 || AttributeId > static_cast<int>(AttributeShifts.size())) return 0;
  return AttributeShifts[static_cast<size_t>(AttributeId - 1)] - 1;
}

bool TLcfgUnitItem::LowerAttributeShift(int AttributeId) {
  GrowAttributeShifts();
  if (AttributeId < 1 || AttributeId > static_cast<int>(AttributeShifts.size())) return false;
  // Refused when AttributeRank is below 1 or the shift is already -1. The return value tells the
  // caller whether it moved.
  if (AttributeRank(AttributeId) < 1 || AttributeShift(AttributeId) <= -1) return false;
  --AttributeShifts[static_cast<size_t>(AttributeId - 1)];
  return true;
}

bool TLcfgUnitItem::RaiseAttributeShift(int AttributeId) {
  GrowAttributeShifts();
  if (AttributeId < 1 || AttributeId > static_cast<int>(AttributeShifts.size())) return false;
  // Refused when AttributeRank is above 3 or the shift is already +1.
  if (AttributeRank(AttributeId) > 3 || AttributeShift(AttributeId) >= 1) return false;
  ++AttributeShifts[static_cast<size_t>(AttributeId - 1)];
  return true;
}

// --- HP and MP
// ---------------------------------------------------------------------------------

void TLcfgUnitItem::ShowPopup(int Amount, int Color) {
  // PopupCount grows with every pop-up, so a repeat of the same value still counts as new. The
  // callers then set the start of PopupTimer themselves.
  PopupValue = Amount;
  PopupColor = Color;
  ++PopupCount;
  PopupMiss = 0;
  PopupTimer = kPopupTime;
}

// Where a pop-up's timer starts (it shows below kPopupTime, falling by 4 a frame): HP gained or
// lost, HP run out or drained, and a text such as the miss text, which so shows 24 frames later.
constexpr int kPopupChangeTime = 131, kPopupFallTime = 127, kPopupTextTime = 223;

void TLcfgUnitItem::ShowMissPopup() {
  ShowPopup(0, kPopupDamageColor);
  PopupMiss = 1;
  PopupTimer = kPopupTextTime;
}

// A unit at 0 HP gains nothing. HP stays at least 1, so a negative Amount cannot kill. The pop-up
// shows the requested amount, while the return value is the actual gain.
int TLcfgUnitItem::GainHp(int Amount) {
  if (Hp == 0) return 0;
  const int old = Hp;
  Hp = Clamp64(int64_t{Hp} + Amount, 1, std::max(1, MaxHp()));
  ShowPopup(Amount, kPopupHealColor);
  PopupTimer = kPopupChangeTime;
  return Hp - old;
}

// Without MayKill the unit is left at 1 HP. With it, 5 HP minus 9 reaches 0, the state of death is
// added, and the falling pop-up time is used. The return value is the HP actually lost.
int TLcfgUnitItem::LoseHp(int Amount, bool MayKill) {
  if (Hp == 0) return 0;
  const int old = Hp;
  Hp = Clamp64(int64_t{Hp} - Amount, 0, std::max(0, MaxHp()));
  if (Hp == 0) {
    if (MayKill) {
      AddState(kDeathState);
    } else {
      Hp = 1;
    }
  }
  ShowPopup(Amount, kPopupDamageColor);
  PopupTimer = Hp == 0 ? kPopupFallTime : kPopupChangeTime;
  return old - Hp;
}

// The floor is 1 when killing is not allowed. A pop-up appears only when HP really fell.
int TLcfgUnitItem::DrainHp(int Amount, bool MayKill) {
  if (Hp == 0) return 0;
  const int old = Hp;
  const int lowest = MayKill ? 0 : 1;
  Hp = Clamp64(int64_t{Hp} - Amount, lowest, std::max(lowest, MaxHp()));
  if (Hp == 0) AddState(kDeathState);
  if (Hp < old) {
    ShowPopup(Amount, kPopupDamageColor);
    PopupTimer = kPopupFallTime;
  }
  return old - Hp;
}

// Unlike HP, MP changes even at 0 HP. The result stays within 0..MaxMp, and the actual change is
// returned.
int TLcfgUnitItem::GainMp(int Amount) {
  const int old = Mp;
  Mp = Clamp64(int64_t{Mp} + Amount, 0, std::max(0, MaxMp()));
  return Mp - old;
}

int TLcfgUnitItem::LoseMp(int Amount) {
  const int old = Mp;
  Mp = Clamp64(int64_t{Mp} - Amount, 0, std::max(0, MaxMp()));
  return old - Mp;
}

// Clears every state, death included. The equipment states are added back afterwards, so they
// survive a full recovery.
void TLcfgUnitItem::FullRecover() {
  std::fill(States.begin(), States.end(), 0);
  Hp = MaxHp();
  Mp = MaxMp();
  AddEquipmentStates();
  RefreshStatePose();
}

void TLcfgUnitItem::ClearBattleChanges() {
  AttackMod = DefenceMod = SpiritMod = AgilityMod = 0;
  AttributeShifts.clear();
  Charged = 0;
}

// States that do not persist, or that have a per-turn release chance, end with the battle. They
// are removed through RemoveState, so KeepsState may still keep one.
void TLcfgUnitItem::EndBattleCleanup() {
  Act.Reset();
  std::vector<int> ending;
  ForEachHeldState([&](const TLcfStatusItem& s) {
    if (!s.Persists || s.ReleaseChance > 0) ending.push_back(s.Id);
  });
  for (int id : ending) RemoveState(id);
  ClearBattleChanges();
  ActState = 0;
}

void TLcfgUnitItem::TurnStates() {
  if (!LcfStatus) return;
  // By id; a state that an earlier one's effect ended (death) is skipped.
  for (int id = 1; id <= static_cast<int>(States.size()); ++id) {
    const TLcfStatusItem* s = HasState(id) ? LcfStatus->ItemById(id) : nullptr;
    if (!s) continue;
    // Release only happens once the turn count exceeds HoldTurns and the RandInt(100) roll is
    // below ReleaseChance. The state then has no effect that turn.
    if (StateTurns(s->Id) > s->HoldTurns && RandInt(100) < s->ReleaseChance) {
      RemoveState(s->Id);
      continue;
    }
    SetStateTurns(s->Id, StateTurns(s->Id) + 1);
    // MaxHp and MaxMp are read only when a percentage is set. For example, 10% of 500 plus an
    // amount of 5 takes 55 HP, without killing. A result of 0 or less does nothing.
    const int64_t maxHp = s->HpTurnPercent ? MaxHp() : 0, maxMp = s->MpTurnPercent ? MaxMp() : 0;
    const int hp = Clamp64(maxHp * s->HpTurnPercent / 100 + s->HpTurnAmount, INT32_MIN, INT32_MAX);
    if (s->HpEffect == 0 && hp > 0) {
      LoseHp(hp, false);
    } else if (s->HpEffect == 1 && hp > 0) {
      GainHp(hp);
    }
    const int mp = Clamp64(maxMp * s->MpTurnPercent / 100 + s->MpTurnAmount, INT32_MIN, INT32_MAX);
    if (s->MpEffect == 0 && mp > 0) {
      LoseMp(mp);
    } else if (s->MpEffect == 1 && mp > 0) {
      GainMp(mp);
    }
  }
}

void TLcfgUnitItem::StepStates(int StepCount) {
  TLcfgWorldLinks& links = WorldLinks();
  // An effect is due on every step count that is a multiple of its interval: an interval of 3
  // fires on 3, 6, 9 and so on. An interval of 0 or less never fires. Losses flash the screen,
  // gains do not.
  auto due = [&](int interval) { return interval > 0 && StepCount % interval == 0; };
  auto flash = [&] {
    links.FlashScreen(kStepFlashRed, kStepFlashGreen, kStepFlashBlue, kStepFlashStrength, kStepFlashFrames);
  };
  std::vector<const TLcfStatusItem*> held;
  ForEachHeldState([&](const TLcfStatusItem& s) { held.push_back(&s); });
  for (const TLcfStatusItem* s : held) {
    if (due(s->HpStepInterval)) {
      if (s->HpEffect == 0) {
        LoseHp(s->HpStepAmount, false);
        flash();
      } else if (s->HpEffect == 1) {
        GainHp(s->HpStepAmount);
      }
    }
    if (due(s->MpStepInterval)) {
      if (s->MpEffect == 0) {
        LoseMp(s->MpStepAmount);
        flash();
      } else if (s->MpEffect == 1) {
        GainMp(s->MpStepAmount);
      }
    }
  }
}

// --- Skills
// ------------------------------------------------------------------------------------

int TLcfgUnitItem::SkillMpCost(const TLcfSkillItem& Skill) const {
  // A percentage cost rounds down when halved: 10% of 250 MP is 25, which halves to 12. A fixed
  // cost rounds up: 25 halves to 13.
  if (Skill.MpCostInPercent) {
    const int cost = Clamp64(int64_t{MaxMp()} * Skill.MpPercent / 100, INT32_MIN, INT32_MAX);
    return HalvesMpCost() ? cost / 2 : cost;
  }
  return HalvesMpCost() ? Clamp64((int64_t{Skill.MpCost} + 1) / 2, INT32_MIN, INT32_MAX) : Skill.MpCost;
}

bool TLcfgUnitItem::CanUseSkill(int SkillId) const {
  // The checks run in this order: the skill exists and is affordable, seals, the actor's weapon
  // elements, then the scene.
  const TLcfSkillItem* skill = SkillId != 0 && LcfSkill ? LcfSkill->ItemById(SkillId) : nullptr;
  if (!skill || Mp < SkillMpCost(*skill)) return false;
  // The seal level is the lowest rate among sealing states, and a skill whose rate reaches it is
  // blocked. The start of 11 lets every rate up to 10 pass when nothing seals.
  int physicalSeal = 11, magicalSeal = 11;
  ForEachHeldState([&](const TLcfStatusItem& s) {
    if (s.SealSkills) physicalSeal = std::min(physicalSeal, s.SealPhysicalRate);
    if (s.SealMagic) magicalSeal = std::min(magicalSeal, s.SealMagicalRate);
  });
  if (skill->PhysicalRate >= physicalSeal || skill->MagicalRate >= magicalSeal) return false;
  // For an actor, each type-0 element on the skill must also be on the weapon, unless the skill
  // lowers element defence.
  if (IsActor() && !skill->LowersAttributeDefence) {
    for (int a = 1; a <= skill->Attributes.Count; ++a) {
      const TLcfAttribItem* attribute = LcfAttrib ? LcfAttrib->ItemById(a) : nullptr;
      if (skill->Attribute(a) && attribute && attribute->Type == 0 && !WeaponHasAttribute(a)) return false;
    }
  }
  TLcfgWorldLinks& links = WorldLinks();
  const int type = skill->EffectiveType();
  switch (links.Scene()) {
    case scMenu:
      switch (type) {
        case TLcfSkillItem::skTeleport:
          // On the menu, teleport needs more than one entry and escape needs a map, both outside
          // vehicles. Other skills need an ally scope and either an HP or MP effect or a state
          // that persists.
          return links.TeleportAllowed() && links.TeleportEntries() > 1 && !links.InVehicle();
        case TLcfSkillItem::skEscape: return links.EscapeAllowed() && links.EscapeMapId() > 0 && !links.InVehicle();
        case TLcfSkillItem::skSwitch: return skill->UsableOnMap != 0;
        default: break;
      }
      if (skill->Scope < TLcfSkillItem::ssSelf || skill->Scope > TLcfSkillItem::ssAllAllies) return false;
      if (skill->AffectsHp || skill->AffectsMp) return true;
      for (int s = 1; s <= skill->States.Count; ++s) {
        const TLcfStatusItem* state = LcfStatus ? LcfStatus->ItemById(s) : nullptr;
        if (skill->State(s) && state && state->Persists) return true;
      }
      return false;
    // In battle, only normal skills and switch skills marked usable in battle pass. Any other
    // scene refuses every skill.
    case scBattle: return type == TLcfSkillItem::skNormal || (type == TLcfSkillItem::skSwitch && skill->UsableInBattle);
    default: return false;
  }
}
