#include "platform/CodePage.h"

#include <iconv.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <map>
#include <stdexcept>

namespace platform {
namespace {

struct CodePageInfo {
  int number;
  const char* converterName;  // glibc iconv's name
  const char* label;
  uint8_t leadLow, leadHigh;    // first lead-byte range (0, 0: single-byte)
  uint8_t leadLow2, leadHigh2;  // second range (0, 0: none)
};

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

// One iconv conversion, opened once and reused; not shared between threads.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (Open()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool Open() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  std::optional<std::string> Run(std::string_view text) {
    if (!Open()) return std::nullopt;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    std::string out(text.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
      if (iconv(cd_, &in, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1)) continue;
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
  if (utf32le.size() != 4) return 0;
  const auto* u = reinterpret_cast<const unsigned char*>(utf32le.data());
  return static_cast<char32_t>(u[0] | u[1] << 8 | u[2] << 16 | static_cast<uint32_t>(u[3]) << 24);
}

std::atomic<int> gameCodePage{DefaultCodePage};

// --- Detection ------------------------------------------------------------------------------

bool InRange(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }
bool IsAsciiLetter(uint8_t b) { return (b | 0x20) >= 'a' && (b | 0x20) <= 'z'; }
bool IsCjkIdeograph(char32_t c) { return InRange(c, 0x4E00, 0x9FFF) || InRange(c, 0x3400, 0x4DBF); }
bool IsKana(char32_t c) { return InRange(c, 0x3041, 0x30FF); }
bool IsWideSymbol(char32_t c) { return InRange(c, 0x3000, 0x303F) || InRange(c, 0xFF01, 0xFF5E); }
bool IsLatinLetter(char32_t c) { return InRange(c, 0xC0, 0x24F) && c != 0xD7 && c != 0xF7; }
bool IsCyrillicLetter(char32_t c) { return InRange(c, 0x400, 0x45F); }
// Punctuation that Western and Cyrillic writing uses every day: quotes, dashes, ellipsis,
// guillemets, the no-break space, degree and the like.
bool IsCommonPunctuation(char32_t c) {
  return InRange(c, 0x2013, 0x2014) || InRange(c, 0x2018, 0x2019) || InRange(c, 0x201C, 0x201D) || c == 0x2026 ||
         c == 0xAB || c == 0xBB || c == 0xA0 || c == 0xB0 || c == 0xA1 || c == 0xBF || c == 0x2116 || c == 0x20AC;
}

// Points for one double-byte character of a two-byte code page: characters of the everyday
// core of that code page (the first level of hanzi, common Hangul syllables, kana) count most;
// rarer parts of the same code page count nothing; symbols elsewhere count against it.
int DoubleByteScore(int codePage, uint8_t lead, uint8_t trail, char32_t c) {
  switch (codePage) {
    case 932:
      if (IsKana(c)) return 2;
      if (IsCjkIdeograph(c)) return lead <= 0x98 ? 2 : 1;  // level 1 kanji below lead 0x99
      return IsWideSymbol(c) ? 1 : -1;
    case 936:
      if (IsCjkIdeograph(c))
        return lead >= 0xB0 && lead <= 0xD7 && trail >= 0xA1 ? 2 : lead >= 0xD8 && trail >= 0xA1 ? 1 : 0;
      return IsWideSymbol(c) ? 1 : -1;
    case 950:
      if (IsCjkIdeograph(c)) return lead >= 0xA4 && lead <= 0xC6 ? 2 : lead >= 0xC9 ? 1 : 0;
      return IsWideSymbol(c) ? 1 : -1;
    case 949:
      if (InRange(c, 0xAC00, 0xD7A3)) return lead >= 0xB0 && lead <= 0xC8 && trail >= 0xA1 ? 2 : 0;
      if (IsCjkIdeograph(c)) return 0;
      return IsWideSymbol(c) ? 1 : -1;
    default: return -1;
  }
}

// Points for one byte above 0x7F of a single-byte code page. Accented Latin letters sit inside
// words of ASCII letters; Cyrillic words are made of Cyrillic letters only.
int SingleByteScore(int codePage, char32_t c, bool besideAsciiLetter) {
  if (IsCommonPunctuation(c)) return 0;
  if (codePage == 1251) {
    if (IsCyrillicLetter(c)) return besideAsciiLetter ? -1 : 1;
    return -1;
  }
  if (IsLatinLetter(c)) return besideAsciiLetter ? 1 : -1;
  return -1;
}

constexpr int kUndecodable = -3;

// The commonest characters of everyday writing in each double-byte code page's language. Korean
// and Chinese text share the lead-byte range of their commonest characters, so only which
// characters come up tells them apart.
const char* CommonCharacters(int codePage) {
  switch (codePage) {
    case 949: return "이다는의에가고하을를요서지기나한으로도게사리자들그것수있어주만해니아시라";
    case 936:
      return "的一是不了在人有我他这个们中来上大为和国地到以说时要就出会可也你对生能而子那得于着下自之年过发后作里";
    case 950:
      return "的一是不了在人有我他這個們中來上大為和國地到以說時要就出會可也你對生能而子那得於著下自之年過發後作裡";
    default: return "";
  }
}

std::u32string CodePoints(std::string_view utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    const int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    char32_t code = extra == 0 ? c : extra == 1 ? c & 0x1F : extra == 2 ? c & 0x0F : c & 0x07;
    for (int k = 1; k <= extra && i + k < utf8.size(); ++k) code = code << 6 | (utf8[i + k] & 0x3F);
    out += code;
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

class Scorer {
 public:
  explicit Scorer(int codePage)
      : codePage_(codePage),
        decode_("UTF-32LE", Need(codePage).converterName),
        common_(CodePoints(CommonCharacters(codePage))) {}

  int Score(std::string_view text) {
    int score = 0;
    bool afterDoubleByte = false, spaceAfterDoubleByte = false;
    for (size_t at = 0; at < text.size();) {
      const size_t length = CharacterLengthIn(codePage_, text, at);
      const auto b = static_cast<uint8_t>(text[at]);
      if (length == 1 && b < 0x80) {
        spaceAfterDoubleByte = afterDoubleByte && b == ' ';
        afterDoubleByte = false;
        ++at;
        continue;
      }
      const char32_t c = Decode(text.substr(at, length));
      if (c == 0) {
        score += kUndecodable;
      } else if (length == 2) {
        score += DoubleByteScore(codePage_, b, static_cast<uint8_t>(text[at + 1]), c);
        if (common_.find(c) != std::u32string::npos) score += 2;
        // Korean puts spaces between words; Chinese and Japanese writing does not.
        if (spaceAfterDoubleByte) score += codePage_ == 949 ? 1 : -1;
      } else if (IsDoubleByteCodePage(codePage_)) {
        score += InRange(c, 0xFF61, 0xFF9F) ? 0 : -1;  // half-width katakana, else a stray byte
      } else {
        const bool before = at > 0 && IsAsciiLetter(static_cast<uint8_t>(text[at - 1]));
        const bool after = at + 1 < text.size() && IsAsciiLetter(static_cast<uint8_t>(text[at + 1]));
        score += SingleByteScore(codePage_, c, before || after);
      }
      afterDoubleByte = length == 2;
      spaceAfterDoubleByte = false;
      at += length;
    }
    return score;
  }

 private:
  char32_t Decode(std::string_view character) {
    const uint16_t key = static_cast<uint16_t>(static_cast<uint8_t>(character[0]) << 8 |
                                               (character.size() > 1 ? static_cast<uint8_t>(character[1]) : 0));
    if (auto found = cache_.find(key); found != cache_.end()) return found->second;
    const auto utf32 = decode_.Run(character);
    const char32_t c = utf32 ? FirstCodePoint(*utf32) : 0;
    cache_.emplace(key, c);
    return c;
  }

  int codePage_;
  Converter decode_;
  std::u32string common_;
  std::map<uint16_t, char32_t> cache_;
};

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
  return std::to_string(codePage) + (info ? std::string(" (") + info->label + ")" : std::string());
}

bool IsDoubleByteCodePage(int codePage) {
  const CodePageInfo* info = Find(codePage);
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
  return offset + 1 < text.size() && IsLeadByte(codePage, static_cast<uint8_t>(text[offset])) ? 2 : 1;
}

std::optional<std::string> ToUtf8(int codePage, std::string_view text) {
  return Converter("UTF-8", Need(codePage).converterName).Run(text);
}

std::optional<std::string> FromUtf8(int codePage, std::string_view text) {
  return Converter(Need(codePage).converterName, "UTF-8").Run(text);
}

std::optional<std::string> ToUtf8RoundTrip(int codePage, std::string_view text) {
  auto utf8 = ToUtf8(codePage, text);
  if (!utf8) return std::nullopt;
  auto back = FromUtf8(codePage, *utf8);
  if (!back || *back != text) return std::nullopt;
  return utf8;
}

char32_t DecodeCharacter(int codePage, std::string_view character) {
  if (character.empty() || character.size() > 2) return 0;
  const auto utf32 = Converter("UTF-32LE", Need(codePage).converterName).Run(character);
  return utf32 ? FirstCodePoint(*utf32) : 0;
}

int DetectCodePage(const std::vector<std::string>& texts) {
  std::map<int, int> scores;
  for (int codePage : SupportedCodePages()) {
    Scorer scorer(codePage);
    int total = 0;
    for (const std::string& text : texts) total += scorer.Score(text);
    scores[codePage] = total;
  }
  int best = DefaultCodePage;
  for (int codePage : SupportedCodePages())
    if (scores[codePage] > scores[best]) best = codePage;
  // Another code page must beat Japanese by a clear margin, not by a few stray symbols.
  const int base = scores[DefaultCodePage];
  const int margin = std::max(4, std::abs(base) / 8);
  return scores[best] >= base + margin ? best : DefaultCodePage;
}

int GameCodePage() { return gameCodePage.load(std::memory_order_relaxed); }

void SetGameCodePage(int codePage) {
  Need(codePage);
  gameCodePage.store(codePage, std::memory_order_relaxed);
}

}  // namespace platform
