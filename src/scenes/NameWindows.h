#pragma once
// The windows of the name input scene: the name typed so far, and the grid of characters the
// player picks from, with its two pages (letters and digits; symbols and special glyphs).

#include <string>
#include <string_view>

#include "scenes/GameWindows.h"

// The character grid: pages, rows and columns.
inline constexpr int kNamePages = 2, kNameRows = 9, kNameColumns = 10;
// The grid's cells: nullptr for a cell the cursor skips. Texts are Shift-JIS bytes; "$" and a
// letter is a special glyph.
extern const char* const NameChars[kNamePages][kNameRows][kNameColumns];
// The cells of the page switch and of confirming the name (the same on both pages).
inline constexpr int kNamePageSwitchColumn = 6, kNameDoneColumn = 8, kNameCommandRow = 8;
// The longest name in bytes.
inline constexpr int kNameMaxBytes = 12;

// The name typed so far, drawn in cells of two bytes 16 pixels apart, with the cursor after the
// last complete cell.
class TLcfNameViewWindow : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;
  // Stores the text unchanged, moves the cursor after its last complete two-byte cell and
  // redraws.
  void SetText(std::string_view text);
  void Refresh() override;

  std::string Text;
};

// The grid of characters with a cursor moved by the arrows, skipping empty cells.
class TLcfNameInputWindow : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;
  void SetPage(int page);
  // Moves the cursor box to a cell: 20 pixels wide over a character, 44 over a command.
  void SetCursorPos(int col, int row);
  // The text of the cursor's cell on the current page, nullptr for none.
  const char* CurrentCell() const { return NameChars[Page][CursorRow][CursorCol]; }
  void Refresh() override;
  // The base update, then the cursor follows the repeated arrows (with the cursor sound).
  void Update() override;

  int CursorCol = 0;
  int CursorRow = 0;
  int Page = 0;
};

// `text` shortened by one press of Cancel: the last two bytes go, but a two-byte character is
// never split: a final two-byte character goes alone, and a single byte after a two-byte
// character goes alone. Text of fewer than two bytes stays.
std::string ShortenName(std::string_view text);
