/*
 * Draws the player's own screens straight onto the RGB565 board: gradients blended row by row,
 * one-pixel outlines with cut corners, and text in fixed glyph cells. DrawText first converts
 * UTF-8 to Shift-JIS with ToFontText. DrawGameText passes a game's bytes through in their code
 * page. Both end in DrawBytes, which measures the whole text, then draws glyph by glyph with a
 * shadow and cuts with an ellipsis. The Shift-JIS font is opened in the constructor; fonts of
 * other code pages are opened on first use and kept in otherFonts_.
 */
#include "shelf/ShelfLook.h"

#include <algorithm>

#include "platform/CodePage.h"
#include "platform/TextCodec.h"

namespace {

constexpr uint16_t kShadowColor = Rgb565(16, 16, 40);
constexpr uint16_t kFrameOuter = Rgb565(232, 236, 255);
constexpr uint16_t kFrameInner = Rgb565(72, 88, 160);
constexpr int kHalfWidth = 6;
constexpr int kFullWidth = 12;

void PutPixel(TTesselBoard& board, int x, int y, uint16_t color) {
  // Points off the board are dropped, so shapes may run past its edges.
  if (x < 0 || y < 0 || x >= board.Width() || y >= board.Height()) return;
  board.ScanLine(y)[x] = color;
}

void BlendPixel(TTesselBoard& board, int x, int y, uint16_t color, int amount) {
  if (x < 0 || y < 0 || x >= board.Width() || y >= board.Height()) return;
  uint16_t& pixel = board.ScanLine(y)[x];
  pixel = BlendRgb565(pixel, color, amount);
}

// Rows from `top` to `top + height` shade from `from` to `to` (8-bit components).
void FillGradient(TTesselBoard& board, const TRect& rect, const int from[3], const int to[3], int alpha) {
  // A rect of zero or negative height draws no row; the max only keeps the division below from
  // dividing by zero. For a height of 240, row 120 gets t = 128, halfway between the two colours.
  const int height = std::max(1, rect.Bottom - rect.Top);
  for (int y = rect.Top; y < rect.Bottom; ++y) {
    const int t = (y - rect.Top) * 256 / height;
    const uint16_t color = Rgb565(from[0] + (to[0] - from[0]) * t / 256, from[1] + (to[1] - from[1]) * t / 256,
                                  from[2] + (to[2] - from[2]) * t / 256);
    for (int x = rect.Left; x < rect.Right; ++x) BlendPixel(board, x, y, color, alpha);
  }
}

// A one-pixel outline `inset` pixels inside `rect`, its corners cut by `corner` pixels.
void DrawOutline(TTesselBoard& board, const TRect& rect, int inset, int corner, uint16_t color) {
  const int left = rect.Left + inset, right = rect.Right - 1 - inset;
  const int top = rect.Top + inset, bottom = rect.Bottom - 1 - inset;
  // Each edge leaves out `corner` pixels at both ends. With corner 3, the top edge runs from
  // left+3 to right-3, and the loop below adds (left+1, top+2) and (left+2, top+1). With corner 0,
  // the edges meet and no diagonal is drawn.
  for (int x = left + corner; x <= right - corner; ++x) {
    PutPixel(board, x, top, color);
    PutPixel(board, x, bottom, color);
  }
  for (int y = top + corner; y <= bottom - corner; ++y) {
    PutPixel(board, left, y, color);
    PutPixel(board, right, y, color);
  }
  for (int i = 1; i < corner; ++i) {
    // The diagonal pixels that round each corner.
    PutPixel(board, left + i, top + corner - i, color);
    PutPixel(board, right - i, top + corner - i, color);
    PutPixel(board, left + i, bottom - corner + i, color);
    PutPixel(board, right - i, bottom - corner + i, color);
  }
}

// The Shift-JIS form of UTF-8 text for the font; a character Shift-JIS lacks becomes '?'. The
// font's byte 0x7E is an overline, so a tilde (a home folder's "~") takes the wide one.
std::string ToFontText(std::string_view text) {
  std::string utf8;
  for (const char c : text) utf8 += c == '~' ? std::string("\xEF\xBD\x9E") : std::string(1, c);
  // Text whose every character has a Shift-JIS form converts in one call; only otherwise is it
  // taken apart one character at a time.
  if (auto whole = Utf8ToShiftJis(utf8)) return *whole;
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    size_t length = 1;
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The UTF-8 lead byte gives the sequence length, and a stray continuation byte counts as one.
    // The min keeps a sequence cut short at the end inside the string.
    if (lead >= 0xF0)
      length = 4;
    else if (lead >= 0xE0)
      length = 3;
    else if (lead >= 0xC0)
      length = 2;
    length = std::min(length, utf8.size() - i);
    auto one = Utf8ToShiftJis(utf8.substr(i, length));
    out += one ? *one : std::string("?");
    i += length;
  }
  return out;
}

size_t CharacterLength(std::string_view text, size_t at) {
  // A Shift-JIS lead byte that is the last byte has no partner and counts as one byte.
  return IsShiftJisLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

}  // namespace

uint16_t BlendRgb565(uint16_t under, uint16_t over, int amount) {
  // Each channel moves amount/256 of the way from under to over, in its own width of 5, 6 and 5
  // bits. For example, red 0 under red 31 with amount 128 gives 15.
  const auto mix = [amount](int a, int b) { return a + (b - a) * amount / 256; };
  const int red = mix(under >> 11, over >> 11);
  const int green = mix((under >> 5) & 63, (over >> 5) & 63);
  const int blue = mix(under & 31, over & 31);
  return static_cast<uint16_t>((red << 11) | (green << 5) | blue);
}

TShelfLook::TShelfLook() : font_(platform::OpenGameFont(platform::DefaultGameFontFiles(0, 932), 932)) {}

void TShelfLook::DrawBackdrop(TTesselBoard& board) const {
  const int top[3] = {12, 16, 40}, bottom[3] = {36, 20, 64};
  FillGradient(board, {0, 0, board.Width(), board.Height()}, top, bottom, 256);
}

void TShelfLook::DrawWindow(TTesselBoard& board, const TRect& rect) const {
  const int top[3] = {40, 64, 152}, bottom[3] = {12, 20, 72};
  // The fill stays two pixels inside, clear of the outlines at insets 0 and 1. Alpha 224 lets a
  // little of the backdrop show through.
  FillGradient(board, {rect.Left + 2, rect.Top + 2, rect.Right - 2, rect.Bottom - 2}, top, bottom, 224);
  DrawOutline(board, rect, 0, 3, kFrameOuter);
  DrawOutline(board, rect, 1, 3, kFrameInner);
}

void TShelfLook::DrawSelection(TTesselBoard& board, const TRect& rect) const {
  const int top[3] = {120, 152, 232}, bottom[3] = {64, 88, 184};
  FillGradient(board, {rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1}, top, bottom, 128);
  DrawOutline(board, rect, 0, 2, AccentColor);
}

void TShelfLook::DrawEmptyFrame(TTesselBoard& board, const TRect& rect) const {
  const int top[3] = {24, 28, 48}, bottom[3] = {8, 8, 24};
  FillGradient(board, rect, top, bottom, 256);
  DrawOutline(board, rect, 0, 0, kFrameInner);
}

void TShelfLook::DrawGlyph(TTesselBoard& board, platform::GameFont* font, int x, int y, std::string_view character,
                           uint16_t color) const {
  platform::GlyphBitmap glyph;
  // A character the font lacks is drawn as the font's '?'. When '?' itself is missing, or there is
  // no font, nothing is drawn.
  if (!font || !font->Glyph(character, glyph)) {
    if (character == "?" || !font || !font->Glyph("?", glyph)) return;
  }
  for (int pass = 0; pass < 2; ++pass) {
    // The shadow first, one pixel right and down, so that ink covers it.
    const int shift = pass == 0 ? 1 : 0;
    const uint16_t ink = pass == 0 ? kShadowColor : color;
    // Bit `column` of each of the 12 rows is the pixel `column` places right of x, with the lowest
    // bit leftmost.
    for (int row = 0; row < 12; ++row)
      for (int column = 0; column < 12; ++column)
        if (glyph.Rows[row] & (1u << column)) PutPixel(board, x + column + shift, y + row + shift, ink);
  }
}

int TShelfLook::DrawText(TTesselBoard& board, int x, int y, std::string_view text, uint16_t color, int maxWidth) const {
  return DrawBytes(board, x, y, ToFontText(text), platform::DefaultCodePage, color, maxWidth);
}

int TShelfLook::DrawGameText(TTesselBoard& board, int x, int y, std::string_view bytes, int codePage, uint16_t color,
                             int maxWidth) const {
  return DrawBytes(board, x, y, bytes, codePage, color, maxWidth);
}

int TShelfLook::DrawBytes(TTesselBoard& board, int x, int y, std::string_view bytes, int codePage, uint16_t color,
                          int maxWidth) const {
  platform::GameFont* font = FontFor(codePage);
  int fullWidth = 0;
  for (size_t at = 0; at < bytes.size(); at += platform::CharacterLengthIn(codePage, bytes, at))
    fullWidth += platform::CharacterLengthIn(codePage, bytes, at) == 2 ? kFullWidth : kHalfWidth;
  // A cut text keeps room for the ellipsis.
  const int limit = fullWidth <= maxWidth ? maxWidth : maxWidth - 3 * kHalfWidth;
  int drawn = 0;
  for (size_t at = 0; at < bytes.size();) {
    const size_t length = platform::CharacterLengthIn(codePage, bytes, at);
    const int width = length == 2 ? kFullWidth : kHalfWidth;
    // The first character past the limit ends the text. With maxWidth 60 and twelve one-byte
    // characters (72 pixels), the limit is 42: seven characters are drawn, then dots at 42, 48 and
    // 54, and 60 is returned. Dots are drawn only while they fit within maxWidth.
    if (drawn + width > limit) {
      for (int dot = 0; dot < 3 && drawn + kHalfWidth <= maxWidth; ++dot, drawn += kHalfWidth)
        DrawGlyph(board, font, x + drawn, y, ".", color);
      break;
    }
    DrawGlyph(board, font, x + drawn, y, bytes.substr(at, length), color);
    drawn += width;
    at += length;
  }
  return drawn;
}

platform::GameFont* TShelfLook::FontFor(int codePage) const {
  // The default code page, and any code page the platform does not support, use the constructor's
  // font.
  if (codePage == platform::DefaultCodePage || !platform::IsSupportedCodePage(codePage)) return font_.get();
  std::unique_ptr<platform::GameFont>& font = otherFonts_[codePage];
  if (!font) font = platform::OpenGameFont(platform::DefaultGameFontFiles(0, codePage), codePage);
  return font.get();
}

int TShelfLook::TextWidth(std::string_view text) const {
  // Converts as DrawText does and counts two-byte characters as 12 pixels and others as 6, with no
  // cut.
  const std::string bytes = ToFontText(text);
  int width = 0;
  for (size_t at = 0; at < bytes.size(); at += CharacterLength(bytes, at))
    width += CharacterLength(bytes, at) == 2 ? kFullWidth : kHalfWidth;
  return width;
}
