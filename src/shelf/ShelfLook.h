#pragma once
// The look of the player's own screens (the game shelf, the settings): a backdrop, windows in our
// own skin, a selection bar and text in the player's font, all drawn straight onto the 320x240
// board. The skin is drawn in code, so nothing of any game's system graphic is needed.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "graphics/TesselSheet.h"
#include "platform/fonts/GameFont.h"

class TShelfLook {
 public:
  // Colours are RGB565.
  static constexpr uint16_t TextColor = 0xFFFF;
  static constexpr uint16_t DimTextColor = 0xA514;
  static constexpr uint16_t AccentColor = 0xFEA0;
  static constexpr uint16_t WarningColor = 0xFB2C;  // a light red: what is wrong
  static constexpr int LineHeight = 16;

  // Opens the player's first game font for Shift-JIS text (platform/fonts/GameFont.h).
  TShelfLook();

  // A dark blue gradient over the whole board.
  void DrawBackdrop(TTesselBoard& board) const;
  // A window: a gradient inside a light frame with rounded corners.
  void DrawWindow(TTesselBoard& board, const TRect& rect) const;
  // The bar that marks the chosen row: a lighter band with a gold outline.
  void DrawSelection(TTesselBoard& board, const TRect& rect) const;
  // A plain frame standing in for a missing picture.
  void DrawEmptyFrame(TTesselBoard& board, const TRect& rect) const;
  // Draws UTF-8 `text` with its top-left at (x, y), with a shadow, cut at `maxWidth` pixels
  // (an ellipsis ends what is cut). Characters the font lacks are drawn as '?'. Returns the
  // width drawn.
  int DrawText(TTesselBoard& board, int x, int y, std::string_view text, uint16_t color, int maxWidth = 320) const;
  // Draws a game's own text, bytes in its code page (platform/CodePage.h), with that code page's
  // font, as DrawText draws; nothing is converted.
  int DrawGameText(TTesselBoard& board, int x, int y, std::string_view bytes, int codePage, uint16_t color,
                   int maxWidth = 320) const;
  // The width `text` takes when drawn.
  int TextWidth(std::string_view text) const;

 private:
  int DrawBytes(TTesselBoard& board, int x, int y, std::string_view bytes, int codePage, uint16_t color,
                int maxWidth) const;
  void DrawGlyph(TTesselBoard& board, platform::GameFont* font, int x, int y, std::string_view character,
                 uint16_t color) const;
  // The first game font for `codePage`, opened when first asked for.
  platform::GameFont* FontFor(int codePage) const;

  std::unique_ptr<platform::GameFont> font_;
  mutable std::map<int, std::unique_ptr<platform::GameFont>> otherFonts_;
};

// Blends two RGB565 colours: `amount` of 256 parts of `over` onto `under`.
uint16_t BlendRgb565(uint16_t under, uint16_t over, int amount);
// An RGB565 colour from 8-bit components.
constexpr uint16_t Rgb565(int red, int green, int blue) {
  return static_cast<uint16_t>(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
}
