// The command line: our options, then the game's positional arguments, and the start-up
// flags they set.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/PlayerOptions.h"

TEST(PlayerOptions, OptionsThenPositionalArguments) {
  auto o =
      ParsePlayerOptions({"--game", "g", "--headless", "--frames", "120", "--seed", "7", "--input", "in.txt",
                          "--screenshot", "60:a.png", "--screenshot", "90:b.png", "STJMBPCW", "HideTitle", "Window"});
  EXPECT_EQ(o.gameFolder, "g");
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 120);
  EXPECT_EQ(o.seed, 7u);
  EXPECT_EQ(o.inputScript, "in.txt");
  ASSERT_EQ(o.screenshots.size(), 2u);
  EXPECT_EQ(o.screenshots[1], std::make_pair(90, std::string("b.png")));
  EXPECT_EQ(o.Argument(1), "STJMBPCW");
  EXPECT_EQ(o.Argument(3), "Window");
  EXPECT_EQ(o.Argument(4), "");
  EXPECT_EQ(o.Argument(0), "");
}

TEST(PlayerOptions, DoubleDashEndsOptions) {
  auto o = ParsePlayerOptions({"--", "--headless"});
  EXPECT_FALSE(o.headless);
  EXPECT_EQ(o.Argument(1), "--headless");
}

TEST(PlayerOptions, MalformedOptionsAreRefused) {
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{{"--frames"},
                                                                             {"--frames", "x"},
                                                                             {"--frames", "0"},
                                                                             {"--screenshot", "60"},
                                                                             {"--screenshot", "a:b.png"},
                                                                             {"--zoom", "1"},
                                                                             {"--input", "in.txt"},
                                                                             {"--screenshot", "60:a.png"},
                                                                             {"--random-input", "3"},
                                                                             {"--bogus"}}) {
    EXPECT_THROW(ParsePlayerOptions(args), std::invalid_argument) << args[0];
  }
}

TEST(PlayerOptions, HeadlessRunsHaveASeedOfTheirOwn) {
  EXPECT_EQ(ParsePlayerOptions({"--headless"}).seed, HeadlessSeed);
  EXPECT_EQ(ParsePlayerOptions({"--headless", "--seed", "9"}).seed, 9u);
  EXPECT_FALSE(ParsePlayerOptions({}).seed.has_value());
}

TEST(PlayerOptions, HelpAndVersionEndTheParsing) {
  EXPECT_EQ(ParsePlayerOptions({"--help"}).request, PlayerRequest::ShowHelp);
  EXPECT_EQ(ParsePlayerOptions({"--game", "g", "--version", "--bogus"}).request, PlayerRequest::ShowVersion);
  EXPECT_EQ(ParsePlayerOptions({"--", "--help"}).request, PlayerRequest::Play);
  EXPECT_EQ(ParsePlayerOptions({}).request, PlayerRequest::Play);
}

// The help is made from the option table: every option the parser takes is in it, with its value.
TEST(PlayerOptions, TheHelpListsEveryOptionTheParserTakes) {
  const std::string help = PlayerHelp();
  for (const PlayerOptionInfo& option : PlayerOptionTable()) {
    std::vector<std::string> args = {option.name};
    if (*option.value) args.push_back(std::string(option.name) == "--screenshot" ? "1:a.png" : "2");
    if (std::string(option.name) != "--headless") args.push_back("--headless");
    EXPECT_NO_THROW(ParsePlayerOptions(args)) << option.name;
    const std::string line = std::string("  ") + option.name + (*option.value ? std::string(" ") + option.value : "");
    EXPECT_NE(help.find(line), std::string::npos) << line;
  }
}

TEST(PlayerOptions, ScreenModeOfAStart) {
  using enum ScreenChoice;
  struct Case {
    std::vector<std::string> args;
    const char* remembered;
    ScreenChoice expected;
  } cases[] = {
      {{}, "", Window},                          // a plain start on a desktop: a window
      {{}, "FullScreen", FullScreen},            // unless full screen was chosen before
      {{}, "fullscreen", Window},                // the setting's words are exact
      {{"--fullscreen"}, "Window", FullScreen},  // an option wins over the setting
      {{"--window"}, "FullScreen", Window},
      {{"STJMBPCW"}, "", FullScreen},                               // the game's arguments: full screen
      {{"STJMBPCW", "HideTitle", "Window"}, "FullScreen", Window},  // unless the third is Window
      {{"Normal", "ShowTitle", "window"}, "", FullScreen},          // in this letter case only
      {{"--window", "STJMBPCW"}, "", Window},                       // and an option wins over them
      {{"--fullscreen", "a", "b", "Window"}, "", FullScreen},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseScreenMode(ParsePlayerOptions(c.args), c.remembered), c.expected)
        << testing::PrintToString(c.args) << " remembered " << c.remembered;
  }
}

// The bundled demo sits in the build folder: saves of it played in a window go to the user's data
// folder, so that cleaning the build keeps them. Tests (headless) keep them in the game folder.
TEST(PlayerOptions, SavesOfTheDemoStayOutOfTheBuildFolder) {
  const std::string demo = BundledDemoFolder();
  const std::string demoWithoutSlash = demo.substr(0, demo.find_last_not_of('/') + 1);
  using enum SaveFolderChoice;
  EXPECT_EQ(ChooseSaveFolder(demo, true, false), InUserFolder);
  EXPECT_EQ(ChooseSaveFolder(demoWithoutSlash, true, false), InUserFolder);
  EXPECT_EQ(ChooseSaveFolder(demo + "../demo/.", true, false), InUserFolder);
  EXPECT_EQ(ChooseSaveFolder(demo, true, true), InGameFolder);
  EXPECT_EQ(ChooseSaveFolder(demo + "../other-game", true, false), InGameFolder);
  // A game folder that cannot be written sends its saves to the user's folder in any run.
  EXPECT_EQ(ChooseSaveFolder(demo + "../other-game", false, false), InUserFolder);
  EXPECT_EQ(ChooseSaveFolder(demo + "../other-game", false, true), InUserFolder);
}

// Without --game and without a game beside the program no folder is chosen: the shelf is shown.
// It lists --games (over the remembered folder), then the games folder of the user's data.
TEST(PlayerOptions, GamesFoldersOfTheShelf) {
  const PlayerOptions plain = ParsePlayerOptions({});
  EXPECT_EQ(ChooseGameFolder(plain, "/nonexistent/bin/"), "");
  EXPECT_EQ(ChooseGameFolder(ParsePlayerOptions({"--game", "/g/"}), "/nonexistent/bin/"), "/g/");
  const std::string personal = "/home/me/.local/share/torvel/";
  EXPECT_EQ(ChooseGamesFolders(plain, "", personal), std::vector<std::string>{personal + "games/"});
  EXPECT_EQ(ChooseGamesFolders(plain, "/mnt/games", personal),
            (std::vector<std::string>{"/mnt/games/", personal + "games/"}));
  EXPECT_EQ(ChooseGamesFolders(ParsePlayerOptions({"--games", "/x/"}), "/mnt/games", personal),
            (std::vector<std::string>{"/x/", personal + "games/"}));
}

TEST(PlayerOptions, AFolderOrZipAsTheFirstArgumentIsTheGame) {
  const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "player_options_game";
  std::filesystem::create_directories(folder / "My Game");
  std::ofstream(folder / "Quest.ZIP") << "PK";
  std::ofstream(folder / "notes.txt") << "text";
  const std::string game = (folder / "My Game").string(), zip = (folder / "Quest.ZIP").string();
  struct Case {
    std::vector<std::string> args;
    std::string gameFolder, firstArgument;
  };
  const Case cases[] = {
      {{game}, game, ""},
      {{zip, "HideTitle", "Window"}, zip, "HideTitle"},
      {{game, "STJMBPCW"}, game, "STJMBPCW"},
      {{"--game", "other", game}, "other", game},                                // --game wins; the rest is the game's
      {{(folder / "notes.txt").string()}, "", (folder / "notes.txt").string()},  // not a game
      {{(folder / "missing").string()}, "", (folder / "missing").string()},
      {{"STJMBPCW", game}, "", "STJMBPCW"},  // a launch word comes first
  };
  for (const Case& c : cases) {
    const PlayerOptions o = ParsePlayerOptions(c.args);
    EXPECT_EQ(o.gameFolder, c.gameFolder) << c.args.front();
    EXPECT_EQ(o.Argument(1), c.firstArgument) << c.args.front();
  }
  std::filesystem::remove_all(folder);
}
