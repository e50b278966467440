#include "scenes/NameWindows.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "input/MultiInput.h"
#include "platform/CodePage.h"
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

// The letters of each single-byte code page, as UTF-8: capitals in the left half of rows 0-7,
// small letters in the right half, five a row; "" leaves a blank cell.
struct LetterRows {
  int codePage;
  const char* capitals[8][5];
  const char* smalls[8][5];
};

// clang-format off
const LetterRows kLetterPages[] = {
  {1252,
   {{"À", "Á", "Â", "Ã", "Ä"}, {"Å", "Æ", "Ç", "È", "É"}, {"Ê", "Ë", "Ì", "Í", "Î"}, {"Ï", "Ð", "Ñ", "Ò", "Ó"},
    {"Ô", "Õ", "Ö", "Ø", "Ù"}, {"Ú", "Û", "Ü", "Ý", "Þ"}, {"Œ", "Š", "Ž", "Ÿ", ""}, {"", "", "", "", ""}},
   {{"à", "á", "â", "ã", "ä"}, {"å", "æ", "ç", "è", "é"}, {"ê", "ë", "ì", "í", "î"}, {"ï", "ð", "ñ", "ò", "ó"},
    {"ô", "õ", "ö", "ø", "ù"}, {"ú", "û", "ü", "ý", "þ"}, {"œ", "š", "ž", "ÿ", "ß"}, {"", "", "", "", ""}}},
  {1250,
   {{"Á", "Â", "Ă", "Ä", "Ą"}, {"Ć", "Č", "Ç", "Ď", "Đ"}, {"É", "Ę", "Ë", "Ě", "Í"}, {"Î", "Ĺ", "Ľ", "Ł", "Ń"},
    {"Ň", "Ó", "Ô", "Ő", "Ö"}, {"Ŕ", "Ř", "Ś", "Š", "Ş"}, {"Ť", "Ţ", "Ú", "Ů", "Ű"}, {"Ü", "Ý", "Ź", "Ž", "Ż"}},
   {{"á", "â", "ă", "ä", "ą"}, {"ć", "č", "ç", "ď", "đ"}, {"é", "ę", "ë", "ě", "í"}, {"î", "ĺ", "ľ", "ł", "ń"},
    {"ň", "ó", "ô", "ő", "ö"}, {"ŕ", "ř", "ś", "š", "ş"}, {"ť", "ţ", "ú", "ů", "ű"}, {"ü", "ý", "ź", "ž", "ż"}}},
  {1251,
   {{"А", "Б", "В", "Г", "Д"}, {"Е", "Ё", "Ж", "З", "И"}, {"Й", "К", "Л", "М", "Н"}, {"О", "П", "Р", "С", "Т"},
    {"У", "Ф", "Х", "Ц", "Ч"}, {"Ш", "Щ", "Ъ", "Ы", "Ь"}, {"Э", "Ю", "Я", "", ""}, {"", "", "", "", ""}},
   {{"а", "б", "в", "г", "д"}, {"е", "ё", "ж", "з", "и"}, {"й", "к", "л", "м", "н"}, {"о", "п", "р", "с", "т"},
    {"у", "ф", "х", "ц", "ч"}, {"ш", "щ", "ъ", "ы", "ь"}, {"э", "ю", "я", "", ""}, {"", "", "", "", ""}}},
  // Hangul jamo, composed into syllables as they are typed (scenes/HangulInput.h): the first
  // consonants on the left, the vowels on the right.
  {949,
   {{"ㄱ", "ㄲ", "ㄴ", "ㄷ", "ㄸ"}, {"ㄹ", "ㅁ", "ㅂ", "ㅃ", "ㅅ"}, {"ㅆ", "ㅇ", "ㅈ", "ㅉ", "ㅊ"}, {"ㅋ", "ㅌ", "ㅍ", "ㅎ", ""},
    {"", "", "", "", ""}, {"", "", "", "", ""}, {"", "", "", "", ""}, {"", "", "", "", ""}},
   {{"ㅏ", "ㅐ", "ㅑ", "ㅒ", "ㅓ"}, {"ㅔ", "ㅕ", "ㅖ", "ㅗ", "ㅘ"}, {"ㅙ", "ㅚ", "ㅛ", "ㅜ", "ㅝ"}, {"ㅞ", "ㅟ", "ㅠ", "ㅡ", "ㅢ"},
    {"ㅣ", "", "", "", ""}, {"", "", "", "", ""}, {"", "", "", "", ""}, {"", "", "", "", ""}}},
  // The letters of Ukrainian, Belarusian, Serbian and Macedonian beyond the Russian alphabet.
  {1251,
   {{"Ґ", "Є", "І", "Ї", "Ў"}, {"Ђ", "Ј", "Љ", "Њ", "Ћ"}, {"Џ", "Ѓ", "Ќ", "Ѕ", ""}, {"", "", "", "", ""},
    {"", "", "", "", ""}, {"", "", "", "", ""}, {"", "", "", "", ""}, {"", "", "", "", ""}},
   {{"ґ", "є", "і", "ї", "ў"}, {"ђ", "ј", "љ", "њ", "ћ"}, {"џ", "ѓ", "ќ", "ѕ", ""}, {"", "", "", "", ""},
    {"", "", "", "", ""}, {"", "", "", "", ""}, {"", "", "", "", ""}, {"", "", "", "", ""}}},
};
// clang-format on

// A page of the grid whose texts are bytes of one code page.
struct CodePageLetterPage {
  std::string texts[kNameRows][kNameColumns];
  const char* cells[kNameRows][kNameColumns] = {};
};

// The number of letter pages of `codePage` (0 for none).
int LetterPageCount(int codePage) {
  return static_cast<int>(std::count_if(std::begin(kLetterPages), std::end(kLetterPages),
                                        [codePage](const LetterRows& rows) { return rows.codePage == codePage; }));
}

// Letter page `index` (from 0) of `codePage`, made once from the UTF-8 table; nullptr when it
// has none. The command row's switch leads to the next letter page, the last one's to the
// symbols.
const CodePageLetterPage* LetterPageFor(int codePage, int index) {
  static std::mutex mutex;
  static std::map<std::pair<int, int>, std::unique_ptr<CodePageLetterPage>> pages;
  std::lock_guard lock(mutex);
  if (auto found = pages.find({codePage, index}); found != pages.end()) return found->second.get();
  const LetterRows* rows = nullptr;
  int seen = 0;
  for (const auto& candidate : kLetterPages)
    if (candidate.codePage == codePage && seen++ == index) rows = &candidate;
  const bool last = index + 1 >= LetterPageCount(codePage);
  std::unique_ptr<CodePageLetterPage> page;
  if (rows) {
    page = std::make_unique<CodePageLetterPage>();
    for (int row = 0; row < kNameRows; ++row)
      for (int col = 0; col < kNameColumns; ++col) {
        std::string& text = page->texts[row][col];
        if (row < 8) {
          const char* utf8 = col < 5 ? rows->capitals[row][col] : rows->smalls[row][col - 5];
          text = *utf8 ? platform::FromUtf8(codePage, utf8).value_or(" ") : " ";
        } else {
          text = col == kNamePageSwitchColumn ? (last ? "<Symbol>" : "<More>")
                 : col == kNameDoneColumn     ? "<Done>"
                                              : " ";
        }
        const bool skipped = row == kNameCommandRow && (col == kNamePageSwitchColumn + 1 || col == kNameDoneColumn + 1);
        page->cells[row][col] = skipped ? nullptr : text.c_str();
      }
  }
  return (pages[{codePage, index}] = std::move(page)).get();
}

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

int NamePageCount() { return 2 + LetterPageCount(platform::GameCodePage()); }

const char* NameCell(int page, int row, int col) {
  if (row < 0 || row >= kNameRows || col < 0 || col >= kNameColumns) return nullptr;
  if (page == 0 || page == 1) {
    // With a page of the code page's letters, the letters page's switch leads there first.
    if (page == 0 && row == kNameCommandRow && col == kNamePageSwitchColumn && NamePageCount() > 2) return "<More>";
    return NameChars[page][row][col];
  }
  const CodePageLetterPage* letters =
      page >= kNameCodePageLetters ? LetterPageFor(platform::GameCodePage(), page - kNameCodePageLetters) : nullptr;
  return letters ? letters->cells[row][col] : nullptr;
}

int NextNamePage(int page) {
  const int count = NamePageCount();
  if (count == 2) return 1 - page;
  // Letters, the code page's letter pages in turn, symbols, and round again.
  if (page == 0) return kNameCodePageLetters;
  if (page >= kNameCodePageLetters) return page + 1 < count ? page + 1 : 1;
  return 0;
}

void TLcfNameInputWindow::SetPage(int page) {
  Page = page >= 0 && page < NamePageCount() ? page : 0;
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
      if (const char* cell = NameCell(Page, row, col)) DrawText(CellLeft(col), 16 * row + 8, cell, 0, true);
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
  if (!NameCell(Page, row, col)) {
    if (right) col = (col + 1) % kNameColumns;
    if (left) col = (col + kNameColumns - 1) % kNameColumns;
    if (!NameCell(Page, row, col)) col = (col + kNameColumns - 1) % kNameColumns;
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
