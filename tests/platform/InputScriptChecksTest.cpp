// Input scripts with checks: every kind of check is read with its values and line, pictures are
// found beside the script, a recorded seed is read back, and malformed checks are refused with
// their line number before anything runs.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/VirtualKeys.h"
#include "platform/headless/InputScript.h"

using platform::ParseInputScript;
using platform::ScriptCheck;

TEST(InputScriptChecks, EveryCheckIsReadWithItsValues) {
  const auto script = ParseInputScript(
      "# seed 4711\n"
      "30 expect variable 2 = -150   # a comment\n"
      "10 tap Decision\n"
      "10 expect switch 3 on\n"
      "20 expect hero 1 9 7\n"
      "20 expect scene gameover\n"
      "20 expect music Town Theme\n"
      "25 expect gold 120\n"
      "25 expect item 4 2\n"
      "40 expect picture shots/a.png\n"
      "41 expect picture /abs/b.png\n",
      "/games/tests/");
  ASSERT_EQ(script.seed, 4711u);
  ASSERT_EQ(script.events.size(), 2u);
  ASSERT_EQ(script.checks.size(), 9u);
  struct Expected {
    int frame, line;
    ScriptCheck::Kind kind;
    std::vector<int32_t> numbers;
    std::string name, text;
  };
  const Expected expected[] = {
      {10, 4, ScriptCheck::Kind::Switch, {3, 1}, "", "switch 3 on"},
      {20, 5, ScriptCheck::Kind::Hero, {1, 9, 7}, "", "hero 1 9 7"},
      {20, 6, ScriptCheck::Kind::Scene, {7}, "gameover", "scene gameover"},
      {20, 7, ScriptCheck::Kind::Music, {}, "Town Theme", "music Town Theme"},
      {25, 8, ScriptCheck::Kind::Gold, {120}, "", "gold 120"},
      {25, 9, ScriptCheck::Kind::Item, {4, 2}, "", "item 4 2"},
      {30, 2, ScriptCheck::Kind::Variable, {2, -150}, "", "variable 2 = -150"},
      {40, 10, ScriptCheck::Kind::Picture, {}, "/games/tests/shots/a.png", "picture shots/a.png"},
      {41, 11, ScriptCheck::Kind::Picture, {}, "/abs/b.png", "picture /abs/b.png"},
  };
  for (size_t i = 0; i < std::size(expected); ++i) {
    const ScriptCheck& c = script.checks[i];
    EXPECT_EQ(c.frame, expected[i].frame) << i;
    EXPECT_EQ(c.line, expected[i].line) << i;
    EXPECT_EQ(c.kind, expected[i].kind) << i;
    EXPECT_EQ(c.numbers, expected[i].numbers) << i;
    if (c.kind == ScriptCheck::Kind::Music || c.kind == ScriptCheck::Kind::Picture ||
        c.kind == ScriptCheck::Kind::Scene) {
      EXPECT_EQ(c.name, expected[i].name) << i;
    }
    EXPECT_EQ(c.text, expected[i].text) << i;
  }
}

TEST(InputScriptChecks, SceneNamesAreTheSceneNumbers) {
  const char* names[] = {"field", "menu", "battle", "shop", "name", "save", "title", "gameover", "debug"};
  for (int number = 0; number < 9; ++number) {
    const auto script = ParseInputScript("5 expect scene " + std::string(names[number]) + "\n");
    ASSERT_EQ(script.checks.size(), 1u);
    EXPECT_EQ(script.checks[0].numbers, std::vector<int32_t>{number}) << names[number];
  }
}

TEST(InputScriptChecks, MalformedChecksAreRefusedWithTheirLine) {
  const char* lines[] = {
      "expect switch 1 on",         // no frame
      "0 expect switch 1 on",       // frames count from 1
      "5 expect",                   // nothing to check
      "5 expect weather rain",      // unknown check
      "5 expect switch 1",          // no state
      "5 expect switch 1 yes",      // not on or off
      "5 expect switch 0 on",       // ids start at 1
      "5 expect switch x on",       // not a number
      "5 expect variable 1 150",    // no '='
      "5 expect variable 1 = 1.5",  // not an integer
      "5 expect hero 1 2",          // a coordinate missing
      "5 expect scene fight",       // unknown scene
      "5 expect gold -1",           // gold is never negative
      "5 expect gold 10 20",        // too many values
      "5 expect item 1",            // no count
      "5 expect music",             // no name
      "5 expect picture   ",        // no file
      "5 check switch 1 on",        // unknown action
  };
  for (const char* line : lines) {
    try {
      ParseInputScript(std::string("1 tap Decision\n") + line + "\n");
      ADD_FAILURE() << "accepted: " << line;
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find("line 2"), std::string::npos) << line << ": " << error.what();
    }
  }
}

TEST(InputScriptChecks, OnlyAWholeSeedCommentNamesTheSeed) {
  EXPECT_EQ(ParseInputScript("#seed 12\n").seed, 12u);
  EXPECT_FALSE(ParseInputScript("# seeds 12\n").seed);
  EXPECT_FALSE(ParseInputScript("# seed 12 or 13\n").seed);
  EXPECT_FALSE(ParseInputScript("# seed -1\n").seed);
  EXPECT_FALSE(ParseInputScript("# the seed is 12\n").seed);
}

TEST(InputScriptChecks, KeyNamesReadBackToTheirKeys) {
  // The recorder writes these names; the parser must give back the same key.
  for (int vk = 0; vk < platform::vk::Count; ++vk) {
    const auto name = platform::ScriptKeyName(vk);
    if (!name) continue;
    const auto script = ParseInputScript("3 down " + *name + "\n");
    ASSERT_EQ(script.events.size(), 1u) << *name;
    EXPECT_EQ(script.events[0].event.key, vk) << *name;
  }
  EXPECT_EQ(platform::ScriptKeyName(platform::vk::Space), "Decision");
  EXPECT_EQ(platform::ScriptKeyName(platform::vk::Letter('Z')), "Z");
  EXPECT_FALSE(platform::ScriptKeyName(platform::vk::Pause));
}
