/*
 * Builds and draws the battle scene's small windows on top of TLcfWindow: party commands, party
 * status, an actor's commands, the monster list and the message line. Each setup method places its
 * window, sets ItemCount and calls Refresh, and each DrawItem override supplies the text of one
 * line at a given position. The free helpers read the global battle record, vocabulary and party,
 * and fall back to defaults when one is null. The status window redraws itself every 8 frames and
 * paints its gauges in Draw or DrawOverBackdrop, depending on the battle type. The monster window
 * keeps troop positions parallel to its names, so a cursor index maps back to a monster.
 */
#include "scenes/BattleWindows.h"

#include <algorithm>
#include <cstdio>

#include "battle/LGD_Monster.h"
#include "battle/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "data/LD_BattleCMD.h"
#include "data/LD_Status.h"
#include "platform/Assertion.h"
#include "world/LGD_PartyInfo.h"

namespace {

// Colour arguments of DrawText: plain text, the system colour used for the HP and MP labels, and
// the grey of unavailable commands.
constexpr int kPlain = 0, kSystemColor = 1, kDisabled = 3;
// Vocabulary term ids looked up through Term for the three party commands and the row line.
constexpr int kFightTerm = 101, kAutoTerm = 102, kEscapeTerm = 103, kRowTerm = 119;
constexpr int kHpShortTerm = 129, kMpShortTerm = 130;
// Upper bound on the commands read from an actor; SetupActor can stop earlier, at the first id
// below 1.
constexpr int kMaxCommands = 6;
// The gauge pictures hold 25 steps; a full time gauge is 300000.
constexpr int kGaugeSteps = 25;
// Gauge values are mapped to picture steps by integer division, so a gauge below one divisor shows
// no step; TimeFill clamps the result to 0..25.
constexpr int kTimeGaugeDivisor = TLcfgUnitItem::kGaugeMax / kGaugeSteps;
constexpr int kGaugeColumnWidth = 80;

// Without a vocabulary the term is empty, so labels draw blank instead of failing.
std::string Term(int id) { return LcfVocabulary ? LcfVocabulary->Term(id) : std::string(); }

TLcfgPlayerItem* Member(int position) { return GamePartyInfo ? PartyMember(*GamePartyInfo, position) : nullptr; }
// The count is capped at the party limit, so loops over positions never pass kMaxMembers; without
// a party it is 0.
int MemberCount() { return GamePartyInfo ? std::min(GamePartyInfo->MemberCount(), TLcfgPartyInfo::kMaxMembers) : 0; }

std::string Format(const char* pattern, int value) {
  // The 24-byte buffer holds any int under the short patterns used in this file.
  char text[24];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

int TimeFill(const TLcfgUnitItem& unit) { return std::clamp(unit.Gauge / kTimeGaugeDivisor, 0, kGaugeSteps); }

}  // namespace

int CurrentBattleType() {
  // Out-of-range values are clamped into the three known types: 5 becomes btGauge and -1 becomes
  // btTraditional. Without a battle record the type is btTraditional.
  return LcfBattle ? std::clamp(LcfBattle->BattleType, 0, static_cast<int>(btGauge)) : btTraditional;
}

bool CompactBattleLayout() { return LcfBattle && LcfBattle->CompactWindows != 0; }

// Any nonzero setting gives 68-pixel-high command windows, but only the value 1 also shortens rows
// to 15 pixels. A setting of 2 therefore gives compact windows with 16-pixel rows.
bool CompactBattleRows() { return LcfBattle && LcfBattle->CompactWindows == 1; }

// --- Party commands ---------------------------------------------------------------------------

void TLcfBattlePartyCommandWindow::SetupCommands(int x, int y, bool escapePossible) {
  EscapePossible = escapePossible;
  Setup(x, y, 76, CompactBattleLayout() ? 68 : 80, false);
  // The window always has three lines, Fight, Auto and Escape, indexed by pcFight to pcEscape.
  ItemCount = 3;
  Refresh();
}

void TLcfBattlePartyCommandWindow::SetEscapePossible(bool possible) {
  EscapePossible = possible;
  // Only the escape line is redrawn, and only when an image exists; before SetupCommands this call
  // just records the flag.
  if (HasImage()) DrawItemCell(pcEscape, false);
}

void TLcfBattlePartyCommandWindow::DrawItem(int x, int y, int index) {
  static constexpr int kTerms[] = {kFightTerm, kAutoTerm, kEscapeTerm};
  // Indexes outside 0..2 draw nothing.
  if (index < 0 || index > 2) return;
  DrawText(x, y, Term(kTerms[index]), index == pcEscape && !EscapePossible ? kDisabled : kPlain, false);
}

// --- Party status -----------------------------------------------------------------------------

void TLcfBattleStatusWindow::SetupParty(int x, int y, int width, int height, int battleType) {
  BattleType = battleType;
  Setup(x, y, width, height, false);
  ItemCount = MemberCount();
  // The gauge type shows no window of its own: only its columns.
  NoBackdrop = NoBackdrop || battleType == btGauge;
  if (battleType == btGauge) {
    // Both the image and the clean background are cleared to colour 0, so no frame remains under
    // the gauge columns.
    Image.FillRect(Image.BoundsRect(), 0);
    CleanBack.FillRect(CleanBack.BoundsRect(), 0);
  }
  CancelSeen = false;
  Refresh();
}

TRect TLcfBattleStatusWindow::ItemRect(int index) const {
  // In the gauge type each member owns an 80-pixel column of the full height, so index 2 starts at
  // x=160. The other types use the base row layout.
  if (BattleType != btGauge) return TLcfWindow::ItemRect(index);
  return Bounds(kGaugeColumnWidth * index, 0, kGaugeColumnWidth, Height);
}

void TLcfBattleStatusWindow::DrawItem(int x, int y, int index) {
  if (BattleType == btGauge) return;  // faces and figures are drawn over the board
  const TLcfgPlayerItem* actor = Member(index);
  if (!actor) return;
  // The name is drawn at x itself. The traditional type adds the condition at +84 and HP at +140;
  // the alternative type puts labels, HP, max HP and MP from +140 on.
  const int left = x - 8;  // item positions count from the window's left edge
  DrawText(left + 8, y, actor->GetName(), kPlain, false);
  DrawText(left + 84, y, actor->StateName(), actor->StateColor(), false);
  if (BattleType == btTraditional) {
    // "%4d" right-aligns in four columns, so 57 prints as two spaces then 57.
    DrawText(left + 140, y, Format("%4d", actor->Hp), actor->HpColor(), false);
    return;
  }
  DrawText(left + 140, y, Term(kHpShortTerm), kSystemColor, false);
  DrawText(left + 152, y, Format("%4d", actor->Hp), actor->HpColor(), false);
  DrawText(left + 176, y, Format("/%4d", actor->MaxHp()), kPlain, false);
  DrawText(left + 206, y, Term(kMpShortTerm), kSystemColor, false);
  DrawText(left + 218, y, Format("%3d", actor->Mp), actor->MpColor(), false);
}

void TLcfBattleStatusWindow::Update() {
  TLcfWindow::Update();
  // Every eighth frame, once the window is ready, all rows are redrawn so that HP and states
  // follow the battle. The cursor cell is then drawn highlighted again.
  if (FrameCounter % 8 == 0 && IsReady()) {
    Refresh();
    if (CursorVisible) DrawItemCell(Index, true);
  }
}

void TLcfBattleStatusWindow::Draw() {
  if (!HasImage()) return;
  TLcfSystemGraphic& graphic = Graphic();
  // Rows are 15 pixels apart from Y+2 with compact rows, otherwise 16 apart from Y+8. Member 2's
  // traditional gauge therefore sits at Y+8+32.
  const int line = CompactBattleRows() ? 15 : 16;
  const int top = Y + (CompactBattleRows() ? 2 : 8);
  // The base window is drawn first, so the gauges land on top of it.
  TLcfWindow::Draw();
  if (!IsReady()) return;
  for (int i = 0; i < MemberCount(); ++i) {
    const TLcfgPlayerItem* actor = Member(i);
    if (!actor) continue;
    switch (BattleType) {
      case btTraditional: graphic.DrawGauge(X + 176, top + line * i, TimeFill(*actor), 2); break;
      case btAlternative:
        // With translucent windows, DrawOverBackdrop draws the alternative gauges between back and
        // text; here only the opaque case draws a gauge back.
        if (!(LcfBattle && LcfBattle->TranslucentWindows))
          graphic.DrawGaugeBack(X + 212, top + line * i, TimeFill(*actor));
        break;
      // The gauge type, and any other value, draws one column per member.
      default: DrawGaugeColumn(i); break;
    }
  }
}

void TLcfBattleStatusWindow::DrawOverBackdrop() {
  // Does nothing unless the type is alternative with translucent windows, the one case in which
  // Draw leaves the gauges out.
  if (!(BattleType == btAlternative && LcfBattle && LcfBattle->TranslucentWindows)) return;
  // The gauges lie between the window's back and its text.
  const int line = CompactBattleRows() ? 15 : 16;
  const int top = Y + (CompactBattleRows() ? 2 : 8);
  for (int i = 0; i < MemberCount(); ++i)
    if (const TLcfgPlayerItem* actor = Member(i)) Graphic().DrawGauge(X + 212, top + line * i, TimeFill(*actor), 2);
}

void TLcfBattleStatusWindow::DrawGaugeColumn(int position) {
  TLcfgPlayerItem* actor = Member(position);
  if (!actor) return;
  const bool compact = CompactBattleRows();
  const int line = compact ? 15 : 16;
  const int top = Y + (compact ? 2 : 8);
  const int x = X + kGaugeColumnWidth * position;
  TLcfSystemGraphic& graphic = Graphic();
  // The face is drawn at the column's left on the first line; it is skipped without a party or a
  // board.
  if (GamePartyInfo && context_.Board) GamePartyInfo->DrawMemberFace(*context_.Board, position, x, top + line);
  // MaxHp is floored at 1 to avoid dividing by zero. Hp 300 of 1200 fills 300*25/1200 = 6 steps.
  const int maxHp = std::max(1, actor->MaxHp());
  graphic.DrawGauge(x + 48, top + line, std::clamp(actor->Hp * kGaugeSteps / maxHp, 0, kGaugeSteps), 0);
  const int hp = std::clamp(actor->Hp, 0, 9999);
  // HP is right-aligned in four 8-pixel digits: 57 has 2 digits, so it starts 16 pixels right of
  // x+40.
  const int hpDigits = hp >= 1000 ? 4 : hp >= 100 ? 3 : hp >= 10 ? 2 : 1;
  graphic.DrawNumber(x + 40 + 8 * (4 - hpDigits), top + line, hp);
  const int maxMp = actor->MaxMp();
  // With a max MP of 0 the MP gauge stays empty.
  const int mpFill = maxMp > 0 ? std::clamp(actor->Mp * kGaugeSteps / maxMp, 0, kGaugeSteps) : 0;
  graphic.DrawGauge(x + 48, top + 2 * line, mpFill, 1);
  const int mp = std::clamp(actor->Mp, 0, 999);
  // MP is right-aligned in three digits from x+48: 5 starts at x+64.
  const int mpDigits = mp >= 100 ? 3 : mp >= 10 ? 2 : 1;
  graphic.DrawNumber(x + 48 + 8 * (3 - mpDigits), top + 2 * line, mp);
  graphic.DrawGauge(x + 48, top + 3 * line, TimeFill(*actor), 2);
}

// --- Actor commands ---------------------------------------------------------------------------

void TLcfCommandWindow2::SetupActor(const TLcfgPlayerItem& actor, int x, int y, bool escapeAllowed) {
  EscapeAllowed = escapeAllowed;
  commands_.clear();
  for (int i = 0; i < kMaxCommands; ++i) {
    const int command = actor.BattleCommand(i);
    // The list ends at the first id below 1, so later commands after a gap are not read.
    if (command < 1) break;
    commands_.push_back(command);
  }
  Setup(x, y, 76, CompactBattleLayout() ? 68 : 80, false);
  // One extra line after the commands is the row line, which IsRowLine matches at index ==
  // commands_.size().
  ItemCount = static_cast<int>(commands_.size()) + 1;
  Refresh();
}

int TLcfCommandWindow2::CommandAt(int index) const {
  // Any index outside the commands gives 0, including the row line.
  return index >= 0 && index < static_cast<int>(commands_.size()) ? commands_[static_cast<size_t>(index)] : 0;
}

void TLcfCommandWindow2::DrawItem(int x, int y, int index) {
  if (IsRowLine(index)) {
    DrawText(x, y, Term(kRowTerm), kPlain, false);
    return;
  }
  // Unknown ids, or no battle record, draw nothing.
  const TLcfBattleCMDItem* command = LcfBattle ? LcfBattle->Commands.ItemById(CommandAt(index)) : nullptr;
  if (!command) return;
  // Only escape-type commands turn grey, and only while EscapeAllowed is false.
  const bool grey = command->Type == TLcfBattleCMDItem::btEscape && !EscapeAllowed;
  DrawText(x, y, command->Name, grey ? kDisabled : kPlain, false);
}

// --- Monster list -----------------------------------------------------------------------------

void TLcfBattleMonsterWindow::SetupList(const TLcfgMonster& monsters, bool onScreen, bool compact) {
  const int y = compact ? 172 : 160;
  // When not on screen, the window sits at x=-400, out of view, while still holding the selection.
  Setup(onScreen ? 0 : -400, y, 104, compact ? 68 : 80, false);
  RefreshList(monsters);
}

void TLcfBattleMonsterWindow::RefreshList(const TLcfgMonster& monsters) {
  // The monster under the cursor is remembered before the list changes, so the cursor can stay on
  // it.
  const int chosen = CurrentPosition();
  std::vector<int> positions;
  std::vector<std::string> names;
  for (int i = 0; i < monsters.Count(); ++i) {
    const TLcfgMonsterItem& monster = *monsters.Items(i);
    if (!monster.IsAlive()) continue;
    positions.push_back(i);
    names.push_back(monster.GetName());
  }
  // An unchanged list returns early, leaving Index and the image untouched, so repeated calls cost
  // no redraw.
  if (positions == positions_ && names == names_) return;
  positions_ = std::move(positions);
  names_ = std::move(names);
  ItemCount = static_cast<int>(positions_.size());
  // Without an image the list is stored but the cursor is not moved.
  if (!HasImage()) return;
  const auto kept = std::find(positions_.begin(), positions_.end(), chosen);
  // With the cursor on troop position 3 and a new list {1,3,4}, Index becomes 1. If position 3 is
  // gone, Index becomes 0; an empty list gives -1.
  Index = kept != positions_.end() ? static_cast<int>(kept - positions_.begin()) : 0;
  if (ItemCount == 0) Index = -1;
  Refresh();
}

void TLcfBattleMonsterWindow::DrawItem(int x, int y, int index) {
  if (index >= 0 && index < static_cast<int>(names_.size()))
    DrawText(x, y, names_[static_cast<size_t>(index)], kPlain, false);
}

int TLcfBattleMonsterWindow::PositionAt(int index) const {
  // Out-of-range indexes, including an Index of -1, give -1.
  return index >= 0 && index < static_cast<int>(positions_.size()) ? positions_[static_cast<size_t>(index)] : -1;
}

int TLcfBattleMonsterWindow::CurrentPosition() const { return PositionAt(Index); }

// --- Battle messages --------------------------------------------------------------------------

void TLcfBattleMessageWindow::ShowLine(const std::string& text) {
  // All four stored lines are cleared, so text becomes the only line.
  lines_.fill(std::string());
  lines_[0] = text;
  Setup(0, 0, 320, 32, false);
  // ItemCount is 0, so the window has no item lines; the text is drawn directly at TopMargin.
  ItemCount = 0;
  Refresh();
  DrawText(8, TopMargin, text, kPlain, true);
  Compose();
}

void TLcfBattleMessageWindow::SetLine(int index, const std::string& text) {
  // Indexes outside 0..kLines-1 fail the assertion.
  Assert(index >= 0 && index < kLines, "LS_Battle", __LINE__);
  lines_[static_cast<size_t>(index)] = text;
  if (index == 0) ShowLine(text);
}

const std::string& TLcfBattleMessageWindow::Line(int index) const {
  Assert(index >= 0 && index < kLines, "LS_Battle", __LINE__);
  return lines_[static_cast<size_t>(index)];
}

void TLcfBattleMessageWindow::ClearLines() {
  lines_.fill(std::string());
  // Release hides the window once the lines are emptied.
  Release();
}
