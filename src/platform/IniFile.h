#pragma once
// Ini files: the game's own (TORVEL_RT.ini and the one named after the program file) and the
// player's settings file. They are read the way the games' ini files have always been read:
//
//   [Section]        section and key names ignore ASCII letter case
//   Key=Value        spaces around the key and the value are dropped, and one pair of matching
//                    quotes ("..." or '...') around the value
//   ; a comment      only as a whole line; a ';' inside a value is part of the value
//
// Lines may be of any length, an indented line is a line like any other (there are no
// continuation lines), and the first value of a key wins. Lines ending in "\r\n" and a UTF-8
// byte-order mark are accepted.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The integer at the start of `text`: decimal, or hexadecimal with a "0x" prefix, with an
// optional sign and spaces before it; the text after its digits is ignored ("1 ; note" is 1,
// "1.0" is 1). The value must fit in 32 bits. Nothing when no digit starts the text or the
// number does not fit.
std::optional<int> ParseIniInteger(std::string_view text);

class IniFile {
 public:
  // The largest ini file read; a larger one reads as empty.
  static constexpr size_t MaxBytes = size_t(1) << 20;

  static IniFile Parse(std::string_view text);
  // Reads the regular file `path`; a missing, unreadable or oversized file gives an empty
  // IniFile.
  static IniFile Load(const std::string& path);

  // The value of `key` in `section`; nothing when either is missing.
  std::optional<std::string> Value(std::string_view section, std::string_view key) const;
  // The value read as ParseIniInteger reads it; nothing when missing or not a number.
  std::optional<int> Integer(std::string_view section, std::string_view key) const;

 private:
  struct Entry {
    std::string section, key, value;
  };
  std::vector<Entry> entries_;
};

// `text` (an ini file's contents) with `key` of `section` set to `value`: the key's first line
// in the section's first occurrence is replaced, else the key is added at the end of that
// section, else the section is added at the end. Every other line is kept as it stands. A value
// that reading would change (spaces at its ends, quotes around it) is written in quotes.
// `value` must not hold a line break.
std::string WithIniValue(std::string_view text, std::string_view section, std::string_view key, std::string_view value);

}  // namespace platform
