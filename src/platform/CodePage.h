#pragma once
// CodePage: the Windows code pages a game's text may be written in, their character boundaries
// and their conversion to and from Unicode through the C library's converter.
//
// A game's texts and file names are bytes in the code page of the machine it was made on. The
// player keeps them as bytes and decodes them only where a person sees them (glyphs, titles) or
// where the file system needs a name. Code page 932 (Japanese Shift-JIS) is the default.
//
// The game's code page is chosen once at start-up (SetGameCodePage) before any text is drawn or
// any resource is looked up, and read by the text drawing, the message window and the resource
// lookup from then on.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr int DefaultCodePage = 932;

// Every code page the player reads, the default first: 932, 1252, 1250, 1251, 936, 949, 950.
const std::vector<int>& SupportedCodePages();
bool IsSupportedCodePage(int codePage);
// What to tell the player about a code page we do not read; it lists those we do.
std::string UnsupportedCodePageMessage(int codePage);
// A short name for reports: "932 (Japanese)".
std::string CodePageLabel(int codePage);

// True for code pages with two-byte characters (932, 936, 949, 950).
bool IsDoubleByteCodePage(int codePage);
// True for a byte that starts a two-byte character in `codePage` (never in a single-byte one):
// 932 0x81-0x9F and 0xE0-0xFC; 936, 949 and 950 0x81-0xFE. The second byte may be anything,
// '\\' and ASCII letters included.
bool IsLeadByte(int codePage, uint8_t byte);
// The number of bytes of the character at `offset`: 2 for a lead byte followed by another byte,
// else 1, so a walk never reads past the text.
size_t CharacterLengthIn(int codePage, std::string_view text, size_t offset);

// The UTF-8 form of `text`, or nothing when it holds a byte sequence the code page lacks.
std::optional<std::string> ToUtf8(int codePage, std::string_view text);
// `text` (UTF-8) in the code page, or nothing when it is not UTF-8 or holds a character the code
// page lacks.
std::optional<std::string> FromUtf8(int codePage, std::string_view text);
// The UTF-8 form only when converting it back gives the same bytes again.
std::optional<std::string> ToUtf8RoundTrip(int codePage, std::string_view text);
// The Unicode code point of one character given as its one or two bytes; 0 when the bytes are
// no character of the code page.
char32_t DecodeCharacter(int codePage, std::string_view character);

// The code page of the running game's text (932 until set). Raises std::invalid_argument with
// UnsupportedCodePageMessage for a code page we do not read.
int GameCodePage();
void SetGameCodePage(int codePage);

// The code page the texts shown are written in: the game's own, unless a translation writes its
// texts in another (a French translation of a Japanese game). File names keep the game's code
// page (GameCodePage) for the resource lookup whatever this says. SetTextCodePage(0) goes back
// to the game's own; raises as SetGameCodePage for a code page we do not read.
int TextCodePage();
void SetTextCodePage(int codePage);

}  // namespace platform
