/*
 * Draws the title picture as palette indices and saves it as a PNG. WriteTitlePicture has
 * DrawLandscape paint the sky, stars and hills, then DrawName paints the title over them in the
 * game font, and the Canvas writes its palette and rows through TTesselPng. Each colour passed to
 * Put is looked up or added to the palette at once, so nothing is quantised, but a 257th distinct
 * colour raises std::logic_error.
 */
#include "TitlePicture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

#include "graphics/TesselPng.h"
#include "platform/CodePage.h"
#include "platform/fonts/GameFont.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kCell = 12;     // a glyph's cell; half-width characters take half of it
constexpr int kMaxScale = 3;  // the name at most three times the font's size
constexpr int kTextTop = 52;

struct Rgb {
  int r, g, b;
};

// Integer blend from a towards b by part/whole, truncated: with red 8 and 52, part 24 and whole
// 48, red is 8 + 44 * 24 / 48 = 30.
Rgb Mix(Rgb a, Rgb b, int part, int whole) {
  return {a.r + (b.r - a.r) * part / whole, a.g + (b.g - a.g) * part / whole, a.b + (b.b - a.b) * part / whole};
}

// The picture as palette indices: a game's title picture is an 8-bit one. The drawing uses few
// colours (the sky in bands), far fewer than the palette's 256.
class Canvas {
 public:
  Canvas() : pixels_(size_t(kWidth) * kHeight) {}
  void Put(int x, int y, Rgb c) {
    if (x >= 0 && y >= 0 && x < kWidth && y < kHeight) pixels_[size_t(y) * kWidth + x] = Index(c);
  }
  void Block(int x, int y, int size, Rgb c) {
    for (int dy = 0; dy < size; ++dy)
      for (int dx = 0; dx < size; ++dx) Put(x + dx, y + dy, c);
  }
  void Write(const std::string& path) const {
    TTesselPng png;
    png.SetFormat(8, kWidth, kHeight);
    for (size_t i = 0; i < colours_.size(); ++i) {
      png.Palette[i * 3] = uint8_t(colours_[i].r);
      png.Palette[i * 3 + 1] = uint8_t(colours_[i].g);
      png.Palette[i * 3 + 2] = uint8_t(colours_[i].b);
    }
    for (int y = 0; y < kHeight; ++y) std::copy_n(&pixels_[size_t(y) * kWidth], kWidth, png.Row(y));
    const std::vector<uint8_t> bytes = png.SaveToMemory();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error(path + ": cannot write");
  }

 private:
  // Linear search of the palette; a new colour is appended, so indices follow the order in which
  // colours are first drawn.
  uint8_t Index(Rgb c) {
    for (size_t i = 0; i < colours_.size(); ++i)
      if (colours_[i].r == c.r && colours_[i].g == c.g && colours_[i].b == c.b) return uint8_t(i);
    if (colours_.size() == 256) throw std::logic_error("the title picture needs more than 256 colours");
    colours_.push_back(c);
    return uint8_t(colours_.size() - 1);
  }
  std::vector<uint8_t> pixels_;
  std::vector<Rgb> colours_;
};

// A night sky darkening upwards, stars at fixed places, and two rows of hills.
void DrawLandscape(Canvas& canvas) {
  const Rgb top{8, 10, 40}, horizon{52, 60, 120};
  // y / 5 against kHeight / 5 = 48 gives 48 bands of five rows, so the sky uses at most 48
  // entries; row 120 is band 24, colour {30, 35, 80}.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) canvas.Put(x, y, Mix(top, horizon, y / 5, kHeight / 5));
  // A fixed seed makes the same 60 stars each run; x and y each take a fresh step, y stays in the
  // top 150 rows, and every fifth star is the bright colour.
  uint32_t seed = 12345;
  for (int star = 0; star < 60; ++star) {
    seed = seed * 1103515245u + 12345u;
    const int x = int((seed >> 8) % kWidth);
    seed = seed * 1103515245u + 12345u;
    const int y = int((seed >> 8) % 150);
    canvas.Put(x, y, star % 5 == 0 ? Rgb{255, 255, 220} : Rgb{170, 170, 200});
  }
  for (int x = 0; x < kWidth; ++x) {
    // Each column is filled from the far ridge (about row 170) to the bottom, in the far colour
    // above the near ridge (about row 200) and the near colour below it.
    const int far = 170 + int(12 * std::sin(x / 37.0) + 6 * std::sin(x / 13.0 + 1));
    const int near = 200 + int(10 * std::sin(x / 53.0 + 2) + 4 * std::sin(x / 17.0));
    for (int y = far; y < kHeight; ++y) canvas.Put(x, y, y < near ? Rgb{28, 48, 52} : Rgb{16, 32, 28});
  }
}

// The characters of `bytes`, each with its width in cells (1 half, 2 full).
struct Character {
  std::string bytes;
  int halves;
};

std::vector<Character> Characters(const std::string& bytes, int codePage) {
  std::vector<Character> characters;
  for (size_t at = 0; at < bytes.size();) {
    // A length of zero is taken as one byte so the walk always advances; only a two-byte character
    // counts as a full cell.
    const size_t length = std::max<size_t>(1, platform::CharacterLengthIn(codePage, bytes, at));
    characters.push_back({bytes.substr(at, length), length == 2 ? 2 : 1});
    at += length;
  }
  return characters;
}

// The name in gold with a dark shadow, each font pixel a block of `scale` pixels, centred on
// lines of at most the picture's width (a long name wraps between characters).
void DrawName(Canvas& canvas, const std::string& bytes, int codePage) {
  const std::unique_ptr<platform::GameFont> font =
      platform::OpenGameFont(platform::DefaultGameFontFiles(0, codePage), codePage);
  const std::vector<Character> characters = Characters(bytes, codePage);
  int halves = 0;
  for (const Character& character : characters) halves += character.halves;
  const int half = kCell / 2;
  // 296 pixels are available: ten half-width characters need 10 * 6 = 60 at scale 1, and 296 / 60
  // = 4 is clamped to 3; an empty name also gets scale 3.
  const int scale = std::clamp((kWidth - 24) / std::max(1, halves * half), 1, kMaxScale);
  const int perLine = std::max(1, (kWidth - 24) / (half * scale));
  std::vector<std::vector<Character>> lines(1);
  int used = 0;
  for (const Character& character : characters) {
    // An over-long line is broken before this character, unless the line is still empty, so an
    // over-wide character still lands on a line.
    if (used + character.halves > perLine && !lines.back().empty()) {
      lines.emplace_back();
      used = 0;
    }
    lines.back().push_back(character);
    used += character.halves;
  }
  // Lines past the fourth are dropped. Ten half-width characters at scale 3 are 180 pixels wide
  // and start at x = 70.
  for (size_t line = 0; line < lines.size() && line < 4; ++line) {
    int width = 0;
    for (const Character& character : lines[line]) width += character.halves * half * scale;
    int x = (kWidth - width) / 2;
    const int y = kTextTop + int(line) * (kCell + 2) * scale;
    for (const Character& character : lines[line]) {
      platform::GlyphBitmap glyph;
      // A character without font or glyph stays blank but still advances x. Pass 0 draws the
      // shadow one scaled pixel down and right; pass 1 draws the gold over it, darker towards the
      // glyph's bottom row.
      if (font && font->Glyph(character.bytes, glyph))
        for (int pass = 0; pass < 2; ++pass)
          for (int row = 0; row < kCell; ++row)
            for (int column = 0; column < kCell; ++column)
              if (glyph.Rows[row] & (1u << column)) {
                const int shift = pass == 0 ? scale : 0;
                const Rgb ink = pass == 0 ? Rgb{40, 24, 8} : Mix({255, 232, 120}, {232, 160, 40}, row, kCell);
                canvas.Block(x + column * scale + shift, y + row * scale + shift, scale, ink);
              }
      x += character.halves * half * scale;
    }
  }
}

}  // namespace

void WriteTitlePicture(const std::string& path, const std::string& titleBytes, int codePage) {
  Canvas canvas;
  DrawLandscape(canvas);
  DrawName(canvas, titleBytes, codePage);
  canvas.Write(path);
}
