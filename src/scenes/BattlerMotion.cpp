/*
 * Animates one party member as a battler: it chooses poses, loads the pose and weapon strips,
 * plays pose animations and runs the walk-out, swing and walk-back sequence of an action.
 * StartAction stores the blow and after-action callbacks and then either begins swinging at once
 * or walks out. Update, called per frame, moves phase_ through WalkOut, Swing and WalkBack, or
 * through Item, back to Idle. On the way it calls landBlow_ as blows land and afterAction_ when
 * the action ends. Animate advances the shake and pose-animation counters, and Draw paints the
 * body, weapon, projectiles and after-images from the actor record's pose, FrameCounter and
 * positions. LoadPictures fills the strips that drawing needs.
 */
#include "scenes/BattlerMotion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "battle/BattleActions.h"
#include "data/DataBaseObj.h"
#include "data/LD_Animation.h"
#include "data/LD_BattleMyCharacter.h"
#include "data/LD_Item.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"

namespace {

// A strip holds three frames side by side.
constexpr int kStripFrames = 3;
// Stand and damage poses step one frame per kPoseTicks ticks. Damage and item poses end after
// kEndingPoseTicks, and a blow waits past kBlowTicks.
constexpr int kPoseTicks = 20;
constexpr int kEndingPoseTicks = 60;
constexpr int kBlowTicks = 59;
// Pixels per update that an escaping actor moves.
constexpr int kEscapeStep = 6;
constexpr int kJumpHeight = 16;

// The value is clamped before truncation, so the int cast stays in range for huge or infinite
// inputs.
int Trunc(double v) { return static_cast<int>(std::trunc(std::clamp(v, -1e9, 1e9))); }
// The motion's jump arc at `Ticks`: a half turn of the sine over the walk.
int JumpLift(int Ticks) {
  // Ticks*128/kWalkTicks maps the walk onto angles 0..128 of the 256-step circle. Halfway through
  // the walk gives 64, the peak, where the lift is kJumpHeight.
  return Trunc(SinOf(static_cast<uint8_t>(Ticks * 128 / TActorBattler::kWalkTicks)) * kJumpHeight);
}
bool IsOneOf(int Pose, std::initializer_list<int> Poses) {
  return std::find(Poses.begin(), Poses.end(), Pose) != Poses.end();
}
// These are the poses whose animation stops on its last frame instead of looping (see Animate).
bool PoseHoldsItsAnimation(int Pose) { return IsOneOf(Pose, {bpFirstHand, bpSecondHand, bpSkill, bpDead, bpDefend}); }
bool IsSwingPose(int Pose) { return Pose == bpFirstHand || Pose == bpSecondHand; }

// Finds this actor's entry in an item's or skill's motion table, by actor id.
const TLcfCBADataItem* MotionOf(const TLcfCBAData& Motions, int ActorId) { return Motions.ItemById(ActorId); }

}  // namespace

int BattlerStripFrame(int Pose, int Ticks, int Speed) {
  // Negative ticks count as 0.
  Ticks = std::max(Ticks, 0);
  // Damage steps through frames 0,1,2,2 and other poses through 0,1,2,1, each step kPoseTicks
  // long. At 45 ticks both are on step 2, frame 2.
  static constexpr int kDamageCycle[4] = {0, 1, 2, 2};
  static constexpr int kStandCycle[4] = {0, 1, 2, 1};
  switch (Pose) {
    case bpFirstHand:
    // A swing advances one frame every Speed ticks and holds frame 2; Speed is floored at 1.
    case bpSecondHand: return std::min(2, Ticks / std::max(Speed, 1));
    case bpDamage: return kDamageCycle[(Ticks / kPoseTicks) % 4];
    // Defend holds frame 2 from 40 ticks on.
    case bpDefend: return std::min(2, Ticks / kPoseTicks);
    default: return kStandCycle[(Ticks / kPoseTicks) % 4];
  }
}

TActorBattler::TActorBattler(TLcfgPlayerItem& Actor, std::function<void(const TLcfSound&)> PlaySound)
    : Actor(Actor), poseAnimation_(std::move(PlaySound)) {}

TActorBattler::~TActorBattler() = default;

// --- Pictures -----------------------------------------------------------------------------------

const TLcfAnimation2Item* TActorBattler::BattlerSet() const {
  // 0 in the run-time state: the set of the actor's database record.
  const int id = Actor.BattlerAnimation != 0 ? Actor.BattlerAnimation : Actor.ActorRecord().BattlerAnimation;
  // Without the animation database there is no set.
  return LcfAnimation2 ? LcfAnimation2->ItemById(id) : nullptr;
}

const TLcfItemItem* TActorBattler::WeaponIn(int Slot) const {
  const TLcfItemItem* item = LcfItem ? LcfItem->ItemById(Actor.EquipmentAt(Slot)) : nullptr;
  // Only weapons count, so a non-weapon item in the slot is treated as empty.
  return item && item->IsWeapon() ? item : nullptr;
}

// The mirrored strip holds the same frames, each flipped, in reverse order: the whole strip
// flipped.
void TActorBattler::LoadStrip(TStrip& Strip, const std::string& File, const char* Folder, int Row, int Width,
                              int Height) {
  Strip.Normal.SetSize(Width, Height);
  Strip.Normal.Transparent = true;
  // The strip is the Row-th band of the file, starting at Row*Height; Row is clamped to 0..65536.
  Strip.Normal.LoadFromGameFile(File, Folder, {0, std::clamp(Row, 0, 1 << 16) * Height}, true);
  Strip.Mirrored.SetSize(Width, Height);
  Strip.Mirrored.Transparent = true;
  Strip.Mirrored.Palette = Strip.Normal.Palette;
  // The normal pixels are copied one byte each under the shared palette, then flipped as a whole.
  std::memcpy(Strip.Mirrored.Pixels(), Strip.Normal.Pixels(), static_cast<size_t>(Width) * Height);
  Strip.Mirrored.FlipHorizontal();
  Strip.Mirrored.UpdateColorTable();
}

void TActorBattler::LoadPictures() {
  // Old strips are dropped first, so poses the new set lacks draw nothing.
  for (auto& strip : strips_) strip.reset();
  const TLcfAnimation2Item* set = BattlerSet();
  if (set) {
    for (int i = 0; i < std::min(kPoses, set->Poses.Count()); ++i) {
      const TLcfBattleMyCharacterItem& pose = *set->Poses.Items(i);
      // Poses shown by an animation and poses with no file get no strip.
      if (pose.IsAnimation || pose.FileName.empty()) continue;
      auto strip = std::make_unique<TStrip>();
      LoadStrip(*strip, pose.FileName, "BattleCharSet", pose.Row, kFrameSize * kStripFrames, kFrameSize);
      strips_[static_cast<size_t>(i)] = std::move(strip);
    }
  }
  // Both weapon slots are reloaded, because a weapon's strips depend on the battler set too.
  LoadWeapon(0);
  LoadWeapon(1);
}

void TActorBattler::LoadWeapon(int Slot) {
  TWeaponStrips& strips = weapons_[static_cast<size_t>(Slot)];
  // The weapon's strip state is reset before any check, so a removed weapon leaves no stale
  // strips.
  strips.HasSwing = strips.HasProjectile = false;
  strips.AnimationId = 0;
  const TLcfItemItem* weapon = WeaponIn(Slot);
  const TLcfAnimation2Item* set = BattlerSet();
  const TLcfCBADataItem* motion = weapon ? MotionOf(weapon->BattleMotion, Actor.Id) : nullptr;
  if (!motion || !set) return;
  // Returns null for an index outside the set's weapon list or for an entry with no file.
  auto graphic = [&](int index) -> const TLcfCBAWeaponItem* {
    if (index < 0 || index >= set->Weapons.Count()) return nullptr;
    const TLcfCBAWeaponItem* item = set->Weapons.Items(index);
    return item->FileName.empty() ? nullptr : item;
  };
  // SwingKind 1 shows the swing as a battle animation, which Animate picks up through AnimationId,
  // instead of a strip.
  if (motion->SwingKind == 1) {
    strips.AnimationId = motion->AnimationId;
  } else if (const TLcfCBAWeaponItem* swing = graphic(motion->WeaponIndex)) {
    LoadStrip(strips.Swing, swing->FileName, "BattleWeapon", swing->Row, kWeaponSize * kStripFrames, kWeaponSize);
    strips.HasSwing = true;
  }
  // A projectile strip is loaded only for ranged motions.
  if (motion->Ranged)
    if (const TLcfCBAWeaponItem* projectile = graphic(motion->RangedIndex)) {
      LoadStrip(strips.Projectile, projectile->FileName, "BattleWeapon", projectile->Row, kWeaponSize * kStripFrames,
                kWeaponSize);
      strips.HasProjectile = true;
    }
}

// --- Poses --------------------------------------------------------------------------------------

int TActorBattler::PoseIndex() const {
  switch (Actor.Pose) {
    // The two swing poses use set entries 1 and 2, swapped when Facing is nonzero.
    case bpFirstHand: return Actor.Facing == 0 ? 1 : 2;
    case bpSecondHand: return Actor.Facing == 0 ? 2 : 1;
    case bpAttack: return 1;
    case bpWalkTo:
    case bpWalkOut: return 8;
    case bpSkill: {
      const TLcfSkillItem* skill = LcfSkill ? LcfSkill->ItemById(Actor.Act.SkillId) : nullptr;
      const TLcfCBADataItem* motion = skill ? MotionOf(skill->BattleMotion, Actor.Id) : nullptr;
      // The skill's motion pose, or 3 when the skill has no motion for this actor.
      return motion ? motion->Pose : 3;
    }
    case bpItem: return 11;
    case bpDead: return 4;
    case bpDamage: return 5;
    case bpHeld: {
      const TLcfStatusItem* state = LcfStatus ? LcfStatus->ItemById(Actor.TopState()) : nullptr;
      // The top state's battler pose, or 6 when there is no such state.
      return state ? state->BattlerPose : 6;
    }
    case bpDefend: return 7;
    case bpWalkBack:
    case bpEscape: return 9;
    case bpVictory: return 10;
    default: return 0;
  }
}

int TActorBattler::StripFrame() const {
  const TLcfAnimation2Item* set = BattlerSet();
  // Uses the set's speed, or 20 without a set.
  return BattlerStripFrame(Actor.Pose, Actor.FrameCounter, set ? set->Speed : 20);
}

bool TActorBattler::PoseAnimationPlayed() const {
  if (poseAnimationId_ == 0) return true;
  // The animation counts as played once the counter reaches its last frame: with 5 frames, at
  // counter 8 or more.
  return poseAnimationCounter_ >= 2 * poseAnimation_.FrameCount() - 2;
}

void TActorBattler::Animate() {
  // The shake offset follows a sine and moves towards it by a bounded step.
  if (Actor.ShakeFrames > 0) {
    // The target follows a sine scaled by 2*power+1. With power 2 and speed 4 the amplitude is 5
    // and each step is at most 2*4/4+1 = 3 pixels.
    const int target =
        Trunc(SinOf(static_cast<uint8_t>(Actor.ShakeFrames * (Actor.ShakeSpeed + 2) * 4)) * (Actor.ShakePower * 2 + 1));
    const int step = Actor.ShakePower * Actor.ShakeSpeed / 4 + 1;
    ShakeOffset = std::clamp(target, ShakeOffset - step, ShakeOffset + step);
  } else {
    ShakeOffset = 0;
  }

  int id = 0;
  // A swing with an animation-type weapon uses that weapon's animation in place of the pose entry.
  if (IsSwingPose(Actor.Pose) && weapons_[static_cast<size_t>(hand_)].AnimationId > 0) {
    id = weapons_[static_cast<size_t>(hand_)].AnimationId;
  } else if (const TLcfAnimation2Item* set = BattlerSet()) {
    const int index = PoseIndex();
    if (index >= 0 && index < set->Poses.Count() && set->Poses.Items(index)->IsAnimation)
      id = set->Poses.Items(index)->AnimationId;
  }
  const TLcfAnimationItem* animation = id > 0 && LcfAnimation ? LcfAnimation->ItemById(id) : nullptr;
  // An unknown animation id counts as no animation.
  if (!animation) id = 0;
  // A new animation or pose restarts the counter and loads the animation for the current facing;
  // this update neither advances it nor plays sounds.
  if (id != poseAnimationId_ || Actor.Pose != poseAnimationPose_) {
    poseAnimationId_ = id;
    poseAnimationPose_ = Actor.Pose;
    poseAnimationCounter_ = 0;
    if (animation) poseAnimation_.Load(animation, Actor.Facing, true);
    return;
  }
  if (id == 0) return;
  ++poseAnimationCounter_;
  // The counter runs two ticks per animation frame.
  const int length = 2 * poseAnimation_.FrameCount();
  if (poseAnimationCounter_ >= length)
    poseAnimationCounter_ = PoseHoldsItsAnimation(Actor.Pose) ? std::max(0, length - 1) : 0;
  // Each frame's sounds play once, on the second of its two ticks.
  if (poseAnimationCounter_ % 2 == 1) poseAnimation_.PlaySounds(poseAnimationCounter_ / 2);
}

void TActorBattler::UpdatePoses(const TMotionLinks& Links) {
  const int ticks = Actor.FrameCounter;
  switch (Actor.Pose) {
    case bpDamage:
      // Damage ends after 60 ticks or once its animation has played. The pose then returns to a
      // swing, skill or walk-back it interrupted, or otherwise to stand.
      if (ticks >= kEndingPoseTicks || (poseAnimationId_ > 0 && PoseAnimationPlayed()))
        Actor.Pose = IsOneOf(Actor.PoseBeforeDamage, {bpFirstHand, bpSecondHand, bpSkill, bpWalkBack})
                         ? Actor.PoseBeforeDamage
                         : static_cast<uint8_t>(bpStand);
      break;
    case bpItem:
      // While the item phase still runs, the item pose is kept.
      if (phase_ != TPhase::Item && (ticks >= kEndingPoseTicks || (poseAnimationId_ > 0 && PoseAnimationPlayed())))
        Actor.Pose = bpStand;
      break;
    // RowChanged lasts a single update.
    case bpRowChanged: Actor.Pose = bpStand; break;
    case bpHeld:
    case bpDefend:
      if (Actor.ActState == 2 && phase_ == TPhase::Idle) Actor.ActState = 0;
      break;
    case bpStand:
    case bpWait:
      // A queued actor (ActState 1) keeps its place in the queue; only a finished action ends.
      if (Actor.ActState == 2 && phase_ == TPhase::Idle) Actor.ActState = 0;
      // Death wins over any other state, then any state gives the held pose, then defending or
      // idle.
      if (Actor.TopState() == TLcfgUnitItem::kDeathState)
        Actor.Pose = bpDead;
      else if (Actor.TopState() != 0)
        Actor.Pose = bpHeld;
      else
        Actor.Pose = Actor.Act.IsDefending() ? bpDefend : bpIdle;
      break;
    case bpEscape:
      // Only when escape is allowed does the actor move, stepping away from the side it faces each
      // update.
      if (Links.CanEscape) Actor.PosX += Actor.Facing == 0 ? kEscapeStep : -kEscapeStep;
      break;
    default: break;
  }
}

void TActorBattler::Update(const TMotionLinks& Links, bool VictoryShown) {
  // While landBlow_ runs, later updates are ignored, so frames run inside the blow cannot re-enter
  // the sequence.
  if (!Actor.Present || landingBlow_) return;
  UpdatePoses(Links);
  switch (phase_) {
    case TPhase::Item:
      // The item's blow lands with no troop position (-1) after kBlowTicks, once no animation
      // plays.
      if (Actor.FrameCounter > kBlowTicks && !blowLanded_ && !Links.AnimationPlaying()) LandBlow(-1);
      if (blowLanded_ && Actor.FrameCounter > kBlowTicks) FinishItem(Links);
      break;
    case TPhase::WalkOut:
      if (Actor.FrameCounter < kWalkTicks) {
        const int t = Actor.FrameCounter;
        // Linear path: at t = kWalkTicks/2 the actor is halfway, and a jumping movement subtracts
        // the lift.
        Actor.PosX = Actor.HomeX + t * (Actor.TargetX - Actor.HomeX) / kWalkTicks;
        Actor.PosY = Actor.HomeY + t * (Actor.TargetY - Actor.HomeY) / kWalkTicks - (Movement == 2 ? JumpLift(t) : 0);
      } else {
        Actor.PosX = Actor.TargetX;
        Actor.PosY = Actor.TargetY;
        // At the end of the walk the actor snaps to the target, then its action begins.
        BeginAction(Links);
      }
      break;
    case TPhase::Swing: UpdateSwing(Links); break;
    case TPhase::WalkBack:
      // WalkBack starts the counter at kWalkTicks, so back counts down from kWalkTicks to 0 and
      // the path ends at home. The jump here uses angles past the half turn.
      if (Actor.FrameCounter > 2 * kWalkTicks) {
        Actor.PosX = Actor.HomeX;
        Actor.PosY = Actor.HomeY;
        Actor.FrameCounter = 0;
        Actor.Pose = bpStand;
        Actor.ActState = 0;
        phase_ = TPhase::Idle;
      } else if (Actor.FrameCounter > kWalkTicks) {
        const int back = 2 * kWalkTicks - Actor.FrameCounter;
        Actor.PosX = Actor.HomeX + back * (Actor.TargetX - Actor.HomeX) / kWalkTicks;
        Actor.PosY = Actor.HomeY + back * (Actor.TargetY - Actor.HomeY) / kWalkTicks +
                     (Movement == 2 ? JumpLift(Actor.FrameCounter) : 0);
      }
      break;
    case TPhase::Idle: break;
  }
  // Each update, a shown victory puts every living actor into the victory pose.
  if (VictoryShown && Actor.TopState() != TLcfgUnitItem::kDeathState) Actor.Pose = bpVictory;
}

// --- The action sequence ------------------------------------------------------------------------

void TActorBattler::StartAction(const TMotionLinks& Links, std::function<void(int)> LandBlow,
                                std::function<void()> AfterAction) {
  // Both callbacks are stored for LandBlow and for WalkBack or FinishItem.
  landBlow_ = std::move(LandBlow);
  afterAction_ = std::move(AfterAction);
  Actor.FrameCounter = 0;
  poseAnimationCounter_ = 0;
  SwingCount = SwingTotal = 0;
  blowLanded_ = false;
  hand_ = 0;
  targets_.clear();
  skill_ = Actor.Act.Kind == TLcfgUnitActItem::akSkill;
  // Item actions skip movement and run the item phase at once.
  if (Actor.Act.Kind == TLcfgUnitActItem::akItem) {
    Actor.Pose = bpItem;
    phase_ = TPhase::Item;
    return;
  }
  Actor.Pose = bpWalkOut;
  // The trail is reset to the current position, so after-images start with no stale points.
  Trail.fill({Actor.PosX, Actor.PosY});
  Movement = 0;
  AfterImage = false;
  const TLcfCBADataItem* motion = nullptr;
  const TLcfSkillItem* skill = nullptr;
  if (skill_) {
    skill = LcfSkill ? LcfSkill->ItemById(Actor.Act.SkillId) : nullptr;
    motion = skill ? MotionOf(skill->BattleMotion, Actor.Id) : nullptr;
  } else if (const TLcfItemItem* weapon = WeaponIn(0) ? WeaponIn(0) : WeaponIn(1)) {
    motion = MotionOf(weapon->BattleMotion, Actor.Id);
  }
  if (motion) {
    Movement = std::clamp(motion->Movement, 0, 3);
    AfterImage = motion->AfterImage != 0;
  }
  // Movement 3, walking up to the target, is kept only for single-enemy skills and single-monster
  // targets; otherwise the actor stays in place.
  if (skill && skill->Scope != TLcfSkillItem::ssOneEnemy && Movement == 3) Movement = 0;
  const bool oneMonster = Actor.Act.TargetKind == TLcfgUnitActItem::tkOneMonster;
  if (Movement == 3 && !oneMonster) Movement = 0;

  Actor.TargetX = Actor.HomeX;
  Actor.TargetY = Actor.HomeY;
  const TLcfgMonsterItem* monster =
      oneMonster && Links.Sides ? Links.Sides->MonsterAtOrNull(Actor.Act.TargetIndex) : nullptr;
  // The actor turns to the monster; an equal x keeps the current facing.
  if (monster && monster->PosX != Actor.PosX) Actor.Facing = monster->PosX < Actor.PosX ? 0 : 1;
  if (Movement == 1 || Movement == 2) {
    // Movements 1 and 2 step kRowShift towards the facing side, and 2 adds the jump.
    Actor.TargetX = Actor.HomeX + (Actor.Facing == 0 ? -kRowShift : kRowShift);
  } else if (Movement == 3 && monster) {
    const int half = Links.HalfWidth(*monster);
    // The actor stops half the monster's width from its centre, on its own side.
    Actor.TargetX = monster->PosX < Actor.PosX ? monster->PosX + half : monster->PosX - half;
    Actor.TargetY = monster->PosY;
  }
  if (Movement == 0) {
    BeginAction(Links);
  } else {
    phase_ = TPhase::WalkOut;
  }
}

void TActorBattler::BeginAction(const TMotionLinks& Links) {
  Actor.FrameCounter = 0;
  poseAnimationCounter_ = 0;
  SwingCount = 0;
  blowLanded_ = false;
  phase_ = TPhase::Swing;
  if (skill_) {
    Actor.Pose = bpSkill;
    Ranged = false;
    const bool combo = Actor.ComboCommand > 0 && Actor.LastCommand == Actor.ComboCommand && Actor.ComboCount > 1;
    // A combo repeats the skill ComboCount times when the last command is the combo command,
    // capped at kMaxSwings.
    SwingTotal = std::min(combo ? Actor.ComboCount : 1, TLcfBattleRules::kMaxSwings);
    return;
  }
  // The first hand is used unless only the second slot holds a weapon, so an unarmed actor swings
  // with hand 0.
  SelectHand(Links, WeaponIn(0) || !WeaponIn(1) ? 0 : 1);
}

void TActorBattler::SelectHand(const TMotionLinks& Links, int Slot) {
  hand_ = Slot;
  Actor.CurrentHand = Slot;
  Actor.Pose = Slot == 0 ? bpFirstHand : bpSecondHand;
  Actor.FrameCounter = 0;
  SwingCount = 0;
  blowLanded_ = false;
  const TLcfItemItem* weapon = WeaponIn(Slot);
  const TLcfCBADataItem* motion = weapon ? MotionOf(weapon->BattleMotion, Actor.Id) : nullptr;
  Repeats = motion ? motion->Repeats : 0;
  Ranged = motion && motion->Ranged;
  RangedSpeed = motion ? std::clamp(motion->RangedSpeed, 0, 2) : 0;
  // Flight takes 40, 80 or 120 ticks for ranged speeds 0, 1 and 2.
  SwingFrames = 40 * (RangedSpeed + 1);
  RangedTrajectory = weapon ? weapon->RangedTrajectory : 0;
  RangedTarget = weapon ? std::clamp(weapon->RangedTarget, 0, 3) : 0;
  // Ranged weapons without attack-all cannot aim at the centre (1) or at every monster (2), so
  // they fall back to 0.
  if (Ranged && !(weapon && weapon->AttackAll) && (RangedTarget == 1 || RangedTarget == 2)) RangedTarget = 0;
  int64_t total = TLcfBattleRules::SwingsOfHand(Actor);
  const int monsters = Links.Sides ? Links.Sides->MonsterCount() : 0;
  // RangedTarget 3 throws once per monster: 2 swings at 3 monsters give 6. The total is capped at
  // 8*kMaxSwings.
  if (Ranged && RangedTarget == 3) total *= std::max(monsters, 1);
  SwingTotal = static_cast<int>(std::min<int64_t>(total, TLcfBattleRules::kMaxSwings * 8));
  StartSwing(Links);
}

void TActorBattler::StartSwing(const TMotionLinks& Links) {
  handAnimationStarted_ = false;
  // Targets are rebuilt each swing, because throws move on by SwingCount.
  targets_ = ProjectilePoints();
  // Melee plays its animation at once; ranged swings wait in UpdateSwing until the projectile
  // arrives.
  if (!Ranged) PlayHandAnimation(Links);
  if (const int thrown = ThrowTarget(Links); thrown >= 0) {
    // A throw at a fallen monster is used up without being made.
    const TLcfgMonsterItem* m = Links.Sides->MonsterAtOrNull(thrown);
    // A throw at a dead or missing monster is marked as landed and started with no projectiles, so
    // UpdateSwing just moves on after kBlowTicks.
    if (!m || !m->IsAlive()) {
      blowLanded_ = true;
      handAnimationStarted_ = true;
      targets_.clear();
    }
  }
}

void TActorBattler::PlayHandAnimation(const TMotionLinks& Links) {
  handAnimationStarted_ = true;
  // For skills nothing is played here; only the started flag is set.
  if (skill_) return;
  const TLcfItemItem* weapon = WeaponIn(hand_);
  const int id = weapon ? weapon->AnimationId : Actor.ActorRecord().UnarmedAnimation;
  const TLcfgUnitActItem& act = Actor.Act;
  const bool atMonsters =
      act.TargetKind == TLcfgUnitActItem::tkOneMonster || act.TargetKind == TLcfgUnitActItem::tkAllMonsters;
  if (atMonsters) {
    int target =
        act.TargetKind == TLcfgUnitActItem::tkAllMonsters || (weapon && weapon->AttackAll) ? -1 : act.TargetIndex;
    if (const int thrown = ThrowTarget(Links); thrown >= 0) target = thrown;
    Links.PlayAnimation(id, false, target);
  } else if (act.TargetKind == TLcfgUnitActItem::tkOneActor) {
    Links.PlayAnimation(id, true, act.TargetIndex);
  } else if (act.TargetKind == TLcfgUnitActItem::tkAllActors) {
    Links.PlayAnimation(id, true, -1);
  }
}

bool TActorBattler::TargetSideDown(const TMotionLinks& Links) const {
  if (!Links.Sides) return false;
  if (Actor.Act.TargetKind == TLcfgUnitActItem::tkOneMonster) return Links.Sides->Monsters.LivingCount() == 0;
  if (Actor.Act.TargetKind == TLcfgUnitActItem::tkOneActor) return Links.Sides->LivingActorCount() == 0;
  return false;
}

bool TActorBattler::ProjectileArrived() const { return !Ranged || Actor.FrameCounter >= SwingFrames; }

int TActorBattler::ThrowTarget(const TMotionLinks& Links) const {
  if (skill_ || !Ranged || RangedTarget != 3 || !Links.Sides) return -1;
  // Throws cycle through the troop: swing 4 at 3 monsters aims at position 1.
  return SwingCount % std::max(Links.Sides->MonsterCount(), 1);
}

void TActorBattler::LandBlow(int TroopPosition) {
  blowLanded_ = true;
  if (!landBlow_) return;
  // The blow's waits run frames of their own, in which this motion must not go on.
  struct TLanding {
    bool& flag;
    // The guard clears the flag when the scope ends, including when the callback throws.
    explicit TLanding(bool& f) : flag(f) { flag = true; }
    ~TLanding() { flag = false; }
  } landing(landingBlow_);
  landBlow_(TroopPosition);
}

void TActorBattler::UpdateSwing(const TMotionLinks& Links) {
  // Aimed at one battler whose whole side is down: the swings (a combo's casts too) end here.
  if (TargetSideDown(Links)) {
    NextHand(Links);
    return;
  }
  const int ticks = Actor.FrameCounter;
  // The ranged hand animation starts when the projectile arrives, or halfway through flight for
  // trajectory 1.
  if (Ranged && !handAnimationStarted_ && ticks >= (RangedTrajectory == 1 ? SwingFrames / 2 : SwingFrames))
    PlayHandAnimation(Links);
  // A blow lands after kBlowTicks once no animation plays and the projectile has arrived. An actor
  // who can no longer act then walks back at once.
  if (ticks > kBlowTicks && !blowLanded_ && !Links.AnimationPlaying() && ProjectileArrived()) {
    LandBlow(ThrowTarget(Links));
    if (!Actor.CanAct()) {
      WalkBack();
      return;
    }
  }
  // The next swing waits for the blow, kBlowTicks and the pose animation.
  if (!(blowLanded_ && ticks > kBlowTicks && PoseAnimationPlayed())) return;
  ++SwingCount;
  Actor.FrameCounter = 0;
  poseAnimationCounter_ = 0;
  blowLanded_ = false;
  // Skills end after SwingTotal swings; weapon attacks then try the second hand.
  if (SwingCount < SwingTotal) {
    StartSwing(Links);
  } else if (skill_) {
    WalkBack();
  } else {
    NextHand(Links);
  }
}

void TActorBattler::NextHand(const TMotionLinks& Links) {
  // The second hand swings only for two-weapon actors with a weapon there, while the target side
  // still stands.
  if (hand_ == 0 && Actor.TwoWeapons && WeaponIn(1) && !TargetSideDown(Links)) {
    SelectHand(Links, 1);
    return;
  }
  WalkBack();
}

void TActorBattler::WalkBack() {
  Actor.CurrentHand = 0;
  Ranged = false;
  if (Movement == 0) {
    Actor.Pose = bpStand;
    Actor.FrameCounter = 0;
    Actor.ActState = 0;
    phase_ = TPhase::Idle;
  } else {
    Actor.Pose = skill_ && (Movement == 1 || Movement == 2) ? bpWalkTo : bpWalkBack;
    // The counter starts at kWalkTicks, so the WalkBack phase runs from kWalkTicks to
    // 2*kWalkTicks.
    Actor.FrameCounter = kWalkTicks;
    phase_ = TPhase::WalkBack;
  }
  // The callback is copied first, so replacing afterAction_ inside it does not destroy the running
  // call.
  if (auto after = afterAction_) after();
}

void TActorBattler::FinishItem(const TMotionLinks&) {
  Actor.Pose = bpStand;
  Actor.FrameCounter = 0;
  Actor.ActState = 0;
  phase_ = TPhase::Idle;
  if (auto after = afterAction_) after();
}

// The points the projectiles fly to: the target monster, the middle of the present monsters, or
// every living monster.
std::vector<TPoint> TActorBattler::ProjectilePoints() const {
  std::vector<TPoint> points;
  // Melee attacks, or no current battle sides, give no points.
  if (!Ranged || !TLcfBattleRules::Current()) return points;
  const TLcfBattleSides& sides = *TLcfBattleRules::Current();
  const int count = sides.MonsterCount();
  if (RangedTarget == 1) {
    int64_t sx = 0, sy = 0, n = 0;
    for (int i = 0; i < count; ++i)
      if (const TLcfgMonsterItem* m = sides.MonsterAtOrNull(i); m && m->Present) sx += m->PosX, sy += m->PosY, ++n;
    // The point is the average of the present monsters: (40,100) and (120,80) give (80,90). The
    // sums are 64-bit.
    if (n > 0) points.push_back({static_cast<int>(sx / n), static_cast<int>(sy / n)});
  } else if (RangedTarget == 2) {
    for (int i = 0; i < count; ++i)
      if (const TLcfgMonsterItem* m = sides.MonsterAtOrNull(i); m && m->IsAlive()) points.push_back({m->PosX, m->PosY});
  } else {
    // Throws pick their monster by swing count; other attacks use the action's target.
    const int index = RangedTarget == 3 ? SwingCount % std::max(count, 1) : Actor.Act.TargetIndex;
    if (Actor.Act.TargetKind == TLcfgUnitActItem::tkOneMonster || RangedTarget == 3) {
      if (const TLcfgMonsterItem* m = sides.MonsterAtOrNull(index)) points.push_back({m->PosX, m->PosY});
    } else if (Actor.Act.TargetKind == TLcfgUnitActItem::tkOneActor) {
      if (const TLcfgPlayerItem* a = sides.ActorAt(index)) points.push_back({a->PosX, a->PosY});
    }
  }
  // At most 8 projectiles fly.
  if (points.size() > 8) points.resize(8);
  return points;
}

// --- Drawing --------------------------------------------------------------------------------------

void TActorBattler::ApplyColors(TTesselSheet& Sheet, const TBattlerView& View) const {
  // NaN strength counts as 0, strength is clamped to 0..32 and rounded, and colours are clamped to
  // 0..31.
  const double strength = std::isnan(Actor.FlashStrength) ? 0.0 : std::clamp(Actor.FlashStrength, 0.0, 32.0);
  Sheet.ColorControl->SetFlash(std::clamp(Actor.FlashRed, 0, 31), std::clamp(Actor.FlashGreen, 0, 31),
                               std::clamp(Actor.FlashBlue, 0, 31), static_cast<int>(std::nearbyint(strength)), true);
  // The screen tint is applied after the flash.
  View.ApplyScreenColor(Sheet);
}

void TActorBattler::DrawBody(TTesselBoard& Board, const TBattlerView& View, int X, int Y, int Opacity) {
  const int index = PoseIndex();
  // A pose with no strip draws nothing.
  if (index < 0 || index >= kPoses || !strips_[static_cast<size_t>(index)]) return;
  TStrip& strip = *strips_[static_cast<size_t>(index)];
  TTesselSheet& sheet = Actor.Facing ? strip.Mirrored : strip.Normal;
  const int frame = StripFrame();
  // The mirrored strip is reversed, so frame 0 lies in column 2.
  const int column = Actor.Facing ? kStripFrames - 1 - frame : frame;
  ApplyColors(sheet, View);
  sheet.Opacity = Opacity;
  Board.Draw(X - kFrameSize / 2, Y - kFrameSize / 2, sheet, Bounds(column * kFrameSize, 0, kFrameSize, kFrameSize));
  // Opacity is restored, because the after-images share this sheet.
  sheet.Opacity = 255;
}

void TActorBattler::DrawWeapon(TTesselBoard& Board, const TBattlerView& View, int X, int Y) {
  TWeaponStrips& strips = weapons_[static_cast<size_t>(hand_)];
  if (!strips.HasSwing) return;
  TTesselSheet& sheet = Actor.Facing ? strips.Swing.Mirrored : strips.Swing.Normal;
  const int frame = StripFrame();
  const int column = Actor.Facing ? kStripFrames - 1 - frame : frame;
  ApplyColors(sheet, View);
  Board.Draw(X - kWeaponSize / 2, Y - kWeaponSize / 2, sheet,
             Bounds(column * kWeaponSize, 0, kWeaponSize, kWeaponSize));
}

// Projectiles fly while 1 < ticks < SwingFrames: straight, or on an arc over the middle point.
void TActorBattler::DrawProjectiles(TTesselBoard& Board, const TBattlerView& View) {
  TWeaponStrips& strips = weapons_[static_cast<size_t>(hand_)];
  const int ticks = Actor.FrameCounter;
  if (!strips.HasProjectile || !(ticks > 1 && ticks < SwingFrames)) return;
  TTesselSheet& sheet = Actor.Facing ? strips.Projectile.Mirrored : strips.Projectile.Normal;
  ApplyColors(sheet, View);
  for (const TPoint& target : targets_) {
    int x, y;
    if (RangedTrajectory == 1) {
      // g is half the distance. x swings between the two ends by the cosine, and y rises by up to
      // g/2 over the midpoint.
      const double g = std::hypot(target.X - Actor.PosX, target.Y - Actor.PosY) / 2;
      const auto f = static_cast<uint8_t>(ticks * 255 / SwingFrames);
      const int across = Trunc(CosOf(f) * g);
      x = (Actor.PosX + target.X) / 2 + (target.X < Actor.PosX ? across : -across);
      y = (Actor.PosY + target.Y) / 2 - Trunc(g * SinOf(f) * 0.5);
    } else {
      // A straight flight interpolates linearly: halfway through SwingFrames the projectile is at
      // the midpoint.
      x = Actor.PosX + (target.X - Actor.PosX) * ticks / SwingFrames;
      y = Actor.PosY + (target.Y - Actor.PosY) * ticks / SwingFrames;
    }
    Board.Draw(View.ShakeX + x - kWeaponSize / 2, View.ShakeY + y - kWeaponSize / 2, sheet,
               Bounds(0, 0, kWeaponSize, kWeaponSize));
  }
}

void TActorBattler::Draw(TTesselBoard& Board, const TBattlerView& View) {
  if (!Actor.Present) return;
  const int x = View.ShakeX + Actor.PosX + ShakeOffset, y = View.ShakeY + Actor.PosY;
  const bool moving = phase_ == TPhase::WalkOut || phase_ == TPhase::WalkBack;
  // After-images appear only while walking with an after-image motion. The oldest of the three
  // points is the faintest, at 64.
  if (AfterImage && Movement != 0 && moving) {
    static constexpr int kTrailOpacity[3] = {64, 128, 192};
    for (size_t i = 0; i < Trail.size(); ++i) {
      const TPoint newer = i + 1 < Trail.size() ? Trail[i + 1] : TPoint{Actor.PosX, Actor.PosY};
      // An image is drawn only where the point differs in both x and y from the next newer one.
      if (Trail[i].X != newer.X && Trail[i].Y != newer.Y)
        DrawBody(Board, View, View.ShakeX + Trail[i].X, View.ShakeY + Trail[i].Y, kTrailOpacity[i]);
    }
  }
  // Each draw shifts the trail by one and appends the current position.
  Trail = {Trail[1], Trail[2], TPoint{Actor.PosX, Actor.PosY}};

  if (poseAnimationId_ > 0) {
    // A pose (or a swing) shown by a battle animation replaces the strip and the weapon.
    const int frame = poseAnimationCounter_ / 2;
    const bool large = poseAnimation_.Animation && poseAnimation_.Animation->LargeCells;
    if (IsSwingPose(Actor.Pose))
      poseAnimation_.DrawFrame(Board, x, y, frame, large);
    else
      poseAnimation_.DrawFrameTinted(Board, x, y, frame, Actor.FlashRed, Actor.FlashGreen, Actor.FlashBlue,
                                     Actor.FlashStrength, large);
  } else if (IsSwingPose(Actor.Pose) && phase_ == TPhase::Swing) {
    // The weapon goes behind the body, or in front of it, depending on the hand and the facing.
    const bool bodyFirst =
        (Actor.Pose == bpSecondHand && Actor.Facing == 0) || (Actor.Pose == bpFirstHand && Actor.Facing == 1);
    if (!bodyFirst) DrawWeapon(Board, View, x, y);
    DrawBody(Board, View, x, y, 255);
    if (bodyFirst) DrawWeapon(Board, View, x, y);
  } else {
    DrawBody(Board, View, x, y, 255);
  }
  // Projectiles are drawn last, over the battler.
  if (IsSwingPose(Actor.Pose) && phase_ == TPhase::Swing && Ranged) DrawProjectiles(Board, View);
}
