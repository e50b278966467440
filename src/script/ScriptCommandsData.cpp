/*
 * Carries out the commands that change switches, variables, timers, gold, items and party members.
 * Switch and variable commands first turn their parameters into a range of target ids. For
 * variables, each id then gets an operand from one of VariableOperand's sources. The operand is
 * combined with the old value in 64 bits and the result is clamped. Commands whose change can
 * affect which event pages apply end with RefreshEventPages.
 */
#include "script/ScriptCommandsData.h"

#include <algorithm>
#include <cstdint>

#include "battle/LGD_Player.h"
#include "platform/Random.h"
#include "script/LGD_Scripter.h"
#include "script/ScriptCommands.h"
#include "script/ScriptLinks.h"
#include "script/ScriptOperands.h"
#include "world/LGD_Character.h"
#include "world/LGD_PartyInfo.h"
#include "world/LGD_System.h"

namespace {

constexpr int32_t kVariableMin = -9999999;
constexpr int32_t kVariableMax = 9999999;

// The switch or variable ids a command targets: P0 0 the one id P1, 1 the range P1 to P2, 2 the
// id held in variable P1. Ids below 1 are left out (they would be ignored one by one). A range
// counts one line of the frame's budget for each id, so that a loop over a large range still lets
// the frame end.
struct TIdRange {
  // The defaults form an empty range (First above Last), so a loop over it does nothing.
  int64_t First = 1;
  int64_t Last = 0;
};

TIdRange TargetIds(TScriptCall& Call) {
  TIdRange range;
  switch (Call.P(0)) {
    case 0: range = {Call.P(1), Call.P(1)}; break;
    case 1: range = {Call.P(1), Call.P(2)}; break;
    case 2: range = {ScriptVariable(Call.P(1)), ScriptVariable(Call.P(1))}; break;
    default: return range;
  }
  // Ids below 1 are dropped by raising First. The charge is Last - First lines, so a range of 1 to
  // 100 charges 99 and a single id charges none. An unknown P0 returns the empty default without
  // any charge.
  range.First = std::max<int64_t>(range.First, 1);
  Call.Scripter.ChargeLines(range.Last - range.First);
  return range;
}

// --- Switches ----------------------------------------------------------------------------------

void ControlSwitches(TScriptCall& Call) {
  const TIdRange ids = TargetIds(Call);
  if (GameSystem) {
    for (int64_t id = ids.First; id <= ids.Last; ++id) {
      const int i = static_cast<int>(id);
      // P3 0 turns each switch on, 1 turns it off, and 2 flips it.
      switch (Call.P(3)) {
        case 0: GameSystem->SetSwitch(i, true); break;
        case 1: GameSystem->SetSwitch(i, false); break;
        case 2: GameSystem->SetSwitch(i, !GameSystem->GetSwitch(i)); break;
        default: break;
      }
    }
  }
  // The pages are refreshed even when there is no game system to change.
  RefreshEventPages(Call.Scripter);
}

// --- Variables ---------------------------------------------------------------------------------

int32_t RandomBetween(int32_t A, int32_t B) {
  // The bounds may come in either order: 5 and 2 give low 2 and span 4. The span is capped at
  // INT32_MAX so it fits RandInt's int parameter; only the full int32 range would exceed it.
  const int64_t low = std::min(A, B);
  const int64_t span = std::min<int64_t>(int64_t{std::max(A, B)} - low + 1, INT32_MAX);
  return static_cast<int32_t>(RandInt(static_cast<int>(span)) + low);
}

int32_t ItemOperand(int ItemId, int What) {
  if (!GamePartyInfo) return 0;
  switch (What) {
    case 0: return GamePartyInfo->HeldCount(ItemId);
    case 1: return GamePartyInfo->EquippedCount(ItemId);
    default: return 0;
  }
}

int32_t ActorOperand(int ActorId, int What) {
  const TLcfgPlayerItem& actor = ScriptActor(ActorId);
  switch (What) {
    case 0: return actor.Level;
    case 1: return actor.Exp;
    case 2: return actor.Hp;
    case 3: return actor.Mp;
    case 4: return actor.MaxHp();
    case 5: return actor.MaxMp();
    case 6: return actor.Attack();
    case 7: return actor.Defence();
    case 8: return actor.Spirit();
    case 9: return actor.Agility();
    // What 10 to 14 read equipment slots 0 to 4.
    default: return What >= 10 && What <= 14 ? actor.EquipmentAt(What - 10) : 0;
  }
}

int32_t CharacterOperand(const TScriptCall& Call, int Ref, int What) {
  const TLcfgCharacter& who = Call.Scripter.CharacterRef(Ref, Call.Frame);
  // Facing 0 to 3 is reported as a keypad digit, so facing 1 gives 6. A facing of 4 or more gives
  // 0.
  static constexpr int32_t kFacingAsKeypad[4] = {8, 6, 2, 4};
  switch (What) {
    case 0: return who.MapId;
    case 1: return who.X;
    case 2: return who.Y;
    case 3: return who.Facing < 4 ? kFacingAsKeypad[who.Facing] : 0;
    case 4: return who.ScreenX();
    case 5: return who.ScreenY();
    default: return 0;
  }
}

int32_t OtherOperand(int What) {
  const TLcfgPartyInfo* party = GamePartyInfo;
  switch (What) {
    case 0: return party ? party->Gold : 0;
    // What 1 reads the first timer and 9 the second.
    case 1: return party ? party->TimerLeft(false) : 0;
    case 2: return party ? party->MemberCount() : 0;
    case 3: return GameSystem ? GameSystem->SaveCount : 0;
    case 4: return party ? party->BattleCount : 0;
    case 5: return party ? party->VictoryCount : 0;
    case 6: return party ? party->DefeatCount : 0;
    case 7: return party ? party->EscapeCount : 0;
    case 8: return GameScriptLinks().MusicPosition();
    case 9: return party ? party->TimerLeft(true) : 0;
    default: return 0;
  }
}

int32_t VariableOperand(const TScriptCall& Call) {
  // P4 picks the source, and P5 and P6 are its two arguments. Kind 2 reads the variable whose id
  // is held in variable P5.
  const int32_t a = Call.P(5), b = Call.P(6);
  switch (Call.P(4)) {
    case 0: return a;
    case 1: return ScriptVariable(a);
    case 2: return ScriptVariable(ScriptVariable(a));
    case 3: return RandomBetween(a, b);
    case 4: return ItemOperand(a, b);
    case 5: return ActorOperand(a, b);
    case 6: return CharacterOperand(Call, a, b);
    case 7: return OtherOperand(a);
    case 8: return GameScriptLinks().MonsterValue(a, b);
    default: return 0;
  }
}

// The value and operand are 64-bit, so a product of two int32 values cannot overflow before
// ControlVariables clamps it. An unknown operation keeps the value.
int64_t ApplyOperation(int64_t Value, int64_t Operand, int Operation) {
  switch (Operation) {
    case 0: return Operand;
    case 1: return Value + Operand;
    case 2: return Value - Operand;
    case 3: return Value * Operand;
    case 4: return Value / Operand;
    case 5: return Value % Operand;
    default: return Value;
  }
}

void ControlVariables(TScriptCall& Call) {
  const TIdRange ids = TargetIds(Call);
  const int operation = Call.P(3);
  for (int64_t id = ids.First; id <= ids.Last; ++id) {
    // The operand is computed anew for each id, so a random operand gives each variable in a range
    // its own draw.
    int64_t operand = VariableOperand(Call);
    // Division and remainder by zero take 1 instead.
    if (operation > 3 && operand == 0) operand = 1;
    const int i = static_cast<int>(id);
    const int64_t result = ApplyOperation(ScriptVariable(i), operand, operation);
    // The result is clamped to plus or minus 9999999, so 9999999 + 1 is stored as 9999999. Without
    // a game system nothing is stored, yet the pages are still refreshed.
    if (GameSystem)
      GameSystem->SetVariable(i, static_cast<int32_t>(std::clamp<int64_t>(result, kVariableMin, kVariableMax)));
  }
  RefreshEventPages(Call.Scripter);
}

// --- Timers, gold, items, party ----------------------------------------------------------------

void TimerOperation(TScriptCall& Call) {
  if (GamePartyInfo) {
    // P5 nonzero selects the second timer. P0 0 sets it from the operand at 1, 1 starts it with
    // the flags P3 and P4, and 2 stops it.
    const bool second = Call.P(5) != 0;
    switch (Call.P(0)) {
      case 0: GamePartyInfo->SetTimer(second, OperandValue(Call, 1)); break;
      case 1: GamePartyInfo->StartTimer(second, Call.P(3) != 0, Call.P(4) != 0); break;
      case 2: GamePartyInfo->StopTimer(second); break;
      default: break;
    }
  }
  RefreshEventPages(Call.Scripter);
}

void ChangeGold(TScriptCall& Call) {
  if (!GamePartyInfo) return;
  const int32_t amount = OperandValue(Call, 1);
  // P0 0 gains gold; every other value loses it. Gold changes do not refresh event pages.
  if (Call.P(0) == 0) {
    GamePartyInfo->GainGold(amount);
  } else {
    GamePartyInfo->LoseGold(amount);
  }
}

void ChangeItems(TScriptCall& Call) {
  const int32_t item = OperandValue(Call, 1);
  const int32_t amount = OperandValue(Call, 3);
  // The item is checked before the party changes, and it is checked even when there is no party.
  CheckItemExists(item);
  if (GamePartyInfo) {
    if (Call.P(0) == 0) {
      GamePartyInfo->GainItem(item, amount);
    } else {
      GamePartyInfo->LoseItem(item, amount);
    }
  }
  RefreshEventPages(Call.Scripter);
}

void ChangePartyMembers(TScriptCall& Call) {
  const int32_t actorId = OperandValue(Call, 1);
  // ScriptActor is called with the id before the party is touched; its result is not kept.
  ScriptActor(actorId);
  if (!GamePartyInfo) return;
  const bool inBattle = GameSystem && GameSystem->Scene == scBattle;
  TScriptLinks& links = GameScriptLinks();
  if (Call.P(0) == 0) {
    const bool wasMember = GamePartyInfo->IsMember(actorId);
    GamePartyInfo->AddMember(actorId);
    // The battle is told of a new member only when the actor was not a member before and is one
    // after. If AddMember did not make the actor a member, no notice is sent.
    if (inBattle && !wasMember && GamePartyInfo->IsMember(actorId)) links.MemberJoinedBattle(actorId);
  } else {
    GamePartyInfo->RemoveMember(actorId);
  }
  WorldLinks().RefreshHeroGraphic();
  RefreshEventPages(Call.Scripter);
  // The game-over check runs only on the field scene or when there is no game system. A battle is
  // told instead that its members changed.
  if (!GameSystem || GameSystem->Scene == scField) links.CheckGameOver();
  if (inBattle) links.BattleMembersChanged();
}

}  // namespace

void RegisterDataCommands(TScriptCommandTable& Table) {
  Table.Add(10210, &ControlSwitches);
  Table.Add(10220, &ControlVariables);
  Table.Add(10230, &TimerOperation);
  Table.Add(10310, &ChangeGold);
  Table.Add(10320, &ChangeItems);
  Table.Add(10330, &ChangePartyMembers);
}
