/*
 * Runs a started battle to its end with the rules alone. Each round of the loop tries three things
 * in order: it executes the head of the action queue; failing that, it gives every ready actor a
 * command; failing that, it runs the gauges up to the next ready battler. With a log set, each
 * action is bracketed by a snapshot of every battler (Take) and a diff afterwards (Changes), and
 * the ActionStarting hook captures the action's text.
 */
#include "battle/BattleSimulation.h"

#include <vector>

#include "data/DataBaseObj.h"

namespace {

// What the log compares before and after an action.
struct Snapshot {
  const TLcfgUnitItem* unit;
  int hp, mp;
  // states[i] records whether state id i+1 was on.
  std::vector<bool> states;
  bool present;
  int popups;
};

// Monsters get their 1-based troop position so that same-named ones differ: troop position 0
// prints as "#1".
std::string Label(const TLcfBattleRules& battle, const TLcfgUnitItem& unit) {
  if (unit.IsActor()) return unit.GetName();
  return unit.GetName() + " #" + std::to_string(battle.PositionOf(unit) + 1);
}

std::vector<Snapshot> Take(const TLcfBattleRules& battle) {
  std::vector<Snapshot> all;
  // Without a status table no states are recorded, so Changes reports no state changes and never
  // reads the table.
  const int states = LcfStatus ? LcfStatus->Count() : 0;
  auto add = [&](const TLcfgUnitItem* unit) {
    Snapshot s{unit, unit->Hp, unit->Mp, {}, unit->Present != 0, unit->PopupCount};
    for (int id = 1; id <= states; ++id) s.states.push_back(unit->HasState(id));
    all.push_back(std::move(s));
  };
  for (int i = 0; i < battle.ActorCount(); ++i)
    if (const TLcfgPlayerItem* actor = battle.ActorAt(i)) add(actor);
  for (int i = 0; i < battle.MonsterCount(); ++i) add(battle.MonsterAtOrNull(i));
  return all;
}

std::string TargetText(const TLcfBattleRules& battle, const TLcfgUnitActItem& act) {
  switch (act.TargetKind) {
    case TLcfgUnitActItem::tkOneActor:
      // A target outside the party falls back to the bare position number.
      if (const TLcfgPlayerItem* actor = battle.ActorAt(act.TargetIndex)) return " -> " + Label(battle, *actor);
      return " -> party position " + std::to_string(act.TargetIndex);
    case TLcfgUnitActItem::tkOneMonster:
      if (const TLcfgMonsterItem* m = battle.MonsterAtOrNull(act.TargetIndex)) return " -> " + Label(battle, *m);
      return " -> troop position " + std::to_string(act.TargetIndex);
    case TLcfgUnitActItem::tkAllActors: return " -> all actors";
    case TLcfgUnitActItem::tkAllMonsters: return " -> all monsters";
    default: return "";
  }
}

std::string ActionText(const TLcfBattleRules& battle, const TLcfgUnitActItem& act) {
  // Indexed by act.Basic; a value of 9 or more prints as "basic N".
  static const char* const kBasic[] = {"attack",        "double attack", "defend", "observe",   "charge up",
                                       "self-destruct", "escape",        "wait",   "change row"};
  switch (act.Kind) {
    case TLcfgUnitActItem::akBasic:
      return (act.Basic < 9 ? std::string(kBasic[act.Basic]) : "basic " + std::to_string(act.Basic)) +
             TargetText(battle, act);
    case TLcfgUnitActItem::akSkill: {
      const TLcfSkillItem* skill = LcfSkill ? LcfSkill->ItemById(act.SkillId) : nullptr;
      return "skill " + (skill ? skill->Name : std::to_string(act.SkillId)) + TargetText(battle, act);
    }
    case TLcfgUnitActItem::akTransform: return "transform into monster " + std::to_string(act.TransformTo);
    case TLcfgUnitActItem::akItem: return "item " + std::to_string(act.ItemId) + TargetText(battle, act);
    default: return "nothing";
  }
}

// Compares every snapshot with the battler's current values and gives one line per changed
// battler, such as "  Slime #2: HP 30->12 -Poison".
std::string Changes(const TLcfBattleRules& battle, const std::vector<Snapshot>& before) {
  std::string text;
  for (const Snapshot& old : before) {
    const TLcfgUnitItem& unit = *old.unit;
    std::string line;
    if (unit.Hp != old.hp) line += " HP " + std::to_string(old.hp) + "->" + std::to_string(unit.Hp);
    if (unit.Mp != old.mp) line += " MP " + std::to_string(old.mp) + "->" + std::to_string(unit.Mp);
    for (size_t i = 0; i < old.states.size(); ++i) {
      const int id = static_cast<int>(i) + 1;
      if (unit.HasState(id) == old.states[i]) continue;
      line += (unit.HasState(id) ? " +" : " -") + LcfStatus->ItemById(id)->Name;
    }
    if (old.present && !unit.Present) line += " leaves";
    // A pop-up appeared since the snapshot and it is marked as a miss.
    if (unit.PopupCount != old.popups && unit.PopupMiss) line += " miss";
    if (!line.empty()) text += "  " + Label(battle, unit) + ":" + line + "\n";
  }
  return text;
}

// Gives every ready actor its own command, as the scene does for an actor that acts on its own
// (or the options' strategy's);
// false when no actor was ready.
bool QueueReadyActors(TLcfBattleRules& battle, const TBattleSimulation& options) {
  // The loop ends only once QueueCommand takes the head off ReadyList.
  const bool any = battle.ReadyList[0] >= 0;
  while (battle.ReadyList[0] >= 0) {
    TLcfgPlayerItem* actor = battle.ActorAt(battle.ReadyList[0]);
    // Set before ChooseCommand, so a strategy that leaves Act alone still gets the actor's own
    // automatic choice.
    actor->Act.Kind = TLcfgUnitActItem::akAutomatic;
    if (options.ChooseCommand) options.ChooseCommand(battle, *actor);
    battle.QueueCommand(*actor);
  }
  return any;
}

}  // namespace

TLcfBattleRules::TOutcome SimulateBattle(TLcfBattleRules& Battle, const TBattleSimulation& Options) {
  // Only executed actions and stuck-head rounds count towards MaxActions.
  for (int actions = 0; actions < Options.MaxActions && Battle.Outcome() == TLcfBattleRules::TOutcome::Running;) {
    if (!Battle.ActionQueue.empty()) {
      TLcfgUnitItem& unit = *Battle.ActionQueue.front();
      std::vector<Snapshot> before;
      // This stays the text when ActionStarting never fires during the call.
      std::string action = Label(Battle, unit) + " nothing";
      if (Options.Log) {
        before = Take(Battle);
        // The lambda captures locals by reference, so it is cleared right after the call and does
        // not outlive this round.
        Battle.ActionStarting = [&](const TLcfgUnitItem& u) {
          action = Label(Battle, u) + " " + ActionText(Battle, u.Act);
        };
      }
      const bool ran = Battle.ExecuteNextAction();
      if (Options.Log) Battle.ActionStarting = nullptr;
      if (ran) {
        ++actions;
        if (Options.Log)
          Options.Log("Turn " + std::to_string(Battle.Party.TurnCount) + ": " + action + "\n" +
                      Changes(Battle, before));
        // After every action, each actor's Row is set back to its BattleRow.
        for (int i = 0; i < Battle.ActorCount(); ++i)
          if (TLcfgPlayerItem* actor = Battle.ActorAt(i)) actor->Row = actor->BattleRow;
        continue;
      }
      // The head is an actor whose action became invalid: it waits for its gauge and a new
      // command, while the others' gauges run on.
    }
    // With an empty or stuck queue, ready actors are queued first and the loop restarts to run
    // them.
    if (QueueReadyActors(Battle, Options)) continue;
    // A stuck head counts against the limit too, so a battle that never moves on still ends.
    if (!Battle.ActionQueue.empty()) ++actions;
    // False means no gauge will ever fill, so the loop ends and the outcome may still be Running.
    if (!Battle.RunGaugesUntilReady()) break;
  }
  return Battle.Outcome();
}
