#pragma once
// CodePageTable: one code page's conversion to and from Unicode as two lookup tables, for builds
// whose C library has no converter for the game's code pages (the web build). The tables are made
// at build time from the desktop's converter (`torvel-data code-page-tables`), so the page reads
// and writes every text exactly as the desktop does.
//
// The file: "TVCP", the code page as a 32-bit little-endian number, then 16-bit little-endian
// code points: 256 for the single bytes, 128 x 256 for the two-byte characters whose first byte
// is 0x80-0xFF, and 65,536 entries from each code point of the Basic Multilingual Plane to the
// code page's bytes (a byte, or lead byte * 256 + second byte). 0xFFFF marks no character; a
// code point without bytes is 0, except U+0000, which is byte 0.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class CodePageTable {
 public:
  static constexpr size_t FileBytes = 8 + 2 * (256 + 128 * 256 + 65536);

  // The table of `codePage` from its converter: `decode` gives the code point of one character
  // given as its bytes (0 when it is none), `encode` the bytes of a code point (nothing when the
  // code page lacks it).
  static CodePageTable Build(int codePage, const std::function<char32_t(std::string_view)>& decode,
                             const std::function<std::optional<std::string>(char32_t)>& encode);
  // The table of `codePage` from this build's converter (platform/CodePage.h).
  static CodePageTable FromConverter(int codePage);
  // The table in a file's bytes; nothing when they are not the table of `codePage`.
  static std::optional<CodePageTable> Parse(int codePage, std::span<const uint8_t> bytes);
  std::vector<uint8_t> Serialize() const;

  int CodePage() const { return codePage_; }
  // The code point of one character (one or two bytes); 0 when it is none.
  char32_t Decode(std::string_view character) const;
  // As platform::ToUtf8 and FromUtf8 (platform/CodePage.h).
  std::optional<std::string> ToUtf8(std::string_view text) const;
  std::optional<std::string> FromUtf8(std::string_view utf8) const;

 private:
  static constexpr uint16_t kNone = 0xFFFF;
  CodePageTable(int codePage);

  int codePage_;
  std::vector<uint16_t> single_;   // 256
  std::vector<uint16_t> double_;   // (lead - 0x80) * 256 + second
  std::vector<uint16_t> fromBmp_;  // 65536
};

}  // namespace platform
