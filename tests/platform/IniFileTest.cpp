// Reading and updating ini files the way the games' ini files are read.
#include <gtest/gtest.h>

#include "platform/IniFile.h"

using platform::IniFile;
using platform::ParseIniInteger;
using platform::WithIniValue;

TEST(IniFileTest, ValuesAreReadWholeWithoutInlineCommentsOrContinuations) {
  const std::string longPath = "/games/" + std::string(400, 'p');
  const IniFile ini = IniFile::Parse(
      "\xEF\xBB\xBF; a comment line\r\n"
      "[Game]\r\n"
      "Path=" +
      longPath +
      "\r\n"
      "Title = Rock; Roll \r\n"
      "  Indented=own key\n"
      "Quoted=\"  spaced  \"\n"
      "Single='x'\n"
      "Half=\"open\n"
      "Twice=first\n"
      "twice=second\n"
      "NoEquals\n"
      "[other]\n"
      "Title=Other\n");
  struct {
    const char* section;
    const char* key;
    std::optional<std::string> value;
  } cases[] = {
      {"Game", "Path", longPath},      {"Game", "Title", "Rock; Roll"},
      {"GAME", "indented", "own key"}, {"Game", "Quoted", "  spaced  "},
      {"Game", "Single", "x"},         {"Game", "Half", "\"open"},
      {"Game", "Twice", "first"},      {"Game", "NoEquals", std::nullopt},
      {"Other", "title", "Other"},     {"Missing", "Title", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ini.Value(c.section, c.key), c.value) << c.key;
}

TEST(IniFileTest, IntegersAreTheLeadingNumberAndMustFitIn32Bits) {
  struct {
    const char* text;
    std::optional<int> value;
  } cases[] = {
      {"1", 1},
      {" -12 ", -12},
      {"0x1F", 31},
      {"0X10", 16},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"4294967297", std::nullopt},
      {"2147483648", std::nullopt},
      {"0x100000000", std::nullopt},
      // The digits at the start make the number; what follows them is not read.
      {"12abc", 12},
      {"1 ; carries everything", 1},
      {"1.0", 1},
      {"0x1Fg", 31},
      {"", std::nullopt},
      {"0x", 0},
      {"; 1", std::nullopt},
      {"--1", std::nullopt},
      {"yes", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseIniInteger(c.text), c.value) << c.text;
}

TEST(IniFileTest, SettingAValueKeepsEveryOtherLine) {
  const std::string text =
      "; my settings\n[Fonts]\nGothic=/f/a.pcf\n\n[TORVELKIT]\nSoundFont=/sf.sf2\nPath=old\n\n"
      "[Later]\nPath=keep\n";
  EXPECT_EQ(WithIniValue(text, "torvelkit", "path", "new"),
            "; my settings\n[Fonts]\nGothic=/f/a.pcf\n\n[TORVELKIT]\nSoundFont=/sf.sf2\npath=new\n\n"
            "[Later]\nPath=keep\n");
  // A new key goes at the end of its section, before the blank lines that end it.
  EXPECT_EQ(WithIniValue("[A]\nx=1\n\n[B]\n", "A", "y", "2"), "[A]\nx=1\ny=2\n\n[B]\n");
  // A new section goes at the end; a last line without its line break keeps its text.
  EXPECT_EQ(WithIniValue("[A]\nx=1", "B", "y", "2"), "[A]\nx=1\n\n[B]\ny=2\n");
  EXPECT_EQ(WithIniValue("", "B", "y", "2"), "[B]\ny=2\n");
  // Values that reading would change come back unchanged.
  for (const std::string value : {" padded ", "\"quoted\"", "a;b", ""}) {
    const IniFile ini = IniFile::Parse(WithIniValue(text, "TORVELKIT", "Path", value));
    EXPECT_EQ(ini.Value("TORVELKIT", "Path"), value);
    EXPECT_EQ(ini.Value("Fonts", "Gothic"), "/f/a.pcf");
  }
}
