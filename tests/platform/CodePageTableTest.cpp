// The web build's code-page tables: made from the desktop's converter and read back from their
// file, they convert every character and text exactly as the converter does.
#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "platform/CodePageTable.h"
#include "platform/TextCodec.h"

using namespace platform;

namespace {

CodePageTable ThroughFile(int codePage) {
  const std::vector<uint8_t> bytes = CodePageTable::FromConverter(codePage).Serialize();
  EXPECT_EQ(bytes.size(), CodePageTable::FileBytes);
  return CodePageTable::Parse(codePage, bytes).value();
}

TEST(CodePageTable, EveryCharacterConvertsAsTheConverterDoes) {
  for (int codePage : SupportedCodePages()) {
    const CodePageTable table = ThroughFile(codePage);
    int characters = 0;
    for (int first = 0; first < 256; ++first) {
      for (int second = -1; second < 256; ++second) {
        std::string bytes(1, static_cast<char>(first));
        if (second >= 0) bytes += static_cast<char>(second);
        ASSERT_EQ(table.ToUtf8(bytes), ToUtf8(codePage, bytes)) << codePage << " " << first << " " << second;
        ASSERT_EQ(table.Decode(bytes), DecodeCharacter(codePage, bytes)) << codePage << " " << first << " " << second;
        characters += table.Decode(bytes) != 0;
        if (second < 0 && !IsLeadByte(codePage, uint8_t(first))) break;
      }
    }
    // Each page has its characters: a table of "none" would pass the comparison above only if
    // the converter were missing too.
    EXPECT_GT(characters, IsDoubleByteCodePage(codePage) ? 7000 : 200) << codePage;
    for (char32_t code = 0; code < 0x10000; ++code) {
      if (code >= 0xD800 && code <= 0xDFFF) continue;
      std::string utf8;
      AppendUtf8(utf8, code);
      ASSERT_EQ(table.FromUtf8(utf8), FromUtf8(codePage, utf8)) << codePage << " U+" << std::hex << uint32_t(code);
    }
  }
}

TEST(CodePageTable, TextsAndMalformedUtf8AsTheConverter) {
  const CodePageTable japanese = ThroughFile(932), korean = ThroughFile(949), western = ThroughFile(1252);
  const struct {
    const CodePageTable& table;
    std::string text;
  } games[] = {
      {japanese, "CharSet/\x97\x45\x8E\xD2.png"},  // 勇者, its second byte '\x45' an ASCII letter
      {japanese, "\x83\x5C\x83\x7B\x5C"},          // ソボ\: second bytes that are '\' and '{'
      {japanese, "\x82\xA0\x82"},                  // a lead byte at the end
      {korean, "\xC5\xBE \xB8\xB6\xC0\xBB"},       // 탑 마을
      {korean, "\x81\x41\xFE"},                    // an extended Hangul syllable, a cut lead byte
      {western, "Caf\xE9 \x80\x81"},               // 0x81 is no character
  };
  for (const auto& game : games) EXPECT_EQ(game.table.ToUtf8(game.text), ToUtf8(game.table.CodePage(), game.text));
  for (std::string utf8 : {"\xC0\xAF", "\xED\xA0\x80", "\xE3\x81", "\xF0\x9F\x98\x80", "\xFF", "caf\xC3\xA9"})
    EXPECT_EQ(western.FromUtf8(utf8), FromUtf8(1252, utf8)) << utf8;
}

TEST(CodePageTable, RefusesAnotherPagesOrACutFile) {
  const std::vector<uint8_t> bytes = CodePageTable::FromConverter(1251).Serialize();
  EXPECT_FALSE(CodePageTable::Parse(1250, bytes));
  EXPECT_FALSE(CodePageTable::Parse(1251, std::span(bytes).first(bytes.size() - 1)));
  EXPECT_TRUE(CodePageTable::Parse(1251, bytes));
}

}  // namespace
