// Korean names typed jamo by jamo: composed into syllables as a Korean keyboard does, in code
// page 949, within the name's bytes.
#include <gtest/gtest.h>

#include <string>

#include "platform/CodePage.h"
#include "scenes/HangulInput.h"

namespace {

// The name (UTF-8) after typing `jamo` from an empty one; "refused" when a jamo was refused.
std::string Typed(std::u32string_view jamo, size_t maxBytes = 12) {
  std::string name;
  for (char32_t c : jamo) {
    const auto next = TypeHangulJamo(name, c, maxBytes);
    if (!next) return "refused";
    name = *next;
  }
  return platform::ToUtf8(949, name).value_or("not 949");
}

TEST(HangulInput, JamoComposeIntoSyllables) {
  struct {
    std::u32string_view jamo;
    const char* name;
  } cases[] = {
      {U"ㅎㅏㄴㄱㅡㄹ", "한글"},  // a final consonant moves on when a vowel follows
      {U"ㅁㅣㄴㅈㅜㄴ", "민준"},  // a name
      {U"ㄱㅗㅏ", "과"},          // vowels that combine
      {U"ㅇㅡㅣㅅㅏ", "의사"},
      {U"ㄷㅏㄹㄱ", "닭"},      // finals that combine
      {U"ㄷㅏㄹㄱㅏ", "달가"},  // and split again before a vowel
      {U"ㅇㅓㅂㅅㅓ", "업서"},
      {U"ㄸㅏㄸ", "따ㄸ"},  // ㄸ is never a final
      {U"ㅏ", "ㅏ"},        // a vowel alone stays a jamo
      {U"ㄱㄴ", "ㄱㄴ"},
      {U"ㄱㅣㅁㅂㅏㅂㅓㄱㅇㅡㄹ", "김바벅을"},
  };
  for (const auto& c : cases) EXPECT_EQ(Typed(c.jamo), c.name) << c.name;
}

TEST(HangulInput, TheNameStaysWithinItsBytes) {
  // Six syllables are twelve bytes in 949; a seventh is refused, but a final consonant that
  // joins the last syllable still fits.
  EXPECT_EQ(Typed(U"ㄱㅏㄴㅏㄷㅏㄹㅏㅁㅏㅂㅏ"), "가나다라마바");
  EXPECT_EQ(Typed(U"ㄱㅏㄴㅏㄷㅏㄹㅏㅁㅏㅂㅏㅇ"), "가나다라마방");
  EXPECT_EQ(Typed(U"ㄱㅏㄴㅏㄷㅏㄹㅏㅁㅏㅂㅏㅅㅏ"), "refused");
  EXPECT_EQ(Typed(U"ㄱㅏㄴ", 2), "간");
  EXPECT_EQ(Typed(U"ㄱㅏㄴㅏ", 2), "refused");
  // What is not a jamo is no typing at all.
  EXPECT_FALSE(TypeHangulJamo("", U'a', 12));
}

}  // namespace
