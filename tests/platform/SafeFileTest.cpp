/*
 * Tests that ReadRegularFile returns a regular file's bytes whole and throws EFileRefused for
 * anything else or anything above a size cap, naming the path in the message. It also tests that
 * IsInsideFolder judges a path by where it really leads once `..` and links are resolved.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/SafeFile.h"
#include "support/TempFolder.h"

using platform::EFileRefused;
using platform::IsInsideFolder;
using platform::ReadRegularFile;

TEST(SafeFileTest, ReadsARegularFileWhole) {
  TempFolder game;
  // The embedded zero byte checks that the read counts bytes and does not stop at a terminator.
  const std::string path = game.Write("Picture/a.png", std::string("ab\0cd", 5));
  const std::vector<uint8_t> bytes = ReadRegularFile(path);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{'a', 'b', 0, 'c', 'd'}));
}

TEST(SafeFileTest, RefusesWhatIsNoRegularFileWithoutReading) {
  TempFolder game;
  const std::string fifo = game.Path() + "pipe";
  // Opening a pipe with no writer blocks, so this case finishes only if the pipe is refused before
  // it is opened.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Each of these would read forever, hang, or fail in a confusing way if opened as a file.
  for (const std::string& path :
       {std::string("/dev/zero"), fifo, game.Path(), game.Path() + "missing.png", std::string()}) {
    SCOPED_TRACE(path);
    EXPECT_THROW(ReadRegularFile(path), EFileRefused);
  }
}

TEST(SafeFileTest, RefusesAFileAboveTheCapAndNamesIt) {
  TempFolder game;
  const std::string path = game.Write("big.wav", std::string(100, 'x'));
  // The cap is inclusive: a 100-byte file passes a cap of 100 but fails one of 99.
  EXPECT_EQ(ReadRegularFile(path, 100).size(), 100u);
  try {
    ReadRegularFile(path, 99);
    FAIL() << "a file above the cap was read";
  } catch (const EFileRefused& e) {
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
}

TEST(SafeFileTest, InsideFolderResolvesDotDotAndLinks) {
  TempFolder root;
  TempFolder other;
  const std::string inside = root.Write("Sound/a.wav", "x");
  const std::string outside = other.Write("b.wav", "y");
  std::filesystem::create_symlink(outside, root.Path() + "Sound/link.wav");
  EXPECT_TRUE(IsInsideFolder(inside, root.Path()));
  EXPECT_TRUE(IsInsideFolder(root.Path() + "Sound/../Sound/a.wav", root.Path()));
  // This climbs out of root and into the other temporary folder by that folder's own name.
  EXPECT_FALSE(IsInsideFolder(
      root.Path() + "Sound/../../" + std::filesystem::path(outside).parent_path().filename().string() + "/b.wav",
      root.Path()));
  // The link lies in root but its target does not, so the link is judged by its target.
  EXPECT_FALSE(IsInsideFolder(root.Path() + "Sound/link.wav", root.Path()));
  EXPECT_FALSE(IsInsideFolder(root.Path(), root.Path()));  // the folder itself is not a file in it
  EXPECT_FALSE(IsInsideFolder(root.Path() + "missing", root.Path()));
}
