/*
 * Draws the game's menu and battle windows. A TLcfWindow keeps four sheets: Image is the composed
 * window, and CleanBack the frame without items, used to wipe cells and the cursor. Contents holds
 * the drawn items in a ring one row taller than the view, and Backdrop the translucent fill behind
 * the frame. Setup lays out rows and sheets, Refresh redraws every visible item, Update advances
 * opening, closing, blinking and scrolling once per frame, and Draw stretches the result onto the
 * board. The item and skill windows fill their lists from the party or the actor and set up,
 * update, draw and release their child windows together with themselves.
 */
#include "windows/GameWindows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "battle/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "input/MultiInput.h"
#include "world/LGD_PartyInfo.h"

namespace {

// Vocabulary terms the windows show.
constexpr int kCurrencyTerm = 95, kLevelShortTerm = 128, kHpShortTerm = 129, kMpShortTerm = 130;
// Font colours of usable and unusable entries.
constexpr int kUsableColor = 0, kUnusableColor = 3;
// The battle command type that lists a subset of the skills.
constexpr int kSubsetCommand = 2;

// Results longer than 31 characters are cut off by snprintf.
std::string Format(const char* pattern, int value) {
  char text[32];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

// Copies a rectangle between sheets at the same position, skipping index 0 when `keyed`.
void CopyArea(TTesselSheet& target, TTesselSheet& source, const TRect& rect, int x, int y, bool keyed) {
  // The source's own Transparent flag is put back afterwards, so callers keep their setting.
  const bool transparent = source.Transparent;
  source.Transparent = keyed;
  target.Draw(x, y, source, rect);
  source.Transparent = transparent;
}

// Image and Backdrop draw with the system graphic's palette.
void TakeSystemPalette(TTesselSheet& sheet, const TTesselSheet& system) {
  sheet.Palette = system.Palette;
  sheet.UpdateColorTable();
}

}  // namespace

// The context is held by reference and must outlive the window.
TLcfWindow::TLcfWindow(TWindowContext& context) : context_(context) {}

// --- Layout ----------------------------------------------------------------------------------

void TLcfWindow::Setup(int x, int y, int width, int height, bool animate) {
  X = x, Y = y, Width = width, Height = height;
  // Compact battle windows use 15-pixel rows and a 3-pixel top margin. Worked: a height of 80 with
  // 16-pixel rows gives (80 - 16) / 16 = 4 visible rows; a compact height of 68 gives (68 - 16) /
  // 15 = 3.
  const bool compact = context_.CompactBattleWindows();
  RowHeight = compact ? 15 : 16;
  TopMargin = compact ? 3 : 8;
  ItemHeight = compact ? 14 : 16;
  // Two columns in a 320-wide window give 160-pixel columns and 144-pixel items.
  ColumnWidth = Columns > 0 ? Width / Columns : Width;
  VisibleRows = std::max(0, (Height - 16) / RowHeight);
  LeftMargin = 8;
  ItemWidth = ColumnWidth - 16;
  // A placeholder count: subclasses set the real ItemCount after calling Setup, since Setup
  // overwrites it.
  ItemCount = VisibleRows;
  Index = TopRow = ScrollOffset = BlinkCount = 0;
  CursorVisible = Active = false;
  // Read only here, so a change of the message-transparent option shows at the next Setup.
  NoBackdrop = context_.MessageTransparent();

  Image.SetSize(Width, Height);
  CleanBack.SetSize(Width, Height);
  // The spare row gives the ring its VisibleRows + 1 slots, into which scrolling draws the
  // incoming row.
  Contents.SetSize(Width, Height + RowHeight);
  Backdrop.SetSize(Width, Height);
  // Sheets of an unchanged size keep their pixels: start from empty ones so that nothing of a
  // previous layout shows through the translucent frame.
  Image.FillRect(Image.BoundsRect(), 0);
  CleanBack.FillRect(CleanBack.BoundsRect(), 0);
  Image.Transparent = true;
  TakeSystemPalette(Image, Graphic().SystemSheet);

  const bool translucent = context_.TranslucentWindows();
  if (translucent) {
    // A translucent window gets only its frame here; its fill comes from Backdrop, drawn under it
    // in Draw.
    Graphic().DrawWindowFrame(Image, 0, 0, Width, Height);
  } else {
    Graphic().DrawWindowBack(Image, 0, 0, Width, Height);
  }
  // CleanBack keeps the empty frame or back, from which Refresh, DrawItemCell and Compose wipe the
  // image.
  CopyArea(CleanBack, Image, Image.BoundsRect(), 0, 0, true);
  Contents.FillRect(Contents.BoundsRect(), 0);
  Contents.Transparent = true;
  if (translucent) {
    TakeSystemPalette(Backdrop, Graphic().SystemSheet);
    Backdrop.Opacity = 160;
    Graphic().DrawWindowFill(Backdrop, 0, 0, Width, Height);
  }
  // Without animation the window is fully open at once (state 8); state 1 plays the seven opening
  // steps in Update.
  OpenState = animate ? 1 : 8;
  // A close that has only been started (state 1, no Update yet) is cancelled by a new set-up.
  if (CloseState == 1) CloseState = 0;
}

void TLcfWindow::SetupAndRefresh(int x, int y, int width, int height, bool animate) {
  Setup(x, y, width, height, animate);
  Refresh();
}

TRect TLcfWindow::ItemRect(int index) const {
  // The cell on Image, counted from TopRow. Worked: with two columns of 160, index 5 at TopRow 1
  // is column 1, row 2. That gives left 164, top (2 - 1) * 16 + 8 = 24, and a size of 152 by 16.
  const int c = Columns > 0 ? index % Columns : 0, r = Columns > 0 ? index / Columns : index;
  return Bounds(c * ColumnWidth + LeftMargin - 4, (r - TopRow) * RowHeight + TopMargin, ItemWidth + 8, ItemHeight);
}

TRect TLcfWindow::ContentRect(int index) const {
  // The same cell in Contents, whose row is taken modulo the ring: with 4 visible rows, row 6
  // lands in slot 1 at top 24.
  const int c = Columns > 0 ? index % Columns : 0, r = Columns > 0 ? index / Columns : index;
  return Bounds(c * ColumnWidth + LeftMargin - 4, (r % (VisibleRows + 1)) * RowHeight + TopMargin, ItemWidth + 8,
                ItemHeight);
}

// Default no-op hooks for subclasses.
void TLcfWindow::DrawItem(int, int, int) {}
void TLcfWindow::CursorHook() {}

// --- Items and cursor --------------------------------------------------------------------------

void TLcfWindow::Refresh() {
  // Every visible cell is rewritten, including those past ItemCount, which come back as empty
  // background. DrawItem receives the text position, 4 pixels inside the cell.
  CopyArea(Image, CleanBack, CleanBack.BoundsRect(), 0, 0, true);
  Contents.FillRect(Contents.BoundsRect(), 0);
  for (int position = 0; position < VisibleRows * Columns; ++position) {
    const int item = TopRow * Columns + position;
    if (item < ItemCount) {
      const TRect slot = ContentRect(item);
      DrawItem(slot.Left + 4, slot.Top, item);
    }
    DrawItemCell(item, false);
  }
}

void TLcfWindow::DrawItemCell(int index, bool withCursor) {
  const TRect cell = ItemRect(index);
  // The unkeyed copy overwrites the whole cell, removing any old cursor, before the keyed contents
  // go on top.
  CopyArea(Image, CleanBack, cell, cell.Left, cell.Top, false);
  // An active cursor alternates between two phases every 10 frames; an inactive one stays on phase
  // 1.
  if (CursorVisible && withCursor) Graphic().DrawCursor(Image, cell, Active ? (BlinkCount / 10) % 2 : 1);
  CopyArea(Image, Contents, ContentRect(index), cell.Left, cell.Top, true);
}

void TLcfWindow::MoveCursor() {
  // Reads the repeat-pressed buttons.
  const uint32_t pressed = context_.Input ? context_.Input->Repeated : 0;
  const bool down = pressed & ButtonBit(ibDown), up = pressed & ButtonBit(ibUp);
  const bool right = pressed & ButtonBit(ibRight), left = pressed & ButtonBit(ibLeft);
  if (Columns == 1) {
    if (CustomCursor) {
      CursorHook();
    } else if (ItemCount > VisibleRows) {
      if (down) Index = std::min(ItemCount - 1, Index + 1);
      if (up) Index = std::max(0, Index - 1);
    } else if (ItemCount > 0) {  // an empty list has nowhere to move
      if (down) Index = (Index + 1) % ItemCount;
      if (up) Index = (Index + ItemCount - 1) % ItemCount;
    }
  } else {
    // Down needs an item below or more rows past the view, and lands on the last item at most.
    // With two columns and 5 items, index 2 moves to 4, while index 3 stays put.
    if (down && (Index < ItemCount - Columns || Columns * (TopRow + VisibleRows) < ItemCount))
      Index = std::min(ItemCount - 1, Index + Columns);
    if (up && Index >= Columns) Index = std::max(0, Index - Columns);
    if (right) Index = std::min(ItemCount - 1, Index + 1);
    if (left) Index = std::max(0, Index - 1);
  }
  // Clamping to ItemCount - 1 gives -1 on an empty list; this puts it back at 0.
  if (Index < 0) Index = 0;
  // The cursor moves at most one row, so one row of scrolling brings it back into view.
  if (Index < TopRow * Columns) {
    ScrollUp();
  } else if (Index >= (TopRow + VisibleRows) * Columns) {
    ScrollDown();
  }
}

void TLcfWindow::ScrollDown() {
  // The incoming bottom row is drawn into the spare ring slot. ScrollOffset then starts a row
  // back, and Update brings it to zero while Compose shows the slide.
  for (int c = 0; c < Columns; ++c) {
    const int item = (TopRow + VisibleRows) * Columns + c;
    const TRect slot = ContentRect(item);
    Contents.FillRect(slot, 0);
    if (item < ItemCount) DrawItem(slot.Left + 4, slot.Top, item);
  }
  ++TopRow;
  ScrollOffset = -RowHeight;
}

void TLcfWindow::ScrollUp() {
  // The mirror of ScrollDown for the row above; rows before item 0 are only cleared.
  for (int c = 0; c < Columns; ++c) {
    const int item = (TopRow - 1) * Columns + c;
    const TRect slot = ContentRect(item);
    Contents.FillRect(slot, 0);
    if (item >= 0 && item < ItemCount) DrawItem(slot.Left + 4, slot.Top, item);
  }
  --TopRow;
  ScrollOffset = RowHeight;
}

void TLcfWindow::Compose() {
  // Copies the ring from the top row's slot plus ScrollOffset, wrapping past the ring's end.
  // Worked: 4 visible rows of 16 make an 80-pixel ring. After scrolling down onto TopRow 5 (slot
  // 0) with offset -16, o is 64, so 16 pixels come from the last slot and 48 from the ring's
  // start.
  CopyArea(Image, CleanBack, CleanBack.BoundsRect(), 0, 0, false);
  const int ring = (VisibleRows + 1) * RowHeight;
  const int slot = TopRow % (VisibleRows + 1);
  int o = ScrollOffset + slot * RowHeight;
  // While scrolling down onto slot 0 the view starts in the ring's last slot.
  if (o < 0) o += ring;
  const int h = std::min(ring - o, RowHeight * VisibleRows);
  CopyArea(Image, Contents, Bounds(0, TopMargin + o, Width, h), 0, TopMargin, true);
  const int wrapped = RowHeight * VisibleRows - h;
  if (wrapped > 0) CopyArea(Image, Contents, Bounds(0, TopMargin, Width, wrapped), 0, TopMargin + h, true);
}

void TLcfWindow::SetIndex(int index) {
  // Erases the cursor from the old cell first.
  DrawItemCell(Index, false);
  // An empty list has no item to point at: the index stays -1, which the scenes test.
  Index = ItemCount > 0 ? std::max(0, std::min(index, ItemCount - 1)) : -1;
  // Scrolls just enough to show the row: with 4 visible rows, row 7 from TopRow 0 gives TopRow 4,
  // and SetTopRow redraws the whole list.
  const int row = Columns > 0 ? Index / Columns : Index;
  if (row < TopRow) {
    SetTopRow(row);
  } else if (row >= TopRow + VisibleRows) {
    SetTopRow(row - VisibleRows + 1);
  }
}

void TLcfWindow::SetTopRow(int row) {
  TopRow = row;
  Refresh();
}

void TLcfWindow::SetCursorVisible(bool visible) {
  CursorVisible = visible;
  // Hiding also deactivates. BlinkCount 0 restarts the blink, and the cell is redrawn at once.
  if (!visible) Active = false;
  BlinkCount = 0;
  DrawItemCell(Index, true);
}

void TLcfWindow::SetActive(bool active) {
  Active = active;
  // Activating also shows the cursor.
  if (active) CursorVisible = true;
  BlinkCount = 0;
  DrawItemCell(Index, true);
}

// --- Frames ----------------------------------------------------------------------------------

void TLcfWindow::Update() {
  // FrameCounter only drives the blinking of the scroll arrows in Draw.
  ++FrameCounter;
  // A running close takes its step before any running open.
  if (CloseState >= 1 && CloseState <= 7) {
    ++CloseState;
  } else if (OpenState >= 1 && OpenState <= 7) {
    ++OpenState;
  }
  if (CloseState == 8) {
    // A window set up again during its close (OpenState not 0) keeps its pixels; only a finished
    // close releases them.
    if (OpenState == 0) Release();
    CloseState = 0;
  }
  if (!IsReady() || !CursorVisible) return;
  // The cursor only moves and blinks while no scroll is running.
  if (ScrollOffset == 0) {
    if (Active) {
      const int old = Index;
      MoveCursor();
      if (Index != old) {
        context_.PlayCursorSound();
        DrawItemCell(old, false);
        BlinkCount = 0;
      }
    }
    // Redraws the cursor when the blink phase changes; a BlinkCount of 0, as after a move, draws
    // it at once.
    if (BlinkCount % 10 == 0) DrawItemCell(Index, true);
    ++BlinkCount;
  }
  if (ScrollOffset != 0) {
    // The offset closes by four pixels per frame, so both a 16-pixel and a 15-pixel row (-11, -7,
    // -3, 0) take four frames. At zero, Compose shows the final view and the cell is drawn without
    // the cursor until the next blink step.
    ScrollOffset = ScrollOffset > 0 ? std::max(0, ScrollOffset - 4) : std::min(0, ScrollOffset + 4);
    if (ScrollOffset == 0) {
      Compose();
      BlinkCount = 0;
      DrawItemCell(Index, false);
    }
  }
}

void TLcfWindow::Draw() {
  if (!HasImage() || !context_.Board) return;
  // Only a running scroll needs the image composed again each frame.
  if (ScrollOffset != 0) Compose();
  double squeeze;
  // squeeze is the share of the height hidden at each edge, with 0.5 a flat line. Worked: height
  // 80 at OpenState 4 gives (1 - 3/7) * 0.5 ≈ 0.286, an inset of 22, so 36 rows show. A window
  // neither open nor closing (OpenState 0) stays hidden.
  if (CloseState >= 1 && CloseState <= 7) {
    squeeze = CloseState / 7.0 * 0.5;
  } else if (CloseState == 8) {
    squeeze = 0.5;
  } else {
    squeeze = OpenState == 0 ? 0.5 : (1 - (OpenState - 1) / 7.0) * 0.5;
  }
  const int inset = static_cast<int>(std::trunc(Height * squeeze));
  const TRect box{X, Y + inset, X + Width, Y + Height - inset};
  TTesselBoard& board = *context_.Board;
  // Backdrop first, then the subclass's DrawOverBackdrop, then the frame and items, all squeezed
  // the same way.
  if (!NoBackdrop) board.StretchDraw(box, Backdrop, Backdrop.BoundsRect());
  DrawOverBackdrop();
  board.StretchDraw(box, Image, Image.BoundsRect());
  // The arrows show for 20 frames and hide for 20: up when rows lie above, down when items lie
  // below the last visible row.
  if ((FrameCounter / 20) % 2 == 0) {
    if (TopRow > 0) Graphic().DrawUpArrow(X + Width / 2 - 8, Y);
    if ((TopRow + VisibleRows) * Columns < ItemCount) Graphic().DrawDownArrow(X + Width / 2 - 8, Y + Height - 8);
  }
}

void TLcfWindow::Close() {
  if (!HasImage()) return;
  // Redraws the cells without the cursor before the close animation starts; Update releases the
  // window at the eighth step.
  Refresh();
  SetCursorVisible(false);
  OpenState = 0;
  CloseState = 1;
}

void TLcfWindow::Release() {
  CursorVisible = Active = false;
  OpenState = CloseState = 0;
  // Frees all four sheets.
  Image.FreePixels();
  CleanBack.FreePixels();
  Contents.FreePixels();
  Backdrop.FreePixels();
}

void TLcfWindow::DrawText(int x, int y, std::string_view text, int color, bool immediate) {
  Graphic().DrawText(Contents, x, y, text, color);
  // Only at TopRow 0 does Contents line up with the view, so only then is the text copied to Image
  // at once. Its width is reckoned at 6 pixels a byte plus 1, and 13 high from y + 2.
  if (immediate && TopRow == 0)
    CopyArea(Image, Contents, Bounds(x, y + 2, 6 * static_cast<int>(text.size()) + 1, 13), x, y + 2, true);
}

// --- Gold and help windows ---------------------------------------------------------------------

void TLcfGoldWindow::Refresh() {
  TLcfWindow::Refresh();
  if (!IsReady()) return;
  // Right-aligned: in a 160-wide window a 2-byte word puts the amount at 160 - 12 - 44 = 104 and
  // the word at 140. A missing vocabulary or party shows an empty word or 0.
  const std::string word = LcfVocabulary ? LcfVocabulary->Term(kCurrencyTerm) : std::string();
  const int length = static_cast<int>(word.size());
  char amount[16];
  std::snprintf(amount, sizeof amount, "%6d", GamePartyInfo ? GamePartyInfo->Gold : 0);
  DrawText(Width - 6 * length - 44, 8, amount, 0, true);
  DrawText(Width - 6 * length - 8, 8, word, 1, true);
}

void TLcfGoldWindow::Update() {
  // Refresh draws nothing while the window is not ready, so the text is drawn again once readiness
  // changes.
  const bool wasReady = IsReady();
  TLcfWindow::Update();
  if (IsReady() != wasReady) Refresh();
}

void TLcfHelpWindow::SetText(std::string_view text) {
  std::string narrow(text);
  // Spaces become byte 1 before comparing and drawing; an unchanged text costs no redraw.
  std::replace(narrow.begin(), narrow.end(), ' ', '\x01');
  if (narrow == text_) return;
  text_ = std::move(narrow);
  Refresh();
}

void TLcfHelpWindow::Refresh() {
  TLcfWindow::Refresh();
  DrawText(8, 8, text_, 0, true);
}

void TLcfHelpWindow::Release() {
  TLcfWindow::Release();
  // Clearing the text makes even the same text redraw after the next set-up.
  text_.clear();
}

// --- Item window ---------------------------------------------------------------------------------

namespace {

// Where a battle list sits: above the status window in layout 2, else at the bottom.
struct TBattleListBox {
  int y, height;
};

TBattleListBox BattleListBox() {
  const int layout = LcfBattle ? LcfBattle->BattleType : 0;
  // Worked: the gauge layout puts the list at y 64, others at 160, 80 high. Compact windows move
  // it 12 lower and make it 68 high, so a compact gauge list sits at 76.
  TBattleListBox box{layout == TLcfBattle::bkGauge ? 64 : 160, 80};
  if (LcfBattle && LcfBattle->CompactWindows) box = {box.y + 12, 68};
  return box;
}

// The menu scene lists the party's inventory; any other scene lists the battle actor's items.
bool InMenu() { return WorldLinks().Scene() == scMenu; }

}  // namespace

// Item lists show two columns.
TLcfItemWindow::TLcfItemWindow(TWindowContext& context) : TLcfWindow(context), Help(context) { Columns = 2; }

void TLcfItemWindow::Setup(int actorId) {
  actorId_ = actorId;
  Help.Setup(0, 0, 320, 32, false);
  if (InMenu()) {
    TLcfWindow::Setup(0, 32, 320, 208, false);
  } else {
    const TBattleListBox box = BattleListBox();
    TLcfWindow::Setup(0, box.y, 320, box.height, false);
  }
  // Must follow TLcfWindow::Setup, which overwrites ItemCount.
  RefreshList();
  SetIndex(0);  // -1 for an empty list
  SetActive(true);
  Refresh();
  const TLcfItemItem* item = LcfItem ? LcfItem->ItemById(CurrentItem()) : nullptr;
  Help.SetText(item ? item->Description : std::string());
}

void TLcfItemWindow::RefreshList() {
  battleItems_.clear();
  if (InMenu()) {
    ItemCount = GamePartyInfo ? GamePartyInfo->InventoryCount() : 0;
    return;
  }
  if (GameActors)
    if (TLcfgPlayerItem* actor = GameActors->ItemById(actorId_)) battleItems_ = actor->BattleItems();
  ItemCount = static_cast<int>(battleItems_.size());
}

int TLcfItemWindow::ItemAt(int index) const {
  // An index out of range gives item 0 in battle.
  if (!InMenu()) return index >= 0 && index < static_cast<int>(battleItems_.size()) ? battleItems_[index].first : 0;
  return GamePartyInfo ? GamePartyInfo->ItemIdAt(index) : 0;
}

int TLcfItemWindow::CountAt(int index) const {
  if (!InMenu()) return index >= 0 && index < static_cast<int>(battleItems_.size()) ? battleItems_[index].second : 0;
  return GamePartyInfo ? GamePartyInfo->ItemCountAt(index) : 0;
}

// An entry is drawn in the unusable colour when the party in the menu, or the actor in battle,
// cannot use it.
bool TLcfItemWindow::Usable(int itemId) const {
  if (InMenu()) return GamePartyInfo && GamePartyInfo->CanUseItem(itemId);
  const TLcfgPlayerItem* actor = GameActors ? GameActors->ItemById(actorId_) : nullptr;
  return actor && actor->CanUseItem(itemId);
}

void TLcfItemWindow::DrawItem(int x, int y, int index) {
  const TLcfItemItem* item = LcfItem ? LcfItem->ItemById(ItemAt(index)) : nullptr;
  if (!item) return;
  const int color = Usable(item->Id) ? kUsableColor : kUnusableColor;
  DrawText(x, y, item->Name, color, false);
  // The count sits 120 pixels right of the name, as ": NN".
  DrawText(x + 120, y, Format(": %2d", CountAt(index)), color, false);
}

void TLcfItemWindow::Release() {
  TLcfWindow::Release();
  Help.Release();
}

void TLcfItemWindow::Update() {
  TLcfWindow::Update();
  Help.Update();
  // The help text follows the cursor each frame; SetText skips the redraw when it is unchanged.
  if (!IsReady()) return;
  const TLcfItemItem* item = LcfItem ? LcfItem->ItemById(CurrentItem()) : nullptr;
  Help.SetText(item ? item->Description : std::string());
}

void TLcfItemWindow::Draw() {
  TLcfWindow::Draw();
  Help.Draw();
}

// --- Skill window --------------------------------------------------------------------------------

TLcfSkillWindow::TLcfSkillWindow(TWindowContext& context)
    : TLcfWindow(context), Help(context), StatusLine(context), PointWindow(context) {
  Columns = 2;
}

TLcfgPlayerItem* TLcfSkillWindow::Actor() const { return GameActors ? GameActors->ItemById(actorId_) : nullptr; }

namespace {

// Whether a battle command lists the skill. A skill-subset command lists the skills whose type is
// its subset number, counted from 4 in the order of the subset commands (ids).
bool ListedFor(int battleCommand, const TLcfSkillItem& skill) {
  // Worked: with commands held in the order id 5 (subset), id 7 (other), id 9 (subset), command 9
  // lists skills of type 5 and command 5 those of type 4. Unknown and non-subset commands list
  // every skill.
  const TLcfBattleCMDItem* command = LcfBattle ? LcfBattle->Commands.ItemById(battleCommand) : nullptr;
  if (!command || command->Type != kSubsetCommand) return true;
  int subset = 4;
  for (int i = 0; i < LcfBattle->Commands.Count(); ++i) {
    const TLcfBattleCMDItem* other = LcfBattle->Commands.Items(i);
    if (other->Id == battleCommand) break;
    if (other->Type == kSubsetCommand) ++subset;
  }
  return skill.Type == subset;
}

}  // namespace

void TLcfSkillWindow::Setup(int actorId, int battleCommand) {
  actorId_ = actorId;
  skills_.clear();
  if (const TLcfgPlayerItem* actor = Actor()) {
    // The menu lists every skill the actor knows, a battle only those the command lists; unknown
    // skill ids are left out.
    for (int skillId : actor->Skills) {
      const TLcfSkillItem* skill = LcfSkill ? LcfSkill->ItemById(skillId) : nullptr;
      if (skill && (InMenu() || ListedFor(battleCommand, *skill))) skills_.push_back(skillId);
    }
  }
  Help.Setup(0, 0, 320, 32, false);
  showPoints_ = false;
  // Menu layout: help at 0, status line at 32, list from 64 to 240.
  if (InMenu()) {
    StatusLine.Setup(0, 32, 320, 32, false);
    DrawStatusLine();
    TLcfWindow::Setup(0, 64, 320, 176, false);
  } else {
    const TBattleListBox box = BattleListBox();
    TLcfWindow::Setup(0, box.y, 320, box.height, false);
    // The MP window shows only in the traditional layout, or with no battle object; compact
    // windows put it at y 154, 20 high.
    showPoints_ = !LcfBattle || LcfBattle->BattleType == TLcfBattle::bkTraditional;
    if (showPoints_) {
      const bool compact = LcfBattle && LcfBattle->CompactWindows;
      PointWindow.Setup(260, compact ? 154 : 136, 60, compact ? 20 : 32, false);
      DrawPoints();
    }
  }
  // Set after TLcfWindow::Setup, which overwrites ItemCount.
  ItemCount = static_cast<int>(skills_.size());
  SetIndex(0);  // -1 for an empty list
  SetActive(true);
  Refresh();
  const TLcfSkillItem* skill = LcfSkill ? LcfSkill->ItemById(CurrentSkill()) : nullptr;
  Help.SetText(skill ? skill->Description : std::string());
}

int TLcfSkillWindow::SkillAt(int index) const {
  return index >= 0 && index < static_cast<int>(skills_.size()) ? skills_[static_cast<size_t>(index)] : 0;
}

void TLcfSkillWindow::DrawStatusLine() {
  const TLcfgPlayerItem* actor = Actor();
  // Refresh wipes the previous line; with no actor or vocabulary it stays empty.
  StatusLine.Refresh();
  if (!actor || !LcfVocabulary) return;
  StatusLine.DrawText(8, 8, actor->GetName(), 0, true);
  StatusLine.DrawText(88, 8, LcfVocabulary->Term(kLevelShortTerm), 1, true);
  StatusLine.DrawText(100, 8, Format("%2d", actor->Level), 0, true);
  StatusLine.DrawText(132, 8, actor->StateName(), actor->StateColor(), true);
  StatusLine.DrawText(186, 8, LcfVocabulary->Term(kHpShortTerm), 1, true);
  StatusLine.DrawText(198, 8, Format("%4d", actor->Hp), actor->HpColor(), true);
  StatusLine.DrawText(222, 8, Format("/%4d", actor->MaxHp()), 0, true);
  StatusLine.DrawText(258, 8, LcfVocabulary->Term(kMpShortTerm), 1, true);
  StatusLine.DrawText(270, 8, Format("%3d", actor->Mp), actor->MpColor(), true);
  StatusLine.DrawText(288, 8, Format("/%3d", actor->MaxMp()), 0, true);
}

void TLcfSkillWindow::DrawPoints() {
  const TLcfgPlayerItem* actor = Actor();
  PointWindow.Refresh();
  if (!actor) return;
  char text[16];
  std::snprintf(text, sizeof text, "%3d/%3d", actor->Mp, actor->MaxMp());
  // The compact 20-high window puts the text at y 3.
  PointWindow.DrawText(8, PointWindow.Height > 20 ? 8 : 3, text, 0, true);
}

void TLcfSkillWindow::DrawItem(int x, int y, int index) {
  const TLcfSkillItem* skill = LcfSkill ? LcfSkill->ItemById(SkillAt(index)) : nullptr;
  const TLcfgPlayerItem* actor = Actor();
  if (!skill || !actor) return;
  const int color = actor->CanUseSkill(skill->Id) ? kUsableColor : kUnusableColor;
  DrawText(x, y, skill->Name, color, false);
  // The MP cost sits 120 pixels right of the name.
  DrawText(x + 120, y, Format("-%3d", actor->SkillMpCost(*skill)), color, false);
}

void TLcfSkillWindow::Release() {
  TLcfWindow::Release();
  Help.Release();
  StatusLine.Release();
  PointWindow.Release();
}

void TLcfSkillWindow::Update() {
  TLcfWindow::Update();
  Help.Update();
  if (!IsReady()) return;
  const TLcfSkillItem* skill = LcfSkill ? LcfSkill->ItemById(CurrentSkill()) : nullptr;
  Help.SetText(skill ? skill->Description : std::string());
}

void TLcfSkillWindow::Draw() {
  TLcfWindow::Draw();
  Help.Draw();
  // The status line belongs to the menu layout, the MP window to the traditional battle layout.
  if (InMenu()) {
    StatusLine.Draw();
  } else if (showPoints_) {
    PointWindow.Draw();
  }
}
