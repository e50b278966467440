/*
 * Battlers choose their own actions here. For an actor, ChooseActorAction rates each skill it
 * knows (RateSkill, which scores each target with SkillTargetValue) and the attack (RateAttack),
 * then writes the best into its Act. For a monster, ChooseMonsterAction weighs its listed actions
 * (ActionWeights, which uses MonsterConditionHolds and SkillCanAffect), draws one with RandInt and
 * writes it through FillMonsterAction. Both reset Act first, so a battler that gets no choice ends
 * with an empty action. Every random draw goes through RandInt in a fixed order, so the same seed
 * gives the same choices.
 */
#include "battle/BattleChoices.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "data/DataBaseObj.h"
#include "platform/Assertion.h"
#include "platform/Random.h"

namespace {

// On a battler with 0 HP only a skill that cures this state counts (SkillCanAffect), and an ally
// skill listing it is rated on a fallen ally (SkillTargetValue).
constexpr int kDeathState = TLcfgUnitItem::kDeathState;
// Draws of a monster's skill aimed at one ally before it settles.
constexpr int kAllyDraws = 100;

// Any scope ordered before ssSelf counts as aimed at the other side; ssSelf and everything after
// it count as the user's own side.
bool IsEnemyScope(const TLcfSkillItem& skill) { return skill.Scope < TLcfSkillItem::ssSelf; }

// The skill's MP cost as a share of the user's max MP, for example cost 10 of 40 gives 0.25; a
// user without max MP costs nothing.
double CostShare(const TLcfgUnitItem& user, const TLcfSkillItem& skill) {
  const int maxMp = user.MaxMp();
  return maxMp > 0 ? static_cast<double>(user.SkillMpCost(skill)) / maxMp : 0;
}

// A random draw from 0 to 0.99 that breaks ties between equal ratings.
double Jitter() { return RandInt(100) / 100.0; }

// What the actor's skill is worth on one target.
double SkillTargetValue(const TLcfBattleRules& battle, const TLcfgPlayerItem& actor, const TLcfSkillItem& skill,
                        const TLcfgUnitItem& target) {
  // Enemy scope: the share of the target's current HP the skill would take, capped at that HP, so
  // a kill gives exactly 1 and then counts as 1.5. A quarter of the cost share comes off, never
  // below 0. Example: 80 HP, value 40, cost 10 of 40 gives 0.5 - 0.0625 = 0.4375. The first living
  // monster is then raised to v * 1.5 + 0.5.
  if (IsEnemyScope(skill)) {
    if (!target.IsAlive() || !skill.AffectsHp) return 0;
    const int d = std::min(battle.SkillValue(actor, skill, target), target.Hp);
    double v = static_cast<double>(d) / target.Hp;
    if (v == 1) v = 1.5;
    if (actor.MaxMp() > 0) v = std::max(0.0, v - CostShare(actor, skill) * 0.25);
    if (target.IsMonster() && battle.FirstLivingMonster() == battle.PositionOf(target)) v = v * 1.5 + 0.5;
    return v;
  }
  // Living ally: the share of max HP healed, capped at the missing HP, so it is never above 1.
  // Only an eighth of the cost share comes off. Example: max 200, HP 150, value 80 gives min(80,
  // 50) / 200 = 0.25.
  if (target.Hp > 0) {
    const int maxHp = target.MaxHp();
    if (!skill.AffectsHp || maxHp <= 0) return 0;
    const int d = std::min(battle.SkillValue(actor, skill, target), maxHp - target.Hp);
    double v = static_cast<double>(d) / maxHp;
    if (actor.MaxMp() > 0) v = std::max(0.0, v - CostShare(actor, skill) * 0.125);
    return v;
  }
  // A present ally at 0 HP rates 1 + Power / 1000 for a skill listing the death state, for example
  // Power 50 gives 1.05; any other skill, or an absent slot, rates 0.
  return target.Present && skill.State(kDeathState) ? skill.Power / 1000.0 + 1 : 0;
}

// A rating plus the position it was best on. Zero-initialised, so Rated{} means worthless with
// target 0, and a summed rating keeps target 0.
struct Rated {
  double rating = 0;
  int target = 0;  // the best single target's position
};

// The best (one target) or the sum (every target) of a skill's value over one
// side.
template <class Side>
Rated RateOverSide(int count, Side&& at, bool sum, const std::function<double(const TLcfgUnitItem&)>& value) {
  Rated r;
  // Starting below 0 lets the first unit win even with a value of 0. The strict > keeps the
  // earliest position on a tie. Empty slots (null) are skipped in both modes.
  double best = -1;
  for (int i = 0; i < count; ++i) {
    const TLcfgUnitItem* unit = at(i);
    if (!unit) continue;
    const double v = value(*unit);
    if (sum) {
      r.rating += v;
    } else if (v > best) {
      best = v;
      r.rating = v;
      r.target = i;
    }
  }
  return r;
}

Rated RateSkill(const TLcfBattleRules& battle, const TLcfgPlayerItem& actor, const TLcfSkillItem& skill) {
  // A skill the actor cannot use, or one that is not of normal type, rates 0. Because a skill must
  // beat the attack, a rating of 0 is never chosen.
  if (!actor.CanUseSkill(skill.Id) || skill.EffectiveType() != TLcfSkillItem::skNormal) return {};
  auto value = [&](const TLcfgUnitItem& target) { return SkillTargetValue(battle, actor, skill, target); };
  auto monster = [&](int i) -> const TLcfgUnitItem* { return battle.MonsterAtOrNull(i); };
  auto ally = [&](int i) -> const TLcfgUnitItem* { return battle.ActorAt(i); };
  Rated r;
  // ssSelf is rated on the actor alone, at its own position. Any scope after ssOneAlly is taken as
  // every ally and summed.
  switch (skill.Scope) {
    case TLcfSkillItem::ssOneEnemy: r = RateOverSide(battle.MonsterCount(), monster, false, value); break;
    case TLcfSkillItem::ssAllEnemies: r = RateOverSide(battle.MonsterCount(), monster, true, value); break;
    case TLcfSkillItem::ssSelf:
      r.rating = value(actor);
      r.target = battle.PositionOf(actor);
      break;
    case TLcfSkillItem::ssOneAlly: r = RateOverSide(battle.ActorCount(), ally, false, value); break;
    default: r = RateOverSide(battle.ActorCount(), ally, true, value); break;
  }
  // The jitter goes only on positive ratings, so a worthless skill stays at exactly 0 while equal
  // useful skills are ordered at random.
  if (r.rating > 0) r.rating += Jitter();
  return r;
}

// Every monster position is rated, and the first is always recorded, so the target is 0 when every
// rating is 0. Fallen monsters rate 0. A living one rates like an enemy skill, kill bonus and
// first-living bonus included, then becomes jitter + v * 1.5. Example: 100 HP, 30 damage, not the
// first living monster gives 0.3, then jitter + 0.45.
Rated RateAttack(const TLcfBattleRules& battle, const TLcfgPlayerItem& actor) {
  Rated r;
  bool any = false;
  for (int i = 0; i < battle.MonsterCount(); ++i) {
    const TLcfgMonsterItem& m = *battle.MonsterAtOrNull(i);
    double v = 0;
    if (m.IsAlive()) {
      const int d = std::min(battle.PhysicalDamage(actor, m), m.Hp);
      v = static_cast<double>(d) / m.Hp;
      if (v == 1) v = 1.5;
      if (battle.FirstLivingMonster() == i) v = v * 1.5 + 0.5;
      if (v > 0) v = Jitter() + v * 1.5;
    }
    if (!any || v > r.rating) {
      r.rating = v;
      r.target = i;
      any = true;
    }
  }
  return r;
}

// ssSelf becomes one actor at the position RateSkill stored, which is the actor's own; the
// all-scopes need no index.
void SetSkillTarget(TLcfgUnitActItem& act, const TLcfSkillItem& skill, int target) {
  switch (skill.Scope) {
    case TLcfSkillItem::ssOneEnemy:
      act.TargetKind = TLcfgUnitActItem::tkOneMonster;
      act.TargetIndex = target;
      break;
    case TLcfSkillItem::ssAllEnemies: act.TargetKind = TLcfgUnitActItem::tkAllMonsters; break;
    case TLcfSkillItem::ssSelf:
    case TLcfSkillItem::ssOneAlly:
      act.TargetKind = TLcfgUnitActItem::tkOneActor;
      act.TargetIndex = target;
      break;
    default: act.TargetKind = TLcfgUnitActItem::tkAllActors; break;
  }
}

// Both ends are included. The value is taken as 64 bits so percent products and turn counts fit.
bool InRange(int64_t value, int lo, int hi) { return value >= lo && value <= hi; }

// Whether any monster of the troop could be affected by the skill.
bool AnyMonsterAffected(const TLcfBattleRules& battle, const TLcfSkillItem& skill) {
  // True at the first monster position the skill could affect; present-ness is checked inside
  // SkillCanAffect.
  for (int i = 0; i < battle.MonsterCount(); ++i)
    if (SkillCanAffect(skill, *battle.MonsterAtOrNull(i))) return true;
  return false;
}

}  // namespace

bool SkillCanAffect(const TLcfSkillItem& Skill, const TLcfgUnitItem& Target) {
  if (!Target.Present) return false;
  // A skill cures when its aim and ReverseStateEffect differ in this way: an enemy-scope skill
  // cures only when the flag is set, an ally-scope skill only when it is clear. Otherwise it
  // inflicts.
  const bool cures = IsEnemyScope(Skill) == (Skill.ReverseStateEffect != 0);
  // At 0 HP nothing but the death state matters, and only for a curing skill.
  if (Target.Hp == 0) return cures && Skill.State(kDeathState);
  if (Skill.AffectsHp && Target.Hp < Target.MaxHp()) return true;
  if (Skill.AffectsMp && Target.Mp < Target.MaxMp()) return true;
  // A parameter flag always counts, whatever the target's current value.
  if (Skill.AffectsAttack || Skill.AffectsDefence || Skill.AffectsSpirit || Skill.AffectsAgility) return true;
  // States run from id 1 to the status table's count; without a table none are checked.
  const int states = LcfStatus ? LcfStatus->Count() : 0;
  for (int id = 1; id <= states; ++id) {
    if (!Skill.State(id) || id == kDeathState) continue;
    // Curing needs the state to be present, and inflicting needs it to be absent; the death state
    // is left to the 0 HP rule above.
    if (cures == Target.HasState(id)) return true;
  }
  return false;
}

void ChooseActorAction(TLcfBattleRules& Battle, TLcfgPlayerItem& Actor) {
  TLcfgUnitActItem& act = Actor.Act;
  act.Reset();
  if (!Actor.CanAct()) return;
  // A random attack draws any position of the other side or of its own side, with no check that
  // the battler there is alive.
  if (Actor.AttacksEnemiesAtRandom()) {
    act.SetBasic(TLcfgUnitActItem::baAttack, TLcfgUnitActItem::tkOneMonster, RandInt(Battle.MonsterCount()));
    return;
  }
  if (Actor.AttacksAlliesAtRandom()) {
    act.SetBasic(TLcfgUnitActItem::baAttack, TLcfgUnitActItem::tkOneActor, RandInt(Battle.ActorCount()));
    return;
  }
  // The ratings run parallel to Actor.Skills, so index i leads back to the skill id below.
  std::vector<Rated> ratings;
  double bestSkill = 0;
  for (uint16_t id : Actor.Skills) {
    const TLcfSkillItem* skill = LcfSkill ? LcfSkill->ItemById(id) : nullptr;
    // An id the skill table lacks still gets a zero entry, so the indices stay aligned.
    ratings.push_back(skill ? RateSkill(Battle, Actor, *skill) : Rated{});
    bestSkill = std::max(bestSkill, ratings.back().rating);
  }
  const Rated attack = RateAttack(Battle, Actor);
  // The attack wins ties, including when no skill rated above 0.
  if (attack.rating >= bestSkill) {
    if (Actor.HasAttackAll()) {
      act.SetBasic(TLcfgUnitActItem::baAttack, TLcfgUnitActItem::tkAllMonsters, 0);
    } else {
      act.SetBasic(TLcfgUnitActItem::baAttack, TLcfgUnitActItem::tkOneMonster, attack.target);
    }
    return;
  }
  // Only reached when bestSkill > 0. Only a skill found in the table and usable can reach that, so
  // the first entry equal to the best names a real skill.
  for (size_t i = 0; i < ratings.size(); ++i) {
    if (ratings[i].rating != bestSkill) continue;
    const TLcfSkillItem& skill = *LcfSkill->ItemById(Actor.Skills[i]);
    act.Kind = TLcfgUnitActItem::akSkill;
    act.SkillId = skill.Id;
    SetSkillTarget(act, skill, ratings[i].target);
    return;
  }
}

bool MonsterConditionHolds(const TLcfBattleRules& Battle, const TLcfgMonsterItem& Monster,
                           const TLcfMonsterActItem& Action) {
  const int a = Action.ConditionA, b = Action.ConditionB;
  switch (Action.ConditionType) {
    case 0: return true;
    case 1: return Battle.Hooks->GetSwitch(Action.ConditionSwitch);
    // Turn condition: with a == 0 only turn b matches; otherwise turn b and every a-th turn after
    // it. Example: a = 3 and b = 2 match turns 2, 5, 8 and so on.
    case 2: {
      const int64_t turn = Battle.Party.TurnCount;
      if (a == 0) return turn == b;
      return turn >= b && turn % a == int64_t{b} % a;
    }
    case 3: return InRange(Battle.Monsters.LivingCount(), a, b);
    case 4: {
      const int maxHp = Monster.MaxHp();
      // HP percent truncates, for example 45 of 120 gives 37. A monster without max HP counts as
      // 0%.
      return InRange(maxHp > 0 ? int64_t{Monster.Hp} * 100 / maxHp : 0, a, b);
    }
    case 5: {
      // A monster without MP counts as having none of it left.
      const int maxMp = Monster.MaxMp();
      return InRange(maxMp > 0 ? int64_t{Monster.Mp} * 100 / maxMp : 0, a, b);
    }
    case 6: return InRange(Battle.Party.AverageLevel(), a, b);
    case 7: return InRange(Battle.Party.Exhaustion(), a, b);
    // An unknown condition type never holds, so that action always weighs 0.
    default: return false;
  }
}

namespace {

// The weights of the monster's actions: the rating of each whose condition
// holds, then only those within 9 of the best, then only skills that can
// affect someone.
std::vector<int64_t> ActionWeights(const TLcfBattleRules& battle, const TLcfgMonsterItem& monster,
                                   const TLcfMonsterAct& actions) {
  // One weight per listed action, in list order; an action that does not qualify keeps 0.
  std::vector<int64_t> weights(static_cast<size_t>(actions.Count()), 0);
  int64_t best = 0;
  for (int i = 0; i < actions.Count(); ++i) {
    const TLcfMonsterActItem& action = *actions.Items(i);
    if (!MonsterConditionHolds(battle, monster, action)) continue;
    // A skill action the monster cannot use is left at 0, and so is a failed condition.
    if (action.Kind == TLcfMonsterActItem::akSkill && !monster.CanUseSkill(action.SkillId)) continue;
    weights[static_cast<size_t>(i)] = std::max(0, action.Rating);
    best = std::max(best, weights[static_cast<size_t>(i)]);
  }
  // No positive rating: every weight is 0, and ChooseMonsterAction leaves the action empty.
  if (best <= 0) return weights;
  for (int i = 0; i < actions.Count(); ++i) {
    int64_t& w = weights[static_cast<size_t>(i)];
    // The best action weighs 10 and each point below it one less. Example with best 50: rating 45
    // weighs 5, and rating 40 or below weighs 0.
    if (w > 0) w = std::max<int64_t>(0, w + 10 - best);
    const TLcfMonsterActItem& action = *actions.Items(i);
    if (w == 0 || action.Kind != TLcfMonsterActItem::akSkill) continue;
    const TLcfSkillItem* skill = LcfSkill->ItemById(action.SkillId);
    // Skills that are not of normal type keep their weight, with no target check.
    if (!skill || skill->EffectiveType() != TLcfSkillItem::skNormal) continue;
    // A self skill must be able to affect the monster itself; a scope from ssOneAlly onwards needs
    // at least one monster it could affect.
    if (skill->Scope == TLcfSkillItem::ssSelf && !SkillCanAffect(*skill, monster)) w = 0;
    if (skill->Scope >= TLcfSkillItem::ssOneAlly && !AnyMonsterAffected(battle, *skill)) w = 0;
  }
  return weights;
}

// The sides are swapped from the monster's view: enemy scopes aim at actors, and the self and ally
// scopes aim at monsters.
void FillMonsterSkill(const TLcfBattleRules& battle, TLcfgMonsterItem& monster, const TLcfSkillItem& skill) {
  TLcfgUnitActItem& act = monster.Act;
  act.Kind = TLcfgUnitActItem::akSkill;
  act.SkillId = skill.Id;
  // A skill that is not of normal type gets only its kind and id; no target is filled in.
  if (skill.EffectiveType() != TLcfSkillItem::skNormal) return;
  switch (skill.Scope) {
    case TLcfSkillItem::ssOneEnemy:
      act.TargetKind = TLcfgUnitActItem::tkOneActor;
      act.TargetIndex = battle.RandomLivingActor();
      break;
    case TLcfSkillItem::ssAllEnemies: act.TargetKind = TLcfgUnitActItem::tkAllActors; break;
    case TLcfSkillItem::ssSelf:
      act.TargetKind = TLcfgUnitActItem::tkOneMonster;
      act.TargetIndex = monster.Position();
      break;
    case TLcfSkillItem::ssOneAlly:
      act.TargetKind = TLcfgUnitActItem::tkOneMonster;
      for (int draw = 0; draw < kAllyDraws; ++draw) {
        act.TargetIndex = RandInt(battle.MonsterCount());
        if (SkillCanAffect(skill, *battle.MonsterAtOrNull(act.TargetIndex))) break;
      }
      break;
    default: act.TargetKind = TLcfgUnitActItem::tkAllMonsters; break;
  }
}

void FillMonsterAction(const TLcfBattleRules& battle, TLcfgMonsterItem& monster, const TLcfMonsterActItem& action) {
  TLcfgUnitActItem& act = monster.Act;
  switch (action.Kind) {
    case TLcfMonsterActItem::akBasic:
      // Attacks and double attacks get a random living actor, and self-destruct gets every actor.
      // Any other basic action keeps tkNone.
      act.SetBasic(action.Basic, TLcfgUnitActItem::tkNone, 0);
      if (action.Basic == TLcfgUnitActItem::baAttack || action.Basic == TLcfgUnitActItem::baDoubleAttack) {
        act.TargetKind = TLcfgUnitActItem::tkOneActor;
        act.TargetIndex = battle.RandomLivingActor();
      } else if (action.Basic == TLcfgUnitActItem::baSelfDestruct) {
        act.TargetKind = TLcfgUnitActItem::tkAllActors;
      }
      break;
    case TLcfMonsterActItem::akSkill:
      if (const TLcfSkillItem* skill = LcfSkill ? LcfSkill->ItemById(action.SkillId) : nullptr)
        FillMonsterSkill(battle, monster, *skill);
      break;
    case TLcfMonsterActItem::akTransform:
      act.Kind = TLcfgUnitActItem::akTransform;
      act.TransformTo = action.TransformId;
      break;
    default: break;
  }
  // The switches are recorded for every kind of action, including one whose skill id was not
  // found.
  if (action.TurnsSwitchOn) act.SwitchOn = action.SwitchOnId;
  if (action.TurnsSwitchOff) act.SwitchOff = action.SwitchOffId;
}

}  // namespace

void ChooseMonsterAction(TLcfBattleRules& Battle, TLcfgMonsterItem& Monster) {
  TLcfgUnitActItem& act = Monster.Act;
  act.Reset();
  if (!Monster.CanAct()) return;
  // A charged monster always attacks a random living actor, whatever its listed actions are.
  if (Monster.AttacksEnemiesAtRandom() || Monster.Charged) {
    act.SetBasic(TLcfgUnitActItem::baAttack, TLcfgUnitActItem::tkOneActor, Battle.RandomLivingActor());
    return;
  }
  if (Monster.AttacksAlliesAtRandom()) {
    act.SetBasic(TLcfgUnitActItem::baAttack, TLcfgUnitActItem::tkOneMonster, RandInt(Battle.MonsterCount()));
    return;
  }
  const TLcfMonsterAct& actions = Monster.Record().Actions;
  const std::vector<int64_t> weights = ActionWeights(Battle, Monster, actions);
  int64_t sum = 0;
  // Summed in 64 bits. The draw's bound is capped at INT32_MAX, so any sum above that is drawn
  // from the lower part only.
  for (int64_t w : weights) sum += w;
  if (sum <= 0) return;
  const int64_t r = RandInt(static_cast<int>(std::min<int64_t>(sum, INT32_MAX)));
  int64_t running = 0;
  // Cumulative walk: weights 10, 0, 5 map r 0-9 to the first action and 10-14 to the third. A zero
  // weight covers no draw.
  for (size_t i = 0; i < weights.size(); ++i) {
    if (r >= running && r < running + weights[i])
      return FillMonsterAction(Battle, Monster, *actions.Items(static_cast<int>(i)));
    running += weights[i];
  }
  Assert(false, "LGD_Monster", __LINE__);  // a positive sum always picks an action
}
