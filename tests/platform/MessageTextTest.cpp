// Messages for SDL's message box, which does not wrap long lines itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/MessageText.h"

TEST(MessageText, LongLinesWrapAtSpaces) {
  struct Case {
    const char* text;
    size_t columns;
    const char* expected;
  } cases[] = {
      {"short line", 20, "short line"},
      {"one two three four", 9, "one two\nthree\nfour"},
      {"exactly nine", 12, "exactly nine"},                             // a line as long as the width stays
      {"abcdefgh ijk", 8, "abcdefgh\nijk"},                             // a space right after a full line breaks it
      {"first\n\nsecond line here", 11, "first\n\nsecond line\nhere"},  // breaks and empty lines stay
      {"see /a/very/long/path/name now", 10, "see\n/a/very/lo\nng/path/na\nme now"},          // words too long are cut
      {"\xC3\xA9t\xC3\xA9 \xC3\xA9t\xC3\xA9", 4, "\xC3\xA9t\xC3\xA9\n\xC3\xA9t\xC3\xA9"},     // code points count
      {"\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86", 2, "\xE3\x81\x82\xE3\x81\x84\n\xE3\x81\x86"},  // never inside one
  };
  for (const Case& c : cases) EXPECT_EQ(platform::WrapLines(c.text, c.columns), c.expected) << c.text;
}

TEST(MessageText, EveryLineOfALongMessageFitsTheMessageBox) {
  std::string message;
  for (int i = 0; i < 60; ++i) message += "word" + std::to_string(i) + " ";
  const std::string wrapped = platform::WrapLines(message, platform::MessageBoxColumns);
  size_t start = 0;
  while (start <= wrapped.size()) {
    const size_t end = std::min(wrapped.find('\n', start), wrapped.size());
    EXPECT_LE(end - start, platform::MessageBoxColumns);
    start = end + 1;
  }
  EXPECT_GT(std::count(wrapped.begin(), wrapped.end(), '\n'), 3);
}
