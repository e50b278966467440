// The system graphic: window pieces, text with its fitting and shadow rules, the board pieces.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "graphics/GR_System.h"
#include "graphics/TestPictures.h"
#include "platform/fonts/GameFont.h"

namespace {

class SystemGraphic : public testing::Test {
 protected:
  TTesselBoard board{320, 240};
  TLcfSystemGraphic graphic{board};
  TTesselSheet sheet{320, 32};

  void SetUp() override {
    testpics::MakeSystemSheet(graphic.SystemSheet);
    testpics::MakeSystem2Sheet(graphic.System2Sheet);
    graphic.GaugeBackSheet.SetSize(80, 16);
    graphic.GaugeBackSheet.Draw(0, 0, graphic.System2Sheet, Bounds(0, 64, 80, 16));
    graphic.GaugeBackSheet.Palette = graphic.System2Sheet.Palette;
    graphic.GaugeBackSheet.UpdateColorTable();  // keyed at opacity 96 from creation
  }

  TTesselSheet Text(std::string_view text, int x = 0, int color = 0, int width = 320) {
    TTesselSheet out(width, 16);
    graphic.DrawText(out, x, 0, text, color);
    return out;
  }
  static bool Same(const TTesselSheet& a, const TTesselSheet& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::equal(a.Pixels(), a.Pixels() + a.Width() * a.Height(), b.Pixels());
  }
  static bool Blank(const TTesselSheet& s) { return s.IsRectBlank(s.BoundsRect()); }
};

TEST(GameFont, ShiftJisMapsToJisByArithmetic) {
  struct Case {
    uint8_t lead, trail;
    int jis;
  };
  const Case cases[] = {{0x81, 0x40, 0x2121}, {0x81, 0x7E, 0x215F}, {0x81, 0x80, 0x2160}, {0x81, 0x9E, 0x217E},
                        {0x82, 0x9F, 0x2421}, {0x88, 0x9F, 0x3021}, {0x9F, 0xFC, 0x5E7E}, {0xE0, 0x40, 0x5F21},
                        {0xEA, 0xA4, 0x7426}, {0x81, 0x7F, 0},      {0x41, 0x41, 0},      {0xF0, 0x40, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(platform::ShiftJisToJis(c.lead, c.trail), c.jis) << std::hex << int(c.lead) << int(c.trail);
}

TEST(GameFont, ShinonomeGivesHalfAndFullWidthGlyphs) {
  auto gothic = platform::OpenGameFont(platform::DefaultGameFontFiles(0));
  auto mincho = platform::OpenGameFont(platform::DefaultGameFontFiles(1));
  ASSERT_TRUE(gothic->HasFonts());
  platform::GlyphBitmap x, a, kanjiGothic, kanjiMincho, katakana;
  ASSERT_TRUE(gothic->Glyph("x", x));
  ASSERT_TRUE(gothic->Glyph("\x82\xa0", a));  // hiragana a
  // The two game fonts differ somewhere among the kanji.
  int differing = 0;
  for (int trail = 0x9F; trail <= 0xFC; ++trail) {
    const char kanji[2] = {'\x8a', static_cast<char>(trail)};
    ASSERT_TRUE(gothic->Glyph(std::string_view(kanji, 2), kanjiGothic));
    ASSERT_TRUE(mincho->Glyph(std::string_view(kanji, 2), kanjiMincho));
    differing += kanjiGothic != kanjiMincho;
  }
  EXPECT_GT(differing, 0);
  ASSERT_TRUE(gothic->Glyph("\xb1", katakana));  // half-width katakana a
  EXPECT_NE(x, platform::GlyphBitmap{});
  EXPECT_NE(a, platform::GlyphBitmap{});
  EXPECT_NE(katakana, platform::GlyphBitmap{});
  for (uint16_t row : x.Rows) EXPECT_LT(row, 1u << 6);  // half-width glyphs stay in 6 columns
  auto none = platform::OpenGameFont({"/nonexistent/full.pcf", "/nonexistent/half.pcf"});
  EXPECT_FALSE(none->HasFonts());
  EXPECT_FALSE(none->Glyph("x", x));
}

TEST(GameFont, PackedAndUnpackedFontFilesGiveTheSameGlyphs) {
  // The half-width efont file as Debian ships it (gzip-packed), unpacked by zlib's own tool, and
  // cut short.
  const std::string packed = "/usr/share/fonts/X11/misc/h12.pcf.gz";
  const std::string folder = std::filesystem::temp_directory_path() / ("torvel_font_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  ASSERT_EQ(std::system(("gzip -dc " + packed + " > " + folder + "/h12.pcf").c_str()), 0);
  ASSERT_EQ(std::system(("head -c 4000 " + packed + " > " + folder + "/cut.pcf.gz").c_str()), 0);
  auto fromPacked = platform::OpenGameFont({"", packed}, 1252);
  auto fromPlain = platform::OpenGameFont({"", folder + "/h12.pcf"}, 1252);
  auto fromCut = platform::OpenGameFont({"", folder + "/cut.pcf.gz"}, 1252);
  ASSERT_TRUE(fromPacked->HasFonts());
  for (const char* character : {"A", "g", "\xE9", "\xDF", "\x80"}) {
    platform::GlyphBitmap a, b;
    ASSERT_TRUE(fromPacked->Glyph(character, a));
    ASSERT_TRUE(fromPlain->Glyph(character, b));
    EXPECT_EQ(a, b) << character;
    EXPECT_NE(a, platform::GlyphBitmap{}) << character;
  }
  EXPECT_FALSE(fromCut->HasFonts());  // damaged data is no font, never a crash
  std::filesystem::remove_all(folder);
}

TEST(GameFont, ACharacterNoFontHasDrawsABox) {
  // "똠" (0x8C63) is a syllable of code page 949's extended set that the 12-pixel fonts lack;
  // "안" they have. Both are drawn, the first as a full-width box.
  auto korean = platform::OpenGameFont(platform::DefaultGameFontFiles(0, 949), 949);
  platform::GlyphBitmap missing, present;
  ASSERT_TRUE(korean->Glyph("\x8C\x63", missing));
  ASSERT_TRUE(korean->Glyph("\xBE\xC8", present));
  EXPECT_EQ(missing.Rows[1], 0x3FE);  // top edge, columns 1-9
  EXPECT_EQ(missing.Rows[10], 0x3FE);
  for (int y = 2; y < 10; ++y) EXPECT_EQ(missing.Rows[size_t(y)], 0x202) << y;  // the sides
  EXPECT_NE(present, missing);
  // Simplified Chinese: the hanzi of the title's "游戏" are drawn.
  auto chinese = platform::OpenGameFont(platform::DefaultGameFontFiles(0, 936), 936);
  platform::GlyphBitmap xi;
  ASSERT_TRUE(chinese->Glyph("\xCF\xB7", xi));  // 戏
  EXPECT_NE(xi, platform::GlyphBitmap{});
  EXPECT_NE(xi, missing);
  // What WenQuanYi lacks (the iteration mark "ヽ", 0xA963) comes from efont rather than a box.
  platform::GlyphBitmap mark;
  ASSERT_TRUE(chinese->Glyph("\xA9\x63", mark));
  EXPECT_NE(mark, missing);
  EXPECT_NE(mark, platform::GlyphBitmap{});
}

TEST(GameFont, SettingsNameOtherFontFiles) {
  EXPECT_NE(platform::DefaultGameFontFiles(0).fullWidth, platform::DefaultGameFontFiles(1).fullWidth);
  setenv("TORVEL_FONT_MINCHO", "/fonts/other.pcf", 1);
  EXPECT_EQ(platform::DefaultGameFontFiles(1).fullWidth, "/fonts/other.pcf");
  EXPECT_NE(platform::DefaultGameFontFiles(0).fullWidth, "/fonts/other.pcf");
  unsetenv("TORVEL_FONT_MINCHO");
}

TEST_F(SystemGraphic, DollarCodesAdvanceByGlyphAndByte) {
  // "$A$$x": the A glyph (12), one "$" (6), then "x".
  TTesselSheet expected(320, 16);
  graphic.DrawText(expected, 0, 0, "$A", 0);
  graphic.DrawText(expected, 12, 0, "$", 0);
  graphic.DrawText(expected, 18, 0, "x", 0);
  EXPECT_TRUE(Same(Text("$A$$x"), expected));
  EXPECT_FALSE(Blank(Text("x")));
  EXPECT_FALSE(Blank(Text("$A")));
  EXPECT_FALSE(Same(Text("$A"), Text("$B")));
  EXPECT_TRUE(Same(Text("$"), Text("$$")));
  EXPECT_TRUE(Same(Text("$1"), [&] {
    TTesselSheet s(320, 16);
    graphic.DrawText(s, 0, 0, "$", 0);
    graphic.DrawText(s, 6, 0, "1", 0);
    return s;
  }()));
  EXPECT_TRUE(Same(Text("\x01x"), Text("x", 3)));  // byte 1 is a 3-pixel space
  EXPECT_TRUE(Same(Text("\x82\xa0x"), [&] {
    TTesselSheet s(320, 16);
    graphic.DrawText(s, 0, 0, "\x82\xa0", 0);
    graphic.DrawText(s, 12, 0, "x", 0);
    return s;
  }()));
}

TEST_F(SystemGraphic, FiftyTwoDistinctSpecialGlyphs) {
  EXPECT_EQ(graphic.GlyphSheet.Width(), 156);
  EXPECT_EQ(graphic.GlyphSheet.Height(), 48);
  std::vector<std::vector<uint8_t>> seen;
  for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) {
    TTesselSheet s = Text(std::string("$") + c);
    EXPECT_FALSE(Blank(s)) << c;
    EXPECT_TRUE(s.IsRectBlank(Bounds(13, 0, 307, 16))) << c;  // 12 pixels wide, shadow one more
    std::vector<uint8_t> pixels(s.Pixels(), s.Pixels() + 320 * 16);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), pixels), 0) << c;
    seen.push_back(pixels);
  }
}

TEST_F(SystemGraphic, CharactersThatDoNotFitAreSkipped) {
  EXPECT_FALSE(Blank(Text("x", 307)));
  EXPECT_TRUE(Blank(Text("x", 308)));
  EXPECT_FALSE(Blank(Text("\x82\xa0", 301)));
  EXPECT_TRUE(Blank(Text("\x82\xa0", 302)));
  for (const char* mark : {"\x81\x41", "\x81\x42", "\x81\x43", "\x81\x44"}) {
    EXPECT_FALSE(Blank(Text(mark, 302))) << int(uint8_t(mark[1]));
    EXPECT_TRUE(Blank(Text(mark, 303)));
  }
  EXPECT_TRUE(Blank(Text("$A", 302)));
  // A skipped character still moves the pen: nothing at 308, then "x" at 314 is skipped too,
  // while in a wider sheet the same text shows both.
  EXPECT_TRUE(Blank(Text("xx", 308)));
  EXPECT_FALSE(Blank(Text("xx", 308, 0, 400)));
}

TEST_F(SystemGraphic, ColoursComeFromTheSystemPictureWithShadowBelowRight) {
  TTesselSheet s = Text("$A", 0, 13);
  const auto& mask = [&] {
    // Find the first glyph pixel from the A glyph of EXFONT.
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x)
        if (graphic.GlyphSheet.ScanLine(y)[x] != 0) return std::pair{x, y};
    return std::pair{-1, -1};
  }();
  ASSERT_GE(mask.first, 0);
  const auto [gx, gy] = mask;
  EXPECT_EQ(s.ScanLine(gy + 2)[gx], graphic.SystemSheet.ScanLine(68 + gy)[50 + gx]);
  // Every drawn pixel is either a colour-13 pattern pixel or the shadow (index 9).
  int shadows = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 320; ++x) {
      const int v = s.ScanLine(y)[x];
      if (v == 0) continue;
      shadows += v == 9;
      EXPECT_TRUE(v == 9 || (v >= 64 + 8 * 13 && v < 64 + 8 * 14)) << x << "," << y << " " << v;
    }
  EXPECT_GT(shadows, 0);

  testpics::MakeSystemSheet(graphic.SystemSheet, 0);  // shadow colour index 0: no shadow
  TTesselSheet plain = Text("$A", 0, 13);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 320; ++x) EXPECT_NE(plain.ScanLine(y)[x], 9);
}

TEST_F(SystemGraphic, WithoutFontFilesTextDrawsNoGlyphsButSpecialGlyphs) {
  graphic.SetGameFont(platform::OpenGameFont({"/nonexistent/a.pcf", "/nonexistent/b.pcf"}));
  EXPECT_TRUE(Blank(Text("abc \x82\xa0")));
  EXPECT_FALSE(Blank(Text("$a")));
}

// Text in other code pages: each code page's lead bytes decide the cell widths (6 pixels for one
// byte, 12 for two), glyphs come from the character the bytes stand for, and bytes that are no
// character show a replacement glyph without reading past the text.
TEST_F(SystemGraphic, OtherCodePagesTakeTheirOwnLeadBytesAndGlyphs) {
  auto useCodePage = [&](int codePage) {
    graphic.SetGameFont(platform::OpenGameFont(platform::DefaultGameFontFiles(0, codePage), codePage), codePage);
  };
  auto pieces = [&](std::initializer_list<std::pair<int, std::string_view>> parts) {
    TTesselSheet out(320, 16);
    for (const auto& [x, text] : parts) graphic.DrawText(out, x, 0, text, 0);
    return out;
  };
  useCodePage(949);
  // "안" is one 12-pixel character; "a" follows at 12.
  EXPECT_FALSE(Blank(Text("\xBE\xC8")));
  EXPECT_TRUE(Same(Text(std::string("\xBE\xC8") + "a"), pieces({{0, "\xBE\xC8"}, {12, "a"}})));
  // "$A" and byte 1 keep their meaning.
  EXPECT_TRUE(Same(Text("$A\x01\xBE\xC8"), pieces({{0, "$A"}, {15, "\xBE\xC8"}})));
  // A lead byte at the end and a byte that is no character draw the replacement glyph.
  const TTesselSheet lone = Text("a\xB0");
  EXPECT_FALSE(Blank(lone));
  EXPECT_FALSE(Same(lone, Text("a")));
  EXPECT_TRUE(Same(Text(std::string("\xFF") + "a"), pieces({{0, "\xFF"}, {6, "a"}})));
  EXPECT_FALSE(Blank(Text("\xFF")));

  useCodePage(1252);
  // "é" is one half-width character, never a lead byte; 0x81 is no character of 1252.
  EXPECT_TRUE(Same(Text("caf\xE9!"), pieces({{0, "caf"}, {18, "\xE9"}, {24, "!"}})));
  EXPECT_FALSE(Same(Text("\xE9"), Text("e")));
  EXPECT_FALSE(Blank(Text("\x81")));

  useCodePage(1251);
  EXPECT_TRUE(Same(Text("\xC3\xE5\xF0\xEE\xE9"), pieces({{0, "\xC3\xE5"}, {12, "\xF0\xEE"}, {24, "\xE9"}})));
}

TEST_F(SystemGraphic, StretchedBackgroundRepeatsColumnsTiledRepeatsPattern) {
  TTesselSheet target(64, 32);
  graphic.DrawWindowFill(target, 0, 0, 64, 32);
  for (int x = 0; x < 64; ++x) EXPECT_EQ(target.ScanLine(5)[x], graphic.SystemSheet.ScanLine(5)[x / 2]) << x;
  graphic.TileBackground = true;
  TTesselSheet tiled(64, 40);
  graphic.DrawWindowFill(tiled, 0, 0, 64, 40);
  for (int x = 0; x < 64; ++x) EXPECT_EQ(tiled.ScanLine(37)[x], graphic.SystemSheet.ScanLine(5)[x % 32]) << x;
}

TEST_F(SystemGraphic, TimerColonBlinksEveryHalfSecond) {
  auto colonShown = [&](int frames) {
    board.Clear();
    graphic.DrawTimer(0, 0, frames);
    return board.ScanLine(14)[16 + 3] != 0;
  };
  // Shown while frames mod 60 is at least 30.
  EXPECT_TRUE(colonShown(3599));
  EXPECT_TRUE(colonShown(3570));
  EXPECT_FALSE(colonShown(3569));
  EXPECT_FALSE(colonShown(3600));
  // 3599 frames is 00:59: digits 0, 0, 5, 9 (bars of heights 1, 1, 6, 10).
  board.Clear();
  graphic.DrawTimer(0, 0, 3599);
  auto barHeight = [&](int x) {
    int h = 0;
    for (int y = 0; y < 16; ++y) h += board.ScanLine(y)[x + 3] != 0;
    return h;
  };
  EXPECT_EQ(barHeight(0), 1);
  EXPECT_EQ(barHeight(8), 1);
  EXPECT_EQ(barHeight(24), 6);
  EXPECT_EQ(barHeight(32), 10);
  EXPECT_EQ(graphic.BackgroundColor(), 0x182878u);
}

TEST_F(SystemGraphic, WindowPiecesGolden) {
  TTesselSheet window(320, 240);
  graphic.DrawWindowBack(window, 0, 0, 160, 96);
  graphic.DrawWindowBack(window, 168, 0, 45, 29);  // sizes off the 8-pixel grid overlap
  graphic.DrawWindowBack(window, 220, 0, 16, 16);
  graphic.DrawWindowBack(window, 244, 0, 7, 40);  // too narrow for a frame
  graphic.TileBackground = true;
  graphic.DrawWindowBack(window, 168, 40, 150, 56);
  graphic.DrawWindowFrame(window, 256, 0, 60, 30);
  graphic.DrawCursor(window, Bounds(4, 8, 100, 16), 0);
  graphic.DrawCursor(window, Bounds(176, 48, 37, 21), 1);
  graphic.DrawCursor(window, Bounds(4, 30, 7, 16), 0);  // too narrow: nothing
  for (int c = 0; c < 20; ++c) graphic.DrawText(window, 8 + 150 * (c / 10), 100 + 13 * (c % 10), "Ab$A\x82\xa0", c);
  graphic.DrawText(window, 8, 28, "Torvel \x83\x65\x83\x58\x83\x67 $a$b$z", 0);
  window.Palette = graphic.SystemSheet.Palette;
  window.UpdateColorTable();
  TTesselBoard picture = testpics::BoardOf(window);
  EXPECT_EQ(testpics::CompareWithGolden(picture, "graphics/window_pieces"), "");
}

TEST_F(SystemGraphic, BoardPiecesGolden) {
  board.FillRect({0, 0, 320, 240}, 0x304050);
  graphic.DrawUpArrow(10, 10);
  graphic.DrawDownArrow(30, 10);
  graphic.DrawTimer(60, 10, 3599);
  graphic.DrawTimer(120, 10, 3570 + 3600 * 12);
  for (int n = 0; n < 16; ++n) graphic.DrawIcon(10 + 10 * n, 40, n % 4, n / 4);
  graphic.DrawAirshipShadow(200, 40, 255);
  graphic.DrawAirshipShadow(230, 40, 1020);
  for (int row = 0; row < 3; ++row) graphic.DrawGauge(40, 70 + 20 * row, 8 * row + 5, row);
  graphic.DrawGaugeBack(140, 70, 12);
  graphic.DrawGauge(140, 90, 30, 0);
  for (int k = 0; k < 4; ++k) {
    graphic.DrawAnimIcon(10 + 20 * k, 140, 20 * k);
    graphic.DrawAnimIcon2(10 + 20 * k, 160, 20 * k);
  }
  graphic.DrawNumber(120, 140, 9075);
  graphic.DrawNumber(120, 160, -42);
  graphic.FrameSheet.FillRect({0, 0, 320, 4}, 3);
  graphic.FrameSheet.Palette = graphic.SystemSheet.Palette;
  graphic.FrameSheet.Transparent = true;
  graphic.FrameSheet.UpdateColorTable();
  graphic.DrawFrame();
  EXPECT_EQ(testpics::CompareWithGolden(board, "graphics/board_pieces"), "");
}

}  // namespace

namespace {

// Sheets that no picture was loaded into hold index 0 only; being keyed from creation they draw
// nothing, so the frame flag without a Frame picture does not black out the screen.
TEST(SystemGraphicSheets, UnloadedSheetsLeaveTheBoardAlone) {
  TTesselBoard board(320, 240);
  TLcfSystemGraphic graphic(board);
  board.FillRect(Bounds(0, 0, 320, 240), 0x3050F0);
  const std::vector<uint16_t> before(board.Pixels(), board.Pixels() + 320 * 240);
  graphic.DrawFrame();
  graphic.DrawGauge(40, 40, 12, 0);
  graphic.DrawGaugeBack(40, 80, 25);
  graphic.DrawAnimIcon(100, 100, 0);
  graphic.DrawNumber(100, 140, 1234);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), board.Pixels()));
}

TEST(SystemGraphicFiles, LoadPicturesFromTheirFolders) {
  const auto dir = std::filesystem::path(TORVEL_BINARY_DIR) / "test-system-pictures";
  std::filesystem::create_directories(dir);
  testpics::WriteSystemPicture((dir / "skin.png").string());
  TTesselBoard board(320, 240);
  TLcfSystemGraphic graphic(board);
  std::vector<std::string> asked;
  graphic.LoadPicture = [&](TTesselSheet& sheet, const std::string& name, const std::string& folder, TPoint offset) {
    asked.push_back(folder + "/" + name);
    sheet.LoadFromFile((dir / (name + ".png")).string(), offset, true);
  };
  graphic.LoadPictures("skin", "skin", "");
  EXPECT_EQ(asked, (std::vector<std::string>{"System/skin", "System2/skin", "System2/skin"}));
  TTesselSheet expected;
  testpics::MakeSystemSheet(expected);
  EXPECT_TRUE(std::equal(expected.Pixels(), expected.Pixels() + 160 * 80, graphic.SystemSheet.Pixels()));
  EXPECT_EQ(graphic.System2Sheet.Width(), 80);  // cropped to its own size
  EXPECT_TRUE(graphic.System2Sheet.Transparent);
  EXPECT_EQ(graphic.GaugeBackSheet.ScanLine(0)[5], expected.ScanLine(64)[5]);
  EXPECT_EQ(graphic.GaugeBackSheet.Opacity, 96);
  EXPECT_EQ(graphic.BackgroundColor(), 0x182878u);
  EXPECT_THROW(graphic.LoadPictures("missing", "skin", ""), std::exception);
}

}  // namespace
