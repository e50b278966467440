// The battle scene's commands and actions: which ready actor takes commands, the actor's command,
// skill, item and target windows, queuing a command, and executing the queue one action at a time.

#include <algorithm>

#include "battle/BattleChoices.h"
#include "battle/BattlePages.h"
#include "battle/BattleSetup.h"
#include "data/DataBaseObj.h"
#include "data/LD_BattleCMD.h"
#include "input/MultiInput.h"
#include "scenes/BattlerMotion.h"
#include "scenes/LS_Battle.h"
#include "script/ScriptCommandsBattle.h"
#include "world/LGD_PartyInfo.h"
#include "world/LGD_System.h"
#include "world/RunGlobals.h"

namespace {

using Act = TLcfgUnitActItem;

// With no input object, no button counts as pressed.
bool PressedNow(int button) { return Input && (Input->Pressed & ButtonBit(button)); }
void Sound(TSystemSound sound) { GameSystem->PlaySystemSound(sound); }
TLcfgPartyInfo& Party() { return *GamePartyInfo; }

// The white flash of the actor under the status window's cursor.
constexpr int kCursorFlashStrength = 24, kCursorFlashFrames = 16, kCursorFlashPeriod = 30;

}  // namespace

TLcfgPlayerItem* TLcfBattleScene::ActiveActor() const {
  // Null while no actor is taking commands (ActivePosition -1) or before the rules exist.
  return Rules && ActivePosition >= 0 ? Rules->ActorAt(ActivePosition) : nullptr;
}

bool TLcfBattleScene::ActsOnItsOwn(const TLcfgPlayerItem& Actor) const {
  const int position = Rules->PositionOf(Actor);
  // Only positions inside the party's member limit are looked up in AutomaticActors; any other
  // position counts as not automatic.
  const bool automatic =
      position >= 0 && position < TLcfgPartyInfo::kMaxMembers && Rules->AutomaticActors[static_cast<size_t>(position)];
  return automatic || Actor.AttacksEnemiesAtRandom() || Actor.AttacksAlliesAtRandom();
}

// --- Who takes commands -------------------------------------------------------------------------

void TLcfBattleScene::StatusWindowStep(bool KeysFree) {
  // No gauge steps and no choice of actor happen in phase 0 or phase 4.
  if (Phase == 0 || Phase == 4) return;
  TGaugeFrame frame;
  frame.Phase = Phase;
  frame.AnimationPlaying = Drawing.AnimationPlaying();
  frame.WaitSetting = GameSystem->WaitMode != 0;
  frame.MonstersMayAct = MonstersMayAct;
  if (Rules->StepGauges(frame)) EventsPending = true;
  // While an actor holds the command windows, the scene stays in phase 2 and no other actor is
  // picked.
  if (ActivePosition >= 0) {
    RequestPhase(2);
    return;
  }
  // The traditional battle has no cursor choice: the first ready actor is taken at once.
  if (BattleType == btTraditional) {
    if (Rules->ReadyList[0] >= 0) TakeActor(Rules->ReadyList[0]);
    return;
  }
  // Cancel in phase 1 is only recorded for the status window and ends this step.
  if (KeysFree && PressedNow(ibCancel) && Phase == 1) {
    StatusWindow.CancelSeen = true;
    return;
  }
  // A ready actor that acts on its own goes first.
  for (int position : Rules->ReadyList) {
    if (position < 0) break;
    if (const TLcfgPlayerItem* actor = Rules->ActorAt(position); actor && ActsOnItsOwn(*actor)) {
      TakeActor(position);
      return;
    }
  }
  // An actor can take commands only with a full gauge, able to act, and not in the middle of an
  // action sequence (ActState 0).
  auto full = [&](int position) {
    const TLcfgPlayerItem* actor = Rules->ActorAt(position);
    return actor && actor->Gauge >= TLcfBattleRules::kGaugeMax && actor->CanAct() && actor->ActState == 0;
  };
  // The cursor leaves its old row clean.
  auto moveCursor = [&](int position) {
    // Cells are redrawn only when the window has an image and the cursor really moves. The flash
    // counter resets on every call, so the newly chosen actor flashes at once.
    if (StatusWindow.HasImage() && position != StatusWindow.Index) {
      StatusWindow.DrawItemCell(StatusWindow.Index, false);
      StatusWindow.Index = position;
      StatusWindow.DrawItemCell(position, true);
    }
    StatusWindow.Index = position;
    statusCursorFlash_ = 0;
  };
  const int count = std::min(Rules->ActorCount(), static_cast<int>(TLcfgPartyInfo::kMaxMembers));
  // Down wins when both Down and Up are pressed.
  const int step = PressedNow(ibDown) ? 1 : PressedNow(ibUp) ? -1 : 0;
  if (step != 0 && count > 0) {
    for (int i = 1; i <= count; ++i) {
      // The modulo wraps both ways. Example: Index 0, step -1, count 4 gives position 3 first. The
      // last try (i = count) comes back to the current position.
      const int position = ((StatusWindow.Index + step * i) % count + count) % count;
      if (full(position)) {
        moveCursor(position);
        break;
      }
    }
  }
  // A cursor left on an actor who cannot take commands jumps to the first ready actor.
  if (!full(StatusWindow.Index) && Rules->ReadyList[0] >= 0) moveCursor(Rules->ReadyList[0]);
  const bool anyReady = Rules->ReadyList[0] >= 0;
  StatusWindow.SetCursorVisible(anyReady);
  StatusWindow.SetActive(anyReady);
  // The counter is tested before it is incremented, so the actor flashes on the first frame and
  // then every 30 frames.
  if (anyReady && !Rules->AllActorsIncapacitated() && statusCursorFlash_++ % kCursorFlashPeriod == 0)
    if (TLcfgPlayerItem* actor = Rules->ActorAt(StatusWindow.Index))
      actor->StartFlash(31, 31, 31, kCursorFlashStrength, kCursorFlashFrames);
  if (KeysFree && anyReady && PressedNow(ibDecision) && full(StatusWindow.Index)) {
    Sound(ssDecision);
    TakeActor(StatusWindow.Index);
  }
}

void TLcfBattleScene::TakeActor(int Position) {
  TLcfgPlayerItem* actor = Rules->ActorAt(Position);
  if (!actor) return;
  ActivePosition = Position;
  RequestPhase(2);
  StatusWindow.SetActive(false);
  // Automatic actors skip the windows: their action is left to the rules, and they are queued at
  // once.
  if (ActsOnItsOwn(*actor)) {
    actor->Act.Kind = Act::akAutomatic;
    QueueCommand();
    return;
  }
  actor->Act.Reset();
  const bool compact = CompactBattleLayout();
  // The traditional and alternative windows sit at the bottom, raised by 12 pixels unless the
  // layout is compact; any other battle type puts the window at the left edge, at y 80.
  const int y = compact ? 172 : 160;
  switch (BattleType) {
    case btTraditional: CommandWindow.SetupActor(*actor, 28, y, ActorEscapeAllowed()); break;
    case btAlternative: CommandWindow.SetupActor(*actor, 244, y, ActorEscapeAllowed()); break;
    default: CommandWindow.SetupActor(*actor, 0, 80, ActorEscapeAllowed()); break;
  }
  CommandWindow.SetActive(true);
  CommandWindow.SetCursorVisible(true);
  inputStep_ = TInputStep::Commands;
}

// --- The actor's input --------------------------------------------------------------------------

void TLcfBattleScene::CommandStep() {
  // Input steps run only in phase 2 with an actor under command.
  if (!ActiveActor() || Phase != 2) return;
  switch (inputStep_) {
    case TInputStep::Commands: CommandWindowStep(); break;
    case TInputStep::Skills: SkillWindowStep(); break;
    case TInputStep::Items: ItemWindowStep(); break;
    case TInputStep::Monster: MonsterTargetStep(); break;
    case TInputStep::Ally: AllyTargetStep(); break;
  }
}

void TLcfBattleScene::CommandWindowStep() {
  TLcfgPlayerItem& actor = *ActiveActor();
  if (!CommandWindow.IsReady() || !CommandWindow.Active) return;
  // Only the traditional battle keeps the actor in the command window on cancel; the others go
  // back to choosing an actor.
  if (PressedNow(ibCancel) && BattleType != btTraditional) {
    Sound(ssCancel);
    CloseCommandInput();
    return;
  }
  if (!PressedNow(ibDecision)) return;
  const int line = CommandWindow.Index;
  if (CommandWindow.IsRowLine(line)) {
    int inRow = 0;
    // The count includes the actor itself, so a lone front-row actor counts 1 and gets the buzzer;
    // leaving the back row is never refused.
    for (int i = 0; i < Rules->ActorCount(); ++i)
      if (const TLcfgPlayerItem* other = Rules->ActorAt(i); other && other->Row == actor.Row) ++inRow;
    // The row the actor faces must keep someone standing in it.
    if (inRow < 2 && actor.Row == 0) {
      Sound(ssBuzzer);
      return;
    }
    Sound(ssDecision);
    actor.Act.SetBasic(Act::baChangeRow, Act::tkNone, 0);
    actor.LastCommand = 0;
    QueueCommand();
    return;
  }
  const int commandId = CommandWindow.CommandAt(line);
  const TLcfBattleCMDItem& command = LcfBattle->Commands.Get(commandId);
  actor.LastCommand = commandId;
  // Any command type not listed below opens the skill window, filtered by this command's id.
  switch (command.Type) {
    case TLcfBattleCMDItem::btAttack:
      Sound(ssDecision);
      actor.Act.SetBasic(Act::baAttack, Act::tkOneMonster, 0);
      ChooseTargetByScope(TLcfSkillItem::ssOneEnemy);
      break;
    case TLcfBattleCMDItem::btDefend:
      Sound(ssDecision);
      actor.Act.SetBasic(Act::baDefend, Act::tkNone, 0);
      QueueCommand();
      break;
    case TLcfBattleCMDItem::btItem:
      Sound(ssDecision);
      GameSystem->Scene = scBattle;
      ItemWindow.Setup(actor.Id);
      // The item window reopens at the row and cursor saved when it was last shown.
      ItemWindow.SetTopRow(ItemTopRow);
      ItemWindow.SetIndex(ItemIndex);
      ItemWindow.SetActive(true);
      ItemWindow.SetCursorVisible(true);
      CommandWindow.SetActive(false);
      inputStep_ = TInputStep::Items;
      break;
    case TLcfBattleCMDItem::btEscape:
      if (!ActorEscapeAllowed()) {
        Sound(ssBuzzer);
        return;
      }
      Sound(ssDecision);
      actor.Act.SetBasic(Act::baEscape, Act::tkNone, 0);
      actor.Pose = TLcfgUnitItem::psStanding;
      QueueCommand();
      break;
    default:
      Sound(ssDecision);
      SkillWindow.Setup(actor.Id, commandId);
      SkillWindow.SetActive(true);
      SkillWindow.SetCursorVisible(true);
      CommandWindow.SetActive(false);
      inputStep_ = TInputStep::Skills;
      break;
  }
}

void TLcfBattleScene::SkillWindowStep() {
  TLcfgPlayerItem& actor = *ActiveActor();
  if (!SkillWindow.IsReady()) return;
  if (PressedNow(ibCancel)) {
    Sound(ssCancel);
    BackToCommands();
    return;
  }
  if (!PressedNow(ibDecision)) return;
  const int skillId = SkillWindow.CurrentSkill();
  // An id of 0 or less means no skill is under the cursor.
  if (skillId <= 0 || !actor.CanUseSkill(skillId)) {
    Sound(ssBuzzer);
    return;
  }
  Sound(ssDecision);
  actor.Act.Reset();
  actor.Act.Kind = Act::akSkill;
  actor.Act.SkillId = skillId;
  actor.Act.SkillCursor = SkillWindow.Index;
  const TLcfSkillItem& skill = LcfSkill->Get(skillId);
  // Skills whose effective type is not normal are queued without a target.
  if (skill.EffectiveType() != TLcfSkillItem::skNormal) {
    QueueCommand();
    return;
  }
  ChooseTargetByScope(skill.Scope);
}

void TLcfBattleScene::ItemWindowStep() {
  TLcfgPlayerItem& actor = *ActiveActor();
  if (!ItemWindow.IsReady()) return;
  // Saved on every frame, before the cancel check, so a cancelled item window still remembers its
  // place.
  ItemTopRow = ItemWindow.TopRow;
  ItemIndex = ItemWindow.Index;
  if (PressedNow(ibCancel)) {
    Sound(ssCancel);
    BackToCommands();
    return;
  }
  if (!PressedNow(ibDecision)) return;
  const int itemId = ItemWindow.CurrentItem();
  if (itemId <= 0 || !actor.CanUseItem(itemId) || !Party().CanUseItem(itemId)) {
    Sound(ssBuzzer);
    return;
  }
  Sound(ssDecision);
  actor.Act.Reset();
  actor.Act.Kind = Act::akItem;
  actor.Act.ItemId = itemId;
  const TLcfItemItem& item = LcfItem->Get(itemId);
  // Medicine targets the whole party or one ally. Equipment and special items follow the scope of
  // their skill, but only when it is a normal skill. Every other item is queued without a target.
  if (item.Type == TLcfItemItem::itMedicine) {
    if (item.EntireParty) {
      actor.Act.TargetKind = Act::tkAllActors;
      QueueCommand();
    } else {
      ChooseTargetByScope(TLcfSkillItem::ssOneAlly);
    }
  } else if ((item.Type >= TLcfItemItem::itWeapon && item.Type <= TLcfItemItem::itAccessory) ||
             item.Type == TLcfItemItem::itSpecial) {
    const TLcfSkillItem* skill = LcfSkill->ItemById(item.SkillId);
    if (skill && skill->EffectiveType() == TLcfSkillItem::skNormal) {
      ChooseTargetByScope(skill->Scope);
    } else {
      QueueCommand();
    }
  } else {
    QueueCommand();
  }
}

void TLcfBattleScene::ChooseTargetByScope(int Scope) {
  // One enemy and one ally open a target window and return without queueing; every other scope
  // sets the target and queues at once, with any unlisted scope aiming at all actors.
  Act& act = ActiveActor()->Act;
  switch (Scope) {
    case TLcfSkillItem::ssOneEnemy:
      inputStep_ = TInputStep::Monster;
      ChoosingTarget = true;
      MonsterWindow.RefreshList(Monsters);
      MonsterWindow.SetActive(true);
      MonsterWindow.SetCursorVisible(true);
      CommandWindow.SetActive(false);
      // The skill and item windows are released here, so cancelling the target later returns to
      // the command window, not to the list.
      SkillWindow.Release();
      ItemWindow.Release();
      return;
    case TLcfSkillItem::ssAllEnemies: act.TargetKind = Act::tkAllMonsters; break;
    case TLcfSkillItem::ssSelf:
      act.TargetKind = Act::tkOneActor;
      act.TargetIndex = ActivePosition;
      break;
    case TLcfSkillItem::ssOneAlly:
      inputStep_ = TInputStep::Ally;
      // The ally window covers the status window's rectangle and always uses the alternative
      // layout.
      AllyWindow.SetupParty(StatusWindow.X, StatusWindow.Y, StatusWindow.Width, StatusWindow.Height, btAlternative);
      AllyWindow.SetActive(true);
      AllyWindow.SetCursorVisible(true);
      SkillWindow.Release();
      ItemWindow.Release();
      return;
    default: act.TargetKind = Act::tkAllActors; break;
  }
  QueueCommand();
}

void TLcfBattleScene::MonsterTargetStep() {
  if (PressedNow(ibCancel)) {
    Sound(ssCancel);
    BackToCommands();
    return;
  }
  // Decision is ignored while no monster is under the cursor.
  if (!PressedNow(ibDecision) || MonsterWindow.CurrentPosition() < 0) return;
  Sound(ssDecision);
  Act& act = ActiveActor()->Act;
  act.TargetKind = Act::tkOneMonster;
  act.TargetIndex = MonsterWindow.CurrentPosition();
  QueueCommand();
}

void TLcfBattleScene::AllyTargetStep() {
  if (PressedNow(ibCancel)) {
    Sound(ssCancel);
    BackToCommands();
    return;
  }
  if (!PressedNow(ibDecision) || !AllyWindow.IsReady()) return;
  Sound(ssDecision);
  Act& act = ActiveActor()->Act;
  act.TargetKind = Act::tkOneActor;
  act.TargetIndex = AllyWindow.Index;
  QueueCommand();
}

void TLcfBattleScene::BackToCommands() {
  SkillWindow.Release();
  ItemWindow.Release();
  AllyWindow.Release();
  MonsterWindow.SetActive(false);
  MonsterWindow.SetCursorVisible(false);
  ChoosingTarget = false;
  CommandWindow.SetActive(true);
  inputStep_ = TInputStep::Commands;
}

void TLcfBattleScene::CloseCommandInput() {
  BackToCommands();
  CommandWindow.Release();
  // With ActivePosition -1 and phase 1, the next StatusWindowStep chooses the next actor.
  ActivePosition = -1;
  RequestPhase(1);
}

// --- Queuing --------------------------------------------------------------------------------

void TLcfBattleScene::QueueCommand() {
  // Requires an active actor. The command is recorded before the rules take it, and input closes
  // only after queueing.
  TLcfgPlayerItem& actor = *ActiveActor();
  LastCommandGiven = TLastBattleCommand{actor.Act.TargetKind, actor.Act.TargetIndex, actor.Id};
  Rules->QueueCommand(actor);
  CloseCommandInput();
  EventsPending = true;
}

// --- Executing actions ------------------------------------------------------------------------

void TLcfBattleScene::ExecuteActions() {
  // Runs at most one queued action per call; nothing runs once victory or defeat is pending.
  if (DefeatPending || VictoryPending || !Rules || Rules->ActionQueue.empty()) return;
  TLcfgUnitItem* head = Rules->ActionQueue.front();
  RunBattleEvents(head, bptBeforeAction);
  // The before-action events may remove or reorder the queue's head; if they did, nothing more
  // happens this call.
  if (Rules->ActionQueue.empty() || Rules->ActionQueue.front() != head) return;
  // False means the action must wait; the head stays queued and is tried again on the next call.
  if (!StartAction(*head)) return;
  // Monsters' after-action events run here; actors' events run from RunActorAction, either at once
  // or when the actor turns to walk back.
  if (head->IsMonster()) RunBattleEvents(head, bptAfterAction);
  // A defending action is kept so that the defence still counts after the turn.
  if (!head->Act.IsDefending()) head->Act.Kind = Act::akNothing;
  if (head->IsMonster()) {
    head->ActState = 0;
    EventsPending = true;
  }
  auto& queue = Rules->ActionQueue;
  // The head is removed only if it is still first, since the events run above may have changed the
  // queue.
  if (!queue.empty() && queue.front() == head) queue.pop_front();
  if (Rules->Escaped) Phase = 4;
  CheckEndConditions();
}

bool TLcfBattleScene::StartAction(TLcfgUnitItem& Unit) {
  // Any playing animation, or any monster or other actor still in its sequence (ActState 2), makes
  // the action wait. Returning true means the action is finished or dropped and leaves the queue.
  if (Drawing.AnimationPlaying()) return false;
  for (int i = 0; i < Monsters.Count(); ++i)
    if (Monsters.Items(i)->ActState == 2) return false;
  if (Unit.IsActor()) {
    // An actor outside the party, or incapacitated, is dropped without acting.
    if (Rules->PositionOf(Unit) < 0 || Unit.IsIncapacitated()) return true;
    for (int i = 0; i < Rules->ActorCount(); ++i) {
      TLcfgPlayerItem* other = Rules->ActorAt(i);
      if (!other || other == &Unit || other->ActState != 2) continue;
      // An incapacitated actor stuck in its sequence is released, but the action still waits this
      // call and proceeds on a later one.
      if (other->IsIncapacitated()) {
        other->ActState = 0;
        EventsPending = true;
      }
      return false;
    }
  } else {
    for (int i = 0; i < Rules->ActorCount(); ++i)
      if (const TLcfgPlayerItem* actor = Rules->ActorAt(i); actor && actor->ActState == 2) return false;
    // While FirstStrike is set, and for a dead monster, the monster's action is dropped.
    if (Rules->FirstStrike || !Unit.IsAlive()) return true;
  }
  if (Rules->ActionInvalid(Unit)) {
    Unit.ActState = 0;
    EventsPending = true;
    // An invalid monster action leaves the queue; an invalid actor action returns false and stays
    // at the head.
    return Unit.IsMonster();
  }
  // A monster skill aimed at one monster is dropped when the target is missing, the skill is
  // unknown, or it cannot affect the target.
  if (Unit.IsMonster() && Unit.Act.Kind == Act::akSkill && Unit.Act.TargetKind == Act::tkOneMonster) {
    const TLcfgMonsterItem* target = Monsters.Items(Unit.Act.TargetIndex);
    const TLcfSkillItem* skill = LcfSkill->ItemById(Unit.Act.SkillId);
    if (!target || !skill || !SkillCanAffect(*skill, *target)) return true;
  }
  if (TLcfgPlayerItem* actor = dynamic_cast<TLcfgPlayerItem*>(&Unit)) {
    RunActorAction(*actor);
  } else {
    Rules->RunAction(Unit);
  }
  return true;
}

void TLcfBattleScene::RunActorAction(TLcfgPlayerItem& Actor) {
  // A refused action ends with the actor at rest; StartAction still reports it done.
  if (!Rules->BeginAction(Actor)) {
    Actor.ActState = 0;
    return;
  }
  // Only skills, attacks and double attacks have a drawn motion. Other actions, or an actor with
  // no battler picture, take effect at once.
  const bool drawn =
      Actor.Act.Kind == Act::akSkill || Actor.Act.IsBasic(Act::baAttack) || Actor.Act.IsBasic(Act::baDoubleAttack);
  if (!drawn || !Drawing.ActorBattler(Rules->PositionOf(Actor))) {
    Rules->PerformAction(Actor);
    Rules->FinishAction(Actor);
    Actor.ActState = 0;
    // Without a walking motion the after-action events are due at once.
    RunBattleEvents(&Actor, bptAfterAction);
    return;
  }
  // FinishAction runs before the motion; the effects themselves come from the LandBlow callback
  // below.
  Rules->FinishAction(Actor);
  // Each swing (or cast) lands one blow when the drawing's motion reaches it, with the action as
  // it was chosen now (the queue forgets it once the action has started). The motion stands
  // still during the blow's own waits (the skill's name, its animation).
  const Act chosen = Actor.Act;
  // ActState 2 holds back every other action in StartAction until the drawing returns the actor to
  // 0.
  Actor.ActState = 2;
  Drawing.StartActorAction(
      Actor,
      [this, &Actor, chosen](int troopPosition) {
        // When a blow lands with Rules already null, it has no effect.
        if (!Rules) return;
        Actor.Act = chosen;
        if (chosen.Kind == Act::akSkill) {
          Rules->ActorCast(Actor);
        } else {
          Rules->ActorSwing(Actor, troopPosition);
        }
        // The chosen action is restored before each blow and cleared after it (unless defending),
        // so every swing of a multi-swing action starts from the same choice.
        if (!Actor.Act.IsDefending()) Actor.Act.Kind = Act::akNothing;
      },
      [this, &Actor] {
        if (Rules) RunBattleEvents(&Actor, bptAfterAction);
      });
}

void TLcfBattleScene::PartyFlees() {
  // Every actor who is not incapacitated gets the escape action, even if the attempt below fails.
  for (int i = 0; i < Rules->ActorCount(); ++i) {
    TLcfgPlayerItem* actor = Rules->ActorAt(i);
    if (actor && !actor->IsIncapacitated()) actor->Act.SetBasic(Act::baEscape, Act::tkNone, 0);
  }
  // The escape chance is forced to 100 before TryEscape; phase 4 follows only when TryEscape
  // reports success.
  Rules->EscapeChance = 100;
  ForcedFlee = true;
  if (Rules->TryEscape()) Phase = 4;
}
