/*
 * Carries out the event commands of battle events, working on the battle in progress and the
 * battle scene. Monster commands find their monster by troop position through Battle(), which
 * throws ERecordNotFound when no battle is running. Backdrop, animations, ending, the party's
 * flight and the last command go through BattleCommandLinks(). Branch commands only decide their
 * condition here; RunScriptBranch and RunScriptCase then choose which lines run.
 */
#include "script/ScriptCommandsBattle.h"

#include <algorithm>
#include <cstdint>

#include "battle/BattleActions.h"
#include "data/DataBaseObj.h"
#include "data/LD_Animation.h"
#include "data/LD_RecordParts.h"
#include "data/LD_Status.h"
#include "script/LGD_Scripter.h"
#include "script/ScriptCommands.h"
#include "script/ScriptCommandsFlow.h"
#include "script/ScriptOperands.h"
#include "world/LGD_System.h"

namespace {

constexpr const char* kMonsterMissing = "Event script referenced a monster that does not exist.";
// A monster that leaves the battle fades over this many frames.
constexpr int kFadeFrames = TLcfgMonsterItem::kVanishTime;

TBattleCommandLinks& Links() { return BattleCommandLinks(); }

// The battle in progress; outside a battle there is no monster to name.
TLcfBattleRules& Battle() {
  TLcfBattleRules* battle = TLcfBattleRules::Current();
  // Outside a battle Current() is null. Throwing here stops every monster command, because each
  // one reaches its monster through this function.
  if (!battle) throw ERecordNotFound(kMonsterMissing);
  return *battle;
}

TLcfgMonsterItem& Monster(int position) { return Battle().Monsters.MonsterAt(position); }

void PlaySystemSound(TSystemSound which) {
  if (GameSystem) GameSystem->PlaySystemSound(which);
}

// Constant, variable (and for HP a percentage of the current HP); any other kind is 0.
int Amount(const TScriptCall& Call, const TLcfgUnitItem& monster, bool percentAllowed) {
  // P2 picks the kind and P3 gives its value. The percentage is computed in 64 bits and floored at
  // 1: P3 25 of Hp 50 gives 1250 / 100 = 12, while P3 10 of Hp 3 gives 30 / 100 = 0, which is
  // raised to 1.
  switch (Call.P(2)) {
    case 0: return Call.P(3);
    case 1: return ScriptVariable(Call.P(3));
    case 2:
      if (!percentAllowed) return 0;
      return std::max<int>(1, static_cast<int>(int64_t{Call.P(3)} * monster.Hp / 100));
    default: return 0;
  }
}

void ChangeMonsterHp(TScriptCall& Call) {
  TLcfgMonsterItem& monster = Monster(Call.P(0));
  const int amount = Amount(Call, monster, true);
  // A hidden monster that falls stays out of sight: no sound, no fading picture.
  const bool wasAlive = monster.IsAlive();
  // P1 0 heals and 1 damages; P4 is passed on as LoseHp's flag. Any other P1 changes nothing.
  if (Call.P(1) == 0) {
    monster.GainHp(amount);
  } else if (Call.P(1) == 1) {
    monster.LoseHp(amount, Call.P(4) != 0);
  }
  // Only a monster that was alive before the change and has 0 HP after it gets the death sound and
  // the fade timer. Damaging a monster that is already down repeats neither.
  if (wasAlive && monster.Hp == 0) {
    PlaySystemSound(ssEnemyDeath);
    monster.VanishTimer = kFadeFrames;
  }
}

void ChangeMonsterMp(TScriptCall& Call) {
  TLcfgMonsterItem& monster = Monster(Call.P(0));
  // MP has no percentage form, so P2 2 gives an amount of 0.
  const int amount = Amount(Call, monster, false);
  if (Call.P(1) == 0) {
    monster.GainMp(amount);
  } else if (Call.P(1) == 1) {
    monster.LoseMp(amount);
  }
}

void ChangeMonsterState(TScriptCall& Call) {
  TLcfgMonsterItem& monster = Monster(Call.P(0));
  LcfStatus->Get(Call.P(2));
  if (Call.P(1) == 0) {
    monster.AddState(Call.P(2));
  } else if (Call.P(1) == 1) {
    monster.RemoveState(Call.P(2));
  }
}

void ShowHiddenMonster(TScriptCall& Call) { Monster(Call.P(0)).Present = 1; }

void ChangeBackdrop(TScriptCall& Call) { Links().ChangeBackdrop(Call.Line.Text); }

void ShowBattleAnimation(TScriptCall& Call) {
  const int animation = Call.P(0);
  const int target = Call.P(1);
  // P3 can choose the party side only when the line has at least five parameters; shorter lines
  // always target the troop.
  const bool onParty = Call.Line.ParamCount() >= 5 && Call.P(3) != 0;
  if (onParty) {
    int position = -1;
    // On the party side the target is an actor id, which is turned here into a party position; the
    // last match wins. An actor outside the party gets no animation, and a negative target means
    // the whole side.
    if (target >= 0) {
      for (int i = 0; GamePartyInfo && i < GamePartyInfo->MemberCount(); ++i)
        if (GamePartyInfo->MemberId(i) == target) position = i;
      if (position < 0) return;  // not a party member
    }
    Links().PlayAnimation(animation, true, position);
  } else {
    Links().PlayAnimation(animation, false, target < 0 ? -1 : target);
  }
  // When P2 is nonzero, the script waits two frames per animation frame: a 10-frame animation
  // waits 20. An id with no record does not wait.
  if (Call.P(2) == 0) return;
  const TLcfAnimationItem* record = LcfAnimation ? LcfAnimation->ItemById(animation) : nullptr;
  if (record) Call.Scripter.WaitFrames = record->Frames.Count() * 2;
}

bool Compare(int32_t left, int32_t right, int how) {
  switch (how) {
    case 0: return left == right;
    case 1: return left >= right;
    case 2: return left <= right;
    case 3: return left > right;
    case 4: return left < right;
    case 5: return left != right;
    default: return false;
  }
}

bool BattleCondition(const TScriptCall& Call) {
  // 0 tests switch P1 for ON when P2 is 0 and OFF otherwise. 1 compares variable P1 with a
  // constant or a variable by P4. 2 and 3 ask whether actor or monster P1 acts normally. 4 asks
  // whether the last command hit monster index P1. 5 asks whether the positive actor P1 gave the
  // last command, and whether it was P2.
  switch (Call.P(0)) {
    case 0: return ScriptSwitch(Call.P(1)) == (Call.P(2) == 0);
    case 1: {
      const int32_t right = Call.P(2) == 0 ? Call.P(3) : ScriptVariable(Call.P(3));
      return Compare(ScriptVariable(Call.P(1)), right, Call.P(4));
    }
    case 2: return ScriptActor(Call.P(1)).ActsNormally();
    case 3: return Monster(Call.P(1)).ActsNormally();
    case 4: {
      const TLastBattleCommand last = Links().LastCommand();
      return (last.TargetKind == TLcfgUnitActItem::tkOneMonster ||
              last.TargetKind == TLcfgUnitActItem::tkAllMonsters) &&
             last.TargetIndex == Call.P(1);
    }
    case 5: {
      const TLastBattleCommand last = Links().LastCommand();
      return last.Actor == Call.P(1) && last.Actor > 0 && ScriptActor(Call.P(1)).LastCommand == Call.P(2);
    }
    default: return false;
  }
}

void BattleBranch(TScriptCall& Call) { RunScriptBranch(Call, BattleCondition(Call)); }

void BattleBranchElse(TScriptCall& Call) { RunScriptCase(Call, 1); }

void EndBattle(TScriptCall&) { Links().EndBattle(); }

void MonsterFlees(TLcfgMonsterItem& monster) {
  // A monster that is already down neither plays the escape sound nor vanishes again.
  if (!monster.IsAlive()) return;
  PlaySystemSound(ssEscape);
  monster.Vanish();
}

void ForceFlee(TScriptCall& Call) {
  TBattleCommandLinks& links = Links();
  // P0 0 makes the party flee, 1 every monster, and 2 the monster at P1. P2, read only when
  // present, lets the pincer or surround layout block cases 0 and 1; case 2 checks the surround
  // layout in every case.
  if (!links.CanEscape()) return;
  TLcfBattleRules& battle = Battle();
  const bool respectLayout = Call.Line.ParamCount() >= 3 && Call.P(2) != 0;
  switch (Call.P(0)) {
    case 0:
      if (battle.Layout == blPincer && respectLayout) return;
      battle.EscapeChance = 100;
      links.StopMonsters();
      links.PartyFlees();
      break;
    case 1:
      if (battle.Layout == blSurround && respectLayout) return;
      battle.EscapeChance = 100;
      for (int i = 0; i < battle.MonsterCount(); ++i) MonsterFlees(*battle.MonsterAtOrNull(i));
      break;
    case 2:
      if (battle.Layout == blSurround) return;
      battle.EscapeChance = 100;
      MonsterFlees(Monster(Call.P(1)));
      break;
    default: break;
  }
}

void EnableCombo(TScriptCall& Call) {
  // Actor ids above the count of actors are ignored, and nothing changes without actor data. P1
  // becomes the combo command and P2 its count.
  if (!GameActors || Call.P(0) > GameActors->Count()) return;
  TLcfgPlayerItem& actor = ScriptActor(Call.P(0));
  actor.ComboCommand = Call.P(1);
  actor.ComboCount = Call.P(2);
}

}  // namespace

TRequiredLink<TBattleCommandLinks>& BattleCommandLinksLink() {
  static TRequiredLink<TBattleCommandLinks> link("battle command");
  return link;
}

void RegisterBattleCommands(TScriptCommandTable& Table) {
  Table.Add(13110, &ChangeMonsterHp);
  Table.Add(13120, &ChangeMonsterMp);
  Table.Add(13130, &ChangeMonsterState);
  Table.Add(13150, &ShowHiddenMonster);
  Table.Add(13210, &ChangeBackdrop);
  Table.Add(13260, &ShowBattleAnimation);
  Table.Add(13310, &BattleBranch);
  // 23310 is the else case of the battle branch at 13310; its body runs when the branch recorded
  // case 1.
  Table.Add(23310, &BattleBranchElse);
  Table.Add(13410, &EndBattle);
  Table.Add(1006, &ForceFlee);
  Table.Add(1007, &EnableCombo);
}
