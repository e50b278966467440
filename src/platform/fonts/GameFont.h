#pragma once
// The game's text fonts: 12-pixel bitmap glyphs for the characters of the game's code page, read
// through FreeType. For Shift-JIS games (code page 932) the Shinonome fonts of the desktop are
// used by default (gothic for the first game font, mincho for the second; a 6-pixel-wide font
// for half-width characters). Their charmaps are coded in JIS X 0208 and JIS X 0201, reached
// from Shift-JIS by arithmetic. Games in other code pages use the efont Unicode fonts (12 pixels
// full width, 6 pixels half width); a font with a Unicode charmap is reached through the C
// library's converter for the code page.
//
// Other font files may be named in the user's settings (platform/UserSettings.h): keys
// Font_Gothic and Font_Mincho (full-width glyphs of the two game fonts) and Font_HalfWidth, or
// their environment overrides TORVEL_FONT_GOTHIC, TORVEL_FONT_MINCHO, TORVEL_FONT_HALFWIDTH.
// A font file is read the safe way (regular files only, without blocking, within a size cap). A
// missing or unreadable file of one of the two is not an error: its characters simply have no
// glyph. When neither can be read there is no text at all, which the game does not run without.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// A 12 x 12 one-bit glyph: bit x of Rows[y] is the pixel (x, y), x = 0 the left column.
struct GlyphBitmap {
  std::array<uint16_t, 12> Rows{};
  bool operator==(const GlyphBitmap&) const = default;
};

struct GameFontFiles {
  std::string fullWidth;  // JIS X 0208 glyphs (or Unicode)
  std::string halfWidth;  // JIS X 0201 glyphs (or Unicode)
  // A Unicode font asked for the two-byte characters the first two lack (hanzi beyond efont's,
  // for example), opened when first needed; empty: none.
  std::string fallback = {};
};

class GameFont {
 public:
  virtual ~GameFont() = default;
  // The glyph of one character given as its bytes in the font's code page (one byte for
  // half-width, two for full-width), drawn at the top-left of the 12 x 12 cell. False when no
  // font has it. Outside code page 932, bytes that are no character of the code page give the
  // replacement glyph (U+FFFD, or a box when the fonts lack it). Glyphs are cached, so repeated
  // characters cost a table look-up.
  virtual bool Glyph(std::string_view character, GlyphBitmap& glyph) = 0;
  // True when at least one font file could be opened.
  virtual bool HasFonts() const = 0;
};

// The files of a game font: 0 the first (gothic), anything else the second (mincho). The
// user's settings come first, then the Shinonome files of the desktop for code page 932, else
// the efont Unicode files.
GameFontFiles DefaultGameFontFiles(int fontKind, int codePage = 932);
// Opens the given files for text in `codePage` (platform/CodePage.h); never raises.
std::unique_ptr<GameFont> OpenGameFont(const GameFontFiles& files, int codePage = 932);
// What to tell the player when none of `files` could be read: the files tried, the package that
// has the default fonts and the settings that name others.
std::string MissingFontsMessage(const GameFontFiles& files);

// Shift-JIS double-byte character to its JIS X 0208 code (0x2121..0x7E7E); 0 when the bytes
// are not a double-byte character.
int ShiftJisToJis(uint8_t lead, uint8_t trail);
// True for a Shift-JIS lead byte.
inline bool IsShiftJisLead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace platform
