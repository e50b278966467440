#pragma once
// PoFile: the gettext PO files of a game's translations (Language/<name>/*.po), read and written
// through GNU gettext's libgettextpo. Entries are kept in UTF-8 as the files hold them.
//
// A PO file comes from outside: it is read the safe way (a regular file within a size cap), must
// declare the UTF-8 charset and hold well-formed UTF-8, and any syntax error refuses the whole
// file. Every failure raises EPoFile, whose message names the file (and the line when known).

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

// Far above the texts of any game: a translation of a big game is a few megabytes.
inline constexpr size_t MaxPoFileBytes = size_t(16) << 20;

class EPoFile : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PoEntry {
  std::string context;      // msgctxt: where the text stands in the game
  std::string original;     // msgid
  std::string translation;  // msgstr; empty while untranslated
  bool fuzzy = false;       // marked fuzzy: the original changed since it was translated
  std::string previous;     // the original a fuzzy entry was translated from ("#| msgid"), if kept
  std::string comment;      // extracted comment ("#." lines): what the translator is told
  int line = 0;             // the line of the entry in its file (its msgctxt, else its msgid)
};

// True when the build reads PO files (false in the web build, which plays games untranslated).
bool PoFilesSupported();

// The entries of the PO file at `path` in file order, without the header and obsolete entries.
// `shownName` names the file in messages. Raises EPoFile.
std::vector<PoEntry> ReadPoFile(const std::string& path, const std::string& shownName,
                                size_t maxBytes = MaxPoFileBytes);
// The same over the bytes of a file.
std::vector<PoEntry> ParsePoBytes(const std::vector<uint8_t>& bytes, const std::string& shownName);

// Writes `entries` with a UTF-8 header naming `language` to `path` (through a temporary file
// renamed over it). Raises EPoFile.
void WritePoFile(const std::string& path, const std::string& language, const std::vector<PoEntry>& entries);

}  // namespace platform
