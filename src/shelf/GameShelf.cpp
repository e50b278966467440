/*
 * Runs the shelf's frame loop, in which input is read, the cursor is moved or a pick or exit is
 * made, and the list is redrawn. The window shows up to VisibleRows rows starting at top_, and
 * MoveCursor keeps cursor_ inside it. Mouse clicks arrive through the display's input events, are
 * queued by Click and are handled by the next Step. Thumbnails are read when a row is first drawn
 * and are kept for later frames. Run sets up the display and the settings hotkey, loops until Step
 * sets done_, and returns the chosen entry, which is empty when the player left.
 */
#include "shelf/GameShelf.h"

#include <algorithm>
#include <cctype>

#include "platform/CodePage.h"
#include "shelf/SettingsScene.h"

namespace {

constexpr const char* kKeysNote = "Enter: play   Esc: quit   F1: settings";
// The list window's top edge; the first row starts 5 pixels below it.
constexpr int kListTop = 30;
// Each row is 42 pixels tall and the next row starts 44 pixels further down, which leaves a
// 2-pixel gap between rows.
constexpr int kRowHeight = 44;
constexpr int kFrameRate = 60;

const char* KindLine(ShelfEntryKind kind) {
  switch (kind) {
    case ShelfEntryKind::Folder: return "game folder";
    case ShelfEntryKind::Archive: return "zip archive";
    case ShelfEntryKind::Demo: return "the player's demo game";
  }
  // Gives empty text for a value outside the three handled kinds.
  return "";
}

std::string Capitalized(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

// A small triangle pointing up or down, centred on x, that says more rows lie that way.
void DrawScrollMark(TTesselBoard& board, int x, int y, bool up) {
  // Row r of the mark is 2r+1 pixels wide, so the widths are 1, 3, 5 and 7. An up mark has its tip
  // at y; a down mark has it at y+3.
  for (int row = 0; row < 4; ++row) {
    const int line = up ? y + row : y + 3 - row;
    for (int dx = -row; dx <= row; ++dx) board.ScanLine(line)[x + dx] = TShelfLook::AccentColor;
  }
}

}  // namespace

TGameShelf::TGameShelf(platform::Host& host, std::vector<ShelfEntry> entries, std::string emptyHint)
    : host_(host), entries_(std::move(entries)), emptyHint_(std::move(emptyHint)), thumbnails_(entries_.size()) {}

TGameShelf::~TGameShelf() = default;

// For example, visible row 0 covers y 35 to 76 and row 1 starts at 79; RowAt treats Right and
// Bottom as outside the row.
TRect TGameShelf::RowRect(int visibleRow) const { return Bounds(8, kListTop + 5 + visibleRow * kRowHeight, 304, 42); }

// Only rows on screen are tested. The result is an index into entries_, not a visible row number.
int TGameShelf::RowAt(int x, int y) const {
  for (int row = 0; row < VisibleRows && top_ + row < static_cast<int>(entries_.size()); ++row) {
    const TRect rect = RowRect(row);
    if (x >= rect.Left && x < rect.Right && y >= rect.Top && y < rect.Bottom) return top_ + row;
  }
  return -1;
}

void TGameShelf::MoveCursor(int to) {
  // The early return also keeps the upper bound of the clamp below from falling under 0.
  if (entries_.empty()) return;
  cursor_ = std::clamp(to, 0, static_cast<int>(entries_.size()) - 1);
  // The view scrolls just enough to keep the cursor visible. For example, with 4 visible rows and
  // top_ 0, moving the cursor to 5 sets top_ to 2.
  if (cursor_ < top_) top_ = cursor_;
  if (cursor_ >= top_ + VisibleRows) top_ = cursor_ - VisibleRows + 1;
}

void TGameShelf::Pick(int index) {
  MoveCursor(index);
  // A copy is taken, and this is what Run hands back in its result.
  chosen_ = entries_[cursor_];
  notice_.clear();
  done_ = true;
}

void TGameShelf::ShowStartFailure(const std::string& path) {
  // The first entry whose path matches is used; a path that is not on the shelf leaves the cursor
  // and header unchanged.
  const auto failed =
      std::find_if(entries_.begin(), entries_.end(), [&path](const ShelfEntry& entry) { return entry.path == path; });
  if (failed == entries_.end()) return;
  MoveCursor(static_cast<int>(failed - entries_.begin()));
  notice_ = "Could not start: " + failed->title;
}

void TGameShelf::Click(int x, int y) { clicks_.emplace_back(x, y); }

void TGameShelf::Step(const TMultiInput& input) {
  std::vector<std::pair<int, int>> clicks;
  // Clicks queued since the last frame are taken out first, so they are dropped even when Cancel
  // or Decision ends this step early.
  clicks.swap(clicks_);
  if (input.Pressed & ButtonBit(ibCancel)) {
    done_ = true;
    return;
  }
  if (entries_.empty()) return;
  const int count = static_cast<int>(entries_.size());
  // Up and Down wrap around the ends of the list. Right and Left jump a page of VisibleRows and
  // stop at the ends through MoveCursor's clamp.
  if (input.Repeated & ButtonBit(ibDown)) MoveCursor(cursor_ + 1 < count ? cursor_ + 1 : 0);
  if (input.Repeated & ButtonBit(ibUp)) MoveCursor(cursor_ > 0 ? cursor_ - 1 : count - 1);
  if (input.Repeated & ButtonBit(ibRight)) MoveCursor(cursor_ + VisibleRows);
  if (input.Repeated & ButtonBit(ibLeft)) MoveCursor(cursor_ - VisibleRows);
  // Decision picks the cursor's entry before any click is looked at.
  if (input.Pressed & ButtonBit(ibDecision)) {
    Pick(cursor_);
    return;
  }
  for (const auto& [x, y] : clicks) {
    if (const int row = RowAt(x, y); row >= 0) {
      Pick(row);
      // Pick always sets done_, so only the first click that lands on a row counts.
      if (done_) return;
    }
  }
}

const ShelfThumbnail* TGameShelf::ThumbnailOf(int index) {
  // The outer optional records whether the picture was read. An empty inner value stores a failed
  // read, so that read is not repeated on every frame.
  auto& slot = thumbnails_[index];
  if (!slot) {
    const ShelfEntry& entry = entries_[index];
    // Zip archives are read through the archive reader, and folders and the demo through the plain
    // reader.
    slot.emplace(entry.kind == ShelfEntryKind::Archive
                     ? ReadArchiveTitleThumbnail(entry.path, ThumbnailWidth, ThumbnailHeight)
                     : ReadTitleThumbnail(entry.path, ThumbnailWidth, ThumbnailHeight));
  }
  return *slot ? &**slot : nullptr;
}

// "game folder - Français": the translations' names are drawn in the Western European letters
// when they have them (the shelf's own letters are the Japanese font's, without accents).
void TGameShelf::DrawKindAndLanguages(TTesselBoard& board, const ShelfEntry& entry, int x, int y, int width) const {
  // DrawText returns the width it used, so the language names start just after the dash and get
  // only the width that is left.
  const int drawn =
      look_.DrawText(board, x, y, std::string(KindLine(entry.kind)) + " - ", TShelfLook::DimTextColor, width);
  const std::string names = JoinedLanguages(entry);
  constexpr int kWestern = 1252;
  if (const auto western = platform::FromUtf8(kWestern, names))
    look_.DrawGameText(board, x + drawn, y, *western, kWestern, TShelfLook::DimTextColor, width - drawn);
  else
    look_.DrawText(board, x + drawn, y, names, TShelfLook::DimTextColor, width - drawn);
}

void TGameShelf::DrawRow(TTesselBoard& board, int index, const TRect& rect) {
  // The selection bar is drawn first so that the picture and text lie on top of it.
  if (index == cursor_) look_.DrawSelection(board, rect);
  const TRect picture = Bounds(rect.Left + 4, rect.Top + 3, ThumbnailWidth, ThumbnailHeight);
  if (const ShelfThumbnail* thumbnail = ThumbnailOf(index)) {
    // Copies the thumbnail's packed pixel rows one line at a time into the board at the picture's
    // position.
    for (int y = 0; y < thumbnail->height; ++y)
      std::copy_n(&thumbnail->pixels[static_cast<size_t>(y) * thumbnail->width], thumbnail->width,
                  board.ScanLine(picture.Top + y) + picture.Left);
  } else {
    look_.DrawEmptyFrame(board, picture);
  }
  const ShelfEntry& entry = entries_[index];
  const int textLeft = picture.Right + 8;
  // For example, a row spanning x 8 to 312 puts the picture at 12 to 60, so the text starts at 68
  // with a width of 312 - 6 - 68 = 238.
  const int textWidth = rect.Right - 6 - textLeft;
  // When titleBytes is set, the title is drawn from those bytes with the entry's code page;
  // otherwise the UTF-8 title is used.
  if (entry.titleBytes.empty())
    look_.DrawText(board, textLeft, rect.Top + 7, entry.title, TShelfLook::TextColor, textWidth);
  else
    look_.DrawGameText(board, textLeft, rect.Top + 7, entry.titleBytes, entry.codePage, TShelfLook::TextColor,
                       textWidth);
  // The second line shows a problem in the warning colour ahead of anything else. Otherwise it
  // shows the kind with languages when the entry has translations, or the kind alone.
  if (entry.problem.empty() && !entry.languages.empty())
    DrawKindAndLanguages(board, entry, textLeft, rect.Top + 24, textWidth);
  else if (entry.problem.empty())
    look_.DrawText(board, textLeft, rect.Top + 24, KindLine(entry.kind), TShelfLook::DimTextColor, textWidth);
  else
    look_.DrawText(board, textLeft, rect.Top + 24, Capitalized(entry.problem), TShelfLook::WarningColor, textWidth);
}

void TGameShelf::Draw(TTesselBoard& board) {
  look_.DrawBackdrop(board);
  const TRect header = Bounds(4, 4, 312, 22);
  look_.DrawWindow(board, header);
  if (notice_.empty())
    look_.DrawText(board, 12, 9, "Choose a game", TShelfLook::TextColor);
  else
    look_.DrawText(board, 12, 9, notice_, TShelfLook::WarningColor);
  const std::string count = std::to_string(entries_.size()) + (entries_.size() == 1 ? " game" : " games");
  look_.DrawText(board, header.Right - 8 - look_.TextWidth(count), 9, count, TShelfLook::DimTextColor);

  // The list height is 4 * 44 + 10 = 186, so the list window spans y 30 to 216.
  const TRect list = Bounds(4, kListTop, 312, VisibleRows * kRowHeight + 10);
  look_.DrawWindow(board, list);
  if (entries_.empty()) {
    look_.DrawText(board, 14, kListTop + 12, "No games yet. Put game folders or", TShelfLook::TextColor);
    look_.DrawText(board, 14, kListTop + 28, "zip files in:", TShelfLook::TextColor);
    look_.DrawText(board, 14, kListTop + 48, emptyHint_, TShelfLook::AccentColor, 292);
  }
  for (int row = 0; row < VisibleRows && top_ + row < static_cast<int>(entries_.size()); ++row)
    DrawRow(board, top_ + row, RowRect(row));
  // Each scroll mark appears only when rows lie beyond the visible window in its direction.
  if (top_ > 0) DrawScrollMark(board, list.Right - 10, list.Top + 2, true);
  if (top_ + VisibleRows < static_cast<int>(entries_.size()))
    DrawScrollMark(board, list.Right - 10, list.Bottom - 6, false);

  // The footer fills the space between the list and 4 pixels above the board's 240-pixel bottom: y
  // 220 to 236.
  const TRect footer = Bounds(4, list.Bottom + 4, 312, 240 - list.Bottom - 8);
  look_.DrawWindow(board, footer);
  look_.DrawText(board, 12, footer.Top + (footer.Height() - 12) / 2, kKeysNote, TShelfLook::DimTextColor, 296);
}

// The loop has no normal exit; it ends only through the ETesselDrawAbort thrown once Step sets
// done_.
void TGameShelf::RunFrames(TTesselDraw& draw, TMultiInput& input) {
  for (;;) {
    input.Update();
    Step(input);
    // The check comes before Draw, so the frame that ends the shelf is not drawn or presented.
    if (done_) throw ETesselDrawAbort();
    Draw(draw.Board);
    draw.Present();
    draw.WaitForNextFrame();
  }
}

TGameShelf::TResult TGameShelf::Run(TScreenMode mode, int zoom) {
  TTesselDraw draw(host_);
  TMultiInput input(host_);
  draw.SetFrameRate(kFrameRate);
  draw.SetZoomFactor(zoom);
  draw.SetScreenZoom(zoom > 1);
  draw.SetScreenMode(mode);
  draw.ApplicationTitle = "Torvel";
  // Every event goes to the input object, and each left-button press is also queued for the next
  // Step.
  draw.OnInputEvent = [this, &input](const platform::Event& event) {
    input.OnEvent(event);
    if (event.type == platform::Event::Type::MouseDown && event.button == 0) Click(event.x, event.y);
  };
  draw.OnMain = [this, &draw, &input] { RunFrames(draw, input); };
  draw.OnSettings = [this, &draw, &input] {
    // The code page and language chosen there are those of the game under the cursor, whose
    // title is read anew. A zipped game's translations are offered once it is played.
    ShelfEntry* entry = cursor_ < int(entries_.size()) ? &entries_[size_t(cursor_)] : nullptr;
    // An archive gets no folder, so the settings scene lists no translations for it.
    const std::string folder = entry && entry->kind != ShelfEntryKind::Archive ? entry->path : std::string();
    OpenSettingsScene(host_, draw, input, emptyHint_, entry ? ShelfSettingsKey(*entry) : std::string(), folder);
    // The title is read again because the code page chosen in the settings may change how its
    // bytes are read.
    if (entry) RereadShelfTitle(*entry);
  };
  draw.Initialize();
  // The mouse pointer is shown only while the shelf runs.
  host_.SetPointerVisible(true);
  TResult result;
  result.exitStatus = draw.Run();
  host_.SetPointerVisible(false);
  // This stays empty when the player left with Cancel or by closing the window.
  result.chosen = chosen_;
  return result;
}
