#include "scenes/NameWindows.h"

#include <algorithm>
#include <vector>

#include "input/MultiInput.h"
#include "platform/TextCodec.h"

// clang-format off
const char* const NameChars[kNamePages][kNameRows][kNameColumns] = {
  {  // letters and digits
    {"A", "B", "C", "D", "E", "a", "b", "c", "d", "e"},
    {"F", "G", "H", "I", "J", "f", "g", "h", "i", "j"},
    {"K", "L", "M", "N", "O", "k", "l", "m", "n", "o"},
    {"P", "Q", "R", "S", "T", "p", "q", "r", "s", "t"},
    {"U", "V", "W", "X", "Y", "u", "v", "w", "x", "y"},
    {"Z", " ", " ", " ", " ", "z", " ", " ", " ", " "},
    {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"},
    {" ", " ", " ", " ", " ", " ", " ", " ", " ", " "},
    {" ", " ", " ", " ", " ", " ", "<Symbol>", nullptr, "<Done>", nullptr},
  },
  {  // symbols and special glyphs
    {"!", "?", ",", ".", "/", "$F", "$G", "$H", "$I", "$J"},
    {":", ";", "(", ")", "@", "$K", "$L", "$M", "$N", " "},
    {"[", "]", "{", "}", "*", "$O", "$P", "$Q", "$R", "$S"},
    {"+", "-", "^", "%", "#", "$T", "$U", "$V", "$W", "$X"},
    {"`", "~", "\"", "'", "=", "$Y", "$Z", " ", " ", " "},
    {"&", "|", "_", "\\", " ", "$C", "$o", "$a", "$b", "$c"},
    {"$s", "$t", "$u", "$v", " ", "$D", "$E", "$p", "$q", "$r"},
    {"$w", "$x", "$y", "$z", " ", " ", " ", " ", " ", " "},
    {" ", " ", " ", " ", " ", " ", "<Letter>", nullptr, "<Done>", nullptr},
  },
};
// clang-format on

namespace {

constexpr int kNameCellsShown = kNameMaxBytes / 2;

int CellLeft(int col) { return 24 * col + 8 + (col > 4 ? 6 : 0); }

}  // namespace

// --- Name window -------------------------------------------------------------------------------

void TLcfNameViewWindow::SetText(std::string_view text) {
  Text = std::string(text);
  const int cells = std::min(static_cast<int>(Text.size()) / 2, kNameCellsShown);
  DrawItemCell(0, false);
  LeftMargin = 48 + 16 * cells;
  Refresh();
}

void TLcfNameViewWindow::Refresh() {
  TLcfWindow::Refresh();
  if (!HasImage()) return;
  // The name is drawn in cells of two bytes, 16 pixels apart. A character belongs to the cell
  // its first byte falls in, so that a two-byte character after an odd number of bytes is drawn
  // whole instead of split over two cells; characters that would pass the twelfth byte are not
  // shown.
  std::string cells[kNameCellsShown];
  for (size_t at = 0; at < Text.size();) {
    const size_t length = CharacterLength(Text, at, true);
    if (at + length > static_cast<size_t>(kNameMaxBytes)) break;
    cells[at / 2] += Text.substr(at, length);
    at += length;
  }
  for (int i = 0; i < kNameCellsShown; ++i)
    if (!cells[i].empty()) DrawText(48 + 16 * i, 8, cells[i], 0, true);
  DrawItemCell(0, true);
}

// --- Character grid ----------------------------------------------------------------------------

void TLcfNameInputWindow::SetPage(int page) {
  Page = page == 1 ? 1 : 0;
  Refresh();
}

void TLcfNameInputWindow::SetCursorPos(int col, int row) {
  CursorCol = std::clamp(col, 0, kNameColumns - 1);
  CursorRow = std::clamp(row, 0, kNameRows - 1);
  // Erase the old box, then draw the cell under the new one without it: the blink adds it.
  Index = -1;
  DrawItemCell(0, false);
  LeftMargin = CellLeft(CursorCol);
  TopMargin = 16 * CursorRow + 8;
  const char* cell = CurrentCell();
  ItemWidth = cell && cell[0] == '<' ? 36 : 12;
  Index = 0;
  BlinkCount = 0;
  DrawItemCell(0, false);
}

void TLcfNameInputWindow::Refresh() {
  TLcfWindow::Refresh();
  if (!HasImage()) return;
  for (int row = 0; row < kNameRows; ++row)
    for (int col = 0; col < kNameColumns; ++col)
      if (const char* cell = NameChars[Page][row][col]) DrawText(CellLeft(col), 16 * row + 8, cell, 0, true);
  DrawItemCell(0, CursorVisible);
}

void TLcfNameInputWindow::Update() {
  TLcfWindow::Update();
  if (!IsReady() || !Active || !context_.Input) return;
  const uint32_t repeated = context_.Input->Repeated;
  const bool down = repeated & ButtonBit(ibDown), up = repeated & ButtonBit(ibUp);
  const bool right = repeated & ButtonBit(ibRight), left = repeated & ButtonBit(ibLeft);
  int col = CursorCol, row = CursorRow;
  if (down) row = (row + 1) % kNameRows;
  if (up) row = (row + kNameRows - 1) % kNameRows;
  if (right) col = (col + 1) % kNameColumns;
  if (left) col = (col + kNameColumns - 1) % kNameColumns;
  if (!NameChars[Page][row][col]) {
    if (right) col = (col + 1) % kNameColumns;
    if (left) col = (col + kNameColumns - 1) % kNameColumns;
    if (!NameChars[Page][row][col]) col = (col + kNameColumns - 1) % kNameColumns;
  }
  if (col == CursorCol && row == CursorRow) return;
  context_.PlayCursorSound();
  SetCursorPos(col, row);
}

// --- Cancel ------------------------------------------------------------------------------------

std::string ShortenName(std::string_view text) {
  if (text.size() < 2) return std::string(text);
  // The lengths of the characters, in order.
  std::vector<size_t> lengths;
  for (size_t at = 0; at < text.size(); at += lengths.back()) lengths.push_back(CharacterLength(text, at, true));
  size_t cut = lengths.back();
  if (cut == 1 && lengths.size() >= 2 && lengths[lengths.size() - 2] == 1) cut = 2;
  return std::string(text.substr(0, text.size() - cut));
}
