#include <gtest/gtest.h>

#include <cstdlib>

#include "files/GameFiles.h"
#include "platform/PlayerSettings.h"
#include "shelf/ShelfEntries.h"
#include "support/TempFolder.h"
#include "support/ZipWriter.h"

namespace {

std::vector<std::string> Titles(const std::vector<ShelfEntry>& entries) {
  std::vector<std::string> titles;
  for (const ShelfEntry& entry : entries) titles.push_back(entry.title);
  return titles;
}

// A folder the shelf takes for a game: it holds a database (its content is not read to list it).
void MakeGame(const TempFolder& folder, const std::string& name, const std::string& ini = "") {
  folder.Write(name + "/torvel_rt.LDB", "not read");
  if (!ini.empty()) folder.Write(name + "/TORVEL_RT.ini", ini);
}

}  // namespace

// Games are folders with a database and zip files; everything else in the folder is passed by. A
// zipped game's title comes from the ini inside it; a zip without a game or a damaged one is
// listed under its name, marked broken.
TEST(ShelfEntries, ListsGameFoldersAndArchivesInNameOrder) {
  TempFolder games;
  MakeGame(games, "b-named", "[TORVEL_RT]\nGameTitle=Crystal Shore\n");
  MakeGame(games, "a-untitled");
  MakeGame(games, "c-empty-title", "[TORVEL_RT]\nGameTitle=\n");
  MakeGame(games, ".hidden");
  WriteArchive(games.Path() + "d-download.ZIP",
               {{"Game/TORVEL_RT.ldb", "db"}, {"Game/TORVEL_RT.ini", "[TORVEL_RT]\nGameTitle=Zipped Shore\n"}});
  WriteArchive(games.Path() + "e-no-title.zip", {{"TORVEL_RT.ldb", "db"}});
  WriteArchive(games.Path() + "f-no-game.zip", {{"readme.txt", "x"}});
  games.Write("g-damaged.zip", "PK\x03\x04 and no more");
  games.Write("notes.txt", "x");
  games.MakeFolder("no-database/Title");
  const std::vector<ShelfEntry> shelf = ScanGamesFolder(games.Path());
  EXPECT_EQ(Titles(shelf), (std::vector<std::string>{"a-untitled", "Crystal Shore", "c-empty-title", "Zipped Shore",
                                                     "e-no-title", "f-no-game", "g-damaged"}));
  ASSERT_EQ(shelf.size(), 7u);
  EXPECT_EQ(shelf[0].path, games.Path() + "a-untitled/");
  EXPECT_EQ(shelf[0].kind, ShelfEntryKind::Folder);
  EXPECT_EQ(shelf[3].path, games.Path() + "d-download.ZIP");
  EXPECT_EQ(shelf[3].kind, ShelfEntryKind::Archive);
  EXPECT_EQ(shelf[5].problem, "no game in the archive");
  EXPECT_EQ(shelf[6].kind, ShelfEntryKind::Archive);
  EXPECT_FALSE(shelf[6].problem.empty());
}

// Each game is judged by the first bytes of its database and map tree, in a folder or in a zip.
TEST(ShelfEntries, EachGameIsJudgedByItsDataFiles) {
  const std::string database = std::string("\x0bSTJMBPCWUWX") + "\x01\x02";
  const std::string mapTree = std::string("\x0aSTJMBPCWUW") + "\x01";
  TempFolder games;
  games.Write("a-sound/TORVEL_RT.ldb", database);
  games.Write("a-sound/torvel_rt.LMT", mapTree);
  games.Write("b-no-tree/TORVEL_RT.ldb", database);
  games.Write("c-scrambled/TORVEL_RT.ldb", "MZ and so on");
  games.Write("c-scrambled/TORVEL_RT.lmt", mapTree);
  games.Write("d-short/TORVEL_RT.ldb", database);
  games.Write("d-short/TORVEL_RT.lmt", "\x0aSTJ");
  games.Write("e-empty/TORVEL_RT.ldb", "");
  games.MakeFolder("f-tree-folder/TORVEL_RT.lmt");
  games.Write("f-tree-folder/TORVEL_RT.ldb", database);
  WriteArchive(games.Path() + "g-zipped.zip", {{"TORVEL_RT.ldb", database}, {"TORVEL_RT.lmt", mapTree}});
  WriteArchive(games.Path() + "h-zipped-no-tree.zip", {{"Game/TORVEL_RT.ldb", database}});
  std::vector<std::string> problems;
  for (const ShelfEntry& entry : ScanGamesFolder(games.Path())) problems.push_back(entry.problem);
  EXPECT_EQ(problems, (std::vector<std::string>{"", "no map tree TORVEL_RT.lmt", "damaged database TORVEL_RT.ldb",
                                                "damaged map tree TORVEL_RT.lmt", "damaged database TORVEL_RT.ldb",
                                                "unreadable map tree TORVEL_RT.lmt (not a regular file)", "",
                                                "no map tree TORVEL_RT.lmt"}));
}

// A folder of thousands of entries is looked at only up to the cap, and lists only so many games:
// the first by name, whatever order the folder lists them in, and the cut is named.
TEST(ShelfEntries, ScanIsBoundedAndKeepsTheFirstByName) {
  TempFolder games;
  for (int i = 29; i >= 0; --i) MakeGame(games, "game" + std::to_string(100 + i));
  const auto names = [](int first, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back("game" + std::to_string(first + i));
    return out;
  };
  testing::internal::CaptureStderr();
  EXPECT_EQ(Titles(ScanGamesFolder(games.Path(), 1000, 7)), names(100, 7));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "torvel-rt: the shelf lists at most 7 games: those of \"" +
                                                        games.Path() +
                                                        "\" from \"game107\" on are left "
                                                        "out.\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(Titles(ScanGamesFolder(games.Path(), 12, 1000)), names(100, 12));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "torvel-rt: the games folder \"" + games.Path() +
                                                        "\" holds 30 entries; the shelf looks only at the first 12 by "
                                                        "name, up to \"game111\".\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(Titles(ScanGamesFolder(games.Path(), 30, 30)), names(100, 30));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(ScanGamesFolder(games.Path() + "missing/").empty());
  EXPECT_TRUE(ScanGamesFolder(games.Write("file", "x")).empty());
}

TEST(ShelfEntries, ShelfTakesEachFolderOnceThenTheDemo) {
  TempFolder games, demo;
  MakeGame(games, "one");
  demo.Write("TORVEL_RT.ldb", "x");
  demo.Write("TORVEL_RT.ini", "[TORVEL_RT]\nGameTitle=The Demo\n");
  const std::string sameFolder = games.Path() + "one/../";
  const std::vector<ShelfEntry> shelf = BuildShelf({games.Path(), sameFolder, games.Path() + "missing/"}, demo.Path());
  EXPECT_EQ(Titles(shelf), (std::vector<std::string>{"one", "The Demo"}));
  EXPECT_EQ(shelf.back().kind, ShelfEntryKind::Demo);
  EXPECT_EQ(shelf.back().problem, "damaged database TORVEL_RT.ldb");  // judged as every game
  // A demo folder that holds no game is left out.
  EXPECT_EQ(Titles(BuildShelf({games.Path()}, games.Path() + "missing/")), std::vector<std::string>{"one"});
}

// Each title is read in its game's code page: the ini file's key first, then the player's choice
// for the game; a folder's own name is UTF-8, as the file system holds it.
TEST(ShelfEntries, TitlesAreReadInEachGamesCodePage) {
  TempFolder games, sandbox;
  setenv("TORVEL_SETTINGS", (sandbox.Path() + "settings.ini").c_str(), 1);
  MakeGame(games, "Forêt");
  MakeGame(games, "hungarian", "[TORVEL_RT]\nCodePage=1250\nGameTitle=Az \xF6reg v\xE1r titka\n");
  MakeGame(games, "russian", "[TORVEL_RT]\nGameTitle=\xA8\xE6\xE8\xEA \xE2 \xF2\xF3\xEC\xE0\xED\xE5\n");
  ASSERT_TRUE(platform::WriteGameCodePageChoice(GameSettingsKey(games.Path() + "russian/"), 1251));
  const std::vector<ShelfEntry> shelf = ScanGamesFolder(games.Path());
  unsetenv("TORVEL_SETTINGS");
  EXPECT_EQ(Titles(shelf), (std::vector<std::string>{"Forêt", "Az öreg vár titka", "Ёжик в тумане"}));
  ASSERT_EQ(shelf.size(), 3u);
  EXPECT_EQ(shelf[1].codePage, 1250);
  EXPECT_EQ(shelf[2].codePage, 1251);
  EXPECT_EQ(shelf[2].titleBytes, "\xA8\xE6\xE8\xEA \xE2 \xF2\xF3\xEC\xE0\xED\xE5");  // drawn as the game wrote it
}
