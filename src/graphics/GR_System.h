#pragma once
// The game's user-interface pictures and the text renderer. TLcfSystemGraphic owns the "System"
// picture (window background and frame, cursor, arrows, icons, timer digits, text colours, the
// airship shadow), the "System2" picture (animated icons, gauges, large digits), the "Frame"
// picture and the program's own special-glyph sheet EXFONT. It draws window pieces and text
// into window sheets (8-bit, with the System palette) and the small pieces straight onto the
// back board.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "graphics/TesselSheet.h"
#include "platform/fonts/GameFont.h"

class TLcfSystemGraphic {
 public:
  // Loads the picture `name` of a resource folder ("System", "System2", "Frame") into a sheet,
  // starting at `offset` in the picture, raising what loading raises; the game's resource lookup
  // (TTesselSheet::LoadFromGameFile) unless replaced (tests).
  using TPictureLoader =
      std::function<void(TTesselSheet& sheet, const std::string& name, const std::string& folder, TPoint offset)>;

  // Creates the sheets and loads EXFONT from the program (raising if that fails) and the first
  // game font. `board` is the back board that the arrows, timer, gauges and frame go to.
  explicit TLcfSystemGraphic(TTesselBoard& board);
  ~TLcfSystemGraphic();

  // Loads the System and System2 pictures and, when frameName is not empty, the Frame picture;
  // load errors are raised.
  void LoadPictures(const std::string& systemName, const std::string& system2Name, const std::string& frameName);
  // 0 the first game font, anything else the second. Raises std::runtime_error with the
  // player's message when no font file of it can be read.
  void SetFont(int fontKind);
  // Replaces the font (tests, or a font named by the user's settings).
  void SetGameFont(std::unique_ptr<platform::GameFont> font, int codePage = 932);
  // The 24-bit colour (0xRRGGBB) of System pixel (0, 32): the backdrop of menu-like scenes.
  uint32_t BackgroundColor() const;

  // --- Into window sheets --------------------------------------------------------------------
  // Background (stretched or tiled from the 32 x 32 pattern, every index copied) and frame.
  void DrawWindowBack(TTesselSheet& sheet, int x, int y, int width, int height);
  void DrawWindowFill(TTesselSheet& sheet, int x, int y, int width, int height);
  // The frame from 8 x 8 pieces, keyed on index 0; nothing below 8 pixels.
  void DrawWindowFrame(TTesselSheet& sheet, int x, int y, int width, int height);
  // The selection box, frame 0 or 1 of the blinking cursor; nothing below 8 pixels.
  void DrawCursor(TTesselSheet& sheet, const TRect& rect, int frame);
  // Shift-JIS text in text colour `color` (0..19) with the System picture's shadow. "$A".."$Z"
  // and "$a".."$z" draw special glyphs, "$$" a dollar sign, byte 1 is a 3-pixel space.
  // Glyphs are drawn 2 pixels below y; characters that do not fit the sheet's width are
  // skipped but still move the pen.
  void DrawText(TTesselSheet& sheet, int x, int y, std::string_view text, int color);

  // --- Onto the back board -------------------------------------------------------------------
  void DrawUpArrow(int x, int y);
  void DrawDownArrow(int x, int y);
  // "MM:SS" from a frame count at 60 frames per second; the colon blinks every half second.
  void DrawTimer(int x, int y, int frames);
  // One of the sixteen 8 x 8 icons.
  void DrawIcon(int x, int y, int column, int row);
  // The two shadow pieces at opacity alpha / 4.
  void DrawAirshipShadow(int x, int y, int alpha);
  // A time gauge of gauge row `row`, filled `fill` pixels of 25.
  void DrawGauge(int x, int y, int fill, int row);
  void DrawGaugeBack(int x, int y, int fill);
  // The animated icons: frames 0, 1, 2, 1 changing every 20 counts.
  void DrawAnimIcon(int x, int y, int counter);
  void DrawAnimIcon2(int x, int y, int counter);
  // A decimal number in the large digits, 8 pixels apart.
  void DrawNumber(int x, int y, int value);
  // The whole Frame picture at (0, 0).
  void DrawFrame();

  TTesselSheet SystemSheet{160, 80};
  TTesselSheet GlyphSheet{156, 48};
  TTesselBoard GlyphBoard{12, 12};
  TTesselSheet System2Sheet{80, 96};
  TTesselSheet GaugeBackSheet{80, 16};
  TTesselSheet FrameSheet{320, 240};
  bool TileBackground = false;
  int FontKind = 0;
  TPictureLoader LoadPicture;

 private:
  struct Glyph;
  // Finds the glyph of the character at text[at]; returns the bytes it takes and its width.
  int NextCharacter(std::string_view text, size_t at, Glyph& glyph);
  void PutGlyph(TTesselSheet& sheet, int pen, int y, const platform::GlyphBitmap& mask, int color);
  void DrawKeyed(int x, int y, const TRect& source);
  void DrawGaugeFrom(TTesselSheet& sheet, int x, int y, int fill, int top);
  void PrepareSpecialGlyphs();
  // Takes the lead-byte rule and the line-end punctuation of the text's code page.
  void UseCodePage(int codePage);
  bool IsWideStop(uint8_t lead, uint8_t trail) const;
  static uint16_t PairKey(uint8_t lead, uint8_t trail) { return static_cast<uint16_t>(lead << 8 | trail); }
  // The System sheet has its full size (it is only ever smaller after FreePixels).
  bool SystemPictureReady() const { return SystemSheet.Width() >= 160 && SystemSheet.Height() >= 80; }

  TTesselBoard& board_;
  std::unique_ptr<platform::GameFont> font_;
  int openFontKind_ = -1;
  int codePage_ = 932;                                     // the code page of the text drawn
  std::array<bool, 256> leadBytes_{};                      // the code page's lead bytes
  std::array<uint16_t, 4> wideStops_{};                    // "、", "。", "，", "．" in that code page (0: none)
  std::array<platform::GlyphBitmap, 52> specialGlyphs_{};  // EXFONT, "A".."Z" then "a".."z"
};
