#pragma once
// The windows of the name input scene: the name typed so far, and the grid of characters the
// player picks from, with its two pages (letters and digits; symbols and special glyphs). Games
// in a single-byte code page have a third page with the letters of their code page: accented
// Latin letters for 1252 and 1250, Cyrillic for 1251, whose fourth page holds the Ukrainian,
// Belarusian, Serbian and Macedonian letters. Korean games (949) have a third page of Hangul
// jamo, which compose into syllables as they are typed.

#include <string>
#include <string_view>

#include "windows/GameWindows.h"

// The character grid: pages, rows and columns.
inline constexpr int kNamePages = 2, kNameRows = 9, kNameColumns = 10;
// The grid's cells: nullptr for a cell the cursor skips. Texts are ASCII; "$" and a letter is a
// special glyph.
extern const char* const NameChars[kNamePages][kNameRows][kNameColumns];
// The first page of the code page's own letters, when the game's code page has them.
inline constexpr int kNameCodePageLetters = 2;
// The number of pages for the game's code page: 4 for 1251, 3 for the other single-byte code
// pages and 949, else 2.
int NamePageCount();
// The text of a cell (bytes in the game's code page), nullptr for a cell the cursor skips or a
// page out of range.
const char* NameCell(int page, int row, int col);
// The page the page switch leads to: letters, the code page's letters (when there are), symbols,
// and round again.
int NextNamePage(int page);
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
  const char* CurrentCell() const { return NameCell(Page, CursorRow, CursorCol); }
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
