#include "platform/TextCodec.h"

#include "platform/CodePage.h"

std::optional<std::string> ShiftJisToUtf8(std::string_view text) { return platform::ToUtf8(932, text); }

std::optional<std::string> Utf8ToShiftJis(std::string_view text) { return platform::FromUtf8(932, text); }

std::optional<std::string> ShiftJisToUtf8RoundTrip(std::string_view text) {
  return platform::ToUtf8RoundTrip(932, text);
}

bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || c == 0xC0 || c == 0xC1) return false;  // stray byte or overlong form
    for (int k = 1; k <= extra; ++k) {
      if (i + k >= text.size()) return false;
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += extra + 1;
  }
  return true;
}

bool ReadsAsGameCodePage(std::string_view text) {
  return !IsValidUtf8(text) || platform::ToUtf8(platform::GameCodePage(), text).has_value();
}

std::string DisplayText(std::string_view text) { return DisplayTextIn(platform::GameCodePage(), text); }

std::string DisplayTextIn(int codePage, std::string_view text) {
  if (auto utf8 = platform::ToUtf8(codePage, text)) return *utf8;
  if (IsValidUtf8(text)) return std::string(text);
  // Bytes that are no character of the code page show as "?", never as broken UTF-8.
  std::string shown;
  for (size_t at = 0; at < text.size();) {
    const size_t length = platform::CharacterLengthIn(codePage, text, at);
    shown += platform::ToUtf8(codePage, text.substr(at, length)).value_or("?");
    at += length;
  }
  return shown;
}

bool IsShiftJisLeadByte(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

size_t CharacterLength(std::string_view text, size_t offset, bool inCodePage) {
  return inCodePage ? platform::CharacterLengthIn(platform::GameCodePage(), text, offset) : 1;
}

std::string FoldAsciiCase(std::string_view text) {
  const bool inCodePage = ReadsAsGameCodePage(text);
  std::string out(text);
  for (size_t i = 0; i < out.size();) {
    const size_t length = CharacterLength(out, i, inCodePage);
    if (length == 1 && out[i] >= 'A' && out[i] <= 'Z') out[i] = static_cast<char>(out[i] - 'A' + 'a');
    i += length;
  }
  return out;
}

char32_t FoldLetterCase(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 0x20;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;  // Latin-1 capitals
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;             // Cyrillic А-Я
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;             // Cyrillic Ѐ-Џ (Ђ Є І Ї Ј Љ Њ Ћ Ў)
  if (c == 0x490) return 0x491;                              // Ukrainian Ґ
  if (c == 0x178) return 0xFF;                               // Ÿ
  // Latin Extended-A pairs a capital with its small letter: even-odd, except the odd-even runs
  // 0x139-0x148 and 0x179-0x17E, and the letters without a pair (0x130, 0x131, 0x138, 0x149).
  const bool oddFirst = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
  if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F)
    return (c % 2 == (oddFirst ? 1u : 0u)) ? c + 1 : c;
  return c;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string FoldUtf8Case(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Two-byte sequences hold every letter folded here; the rest is copied as it is.
    if ((c >> 5) == 0x6 && i + 1 < text.size()) {
      const char32_t code = (char32_t{c} & 0x1F) << 6 | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
      AppendUtf8(out, FoldLetterCase(code));
      i += 2;
    } else {
      out += static_cast<char>(c < 0x80 ? FoldLetterCase(c) : c);
      ++i;
    }
  }
  return out;
}
