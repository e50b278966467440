#pragma once
// BattleChoices: how battlers choose their actions by themselves. Actors rate
// every skill and the attack by the share of a target's HP they would take or
// heal (automatic battle, the "Auto" command, random-attack states); monsters
// pick among their listed actions by condition and rating.

#include "battle/BattleActions.h"

class TLcfMonsterActItem;

// Fills the actor's action: nothing when it cannot act, a random attack under
// a random-attack state, otherwise the best-rated skill or attack.
void ChooseActorAction(TLcfBattleRules& Battle, TLcfgPlayerItem& Actor);
// Fills the monster's action: a random attack when charged or under a
// random-attack state, otherwise a weighted draw among its listed actions
// whose conditions hold; nothing when none does.
void ChooseMonsterAction(TLcfBattleRules& Battle, TLcfgMonsterItem& Monster);
// Whether a monster action's condition holds now.
bool MonsterConditionHolds(const TLcfBattleRules& Battle, const TLcfgMonsterItem& Monster,
                           const TLcfMonsterActItem& Action);
// Whether the skill would change anything on the battler: a dead one only
// when the skill revives, a living one when it heals what is missing, changes
// a parameter or an element, or cures a listed state it holds / inflicts one
// it lacks.
bool SkillCanAffect(const TLcfSkillItem& Skill, const TLcfgUnitItem& Target);
