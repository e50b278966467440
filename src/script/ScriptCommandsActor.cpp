/*
 * Registers the commands that change actors: growth, equipment, HP, MP, states, class, battle
 * commands and looks. Most go through OnTargets, which turns a per-actor effect into a table
 * command. ForEachTarget resolves the targets from P0 and P1, applies the effect to each, and then
 * has the field check for game over. The other parameters are read by each effect: P2 usually
 * picks gain or loss and P3 onward hold the amount or id.
 */
#include "script/ScriptCommandsActor.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "battle/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "data/LD_Item.h"
#include "data/LD_Job.h"
#include "platform/Random.h"
#include "script/LGD_Scripter.h"
#include "script/ScriptCommands.h"
#include "script/ScriptLinks.h"
#include "script/ScriptOperands.h"
#include "world/LGD_PartyInfo.h"
#include "world/LGD_System.h"

namespace {

using TActorEffect = void (*)(TScriptCall& Call, TLcfgPlayerItem& Actor);

bool InBattle() { return GameSystem && GameSystem->Scene == scBattle; }

// The actors a command targets: P0 0 the whole party in party order, 1 actor P1, 2 the actor
// whose number is in variable P1.
std::vector<TLcfgPlayerItem*> TargetActors(const TScriptCall& Call) {
  // Any P0 other than 0 to 2 leaves the list empty.
  std::vector<TLcfgPlayerItem*> actors;
  switch (Call.P(0)) {
    case 0:
      if (GamePartyInfo) {
        for (int i = 0; i < GamePartyInfo->MemberCount(); ++i) {
          // Party slots for which PartyMember gives nullptr are skipped.
          if (TLcfgPlayerItem* member = PartyMember(*GamePartyInfo, i)) actors.push_back(member);
        }
      }
      break;
    case 1: actors.push_back(&ScriptActor(Call.P(1))); break;
    case 2: actors.push_back(&ScriptActor(ScriptVariable(Call.P(1)))); break;
    default: break;
  }
  return actors;
}

// Applies `Effect` to every target; then, unless the whole party was meant and it is empty, the
// field checks whether the party can still fight.
void ForEachTarget(TScriptCall& Call, TActorEffect Effect) {
  const std::vector<TLcfgPlayerItem*> actors = TargetActors(Call);
  // An empty party with no actors changed returns before the game-over check. An unknown P0 also
  // gives no targets, but it still reaches the check below.
  if (actors.empty() && Call.P(0) == 0) return;
  for (TLcfgPlayerItem* actor : actors) Effect(Call, *actor);
  // The check runs only in the field scene, or when there is no game system at all.
  if (!GameSystem || GameSystem->Scene == scField) GameScriptLinks().CheckGameOver();
}

// --- Growth ------------------------------------------------------------------------------------

void ChangeExperience(TScriptCall& Call, TLcfgPlayerItem& Actor) {
  const int32_t amount = OperandValue(Call, 3);
  if (Call.P(2) == 0) {
    Actor.GainExp(amount, Call.P(5) != 0);
  } else {
    Actor.LoseExp(amount);
  }
}

void ChangeLevel(TScriptCall& Call, TLcfgPlayerItem& Actor) {
  const int32_t amount = OperandValue(Call, 3);
  if (Call.P(2) == 0) {
    Actor.ChangeLevelUp(amount, Call.P(5) != 0);
  } else {
    Actor.ChangeLevelDown(amount);
  }
}

void ChangeParameters(TScriptCall& Call, TLcfgPlayerItem& Actor) {
  const int64_t amount = OperandValue(Call, 4);
  // The amount is widened to 64 bits, so negating the lowest int32 cannot overflow. The clamp then
  // keeps the delta within ±INT32_MAX before it is narrowed.
  const int64_t delta = Call.P(2) == 0 ? amount : -amount;
  Actor.ChangeParameter(Call.P(3), static_cast<int>(std::clamp<int64_t>(delta, -INT32_MAX, INT32_MAX)));
}

void ChangeSkills(TScriptCall& Call, TLcfgPlayerItem& Actor) {
  const int32_t skill = OperandValue(Call, 3);
  CheckSkillExists(skill);
  if (Call.P(2) == 0) {
    Actor.LearnSkill(skill);
  } else {
    Actor.ForgetSkill(skill);
  }
}

// --- Equipment ---------------------------------------------------------------------------------

// The slot a new item goes to: its type's slot, or the second hand for a one-handed weapon that
// joins another on an actor who fights with two.
int SlotFor(const TLcfgPlayerItem& Actor, const TLcfItemItem& Item) {
  // The slot is derived from the item type. For example, a weapon of Type 1 goes to slot 0.
  const int slot = Item.Type - 1;
  if (!Item.IsWeapon() || !Actor.TwoWeapons || Item.IsTwoHandedWeapon()) return slot;
  const TLcfItemItem* held = LcfItem->ItemById(Actor.EquipmentAt(0));
  // The item goes to slot 1 only when slot 0 holds a one-handed weapon and slot 1 is empty.
  // Otherwise the new weapon replaces the weapon in its type's slot.
  if (held && held->IsWeapon() && !held->IsTwoHandedWeapon() && Actor.EquipmentAt(1) == 0) return 1;
  return slot;
}

bool HoldsWeapon(const TLcfgPlayerItem& Actor, int Slot) {
  const TLcfItemItem* item = LcfItem ? LcfItem->ItemById(Actor.EquipmentAt(Slot)) : nullptr;
  return item && item->IsWeapon();
}

void ChangeEquipment(TScriptCall& Call, TLcfgPlayerItem& Actor) {
  if (Call.P(2) == 0) {
    const int32_t itemId = OperandValue(Call, 3);
    CheckItemExists(itemId);
    const int slot = SlotFor(Actor, LcfItem->Get(itemId));
    // Item types that map outside the actor's slots are ignored.
    if (slot < 0 || slot >= TLcfgPlayerItem::kSlots) return;
    Actor.Equip(slot, itemId);
  } else {
    const int slot = Call.P(3);
    // P3 equal to kSlots means all slots, and each of them is emptied. Other values outside the
    // slots do nothing.
    if (slot == TLcfgPlayerItem::kSlots) {
      for (int s = 0; s < TLcfgPlayerItem::kSlots; ++s) Actor.Equip(s, 0);
    } else if (slot >= 0 && slot < TLcfgPlayerItem::kSlots) {
      Actor.Equip(slot, 0);
    }
  }
  // Only in battle, and only when a weapon remains in slot 0 or 1 after the change, is the battler
  // graphic refreshed.
  if (InBattle() && (HoldsWeapon(Actor, 0) || HoldsWeapon(Actor, 1)))
    GameScriptLinks().BattlerGraphicsChanged(Actor.Id);
}

// --- HP, MP, states ----------------------------------------------------------------------------

void ChangeHp(TScriptCall& Call, TLcfgPlayerItem& Actor) {
  const int32_t amount = OperandValue(Call, 3);
  if (Call.P(2) == 0) {
    Actor.GainHp(amount);
  } else {
    Actor.LoseHp(amount, Call.P(5) != 0);
  }
}

void ChangeMp(TScriptCall& Call, TLcfgPlayerItem& Actor) {
  const int32_t amount = OperandValue(Call, 3);
  if (Call.P(2) == 0) {
    Actor.GainMp(amount);
  } else {
    Actor.LoseMp(amount);
  }
}

void ChangeState(TScriptCall& Call, TLcfgPlayerItem& Actor) {
  CheckStateExists(Call.P(3));
  if (Call.P(2) == 0) {
    Actor.AddState(Call.P(3));
  } else {
    Actor.RemoveState(Call.P(3));
  }
}

void FullHeal(TScriptCall&, TLcfgPlayerItem& Actor) { Actor.FullRecover(); }

void SimulatedAttack(TScriptCall& Call, TLcfgPlayerItem& Actor) {
  // Worked example: P2 = 100, P3 = 200 with Defence 100 subtracts 50, and P4 = 0 subtracts
  // nothing, giving 50. The 64-bit products keep large parameters from overflowing.
  int64_t damage =
      int64_t{Call.P(2)} - int64_t{Call.P(3)} * Actor.Defence() / 400 - int64_t{Call.P(4)} * Actor.Spirit() / 800;
  // Negative results become 0. The halved upper bound leaves room for the spread added below.
  damage = std::clamp<int64_t>(damage, 0, INT32_MAX / 2);
  if (Call.P(5) > 0) {
    // With damage 50 and P5 = 2, spread = 10, and the damage changes by RandInt(11) − 5. The
    // spread is at least 1, even when the damage is 0.
    const int64_t spread = std::clamp<int64_t>(damage * Call.P(5) / 10, 1, INT32_MAX / 2);
    damage += RandInt(static_cast<int>(spread + 1)) - spread / 2;
  }
  // When P6 is set, the damage is stored in variable P7 before the HP loss.
  if (Call.P(6) != 0) SetScriptVariable(Call.P(7), static_cast<int32_t>(damage));
  Actor.LoseHp(static_cast<int>(damage), true);
}

// --- Class and battle commands -----------------------------------------------------------------

void ChangeClass(TScriptCall& Call, TLcfgPlayerItem& Actor) {
  Actor.ChangeClass(Call.P(2), Call.P(3) != 0, Call.P(6) != 0, Call.P(5), Call.P(4));
}

void ChangeBattleCommands(TScriptCall& Call, TLcfgPlayerItem& Actor) {
  Actor.ChangeBattleCommand(Call.P(2), Call.P(3) != 0);
}

// Instantiating OnTargets per effect gives each effect a plain function matching TScriptCommand,
// which the table can store.
template <TActorEffect Effect>
void OnTargets(TScriptCall& Call) {
  ForEachTarget(Call, Effect);
}

// --- Looks -------------------------------------------------------------------------------------

void ChangeActorName(TScriptCall& Call) { ScriptActor(Call.P(0)).SetName(Call.Line.Text); }
void ChangeActorTitle(TScriptCall& Call) { ScriptActor(Call.P(0)).SetTitle(Call.Line.Text); }

void ChangeActorGraphic(TScriptCall& Call) {
  ScriptActor(Call.P(0)).SetCharSet(Call.Line.Text, Call.P(1), Call.P(2) != 0);
  // The hero's graphic is refreshed after every graphic change, whichever actor was changed.
  WorldLinks().RefreshHeroGraphic();
}

void ChangeActorFace(TScriptCall& Call) {
  TLcfgPlayerItem& actor = ScriptActor(Call.P(0));
  actor.SetFace(Call.Line.Text, Call.P(1));
  if (!GamePartyInfo) return;
  // The actor may fill several party slots, so every slot holding this actor's id reloads its
  // face.
  for (int i = 0; i < GamePartyInfo->MemberCount(); ++i) {
    if (GamePartyInfo->MemberId(i) == actor.Id) GamePartyInfo->LoadMemberFace(i);
  }
}

}  // namespace

// A code added here replaces any function registered for it earlier. These codes are this group's
// only entries in the table.
void RegisterActorCommands(TScriptCommandTable& Table) {
  Table.Add(10410, &OnTargets<&ChangeExperience>);
  Table.Add(10420, &OnTargets<&ChangeLevel>);
  Table.Add(10430, &OnTargets<&ChangeParameters>);
  Table.Add(10440, &OnTargets<&ChangeSkills>);
  Table.Add(10450, &OnTargets<&ChangeEquipment>);
  Table.Add(10460, &OnTargets<&ChangeHp>);
  Table.Add(10470, &OnTargets<&ChangeMp>);
  Table.Add(10480, &OnTargets<&ChangeState>);
  Table.Add(10490, &OnTargets<&FullHeal>);
  Table.Add(10500, &OnTargets<&SimulatedAttack>);
  Table.Add(1008, &OnTargets<&ChangeClass>);
  Table.Add(1009, &OnTargets<&ChangeBattleCommands>);
  Table.Add(10610, &ChangeActorName);
  Table.Add(10620, &ChangeActorTitle);
  Table.Add(10630, &ChangeActorGraphic);
  Table.Add(10640, &ChangeActorFace);
}
