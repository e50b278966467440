/*
 * Holds the game's paths as globals and finds its files. SetGameFolder must run first: it sets
 * GameFolder (absolute, ending in a separator), GameFolderName and ProgramFile, and every lookup
 * here builds on them. Ini values come through ReadIniString, which matches section and key in any
 * letter case. Resources are looked for in a subfolder of the game folder, then of the runtime
 * package, trying each extension of a list in order. The package's folder comes from the user
 * settings, else from an RTP folder beside the player, which is then written to the settings.
 */
#include "startup/GameFiles.h"

#include <ini.h>
#include <strings.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/FileLookup.h"
#include "platform/UserSettings.h"

namespace fs = std::filesystem;

std::string GameFolder;
std::string GameFolderName;
std::string ProgramFile;

const TExtList ImageExts = {"bmp", "png", "xyz"};
const TExtList MusicExts = {"mid", "wav", "mp3"};
const TExtList SoundExts = {"wav"};
const TExtList MovieExts = {"avi", "mpg"};

namespace {

constexpr const char* kIniSection = "TORVEL_RT";
constexpr const char* kRuntimePackageKey = "RuntimePackagePath";

struct IniQuery {
  std::string section, key, value;
  bool found = false;
};

// An ini file of the game folder, found without regard to letter case.
std::string GameIniPath(const std::string& baseName) {
  std::string found = platform::FindFileNoCase(GameFolder, baseName + ".ini");
  // A name found in no letter case gives the path as spelled. ReadIniString then finds no file and
  // returns its fallback.
  return found.empty() ? GameFolder + baseName + ".ini" : found;
}

// Decimal, or hexadecimal with a "0x" prefix; false for anything else.
bool ParseIniInteger(const std::string& text, int& value) {
  std::string t = text;
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r')) t.pop_back();
  if (t.empty()) return false;
  int base = 10;
  size_t start = 0;
  bool negative = false;
  if (t[0] == '-' || t[0] == '+') {
    negative = t[0] == '-';
    start = 1;
  }
  // The sign is taken off before a hexadecimal prefix is looked for: "-0x10" gives -16 and "0x1F"
  // gives 31. "12abc" and a bare "0x" give false and leave value untouched.
  if (t.size() > start + 2 && t[start] == '0' && (t[start + 1] == 'x' || t[start + 1] == 'X')) {
    base = 16;
    start += 2;
  }
  if (start >= t.size()) return false;
  char* end = nullptr;
  long long parsed = std::strtoll(t.c_str() + start, &end, base);
  if (*end != '\0' || end == t.c_str() + start) return false;
  value = static_cast<int>(negative ? -parsed : parsed);
  return true;
}

}  // namespace

void SetGameFolder(const std::string& folder, const std::string& exePath) {
  std::error_code error;
  fs::path absolute = fs::absolute(folder, error);
  // For example, "games/Foo" becomes an absolute "…/games/Foo/" and GameFolderName "Foo".
  // parent_path drops the trailing separator so that filename() has a name to return.
  GameFolder = AddBackslash(absolute.lexically_normal().string());
  fs::path trimmed = fs::path(GameFolder).parent_path();
  GameFolderName = trimmed.filename().string();

  // A player program that sits in the game folder is the game's program file.
  fs::path exe = fs::weakly_canonical(exePath, error);
  // Only a player program inside the game folder gives ProgramFile its stem, and with it the ini
  // that ReadGameTitle opens; otherwise the name is TORVEL_RT.
  bool exeInGame = !exePath.empty() && fs::equivalent(exe.parent_path(), GameFolder, error);
  ProgramFile = GameFolder + (exeInGame ? exe.stem().string() : std::string("TORVEL_RT"));
}

std::string ReadIniString(const std::string& path, const std::string& section,
                          const std::string& key, const std::string& fallback) {
  IniQuery query{section, key, {}, false};
  ini_parse(
      path.c_str(),
      [](void* user, const char* s, const char* k, const char* v) -> int {
        auto* q = static_cast<IniQuery*>(user);
        // The first match wins and later duplicates are skipped. Returning 1 lets the parser go on
        // through the rest of the file.
        if (!q->found && strcasecmp(s, q->section.c_str()) == 0 && strcasecmp(k, q->key.c_str()) == 0) {
          q->value = v;
          q->found = true;
        }
        return 1;
      },
      &query);
  return query.found ? query.value : fallback;
}

int ReadIniInteger(const std::string& path, const std::string& section, const std::string& key,
                   int fallback) {
  std::string text = ReadIniString(path, section, key, "");
  int value = fallback;
  return ParseIniInteger(text, value) ? value : fallback;
}

bool ReadFullPackageFlag() {
  return ReadIniInteger(GameIniPath("TORVEL_RT"), kIniSection, "FullPackageFlag", 0) != 0;
}

std::string ReadGameTitle() {
  std::string base = fs::path(ProgramFile).filename().string();
  return ReadIniString(GameIniPath(base), kIniSection, "GameTitle", "Untitled");
}

std::string GetRuntimePackagePath() { return GetRuntimePackagePath(GetExeFolder()); }

std::string GetRuntimePackagePath(const std::string& exeFolder) {
  std::string path = platform::ReadUserSetting(kRuntimePackageKey);
  if (path.empty()) {
    std::string beside = AddBackslash(exeFolder) + "RTP";
    std::error_code error;
    if (fs::is_directory(beside, error)) {
      path = beside;
      // Written to the settings, the found folder is what later calls read first.
      SetRuntimePackagePath(path);
    }
  }
  return path.empty() ? std::string{} : AddBackslash(path);
}

void SetRuntimePackagePath(const std::string& path) {
  platform::WriteUserSetting(kRuntimePackageKey, path);
}

bool RuntimePackageAvailable() {
  // A game with FullPackageFlag set needs no package, so no folder is looked for.
  if (ReadFullPackageFlag()) return true;
  std::string path = GetRuntimePackagePath();
  std::error_code error;
  return !path.empty() && fs::is_directory(path, error);
}

std::string RuntimePackageMissingMessage() {
  return "This game needs the shared runtime package, and it was not found.\n\n"
         "Set the package's folder in the environment variable TORVEL_RUNTIMEPACKAGEPATH, or as "
         "RuntimePackagePath in the [TORVELKIT] section of " +
         platform::UserSettingsPath() + ", or place it in a folder named RTP beside the player (" +
         GetExeFolder() + ").\n\nA game that carries every resource itself can say so with "
         "FullPackageFlag=1 in the [TORVEL_RT] section of its TORVEL_RT.ini.";
}

std::string FindResourceFile(const std::string& name, const std::string& folder, const TExtList& exts) {
  if (name.empty()) return {};
  // A name that is not a plain relative name is given back unchanged and never joined to a folder.
  if (!platform::IsSafeRelativeName(name)) return name;
  auto lookIn = [&](const std::string& root) -> std::string {
    if (root.empty()) return {};
    std::string dir = platform::FindFileNoCase(root, folder);
    if (dir.empty()) return {};
    for (const auto& ext : exts) {
      std::string found = platform::FindFileNoCase(dir, name + "." + ext);
      if (!found.empty()) return found;
    }
    return {};
  };
  if (std::string found = lookIn(GameFolder); !found.empty()) return found;
  if (std::string found = lookIn(GetRuntimePackagePath()); !found.empty()) return found;
  // Returning the name itself means not found; FindAudioFile compares the result with the name to
  // tell.
  return name;
}

std::string GameDataFile(const std::string& name) {
  std::string found = platform::FindFileNoCase(GameFolder, name);
  return found.empty() ? GameFolder + name : found;
}

bool IsRiffFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char head[4] = {};
  // A file that cannot be opened, or is shorter than four bytes, counts as not RIFF.
  if (!in.read(head, 4)) return false;
  return head[0] == 'R' && head[1] == 'I' && head[2] == 'F' && head[3] == 'F';
}

std::string GetExeFolder() {
  std::error_code error;
  fs::path exe = fs::read_symlink("/proc/self/exe", error);
  // The running program's path comes from /proc/self/exe; when that link cannot be read, the
  // current folder is used.
  if (error) return AddBackslash(fs::current_path(error).string());
  return AddBackslash(exe.parent_path().string());
}

std::string GetTempFolder() {
  std::error_code error;
  return AddBackslash(fs::temp_directory_path(error).string());
}

std::string GetPersonalFolder() {
  std::string base;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::string(home) + "/.local/share";
  } else {
    base = GetTempFolder();
  }
  // With HOME set and XDG_DATA_HOME unset, this gives "$HOME/.local/share/torvel/".
  return AddBackslash(AddBackslash(base) + "torvel");
}

std::string AddBackslash(const std::string& path) { return platform::WithTrailingSeparator(path); }

int Clamp(int value, int lo, int hi) {
  if (value < lo) return lo;
  if (value > hi) return hi;
  return value;
}

bool IsAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
