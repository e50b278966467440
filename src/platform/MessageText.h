#pragma once
// The game's messages break lines with a lone carriage return (the way its message boxes take
// them). A terminal would write the next line over the first; these are the same messages with
// plain line breaks, for standard error and for message boxes of this desktop.

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

// `text` with every "\r" that is not followed by "\n" turned into "\n".
inline std::string WithPlainLineBreaks(std::string_view text) {
  std::string out(text);
  for (size_t i = 0; i < out.size(); ++i)
    if (out[i] == '\r' && (i + 1 == out.size() || out[i + 1] != '\n')) out[i] = '\n';
  return out;
}

// `text` with every control code but the line break and the tab written as "\xNN" (C1 codes of
// UTF-8, U+0080 to U+009F, as "\u00NN"): game text and file names in a message cannot retitle,
// clear or recolour the terminal it is written to.
std::string EscapeControlCodes(std::string_view text);

// A message for standard error: plain line breaks, control codes escaped.
inline std::string ForTerminal(std::string_view text) { return EscapeControlCodes(WithPlainLineBreaks(text)); }

// Writes `line` as ForTerminal gives it, and a line break, to `stream` (standard error or
// output): the one way the player and its tools write text that may hold a game's text or a
// file's name to a terminal.
void WriteTerminalLine(std::FILE* stream, std::string_view line);

// The width in characters to which message boxes wrap their lines: SDL's message box does not
// wrap, and draws one long line across the screen and beyond.
inline constexpr size_t MessageBoxColumns = 72;

// UTF-8 `text` with its lines (broken by "\n") wrapped to at most `columns` characters: a line
// that is too long is broken at its last space that keeps it short enough (the space gives way
// to the break), and a word longer than a whole line is cut at `columns` characters. Characters
// are counted as code points; existing line breaks and empty lines stay.
std::string WrapLines(std::string_view text, size_t columns);

}  // namespace platform
