/*
 * Draws the game's system graphics. It paints window backgrounds, frames and cursors into a given
 * sheet, and text coloured by patterns taken from the System picture. It also draws arrows, the
 * timer, icons, gauges, numbers and the frame picture onto the board given at construction.
 * LoadPictures fills the System, System2, gauge-back and Frame sheets through the replaceable
 * LoadPicture callback. SetFont and SetGameFont choose the font and rebuild the code-page tables
 * that NextCharacter uses to split text into one- or two-byte characters. Window and text drawing
 * return early until the System picture is ready.
 */
#include "graphics/GR_System.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "graphics/GlyphDraw.h"
#include "platform/CodePage.h"

namespace {

// Size in pixels of a text glyph cell and of each EXFONT cell.
constexpr int GlyphSize = 12;

bool IsLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// The remainder is never negative: Mod(-3, 10) is 7.
int Mod(int a, int b) { return ((a % b) + b) % b; }

}  // namespace

// One character of text as split off by NextCharacter. The defaults describe an invisible one-byte
// character that moves the pen 6 pixels.
struct TLcfSystemGraphic::Glyph {
  platform::GlyphBitmap mask;
  bool visible = false;      // false: nothing to draw (a blank, a missing glyph, byte 1)
  int fitBytes = 1;          // width in half-width cells used by the fitting rule
  int advance = 6;           // pixels the pen moves
  bool punctuation = false;  // one of the four full-width marks allowed in the last cell
};

// The default loader reads the named picture from the game files, keyed on index 0, at the given
// offset.
TLcfSystemGraphic::TLcfSystemGraphic(TTesselBoard& board)
    : LoadPicture([](TTesselSheet& sheet, const std::string& name, const std::string& folder, TPoint offset) {
        sheet.LoadFromGameFile(name, folder, offset, true);
      }),
      board_(board) {
  // These sheets are keyed on index 0 whether or not a picture was ever loaded into them: an
  // empty Frame sheet then draws nothing instead of blacking out the screen.
  System2Sheet.Transparent = true;
  GaugeBackSheet.Transparent = true;
  GaugeBackSheet.Opacity = 96;
  FrameSheet.Transparent = true;
  // The EXFONT sheet holds 52 glyphs of 12x12 in rows of 13, which PrepareSpecialGlyphs turns into
  // bit masks.
  GlyphSheet.LoadFromResource("EXFONT", true);
  PrepareSpecialGlyphs();
  SetFont(0);
}

TLcfSystemGraphic::~TLcfSystemGraphic() = default;

// Each EXFONT glyph is drawn once onto the glyph board; its non-black pixels form the mask.
void TLcfSystemGraphic::PrepareSpecialGlyphs() {
  // Glyph n comes from column n % 13 and row n / 13; n = 27 is read at (12, 24). Bit x of Rows[y]
  // is set for each non-zero pixel.
  for (int n = 0; n < 52; ++n) {
    GlyphBoard.Clear();
    GlyphBoard.Draw(0, 0, GlyphSheet, Bounds((n % 13) * GlyphSize, (n / 13) * GlyphSize, GlyphSize, GlyphSize));
    auto& mask = specialGlyphs_[n];
    mask = {};
    for (int y = 0; y < GlyphSize; ++y)
      for (int x = 0; x < GlyphSize; ++x)
        if (GlyphBoard.ScanLine(y)[x] != 0) mask.Rows[y] |= static_cast<uint16_t>(1u << x);
  }
}

void TLcfSystemGraphic::LoadPictures(const std::string& systemName, const std::string& system2Name,
                                     const std::string& frameName) {
  // The gauge-back sheet reads the same System2 file, moved by (0, 64). An empty frame name leaves
  // FrameSheet as it was.
  LoadPicture(SystemSheet, systemName, "System", {});
  LoadPicture(System2Sheet, system2Name, "System2", {});
  LoadPicture(GaugeBackSheet, system2Name, "System2", {0, 64});
  if (!frameName.empty()) LoadPicture(FrameSheet, frameName, "Frame", {});
}

// FontKind keeps the raw value, but any non-zero kind opens font 1. The font is opened again only
// when the kind or the text code page has changed, or when there is no font yet.
void TLcfSystemGraphic::SetFont(int fontKind) {
  FontKind = fontKind;
  const int kind = fontKind == 0 ? 0 : 1;
  const int codePage = platform::TextCodePage();
  if (kind == openFontKind_ && codePage == codePage_ && font_) return;
  const platform::GameFontFiles files = platform::DefaultGameFontFiles(kind, codePage);
  font_ = platform::OpenGameFont(files, codePage);
  openFontKind_ = kind;
  UseCodePage(codePage);
  // Without a font every window would be empty: the game cannot be played.
  if (!font_->HasFonts()) throw std::runtime_error(platform::MissingFontsMessage(files));
}

void TLcfSystemGraphic::SetGameFont(std::unique_ptr<platform::GameFont> font, int codePage) {
  font_ = std::move(font);
  // Setting -1 here makes the next SetFont open a default font again, whatever kind it asks for.
  openFontKind_ = -1;
  UseCodePage(codePage);
}

// Each byte value is tagged once as a lead byte of the code page, so NextCharacter needs only a
// table look-up per byte.
void TLcfSystemGraphic::UseCodePage(int codePage) {
  codePage_ = codePage;
  for (int b = 0; b < 256; ++b) leadBytes_[b] = platform::IsLeadByte(codePage, static_cast<uint8_t>(b));
  // The four full-width marks that may sit in the last cell of a line: "、", "。", "，", "．".
  for (size_t i = 0; i < wideStops_.size(); ++i) {
    static const char* const marks[] = {"\xE3\x80\x81", "\xE3\x80\x82", "\xEF\xBC\x8C", "\xEF\xBC\x8E"};
    const auto bytes = platform::IsDoubleByteCodePage(codePage) ? platform::FromUtf8(codePage, marks[i]) : std::nullopt;
    // A mark that does not convert to exactly two bytes, or any mark on a single-byte code page,
    // gets key 0.
    wideStops_[i] =
        bytes && bytes->size() == 2 ? PairKey(static_cast<uint8_t>((*bytes)[0]), static_cast<uint8_t>((*bytes)[1])) : 0;
  }
}

bool TLcfSystemGraphic::IsWideStop(uint8_t lead, uint8_t trail) const {
  const uint16_t key = PairKey(lead, trail);
  return std::find(wideStops_.begin(), wideStops_.end(), key) != wideStops_.end();
}

// Looks up the palette entry of the System picture's pixel (0, 32) and packs its components as
// 0xRRGGBB, first component highest.
uint32_t TLcfSystemGraphic::BackgroundColor() const {
  if (!SystemPictureReady()) return 0;
  const auto& entry = SystemSheet.Palette[SystemSheet.ScanLine(32)[0]];
  return uint32_t{entry[0]} << 16 | uint32_t{entry[1]} << 8 | entry[2];
}

// --- Window pieces -------------------------------------------------------------------------

void TLcfSystemGraphic::DrawWindowBack(TTesselSheet& sheet, int x, int y, int width, int height) {
  // The frame needs at least one 8x8 corner piece each way; smaller windows get only the fill.
  DrawWindowFill(sheet, x, y, width, height);
  if (width >= 8 && height >= 8) DrawWindowFrame(sheet, x, y, width, height);
}

void TLcfSystemGraphic::DrawWindowFill(TTesselSheet& sheet, int x, int y, int width, int height) {
  if (width <= 0 || height <= 0 || !SystemPictureReady()) return;
  for (int i = 0; i < height; ++i) {
    const int ty = y + i;
    if (ty < 0 || ty >= sheet.Height()) continue;
    // Palette indices are copied raw from the top-left 32x32 of the System picture, with no key
    // and clipped per pixel. If tiled, row i uses i % 32. If stretched, it uses i * 32 / height,
    // so height 64 and i = 33 give row 16.
    const int sy = TileBackground ? i % 32 : i * 32 / height;
    const uint8_t* src = SystemSheet.ScanLine(sy);
    uint8_t* dst = sheet.ScanLine(ty);
    for (int j = 0; j < width; ++j) {
      const int tx = x + j;
      if (tx >= 0 && tx < sheet.Width()) dst[tx] = src[TileBackground ? j % 32 : j * 32 / width];
    }
  }
}

void TLcfSystemGraphic::DrawWindowFrame(TTesselSheet& sheet, int x, int y, int width, int height) {
  if (width < 8 || height < 8) return;
  // The key stays switched on for the System sheet after this call.
  SystemSheet.Transparent = true;
  auto piece = [&](int dx, int dy, int sx, int sy) { sheet.Draw(dx, dy, SystemSheet, Bounds(sx, sy, 8, 8)); };
  // The edge count is (width + 7) / 8 - 2; width 20 gives one piece at x + 8. The corners are
  // drawn last and cover any overlap, here x + 12 to x + 15.
  if (width > 16)
    for (int k = 1; k <= (width + 7) / 8 - 2; ++k) {
      const int sx = (k & 1) ? 48 : 40;
      piece(x + 8 * k, y, sx, 0);
      piece(x + 8 * k, y + height - 8, sx, 24);
    }
  if (height > 16)
    for (int k = 1; k <= (height + 7) / 8 - 2; ++k) {
      const int sy = (k & 1) ? 16 : 8;
      piece(x, y + 8 * k, 32, sy);
      piece(x + width - 8, y + 8 * k, 56, sy);
    }
  piece(x, y, 32, 0);
  piece(x + width - 8, y, 56, 0);
  piece(x, y + height - 8, 32, 24);
  piece(x + width - 8, y + height - 8, 56, 24);
}

void TLcfSystemGraphic::DrawCursor(TTesselSheet& sheet, const TRect& rect, int frame) {
  const int x = rect.Left, y = rect.Top, width = rect.Width(), height = rect.Height();
  if (width < 8 || height < 8) return;
  SystemSheet.Transparent = true;
  // Each cursor frame is a 32-pixel block to the right of x 64; frame 1 starts at 96.
  const int bx = 64 + 32 * frame;
  auto piece = [&](int dx, int dy, int sx, int sy) { sheet.Draw(dx, dy, SystemSheet, Bounds(bx + sx, sy, 8, 8)); };
  const int columns = (width + 7) / 8 - 2, rows = (height + 7) / 8 - 2;
  // The inside is filled from the cursor's middle 16x16, alternating 8-pixel columns and rows as
  // the counts go odd and even.
  for (int l = 1; l <= rows; ++l)
    for (int k = 1; k <= columns; ++k) piece(x + 8 * k, y + 8 * l, (k & 1) ? 16 : 8, (l & 1) ? 16 : 8);
  if (width > 16)
    for (int k = 1; k <= columns; ++k) {
      piece(x + 8 * k, y, (k & 1) ? 16 : 8, 0);
      piece(x + 8 * k, y + height - 8, (k & 1) ? 16 : 8, 24);
    }
  if (height > 16)
    for (int l = 1; l <= rows; ++l) {
      piece(x, y + 8 * l, 0, (l & 1) ? 16 : 8);
      piece(x + width - 8, y + 8 * l, 24, (l & 1) ? 16 : 8);
    }
  piece(x, y, 0, 0);
  piece(x + width - 8, y, 24, 0);
  piece(x, y + height - 8, 0, 24);
  piece(x + width - 8, y + height - 8, 24, 24);
}

// --- Text ----------------------------------------------------------------------------------

int TLcfSystemGraphic::NextCharacter(std::string_view text, size_t at, Glyph& glyph) {
  // Returns how many bytes the character took, and fills `glyph` with its mask, width and advance.
  glyph = Glyph{};
  const auto b = static_cast<uint8_t>(text[at]);
  const bool hasNext = at + 1 < text.size();
  const auto next = hasNext ? static_cast<uint8_t>(text[at + 1]) : uint8_t{0};
  if (b == 1) {  // a narrow space
    glyph.advance = 3;
    return 1;
  }
  if (b == '$' && hasNext && IsLetter(next)) {
    // Maps $A-$Z to special glyphs 0-25 and $a-$z to 26-51, so "$c" draws glyph 28, 12 pixels
    // wide.
    glyph.mask = specialGlyphs_[next <= 'Z' ? next - 'A' : 26 + next - 'a'];
    glyph.visible = true;
    glyph.fitBytes = 2;
    glyph.advance = 12;
    return 2;
  }
  if (b == '$') {  // "$$" and a lone "$" both show one dollar sign
    glyph.visible = font_ && font_->Glyph("$", glyph.mask);
    return hasNext && next == '$' ? 2 : 1;
  }
  const bool lead = leadBytes_[b];
  // The trail byte is not checked: any byte after a lead byte becomes half of a two-byte
  // character.
  if (lead && hasNext) {
    glyph.visible = font_ && font_->Glyph(text.substr(at, 2), glyph.mask);
    glyph.fitBytes = 2;
    glyph.advance = 12;
    glyph.punctuation = IsWideStop(b, next);
    return 2;
  }
  // A lead byte at the very end has no character: a blank in Shift-JIS games, the font's
  // replacement glyph in the others.
  glyph.visible = (!lead || codePage_ != 932) && b != ' ' && font_ && font_->Glyph(text.substr(at, 1), glyph.mask);
  return 1;
}

void TLcfSystemGraphic::PutGlyph(TTesselSheet& sheet, int pen, int y, const platform::GlyphBitmap& mask, int color) {
  // Colour picks a pattern column Mod(color, 10) and row Mod(color / 10, 2); colour 13 reads at
  // (50, 68). The third value of the ink is the System picture's pixel (16, 32).
  const int patternX = 16 * Mod(color, 10) + 2, patternY = 52 + 16 * Mod(color / 10, 2);
  const TGlyphInk ink{SystemSheet.ScanLine(patternY) + patternX, size_t(SystemSheet.Width()),
                      SystemSheet.ScanLine(32)[16]};
  const int top = y + 2;
  // A glyph and its shadow wholly inside the sheet (nearly every one) need no test per pixel.
  const bool inside =
      pen >= 0 && pen + GlyphSize + 1 <= sheet.Width() && top >= 0 && top + GlyphSize + 1 <= sheet.Height();
  // Drawn line by line a glyph costs the same whatever its ink; the sparse glyphs of half-width
  // letters (no ink right of the sixth column) are faster pixel by pixel.
  const bool wide = std::any_of(mask.Rows.begin(), mask.Rows.end(), [](uint16_t row) { return row & 0xFC0; });
  // The by-lines routine is used only when the whole glyph is inside the sheet, has ink in columns
  // 6-11 (mask 0xFC0), and CanDrawGlyphByLines allows it.
  if (inside && wide && CanDrawGlyphByLines())
    DrawGlyphByLines(sheet.ScanLine(top) + pen, size_t(sheet.Width()), mask, ink);
  else if (inside)
    DrawGlyphBySetPixels(sheet.ScanLine(top) + pen, size_t(sheet.Width()), mask, ink);
  else
    DrawGlyphClipped(sheet, pen, top, mask, ink);
}

// The pen moves on even for characters that are not drawn. On a 320-wide sheet a one-byte glyph is
// drawn while the pen is below 308 and a two-byte one below 302. A full-width stop is also drawn
// at exactly 302.
void TLcfSystemGraphic::DrawText(TTesselSheet& sheet, int x, int y, std::string_view text, int color) {
  if (!SystemPictureReady()) return;
  int pen = x;
  Glyph glyph;
  for (size_t at = 0; at < text.size();) {
    at += static_cast<size_t>(NextCharacter(text, at, glyph));
    const int limit = sheet.Width() - 6 * glyph.fitBytes - 6;
    const bool fits = pen < limit || (glyph.punctuation && pen == sheet.Width() - 6 * 2 - 6);
    if (glyph.visible && fits) PutGlyph(sheet, pen, y, glyph.mask, color);
    pen += glyph.advance;
  }
}

// --- Pieces on the back board --------------------------------------------------------------

void TLcfSystemGraphic::DrawKeyed(int x, int y, const TRect& source) {
  // The key stays switched on for the System sheet after this call.
  SystemSheet.Transparent = true;
  board_.Draw(x, y, SystemSheet, source);
}

void TLcfSystemGraphic::DrawUpArrow(int x, int y) { DrawKeyed(x, y, Bounds(40, 8, 16, 8)); }
void TLcfSystemGraphic::DrawDownArrow(int x, int y) { DrawKeyed(x, y, Bounds(40, 16, 16, 8)); }

void TLcfSystemGraphic::DrawTimer(int x, int y, int frames) {
  char text[32];
  // Minutes are frames / 3600 and seconds (frames / 60) % 60; 4530 frames gives "01:15". Digits
  // come from cells 0, 1, 3 and 4 of the text and skip the colon's cell.
  std::snprintf(text, sizeof text, "%.2d:%.2d", frames / 3600, (frames / 60) % 60);
  const int positions[4] = {0, 1, 3, 4};
  const int offsets[4] = {0, 8, 24, 32};
  for (int n = 0; n < 4; ++n) {
    const char c = text[positions[n]];
    if (c >= '0' && c <= '9') DrawKeyed(x + offsets[n], y, Bounds(32 + 8 * (c - '0'), 32, 8, 16));
  }
  // The colon is drawn only during the second half of each 60-frame second, so it blinks.
  if (frames % 60 >= 30) DrawKeyed(x + 16, y, Bounds(112, 32, 8, 16));
}

void TLcfSystemGraphic::DrawIcon(int x, int y, int column, int row) {
  DrawKeyed(x, y, Bounds(128 + 8 * column, 8 * row, 8, 8));
}

void TLcfSystemGraphic::DrawAirshipShadow(int x, int y, int alpha) {
  // Alpha 255 gives opacity 63. Opacity is set back to 255 after the two 16x16 pieces are drawn.
  SystemSheet.Opacity = alpha / 4;
  DrawKeyed(x, y, Bounds(128, 32, 16, 16));
  DrawKeyed(x, y, Bounds(144, 32, 16, 16));
  SystemSheet.Opacity = 255;
}

// Left cap at x - 16, middle stretched to 25 pixels, right cap at x + 25. The fill is stretched to
// `fill` pixels from column 48 while below 25, and from column 64 once full.
void TLcfSystemGraphic::DrawGaugeFrom(TTesselSheet& sheet, int x, int y, int fill, int top) {
  board_.Draw(x - 16, y, sheet, Bounds(0, top, 16, 16));
  board_.StretchDraw(Bounds(x, y, 25, 16), sheet, Bounds(16, top, 16, 16));
  board_.Draw(x + 25, y, sheet, Bounds(32, top, 16, 16));
  if (fill > 0) board_.StretchDraw(Bounds(x, y, fill, 16), sheet, Bounds(fill < 25 ? 48 : 64, top, 16, 16));
}

void TLcfSystemGraphic::DrawGauge(int x, int y, int fill, int row) {
  // Gauge rows start 32 pixels down the System2 picture; row 1 reads at y 48.
  DrawGaugeFrom(System2Sheet, x, y, fill, 16 * (row + 2));
}

void TLcfSystemGraphic::DrawGaugeBack(int x, int y, int fill) { DrawGaugeFrom(GaugeBackSheet, x, y, fill, 0); }

void TLcfSystemGraphic::DrawAnimIcon(int x, int y, int counter) {
  // Frames 0, 1, 2, 1 each last 20 counts; counter 45 gives 45 / 20 = 2, frame 2, source x 32.
  static constexpr int frames[4] = {0, 1, 2, 1};
  board_.Draw(x, y, System2Sheet, Bounds(16 * frames[Mod(counter / 20, 4)], 0, 16, 16));
}

void TLcfSystemGraphic::DrawAnimIcon2(int x, int y, int counter) {
  static constexpr int frames[4] = {0, 1, 2, 1};
  board_.Draw(x, y, System2Sheet, Bounds(16 * frames[Mod(counter / 20, 4)], 16, 16, 16));
}

void TLcfSystemGraphic::DrawNumber(int x, int y, int value) {
  char text[16];
  // Each character takes an 8-pixel cell and only digits are drawn, so a minus sign leaves an
  // empty cell: -5 draws its 5 at x + 8.
  std::snprintf(text, sizeof text, "%.1d", value);
  for (int n = 0; text[n]; ++n)
    if (text[n] >= '0' && text[n] <= '9')
      board_.Draw(x + 8 * n, y, System2Sheet, Bounds(8 * (text[n] - '0'), 80, 8, 16));
}

// Draws the whole frame picture at the board's origin; an empty keyed sheet draws nothing.
void TLcfSystemGraphic::DrawFrame() { board_.Draw(0, 0, FrameSheet, FrameSheet.BoundsRect()); }
