#pragma once
// TextCodec: conversion between the games' text and UTF-8, for the places where a person reads
// the text or a file system needs a name. Game data itself keeps its bytes unchanged. The
// Shift-JIS functions convert code page 932 whatever the game's; the others use the game's code
// page (platform/CodePage.h).

#include <optional>
#include <string>
#include <string_view>

// The UTF-8 form of `text`, or nothing when it holds a byte sequence that is not Shift-JIS.
std::optional<std::string> ShiftJisToUtf8(std::string_view text);
// The Shift-JIS form of `text`, or nothing when it is not UTF-8 or holds a character that
// Shift-JIS lacks.
std::optional<std::string> Utf8ToShiftJis(std::string_view text);
// True when `text` is well-formed UTF-8.
bool IsValidUtf8(std::string_view text);
// True when `text` is taken as bytes of the game's code page: always, unless the code page
// cannot read it and it is well-formed UTF-8 (a name an author typed in UTF-8). Game texts are
// in the code page even when their bytes happen to be valid UTF-8 too (936 "图片", 949 "탑").
bool ReadsAsGameCodePage(std::string_view text);
// Text for a person to read: its UTF-8 form from the game's code page; UTF-8 text that the code
// page cannot read as it is; else the characters the code page reads, with "?" for the rest.
std::string DisplayText(std::string_view text);
// The same in a code page other than the running game's (the shelf shows every game's title).
std::string DisplayTextIn(int codePage, std::string_view text);
// The UTF-8 form of `text` only when converting it back gives the same bytes again.
std::optional<std::string> ShiftJisToUtf8RoundTrip(std::string_view text);

// True for a byte that starts a two-byte Shift-JIS character (0x81-0x9F, 0xE0-0xFC). Its second
// byte may be any of 0x40-0xFC, '\\' and ASCII letters included.
bool IsShiftJisLeadByte(unsigned char byte);
// The number of bytes of the character that starts at `offset`: 2 for a double-byte character
// of the game's code page when `inCodePage` is set and a second byte follows, else 1. UTF-8 text
// is walked byte by byte, which is safe because its multi-byte characters never hold an ASCII
// byte.
size_t CharacterLength(std::string_view text, size_t offset, bool inCodePage);
// `text` with ASCII letters folded to lower case, character by character: text that
// ReadsAsGameCodePage is walked per character of the code page, whose second bytes are kept as they are (so in
// Shift-JIS "\x83\x4A" stays apart from "\x83\x6A").
std::string FoldAsciiCase(std::string_view text);
// The small letter of a capital among the letters the single-byte code pages hold: ASCII,
// accented Latin (Latin-1 and Extended-A) and Cyrillic, Ґ included; other characters unchanged.
char32_t FoldLetterCase(char32_t c);
// UTF-8 `text` with letters folded to lower case: ASCII, the accented Latin letters and Cyrillic,
// the letters the single-byte code pages hold. Other characters are kept.
std::string FoldUtf8Case(std::string_view text);
// Appends the UTF-8 bytes of `c`, a character of the Basic Multilingual Plane.
void AppendUtf8(std::string& out, char32_t c);
