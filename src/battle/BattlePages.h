#pragma once
// BattlePages: which battle event page of the troop starts. The battle scene
// asks whenever its interpreter is idle: before the battler at the head of the queue acts
// (trigger 1), after actions and state changes (trigger 2) and at the battle's start (any other
// trigger). Each page starts at most once in a battle.

#include <array>

class TLcfBattleRules;
class TLcfgUnitItem;
class TLcfBattleEventTrigger;

enum TBattlePageTrigger : int { bptBeforeAction = 1, bptAfterAction = 2, bptBattleStart = 3 };

// Whether every condition of the trigger holds for `Battler` (nullptr: no battler). Raises the
// monster lookup message for a troop position without a monster and the actor table's message
// for an actor that does not exist.
bool BattlePageConditionsHold(const TLcfBattleEventTrigger& Trigger, const TLcfBattleRules& Battle,
                              const TLcfgUnitItem* Battler);

// Pages 1 to 100 of the troop that have started in this battle (index 0 unused).
using TBattlePagesDone = std::array<bool, 101>;

// Tries the pages of troop `Troop` in order and answers the first that passes (its id, from 1),
// or 0 when none does. Pages marked in `Done`, pages without conditions and pages beyond 100 never
// pass. The caller starts the page and marks it.
int ChooseBattlePage(const TBattlePagesDone& Done, const TLcfBattleRules& Battle, int Troop, int Trigger,
                     const TLcfgUnitItem* Battler);
