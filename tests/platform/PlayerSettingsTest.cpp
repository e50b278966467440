/*
 * Tests that hand-written settings are read into a PlayerSettings, that each bad value is reported
 * and left at its default, and that formatting then re-reading gives the same settings. Parse
 * stands a map in for the file: ParsePlayerSettings asks it for each key by name through a
 * callback. Problems go into a vector the caller owns. The last test checks that every named key
 * reads back to the same key.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/PlayerSettings.h"
#include "platform/VirtualKeys.h"
#include "support/TempFolder.h"

using platform::PlayerSettings;

namespace {

// The lambda returns an empty string for any key the map lacks, so to ParsePlayerSettings a
// missing key and an empty value look the same. Problems are appended to the caller's vector, not
// replacing what it holds.
PlayerSettings Parse(const std::map<std::string, std::string>& file, std::vector<std::string>& problems) {
  return platform::ParsePlayerSettings(
      [&file](const std::string& key) {
        auto it = file.find(key);
        return it == file.end() ? std::string() : it->second;
      },
      problems);
}

}  // namespace

// Values as a person writes them by hand: any letter case, spaces around them.
TEST(PlayerSettings, ReadsWhatTheFileSays) {
  TempFolder folder;
  // The sound font must name a file that exists; a missing one is reported and replaced by the
  // default, as the next test shows.
  const std::string soundFont = folder.Write("My Font.sf2", "x");
  std::vector<std::string> problems;
  const PlayerSettings read = Parse({{"ScreenMode", "fullscreen"},
                                     {"Zoom", " 3 "},
                                     {"Scaling", "SMOOTH"},
                                     {"VSync", "off"},
                                     {"MusicVolume", "40"},
                                     {"SoundVolume", "0"},
                                     {"SoundFont", soundFont},
                                     {"GamesFolder", folder.Path()},
                                     {"KeysDecision", "Enter, z ,F3"},
                                     {"KeysCancel", "Backspace"},
                                     {"KeysUp", "W,Up"},
                                     {"PadDecision", "4"},
                                     {"PadCancel", "32"}},
                                    problems);
  EXPECT_TRUE(problems.empty()) << problems.front();
  PlayerSettings expected;
  expected.screen = platform::ScreenMode::FullScreen;
  expected.zoom = 3;
  expected.smooth = true;
  expected.vsync = false;
  expected.musicVolume = 40;
  expected.soundVolume = 0;
  expected.soundFont = soundFont;
  expected.gamesFolder = folder.Path();
  // "Enter, z ,F3" gives three keys: spaces around each name are trimmed, the lowercase "z" reads
  // as Letter('Z'), and "F3" is F1 + 2, two codes past F1.
  expected.Keys(platform::KeyButton::Decision) = {platform::vk::Return, platform::vk::Letter('Z'),
                                                  platform::vk::F1 + 2};
  expected.Keys(platform::KeyButton::Cancel) = {platform::vk::Back};
  expected.Keys(platform::KeyButton::Up) = {platform::vk::Letter('W'), platform::vk::Up};
  expected.padDecision = 4;
  expected.padCancel = 32;
  EXPECT_EQ(read, expected);
  // Written back, each value reads the same again.
  std::map<std::string, std::string> file;
  for (const auto& [key, value] : platform::FormatPlayerSettings(read)) file[key] = value;
  // The same problems vector is still in use, so this check covers both the first read and this
  // second one.
  EXPECT_EQ(Parse(file, problems), expected);
  EXPECT_TRUE(problems.empty());
}

// A value that cannot be read is reported, naming the key, the value and the default kept, and
// the other settings are read as usual.
TEST(PlayerSettings, BadValuesAreReportedAndLeftAtTheirDefaults) {
  struct Case {
    const char* key;
    const char* value;
    const char* report;
  };
  const Case cases[] = {
      {"ScreenMode", "Maximized", "ScreenMode=Maximized: neither FullScreen nor Window; Window is used"},
      {"Zoom", "abc", "Zoom=abc: not a number from 1 to 16; 2 is used"},
      {"Zoom", "0", "Zoom=0: not a number from 1 to 16; 2 is used"},
      {"Zoom", "3x", "Zoom=3x: not a number from 1 to 16; 2 is used"},
      {"Zoom", "99999999999999999999", "Zoom=99999999999999999999: not a number from 1 to 16; 2 is used"},
      {"Scaling", "blurry", "Scaling=blurry: neither Smooth nor Sharp; Sharp is used"},
      {"VSync", "1", "VSync=1: neither On nor Off; On is used"},
      {"MusicVolume", "101", "MusicVolume=101: not a number from 0 to 100; 100 is used"},
      {"SoundVolume", "-5", "SoundVolume=-5: not a number from 0 to 100; 100 is used"},
      {"SoundFont", "/nonexistent/font.sf2", "SoundFont=/nonexistent/font.sf2: no such file; the default is used"},
      {"GamesFolder", "/nonexistent/games", "GamesFolder=/nonexistent/games: no such folder; the default is used"},
      {"KeysDecision", "Enter,Hyper", "KeysDecision=Enter,Hyper: no key is named 'Hyper'; the game's own is used"},
      {"KeysCancel", "A,B,C,D,E,F,G,H,I", "KeysCancel=A,B,C,D,E,F,G,H,I: more than 8 keys; the game's own is used"},
      {"PadDecision", "33", "PadDecision=33: not a number from 1 to 32; 0 is used"},
  };
  for (const Case& c : cases) {
    const bool soundCase = std::string(c.key) == "SoundVolume";
    std::vector<std::string> problems;
    // Each case sets one bad key and the other volume to 50, so the result can differ from the
    // defaults only in that volume. For SoundVolume itself, MusicVolume carries the 50 instead, so
    // the bad key is not given two values.
    const PlayerSettings read = Parse({{c.key, c.value}, {soundCase ? "MusicVolume" : "SoundVolume", "50"}}, problems);
    ASSERT_EQ(problems.size(), 1u) << c.key << "=" << c.value;
    EXPECT_EQ(problems[0], c.report);
    PlayerSettings expected;
    (soundCase ? expected.musicVolume : expected.soundVolume) = 50;
    EXPECT_EQ(read, expected) << c.key << "=" << c.value;
  }
}

TEST(PlayerSettings, KeyNamesGoBothWays) {
  // Key 0 is skipped because KeyOfName uses 0 for "no such key", as the empty name and "F13" show
  // below.
  for (int key = 1; key < platform::vk::Count; ++key) {
    const std::string name = platform::KeyName(key);
    if (!name.empty()) {
      EXPECT_EQ(platform::KeyOfName(name), key) << name;
    }
  }
  // A name in another letter case, here "numpad7", still finds its key.
  EXPECT_EQ(platform::KeyOfName("numpad7"), platform::vk::Numpad(7));
  EXPECT_EQ(platform::KeyOfName(""), 0);
  EXPECT_EQ(platform::KeyOfName("F13"), 0);
}
