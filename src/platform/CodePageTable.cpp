/*
 * Converts text between one code page and Unicode through three flat arrays instead of calling a
 * converter for each character. Build fills the arrays by asking a decode function about every
 * single byte and about every two-byte pair that starts with a lead byte, and by asking an encode
 * function about every code point of the Basic Multilingual Plane. FromConverter feeds Build this
 * build's own converter. Serialize and Parse move the arrays to and from the fixed-size file, and
 * Parse checks the magic and the code page number. Decode, ToUtf8 and FromUtf8 then only index the
 * arrays.
 */
#include "platform/CodePageTable.h"

#include <cstring>

#include "platform/CodePage.h"
#include "platform/TextCodec.h"

namespace platform {
namespace {

constexpr char kMagic[4] = {'T', 'V', 'C', 'P'};

// Row of a lead byte in double_: lead 0x81 with second 0x40 gives 1 * 256 + 0x40 = 320; only leads
// 0x80-0xFF fit the 128 rows.
size_t DoubleIndex(uint8_t lead, uint8_t second) { return size_t(lead - 0x80) * 256 + second; }

// Low byte first, as the file stores every 16-bit value.
void PutU16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value & 0xFF));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

uint16_t GetU16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

// The next code point of well-formed UTF-8 at `at`, moving past it; nothing for a stray or
// overlong byte sequence, a surrogate or a code point beyond U+10FFFF, which converters refuse.
std::optional<char32_t> NextCodePoint(std::string_view utf8, size_t& at) {
  const auto byte = [&utf8](size_t i) { return static_cast<unsigned char>(utf8[i]); };
  const unsigned char first = byte(at);
  if (first < 0x80) {
    ++at;
    return char32_t{first};
  }
  // A first byte 110xxxxx starts a two-byte sequence, 1110xxxx a three-byte one and 11110xxx a
  // four-byte one; a continuation byte or 0xF8 and above gives -1.
  const int extra = (first >> 5) == 0x6 ? 1 : (first >> 4) == 0xE ? 2 : (first >> 3) == 0x1E ? 3 : -1;
  // The sequence's last byte sits at at + extra, so that position must lie inside the string.
  if (extra < 0 || at + extra >= utf8.size()) return std::nullopt;
  // Keeps the payload bits of the first byte: 0x3F >> 1 keeps five bits for two-byte sequences,
  // 0x3F >> 3 keeps three for four-byte ones.
  char32_t code = first & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const unsigned char next = byte(at + k);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    code = code << 6 | (next & 0x3F);
  }
  // The smallest code point each length may carry; a smaller one was spelt with more bytes than it
  // needs.
  static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
  at += extra + 1;
  return code;
}

}  // namespace

CodePageTable::CodePageTable(int codePage)
    : codePage_(codePage), single_(256, kNone), double_(128 * 256, kNone), fromBmp_(65536, 0) {}

CodePageTable CodePageTable::Build(int codePage, const std::function<char32_t(std::string_view)>& decode,
                                   const std::function<std::optional<std::string>(char32_t)>& encode) {
  CodePageTable table(codePage);
  // Only code points of the Basic Multilingual Plane fit a 16-bit entry, so 0 (no character) and
  // anything above 0xFFFF are stored as kNone.
  const auto stored = [](char32_t code) { return code == 0 || code > 0xFFFF ? kNone : static_cast<uint16_t>(code); };
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    // Byte 0 is stored as U+0000 directly, because a 0 from decode would mean no character.
    table.single_[size_t(b)] = b == 0 ? 0 : stored(decode(std::string_view(&byte, 1)));
  }
  for (int lead = 0x80; lead < 256; ++lead) {
    // Rows of bytes that are not lead bytes stay kNone; Decode never reads them.
    if (!IsLeadByte(codePage, static_cast<uint8_t>(lead))) continue;
    for (int second = 0; second < 256; ++second) {
      const char pair[2] = {static_cast<char>(lead), static_cast<char>(second)};
      table.double_[DoubleIndex(uint8_t(lead), uint8_t(second))] = stored(decode(std::string_view(pair, 2)));
    }
  }
  for (char32_t code = 1; code < 0x10000; ++code) {
    // Surrogates are not characters and have no UTF-8 spelling.
    if (code >= 0xD800 && code <= 0xDFFF) continue;
    const std::optional<std::string> bytes = encode(code);
    // Code points the code page lacks, or spells with more than two bytes, keep 0.
    if (!bytes || bytes->empty() || bytes->size() > 2) continue;
    const auto* u = reinterpret_cast<const uint8_t*>(bytes->data());
    // Two bytes pack lead first: 0x82 then 0xA0 gives 0x82A0, which FromUtf8 splits back into its
    // two bytes.
    table.fromBmp_[code] = bytes->size() == 1 ? u[0] : static_cast<uint16_t>(u[0] << 8 | u[1]);
  }
  return table;
}

CodePageTable CodePageTable::FromConverter(int codePage) {
  return Build(
      codePage, [codePage](std::string_view character) { return DecodeCharacter(codePage, character); },
      [codePage](char32_t code) {
        std::string utf8;
        AppendUtf8(utf8, code);
        return platform::FromUtf8(codePage, utf8);
      });
}

std::vector<uint8_t> CodePageTable::Serialize() const {
  std::vector<uint8_t> out(kMagic, kMagic + 4);
  // The code page number goes out as four little-endian bytes, the order Parse reassembles.
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(uint32_t(codePage_) >> shift));
  for (const auto* part : {&single_, &double_, &fromBmp_})
    for (uint16_t value : *part) PutU16(out, value);
  return out;
}

std::optional<CodePageTable> CodePageTable::Parse(int codePage, std::span<const uint8_t> bytes) {
  // The exact size is required, so the loops below read all FileBytes without any further length
  // check.
  if (bytes.size() != FileBytes || std::memcmp(bytes.data(), kMagic, 4) != 0) return std::nullopt;
  const uint32_t number = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | uint32_t(bytes[7]) << 24;
  // A file made for another code page is refused even when it is otherwise well formed.
  if (number != uint32_t(codePage)) return std::nullopt;
  CodePageTable table(codePage);
  const uint8_t* at = bytes.data() + 8;
  // Same order as Serialize: single_, then double_, then fromBmp_.
  for (auto* part : {&table.single_, &table.double_, &table.fromBmp_})
    for (uint16_t& value : *part) {
      value = GetU16(at);
      at += 2;
    }
  return table;
}

char32_t CodePageTable::Decode(std::string_view character) const {
  if (character.size() == 1) {
    const uint16_t code = single_[static_cast<uint8_t>(character[0])];
    return code == kNone ? 0 : code;
  }
  // A pair is decoded only when its first byte is a lead byte of this code page; any other length
  // gives 0.
  if (character.size() != 2 || !IsLeadByte(codePage_, static_cast<uint8_t>(character[0]))) return 0;
  const uint16_t code = double_[DoubleIndex(uint8_t(character[0]), uint8_t(character[1]))];
  return code == kNone ? 0 : code;
}

std::optional<std::string> CodePageTable::ToUtf8(std::string_view text) const {
  std::string out;
  out.reserve(text.size() * 2);
  for (size_t at = 0; at < text.size();) {
    const bool lead = IsLeadByte(codePage_, static_cast<uint8_t>(text[at]));
    // A lead byte at the very end has no second byte, so the whole text is refused.
    if (lead && at + 1 >= text.size()) return std::nullopt;  // a character cut short
    const size_t length = lead ? 2 : 1;
    const std::string_view character = text.substr(at, length);
    const char32_t code = Decode(character);  // 0 for byte 0 too, which is U+0000
    // Any character that decodes to 0, other than a real zero byte, has no code point, and the
    // whole text fails.
    if (code == 0 && character != std::string_view("\0", 1)) return std::nullopt;
    AppendUtf8(out, code);
    at += length;
  }
  return out;
}

std::optional<std::string> CodePageTable::FromUtf8(std::string_view utf8) const {
  std::string out;
  out.reserve(utf8.size());
  for (size_t at = 0; at < utf8.size();) {
    const std::optional<char32_t> code = NextCodePoint(utf8, at);
    // Code points above the Basic Multilingual Plane have no entry, so the text cannot be encoded.
    if (!code || *code > 0xFFFF) return std::nullopt;
    const uint16_t bytes = fromBmp_[*code];
    // 0 marks a code point with no bytes; only U+0000 maps to byte 0.
    if (bytes == 0 && *code != 0) return std::nullopt;
    // Values above 0xFF are two-byte characters, written lead byte first and then the second byte.
    if (bytes > 0xFF) out += static_cast<char>(bytes >> 8);
    out += static_cast<char>(bytes & 0xFF);
  }
  return out;
}

}  // namespace platform
