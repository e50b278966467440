// The per-user settings file: kept whole when a value is stored, and left alone by runs that
// turn it off.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/DurableFile.h"
#include "platform/UserSettings.h"
#include "support/TempFolder.h"

using platform::ReadUserSetting;
using platform::SetUserSettingsEnabled;
using platform::WriteUserSetting;

namespace {

std::string Contents(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The settings in the XDG folder of a sandbox, with no explicit settings file.
class UserSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("TORVEL_SETTINGS");
    unsetenv("TORVEL_RUNTIMEPACKAGEPATH");
    setenv("XDG_CONFIG_HOME", sandbox.Path().c_str(), 1);
    file = sandbox.Path() + "torvel/settings.ini";
  }
  void TearDown() override {
    SetUserSettingsEnabled(true);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("TORVEL_SETTINGS");
  }

  TempFolder sandbox;
  std::string file;
};

}  // namespace

TEST_F(UserSettingsTest, StoringAValueKeepsTheRestOfTheFile) {
  const std::string before = "; chosen by hand\n[TORVELKIT]\nGothicFont=/fonts/g.pcf\n[Other]\nx=1\n";
  sandbox.Write("torvel/settings.ini", before);
  const std::string longPath = "/opt/" + std::string(300, 'r') + "/RTP";
  ASSERT_TRUE(WriteUserSetting("RuntimePackagePath", longPath));
  EXPECT_EQ(ReadUserSetting("RuntimePackagePath"), longPath);
  EXPECT_EQ(ReadUserSetting("GothicFont"), "/fonts/g.pcf");
  EXPECT_EQ(Contents(file), "; chosen by hand\n[TORVELKIT]\nGothicFont=/fonts/g.pcf\nRuntimePackagePath=" + longPath +
                                "\n[Other]\nx=1\n");
  // A line break would smuggle in lines of its own.
  EXPECT_FALSE(WriteUserSetting("RuntimePackagePath", "a\n[Other]\nx=2"));
  EXPECT_EQ(ReadUserSetting("RuntimePackagePath"), longPath);
}

TEST_F(UserSettingsTest, TurnedOffNothingIsReadOrWritten) {
  sandbox.Write("torvel/settings.ini", "[TORVELKIT]\nRuntimePackagePath=/mine\n");
  SetUserSettingsEnabled(false);
  EXPECT_EQ(ReadUserSetting("RuntimePackagePath"), "");
  EXPECT_FALSE(WriteUserSetting("RuntimePackagePath", "/elsewhere"));
  EXPECT_EQ(Contents(file), "[TORVELKIT]\nRuntimePackagePath=/mine\n");
  // An environment override is part of the run, not of the user's file.
  setenv("TORVEL_RUNTIMEPACKAGEPATH", "/from/env", 1);
  EXPECT_EQ(ReadUserSetting("RuntimePackagePath"), "/from/env");
  unsetenv("TORVEL_RUNTIMEPACKAGEPATH");

  // A file named on purpose is used even then.
  const std::string chosen = sandbox.Path() + "chosen.ini";
  setenv("TORVEL_SETTINGS", chosen.c_str(), 1);
  EXPECT_TRUE(WriteUserSetting("RuntimePackagePath", "/chosen"));
  EXPECT_EQ(ReadUserSetting("RuntimePackagePath"), "/chosen");
  EXPECT_EQ(Contents(file), "[TORVELKIT]\nRuntimePackagePath=/mine\n");
}

// The web build copies every durably replaced file to the browser's storage: a stored setting
// must be one of them, and only a stored one.
TEST_F(UserSettingsTest, AStoredValueIsAnnouncedAsADurableWrite) {
  std::vector<std::string> written;
  std::string announced;
  platform::DurableWriteListener() = [&](const std::string& path, std::span<const uint8_t> bytes) {
    written.push_back(path);
    announced.assign(bytes.begin(), bytes.end());
  };
  EXPECT_TRUE(WriteUserSetting("MusicVolume", "80"));
  EXPECT_FALSE(WriteUserSetting("MusicVolume", "8\n0"));
  platform::DurableWriteListener() = nullptr;
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(std::filesystem::path(written[0]).lexically_normal(), std::filesystem::path(file).lexically_normal());
  EXPECT_EQ(announced, Contents(file));
  EXPECT_EQ(ReadUserSetting("MusicVolume"), "80");
}

// A copy the browser refuses to keep fails the write, and the file keeps its old value with no
// temporary file left beside it.
TEST_F(UserSettingsTest, ARefusedCopyLeavesTheOldFile) {
  ASSERT_TRUE(WriteUserSetting("MusicVolume", "80"));
  platform::DurableWriteListener() = [](const std::string&, std::span<const uint8_t>) {
    throw platform::EDurableWriteFailed("the browser refused to keep it");
  };
  EXPECT_FALSE(WriteUserSetting("MusicVolume", "40"));
  platform::DurableWriteListener() = nullptr;
  EXPECT_EQ(ReadUserSetting("MusicVolume"), "80");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(std::filesystem::path(file).parent_path()),
                          std::filesystem::directory_iterator()),
            1);
}
