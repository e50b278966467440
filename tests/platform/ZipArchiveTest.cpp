// Zip archives read in place: members and their names as stored, and hostile archives (a bomb,
// damage, ten thousand members, encryption, things that are no archive) each refused with a
// message that says why. The archives are made here with libzip's writer.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "platform/SafeFile.h"
#include "platform/archive/ZipArchive.h"
#include "platform/archive/ZipLibrary.h"
#include "support/TempFolder.h"
#include "support/ZipWriter.h"

namespace {

using platform::EArchiveRefused;
using platform::ZipArchive;

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const ZipArchive::Member* Find(const ZipArchive& archive, const std::string& name, size_t* index = nullptr) {
  for (size_t i = 0; i < archive.Members().size(); ++i)
    if (archive.Members()[i].name == name) {
      if (index) *index = i;
      return &archive.Members()[i];
    }
  return nullptr;
}

TEST(ZipArchive, MembersKeepTheirBytesAndTheNamesAsStored) {
  TempFolder folder;
  const std::string path = folder.Path() + "game.zip";
  // "ソ" in Shift-JIS ends in the byte of '\', which must stay part of the name.
  const std::string shiftJis = "Game/Picture/\x83\x5C\x83\x8B.png";
  const std::string utf8 =
      "Game/Music/Gr\xC3\xBC\xC3\x9F"
      "e.mid";
  std::string large(300000, '\0');
  for (size_t i = 0; i < large.size(); ++i) large[i] = char(i * 7 % 251);
  WriteArchive(path, {{"Game/", ""},
                      {"Game/TORVEL_RT.ini", "[TORVEL_RT]\r\nGameTitle=Zip\r\n", ZIP_CM_STORE},
                      {shiftJis, large},
                      {utf8, "MThd", ZIP_CM_DEFLATE, ZIP_FL_ENC_UTF_8}});

  const auto archive = ZipArchive::OpenFile(path);
  ASSERT_EQ(archive->Members().size(), 4u);
  size_t ini = 0, picture = 0, music = 0;
  ASSERT_NE(Find(*archive, "Game/TORVEL_RT.ini", &ini), nullptr);
  ASSERT_NE(Find(*archive, shiftJis, &picture), nullptr);
  ASSERT_NE(Find(*archive, utf8, &music), nullptr);
  EXPECT_TRUE(Find(*archive, "Game/")->folder);
  EXPECT_FALSE(archive->Members()[picture].folder);
  EXPECT_FALSE(archive->Members()[picture].utf8);
  EXPECT_TRUE(archive->Members()[music].utf8);
  EXPECT_FALSE(archive->Members()[ini].utf8);
  EXPECT_EQ(archive->Members()[picture].size, large.size());

  const auto iniBytes = archive->Read(ini, 1000);
  EXPECT_EQ(std::string(iniBytes.begin(), iniBytes.end()), "[TORVEL_RT]\r\nGameTitle=Zip\r\n");
  const auto pictureBytes = archive->Read(picture, large.size());
  EXPECT_EQ(std::string(pictureBytes.begin(), pictureBytes.end()), large);
  // The same archive from memory.
  const auto inMemory = ZipArchive::OpenBytes(ReadAll(path), "game.zip");
  EXPECT_EQ(inMemory->Read(music, 100), std::vector<uint8_t>({'M', 'T', 'h', 'd'}));
}

TEST(ZipArchive, HostileArchivesAreRefusedWithTheirCause) {
  TempFolder folder;
  const std::string dir = folder.Path();
  // A bomb: 64 MB of zeros in about 64 KB; reading stops at the cap, not at its size.
  WriteArchive(dir + "bomb.zip", {{"bomb.bin", std::string(64 << 20, '\0')}});
  // A stored member with one byte of its data changed: its checksum no longer matches.
  WriteArchive(dir + "damaged.zip", {{"data.bin", std::string(1000, 'a'), ZIP_CM_STORE}});
  auto damaged = ReadAll(dir + "damaged.zip");
  damaged[30 + std::string("data.bin").size() + 500] = 'b';  // the local header, then the data
  // The end of the directory cut off.
  auto truncated = ReadAll(dir + "damaged.zip");
  truncated.resize(truncated.size() - 10);
  // Names no file system allows: a path of 5,004 bytes that starts with a terminal's escape code
  // (shown escaped in the message), and a single name of 300 bytes.
  WriteArchive(dir + "long-path.zip", {{"\x1b[2J" + std::string(5000, 'a'), "x"}});
  WriteArchive(dir + "long-name.zip", {{"Title/" + std::string(300, 'n') + "/x.png", "x"}});
  WriteArchive(dir + "secret.zip", {{"secret.bin", "hidden", ZIP_CM_DEFLATE, ZIP_FL_ENC_CP437, true}});

  struct Case {
    const char* what;
    std::function<void()> open;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"bomb", [&] { ZipArchive::OpenFile(dir + "bomb.zip")->Read(0, 1 << 20); },
       "Cannot read \"bomb.bin\" in the archive \"" + dir + "bomb.zip\": too large."},
      {"changed data", [&] { ZipArchive::OpenBytes(damaged, "damaged.zip")->Read(0, 1 << 20); },
       "Cannot read \"data.bin\" in the archive \"damaged.zip\": damaged (its checksum does not match)."},
      {"cut directory", [&] { ZipArchive::OpenBytes(truncated, "cut.zip"); },
       "Cannot read the archive \"cut.zip\": not a zip archive."},
      {"no archive", [&] { ZipArchive::OpenBytes(std::vector<uint8_t>(5000, 'x'), "text.zip"); },
       "Cannot read the archive \"text.zip\": not a zip archive."},
      {"long path", [&] { ZipArchive::OpenFile(dir + "long-path.zip"); },
       "Cannot read the archive \"" + dir + "long-path.zip\": the member name \"\\x1b[2J" + std::string(36, 'a') +
           "...\" is 5004 bytes long, more than the 4096 a file's path may have."},
      {"long name", [&] { ZipArchive::OpenFile(dir + "long-name.zip"); },
       "Cannot read the archive \"" + dir + "long-name.zip\": the member name \"Title/" + std::string(34, 'n') +
           "...\" holds a name of 300 bytes, more than the 255 a file's name may have."},
      {"encrypted", [&] { ZipArchive::OpenFile(dir + "secret.zip")->Read(0, 1000); },
       "Cannot read \"secret.bin\" in the archive \"" + dir + "secret.zip\": encrypted."},
  };
  for (const Case& c : cases) {
    try {
      c.open();
      ADD_FAILURE() << c.what << ": not refused";
    } catch (const EArchiveRefused& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.what;
    }
  }

  // A folder or a pipe under an archive's name is no file to read (and the pipe never hangs).
  ASSERT_EQ(::mkfifo((dir + "pipe.zip").c_str(), 0600), 0);
  for (const std::string name : {"pipe.zip", ""}) {
    try {
      ZipArchive::OpenFile(dir + name);
      ADD_FAILURE() << name << ": not refused";
    } catch (const platform::EFileRefused& e) {
      EXPECT_EQ(e.Reason(), "not a regular file") << name;
    }
  }
}

// Old tools wrote Shift-JIS names and marked them UTF-8 all the same; such an archive is read, each
// falsely marked name as the bytes it is, from a file and from memory.
TEST(ZipArchive, ShiftJisNamesMarkedUtf8AreReadAsTheirBytes) {
  TempFolder folder;
  const std::string shiftJis = "Title/\x83\x5C\x83\x8B.png";  // "ソル"
  const std::string utf8 =
      "Music/Gr\xC3\xBC\xC3\x9F"
      "e.mid";
  WriteArchive(folder.Path() + "old.zip", {{shiftJis, "picture"}, {utf8, "MThd", ZIP_CM_STORE, ZIP_FL_ENC_UTF_8}});
  // libzip's writer keeps a name it cannot read as UTF-8 unmarked: mark every header as the old
  // tools did.
  std::vector<uint8_t> bytes = ReadAll(folder.Path() + "old.zip");
  for (const std::string& signature : {std::string("PK\x03\x04"), std::string("PK\x01\x02")}) {
    const size_t flags = signature[2] == 3 ? 6 : 8;
    for (size_t at = 0; at + 4 < bytes.size(); ++at)
      if (std::equal(signature.begin(), signature.end(), bytes.begin() + std::ptrdiff_t(at)))
        bytes[at + flags + 1] |= 0x08;  // bit 11 of the flags: the name is UTF-8
  }
  std::ofstream(folder.Path() + "marked.zip", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

  for (const auto& archive :
       {ZipArchive::OpenFile(folder.Path() + "marked.zip"), ZipArchive::OpenBytes(bytes, "m.zip")}) {
    size_t picture = 0, music = 0;
    ASSERT_NE(Find(*archive, shiftJis, &picture), nullptr);
    ASSERT_NE(Find(*archive, utf8, &music), nullptr);
    EXPECT_FALSE(archive->Members()[picture].utf8);
    EXPECT_TRUE(archive->Members()[music].utf8);
    EXPECT_EQ(archive->Read(picture, 100), std::vector<uint8_t>({'p', 'i', 'c', 't', 'u', 'r', 'e'}));
    EXPECT_EQ(archive->Read(music, 100), std::vector<uint8_t>({'M', 'T', 'h', 'd'}));
  }
}

// Every method is held to the ratio deflate can reach: a bzip2 bomb is refused by the size it
// claims, before it is unpacked, however much the reader would take.
TEST(ZipArchive, ABzip2BombIsRefusedBeforeItIsUnpacked) {
  TempFolder folder;
  std::string song(200000, '\0');
  uint32_t state = 1;
  for (char& c : song) c = char((state = state * 1103515245 + 12345) >> 24);
  WriteArchive(folder.Path() + "bomb.zip",
               {{"Music/bomb.mid", std::string(64 << 20, '\0'), ZIP_CM_BZIP2}, {"Music/song.mid", song, ZIP_CM_BZIP2}});
  const auto archive = ZipArchive::OpenFile(folder.Path() + "bomb.zip");
  try {
    archive->Read(0, size_t(1) << 30);
    ADD_FAILURE() << "not refused";
  } catch (const EArchiveRefused& e) {
    EXPECT_EQ(e.Reason(), "damaged (it claims more than its compressed data can hold)");
  }
  const std::vector<uint8_t> read = archive->Read(1, song.size());
  EXPECT_EQ(std::string(read.begin(), read.end()), song);
}

TEST(ZipArchive, TenThousandMembersAreListedInOrder) {
  TempFolder folder;
  std::vector<NewMember> members;
  for (int i = 0; i < 10000; ++i) members.push_back({"m/" + std::to_string(i), std::to_string(i), ZIP_CM_STORE});
  WriteArchive(folder.Path() + "many.zip", members);
  const auto archive = ZipArchive::OpenFile(folder.Path() + "many.zip");
  ASSERT_EQ(archive->Members().size(), 10000u);
  EXPECT_EQ(archive->Members()[9999].name, "m/9999");
  EXPECT_EQ(archive->Read(1234, 100), std::vector<uint8_t>({'1', '2', '3', '4'}));
}

// libzip is opened by name when the first archive is read; one that is missing is named with the
// Debian package that brings it.
TEST(ZipArchive, TheLibraryIsOpenedByNameAndAMissingOneIsNamed) {
  EXPECT_NE(platform::LoadZipLibrary(), nullptr) << platform::BuiltZipSoname();
  platform::ZipApi api;
  std::string whyNot;
  EXPECT_FALSE(platform::LoadZipLibraryFrom("libzip.so.99", api, whyNot));
  EXPECT_EQ(whyNot, "the zip library libzip.so.99 is not installed (Debian's package libzip99)");
}

}  // namespace
