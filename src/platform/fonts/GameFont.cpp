#include "platform/fonts/GameFont.h"

#include <ft2build.h>

#include "platform/CodePage.h"
#include "platform/SafeFile.h"
#include "platform/UserSettings.h"
#include FT_FREETYPE_H
#ifdef __EMSCRIPTEN__
#include "platform/web/WebPage.h"
#endif

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

constexpr const char* FontFolder = "/usr/share/fonts/X11/misc/";
// Far above any bitmap or outline font with the full-width characters of a game.
constexpr size_t MaxFontBytes = size_t(64) << 20;

// A font file named in the user's settings (or its environment override), else the default.
std::string FromSettings(const char* key, const std::string& fallback) {
  const std::string value = ReadUserSetting(key);
  return value.empty() ? fallback : value;
}

// A gzip-packed font (".pcf.gz") unpacked whole, once, within the size cap: FreeType reading
// the packed stream itself unpacks from the start again at every backward seek, which made the
// first drawing of a CJK glyph cost milliseconds. Empty when the data is damaged or too large.
std::vector<uint8_t> Gunzipped(const std::vector<uint8_t>& packed) {
  z_stream stream{};
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return {};
  std::vector<uint8_t> out(std::min(MaxFontBytes, std::max<size_t>(packed.size() * 4, 1 << 16)));
  stream.next_in = const_cast<Bytef*>(packed.data());
  stream.avail_in = static_cast<uInt>(packed.size());
  int status = Z_OK;
  while (status == Z_OK) {
    if (stream.total_out == out.size()) {
      if (out.size() >= MaxFontBytes) break;
      out.resize(std::min(MaxFontBytes, out.size() * 2));
    }
    stream.next_out = out.data() + stream.total_out;
    stream.avail_out = static_cast<uInt>(out.size() - stream.total_out);
    status = inflate(&stream, Z_NO_FLUSH);
  }
  const size_t size = stream.total_out;
  inflateEnd(&stream);
  if (status != Z_STREAM_END) return {};
  out.resize(size);
  return out;
}

// The bytes of a font file, read the safe way (a regular file, opened without blocking, within a
// size cap) and unpacked when gzip-packed; empty when the file is missing, refused or damaged.
std::vector<uint8_t> ReadFontFile(const std::string& path) {
  if (path.empty()) return {};
#ifdef __EMSCRIPTEN__
  // The page packs no fonts: the ones of the game's code page are downloaded when first opened.
  if (path.rfind(FontFolder, 0) == 0)
    FetchSiteFileOnce("fonts/" + path.substr(std::string_view(FontFolder).size()), path);
#endif
  std::vector<uint8_t> bytes;
  try {
    bytes = ReadRegularFile(path, MaxFontBytes);
  } catch (const EFileRefused&) {
    return {};
  }
  const bool gzipped = bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B;
  return gzipped ? Gunzipped(bytes) : bytes;
}

// One FreeType face at 12 pixels with the charmap chosen: the JIS-coded one (encoding none)
// when present, else Unicode. The face reads from the file's bytes held here, so FreeType never
// opens a path itself.
class FontFace {
 public:
  FontFace(FT_Library library, const std::string& path) : bytes_(ReadFontFile(path)) {
    if (bytes_.empty() ||
        FT_New_Memory_Face(library, bytes_.data(), static_cast<FT_Long>(bytes_.size()), 0, &face_) != 0) {
      face_ = nullptr;
      return;
    }
    if (face_->num_fixed_sizes > 0) {
      int best = 0;
      for (int i = 0; i < face_->num_fixed_sizes; ++i)
        if (std::abs(face_->available_sizes[i].height - 12) < std::abs(face_->available_sizes[best].height - 12))
          best = i;
      FT_Select_Size(face_, best);
    } else {
      FT_Set_Pixel_Sizes(face_, 0, 12);
    }
    for (int i = 0; i < face_->num_charmaps; ++i)
      if (face_->charmaps[i]->encoding == FT_ENCODING_NONE) {
        FT_Set_Charmap(face_, face_->charmaps[i]);
        jisCoded_ = true;
        return;
      }
    FT_Select_Charmap(face_, FT_ENCODING_UNICODE);
  }
  ~FontFace() {
    if (face_) FT_Done_Face(face_);
  }
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  bool Open() const { return face_ != nullptr; }
  bool JisCoded() const { return jisCoded_; }

  // Renders the character with this code of the face's charmap into the cell.
  bool Render(unsigned long code, GlyphBitmap& glyph) {
    if (!face_) return false;
    const FT_UInt index = FT_Get_Char_Index(face_, code);
    if (index == 0) return false;
    if (FT_Load_Glyph(face_, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return false;
    const FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    const int ascent = static_cast<int>(face_->size->metrics.ascender >> 6);
    const int left = slot->bitmap_left, top = ascent - slot->bitmap_top;
    glyph = {};
    for (unsigned y = 0; y < bitmap.rows; ++y) {
      const int cy = top + static_cast<int>(y);
      if (cy < 0 || cy >= 12) continue;
      const unsigned char* row = bitmap.buffer + static_cast<long>(y) * bitmap.pitch;
      for (unsigned x = 0; x < bitmap.width; ++x) {
        const int cx = left + static_cast<int>(x);
        const bool on = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] >> (7 - (x & 7))) & 1 : row[x] >= 128;
        if (on && cx >= 0 && cx < 12) glyph.Rows[cy] |= static_cast<uint16_t>(1u << cx);
      }
    }
    return true;
  }

 private:
  std::vector<uint8_t> bytes_;  // must outlive face_
  FT_Face face_ = nullptr;
  bool jisCoded_ = false;
};

// A box the size of a half-width cell: the glyph of bytes that are no character of the game's
// code page when the fonts have no replacement character.
GlyphBitmap BoxGlyph() {
  GlyphBitmap box;
  box.Rows[2] = box.Rows[10] = 0x1F;
  for (int y = 3; y < 10; ++y) box.Rows[y] = 0x11;
  return box;
}

// A box the size of a full-width cell: a character of the code page that no font has (rare
// Hangul syllables, extended hanzi), shown so that the player sees a letter is there.
GlyphBitmap FullWidthBoxGlyph() {
  GlyphBitmap box;
  box.Rows[1] = box.Rows[10] = 0x3FE;
  for (int y = 2; y < 10; ++y) box.Rows[y] = 0x202;
  return box;
}

class FreeTypeGameFont final : public GameFont {
 public:
  FreeTypeGameFont(const GameFontFiles& files, int codePage) : codePage_(codePage) {
    if (FT_Init_FreeType(&library_) != 0) {
      library_ = nullptr;
      return;
    }
    full_ = std::make_unique<FontFace>(library_, files.fullWidth);
    half_ = std::make_unique<FontFace>(library_, files.halfWidth);
    fallbackFile_ = files.fallback;
  }
  ~FreeTypeGameFont() override {
    full_.reset();
    half_.reset();
    fallback_.reset();
    if (library_) FT_Done_FreeType(library_);
  }

  bool HasFonts() const override { return (full_ && full_->Open()) || (half_ && half_->Open()); }

  bool Glyph(std::string_view character, GlyphBitmap& glyph) override {
    if (character.empty() || character.size() > 2 || !library_) return false;
    Entry* entry = nullptr;
    if (character.size() == 1) {
      // Single bytes, a line's every character in single-byte code pages: a table, no hashing.
      entry = &singleBytes_[static_cast<uint8_t>(character[0])];
    } else {
      const auto key =
          static_cast<uint16_t>(static_cast<uint8_t>(character[0]) << 8 | static_cast<uint8_t>(character[1]));
      entry = &cache_[key];
    }
    if (!entry->known) {
      entry->present = Render(character, entry->glyph);
      entry->known = true;
    }
    glyph = entry->glyph;
    return entry->present;
  }

 private:
  struct Entry {
    GlyphBitmap glyph;
    bool present = false;
    bool known = false;  // rendered (or found missing) already
  };

  bool RenderWith(FontFace& face, std::string_view character, GlyphBitmap& glyph) {
    if (!face.Open()) return false;
    if (!face.JisCoded()) {
      const unsigned long code = DecodeCharacter(codePage_, character);
      return code != 0 && face.Render(code, glyph);
    }
    if (codePage_ != 932) return false;  // JIS codes reach Shift-JIS text only
    if (character.size() == 2) {
      const int jis = ShiftJisToJis(static_cast<uint8_t>(character[0]), static_cast<uint8_t>(character[1]));
      return jis != 0 && face.Render(static_cast<unsigned long>(jis), glyph);
    }
    return face.Render(static_cast<uint8_t>(character[0]), glyph);  // JIS X 0201 is Shift-JIS's byte
  }

  bool Render(std::string_view character, GlyphBitmap& glyph) {
    // Bytes that are no character of the code page show a replacement glyph, except in
    // Shift-JIS games, which have always shown nothing there.
    if (codePage_ != 932 && DecodeCharacter(codePage_, character) == 0) {
      if (!Replacement(glyph)) glyph = BoxGlyph();
      return true;
    }
    FontFace& first = character.size() == 2 ? *full_ : *half_;
    FontFace& second = character.size() == 2 ? *half_ : *full_;
    if (RenderWith(first, character, glyph)) return true;
    // A half-width font rarely has full-width glyphs, but a single Unicode font may serve both.
    if (!second.JisCoded() && RenderWith(second, character, glyph)) return true;
    // The fallback's private-use glyphs mean its own characters, not the code page's.
    const char32_t code = DecodeCharacter(codePage_, character);
    const bool privateUse = code >= 0xE000 && code <= 0xF8FF;
    if (character.size() == 2 && !fallbackFile_.empty() && !privateUse) {
      if (!fallback_) fallback_ = std::make_unique<FontFace>(library_, fallbackFile_);
      if (!fallback_->JisCoded() && RenderWith(*fallback_, character, glyph)) return true;
    }
    // A character of the code page that no font has still shows, as a box.
    if (codePage_ != 932 && character.size() == 2 && HasFonts()) {
      glyph = FullWidthBoxGlyph();
      return true;
    }
    return false;
  }

  // U+FFFD from either face; false when neither has it.
  bool Replacement(GlyphBitmap& glyph) {
    for (FontFace* face : {half_.get(), full_.get()})
      if (face->Open() && !face->JisCoded() && face->Render(0xFFFD, glyph)) return true;
    return false;
  }

  int codePage_;
  FT_Library library_ = nullptr;
  std::unique_ptr<FontFace> full_, half_;
  std::string fallbackFile_;
  std::unique_ptr<FontFace> fallback_;  // opened at the first character the others lack
  std::array<Entry, 256> singleBytes_{};
  std::unordered_map<uint16_t, Entry> cache_;
};

}  // namespace

int ShiftJisToJis(uint8_t lead, uint8_t trail) {
  if (!IsShiftJisLead(lead) || trail < 0x40 || trail == 0x7F || trail > 0xFC) return 0;
  int row = lead >= 0xE0 ? lead - 0xC1 : lead - 0x81;  // pairs of JIS rows
  int high, low;
  if (trail >= 0x9F) {
    high = row * 2 + 0x22;
    low = trail - 0x7E;
  } else {
    high = row * 2 + 0x21;
    low = trail - (trail >= 0x80 ? 0x20 : 0x1F);
  }
  if (high > 0x7E) return 0;  // user-defined area beyond JIS X 0208
  return high << 8 | low;
}

GameFontFiles DefaultGameFontFiles(int fontKind, int codePage) {
  const std::string folder = FontFolder;
  GameFontFiles files;
  if (codePage != 932) {
    // One Unicode font in two widths covers Latin, Cyrillic, Hangul and hanzi alike; WenQuanYi
    // draws simplified hanzi better (the strokes of 戏, 续, 离, 图 stay apart at 12 pixels).
    const std::string wenQuanYi = "wenquanyi_9pt.pcf", efont = "f12.pcf.gz";
    const bool simplified = codePage == 936;
    files.fullWidth =
        FromSettings(fontKind == 0 ? "Font_Gothic" : "Font_Mincho", folder + (simplified ? wenQuanYi : efont));
    files.halfWidth = FromSettings("Font_HalfWidth", folder + "h12.pcf.gz");
    // Each of the two has hanzi the other lacks.
    if (IsDoubleByteCodePage(codePage)) files.fallback = folder + (simplified ? efont : wenQuanYi);
    return files;
  }
  files.fullWidth = fontKind == 0 ? FromSettings("Font_Gothic", folder + "shnmk12.pcf.gz")
                                  : FromSettings("Font_Mincho", folder + "shnmk12min.pcf.gz");
  files.halfWidth = FromSettings("Font_HalfWidth", folder + "shnm6x12r.pcf.gz");
  return files;
}

std::string MissingFontsMessage(const GameFontFiles& files) {
#ifdef __EMSCRIPTEN__
  return "No font for the game's text could be read (tried " + files.fullWidth + " and " + files.halfWidth +
         ").\n\nThe page downloads its fonts from the site when a game needs them: check the connection and "
         "reload the page.";
#else
  return "No font for the game's text could be read (tried " + files.fullWidth + " and " + files.halfWidth +
         ").\n\nInstall Debian's xfonts-shinonome package (xfonts-efont-unicode for games in other code pages than "
         "932, xfonts-wqy for simplified Chinese), or name 12-pixel font files as Font_Gothic, "
         "Font_Mincho and Font_HalfWidth in the [TORVELKIT] section of " +
         UserSettingsPath() + " (or in TORVEL_FONT_GOTHIC, TORVEL_FONT_MINCHO and TORVEL_FONT_HALFWIDTH).";
#endif
}

std::unique_ptr<GameFont> OpenGameFont(const GameFontFiles& files, int codePage) {
  return std::make_unique<FreeTypeGameFont>(files, codePage);
}

}  // namespace platform
