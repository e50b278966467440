/*
 * Draws and edits the debug scene's switch and variable lists, reading names from the database
 * tables and current values from the game system. The left window shows ten ranges of a page of
 * 100 ids. The right window shows the ten entries of the chosen group, and the value window edits
 * one variable digit by digit. All of them read the shared TDebugPosition, so a change of mode or
 * group shows on the next Refresh.
 */
#include "scenes/DebugWindows.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "data/DataBaseObj.h"
#include "input/MultiInput.h"
#include "world/LGD_System.h"

namespace {

constexpr int kRows = 10;
constexpr int kDigits = 7;
// Byte 1 is the text renderer's narrow space.
const std::string kNarrow = "\x01";

// Always passes two long long arguments, so a pattern with one conversion ignores `b`. The 64-byte
// buffer truncates longer output.
std::string Format(const char* pattern, long long a, long long b = 0) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, a, b);
  return text;
}

// Yields an empty name when the table is absent or has no entry for the id, so the row still shows
// its number.
std::string EntryName(int mode, int id) {
  if (mode == TDebugPosition::dmSwitches) {
    const TLcfSwitchItem* entry = LcfSwitch ? LcfSwitch->ItemById(id) : nullptr;
    return entry ? entry->Name : std::string();
  }
  const TLcfVariableItem* entry = LcfVariable ? LcfVariable->ItemById(id) : nullptr;
  return entry ? entry->Name : std::string();
}

}  // namespace

int DebugEntryCount(int mode) {
  if (mode == TDebugPosition::dmSwitches) return LcfSwitch ? LcfSwitch->Count() : 0;
  return LcfVariable ? LcfVariable->Count() : 0;
}

void TLcfDebugLeftWindow::Refresh() {
  TLcfWindow::Refresh();
  if (!HasImage()) return;
  const std::string letter = position_.Mode == TDebugPosition::dmSwitches ? "S" : "V";
  // The page's first id less one. Group 23 gives page 2 and first 200, so the rows read 0201-0210
  // through 0291-0300.
  const long long first = static_cast<long long>(position_.Group() / 10) * 100;
  for (int i = 0; i < kRows; ++i) {
    const long long low = first + 10 * i + 1;
    const std::string text = letter + kNarrow + "[" + kNarrow + Format("%.4lld-%.4lld", low, low + 9) + kNarrow + "]";
    DrawText(8, 16 * i + 8, text, 0, true);
  }
  DrawItemCell(Index, true);
}

void TLcfDebugRightWindow::Refresh() {
  TLcfWindow::Refresh();
  if (!HasImage()) return;
  const int mode = position_.Mode;
  const int count = DebugEntryCount(mode);
  for (int i = 0; i < kRows; ++i) {
    const long long id = static_cast<long long>(position_.Group()) * 10 + i + 1;
    // Stops at the table's count. With Group 3 and 35 entries, ids 31 to 35 are drawn and rows 6
    // to 10 stay empty.
    if (id > count) break;
    const int y = 16 * i + 8;
    const int entry = static_cast<int>(id);
    DrawText(8, y, Format("%.4lld:", id) + EntryName(mode, entry), 0, true);
    if (mode == TDebugPosition::dmSwitches) {
      const bool on = GameSystem && GameSystem->GetSwitch(entry);
      DrawText(180, y, on ? "[ ON ]" : "[" + kNarrow + "OFF" + kNarrow + "]", 0, true);
    } else {
      DrawText(168, y, Format("%8lld", GameSystem ? GameSystem->GetVariable(entry) : 0), 0, true);
    }
  }
  DrawItemCell(Index, true);
}

// --- Value editor ------------------------------------------------------------------------------

void TLcfDebugValueWindow::Open(int32_t value) {
  SetValue(value, kDigits);
  const int cells = static_cast<int>(characters_.size());
  // A value of more than seven digits widens the editor so that every digit has its cell.
  Setup(120, 104, 110 + 12 * (cells - 1 - kDigits), 32, false);
  Columns = cells;
  ItemCount = cells;
  ItemWidth = 6;
  ColumnWidth = 12;
  Index = cells - 1;
  SetActive(true);
  Refresh();
}

void TLcfDebugValueWindow::SetValue(int64_t value, int digits) {
  // Clamps first, so the edited magnitude never exceeds 32 bits. Flipping the sign of -2147483648
  // gives 2147483647.
  value = std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  Value = static_cast<int32_t>(value);
  char text[32];
  // The precision pads with leading zeros to at least `digits` digits: 42 with 7 becomes
  // "0000042".
  std::snprintf(text, sizeof text, "%.*lld", digits, static_cast<long long>(std::llabs(value)));
  characters_ = (value < 0 ? "-" : "+") + std::string(text);
}

void TLcfDebugValueWindow::Update() {
  TLcfWindow::Update();
  if (!HasImage() || !Active || !context_.Input) return;
  const uint32_t repeated = context_.Input->Repeated;
  const bool down = repeated & ButtonBit(ibDown), up = repeated & ButtonBit(ibUp);
  if (!down && !up) return;
  if (Index < 0 || Index >= static_cast<int>(characters_.size())) return;
  context_.PlayCursorSound();
  std::string edited = characters_;
  char& cell = edited[static_cast<size_t>(Index)];
  if (Index == 0) {
    // Keeps the current digit count. A zero value always comes back with "+", so flipping the sign
    // of zero shows no change.
    SetValue(-int64_t{Value}, static_cast<int>(characters_.size()) - 1);
    return;
  } else {
    const int digit = cell - '0';
    // Adding 9 modulo 10 lowers the digit by one. 9 goes up to 0 and 0 goes down to 9, with no
    // carry into the next cell.
    cell = static_cast<char>('0' + (digit + (up ? 1 : 9)) % 10);
  }
  const int64_t magnitude = std::strtoll(edited.c_str() + 1, nullptr, 10);
  const int64_t value = edited[0] == '-' ? -magnitude : magnitude;
  // The editor keeps its width: a leading digit lowered to 0 stays a shown 0.
  SetValue(value, static_cast<int>(characters_.size()) - 1);
}

void TLcfDebugValueWindow::Draw() {
  if (HasImage()) {
    DrawItemCell(Index, true);
    const TRect area = Bounds(LeftMargin - 4, 8, 12 * static_cast<int>(characters_.size()) + 4, 16);
    Contents.FillRect(area, 0);
    for (size_t i = 0; i < characters_.size(); ++i)
      DrawText(LeftMargin + 12 * static_cast<int>(i), 8, std::string(1, characters_[i]), 0, false);
    for (int i = 0; i < ItemCount; ++i) DrawItemCell(i, i == Index);
  }
  TLcfWindow::Draw();
}
