#pragma once
// HangulInput: Korean names typed jamo by jamo, as a Korean keyboard composes them. A consonant
// after a vowel becomes the syllable's final consonant, a vowel after a final consonant takes it
// over as the next syllable's first, and the pairs that Hangul writes as one jamo (ㅗ+ㅏ = ㅘ,
// ㄹ+ㄱ = ㄺ ...) combine.

#include <optional>
#include <string>
#include <string_view>

// The compatibility jamo (U+3131-U+3163) the name input offers: the 19 first consonants and the
// 21 vowels.
inline constexpr std::u32string_view kHangulConsonants = U"ㄱㄲㄴㄷㄸㄹㅁㅂㅃㅅㅆㅇㅈㅉㅊㅋㅌㅍㅎ";
inline constexpr std::u32string_view kHangulVowels = U"ㅏㅐㅑㅒㅓㅔㅕㅖㅗㅘㅙㅚㅛㅜㅝㅞㅟㅠㅡㅢㅣ";

// True for a jamo of the two lists above.
bool IsHangulJamo(char32_t c);

// The name `name` (bytes of code page 949) with `jamo` typed after it: composed into its last
// syllable where Hangul does so, else added as a character of its own. Nothing when the result
// would be longer than `maxBytes`.
std::optional<std::string> TypeHangulJamo(std::string_view name, char32_t jamo, size_t maxBytes);
