/*
 * Plays many battles of one party against one troop with the player's battle simulation and sums
 * up the results. SimulateTroop forms the party once through FormParty. Before each battle it
 * fully restores every member and tops the listed items back up. It then runs the battle with
 * PlainStrategy choosing each actor's command, and adds the outcome, the turn count, the HP and MP
 * left in percent and the items used to their Sums. The win rate gets a Wilson score interval and
 * the other measures a normal interval. The random generator is seeded once per call from the
 * seed, the troop and the party's members and levels.
 */
#include "BattleBalance.h"

#include <cmath>
#include <stdexcept>

#include "battle/BattleSimulation.h"
#include "data/DataBaseObj.h"
#include "platform/Random.h"

namespace {

// A battle that nobody wins stops after this many actions and counts as lost.
constexpr int kMaxActions = 2000;
constexpr double kZ = 1.959964;  // 95 % of a normal distribution

// Sums of a measure over the battles, for its mean and interval.
struct Sums {
  // A running sum and sum of squares are enough for the mean and the sample variance without
  // keeping each value.
  double sum = 0, squares = 0;
  void Add(double x) {
    sum += x;
    squares += x * x;
  }
  BalanceMean Mean(int n) const {
    // No battles give a zero mean and margin.
    if (n == 0) return {};
    const double mean = sum / n;
    // The sample variance is (squares - n * mean²) / (n - 1), clamped at 0 against rounding, and 0
    // for a single value. For example, values 2 and 4 give mean 3, variance (20 - 18) / 1 = 2 and
    // margin 1.96 * sqrt(2 / 2) ≈ 1.96.
    const double variance = n > 1 ? std::max(0.0, (squares - n * mean * mean) / (n - 1)) : 0.0;
    return {mean, kZ * std::sqrt(variance / n)};
  }
};

bool IsHealingSkill(const TLcfSkillItem& skill) {
  // Only normal skills that change HP and aim at the user or at allies count; the amount they
  // restore is not looked at.
  return skill.EffectiveType() == TLcfSkillItem::skNormal && skill.AffectsHp &&
         (skill.Scope == TLcfSkillItem::ssSelf || skill.Scope == TLcfSkillItem::ssOneAlly ||
          skill.Scope == TLcfSkillItem::ssAllAllies);
}

bool IsAttackingSkill(const TLcfSkillItem& skill) {
  return skill.EffectiveType() == TLcfSkillItem::skNormal && skill.AffectsHp &&
         (skill.Scope == TLcfSkillItem::ssOneEnemy || skill.Scope == TLcfSkillItem::ssAllEnemies);
}

// The strongest skill of the actor that `fits` and that it can use now (MP, seals); 0 for none.
template <class Fits>
int StrongestSkill(const TLcfgPlayerItem& actor, Fits fits) {
  // power starts at -1 so that a skill of power 0 can still be chosen. Because equal power is
  // skipped, the first of several equally strong skills wins.
  int best = 0, power = -1;
  for (int i = 0; i < actor.SkillCount(); ++i) {
    const TLcfSkillItem* skill = LcfSkill->ItemById(actor.SkillAt(i));
    if (!skill || !fits(*skill) || !actor.CanUseSkill(skill->Id) || skill->Power <= power) continue;
    best = skill->Id;
    power = skill->Power;
  }
  return best;
}

// A healing item the party holds and may use in battle; 0 for none.
int HealingItem(const TLcfgPartyInfo& party) {
  // Scans item ids from 1 upward and returns the lowest one that qualifies, not the strongest.
  for (int id = 1; id <= LcfItem->Count(); ++id) {
    const TLcfItemItem* item = LcfItem->ItemById(id);
    if (item && item->Type == TLcfItemItem::itMedicine && (item->HpAmount > 0 || item->HpPercent > 0) &&
        party.HeldCount(id) > 0 && party.CanUseItem(id))
      return id;
  }
  return 0;
}

int FirstLivingMonster(const TLcfBattleRules& battle) {
  for (int i = 0; i < battle.MonsterCount(); ++i)
    if (const TLcfgMonsterItem* m = battle.MonsterAtOrNull(i); m && m->IsAlive()) return i;
  // Falls back to index 0 when no monster is alive.
  return 0;
}

// The party position of the living member with the lowest share of its HP when that share is
// below a third; -1 when nobody needs healing.
int MemberToHeal(const TLcfBattleRules& battle) {
  int worst = -1;
  // Starting at a third makes a third the threshold, so a member at exactly 1/3 is not healed.
  // Among members below it the lowest share wins, and the first one wins a tie.
  double lowest = 1.0 / 3.0;
  for (int i = 0; i < battle.ActorCount(); ++i) {
    const TLcfgPlayerItem* actor = battle.ActorAt(i);
    // A member with MaxHp of 0 or less is skipped, which also keeps the share from dividing by
    // zero.
    if (!actor || !actor->IsAlive() || actor->MaxHp() <= 0) continue;
    const double share = static_cast<double>(actor->Hp) / actor->MaxHp();
    if (share < lowest) {
      lowest = share;
      worst = i;
    }
  }
  return worst;
}

// The plain strategy: heal below a third, else the strongest affordable attacking skill, else
// attack the first monster standing.
void PlainStrategy(TLcfBattleRules& battle, TLcfgPlayerItem& actor) {
  TLcfgUnitActItem& act = actor.Act;
  const int monster = FirstLivingMonster(battle);
  // Healing is tried only when someone is below a third. With no healing skill and no usable item,
  // the actor falls through to attacking.
  if (const int hurt = MemberToHeal(battle); hurt >= 0) {
    if (const int heal = StrongestSkill(actor, IsHealingSkill)) {
      const TLcfSkillItem& skill = *LcfSkill->ItemById(heal);
      act.Kind = TLcfgUnitActItem::akSkill;
      act.SkillId = heal;
      act.TargetKind =
          skill.Scope == TLcfSkillItem::ssAllAllies ? TLcfgUnitActItem::tkAllActors : TLcfgUnitActItem::tkOneActor;
      // A self-scoped skill targets the actor's own position, even when another member is the one
      // hurt.
      act.TargetIndex = skill.Scope == TLcfSkillItem::ssSelf ? battle.PositionOf(actor) : hurt;
      return;
    }
    if (const int item = HealingItem(battle.Party)) {
      act.Kind = TLcfgUnitActItem::akItem;
      act.ItemId = item;
      act.TargetKind =
          LcfItem->ItemById(item)->EntireParty ? TLcfgUnitActItem::tkAllActors : TLcfgUnitActItem::tkOneActor;
      act.TargetIndex = hurt;
      return;
    }
  }
  if (const int strike = StrongestSkill(actor, IsAttackingSkill)) {
    act.Kind = TLcfgUnitActItem::akSkill;
    act.SkillId = strike;
    act.TargetKind = LcfSkill->ItemById(strike)->Scope == TLcfSkillItem::ssAllEnemies ? TLcfgUnitActItem::tkAllMonsters
                                                                                      : TLcfgUnitActItem::tkOneMonster;
    // An all-enemies skill still gets the first living monster as its target index.
    act.TargetIndex = monster;
    return;
  }
  act.SetBasic(TLcfgUnitActItem::baAttack, TLcfgUnitActItem::tkOneMonster, monster);
}

// Forms the party: every actor cleared, the members at their levels, fully restored, holding
// the party's items.
void FormParty(TLcfgPartyState& state, const BalanceParty& party) {
  // NewGame resets the state; the loop then empties the party of the members the new game put in
  // it.
  state.NewGame();
  TLcfgPartyInfo& info = state.Party;
  while (info.MemberCount() > 0) info.RemoveMember(info.Members.front());
  for (const BalanceMember& member : party.members) {
    if (!LcfPlayer->ItemById(member.actorId))
      throw std::runtime_error("The party names actor " + std::to_string(member.actorId) +
                               ", which the database does not have.");
    TLcfgPlayerItem& actor = state.Players.Get(member.actorId);
    info.AddMember(member.actorId);
    // Lowering by 100 levels and then raising by level - 1 aims at member.level counted from level
    // 1, so level 12 is 1 + 11.
    actor.ChangeLevelDown(100);
    actor.ChangeLevelUp(member.level - 1, false);
    // Restores HP and MP after the level change, so a member starts at its new maximum.
    actor.FullRecover();
  }
}

void Restock(TLcfgPartyInfo& info, const BalanceParty& party) {
  // Only tops up to the listed count; extra items already held are left alone.
  for (const auto& [id, count] : party.items) {
    const int held = info.HeldCount(id);
    if (held < count) info.GainItem(id, count - held);
  }
}

int ItemsHeld(const TLcfgPartyInfo& info, const BalanceParty& party) {
  int held = 0;
  // Counts only the listed items, so items used is measured as the drop in this sum.
  for (const auto& [id, count] : party.items) held += info.HeldCount(id);
  return held;
}

uint32_t CellSeed(uint32_t seed, int troopId, const BalanceParty& party) {
  // Mixes the seed, the troop and each member's actor id and level into one value. Member order
  // matters, so the same members listed in another order give a different stream.
  uint32_t h = seed * 2654435761u + static_cast<uint32_t>(troopId) * 40503u;
  for (const BalanceMember& m : party.members) h = h * 31u + static_cast<uint32_t>(m.actorId * 100 + m.level);
  return h;
}

}  // namespace

BalanceParty EstimatedParty(int exp, const std::string& meeting) {
  TLcfgWorldWithoutMap world(scField);
  TLcfgPartyState state;
  state.Party.Links.Set(&world);
  state.NewGame();
  BalanceParty party;
  std::string names;
  for (int i = 0; i < LcfSystem->PartyCount; ++i) {
    const int id = LcfSystem->Party(i);
    // Party slots that name an actor the database lacks are left out of both the party and its
    // description.
    if (!LcfPlayer->ItemById(id)) continue;
    TLcfgPlayerItem& actor = state.Players.Get(id);
    // Each member gains the full exp, not a share of it; 0 leaves the starting levels.
    if (exp > 0) actor.GainExp(exp, false);
    party.members.push_back({id, actor.Level});
    names += (names.empty() ? "" : ", ") + actor.GetName() + " L" + std::to_string(actor.Level);
  }
  party.source = "estimated: the starting party " + meeting + " (" + names + ")";
  return party;
}

BalanceParty AtLevel(BalanceParty party, int level) {
  // The party is taken by value, so the caller's party is unchanged.
  for (BalanceMember& member : party.members) member.level = level;
  return party;
}

BalanceResult SimulateTroop(int troopId, const BalanceParty& party, int battles, uint32_t seed) {
  if (!LcfMonGroup->ItemById(troopId))
    throw std::runtime_error("Troop " + std::to_string(troopId) + " is not in the database.");
  // A battle-scope world that the party is linked to before FormParty builds it.
  TLcfgWorldWithoutMap world(scBattle);
  TLcfgPartyState state;
  state.Party.Links.Set(&world);
  FormParty(state, party);
  TLcfgMonster monsters;
  TSimulatedBattle scene;
  TLcfBattleRules battle(state.Party, monsters);
  battle.Hooks.Set(&scene);
  TBattleSimulation options;
  options.MaxActions = kMaxActions;
  options.ChooseCommand = PlainStrategy;
  // Seeding once before the loop makes the battles one stream, so each battle depends on all the
  // battles before it in this call.
  SeedRandom(CellSeed(seed, troopId, party));

  BalanceResult result;
  Sums turns, hp, mp, items;
  for (int n = 0; n < battles; ++n) {
    // Each battle starts from full HP and MP and the listed items, so losses in one battle do not
    // carry into the next.
    for (int i = 0; i < state.Party.MemberCount(); ++i) {
      TLcfgPlayerItem* actor = PartyMember(state.Party, i);
      actor->FullRecover();
    }
    Restock(state.Party, party);
    const int heldBefore = ItemsHeld(state.Party, party);
    // Not an automatic battle: the strategy gives the actors their commands.
    battle.StartBattle(troopId, blNormal, false, false);
    const bool won = SimulateBattle(battle, options) == TLcfBattleRules::TOutcome::Victory;
    // A battle stopped at kMaxActions is not a Victory, so it adds no win.
    result.wins += won;
    turns.Add(state.Party.TurnCount);
    int64_t hpNow = 0, hpMax = 0, mpNow = 0, mpMax = 0;
    for (int i = 0; i < state.Party.MemberCount(); ++i) {
      const TLcfgPlayerItem* actor = PartyMember(state.Party, i);
      hpNow += actor->Hp;
      hpMax += actor->MaxHp();
      mpNow += actor->Mp;
      mpMax += actor->MaxMp();
    }
    // HP left is the party's total over its total maximum, so members with more HP weigh more: 50
    // of 100 and 0 of 50 give 50 / 150 = 33.3 %.
    hp.Add(hpMax > 0 ? 100.0 * static_cast<double>(hpNow) / static_cast<double>(hpMax) : 0);
    mp.Add(mpMax > 0 ? 100.0 * static_cast<double>(mpNow) / static_cast<double>(mpMax) : 0);
    // Items gained during a battle count against the items used, since only the drop in held items
    // is measured.
    items.Add(heldBefore - ItemsHeld(state.Party, party));
  }
  result.battles = battles;
  if (battles > 0) {
    const double n = battles, p = result.wins / n;
    // Wilson score interval. For 8 wins in 10, p = 0.8 and z² ≈ 3.84. The centre is (0.8 + 0.192)
    // / 1.384 ≈ 0.717 and the spread is 1.96 * sqrt(0.016 + 0.0096) / 1.384 ≈ 0.227, so the
    // interval runs from 0.49 to 0.94.
    const double centre = (p + kZ * kZ / (2 * n)) / (1 + kZ * kZ / n);
    const double spread = kZ * std::sqrt(p * (1 - p) / n + kZ * kZ / (4 * n * n)) / (1 + kZ * kZ / n);
    result.winRate = p;
    // The clamps keep the bounds within 0 to 1.
    result.winLow = std::max(0.0, centre - spread);
    result.winHigh = std::min(1.0, centre + spread);
  }
  // With zero battles the rates stay 0 and each Mean returns zeros.
  result.turns = turns.Mean(battles);
  result.hpLeft = hp.Mean(battles);
  result.mpLeft = mp.Mean(battles);
  result.itemsUsed = items.Mean(battles);
  return result;
}
