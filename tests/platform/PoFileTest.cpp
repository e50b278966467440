// Translations' PO files read through libgettextpo: entries with their places and lines, and the
// files a translator or a download may get wrong refused with the file (and line) named.
#include <gtest/gtest.h>

#include "platform/po/PoFile.h"
#include "support/TempFolder.h"

using platform::EPoFile;
using platform::PoEntry;

namespace {

const std::string kHeader =
    "msgid \"\"\n"
    "msgstr \"\"\n"
    "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
    "\n";

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The message of the EPoFile that reading `text` raises; empty when it reads.
std::string Refusal(const std::string& text) {
  // The display name given here, not a real path, is the prefix that each refusal message is
  // checked against.
  try {
    platform::ParsePoBytes(Bytes(text), "Language/fr/Map0001.po");
  } catch (const EPoFile& e) {
    return e.what();
  }
  return {};
}

}  // namespace

TEST(PoFile, EntriesKeepTheirPlaceLinesFuzzinessAndBackslashes) {
  const std::string text = kHeader +
                           "#. A message\n"
                           "msgctxt \"Map0001 event 2 page 1 line 4\"\n"  // line 6
                           "msgid \"\"\n"
                           "\"\\\\N[1], wake up!\\n\"\n"
                           "\"The elder calls.\"\n"
                           "msgstr \"\\\\N[1], réveille-toi !\"\n"
                           "\n"
                           "#, fuzzy\n"
                           "#| msgid \"Old\"\n"
                           "msgctxt \"item 1 Name\"\n"  // line 14
                           "msgid \"Potion\"\n"
                           "msgstr \"Potion\"\n"
                           "\n"
                           "#~ msgid \"Gone\"\n"
                           "#~ msgstr \"Parti\"\n"
                           "\n"
                           "msgid \"Without a place\"\n"  // line 21
                           "msgstr \"\"\n";
  const std::vector<PoEntry> entries = platform::ParsePoBytes(Bytes(text), "x.po");
  ASSERT_EQ(entries.size(), 3u);  // the header and the obsolete entry are left out
  EXPECT_EQ(entries[0].context, "Map0001 event 2 page 1 line 4");
  // Continuation strings are joined, "\n" becomes a line break, and the PO escape "\\" becomes one
  // backslash, so "\N[1]" reaches the entry as written.
  EXPECT_EQ(entries[0].original, "\\N[1], wake up!\nThe elder calls.");
  EXPECT_EQ(entries[0].translation, "\\N[1], r\xC3\xA9veille-toi !");
  // The "#." extracted comment keeps a line break at its end.
  EXPECT_EQ(entries[0].comment, "A message\n");
  EXPECT_EQ(entries[0].line, 6);
  EXPECT_FALSE(entries[0].fuzzy);
  EXPECT_TRUE(entries[1].fuzzy);
  // The "#|" line gives the entry's previous msgid.
  EXPECT_EQ(entries[1].previous, "Old");
  EXPECT_EQ(entries[1].line, 14);
  EXPECT_EQ(entries[2].context, "");
  // An empty msgstr is kept as an empty translation; the entry is not dropped.
  EXPECT_EQ(entries[2].translation, "");
  EXPECT_EQ(entries[2].line, 21);
}

TEST(PoFile, HostileFilesAreRefusedNamingTheFile) {
  const struct {
    const char* what;
    std::string text;
    const char* says;
  } cases[] = {
      // The library names the line where it noticed the string was cut: the next one.
      {"an unterminated string", kHeader + "msgid \"a\"\nmsgstr \"b\n",
       "Language/fr/Map0001.po:7: end-of-line within string"},
      {"an unknown keyword", kHeader + "msgid \"a\" zz\nmsgstr \"b\"\n", "Language/fr/Map0001.po:5: "},
      {"another charset",
       "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n\nmsgid \"caf\xE9\"\nmsgstr \"x\"\n",
       "Language/fr/Map0001.po: charset ISO-8859-1: translations are read in UTF-8 only"},
      {"Latin-1 bytes under no charset", "msgid \"caf\xE9\"\nmsgstr \"x\"\n", "Language/fr/Map0001.po:1: not UTF-8"},
      {"a NUL byte", kHeader + std::string("msgid \"a\0\"\nmsgstr \"b\"\n", 22),
       "Language/fr/Map0001.po: not a PO file"},
  };
  // rfind(says, 0) == 0 checks that the refusal starts with the expected text. For the unknown
  // keyword only the "file:line: " prefix is fixed. The NUL case is built with an explicit length
  // of 22 so that the byte stays in the string.
  for (const auto& c : cases) {
    const std::string refusal = Refusal(c.text);
    EXPECT_EQ(refusal.rfind(c.says, 0), 0u) << c.what << ": " << refusal;
  }
}

TEST(PoFile, AFileBeyondTheCapOrNoRegularFileIsRefusedBeforeItIsRead) {
  TempFolder folder;
  // The file is the header plus one comment line of 4096 '#' bytes, so its size falls between the
  // 1024-byte cap used below and MaxPoFileBytes.
  const std::string big = folder.Write("big.po", kHeader + std::string(4096, '#'));
  const auto refusal = [](const std::string& path, size_t cap) -> std::string {
    try {
      platform::ReadPoFile(path, "Language/fr/big.po", cap);
    } catch (const EPoFile& e) {
      return e.what();
    }
    return {};
  };
  // With a 1024-byte cap the file is refused, and the refusal names it by its display name.
  EXPECT_NE(refusal(big, 1024).find("Language/fr/big.po: "), std::string::npos);
  EXPECT_EQ(refusal(big, platform::MaxPoFileBytes), "");
  // A folder is refused too, and the message begins with the display name passed in, not the
  // folder's path.
  EXPECT_EQ(refusal(folder.MakeFolder("folder.po"), 1024).rfind("Language/fr/big.po: ", 0), 0u);
}

TEST(PoFile, WrittenFilesReadBackTheSame) {
  TempFolder folder;
  std::vector<PoEntry> entries(2);
  // Fields in order: context, original, translation, fuzzy, previous, comment, line. The original
  // holds quotes, a line break and a backslash, so writing must escape each of them for the
  // read-back comparison to hold.
  entries[0] = {"Map0001 event 1 page 1 line 2",
                "Line one \"quoted\"\n\\C[2]Line two",
                "Ligne une\n\\C[2]Ligne deux",
                false,
                "",
                "A message.",
                0};
  // A fuzzy entry with a previous msgid and no comment.
  entries[1] = {"item 3 Name", "Ether", "Éther", true, "Elixir", "", 0};
  const std::string path = folder.Path() + "fr.po";
  platform::WritePoFile(path, "fr", entries);
  const std::vector<PoEntry> read = platform::ReadPoFile(path, "fr.po");
  ASSERT_EQ(read.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(read[i].context, entries[i].context);
    EXPECT_EQ(read[i].original, entries[i].original);
    EXPECT_EQ(read[i].translation, entries[i].translation);
    EXPECT_EQ(read[i].fuzzy, entries[i].fuzzy);
    EXPECT_EQ(read[i].previous, entries[i].previous);
  }
  // Comments are compared outside the loop because the written comment comes back with a line
  // break added at its end.
  EXPECT_EQ(read[0].comment, "A message.\n");
}
