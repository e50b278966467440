/*
 * Decides which battle event page of the troop starts. ChooseBattlePage walks the pages from the
 * first. It skips pages already started, pages without condition flags and pages whose flags do
 * not fit the trigger. It then answers the first page for which BattlePageConditionsHold finds
 * every flagged condition true. Switches and variables come from GameSystem (off and 0 without
 * it), actors from GameActors, and turns and exhaustion from the battle's party.
 */
#include "battle/BattlePages.h"

#include <algorithm>

#include "battle/BattleActions.h"
#include "data/DataBaseObj.h"
#include "data/LD_MonGroup.h"
#include "world/LGD_System.h"

namespace {

using Trig = TLcfBattleEventTrigger;

// Turn, monster-turn, actor-turn and command conditions; a before-action page needs at least one
// of them.
constexpr uint16_t kBattlerConditions = Trig::tfTurn | Trig::tfMonsterTurn | Trig::tfActorTurn | Trig::tfCommand;
// Switch, variable, exhaustion and HP conditions; an after-action page needs at least one of them.
constexpr uint16_t kStateConditions =
    Trig::tfSwitchA | Trig::tfSwitchB | Trig::tfVariable | Trig::tfExhaustion | Trig::tfMonsterHp | Trig::tfActorHp;

bool Within(int value, int low, int high) { return value >= low && value <= high; }

// Truncated percent, for example 45 of 120 gives 37. Max HP of 0 gives 0.
int HpPercent(const TLcfgUnitItem& unit) {
  const int maxHp = unit.MaxHp();
  return maxHp > 0 ? static_cast<int>(int64_t{unit.Hp} * 100 / maxHp) : 0;
}

bool SwitchOn(int id) { return GameSystem && GameSystem->GetSwitch(id); }
int Variable(int id) { return GameSystem ? GameSystem->GetVariable(id) : 0; }

TLcfgPlayerItem& Actor(int id) { return GameActors->Get(id); }

}  // namespace

bool BattlePageConditionsHold(const TLcfBattleEventTrigger& T, const TLcfBattleRules& Battle,
                              const TLcfgUnitItem* Battler) {
  if (T.Has(Trig::tfSwitchA) && !SwitchOn(T.SwitchA)) return false;
  if (T.Has(Trig::tfSwitchB) && !SwitchOn(T.SwitchB)) return false;
  // The variable passes at or above the page's value.
  if (T.Has(Trig::tfVariable) && Variable(T.VariableId) < T.VariableValue) return false;
  if (T.Has(Trig::tfTurn) && !Trig::TurnMatches(Battle.Party.TurnCount, T.TurnInterval, T.TurnFirst)) return false;
  if (T.Has(Trig::tfExhaustion) && !Within(Battle.Party.Exhaustion(), T.ExhaustionLow, T.ExhaustionHigh)) return false;
  // HP conditions need a battler, so they never pass when asked without one, as at the battle's
  // start.
  if (T.Has(Trig::tfMonsterHp)) {
    if (!Battler) return false;
    const TLcfgMonsterItem& monster = Battle.Monsters.MonsterAt(T.MonsterPosition);
    if (!Within(HpPercent(monster), T.MonsterHpLow, T.MonsterHpHigh)) return false;
  }
  if (T.Has(Trig::tfActorHp)) {
    if (!Battler || !Battle.Party.IsMember(T.ActorId)) return false;
    if (!Within(HpPercent(Actor(T.ActorId)), T.ActorHpLow, T.ActorHpHigh)) return false;
  }
  if (T.Has(Trig::tfMonsterTurn)) {
    const TLcfgMonsterItem& monster = Battle.Monsters.MonsterAt(T.MonsterTurnPosition);
    // With a battler, only that monster's own turn counts. Without one, only its turn count is
    // tested.
    if (Battler && Battler != &monster) return false;
    if (!Trig::TurnMatches(monster.Turns, T.MonsterTurnInterval, T.MonsterTurnFirst)) return false;
  }
  if (T.Has(Trig::tfActorTurn)) {
    const TLcfgPlayerItem& actor = Actor(T.ActorTurnId);
    if (Battler && Battler != &actor) return false;
    if (!Trig::TurnMatches(actor.Turns, T.ActorTurnInterval, T.ActorTurnFirst)) return false;
  }
  if (T.Has(Trig::tfCommand)) {
    if (!Battler) return false;
    const TLcfgPlayerItem& actor = Actor(T.CommandActorId);
    // Passes only while the named actor is the battler and its last command is the page's command.
    if (Battler != &actor || actor.LastCommand != T.CommandId) return false;
  }
  return true;
}

int ChooseBattlePage(const TBattlePagesDone& Done, const TLcfBattleRules& Battle, int Troop, int Trigger,
                     const TLcfgUnitItem* Battler) {
  const TLcfMonGroupItem* troop = LcfMonGroup ? LcfMonGroup->ItemById(Troop) : nullptr;
  if (!troop) return 0;
  // Pages beyond the interpreter's record of started pages are not tried.
  const int pages = std::min(troop->Pages.Count(), static_cast<int>(Done.size()) - 1);
  for (int i = 1; i <= pages; ++i) {
    const TLcfBattleEventPageItem* page = troop->Pages.Items(i - 1);
    if (!page || Done[static_cast<size_t>(i)] || page->Trigger.Flags == 0) continue;
    // bptBattleStart and any other trigger value apply neither filter; only the conditions
    // themselves are checked.
    if (Trigger == bptBeforeAction && !(page->Trigger.Flags & kBattlerConditions)) continue;
    if (Trigger == bptAfterAction && !(page->Trigger.Flags & kStateConditions)) continue;
    if (!BattlePageConditionsHold(page->Trigger, Battle, Battler)) continue;
    return i;
  }
  return 0;
}
