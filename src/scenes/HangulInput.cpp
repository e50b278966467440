#include "scenes/HangulInput.h"

#include <array>

#include "platform/CodePage.h"
#include "platform/TextCodec.h"

namespace {

constexpr int kCodePage = 949;
constexpr char32_t kFirstSyllable = 0xAC00;
constexpr int kVowelCount = 21, kFinalCount = 28;

// The jamo of a syllable's parts, in the order of Unicode's syllable arithmetic.
constexpr std::u32string_view kInitials = U"ㄱㄲㄴㄷㄸㄹㅁㅂㅃㅅㅆㅇㅈㅉㅊㅋㅌㅍㅎ";
constexpr std::u32string_view kFinals = U" ㄱㄲㄳㄴㄵㄶㄷㄹㄺㄻㄼㄽㄾㄿㅀㅁㅂㅄㅅㅆㅇㅈㅊㅋㅌㅍㅎ";  // index 0: none

struct Pair {
  char32_t first, second, both;
};
constexpr std::array<Pair, 7> kVowelPairs{{{U'ㅗ', U'ㅏ', U'ㅘ'},
                                           {U'ㅗ', U'ㅐ', U'ㅙ'},
                                           {U'ㅗ', U'ㅣ', U'ㅚ'},
                                           {U'ㅜ', U'ㅓ', U'ㅝ'},
                                           {U'ㅜ', U'ㅔ', U'ㅞ'},
                                           {U'ㅜ', U'ㅣ', U'ㅟ'},
                                           {U'ㅡ', U'ㅣ', U'ㅢ'}}};
constexpr std::array<Pair, 11> kFinalPairs{{{U'ㄱ', U'ㅅ', U'ㄳ'},
                                            {U'ㄴ', U'ㅈ', U'ㄵ'},
                                            {U'ㄴ', U'ㅎ', U'ㄶ'},
                                            {U'ㄹ', U'ㄱ', U'ㄺ'},
                                            {U'ㄹ', U'ㅁ', U'ㄻ'},
                                            {U'ㄹ', U'ㅂ', U'ㄼ'},
                                            {U'ㄹ', U'ㅅ', U'ㄽ'},
                                            {U'ㄹ', U'ㅌ', U'ㄾ'},
                                            {U'ㄹ', U'ㅍ', U'ㄿ'},
                                            {U'ㄹ', U'ㅎ', U'ㅀ'},
                                            {U'ㅂ', U'ㅅ', U'ㅄ'}}};

template <size_t N>
char32_t Combined(const std::array<Pair, N>& pairs, char32_t first, char32_t second) {
  for (const Pair& pair : pairs)
    if (pair.first == first && pair.second == second) return pair.both;
  return 0;
}

template <size_t N>
const Pair* Split(const std::array<Pair, N>& pairs, char32_t both) {
  for (const Pair& pair : pairs)
    if (pair.both == both) return &pair;
  return nullptr;
}

int IndexIn(std::u32string_view list, char32_t c) {
  const size_t at = list.find(c);
  return at == std::u32string_view::npos ? -1 : static_cast<int>(at);
}

struct Syllable {
  int initial = -1, vowel = -1, final = 0;
};

std::optional<Syllable> PartsOf(char32_t c) {
  if (c < kFirstSyllable || c > 0xD7A3) return std::nullopt;
  const int offset = static_cast<int>(c - kFirstSyllable);
  return Syllable{offset / (kVowelCount * kFinalCount), offset / kFinalCount % kVowelCount, offset % kFinalCount};
}

char32_t Compose(const Syllable& s) {
  return kFirstSyllable + static_cast<char32_t>((s.initial * kVowelCount + s.vowel) * kFinalCount + s.final);
}

// The characters that replace the name's last one (`last`, 0 when the name is empty) when
// `jamo` is typed: one or two characters, or just `last` and `jamo` side by side.
std::u32string Composed(char32_t last, char32_t jamo) {
  const bool vowel = IndexIn(kHangulVowels, jamo) >= 0;
  const std::u32string apart = last ? std::u32string{last, jamo} : std::u32string{jamo};
  if (const int initial = IndexIn(kInitials, last); initial >= 0 && vowel)
    return {Compose({initial, IndexIn(kHangulVowels, jamo), 0})};  // ㅎ + ㅏ = 하
  const std::optional<Syllable> parts = PartsOf(last);
  if (!parts) return apart;
  Syllable s = *parts;
  if (s.final == 0) {
    if (vowel) {
      const char32_t both = Combined(kVowelPairs, kHangulVowels[size_t(s.vowel)], jamo);
      if (!both) return apart;
      s.vowel = IndexIn(kHangulVowels, both);  // 고 + ㅏ = 과
      return {Compose(s)};
    }
    const int final = IndexIn(kFinals, jamo);
    if (final <= 0) return apart;  // ㄸ ㅃ ㅉ are never final
    s.final = final;               // 하 + ㄴ = 한
    return {Compose(s)};
  }
  const char32_t finalJamo = kFinals[size_t(s.final)];
  if (!vowel) {
    const char32_t both = Combined(kFinalPairs, finalJamo, jamo);
    if (!both) return apart;
    s.final = IndexIn(kFinals, both);  // 달 + ㄱ = 닭
    return {Compose(s)};
  }
  // A vowel takes the final consonant (the second of a pair) as its syllable's first: 닭 + ㅏ = 달가.
  char32_t moved = finalJamo;
  if (const Pair* pair = Split(kFinalPairs, finalJamo)) {
    s.final = IndexIn(kFinals, pair->first);
    moved = pair->second;
  } else {
    s.final = 0;
  }
  return {Compose(s), Compose({IndexIn(kInitials, moved), IndexIn(kHangulVowels, jamo), 0})};
}

std::string ToUtf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) AppendUtf8(out, c);
  return out;
}

}  // namespace

bool IsHangulJamo(char32_t c) { return IndexIn(kHangulConsonants, c) >= 0 || IndexIn(kHangulVowels, c) >= 0; }

std::optional<std::string> TypeHangulJamo(std::string_view name, char32_t jamo, size_t maxBytes) {
  if (!IsHangulJamo(jamo)) return std::nullopt;
  // The name's last character: two bytes when it is a double-byte character of 949.
  size_t lastAt = name.size();
  for (size_t at = 0; at < name.size(); at += platform::CharacterLengthIn(kCodePage, name, at)) lastAt = at;
  const std::string_view lastBytes = name.substr(lastAt);
  const char32_t last = lastBytes.empty() ? 0 : platform::DecodeCharacter(kCodePage, lastBytes);
  const std::u32string replacement = Composed(last, jamo);
  // An undecodable last byte stays as it is (and takes no part in the composing).
  std::optional<std::string> bytes = platform::FromUtf8(kCodePage, ToUtf8(replacement));
  if (!bytes) return std::nullopt;
  std::string result = std::string(name.substr(0, last ? lastAt : name.size())) + *bytes;
  if (result.size() > maxBytes) return std::nullopt;
  return result;
}
