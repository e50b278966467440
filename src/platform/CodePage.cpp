/*
 * Knows the supported Windows code pages and their lead-byte ranges, and converts text between
 * them and Unicode. Lookups walk one fixed table, and Need turns a miss into std::invalid_argument
 * carrying the unsupported-page message. Desktop builds convert through iconv, keeping one opened
 * converter per code page, Unicode form and direction on each thread. Web builds load one table
 * file per page on first use. The game and text code pages are atomics read with relaxed order;
 * while the text page is 0, it follows the game's.
 */
#include "platform/CodePage.h"

#ifndef __EMSCRIPTEN__
#include <iconv.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <map>
#include <memory>
#include <stdexcept>
#include <tuple>

#ifdef __EMSCRIPTEN__
#include "platform/CodePageTable.h"
#include "platform/SafeFile.h"
#endif

namespace platform {
namespace {

struct CodePageInfo {
  int number;
  const char* converterName;  // glibc iconv's name
  const char* label;
  uint8_t leadLow, leadHigh;    // first lead-byte range (0, 0: single-byte)
  uint8_t leadLow2, leadHigh2;  // second range (0, 0: none)
};

// This order is the order of SupportedCodePages and of the unsupported-page message.
constexpr CodePageInfo kCodePages[] = {
    {932, "CP932", "Japanese", 0x81, 0x9F, 0xE0, 0xFC},      {1252, "CP1252", "Western European", 0, 0, 0, 0},
    {1250, "CP1250", "Central European", 0, 0, 0, 0},        {1251, "CP1251", "Cyrillic", 0, 0, 0, 0},
    {936, "CP936", "Simplified Chinese", 0x81, 0xFE, 0, 0},  {949, "CP949", "Korean", 0x81, 0xFE, 0, 0},
    {950, "CP950", "Traditional Chinese", 0x81, 0xFE, 0, 0},
};

const CodePageInfo* Find(int codePage) {
  for (const auto& info : kCodePages)
    if (info.number == codePage) return &info;
  return nullptr;
}

const CodePageInfo& Need(int codePage) {
  const CodePageInfo* info = Find(codePage);
  if (!info) throw std::invalid_argument(UnsupportedCodePageMessage(codePage));
  return *info;
}

std::atomic<int> gameCodePage{DefaultCodePage};
// 0 while texts are drawn in the game's own code page.
std::atomic<int> textCodePage{0};

#ifndef __EMSCRIPTEN__
// One iconv conversion, opened once and reused; not shared between threads.
class Converter {
 public:
  // If iconv_open fails it returns (iconv_t)-1; the object is still made, and Open lets Run and
  // the destructor skip that handle.
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (Open()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool Open() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  std::optional<std::string> Run(std::string_view text) {
    if (!Open()) return std::nullopt;
    // A reused converter may carry shift state from an earlier run that stopped on an error, so it
    // is reset first.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    // The buffer starts at four bytes per input byte plus four (10 input bytes give 44). E2BIG
    // below grows it when that is not enough.
    std::string out(text.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
      if (iconv(cd_, &in, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1)) continue;
      // Any error other than a full buffer, such as an invalid or cut-short sequence, gives
      // nothing. On E2BIG the buffer doubles, and the write pointer is rebuilt from its offset
      // because resize may move the storage.
      if (errno != E2BIG) return std::nullopt;
      const size_t used = static_cast<size_t>(outPtr - out.data());
      out.resize(out.size() * 2);
      outPtr = out.data() + used;
      outLeft = out.size() - used;
    }
    out.resize(static_cast<size_t>(outPtr - out.data()));
    return out;
  }

 private:
  iconv_t cd_;
};

char32_t FirstCodePoint(const std::string& utf32le) {
  // Only output of exactly one UTF-32 code unit counts as a character.
  if (utf32le.size() != 4) return 0;
  const auto* u = reinterpret_cast<const unsigned char*>(utf32le.data());
  // The top byte is widened before the shift by 24 so it cannot overflow a signed int; for
  // example, bytes 41 00 00 00 give U+0041.
  return static_cast<char32_t>(u[0] | u[1] << 8 | u[2] << 16 | static_cast<uint32_t>(u[3]) << 24);
}

// The converter between `codePage` and `unicode` ("UTF-8", "UTF-32LE") in either direction,
// opened once per thread: texts are converted every frame (titles, names) and opening a
// converter costs far more than running it.
Converter& CachedConverter(int codePage, const char* unicode, bool toUnicode) {
  thread_local std::map<std::tuple<int, std::string, bool>, std::unique_ptr<Converter>> converters;
  auto& slot = converters[{codePage, unicode, toUnicode}];
  if (!slot) {
    // If Need raises here, the map keeps an empty slot, and the next call tries again.
    const char* name = Need(codePage).converterName;
    // iconv_open takes the target name first, so the direction decides the order of the two names.
    slot = toUnicode ? std::make_unique<Converter>(unicode, name) : std::make_unique<Converter>(name, unicode);
  }
  return *slot;
}
#endif

#ifdef __EMSCRIPTEN__
// The web build's C library converts none of these code pages: the page packs each one's
// tables, made at build time from the desktop's converter, so texts read the same in both.
constexpr const char* kTableFolder = "/code-pages/";

const CodePageTable& TableOf(int codePage) {
  static std::map<int, std::unique_ptr<CodePageTable>> tables;
  auto& slot = tables[codePage];
  if (!slot) {
    // The file name is the page number, for example /code-pages/932.tbl.
    const std::string path = kTableFolder + std::to_string(Need(codePage).number) + ".tbl";
    std::optional<CodePageTable> table =
        CodePageTable::Parse(codePage, ReadRegularFile(path, CodePageTable::FileBytes));
    // A damaged table raises before the slot is filled, so a later call reads the file again.
    if (!table)
      throw std::runtime_error("The player's table of code page " + std::to_string(codePage) + " (" + path +
                               ") is damaged");
    slot = std::make_unique<CodePageTable>(std::move(*table));
  }
  return *slot;
}
#endif

}  // namespace

const std::vector<int>& SupportedCodePages() {
  static const std::vector<int> numbers = [] {
    std::vector<int> list;
    for (const auto& info : kCodePages) list.push_back(info.number);
    return list;
  }();
  return numbers;
}

bool IsSupportedCodePage(int codePage) { return Find(codePage) != nullptr; }

std::string UnsupportedCodePageMessage(int codePage) {
  std::string message = "Code page " + std::to_string(codePage) + " is not supported. Supported code pages:";
  for (const auto& info : kCodePages) message += "\n  " + CodePageLabel(info.number);
  return message;
}

std::string CodePageLabel(int codePage) {
  const CodePageInfo* info = Find(codePage);
  // Unknown pages still get their number: 1253 gives "1253", while 936 gives "936 (Simplified
  // Chinese)".
  return std::to_string(codePage) + (info ? std::string(" (") + info->label + ")" : std::string());
}

bool IsDoubleByteCodePage(int codePage) {
  const CodePageInfo* info = Find(codePage);
  // A zero leadLow marks a single-byte page.
  return info && info->leadLow != 0;
}

bool IsLeadByte(int codePage, uint8_t byte) {
  // The default code page is asked for every character drawn: answered without a table walk.
  if (codePage == 932) return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
  const CodePageInfo* info = Find(codePage);
  if (!info || info->leadLow == 0) return false;
  return (byte >= info->leadLow && byte <= info->leadHigh) ||
         (info->leadLow2 != 0 && byte >= info->leadLow2 && byte <= info->leadHigh2);
}

size_t CharacterLengthIn(int codePage, std::string_view text, size_t offset) {
  // A lead byte in the last position counts as one byte. In 932, "\x82" alone gives 1, and
  // "\x82\xA0" at offset 0 gives 2.
  return offset + 1 < text.size() && IsLeadByte(codePage, static_cast<uint8_t>(text[offset])) ? 2 : 1;
}

std::optional<std::string> ToUtf8(int codePage, std::string_view text) {
#ifdef __EMSCRIPTEN__
  return TableOf(codePage).ToUtf8(text);
#else
  return CachedConverter(codePage, "UTF-8", true).Run(text);
#endif
}

std::optional<std::string> FromUtf8(int codePage, std::string_view text) {
#ifdef __EMSCRIPTEN__
  return TableOf(codePage).FromUtf8(text);
#else
  return CachedConverter(codePage, "UTF-8", false).Run(text);
#endif
}

std::optional<std::string> ToUtf8RoundTrip(int codePage, std::string_view text) {
  auto utf8 = ToUtf8(codePage, text);
  if (!utf8) return std::nullopt;
  auto back = FromUtf8(codePage, *utf8);
  // Differing bytes mean two byte forms decode to the same characters, so the text would not
  // survive being written back.
  if (!back || *back != text) return std::nullopt;
  return utf8;
}

char32_t DecodeCharacter(int codePage, std::string_view character) {
  // Empty input or input longer than two bytes gives 0 before any converter or table is used.
  if (character.empty() || character.size() > 2) return 0;
#ifdef __EMSCRIPTEN__
  return TableOf(codePage).Decode(character);
#else
  const auto utf32 = CachedConverter(codePage, "UTF-32LE", true).Run(character);
  return utf32 ? FirstCodePoint(*utf32) : 0;
#endif
}

int GameCodePage() { return gameCodePage.load(std::memory_order_relaxed); }

void SetGameCodePage(int codePage) {
  // The check comes before the store, so an unsupported page raises and leaves the previous one in
  // force.
  Need(codePage);
  gameCodePage.store(codePage, std::memory_order_relaxed);
}

int TextCodePage() {
  const int text = textCodePage.load(std::memory_order_relaxed);
  return text != 0 ? text : GameCodePage();
}

void SetTextCodePage(int codePage) {
  // 0 skips the check because it means following the game's page.
  if (codePage != 0) Need(codePage);
  textCodePage.store(codePage, std::memory_order_relaxed);
}

}  // namespace platform
