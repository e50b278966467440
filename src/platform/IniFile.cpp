/*
 * Reads ini text into a flat list of section, key and value entries, and edits ini text one key at
 * a time. Parse drops a leading UTF-8 byte-order mark, classes each line with ParseLine, and files
 * key lines under the latest section header; lines before any header go under the empty section.
 * Value and Integer search that list in file order. WithIniValue runs the same ParseLine over the
 * raw text and rebuilds it line by line, so its edits are read back the way Parse reads them.
 */
#include "platform/IniFile.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include "platform/SafeFile.h"

namespace platform {
namespace {

std::string_view Trim(std::string_view text) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Only ASCII A to Z are folded; any other byte, including those of a code page or of UTF-8, must
// match exactly.
bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

// Strips one pair only when both ends hold the same mark: "x" and 'x' become x, while a value
// opened by one mark and closed by the other, or a lone quote character, stays as it is.
std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

// One line of an ini file, taken apart.
struct IniLine {
  enum Kind { Other, Section, KeyValue } kind = Other;
  std::string_view name;   // the section's or the key's name
  std::string_view value;  // the value, unquoted
};

// A section header takes the text up to the first ']', or to the end when there is none, so
// "[Game" names Game. A line with no '=' is Other; otherwise the key is what precedes the first
// '=', so a value may itself hold '='.
IniLine ParseLine(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() == ';') return {};
  if (line.front() == '[') {
    const size_t close = line.find(']');
    return {IniLine::Section, Trim(line.substr(1, close == std::string_view::npos ? close : close - 1)), {}};
  }
  const size_t equals = line.find('=');
  if (equals == std::string_view::npos) return {};
  return {IniLine::KeyValue, Trim(line.substr(0, equals)), Unquote(Trim(line.substr(equals + 1)))};
}

// The lines of `text`, each with its line break, if any.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    // The break stays in its line, so joining the lines gives back the text exactly; a last line
    // without a break is kept too.
    const size_t length = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(0, length));
    text.remove_prefix(length);
  }
  return lines;
}

std::string_view WithoutByteOrderMark(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  return text;
}

std::string IniValueText(std::string_view value) {
  // A value with a space at either end, or one already wrapped in matching quotes, is wrapped in
  // double quotes, which Unquote removes on reading, giving back the value exactly. An empty value
  // is written bare, as "Key=".
  const bool readingChangesIt = value != Trim(value) || Unquote(value) != value;
  return readingChangesIt ? "\"" + std::string(value) + "\"" : std::string(value);
}

}  // namespace

std::optional<int> ParseIniInteger(std::string_view text) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  // Needs more than two characters, so "0x" alone reads as decimal 0 followed by ignored text.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
  // The number is the run of digits at the start; whatever follows it ("1 ; note", "1.0") is
  // not part of it.
  uint64_t magnitude = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  if (error != std::errc()) return std::nullopt;
  // The magnitude may reach 2147483648 only when negative, giving INT32_MIN; a number too big even
  // for 64 bits already failed in from_chars.
  const uint64_t limit = uint64_t(std::numeric_limits<int32_t>::max()) + (negative ? 1 : 0);
  if (magnitude > limit) return std::nullopt;
  return static_cast<int>(negative ? -int64_t(magnitude) : int64_t(magnitude));
}

IniFile IniFile::Parse(std::string_view text) {
  IniFile file;
  std::string_view section;
  for (std::string_view line : SplitLines(WithoutByteOrderMark(text))) {
    const IniLine parsed = ParseLine(line);
    if (parsed.kind == IniLine::Section) section = parsed.name;
    if (parsed.kind == IniLine::KeyValue)
      file.entries_.push_back({std::string(section), std::string(parsed.name), std::string(parsed.value)});
  }
  return file;
}

IniFile IniFile::Load(const std::string& path) {
  try {
    const std::vector<uint8_t> bytes = ReadRegularFile(path, MaxBytes);
    return Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  } catch (const EFileRefused&) {
    return {};
  }
}

std::optional<std::string> IniFile::Value(std::string_view section, std::string_view key) const {
  for (const Entry& entry : entries_)
    if (SameNameIgnoringCase(entry.section, section) && SameNameIgnoringCase(entry.key, key)) return entry.value;
  return std::nullopt;
}

std::optional<int> IniFile::Integer(std::string_view section, std::string_view key) const {
  const std::optional<std::string> text = Value(section, key);
  return text ? ParseIniInteger(*text) : std::nullopt;
}

std::string WithIniValue(std::string_view text, std::string_view section, std::string_view key,
                         std::string_view value) {
  const std::string newLine = std::string(key) + "=" + IniValueText(value) + "\n";
  const std::vector<std::string_view> lines = SplitLines(text);
  // Where the section's first occurrence starts and ends, and the key's line in it.
  size_t sectionStart = lines.size(), sectionEnd = lines.size(), keyLine = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    const IniLine parsed = ParseLine(lines[i]);
    if (parsed.kind == IniLine::Section) {
      if (sectionStart < lines.size()) {
        sectionEnd = i;
        break;
      }
      if (SameNameIgnoringCase(parsed.name, section)) sectionStart = i;
    } else if (parsed.kind == IniLine::KeyValue && sectionStart < lines.size() && keyLine == lines.size() &&
               SameNameIgnoringCase(parsed.name, key)) {
      keyLine = i;
    }
  }
  // A new key goes after the section's last non-blank line.
  size_t insertAt = sectionEnd;
  while (insertAt > sectionStart + 1 && Trim(lines[insertAt - 1]).empty()) --insertAt;

  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i == keyLine) {
      out += newLine;
      continue;
    }
    if (keyLine == lines.size() && sectionStart < lines.size() && i == insertAt) out += newLine;
    out += lines[i];
    if (i + 1 == lines.size() && !out.empty() && out.back() != '\n') out += '\n';
  }
  if (sectionStart == lines.size()) {
    if (!out.empty()) out += '\n';
    out += "[" + std::string(section) + "]\n" + newLine;
  } else if (keyLine == lines.size() && insertAt == lines.size()) {
    out += newLine;
  }
  return out;
}

}  // namespace platform
