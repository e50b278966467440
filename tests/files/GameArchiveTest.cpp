// Games read straight from their zip archive: the game folder inside the archive is found, read
// through the same lookup as a folder on disk (letter case, Shift-JIS and UTF-8 names), and
// nothing in the archive names a file outside it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "files/GameArchive.h"
#include "files/GameFiles.h"
#include "platform/SafeFile.h"
#include "platform/archive/ZipArchive.h"
#include "support/TempFolder.h"
#include "support/ZipWriter.h"

namespace {

class GameArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TORVEL_SETTINGS", (sandbox.Path() + "settings.ini").c_str(), 1);
    setenv("XDG_DATA_HOME", (sandbox.Path() + "data").c_str(), 1);
    unsetenv("TORVEL_RUNTIMEPACKAGEPATH");
  }
  void TearDown() override {
    unsetenv("TORVEL_SETTINGS");
    unsetenv("XDG_DATA_HOME");
    GameFolder.clear();
  }
  std::string Text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

  TempFolder sandbox;
};

// "ソル" (sol) in Shift-JIS: the second byte of "ソ" is the byte of '\'.
const std::string kSjisName = "\x83\x5C\x83\x8B";
const std::string kUtf8Name = "\xE3\x82\xBD\xE3\x83\xAB";

}  // namespace

TEST_F(GameArchiveTest, TheGameInAFolderOfTheArchiveReadsLikeAFolderOnDisk) {
  const std::string path = sandbox.Path() + "Shore.zip";
  WriteArchive(path, {{"Shore/TORVEL_RT.ldb", "database"},
                      {"Shore/TORVEL_RT.lmt", "map tree"},
                      {"Shore/TORVEL_RT.ini", "[TORVEL_RT]\r\nGameTitle=Zip Shore\r\n"},
                      {"Shore/Picture/" + kSjisName + ".png", "sjis picture"},
                      {"Shore/music/Theme.MID", "MThd"},
                      {"Shore/Picture/../../outside.png", "escaped"},
                      {"../outside.png", "escaped"},
                      {"/outside.png", "escaped"},
                      {"readme.txt", "not the game"}});

  const std::string folder = MountGameArchive(path);
  EXPECT_EQ(folder, path + "!/Shore/");
  EXPECT_EQ(GameArchiveOf(folder), path);
  SetGameFolder(folder, "");
  EXPECT_EQ(GameFolderName, "Shore.zip-1bdeeb37a535ea09");  // the archive's name, FNV-1a of the title
  EXPECT_FALSE(FindGameFolderFault(folder).has_value());
  EXPECT_EQ(ReadGameTitle(), "Zip Shore");

  // The folder in any letter case, the name in Shift-JIS or UTF-8.
  EXPECT_EQ(Text(ReadResourceFile(kSjisName, "PICTURE", ImageExts)), "sjis picture");
  EXPECT_EQ(Text(ReadResourceFile(kUtf8Name, "Picture", ImageExts)), "sjis picture");
  const std::string music = FindResourceFile("theme", "Music", MusicExts);
  EXPECT_EQ(music, folder + "music/Theme.MID");
  EXPECT_TRUE(IsResourcePath(music));
  EXPECT_TRUE(platform::IsRegularFile(music));
  EXPECT_EQ(Text(ReadFoundResource(music)), "MThd");

  // Members named outside the game folder are not in it, and no spelling reaches them.
  EXPECT_THROW(ReadResourceFile("outside", "Picture", ImageExts), EResourceNotFound);
  EXPECT_FALSE(IsResourcePath(folder + "Picture/../../outside.png"));
  EXPECT_THROW(ReadFoundResource(folder + "Picture/../../outside.png"), platform::EFileRefused);
  EXPECT_FALSE(IsResourcePath(path + "!/readme.txt"));  // in the archive, not in the game folder
  // A member is never opened in place, only read whole.
  EXPECT_THROW(platform::OpenRegularFile(music), platform::EFileRefused);

  UnmountGameArchive(path);
  EXPECT_FALSE(platform::IsRegularFile(music));
  EXPECT_THROW(ReadResourceFile("theme", "Music", MusicExts), EResourceNotFound);
}

// The saves of a game played from its archive go to a folder of the user's named by the archive
// and the game's title (its data without one): two downloads both named "Game.zip" keep their
// saves apart, a new version of a game with its title finds those of the old, and a folder named
// by the archive alone that holds saves already stays the game's.
TEST_F(GameArchiveTest, TheSaveFolderIsKeyedByTheGameNotTheArchivesName) {
  const auto saveFolderName = [this](const std::string& where, const std::string& ini, const std::string& data) {
    sandbox.MakeFolder(where);
    const std::string path = sandbox.Path() + where + "/Game.zip";
    std::vector<NewMember> members = {{"TORVEL_RT.ldb", data}};
    if (!ini.empty()) members.push_back({"TORVEL_RT.ini", ini});
    WriteArchive(path, members);
    SetGameFolder(MountGameArchive(path), "");
    UnmountGameArchive(path);
    return GameFolderName;
  };
  const std::string quest = saveFolderName("a", "[TORVEL_RT]\nGameTitle=Quest\n", "one");
  const std::string shore = saveFolderName("b", "[TORVEL_RT]\nGameTitle=Shore\n", "two");
  EXPECT_EQ(quest.substr(0, 9), "Game.zip-");
  EXPECT_NE(quest, shore);
  EXPECT_EQ(saveFolderName("c", "[TORVEL_RT]\nGameTitle=Quest\n", "one, version 2"), quest);
  const std::string untitled = saveFolderName("d", "", "three");
  EXPECT_NE(untitled, saveFolderName("e", "", "four"));
  EXPECT_EQ(untitled.size(), quest.size());
  sandbox.MakeFolder("data/torvel/Game.zip");
  EXPECT_EQ(saveFolderName("f", "[TORVEL_RT]\nGameTitle=Quest\n", "one"), "Game.zip");
}

TEST_F(GameArchiveTest, WhereTheGameLiesInTheArchive) {
  const std::string dir = sandbox.Path();
  WriteArchive(dir + "root.zip", {{"torvel_rt.LDB", "db"}, {"Other/TORVEL_RT.ldb", "db"}});
  WriteArchive(dir + "two.zip", {{"One/TORVEL_RT.ldb", "db"}, {"Two/TORVEL_RT.ldb", "db"}});
  WriteArchive(dir + "none.zip", {{"Deep/Game/TORVEL_RT.ldb", "db"}, {"TORVEL_RT.ldb/", ""}});

  // At the root, in any letter case, the root wins over a folder.
  EXPECT_EQ(MountGameArchive(dir + "root.zip"), dir + "root.zip!/");
  struct Case {
    const char* archive;
    std::string message;
  } refused[] = {
      {"two.zip", "The archive \"" + dir +
                      "two.zip\" holds 2 games, one in each of several folders at its root; "
                      "unpack it and open the game's folder."},
      // Deeper than one folder, or a folder under the database's name, is no game.
      {"none.zip", "The archive \"" + dir +
                       "none.zip\" holds no game: there is no TORVEL_RT.ldb at its root or "
                       "in a folder at its root."},
  };
  for (const Case& c : refused) {
    try {
      MountGameArchive(dir + c.archive);
      ADD_FAILURE() << c.archive << ": not refused";
    } catch (const platform::EArchiveRefused& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    // A refused archive is not left mounted.
    EXPECT_FALSE(platform::IsRegularFile(dir + c.archive + "!/One/TORVEL_RT.ldb")) << c.archive;
  }
  // A folder is opened as it stands; an archive through MountGameArchive.
  EXPECT_EQ(OpenGameLocation(dir), dir);
  EXPECT_EQ(OpenGameLocation(dir + "root.zip"), dir + "root.zip!/");
}
