// The command line: our options, then the game's positional arguments, and the start-up
// flags they set.
#include "startup/PlayerOptions.h"

#include <gtest/gtest.h>

// After the options come three positional arguments, which Argument numbers from 1, so Argument(1)
// is "STJMBPCW" and Argument(3) is "Window".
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
  // Repeated --screenshot options are all kept in the order given, each "frame:file" split into a
  // pair, so the second one is (90, "b.png").
  EXPECT_EQ(o.screenshots[1], std::make_pair(90, std::string("b.png")));
  EXPECT_EQ(o.Argument(1), "STJMBPCW");
  EXPECT_EQ(o.Argument(3), "Window");
  // Argument answers an empty string both past the last positional argument and for 0, so a caller
  // can ask for any position without checking the count.
  EXPECT_EQ(o.Argument(4), "");
  EXPECT_EQ(o.Argument(0), "");
}

TEST(PlayerOptions, DoubleDashEndsOptions) {
  // Once "--" is seen, later words are positional even when they look like options, so headless
  // stays off.
  auto o = ParsePlayerOptions({"--", "--headless"});
  EXPECT_FALSE(o.headless);
  EXPECT_EQ(o.Argument(1), "--headless");
}

TEST(PlayerOptions, MalformedOptionsAreRefused) {
  // Each of these is refused: a frame count that is missing, not a number or zero, and a
  // screenshot without a frame or with a frame that is not a number. --input and --screenshot are
  // accepted in the first case, where --headless is also given, but are refused here on their own.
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
    // Streaming args[0] names the refused case in the failure message.
    EXPECT_THROW(ParsePlayerOptions(args), std::invalid_argument) << args[0];
  }
}

TEST(PlayerOptions, HeadlessRunsHaveASeedOfTheirOwn) {
  // --headless alone brings HeadlessSeed, an explicit --seed overrides it, and with neither option
  // the seed stays unset.
  EXPECT_EQ(ParsePlayerOptions({"--headless"}).seed, HeadlessSeed);
  EXPECT_EQ(ParsePlayerOptions({"--headless", "--seed", "9"}).seed, 9u);
  EXPECT_FALSE(ParsePlayerOptions({}).seed.has_value());
}
