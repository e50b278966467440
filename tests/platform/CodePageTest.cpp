// Code pages: lead bytes, conversion through the C library, detection from a game's texts, and
// the message for a code page the player does not read.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/CodePage.h"
#include "platform/CodePageDetector.h"
#include "platform/TextCodec.h"

using namespace platform;

namespace {

TEST(CodePage, LeadBytesFollowEachCodePage) {
  struct Case {
    int codePage;
    uint8_t byte;
    bool lead;
  } cases[] = {
      {932, 0x81, true},   {932, 0x9F, true},   {932, 0xA0, false},  {932, 0xB1, false},  // half-width kana
      {932, 0xE0, true},   {932, 0xFC, true},   {932, 0xFD, false},  {936, 0x81, true},  {936, 0xA0, true},
      {936, 0xFE, true},   {936, 0xFF, false},  {949, 0xB0, true},   {950, 0xA4, true},  {950, 0x80, false},
      {1252, 0xE9, false}, {1251, 0xCF, false}, {1250, 0x9A, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsLeadByte(c.codePage, c.byte), c.lead) << c.codePage << " " << int(c.byte);
  // A lead byte at the end of the text is one byte long: nothing past the text is read.
  EXPECT_EQ(CharacterLengthIn(949, "a\xB0", 1), 1u);
  EXPECT_EQ(CharacterLengthIn(949, "\xB0\x5C", 0), 2u);
  EXPECT_EQ(CharacterLengthIn(1252, "\xE9\x41", 0), 1u);
}

TEST(CodePage, ConvertsEachCodePageToUtf8AndBack) {
  struct Case {
    int codePage;
    const char* bytes;
    const char* utf8;
  } cases[] = {
      {932, "\x82\xA0\x83\x41", "あア"},   {1252, "caf\xE9 \x80", "café €"},
      {1250, "\x9Aplh\xE1\xF8", "šplhář"}, {1251, "\xCF\xF0\xE8\xE2\xE5\xF2", "Привет"},
      {936, "\xC4\xE3\xBA\xC3", "你好"},   {949, "\xBE\xC8\xB3\xE7", "안녕"},
      {950, "\xA7\x41\xA6\x6E", "你好"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToUtf8(c.codePage, c.bytes), std::optional<std::string>(c.utf8)) << c.codePage;
    EXPECT_EQ(FromUtf8(c.codePage, c.utf8), std::optional<std::string>(c.bytes)) << c.codePage;
  }
  EXPECT_EQ(DecodeCharacter(949, "\xBE\xC8"), U'안');
  EXPECT_EQ(DecodeCharacter(1251, "\xC0"), U'А');
  // Bytes that are no character of the code page.
  EXPECT_FALSE(ToUtf8(1252, "\x81"));
  EXPECT_EQ(DecodeCharacter(1252, "\x81"), 0u);
  EXPECT_EQ(DecodeCharacter(949, "\xB0"), 0u);  // a lead byte alone
  EXPECT_FALSE(FromUtf8(1251, "日本"));
}

std::vector<std::string> In(int codePage, std::initializer_list<const char*> utf8) {
  std::vector<std::string> texts;
  for (const char* text : utf8) texts.push_back(FromUtf8(codePage, text).value());
  return texts;
}

TEST(CodePage, DetectionPicksTheCodePageTheTextsReadBestIn) {
  struct Case {
    const char* what;
    int codePage;
    std::vector<std::string> texts;
  } cases[] = {
      {"Japanese", 932,
       In(932, {"勇者", "はじめから", "つづきから", "ゲームをやめる", "ポーション", "スライムがあらわれた！"})},
      {"French", 1252, In(1252, {"Épée", "Nouvelle partie", "Vous êtes arrivé à la forêt.", "Crème brûlée"})},
      {"German", 1252, In(1252, {"Schwert", "Größe", "Zurück zum Anfang", "Tür öffnen"})},
      {"Czech", 1250, In(1250, {"Meč", "Nová hra", "Příliš žluťoučký kůň úpěl ďábelské ódy.", "Štít"})},
      {"Russian", 1251, In(1251, {"Меч", "Новая игра", "Съешь же ещё этих мягких французских булок.", "Щит"})},
      {"Korean", 949, In(949, {"검", "새 게임", "몬스터가 나타났다!", "다람쥐 헌 쳇바퀴에 타고파.", "방패"})},
      {"Simplified Chinese", 936, In(936, {"剑", "新游戏", "怪物出现了！", "我们的国家", "这是一个好人"})},
      {"Traditional Chinese", 950, In(950, {"劍", "新遊戲", "怪物出現了！", "我們的國家", "這是一個好人"})},
      // Single words and lines that once went to the wrong code page.
      {"curly apostrophe", 1252, In(1252, {"Hero’s Sword"})},
      {"Spanish question", 1252, In(1252, {"¿Dónde está la posada?"})},
      {"French word", 1252, In(1252, {"Forêt"})},
      {"French name", 1252, In(1252, {"Château"})},
      {"Spanish word", 1252, In(1252, {"Señor"})},
      {"Swedish word", 1252, In(1252, {"Ångström"})},
      {"Hungarian name", 1250, In(1250, {"Kereskedő"})},
      {"Polish capitals", 1250, In(1250, {"NÓŻ"})},
      {"Russian word", 1251, In(1251, {"Меч"})},
      {"one hanzi", 936, In(936, {"剑"})},
      {"Chinese name", 936, In(936, {"李明"})},
      {"one Hangul syllable", 949, In(949, {"검"})},
      {"English menus, half-width kana names", 932, In(932, {"New Game", "Items", "ｱﾚｯｸｽ", "ﾎﾟｰｼｮﾝ"})},
      {"ASCII only", 932, {"Hero", "New Game", "Potion"}},
      {"nothing", 932, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(DetectCodePage(c.texts), c.codePage) << c.what;
}

TEST(CodePage, AStrayAccentDoesNotTurnAJapaneseGameWestern) {
  auto texts = In(932, {"勇者", "はじめから", "つづきから", "ゲームをやめる", "ポーション"});
  texts.push_back("Caf\xE9");  // one Western name among Japanese texts
  EXPECT_EQ(DetectCodePage(texts), 932);
}

TEST(CodePage, DetectionScoresABoundedAmountOfText) {
  // A game whose texts never decide between 1252 and 1250 ("été" reads the same in both) is
  // scored up to the cap, and then no further: its start-up cost does not grow with its size.
  CodePageDetector detector;
  const std::string tie = FromUtf8(1252, "Il a été aimé.").value();
  size_t added = 0;
  while (!detector.IsFull()) {
    detector.Add(tie);
    added += tie.size();
  }
  EXPECT_GE(added, CodePageDetector::MaxScoredBytes);
  EXPECT_LT(added, CodePageDetector::MaxScoredBytes + tie.size() + 1);
  const int before = detector.Guess();
  for (int i = 0; i < 100; ++i) detector.Add(FromUtf8(1251, "Съешь же ещё этих мягких булок").value());
  EXPECT_EQ(detector.Guess(), before);
  EXPECT_EQ(before, 1252);  // the tie goes to the earlier code page
}

TEST(CodePage, UnsupportedCodePagesAreRefusedWithTheListOfSupportedOnes) {
  EXPECT_THROW(SetGameCodePage(1253), std::invalid_argument);
  EXPECT_EQ(GameCodePage(), 932);
  const std::string message = UnsupportedCodePageMessage(1253);
  for (int codePage : {1253, 932, 1252, 1250, 1251, 936, 949, 950})
    EXPECT_NE(message.find(std::to_string(codePage)), std::string::npos) << codePage;
  EXPECT_THROW(ToUtf8(437, "a"), std::invalid_argument);
}

TEST(CodePage, LettersFoldPerCharacter) {
  EXPECT_EQ(FoldUtf8Case("ÉLODIE Straße"), "élodie straße");
  EXPECT_EQ(FoldUtf8Case("ГЕРОЙ Ёж"), "герой ёж");
  EXPECT_EQ(FoldUtf8Case("ҐАНОК ЇЖАК ЄВА ЎЗЯЦЦЕ ЂУРА ЉУБА ЊЕГОШ ЋЕЛИЈА ЏАК"),
            "ґанок їжак єва ўзяцце ђура љуба његош ћелија џак");
  EXPECT_EQ(FoldUtf8Case("ŁÓDŹ ŠŤŽ Ÿ"), "łódź šťž ÿ");
  EXPECT_EQ(FoldUtf8Case("영웅 勇者"), "영웅 勇者");
}

}  // namespace
