#pragma once
// The game's messages break lines with a lone carriage return (the way its message boxes take
// them). A terminal would write the next line over the first; these are the same messages with
// plain line breaks, for standard error and for message boxes of this desktop.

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

}  // namespace platform
