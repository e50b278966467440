// Resource lookup, the runtime package setting, ini files and the small helpers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "files/GameFiles.h"
#include "files/GameIniFault.h"
#include "platform/CodePage.h"
#include "platform/FileLookup.h"
#include "platform/UserSettings.h"
#include "support/TempFolder.h"

namespace {

// A game folder and a runtime package folder, with the user's settings kept in the sandbox.
class GameFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TORVEL_SETTINGS", (sandbox.Path() + "settings.ini").c_str(), 1);
    unsetenv("TORVEL_RUNTIMEPACKAGEPATH");
    game = sandbox.MakeFolder("game");
    rtp = sandbox.MakeFolder("rtp");
    GameFolder = game;
    ProgramFile = game + "TORVEL_RT";
    SetRuntimePackagePath(rtp);
  }
  void TearDown() override { unsetenv("TORVEL_SETTINGS"); }

  TempFolder sandbox;
  std::string game, rtp;
};

// "Hero" in Shift-JIS (katakana) and in UTF-8.
const std::string kSjisName = "\x83\x6E\x83\x8C";  // ハレ
const std::string kUtf8Name = "\xE3\x83\x8F\xE3\x83\xAC";

}  // namespace

TEST_F(GameFilesTest, LookupOrderAndFallbacks) {
  sandbox.Write("game/CharSet/hero.PNG", "x");
  sandbox.Write("rtp/CharSet/Hero.bmp", "x");
  sandbox.Write("rtp/CharSet/Monk.bmp", "x");
  sandbox.Write("game/Picture/both.png", "x");
  sandbox.Write("game/Picture/both.bmp", "x");
  sandbox.Write("game/music/Theme.mid", "x");
  sandbox.MakeFolder("game/Picture/face.bmp");
  sandbox.Write("game/Picture/face.png", "x");
  struct {
    const char* name;
    const char* folder;
    std::string expected;
  } cases[] = {
      // Every extension of the game folder comes before any file of the runtime package.
      {"Hero", "CharSet", game + "CharSet/hero.PNG"},
      {"Monk", "CharSet", rtp + "CharSet/Monk.bmp"},
      // Within one folder the list order decides.
      {"both", "Picture", game + "Picture/both.bmp"},
      // A folder is never taken for a picture.
      {"face", "Picture", game + "Picture/face.png"},
      // Folder names ignore letter case too.
      {"THEME", "Music", game + "music/Theme.mid"},
      // Not found anywhere: nothing to open.
      {"Nobody", "CharSet", ""},
      // Empty name: empty result.
      {"", "CharSet", ""},
  };
  for (const auto& c : cases) {
    const TExtList& exts = std::string(c.folder) == "Music" ? MusicExts : ImageExts;
    EXPECT_EQ(FindResourceFile(c.name, c.folder, exts), c.expected) << c.name;
  }
}

TEST_F(GameFilesTest, NamesInShiftJisOrUtf8FindFilesStoredEitherWay) {
  std::string utf8File = sandbox.Write("game/FaceSet/" + kUtf8Name + ".png", "x");
  EXPECT_EQ(FindResourceFile(kSjisName, "FaceSet", ImageExts), utf8File);
  EXPECT_EQ(FindResourceFile(kUtf8Name, "FaceSet", ImageExts), utf8File);

  std::string sjisFile = sandbox.Write("game/Panorama/" + kSjisName + ".png", "x");
  EXPECT_EQ(FindResourceFile(kSjisName, "Panorama", ImageExts), sjisFile);
  EXPECT_EQ(FindResourceFile(kUtf8Name, "Panorama", ImageExts), sjisFile);
}

TEST_F(GameFilesTest, NamesNeverLeaveTheirFolder) {
  sandbox.Write("secret.png", "x");
  sandbox.Write("game/Picture/ok.png", "x");
  for (const char* name :
       {"../../secret", "..\\..\\secret", "/etc/passwd", "\\secret", "C:secret", "sub/../../secret", "."}) {
    EXPECT_EQ(FindResourceFile(name, "Picture", ImageExts), "") << name;
  }
  EXPECT_FALSE(platform::IsSafeRelativeName(".."));
  EXPECT_TRUE(platform::IsSafeRelativeName("sub/ok"));
}

// The message of a call that raises `Error`, or "" when it raises nothing.
template <class Error, class Call>
std::string ErrorOf(Call call) {
  try {
    call();
  } catch (const Error& e) {
    return e.what();
  }
  return "";
}

TEST_F(GameFilesTest, ResourcesAreReadOnlyFromRegularFilesInsideTheGameFolders) {
  sandbox.Write("game/ChipSet/World.png", "picture");
  sandbox.Write("rtp/ChipSet/Basic.png", "package");
  const std::vector<uint8_t> picture = ReadResourceFile("world", "chipset", ImageExts);
  EXPECT_EQ(std::string(picture.begin(), picture.end()), "picture");
  EXPECT_EQ(ReadResourceFile("Basic", "ChipSet", ImageExts).size(), 7u);

  // Refused names and missing ones never reach the file system's open; the message names them.
  struct {
    const char* name;
    const char* mentions;
  } refused[] = {
      {"/dev/zero", "ChipSet//dev/zero"},
      {"../outside", "ChipSet/../outside"},
      {"Nobody", "ChipSet/Nobody"},
  };
  sandbox.Write("outside.png", "x");
  for (const auto& c : refused) {
    const std::string message = ErrorOf<EResourceNotFound>([&] { ReadResourceFile(c.name, "ChipSet", ImageExts); });
    EXPECT_NE(message.find(c.mentions), std::string::npos) << c.name << ": " << message;
  }
  // A missing name is shown as the game meant it: read in the game's code page, although its
  // bytes ("N\xD3\xAF", "NÓŻ" in 1250) are also well-formed UTF-8 of other letters.
  platform::SetGameCodePage(1250);
  const std::string knife = ErrorOf<EResourceNotFound>([&] { ReadResourceFile("N\xD3\xAF", "ChipSet", ImageExts); });
  platform::SetGameCodePage(932);
  EXPECT_NE(knife.find("\"ChipSet/NÓŻ\" was not found"), std::string::npos) << knife;

  // What the lookup finds must be a regular file inside the game folder or the package.
  ASSERT_EQ(::mkfifo((game + "ChipSet/Pipe.png").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", game + "ChipSet/Zero.png");
  std::filesystem::create_symlink(sandbox.Path() + "outside.png", game + "ChipSet/Away.png");
  EXPECT_EQ(FindResourceFile("Pipe", "ChipSet", ImageExts), "");
  EXPECT_EQ(FindResourceFile("Zero", "ChipSet", ImageExts), "");
  EXPECT_EQ(FindResourceFile("Away", "ChipSet", ImageExts), "");
  EXPECT_NE(ErrorOf<EResourceNotFound>([&] { ReadResourceFile("Pipe", "ChipSet", ImageExts); }), "");
  // A link that leads out of the game is refused, and said so, as a "../" name is.
  const std::string away = ErrorOf<EResourceNotFound>([&] { ReadResourceFile("Away", "ChipSet", ImageExts); });
  EXPECT_NE(away.find("\"ChipSet/Away\" was refused"), std::string::npos) << away;
  EXPECT_NE(ErrorOf<platform::EFileRefused>([&] { ReadFoundResource(sandbox.Path() + "outside.png"); }), "");
  // The size cap.
  EXPECT_NE(ErrorOf<platform::EFileRefused>([&] { ReadResourceFile("World", "ChipSet", ImageExts, 6); }), "");
}

TEST_F(GameFilesTest, RuntimePackageInTheGameFolderComesFirst) {
  SetRuntimePackagePath("");
  std::string exeFolder = sandbox.MakeFolder("bin");
  sandbox.MakeFolder("bin/RTP");
  sandbox.MakeFolder("game/rtp");
  EXPECT_EQ(GetRuntimePackagePath(exeFolder), game + "rtp/");
}

TEST_F(GameFilesTest, RuntimePackageFolderBesideTheProgramIsStoredOnFirstUse) {
  SetRuntimePackagePath("");
  std::string exeFolder = sandbox.MakeFolder("bin");
  EXPECT_EQ(GetRuntimePackagePath(exeFolder), "");
  sandbox.MakeFolder("bin/RTP");
  EXPECT_EQ(GetRuntimePackagePath(exeFolder), exeFolder + "RTP/");
  // Stored without the trailing separator, and used from then on.
  EXPECT_EQ(platform::ReadUserSetting("RuntimePackagePath"), exeFolder + "RTP");
  EXPECT_EQ(GetRuntimePackagePath(sandbox.Path()), exeFolder + "RTP/");
}

TEST_F(GameFilesTest, EnvironmentOverridesTheStoredRuntimePackage) {
  setenv("TORVEL_RUNTIMEPACKAGEPATH", "/opt/somewhere", 1);
  EXPECT_EQ(GetRuntimePackagePath(), "/opt/somewhere/");
  unsetenv("TORVEL_RUNTIMEPACKAGEPATH");
  EXPECT_EQ(GetRuntimePackagePath(), rtp);
}

TEST_F(GameFilesTest, FullPackageFlagValues) {
  struct {
    const char* ini;
    bool expected;
  } cases[] = {
      {"[TORVEL_RT]\nFullPackageFlag=1\n", true},
      {"[TORVEL_RT]\nFullPackageFlag=0\n", false},
      {"[TORVEL_RT]\nFullPackageFlag=0x10\n", true},
      {"[TORVEL_RT]\nFullPackageFlag=0x0\n", false},
      {"[torvel_rt]\nfullpackageflag=2\n", true},
      {"[TORVEL_RT]\nFullPackageFlag=yes\n", false},
      {"[Other]\nFullPackageFlag=1\n", false},
      {"", false},
      // Out of the 32-bit range: no number at all, not the low bits of one.
      {"[TORVEL_RT]\nFullPackageFlag=4294967297\n", false},
      // Text after the number, a note or a decimal part, leaves the number as it is.
      {"[TORVEL_RT]\nFullPackageFlag=1 ; complete\n", true},
      {"[TORVEL_RT]\nFullPackageFlag=1.0\n", true},
      {"[TORVEL_RT]\nFullPackageFlag=0.5\n", false},
      // An indented line is a key of its own, not more of the title.
      {"[TORVEL_RT]\nGameTitle=Quest\n  FullPackageFlag=1\n", true},
  };
  for (const auto& c : cases) {
    sandbox.Write("game/TORVEL_RT.ini", c.ini);
    EXPECT_EQ(ReadFullPackageFlag(), c.expected) << c.ini;
  }
}

TEST_F(GameFilesTest, TitleComesFromTheProgramFilesIni) {
  EXPECT_EQ(ReadGameTitle(), "Untitled");
  sandbox.Write("game/TORVEL_RT.ini", "[TORVEL_RT]\nGameTitle=Quest\n");
  EXPECT_EQ(ReadGameTitle(), "Quest");
  // A program file of another name reads its own ini for the title, but the flag still comes
  // from TORVEL_RT.ini.
  ProgramFile = game + "MyGame";
  sandbox.Write("game/TORVEL_RT.ini", "[TORVEL_RT]\nGameTitle=Quest\nFullPackageFlag=1\n");
  sandbox.Write("game/MyGame.ini", "[TORVEL_RT]\nGameTitle=Other\n");
  EXPECT_EQ(ReadGameTitle(), "Other");
  EXPECT_TRUE(ReadFullPackageFlag());
}

TEST_F(GameFilesTest, RuntimePackageCheck) {
  SetRuntimePackagePath(sandbox.Path() + "missing");
  EXPECT_FALSE(RuntimePackageAvailable());
  EXPECT_NE(RuntimePackageMissingMessage().find("TORVEL_RUNTIMEPACKAGEPATH"), std::string::npos);
  sandbox.Write("game/TORVEL_RT.ini", "[TORVEL_RT]\nFullPackageFlag=1\n");
  EXPECT_TRUE(RuntimePackageAvailable());
  SetRuntimePackagePath(rtp);
  sandbox.Write("game/TORVEL_RT.ini", "");
  EXPECT_TRUE(RuntimePackageAvailable());
}

// A game INI that cannot be read is the fault to report, with its file and cause, rather than the
// runtime package it might have said the game does without.
TEST_F(GameFilesTest, AnUnreadableGameIniIsNamedWithItsCause) {
  SetRuntimePackagePath(sandbox.Path() + "missing");
  EXPECT_FALSE(FindGameIniFault().has_value());
  const std::string ini = sandbox.Path() + "game/TORVEL_RT.ini";
  struct Case {
    std::function<void()> make;
    std::string cause;
  };
  const std::vector<Case> cases = {
      {[&] { sandbox.Write("game/TORVEL_RT.ini", "[TORVEL_RT]\nFullPackageFlag=1\n" + std::string(2 << 20, ';')); },
       "it is larger than 1 MiB"},
      {[&] { std::filesystem::create_directory(ini); }, "not a regular file"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(ini);
    c.make();
    EXPECT_FALSE(RuntimePackageAvailable());
    const std::optional<GameFolderFault> fault = FindGameIniFault();
    ASSERT_TRUE(fault) << c.cause;
    EXPECT_EQ(fault->title, "Cannot read the game's TORVEL_RT.ini");
    EXPECT_NE(fault->text.find("(\"" + ini + "\") cannot be read: " + c.cause + "."), std::string::npos) << fault->text;
  }
}

TEST_F(GameFilesTest, IsRiffFile) {
  EXPECT_TRUE(IsRiffFile(sandbox.Write("a.wav", "RIFF....WAVE")));
  EXPECT_FALSE(IsRiffFile(sandbox.Write("b.wav", "R")));
  EXPECT_FALSE(IsRiffFile(sandbox.Write("c.wav", "RIFX")));
  EXPECT_FALSE(IsRiffFile(sandbox.Path() + "missing.wav"));
  // A pipe is refused without waiting for a writer; a folder is no file.
  const std::string fifo = sandbox.Path() + "music.wav";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(IsRiffFile(fifo));
  EXPECT_FALSE(IsRiffFile(sandbox.Path()));
}

TEST(GameHelpers, PersonalFolderFollowsTheDataHome) {
  const char* home = std::getenv("HOME");
  std::string savedHome = home ? home : "";
  setenv("XDG_DATA_HOME", "/data/home", 1);
  EXPECT_EQ(GetPersonalFolder(), "/data/home/torvel/");
  unsetenv("XDG_DATA_HOME");
  setenv("HOME", "/home/player", 1);
  EXPECT_EQ(GetPersonalFolder(), "/home/player/.local/share/torvel/");
  setenv("HOME", savedHome.c_str(), 1);
}

TEST(GameHelpers, ClampAndIsAlpha) {
  EXPECT_EQ(Clamp(5, 0, 10), 5);
  EXPECT_EQ(Clamp(-1, 0, 10), 0);
  EXPECT_EQ(Clamp(11, 0, 10), 10);
  EXPECT_EQ(Clamp(5, 10, 0), 10);  // the low test wins when the bounds are crossed
  EXPECT_TRUE(IsAlpha('a'));
  EXPECT_TRUE(IsAlpha('Z'));
  EXPECT_FALSE(IsAlpha('1'));
  EXPECT_FALSE(IsAlpha('\xC0'));
  EXPECT_EQ(AddBackslash("a"), "a/");
  EXPECT_EQ(AddBackslash("a/"), "a/");
}
