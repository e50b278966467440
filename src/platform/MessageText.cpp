/*
 * Prepares message text for a terminal or a message box: EscapeControlCodes rewrites control bytes
 * as visible escapes, WriteTerminalLine sends the ForTerminal form to a stream, and WrapLines
 * splits text at its line breaks and hands each line to AppendWrapped.
 */
#include "platform/MessageText.h"

namespace platform {
namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Appends one line of no line breaks, wrapped.
void AppendWrapped(std::string& out, std::string_view line, size_t columns) {
  while (true) {
    // Byte offset after `columns` code points, and the last space before it.
    size_t end = 0, count = 0, lastSpace = std::string_view::npos;
    // UTF-8 continuation bytes join the code point before them, so a character is never cut in
    // two. With 5 columns, "ab cdefg" stops at offset 5 with its last space at 2 and is cut to
    // "ab", then "cdefg" fits.
    while (end < line.size() && count < columns) {
      if (line[end] == ' ') lastSpace = end;
      ++end;
      while (end < line.size() && IsContinuationByte(line[end])) ++end;
      ++count;
    }
    if (end == line.size()) {
      out += line;
      return;
    }
    // A space right after the full line breaks it there.
    if (line[end] == ' ') lastSpace = end;
    // A space at offset 0 would leave an empty line, so the cut then falls at `columns`; a space
    // at a cut is dropped.
    const bool atSpace = lastSpace != std::string_view::npos && lastSpace > 0;
    const size_t cut = atSpace ? lastSpace : end;
    out += line.substr(0, cut);
    out += '\n';
    line.remove_prefix(atSpace ? cut + 1 : cut);
  }
}

}  // namespace

std::string EscapeControlCodes(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if ((byte < 0x20 && byte != '\n' && byte != '\t') || byte == 0x7F) {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
      out += "\\u00";
      out += kHex[next >> 4];
      out += kHex[next & 15];
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

void WriteTerminalLine(std::FILE* stream, std::string_view line) {
  std::string text = ForTerminal(line);
  text += '\n';
  std::fwrite(text.data(), 1, text.size(), stream);
}

std::string WrapLines(std::string_view text, size_t columns) {
  if (columns == 0) return std::string(text);
  std::string out;
  while (true) {
    const size_t lineEnd = text.find('\n');
    AppendWrapped(out, text.substr(0, lineEnd), columns);
    if (lineEnd == std::string_view::npos) return out;
    out += '\n';
    text.remove_prefix(lineEnd + 1);
  }
}

}  // namespace platform
