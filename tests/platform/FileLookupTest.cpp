// The case-insensitive lookup of names from game data: Shift-JIS names split and folded per
// character, exact spellings first, and files never matched by folders.
#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "platform/FileLookup.h"
#include "platform/MountedTree.h"
#include "platform/TextCodec.h"
#include "support/TempFolder.h"

using platform::EntryKind;
using platform::FindFileNoCase;

TEST(FileLookupTest, ShiftJisSecondByteBackslashIsNoSeparator) {
  TempFolder game;
  // Katakana so, and kanji whose second byte is 0x5C: hyou, nou, juu, yo.
  struct {
    const char* sjis;
    const char* utf8;
  } names[] = {
      {"\x83\x5C", "\xE3\x82\xBD"}, {"\x95\x5C", "\xE8\xA1\xA8"}, {"\x94\x5C", "\xE8\x83\xBD"},
      {"\x8F\x5C", "\xE5\x8D\x81"}, {"\x97\x5C", "\xE4\xBA\x88"},
  };
  for (const auto& n : names) {
    SCOPED_TRACE(n.utf8);
    const std::string file = game.Write(std::string("Picture/") + n.utf8 + ".png", "x");
    EXPECT_TRUE(platform::IsSafeRelativeName(n.sjis));
    EXPECT_EQ(FindFileNoCase(game.Path() + "Picture", std::string(n.sjis) + ".png"), file);
    // A real backslash before the name still separates the folder.
    EXPECT_EQ(FindFileNoCase(game.Path(), std::string("picture\\") + n.sjis + ".PNG"), file);
  }
}

TEST(FileLookupTest, CaseFoldingLeavesShiftJisSecondBytesAlone) {
  TempFolder game;
  // Katakana ni (83 6A) stored on disk as its Shift-JIS bytes; katakana ka (83 4A) differs from
  // it only in what a byte-wise fold would take for the letter J.
  const std::string ni = game.Write("\x83\x6A.png", "x");
  EXPECT_EQ(FindFileNoCase(game.Path(), "\x83\x6A.PNG"), ni);
  EXPECT_EQ(FindFileNoCase(game.Path(), "\x83\x4A.png"), "");

  struct {
    std::string text, folded;
  } cases[] = {
      {"Hero.PNG", "hero.png"},
      {"\x83\x4A"
       "A",
       "\x83\x4A"
       "a"},                               // Shift-JIS: the second byte is kept, the letter folds
      {"\xE3\x82\xABX", "\xE3\x82\xABx"},  // UTF-8
      {"\xB1Z", "\xB1z"},                  // half-width katakana is one byte
  };
  for (const auto& c : cases) EXPECT_EQ(FoldAsciiCase(c.text), c.folded) << c.text;
}

TEST(FileLookupTest, ExactSpellingWinsAndTheRestIsInByteOrder) {
  TempFolder game;
  const std::string lower = game.Write("CharSet/hero.png", "a");
  const std::string upper = game.Write("CharSet/Hero.png", "b");
  const std::string folder = game.Path() + "CharSet";
  EXPECT_EQ(FindFileNoCase(folder, "hero.png"), lower);
  EXPECT_EQ(FindFileNoCase(folder, "Hero.png"), upper);
  EXPECT_EQ(FindFileNoCase(folder, "HERO.png"), upper);  // "H" sorts before "h"
}

TEST(FileLookupTest, FoldersNeverMatchFiles) {
  TempFolder game;
  game.MakeFolder("Picture/face.png");
  const std::string file = game.Write("Picture/FACE.png", "x");
  const std::string folder = game.Path() + "Picture/face.png";
  EXPECT_EQ(FindFileNoCase(game.Path(), "Picture/face.png", EntryKind::File), file);
  EXPECT_EQ(FindFileNoCase(game.Path(), "Picture/FACE.png", EntryKind::Folder), folder);
  EXPECT_EQ(FindFileNoCase(game.Path(), "Picture/face.png"), folder);  // any kind: exact first
  EXPECT_EQ(FindFileNoCase(game.Path(), "Picture/face.png/x", EntryKind::Any), "");
  // A file is no folder to look inside.
  game.Write("Music", "x");
  EXPECT_EQ(FindFileNoCase(game.Path(), "Music/x.mid"), "");
}

// The listings kept for the lookup stay within their bound however many big folders are looked
// in (a shelf of hundreds of games): past it the older listings go, and are made again when next
// looked in. Two mounted folders of 120,000 entries each stand for the big folders.
TEST(FileLookupTest, TheListingsKeptStayWithinTheirBound) {
  class WideTree : public platform::MountedTree {
   public:
    WideTree() {
      for (int i = 0; i < 120000; ++i) entries_.push_back({"f" + std::to_string(i), EntryKind::File});
    }
    const std::vector<Entry>* List(const std::string& folder) const override {
      return folder == "a" || folder == "b" ? &entries_ : nullptr;
    }
    std::optional<EntryKind> Kind(const std::string& path) const override {
      return path == "a" || path == "b" ? EntryKind::Folder : EntryKind::File;
    }
    std::vector<uint8_t> Read(const std::string&, size_t) const override { return {}; }

   private:
    std::vector<Entry> entries_;
  };
  const std::string root = "/wide.zip!/";
  platform::MountTree(root, std::make_shared<WideTree>());
  const size_t before = platform::CachedListingEntries();
  EXPECT_EQ(FindFileNoCase(root + "a/", "F7"), root + "a/f7");
  EXPECT_EQ(platform::CachedListingEntries(), before + 120000);
  EXPECT_EQ(FindFileNoCase(root + "b/", "f119999"), root + "b/f119999");
  EXPECT_EQ(platform::CachedListingEntries(), 120000u);         // only b's listing is kept
  EXPECT_EQ(FindFileNoCase(root + "a/", "f5"), root + "a/f5");  // a is listed again
  EXPECT_LE(platform::CachedListingEntries(), platform::MaxCachedListingEntries);
  platform::UnmountTree(root);
  EXPECT_EQ(platform::CachedListingEntries(), 0u);
}

// Names in the game's code page reach files named in UTF-8 or in the same bytes, with letter case
// folded per character of that code page.
class FileLookupCodePageTest : public testing::Test {
 protected:
  void TearDown() override { platform::SetGameCodePage(932); }
};

TEST_F(FileLookupCodePageTest, NamesInTheGamesCodePageFindUtf8AndByteNamedFiles) {
  TempFolder game;
  const std::string hero = game.Write("CharSet/Герой.png", "a");      // UTF-8 on disk
  const std::string cafe = game.Write("Picture/Caf\xE9.png", "b");    // Windows-1252 bytes on disk
  const std::string sword = game.Write("Picture/\x81\x5C.png", "c");  // a GBK character ending in 0x5C
  platform::SetGameCodePage(1251);
  EXPECT_EQ(FindFileNoCase(game.Path() + "CharSet", "\xC3\xE5\xF0\xEE\xE9.png"), hero);  // "Герой"
  EXPECT_EQ(FindFileNoCase(game.Path() + "CharSet", "\xC3\xC5\xD0\xCE\xC9.PNG"), hero);  // "ГЕРОЙ"
  EXPECT_EQ(FindFileNoCase(game.Path() + "CharSet", "\xE3\xE5\xF0\xEE\xE9.png"), hero);  // "герой"
  platform::SetGameCodePage(1252);
  EXPECT_EQ(FindFileNoCase(game.Path() + "Picture", "CAF\xC9.png"), cafe);  // "CAFÉ"
  // The listing made in another code page is not reused.
  EXPECT_EQ(FindFileNoCase(game.Path() + "CharSet", "\xC3\xE5\xF0\xEE\xE9.png"), "");
  platform::SetGameCodePage(936);
  EXPECT_EQ(FindFileNoCase(game.Path(), "picture\\\x81\x5C.png"), sword);
  // Path safety is unchanged: a ".." component is still refused.
  EXPECT_EQ(FindFileNoCase(game.Path() + "CharSet", "..\\Picture\\\x81\x5C.png"), "");
}

TEST_F(FileLookupCodePageTest, NamesAreReadInTheCodePageEvenWhenTheirBytesAreValidUtf8) {
  TempFolder game;
  // Each name's bytes in its game's code page happen to be well-formed UTF-8 of other letters.
  struct {
    int codePage;
    const char* utf8;
  } names[] = {{936, "图片"}, {949, "탑"}, {1250, "NÓŻ"}, {1251, "Ёлка"}};
  for (const auto& n : names) {
    SCOPED_TRACE(n.utf8);
    const std::string file = game.Write(std::string("Picture/") + n.utf8 + ".png", "x");
    platform::SetGameCodePage(n.codePage);
    const std::string bytes = platform::FromUtf8(n.codePage, n.utf8).value();
    EXPECT_EQ(FindFileNoCase(game.Path(), "Picture\\" + bytes + ".png"), file);
    EXPECT_EQ(DisplayText(bytes), n.utf8);
  }
  // A name an author typed in UTF-8 that the code page cannot read is still found.
  platform::SetGameCodePage(1252);
  const std::string typed = game.Write("Picture/Ėglė.png", "y");
  EXPECT_EQ(FindFileNoCase(game.Path(), "picture/ėglė.PNG"), typed);
}
