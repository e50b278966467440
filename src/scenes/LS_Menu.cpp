/*
 * Runs the in-game menu as a set of screens held in Screen: Step opens the menu on its first call,
 * updates each window holding a picture and hands input to the current screen's step function.
 * Screens change through SwitchScreen, which fades out, releases every window, lets a set-up build
 * the new screen and fades in, so only that screen's windows hold pictures. UsedItem, UsedSkill,
 * ChosenActor and ChosenCommand carry a choice from screen to screen: an item that casts a skill
 * keeps both ids, a skill from the list keeps UsedItem at 0. Leaving sets the field scene; saving
 * and quitting hand over to the save scene or a game reset.
 */
#include "scenes/LS_Menu.h"

#include <algorithm>
#include <cstdint>

#include "battle/BattleActions.h"
#include "battle/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "graphics/GR_System.h"
#include "graphics/TesselDraw.h"
#include "input/MultiInput.h"
#include "platform/Random.h"
#include "scenes/LS_Field.h"
#include "windows/GameWindowContext.h"
#include "world/LGD_Map.h"
#include "world/LGD_PartyInfo.h"
#include "world/LGD_System.h"
#include "world/LGD_Teleport.h"
#include "world/RunGlobals.h"

namespace {

// The time value of the music fade when the player quits to the title.
constexpr int kQuitMusicFade = 400;
// Parameters that a seed raises, in the order of ChangeParameter.
constexpr int kSeedParameters = 6;

// Ids of 0 or below, or a missing database, give nullptr, so a zero UsedItem or UsedSkill reads as
// none.
const TLcfItemItem* FindItem(int id) { return LcfItem && id > 0 ? LcfItem->ItemById(id) : nullptr; }
const TLcfSkillItem* FindSkill(int id) { return LcfSkill && id > 0 ? LcfSkill->ItemById(id) : nullptr; }

// Without party info both helpers act as an empty party.
int MemberCount() { return GamePartyInfo ? GamePartyInfo->MemberCount() : 0; }
TLcfgPlayerItem* Member(int i) { return GamePartyInfo ? PartyMember(*GamePartyInfo, i) : nullptr; }

bool Pressed(TInputButton button) { return Input->Pressed & ButtonBit(button); }
void PlaySound(TSystemSound sound) { GameSystem->PlaySystemSound(sound); }

// Saturates a 64-bit result to the int range: 3000000000 becomes 2147483647 instead of wrapping.
int Clamp32(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

}  // namespace

// Every window shares windowContext_, which Open fills each time the menu opens.
TLcfMenuScene::TLcfMenuScene()
    : CommandWindow(windowContext_),
      GoldWindow(windowContext_),
      StatusWindow(windowContext_),
      TargetWindow(windowContext_),
      ItemWindow(windowContext_),
      SkillWindow(windowContext_),
      TeleportWindow(windowContext_),
      EquipWindow(windowContext_),
      EndWindow(windowContext_),
      StatusView(windowContext_),
      SortWindow(windowContext_) {
  // The default move: the party goes to the destination, then the field's events take one frame
  // and the field fades in.
  TeleportParty = [](const TLcfgTeleportItem& destination) {
    if (TeleportTargets) TeleportTargets->TeleportTo(destination);
    if (FieldScene && GameMap) {
      FieldScene->UpdateEventsOnly();
      FieldScene->FadeIn(kFieldFadeIn);
    }
  };
}

TLcfMenuScene::~TLcfMenuScene() = default;

// The eleven windows in the order used to update, draw and release them.
std::vector<TLcfWindow*> TLcfMenuScene::Windows() {
  return {&CommandWindow,  &GoldWindow,  &StatusWindow, &TargetWindow, &ItemWindow, &SkillWindow,
          &TeleportWindow, &EquipWindow, &EndWindow,    &StatusView,   &SortWindow};
}

void TLcfMenuScene::ReleaseAll() {
  for (TLcfWindow* window : Windows()) window->Release();
  // Cleared with the windows; EnterTarget sets it again only for a skill on its user.
  TargetWindow.CustomCursor = false;
}

// Opened false makes the next Step run Open, back on the main screen.
void TLcfMenuScene::Reset() {
  TLcfScene::Reset();
  ReleaseAll();
  Opened = false;
  Screen = msMain;
}

TLcfgPlayerItem* TLcfMenuScene::ChosenMember() const { return Member(ChosenActor); }

// --- Opening, switching, leaving ---------------------------------------------------------------

void TLcfMenuScene::Open() {
  // Filled before any window is set up below, so each set-up reads the current context.
  FillGameWindowContext(windowContext_);
  ReleaseAll();
  GameDraw->Board.Clear();
  Opened = true;
  // List positions start at the top on each opening; within one opening they survive trips to the
  // target screens.
  ItemTop = ItemCursor = SkillTop = SkillCursor = 0;
  ChosenActor = 0;
  // With Index 0, EnterMain's max(0, Index) puts the cursor on the first command.
  CommandWindow.Index = 0;
  EnterMain(false);
  // Back from saving, the menu opens afresh: the cursor on the first command.
  if (TakeSaveReturn()) {
    CommandWindow.SetIndex(0);
    CommandWindow.SetActive(true);
  }
  FadeIn(kScreenFade);
}

// The set-up runs between the fades with every window released, so it only needs to build its own
// windows.
void TLcfMenuScene::SwitchScreen(const std::function<void()>& setUp) {
  FadeOut(kScreenFade);
  ReleaseAll();
  setUp();
  FadeIn(kScreenFade);
}

// The board is cleared and presented so the field starts from a blank frame; Reset makes the next
// visit open afresh.
void TLcfMenuScene::Leave(double step) {
  FadeOut(step);
  GameDraw->Board.Clear();
  GameDraw->Present();
  Reset();
  GameSystem->Scene = scField;
}

// With choosingActor true it comes back to the actor choice: ChosenActor's row selected and
// active, the command cursor shown but inactive.
void TLcfMenuScene::EnterMain(bool choosingActor) {
  Screen = msMain;
  // Release keeps the index: the cursor comes back to the command that led away.
  const int line = std::max(0, CommandWindow.Index);
  CommandWindow.SetupCommands();
  CommandWindow.SetIndex(line);
  GoldWindow.SetupAndRefresh(0, 208, 88, 32, false);
  StatusWindow.SetupParty();
  if (choosingActor) {
    CommandWindow.SetCursorVisible(true);
    StatusWindow.SetIndex(ChosenActor);
    StatusWindow.SetActive(true);
  } else {
    CommandWindow.SetActive(true);
  }
}

void TLcfMenuScene::EnterItemList() {
  Screen = msItemList;
  ItemWindow.Setup(0);
  // Rows are the item count divided by the columns, rounded up: 25 items in 2 columns give 13
  // rows; with 4 visible rows the stored top is clamped to 0..9, so a list that shrank still shows
  // a full last page.
  const int rows = (ItemWindow.ItemCount + ItemWindow.Columns - 1) / ItemWindow.Columns;
  ItemWindow.SetTopRow(std::clamp(ItemTop, 0, std::max(0, rows - ItemWindow.VisibleRows)));
  ItemWindow.SetIndex(ItemCursor);
  ItemWindow.SetActive(true);
}

void TLcfMenuScene::EnterSkillList() {
  Screen = msSkillList;
  const TLcfgPlayerItem* actor = ChosenMember();
  // No chosen member gives actor id 0.
  SkillWindow.Setup(actor ? actor->Id : 0, 0);
  const int rows = (SkillWindow.ItemCount + SkillWindow.Columns - 1) / SkillWindow.Columns;
  SkillWindow.SetTopRow(std::clamp(SkillTop, 0, std::max(0, rows - SkillWindow.VisibleRows)));
  SkillWindow.SetIndex(SkillCursor);
  SkillWindow.SetActive(true);
}

void TLcfMenuScene::EnterTarget(int screen) {
  Screen = screen;
  const TLcfItemItem* item = FindItem(UsedItem);
  const TLcfSkillItem* skill = FindSkill(UsedSkill);
  // The list selects all rows for an all-allies skill, or with no skill for a medicine for the
  // entire party.
  const bool allRows = skill ? skill->Scope == TLcfSkillItem::ssAllAllies
                             : item && item->Type == TLcfItemItem::itMedicine && item->EntireParty;
  TargetWindow.SetupTargets(allRows);
  // An item casting a skill is used by the highest-level member able to; a plain item has no user;
  // a skill from the list is used by the chosen member.
  TLcfgPlayerItem* user = item ? (skill ? ItemSkillUser(*item) : nullptr) : ChosenMember();
  if (item) {
    TargetWindow.ShowItem(UsedItem);
  } else if (user) {
    TargetWindow.ShowSkill(*user, UsedSkill);
  }
  // A skill on oneself keeps the cursor on its user.
  const bool onSelf = skill && skill->Scope == TLcfSkillItem::ssSelf;
  // Row 0 unless a skill on oneself finds its user in the party.
  int start = 0;
  for (int i = 0; onSelf && user && i < MemberCount(); ++i)
    if (Member(i) == user) start = i;
  TargetWindow.CustomCursor = onSelf;
  TargetWindow.SetIndex(start);
  TargetWindow.SetActive(true);
}

void TLcfMenuScene::EnterTeleport() {
  Screen = msTeleport;
  TeleportWindow.SetupTargets();
}

// --- Step and draw -------------------------------------------------------------------------------

void TLcfMenuScene::Step() {
  if (!Opened) Open();
  for (TLcfWindow* window : Windows())
    if (window->HasImage()) window->Update();
  switch (Screen) {
    case msMain: StepMain(); break;
    case msItemList: StepItemList(); break;
    case msItemTarget: StepItemTarget(); break;
    case msSkillList: StepSkillList(); break;
    case msSkillTarget: StepSkillTarget(); break;
    case msTeleport: StepTeleport(); break;
    case msEquipment: StepEquipment(); break;
    case msQuit: StepQuit(); break;
    case msStatus: StepStatus(); break;
    case msOrder: StepOrder(); break;
    default: break;
  }
}

void TLcfMenuScene::Draw() {
  if (!Opened) return;
  // Black when the context has no System picture.
  const uint32_t back = windowContext_.SystemGraphic ? windowContext_.SystemGraphic->BackgroundColor() : 0;
  GameDraw->Board.FillRect({0, 0, 320, 240}, back);
  // Only the current screen's windows hold pictures: every switch releases the others.
  for (TLcfWindow* window : Windows()) window->Draw();
}

// --- Main screen ---------------------------------------------------------------------------------

void TLcfMenuScene::StepMain() {
  // While the status window is active, input belongs to the actor choice.
  if (StatusWindow.Active) return StepActorChoice();
  if (Pressed(ibCancel)) {
    PlaySound(ssCancel);
    Leave(kLeaveFade);
  } else if (Pressed(ibDecision)) {
    // The quit line is tested by its index before any command lookup.
    if (CommandWindow.IsQuitLine(CommandWindow.Index)) {
      PlaySound(ssDecision);
      SwitchScreen([this] {
        Screen = msQuit;
        EndWindow.Start();
      });
    } else {
      ChooseCommand(CommandWindow.CommandAt(CommandWindow.Index));
    }
  }
}

void TLcfMenuScene::ChooseCommand(int command) {
  using C = TLcfMenuCommandWindow;
  // Command 0 or a disabled command buzzes and leaves the cursor where it is.
  if (command == 0 || !C::CommandEnabled(command)) {
    PlaySound(ssBuzzer);
    return;
  }
  PlaySound(ssDecision);
  ChosenCommand = command;
  switch (command) {
    case C::mcItem:
      ItemTop = ItemCursor = 0;
      SwitchScreen([this] { EnterItemList(); });
      break;
    case C::mcSave:
      // The same exit as Leave, but the scene goes to the save file screen instead of the field.
      FadeOut(kLeaveFade);
      GameDraw->Board.Clear();
      GameDraw->Present();
      Reset();
      OpenSaveScreen();
      GameSystem->Scene = scSaveFile;
      break;
    case C::mcOrder:
      SwitchScreen([this] {
        Screen = msOrder;
        SortWindow.Start();
      });
      break;
    case C::mcWait:
      // Toggles between 0 and 1; the refresh shows the new mode and the cursor stays on the main
      // screen.
      GameSystem->WaitMode = GameSystem->WaitMode ? 0 : 1;
      CommandWindow.Refresh();
      CommandWindow.SetActive(true);
      break;
    default:  // skill, equipment, status and row act on an actor chosen next
      CommandWindow.SetActive(false);
      StatusWindow.SetIndex(0);
      StatusWindow.SetActive(true);
      break;
  }
}

void TLcfMenuScene::StepActorChoice() {
  using C = TLcfMenuCommandWindow;
  if (Pressed(ibCancel)) {
    PlaySound(ssCancel);
    // Cancel hides the status cursor and hands input back to the command list.
    StatusWindow.SetCursorVisible(false);
    CommandWindow.SetActive(true);
    return;
  }
  if (!Pressed(ibDecision)) return;
  TLcfgPlayerItem* actor = StatusWindow.CurrentActor();
  // A skill needs an actor able to act; the other commands take any actor in the row.
  if (!actor || (ChosenCommand == C::mcSkill && !actor->CanAct())) {
    PlaySound(ssBuzzer);
    return;
  }
  PlaySound(ssDecision);
  // ChosenActor is the status row, used by ChosenMember and TurnToMember.
  ChosenActor = StatusWindow.Index;
  switch (ChosenCommand) {
    case C::mcSkill:
      SkillTop = SkillCursor = 0;
      SwitchScreen([this] { EnterSkillList(); });
      break;
    case C::mcEquipment:
      // The actor pointer is taken before the fade and used in the set-up.
      SwitchScreen([this, actor] {
        Screen = msEquipment;
        EquipWindow.Start(*actor);
      });
      break;
    case C::mcStatus:
      SwitchScreen([this, actor] {
        Screen = msStatus;
        StatusView.Start(*actor, ChosenActor);
        GoldWindow.SetupAndRefresh(0, 208, 124, 32, false);
      });
      break;
    default:
      // A row change acts at once and stays on the main screen.
      ChangeRow(*actor);
      StatusWindow.Refresh();
      StatusWindow.SetCursorVisible(false);
      CommandWindow.SetActive(true);
      break;
  }
}

void TLcfMenuScene::ChangeRow(TLcfgPlayerItem& actor) {
  // Counts members in the front row (Row 0). With two in front, a front actor moves back (front 2
  // > 1); with one, that actor stays; a back-row actor always comes forward.
  int front = 0;
  for (int i = 0; i < MemberCount(); ++i)
    if (const TLcfgPlayerItem* member = Member(i); member && member->Row == 0) ++front;
  // The last actor in the front row stays there.
  actor.Row = front > 1 && actor.Row == 0 ? 1 : 0;
  actor.BattleRow = actor.Row;
}

// --- Items ---------------------------------------------------------------------------------------

void TLcfMenuScene::StepItemList() {
  if (Pressed(ibCancel)) {
    PlaySound(ssCancel);
    SwitchScreen([this] { EnterMain(false); });
    return;
  }
  if (!Pressed(ibDecision)) return;
  const TLcfItemItem* item = FindItem(ItemWindow.CurrentItem());
  if (!item || !GamePartyInfo->CanUseItem(item->Id)) {
    PlaySound(ssBuzzer);
    return;
  }
  PlaySound(ssDecision);
  UsedItem = item->Id;
  UsedSkill = 0;
  // The list position is kept so that returning from the targets restores it.
  ItemTop = ItemWindow.TopRow;
  ItemCursor = ItemWindow.Index;
  UseItemFromList(*item);
}

void TLcfMenuScene::UseItemFromList(const TLcfItemItem& item) {
  // Items that cast a skill follow the skill: a normal skill picks targets, others take
  // FollowSkillPath. Types from itMedicine to itSeed pick targets. A switch item is used up at
  // once, sets its switch, refreshes event pages and leaves to the field; other types do nothing.
  if (item.UsableAsSkill || item.Type == TLcfItemItem::itSpecial) {
    const TLcfSkillItem* skill = FindSkill(item.SkillId);
    // No skill found: the menu stays on the list.
    if (!skill) return;
    UsedSkill = skill->Id;
    if (skill->EffectiveType() == TLcfSkillItem::skNormal) {
      SwitchScreen([this] { EnterTarget(msItemTarget); });
    } else {
      FollowSkillPath(*skill);
    }
  } else if (item.Type >= TLcfItemItem::itMedicine && item.Type <= TLcfItemItem::itSeed) {
    SwitchScreen([this] { EnterTarget(msItemTarget); });
  } else if (item.Type == TLcfItemItem::itSwitch) {
    GamePartyInfo->UseItem(item.Id);
    GameSystem->SetSwitch(item.SwitchId, true);
    WorldLinks().RefreshPages();
    Leave(kLeaveFade);
  }
}

void TLcfMenuScene::StepItemTarget() {
  if (Pressed(ibCancel)) {
    PlaySound(ssCancel);
    SwitchScreen([this] { EnterItemList(); });
    return;
  }
  if (!Pressed(ibDecision)) return;
  const TLcfItemItem* item = FindItem(UsedItem);
  // The held count is checked again because repeated uses on this screen can use up the stack.
  if (!item || GamePartyInfo->HeldCount(UsedItem) <= 0) {
    PlaySound(ssBuzzer);
    return;
  }
  // An item casting a skill is paid for inside UseSkillOnTargets.
  if (UsedSkill) return UseSkillOnTargets();
  // The item is used up only when it took effect; RedrawTargets keeps the screen open for another
  // use.
  if (!UseItemOnTargets(*item)) {
    PlaySound(ssBuzzer);
    return;
  }
  PlaySound(ssItemUse);
  GamePartyInfo->UseItem(UsedItem);
  RedrawTargets();
}

// Returns whether anything took effect. Medicine for the entire party is tried on each member and
// counts when any took. A book is refused for an actor not allowed, at 0 HP or already knowing the
// skill, and counts only when the skill was learned. A seed counts once allowed and alive.
bool TLcfMenuScene::UseItemOnTargets(const TLcfItemItem& item) {
  TLcfgPlayerItem* chosen = TargetWindow.CurrentActor();
  switch (item.Type) {
    case TLcfItemItem::itMedicine: {
      if (!item.EntireParty) return chosen && ApplyMedicine(*chosen, item);
      bool took = false;
      for (int i = 0; i < MemberCount(); ++i)
        if (TLcfgPlayerItem* member = Member(i)) took |= ApplyMedicine(*member, item);
      return took;
    }
    case TLcfItemItem::itBook:
      if (!chosen || !ActorMayUse(*chosen, item) || chosen->Hp <= 0 || chosen->HasSkill(item.SkillId)) return false;
      chosen->LearnSkill(item.SkillId);
      return chosen->HasSkill(item.SkillId);
    case TLcfItemItem::itSeed: {
      if (!chosen || !ActorMayUse(*chosen, item) || chosen->Hp <= 0) return false;
      const int32_t gains[kSeedParameters] = {item.MaxHpGain,   item.MaxMpGain,  item.AttackGain,
                                              item.DefenceGain, item.SpiritGain, item.AgilityGain};
      // The gains pass in the order max HP, max MP, attack, defence, spirit, agility, matching
      // ChangeParameter's indexes.
      for (int which = 0; which < kSeedParameters; ++which) chosen->ChangeParameter(which, gains[which]);
      return true;
    }
    default: return false;
  }
}

bool TLcfMenuScene::ActorMayUse(const TLcfgPlayerItem& actor, const TLcfItemItem& item) {
  // The system's ClassItemRestrictions flag chooses a check by the actor's shown class over one by
  // actor id.
  if (LcfSystem && LcfSystem->ClassItemRestrictions) return item.ClassAllowed(actor.ShownClassId()) != 0;
  return item.ActorAllowed(actor.Id) != 0;
}

bool TLcfMenuScene::ApplyMedicine(TLcfgPlayerItem& actor, const TLcfItemItem& item) {
  if (!ActorMayUse(actor, item)) return false;
  // A medicine for the dead only is refused for a living actor.
  if (item.DeadOnly && actor.Hp != 0) return false;
  // Taken before the states change, since removing death raises Hp.
  const bool wasDead = actor.Hp == 0;
  // Percent of the maximum plus a fixed amount: max HP 500, 10% and 30 give 500*10/100+30 = 80.
  const int hp = Clamp32(int64_t{actor.MaxHp()} * item.HpPercent / 100 + item.HpAmount);
  const int mp = Clamp32(int64_t{actor.MaxMp()} * item.MpPercent / 100 + item.MpAmount);
  bool took = false;
  // HP and MP are only restored when the item gives some, and count only when the gain was above
  // 0.
  if (item.HpPercent > 0 || item.HpAmount > 0) took |= actor.GainHp(hp) > 0;
  if (item.MpPercent > 0 || item.MpAmount > 0) took |= actor.GainMp(mp) > 0;
  for (int state = 1; state <= item.States.Count; ++state) {
    if (!item.State(state) || !actor.HasState(state)) continue;
    actor.RemoveState(state);
    took |= !actor.HasState(state);
  }
  // Revived with 1 HP by losing the death state: the rest of the healing follows.
  if (wasDead && actor.Hp > 0) actor.GainHp(std::max(0, hp - 1));
  return took;
}

// --- Skills --------------------------------------------------------------------------------------

void TLcfMenuScene::StepSkillList() {
  if (Pressed(ibCancel)) {
    PlaySound(ssCancel);
    // Back to the actor choice, since the list belongs to the chosen actor.
    SwitchScreen([this] { EnterMain(true); });
    return;
  }
  if (!Pressed(ibDecision)) return;
  TLcfgPlayerItem* actor = ChosenMember();
  const TLcfSkillItem* skill = FindSkill(SkillWindow.CurrentSkill());
  if (!actor || !skill || !actor->CanUseSkill(skill->Id)) {
    PlaySound(ssBuzzer);
    return;
  }
  PlaySound(ssDecision);
  // UsedItem 0 marks the skill as paid with the user's MP.
  UsedItem = 0;
  UsedSkill = skill->Id;
  SkillTop = SkillWindow.TopRow;
  SkillCursor = SkillWindow.Index;
  FollowSkillPath(*skill);
}

void TLcfMenuScene::FollowSkillPath(const TLcfSkillItem& skill) {
  // Teleport opens the destination list; escape and switch skills pay at once and leave the menu;
  // any other type picks targets on the item or skill target screen by UsedItem.
  switch (skill.EffectiveType()) {
    case TLcfSkillItem::skTeleport: SwitchScreen([this] { EnterTeleport(); }); break;
    case TLcfSkillItem::skEscape:
      // Without teleport targets an escape buzzes and nothing is paid.
      if (!TeleportTargets) return PlaySound(ssBuzzer);
      PaySkill(skill, ChosenMember());
      GoFar(TeleportTargets->EscapeTarget());
      break;
    case TLcfSkillItem::skSwitch:
      PaySkill(skill, ChosenMember());
      GameSystem->SetSwitch(skill.SwitchId, true);
      WorldLinks().RefreshPages();
      Leave(kLeaveFade);
      break;
    default: SwitchScreen([this] { EnterTarget(UsedItem ? msItemTarget : msSkillTarget); }); break;
  }
}

// Plays the skill's sound, then uses up the item when UsedItem is set, else takes the skill's MP
// cost from the user; a null user pays nothing.
void TLcfMenuScene::PaySkill(const TLcfSkillItem& skill, TLcfgPlayerItem* user) {
  GameSystem->PlaySound(skill.Sound);
  if (UsedItem) {
    GamePartyInfo->UseItem(UsedItem);
  } else if (user) {
    user->LoseMp(user->SkillMpCost(skill));
  }
}

void TLcfMenuScene::GoFar(const TLcfgTeleportItem& destination) {
  // A copy: the destination list may change while the party moves.
  TLcfgTeleportItem target;
  target.SetId(destination.Id);
  target.MapId = destination.MapId;
  target.X = destination.X;
  target.Y = destination.Y;
  target.SwitchOn = destination.SwitchOn;
  target.SwitchId = destination.SwitchId;
  // The menu is reset and the scene set to the field before the party moves.
  Leave(kFarLeaveFade);
  TeleportParty(target);
}

void TLcfMenuScene::StepTeleport() {
  if (Pressed(ibCancel)) {
    PlaySound(ssCancel);
    // Cancel returns to the list the skill came from.
    SwitchScreen([this] { UsedItem ? EnterItemList() : EnterSkillList(); });
    return;
  }
  if (!Pressed(ibDecision)) return;
  const TLcfgTeleportItem* target = TeleportWindow.CurrentTarget();
  const TLcfSkillItem* skill = FindSkill(UsedSkill);
  if (!target || !skill) {
    PlaySound(ssBuzzer);
    return;
  }
  // No decision sound here: PaySkill plays the skill's own.
  PaySkill(*skill, ChosenMember());
  GoFar(*target);
}

// The highest-level member allowed to use the item and able to act; on equal levels the earlier
// member stays, and nullptr when nobody qualifies.
TLcfgPlayerItem* TLcfMenuScene::ItemSkillUser(const TLcfItemItem& item) const {
  TLcfgPlayerItem* user = nullptr;
  for (int i = 0; i < MemberCount(); ++i) {
    TLcfgPlayerItem* member = Member(i);
    if (member && ActorMayUse(*member, item) && member->CanAct() && (!user || member->Level > user->Level))
      user = member;
  }
  return user;
}

void TLcfMenuScene::StepSkillTarget() {
  if (Pressed(ibCancel)) {
    PlaySound(ssCancel);
    SwitchScreen([this] { EnterSkillList(); });
    return;
  }
  if (Pressed(ibDecision)) UseSkillOnTargets();
}

void TLcfMenuScene::UseSkillOnTargets() {
  const TLcfSkillItem* skill = FindSkill(UsedSkill);
  const TLcfItemItem* item = FindItem(UsedItem);
  TLcfgPlayerItem* user = item ? ItemSkillUser(*item) : ChosenMember();
  // An item-cast skill skips CanUseSkill since it costs no MP.
  if (!skill || !user || (!item && !user->CanUseSkill(skill->Id))) {
    PlaySound(ssBuzzer);
    return;
  }
  std::vector<TLcfgPlayerItem*> targets;
  // Scopes other than self, one ally and all allies give no targets and so buzz.
  if (skill->Scope == TLcfSkillItem::ssSelf) {
    targets.push_back(user);
  } else if (skill->Scope == TLcfSkillItem::ssOneAlly) {
    if (TLcfgPlayerItem* chosen = TargetWindow.CurrentActor()) targets.push_back(chosen);
  } else if (skill->Scope == TLcfSkillItem::ssAllAllies) {
    for (int i = 0; i < MemberCount(); ++i)
      if (TLcfgPlayerItem* member = Member(i)) targets.push_back(member);
  }
  bool took = false;
  for (TLcfgPlayerItem* target : targets) took |= ApplySkill(*user, *skill, *target);
  if (!took) {
    PlaySound(ssBuzzer);
    return;
  }
  // The cost is paid only after some target took the effect.
  PlayAnimationSound(*skill);
  if (item) {
    GamePartyInfo->UseItem(UsedItem);
  } else {
    user->LoseMp(user->SkillMpCost(*skill));
  }
  RedrawTargets();
}

void TLcfMenuScene::PlayAnimationSound(const TLcfSkillItem& skill) {
  const TLcfAnimationItem* animation = LcfAnimation ? LcfAnimation->ItemById(skill.AnimationId) : nullptr;
  if (!animation) return;
  // Only the first timing with an audible sound plays.
  for (int i = 0; i < animation->Timings.Count(); ++i) {
    const TLcfAnimationTimingItem* timing = animation->Timings.Items(i);
    if (timing && !timing->Sound.IsSilent()) return GameSystem->PlaySound(timing->Sound);
  }
}

// After an effect the list refreshes and the item or skill is shown again; the screen stays active
// for another use.
void TLcfMenuScene::RedrawTargets() {
  TargetWindow.Refresh();
  TargetWindow.SetActive(true);
  if (UsedItem) {
    TargetWindow.ShowItem(UsedItem);
  } else if (const TLcfgPlayerItem* user = ChosenMember()) {
    TargetWindow.ShowSkill(*user, UsedSkill);
  }
}

bool TLcfMenuScene::ApplySkill(const TLcfgPlayerItem& user, const TLcfSkillItem& skill, TLcfgPlayerItem& target) {
  // One value serves both the HP and the MP effect.
  const int value = SkillEffectValue(user, skill, target);
  bool took = false;
  if (skill.AffectsHp) took |= target.GainHp(value) > 0;
  if (skill.AffectsMp) took |= target.GainMp(value) > 0;
  for (int state = 1; state <= skill.States.Count; ++state) {
    if (!skill.State(state)) continue;
    // A reversed effect adds each marked state the target lacks; otherwise marked states it has
    // are removed.
    if (skill.ReverseStateEffect) {
      if (target.HasState(state)) continue;
      target.AddState(state);
      took |= target.HasState(state);
      continue;
    }
    if (!target.HasState(state)) continue;
    const bool wasDead = target.Hp == 0;
    target.RemoveState(state);
    took |= !target.HasState(state);
    if (wasDead && target.Hp > 0) {
      // A target revived by losing a state gains more: value minus 1 with an HP effect, else value
      // as a percent of max HP minus 1: value 50 and max HP 400 give 400*50/100-1 = 199.
      const int64_t more = skill.AffectsHp ? int64_t{value} - 1 : int64_t{value} * target.MaxHp() / 100 - 1;
      target.GainHp(Clamp32(std::max<int64_t>(0, more)));
    }
  }
  return took;
}

// --- Equipment, status, order, quit ----------------------------------------------------------------

void TLcfMenuScene::TurnToMember(int request) {
  const int count = MemberCount();
  if (count < 2) return;
  // Next adds 1, any other request count-1, modulo count: with 4 members, previous from row 0
  // gives (0+3)%4 = 3.
  ChosenActor = (ChosenActor + (request == TLcfEquipWindow::erNextActor ? 1 : count - 1)) % count;
  TLcfgPlayerItem* actor = ChosenMember();
  if (!actor) return;
  // The same screen is rebuilt for the new actor.
  const bool equipment = Screen == msEquipment;
  SwitchScreen([this, actor, equipment] {
    if (equipment) {
      EquipWindow.Start(*actor);
    } else {
      StatusView.Start(*actor, ChosenActor);
      GoldWindow.SetupAndRefresh(0, 208, 124, 32, false);
    }
  });
}

void TLcfMenuScene::StepEquipment() {
  // Close goes back to the actor choice; any other request turns to another member.
  if (EquipWindow.Request == TLcfEquipWindow::erClose) {
    SwitchScreen([this] { EnterMain(true); });
  } else if (EquipWindow.Request != TLcfEquipWindow::erNone) {
    TurnToMember(EquipWindow.Request);
  }
}

void TLcfMenuScene::StepStatus() {
  // The status view shares the equipment window's request values.
  if (StatusView.Request == TLcfEquipWindow::erClose) {
    SwitchScreen([this] { EnterMain(true); });
  } else if (StatusView.Request != TLcfEquipWindow::erNone) {
    TurnToMember(StatusView.Request);
  }
}

void TLcfMenuScene::StepOrder() {
  if (SortWindow.Result == TLcfSortWindow::srConfirmed) {
    // Each chosen member is removed, then added again in the order chosen; the hero's graphic is
    // refreshed after.
    const std::vector<int> order = SortWindow.Chosen;
    for (int id : order) GamePartyInfo->RemoveMember(id);
    for (int id : order) GamePartyInfo->AddMember(id);
    WorldLinks().RefreshHeroGraphic();
  }
  // Any result, confirmed or not, goes back to the main screen.
  if (SortWindow.Result != TLcfSortWindow::srNone) SwitchScreen([this] { EnterMain(false); });
}

void TLcfMenuScene::StepQuit() {
  // Without an answer yet, the window keeps running.
  switch (EndWindow.Answer) {
    case TLcfEndWindow::eaYes:
      GameSystem->FadeOutMusic(kQuitMusicFade);
      Leave(kFarLeaveFade);
      GameDraw->Reset();  // raises the return to the title
      break;
    case TLcfEndWindow::eaNo:
    case TLcfEndWindow::eaCancel: SwitchScreen([this] { EnterMain(false); }); break;
    default: break;
  }
}
