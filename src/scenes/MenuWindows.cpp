/*
 * Builds the menu windows on TLcfWindow: the command list, two party status layouts, the teleport
 * list, the equipment screen with its previews, the status view, the party reorder and the quit
 * question. Composite windows own their sub-windows and pass Release, Update and Draw on to them.
 * Each Update clears its Request, Result or Answer field and sets it only on a key press, so the
 * owner must read it after Update in the same frame. Most helpers here check their globals for
 * null and give empty text, 0 or null when data is missing.
 */
#include "scenes/MenuWindows.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "battle/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "data/LD_MapTree.h"
#include "input/MultiInput.h"
#include "world/LGD_PartyInfo.h"
#include "world/LGD_System.h"
#include "world/LGD_Teleport.h"
#include "world/RunGlobals.h"

namespace {

// Vocabulary terms.
enum : int {
  kPossessedTerm = 92,
  kItemTerm = 106,
  kSkillTerm = 107,
  kEquipmentTerm = 108,
  kQuitTerm = 112,
  kSaveTerm = 110,
  kStatusTerm = 118,
  kRowTerm = 119,
  kOrderTerm = 120,
  kWaitOnTerm = 121,
  kWaitOffTerm = 122,
  kLevelTerm = 123,
  kHpTerm = 124,
  kMpTerm = 125,
  kExpTerm = 127,
  kLevelShortTerm = 128,
  kHpShortTerm = 129,
  kMpShortTerm = 130,
  kMpCostTerm = 131,
  kAttackTerm = 132,
  kWeaponTerm = 136,
  kShieldTerm = 137,
  kArmourTerm = 138,
  kHelmetTerm = 139,
  kAccessoryTerm = 140,
  kQuitQuestionTerm = 151,
  kYesTerm = 152,
  kNoTerm = 153,
};

// Font colours.
constexpr int kPlain = 0, kSystemColor = 1, kHigher = 2, kLower = 3, kDisabled = 3;
// The most command lines that fit on the screen above nothing but the frame.
constexpr int kMaxCommands = 13;

// snprintf fills a 32-byte buffer, so longer output is cut off rather than overrunning it.
std::string Format(const char* pattern, int value) {
  char text[32];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

std::string Format2(const char* pattern, int a, int b) {
  char text[48];
  std::snprintf(text, sizeof text, pattern, a, b);
  return text;
}

// Gives empty text when there is no vocabulary.
std::string Term(int id) { return LcfVocabulary ? LcfVocabulary->Term(id) : std::string(); }

// Ids of 0 or below give null; 0 stands for "no item" in equipment and lists.
const TLcfItemItem* FindItem(int id) { return LcfItem && id > 0 ? LcfItem->ItemById(id) : nullptr; }
const TLcfSkillItem* FindSkill(int id) { return LcfSkill && id > 0 ? LcfSkill->ItemById(id) : nullptr; }

int MemberCount() { return GamePartyInfo ? GamePartyInfo->MemberCount() : 0; }
TLcfgPlayerItem* Member(int i) { return GamePartyInfo ? PartyMember(*GamePartyInfo, i) : nullptr; }

bool Pressed(TInputButton button) { return Input && (Input->Pressed & ButtonBit(button)); }
void PlaySound(TSystemSound sound) {
  if (GameSystem) GameSystem->PlaySystemSound(sound);
}

// "%7d/%7d" of the experience and the next level's need, dashes at the last level.
std::string ExperienceText(const TLcfgPlayerItem& actor) {
  // At or above the highest reachable level, dashes replace both figures.
  if (actor.Level >= actor.MaxReachableLevel()) return "-------/-------";
  // For example, 120 experience with 300 needed gives "    120/    300".
  return Format2("%7d/%7d", actor.Exp, actor.NextLevelExp());
}

std::string ItemName(int id) {
  const TLcfItemItem* item = FindItem(id);
  return item ? item->Name : std::string();
}

// The text of a centred one-column window of `texts`, drawn at once.
void DrawLines(TLcfWindow& window, const std::vector<std::string>& texts) {
  window.Refresh();
  // Refresh clears the window first; the lines go 16 pixels apart from y 8.
  for (size_t i = 0; i < texts.size(); ++i) window.DrawText(8, 8 + 16 * static_cast<int>(i), texts[i], kPlain, true);
}

}  // namespace

// --- Command window ----------------------------------------------------------------------------

void TLcfMenuCommandWindow::SetupCommands() {
  commands_.clear();
  // At most 12 commands are read, so that with the Quit line no more than 13 lines are shown.
  const int count = LcfSystem ? std::clamp(LcfSystem->MenuCommandCount, 0, kMaxCommands - 1) : 0;
  for (int i = 0; i < count; ++i) commands_.push_back(LcfSystem->MenuCommands(i));
  const int lines = static_cast<int>(commands_.size());
  // The height is 16 per command plus 32 for frame and Quit; for example 5 commands give 112
  // pixels.
  Setup(0, 0, 88, 16 * lines + 32, false);
  // The extra entry is the Quit line below the commands.
  ItemCount = lines + 1;
  Refresh();
}

int TLcfMenuCommandWindow::CommandAt(int index) const {
  if (index < 0 || index >= static_cast<int>(commands_.size())) return 0;
  const int code = commands_[static_cast<size_t>(index)];
  // An out-of-range index or a code outside mcItem..mcWait gives 0, which DrawItem skips.
  return code >= mcItem && code <= mcWait ? code : 0;
}

bool TLcfMenuCommandWindow::CommandEnabled(int command) {
  switch (command) {
    // Save needs SaveAllowed, Order needs at least two members, Wait is always on, and every other
    // command needs a member.
    case mcSave: return GameSystem && GameSystem->SaveAllowed;
    case mcOrder: return MemberCount() >= 2;
    case mcWait: return true;
    default: return MemberCount() > 0;
  }
}

void TLcfMenuCommandWindow::DrawItem(int x, int y, int index) {
  // The Quit line is always drawn in the plain colour.
  if (IsQuitLine(index)) {
    DrawText(x, y, Term(kQuitTerm), kPlain, false);
    return;
  }
  static constexpr int kTerms[] = {0,         kItemTerm,   kSkillTerm, kEquipmentTerm,
                                   kSaveTerm, kStatusTerm, kRowTerm,   kOrderTerm};
  const int command = CommandAt(index);
  if (command == 0) return;
  // The Wait line shows the term for the current wait mode rather than a fixed name.
  const int term =
      command == mcWait ? (GameSystem && GameSystem->WaitMode ? kWaitOnTerm : kWaitOffTerm) : kTerms[command];
  DrawText(x, y, Term(term), CommandEnabled(command) ? kPlain : kDisabled, false);
}

// --- Status windows ------------------------------------------------------------------------------

void TLcfMenuStatusWindow1::LayOutRows(int cursorLeft, int cursorWidth) {
  // One row per member, kRowHeight apart; the cursor box is 48 pixels high and starts 4 pixels
  // right of cursorLeft.
  RowHeight = kRowHeight;
  TopMargin = 8;
  ItemHeight = 48;
  LeftMargin = cursorLeft + 4;
  ItemWidth = cursorWidth - 8;
  VisibleRows = TLcfgPartyInfo::kMaxMembers;
  ItemCount = MemberCount();
}

void TLcfMenuStatusWindow1::SetupParty() {
  Setup(88, 0, 232, 240, false);
  LayOutRows(64, 160);
  Refresh();
}

TLcfgPlayerItem* TLcfMenuStatusWindow1::CurrentActor() const { return Member(Index); }

// The x argument is unused; the texts go in fixed columns of the row.
void TLcfMenuStatusWindow1::DrawItem(int, int y, int index) {
  const TLcfgPlayerItem* actor = Member(index);
  if (!actor) return;
  DrawText(64, y, actor->GetName(), kPlain, false);
  DrawText(152, y, actor->GetTitle(), kPlain, false);
  DrawText(64, y + 16, Term(kLevelShortTerm), kSystemColor, false);
  DrawText(76, y + 16, Format("%2d", actor->Level), kPlain, false);
  DrawText(106, y + 16, actor->StateName(), actor->StateColor(), false);
  DrawText(158, y + 16, Term(kHpShortTerm), kSystemColor, false);
  DrawText(170, y + 16, Format("%4d", actor->Hp), actor->HpColor(), false);
  DrawText(194, y + 16, Format("/%4d", actor->MaxHp()), kPlain, false);
  DrawText(64, y + 32, ExperienceText(*actor), kPlain, false);
  DrawText(158, y + 32, Term(kMpShortTerm), kSystemColor, false);
  DrawText(170, y + 32, Format("%4d", actor->Mp), actor->MpColor(), false);
  DrawText(194, y + 32, Format("/%4d", actor->MaxMp()), kPlain, false);
}

void TLcfMenuStatusWindow1::DrawFaces(int faceX, bool shiftFrontRow) {
  // Faces are drawn only once the window is ready and a board exists.
  if (!IsReady() || !GamePartyInfo || !context_.Board) return;
  // At most kMaxMembers faces are drawn, even if the party reports more members.
  for (int i = 0; i < std::min(MemberCount(), TLcfgPartyInfo::kMaxMembers); ++i) {
    const TLcfgPlayerItem* actor = Member(i);
    // A member with Row 0 has the face shifted 8 pixels left when shiftFrontRow is set.
    const int x = shiftFrontRow && actor && actor->Row == 0 ? faceX - 8 : faceX;
    GamePartyInfo->DrawMemberFace(*context_.Board, i, X + x, Y + kRowHeight * i + 8);
  }
}

void TLcfMenuStatusWindow1::Draw() {
  TLcfWindow::Draw();
  DrawFaces(12, true);
}

TLcfMenuStatusWindow2::TLcfMenuStatusWindow2(TWindowContext& context)
    : TLcfMenuStatusWindow1(context), NameWindow(context), CountWindow(context) {}

// AllRows makes one cursor box cover every row, for picking the whole party as target.
void TLcfMenuStatusWindow2::SetupTargets(bool allRows) {
  AllRows = allRows;
  NameWindow.Setup(0, 0, 136, 32, false);
  CountWindow.Setup(0, 32, 136, 32, false);
  Setup(136, 0, 184, 240, false);
  LayOutRows(60, 116);
  Refresh();
}

TRect TLcfMenuStatusWindow2::ItemRect(int index) const {
  if (!AllRows) return TLcfMenuStatusWindow1::ItemRect(index);
  const int rows = std::max(1, ItemCount);
  // With 4 members the box spans kRowHeight * 3 + ItemHeight; at least one row is used, so an
  // empty party still gets a box.
  return Bounds(LeftMargin - 4, TopMargin, ItemWidth + 8, kRowHeight * (rows - 1) + ItemHeight);
}

TRect TLcfMenuStatusWindow2::ContentRect(int index) const {
  return AllRows ? ItemRect(index) : TLcfMenuStatusWindow1::ContentRect(index);
}

void TLcfMenuStatusWindow2::DrawItem(int, int, int index) {
  const TLcfgPlayerItem* actor = Member(index);
  if (!actor) return;
  // Rows always sit at their own place, also when one cursor box covers them all.
  const int y = kRowHeight * index + TopMargin;
  DrawText(64, y, actor->GetName(), kPlain, false);
  DrawText(64, y + 16, Term(kLevelShortTerm), kSystemColor, false);
  DrawText(76, y + 16, Format("%2d", actor->Level), kPlain, false);
  DrawText(110, y + 16, Term(kHpShortTerm), kSystemColor, false);
  DrawText(122, y + 16, Format("%4d", actor->Hp), actor->HpColor(), false);
  DrawText(146, y + 16, Format("/%4d", actor->MaxHp()), kPlain, false);
  DrawText(64, y + 32, actor->StateName(), actor->StateColor(), false);
  DrawText(110, y + 32, Term(kMpShortTerm), kSystemColor, false);
  DrawText(128, y + 32, Format("%3d", actor->Mp), actor->MpColor(), false);
  DrawText(146, y + 32, Format("/%3d", actor->MaxMp()), kPlain, false);
}

void TLcfMenuStatusWindow2::ShowItem(int itemId) {
  NameWindow.Refresh();
  NameWindow.DrawText(8, 8, ItemName(itemId), kPlain, true);
  CountWindow.Refresh();
  CountWindow.DrawText(8, 8, Term(kPossessedTerm), kSystemColor, true);
  // Shows the party's held count of the item, or 0 without a party.
  CountWindow.DrawText(116, 8, Format("%2d", GamePartyInfo ? GamePartyInfo->HeldCount(itemId) : 0), kPlain, true);
}

void TLcfMenuStatusWindow2::ShowSkill(const TLcfgPlayerItem& user, int skillId) {
  const TLcfSkillItem* skill = FindSkill(skillId);
  NameWindow.Refresh();
  NameWindow.DrawText(8, 8, skill ? skill->Name : std::string(), kPlain, true);
  CountWindow.Refresh();
  CountWindow.DrawText(8, 8, Term(kMpCostTerm), kSystemColor, true);
  const TSkillCostText cost = SkillCostText(user, skillId);
  CountWindow.DrawText(cost.X, 8, cost.Text, kPlain, true);
}

// Returns the MP cost and its x position. Percent costs of 100 or more use three digits at x 104,
// other percent costs two digits at x 110, and fixed costs three digits at x 110.
TSkillCostText SkillCostText(const TLcfgPlayerItem& user, int skillId) {
  const TLcfSkillItem* skill = FindSkill(skillId);
  if (!skill) return {110, std::string()};
  // The figure is what the user pays: the cost the skill list shows and the MP that is taken.
  const int cost = user.SkillMpCost(*skill);
  if (!skill->MpCostInPercent) return {110, Format("%3d", cost)};
  return skill->MpPercent >= 100 ? TSkillCostText{104, Format("%3d", cost)} : TSkillCostText{110, Format("%2d", cost)};
}

void TLcfMenuStatusWindow2::Release() {
  TLcfMenuStatusWindow1::Release();
  NameWindow.Release();
  CountWindow.Release();
}

void TLcfMenuStatusWindow2::Update() {
  TLcfMenuStatusWindow1::Update();
  NameWindow.Update();
  CountWindow.Update();
}

void TLcfMenuStatusWindow2::Draw() {
  TLcfWindow::Draw();
  DrawFaces(8, false);
  NameWindow.Draw();
  CountWindow.Draw();
}

// --- Teleport window -----------------------------------------------------------------------------

void TLcfTeleportWindow::SetupTargets() {
  Setup(0, 160, 320, 80, false);
  // The first entry of TeleportTargets is never listed. Window line i shows entry i + 1, so the
  // count is one less and never below 0.
  ItemCount = TeleportTargets ? std::max(0, TeleportTargets->Count() - 1) : 0;
  Refresh();
  SetIndex(0);
  SetActive(true);
}

const TLcfgTeleportItem* TLcfTeleportWindow::CurrentTarget() const {
  // Gives null outside the list, with the same one-entry offset as DrawItem.
  if (!TeleportTargets || Index < 0 || Index + 1 >= TeleportTargets->Count()) return nullptr;
  return TeleportTargets->Items(Index + 1);
}

void TLcfTeleportWindow::DrawItem(int x, int y, int index) {
  if (!TeleportTargets || index + 1 >= TeleportTargets->Count()) return;
  const TLcfgTeleportItem* target = TeleportTargets->Items(index + 1);
  const TSTJMBPCWUWItem* map = MapTree && target ? MapTree->ItemById(target->MapId) : nullptr;
  if (map) DrawText(x, y, map->Name, kPlain, false);
}

// --- Equipment screen ----------------------------------------------------------------------------

std::array<int, 4> TLcfEquipSubWindow1::ParametersOf(const TLcfgPlayerItem& actor) {
  // The order matches Term(kAttackTerm + i), which the windows use as labels for these values.
  return {actor.Attack(), actor.Defence(), actor.Spirit(), actor.Agility()};
}

void TLcfEquipSubWindow1::Show(const TLcfgPlayerItem& actor, const std::array<int, 4>* preview) {
  // Only a pointer is kept, so the actor must outlive the window or be replaced by another Show.
  actor_ = &actor;
  values_ = ParametersOf(actor);
  hasPreview_ = preview != nullptr;
  if (preview) preview_ = *preview;
  Refresh();
}

void TLcfEquipSubWindow1::Refresh() {
  TLcfWindow::Refresh();
  if (!actor_) return;
  DrawText(8, 8, actor_->GetName(), kPlain, true);
  for (int i = 0; i < 4; ++i) {
    const int y = 24 + 16 * i;
    const size_t k = static_cast<size_t>(i);
    DrawText(8, y, Term(kAttackTerm + i), kSystemColor, true);
    DrawText(56, y, Format("%4d", values_[k]), kPlain, true);
    DrawText(80, y, "->", kSystemColor, true);
    if (!hasPreview_) continue;
    // For example, 20 now and 25 with the preview draws 25 in kHigher; 15 would use kLower.
    const int color = preview_[k] > values_[k] ? kHigher : preview_[k] < values_[k] ? kLower : kPlain;
    DrawText(92, y, Format("%4d", preview_[k]), color, true);
  }
}

void TLcfEquipSubWindow2::DrawItem(int x, int y, int index) {
  if (!actor_) return;
  static constexpr int kLabels[] = {kWeaponTerm, kShieldTerm, kArmourTerm, kHelmetTerm, kAccessoryTerm};
  // For an actor with two weapons the second slot is labelled as a weapon rather than a shield.
  const int label = index == 1 && actor_->TwoWeapons ? kWeaponTerm : kLabels[index];
  DrawText(x, y, Term(label), kSystemColor, false);
  DrawText(x + 60, y, ItemName(actor_->EquipmentAt(index)), kPlain, false);
}

void TLcfEquipSubWindow2::Refresh() {
  ItemCount = TLcfgPlayerItem::kSlots;
  TLcfWindow::Refresh();
}

TLcfEquipWindow::TLcfEquipWindow(TWindowContext& context)
    : TLcfWindow(context), Help(context), Parameters(context), Slots(context) {
  // The item list is laid out in two columns.
  Columns = 2;
}

// Opens on the slot list with its cursor active. The item list below is shown but not active, so
// Update starts in StepSlots.
void TLcfEquipWindow::Start(TLcfgPlayerItem& actor, int slot) {
  actor_ = &actor;
  Request = erNone;
  Help.Setup(0, 0, 320, 32, false);
  Parameters.Setup(0, 32, 124, 96, false);
  Parameters.Show(actor, nullptr);
  Slots.Setup(124, 32, 196, 96, false);
  Slots.SetActor(&actor);
  Slots.Refresh();
  Slots.SetIndex(slot);
  Slots.SetActive(true);
  TLcfWindow::Setup(0, 128, 320, 112, false);
  // Setting both to -1 makes sure the list and the preview are built for the current slot and
  // cursor.
  listedSlot_ = -1;
  previewIndex_ = -1;
  ListItems();
  const TLcfItemItem* equipped = FindItem(actor.EquipmentAt(Slots.Index));
  Help.SetText(equipped ? equipped->Description : std::string());
}

// Lists the items that fit the slot, then a final 0 line that takes the slot's item off. For an
// actor with LockEquipment the list stays empty.
void TLcfEquipWindow::ListItems() {
  items_.clear();
  listedSlot_ = Slots.Index;
  if (actor_ && !actor_->LockEquipment) {
    const int fitting = actor_->FittingItemCount(listedSlot_);
    for (int n = 0; n < fitting; ++n) items_.push_back(actor_->FittingItem(listedSlot_, n));
    items_.push_back(0);  // the line that takes the slot's item off
  }
  ItemCount = static_cast<int>(items_.size());
  // The list's cursor always goes back to the top when it is rebuilt.
  TopRow = 0;
  Index = 0;
  Refresh();
}

int TLcfEquipWindow::ItemAt(int index) const {
  return index >= 0 && index < static_cast<int>(items_.size()) ? items_[static_cast<size_t>(index)] : 0;
}

void TLcfEquipWindow::DrawItem(int x, int y, int index) {
  const int itemId = ItemAt(index);
  // The take-off line (id 0) is drawn blank.
  if (itemId == 0) return;
  DrawText(x, y, ItemName(itemId), kPlain, false);
  DrawText(x + 120, y, Format(": %2d", GamePartyInfo ? GamePartyInfo->HeldCount(itemId) : 0), kPlain, false);
}

void TLcfEquipWindow::Refresh() { TLcfWindow::Refresh(); }

void TLcfEquipWindow::Release() {
  TLcfWindow::Release();
  Help.Release();
  Parameters.Release();
  Slots.Release();
  actor_ = nullptr;
}

// A slot is locked by the actor's own lock, by a state lock, or by a cursed item in it.
bool TLcfEquipWindow::SlotLocked() const {
  if (actor_->LockEquipment || actor_->StatesLockEquipment()) return true;
  const TLcfItemItem* equipped = FindItem(actor_->EquipmentAt(Slots.Index));
  return equipped && equipped->Cursed;
}

void TLcfEquipWindow::Update() {
  // Request lasts only for the frame that sets it.
  Request = erNone;
  Help.Update();
  Parameters.Update();
  Slots.Update();
  TLcfWindow::Update();
  if (!actor_ || !IsReady()) return;
  // An active item list means an item is being chosen; otherwise the slot cursor has control.
  if (Active) {
    StepItems();
  } else {
    StepSlots();
  }
}

void TLcfEquipWindow::StepSlots() {
  // The item list is rebuilt whenever the slot cursor moves.
  if (Slots.Index != listedSlot_) ListItems();
  const TLcfItemItem* equipped = FindItem(actor_->EquipmentAt(Slots.Index));
  Help.SetText(equipped ? equipped->Description : std::string());
  if (Pressed(ibDecision)) {
    if (SlotLocked()) {
      PlaySound(ssBuzzer);
      return;
    }
    PlaySound(ssDecision);
    // The whole equipment is saved before previews change it, and PutBack restores it from this
    // copy.
    std::memcpy(saved_, actor_->Equipment, sizeof saved_);
    Slots.SetActive(false);
    SetIndex(0);
    SetActive(true);
    previewIndex_ = -1;
    ShowPreview();
  } else if (Pressed(ibCancel)) {
    PlaySound(ssCancel);
    Request = erClose;
  } else if (MemberCount() >= 2 && (Pressed(ibRight) || Pressed(ibLeft))) {
    PlaySound(ssCursor);
    // Switching actors is left to the owner through Request.
    Request = Pressed(ibRight) ? erNextActor : erPreviousActor;
  }
}

void TLcfEquipWindow::PutBack() { std::memcpy(actor_->Equipment, saved_, sizeof saved_); }

// The parameters with the highlighted item in the slot: tried raw, then the equipment is put back
// at once, so that nothing but the shown figures changes until the player decides.
void TLcfEquipWindow::ShowPreview() {
  previewIndex_ = Index;
  PutBack();
  actor_->SetEquipmentRaw(listedSlot_, ItemAt(Index));
  const std::array<int, 4> preview = TLcfEquipSubWindow1::ParametersOf(*actor_);
  PutBack();
  Parameters.Show(*actor_, &preview);
  const TLcfItemItem* item = FindItem(ItemAt(Index));
  Help.SetText(item ? item->Description : std::string());
}

void TLcfEquipWindow::StepItems() {
  // The preview is worked out again only when the cursor moves.
  if (Index != previewIndex_) ShowPreview();
  if (Pressed(ibDecision)) {
    PlaySound(ssDecision);
    // The real equipment is restored before Equip, so Equip starts from it and not from a preview.
    PutBack();
    actor_->Equip(listedSlot_, ItemAt(Index));
    ToSlots();
  } else if (Pressed(ibCancel)) {
    PlaySound(ssCancel);
    PutBack();
    ToSlots();
  }
}

void TLcfEquipWindow::ToSlots() {
  SetCursorVisible(false);
  Slots.Refresh();
  Slots.SetActive(true);
  Parameters.Show(*actor_, nullptr);
  // Rebuilding the list also puts its cursor back at the top.
  ListItems();
}

void TLcfEquipWindow::Draw() {
  Help.Draw();
  Parameters.Draw();
  Slots.Draw();
  TLcfWindow::Draw();
}

// --- Status view -----------------------------------------------------------------------------------

void TLcfStatusViewHpWindow::Fill(const TLcfgPlayerItem& actor) {
  Refresh();
  DrawText(8, 8, Term(kHpTerm), kSystemColor, true);
  DrawText(74, 8, Format("%4d", actor.Hp), actor.HpColor(), true);
  DrawText(98, 8, Format("/%7d", actor.MaxHp()), kPlain, true);
  DrawText(8, 24, Term(kMpTerm), kSystemColor, true);
  DrawText(74, 24, Format("%4d", actor.Mp), actor.MpColor(), true);
  DrawText(98, 24, Format("/%7d", actor.MaxMp()), kPlain, true);
  DrawText(8, 40, Term(kExpTerm), kSystemColor, true);
  DrawText(56, 40, ExperienceText(actor), kPlain, true);
}

void TLcfStatusViewAbirityWindow::Fill(const TLcfgPlayerItem& actor) {
  Refresh();
  const std::array<int, 4> values = TLcfEquipSubWindow1::ParametersOf(actor);
  for (int i = 0; i < 4; ++i) {
    DrawText(8, 8 + 16 * i, Term(kAttackTerm + i), kSystemColor, true);
    DrawText(74, 8 + 16 * i, Format("%4d", values[static_cast<size_t>(i)]), kPlain, true);
  }
}

TLcfStatusViewWindow::TLcfStatusViewWindow(TWindowContext& context)
    : TLcfWindow(context), HpWindow(context), AbilityWindow(context), EquipWindow(context) {}

// Draws the left panel (row label, name, class, title, condition, level), then fills the three
// right-hand windows for the same actor.
void TLcfStatusViewWindow::Start(TLcfgPlayerItem& actor, int partyIndex) {
  partyIndex_ = partyIndex;
  Request = TLcfEquipWindow::erNone;
  Setup(0, 0, 124, 208, false);
  Refresh();
  DrawText(92, 8, actor.Row == 0 ? "Frnt" : "Back", kPlain, true);
  // The class is shown only when ShownClassId is positive and a job table exists.
  const TLcfJobItem* job = LcfJob && actor.ShownClassId() > 0 ? LcfJob->ItemById(actor.ShownClassId()) : nullptr;
  const char* labels[] = {"Name", "Class", "Title", "Condition"};
  const std::string values[] = {actor.GetName(), job ? job->Name : std::string(), actor.GetTitle(), actor.StateName()};
  for (int i = 0; i < 4; ++i) {
    const int y = 56 + 32 * i;
    DrawText(8, y, labels[i], kSystemColor, true);
    // Only the condition line uses the state's colour.
    DrawText(44, y + 16, values[i], i == 3 ? actor.StateColor() : kPlain, true);
  }
  DrawText(8, 184, Term(kLevelTerm), kSystemColor, true);
  DrawText(74, 184, Format("%2d", actor.Level), kPlain, true);
  HpWindow.Setup(124, 0, 196, 64, false);
  HpWindow.Fill(actor);
  AbilityWindow.Setup(124, 64, 196, 80, false);
  AbilityWindow.Fill(actor);
  EquipWindow.Setup(124, 144, 196, 96, false);
  EquipWindow.SetActor(&actor);
  EquipWindow.Refresh();
}

void TLcfStatusViewWindow::Release() {
  TLcfWindow::Release();
  HpWindow.Release();
  AbilityWindow.Release();
  EquipWindow.Release();
  EquipWindow.SetActor(nullptr);
}

void TLcfStatusViewWindow::Update() {
  // The equip window's request values are reused, so the owner can handle both screens the same
  // way.
  Request = TLcfEquipWindow::erNone;
  TLcfWindow::Update();
  HpWindow.Update();
  AbilityWindow.Update();
  EquipWindow.Update();
  if (!IsReady()) return;
  if (Pressed(ibCancel)) {
    PlaySound(ssCancel);
    Request = TLcfEquipWindow::erClose;
  } else if (MemberCount() >= 2 && (Pressed(ibRight) || Pressed(ibLeft))) {
    PlaySound(ssCursor);
    Request = Pressed(ibRight) ? TLcfEquipWindow::erNextActor : TLcfEquipWindow::erPreviousActor;
  }
}

void TLcfStatusViewWindow::Draw() {
  TLcfWindow::Draw();
  if (IsReady() && GamePartyInfo && context_.Board)
    GamePartyInfo->DrawMemberFace(*context_.Board, partyIndex_, X + 8, Y + 8);
  HpWindow.Draw();
  AbilityWindow.Draw();
  EquipWindow.Draw();
}

// --- Party order -----------------------------------------------------------------------------------

TLcfSortWindow::TLcfSortWindow(TWindowContext& context)
    : TLcfWindow(context), OrderWindow(context), ChoiceWindow(context) {}

void TLcfSortWindow::Start() {
  members_.clear();
  // The member ids are copied at start; the order is built from this list.
  for (int i = 0; i < MemberCount(); ++i) members_.push_back(GamePartyInfo->MemberId(i));
  Setup(68, 48, 88, 80, false);
  OrderWindow.Setup(164, 48, 88, 80, false);
  StartOver();
}

void TLcfSortWindow::StartOver() {
  // Clears all choices and any open confirm window, and puts the cursor back on the first member.
  Result = srNone;
  Chosen.clear();
  ChoiceWindow.Release();
  ItemCount = static_cast<int>(members_.size());
  Refresh();
  SetIndex(0);
  SetActive(true);
  DrawOrder();
}

bool TLcfSortWindow::IsChosen(int actorId) const {
  return std::find(Chosen.begin(), Chosen.end(), actorId) != Chosen.end();
}

void TLcfSortWindow::DrawItem(int x, int y, int index) {
  if (index < 0 || index >= static_cast<int>(members_.size())) return;
  const int actorId = members_[static_cast<size_t>(index)];
  const TLcfgPlayerItem* actor = GameActors ? GameActors->ItemById(actorId) : nullptr;
  // Chosen members leave a blank line, so the other names keep their places.
  if (actor && !IsChosen(actorId)) DrawText(x, y, actor->GetName(), kPlain, false);
}

void TLcfSortWindow::DrawOrder() {
  std::vector<std::string> names;
  for (int id : Chosen) {
    const TLcfgPlayerItem* actor = GameActors ? GameActors->ItemById(id) : nullptr;
    names.push_back(actor ? actor->GetName() : std::string());
  }
  DrawLines(OrderWindow, names);
}

void TLcfSortWindow::Release() {
  TLcfWindow::Release();
  OrderWindow.Release();
  ChoiceWindow.Release();
}

void TLcfSortWindow::Update() {
  Result = srNone;
  TLcfWindow::Update();
  OrderWindow.Update();
  ChoiceWindow.Update();
  // While Confirm/Redo is shown, decision on the first line confirms; any other decision or a
  // cancel starts over.
  if (ChoiceWindow.HasImage()) {
    if (Pressed(ibDecision) && ChoiceWindow.Index == 0) {
      PlaySound(ssDecision);
      Result = srConfirmed;
    } else if (Pressed(ibDecision) || Pressed(ibCancel)) {
      PlaySound(ssCancel);
      StartOver();
    }
    return;
  }
  if (!IsReady()) return;
  if (Pressed(ibDecision)) {
    const int actorId = Index >= 0 && Index < static_cast<int>(members_.size()) ? members_[Index] : 0;
    // Buzzes on an index outside the list or a member already chosen.
    if (actorId == 0 || IsChosen(actorId)) {
      PlaySound(ssBuzzer);
      return;
    }
    PlaySound(ssDecision);
    Chosen.push_back(actorId);
    Refresh();
    SetActive(true);
    DrawOrder();
    // Once every member is chosen, the list cursor is hidden and the confirm window opens.
    if (Chosen.size() == members_.size()) {
      SetCursorVisible(false);
      ChoiceWindow.Setup(120, 144, 80, 48, false);
      ChoiceWindow.ItemCount = 2;
      DrawLines(ChoiceWindow, {"Confirm", "Redo"});
      ChoiceWindow.SetIndex(0);
      ChoiceWindow.SetActive(true);
    }
  } else if (Pressed(ibCancel)) {
    PlaySound(ssCancel);
    // Cancel with nothing chosen leaves the screen; otherwise it takes back the last choice.
    if (Chosen.empty()) {
      Result = srLeft;
      return;
    }
    Chosen.pop_back();
    Refresh();
    SetActive(true);
    DrawOrder();
  }
}

void TLcfSortWindow::Draw() {
  TLcfWindow::Draw();
  OrderWindow.Draw();
  ChoiceWindow.Draw();
}

// --- Quit question ---------------------------------------------------------------------------------

TLcfEndWindow::TLcfEndWindow(TWindowContext& context) : TLcfWindow(context), ChoiceWindow(context) {}

void TLcfEndWindow::Start() {
  Answer = eaNone;
  const std::string question = Term(kQuitQuestionTerm), yes = Term(kYesTerm), no = Term(kNoTerm);
  // Widths come from byte counts: a 20-byte question gives 136 pixels, centred at x 92.
  const int textWidth = 6 * static_cast<int>(question.size()) + 16;
  Setup((320 - textWidth) / 2, 72, textWidth, 32, false);
  DrawLines(*this, {question});
  const int choiceWidth = 6 * static_cast<int>(std::max(yes.size(), no.size())) + 16;
  ChoiceWindow.Setup((320 - choiceWidth) / 2, 120, choiceWidth, 48, false);
  ChoiceWindow.ItemCount = 2;
  DrawLines(ChoiceWindow, {yes, no});
  ChoiceWindow.SetIndex(0);
  ChoiceWindow.SetActive(true);
}

void TLcfEndWindow::Release() {
  TLcfWindow::Release();
  ChoiceWindow.Release();
}

void TLcfEndWindow::Update() {
  Answer = eaNone;
  TLcfWindow::Update();
  ChoiceWindow.Update();
  // Answers are taken only once the choice window is ready.
  if (!ChoiceWindow.IsReady()) return;
  if (Pressed(ibDecision)) {
    PlaySound(ssDecision);
    // The first line means yes and the second no.
    Answer = ChoiceWindow.Index == 0 ? eaYes : eaNo;
  } else if (Pressed(ibCancel)) {
    PlaySound(ssCancel);
    Answer = eaCancel;
  }
}

void TLcfEndWindow::Draw() {
  TLcfWindow::Draw();
  ChoiceWindow.Draw();
}
