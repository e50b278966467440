#include "files/GameFiles.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "files/GameArchive.h"
#include "files/GameLanguages.h"
#include "platform/FileBudgets.h"
#include "platform/FileFacts.h"
#include "platform/FileLookup.h"
#include "platform/IniFile.h"
#include "platform/MountedTree.h"
#include "platform/TextCodec.h"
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

// An ini file of the game folder, found without regard to letter case.
std::string GameIniPath(const std::string& baseName) {
  std::string found = platform::FindFileNoCase(GameFolder, baseName + ".ini", platform::EntryKind::File);
  return found.empty() ? GameFolder + baseName + ".ini" : found;
}

// The resource as a person reads it in a message: "ChipSet/World".
std::string ResourceLabel(const std::string& name, const std::string& folder) {
  return folder + "/" + DisplayText(name);
}

constexpr uint64_t kFnvOffset = 0xcbf29ce484222325u;

// FNV-1a of `bytes`, continuing from `hash`.
uint64_t Fnv1a(std::string_view bytes, uint64_t hash = kFnvOffset) {
  for (const char c : bytes) hash = (hash ^ static_cast<uint8_t>(c)) * 0x100000001b3u;
  return hash;
}

std::string HexKey(uint64_t hash) {
  char key[17];
  std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(hash));
  return key;
}

// The name of the folder, in the user's data folder, that the saves of the game in the archive go
// to: the archive's name ("Game.zip") and a key of the game, its title (or, without one, its
// data), so that two downloads both named "Game.zip" keep their saves apart while a new version
// of a game keeps those of the old. A folder named by the archive alone, as saves were kept
// before, stays the game's while it exists. Called once GameFolder and ProgramFile are set.
std::string ArchiveSaveFolderName(const std::string& archive) {
  const std::string byName = fs::path(archive).filename().string();
  std::error_code error;
  if (fs::exists(GetPersonalFolder() + byName, error)) return byName;
  std::string identity;
  try {
    identity = ReadIniString(GameIniPath(fs::path(ProgramFile).filename().string()), kIniSection, "GameTitle", "");
  } catch (const std::exception&) {
    // An ini file that cannot be read names no title: the game's data identifies it.
  }
  if (identity.empty()) identity = GameSettingsKey(GameFolder);
  return byName + "-" + HexKey(Fnv1a(identity));
}

}  // namespace

void SetGameFolder(const std::string& folder, const std::string& exePath) {
  std::error_code error;
  fs::path absolute = fs::absolute(folder, error);
  GameFolder = AddBackslash(absolute.lexically_normal().string());
  fs::path trimmed = fs::path(GameFolder).parent_path();
  // A game in an archive is known by the archive's name ("Shore.zip"), wherever in it the game lies.
  const std::string archive = GameArchiveOf(GameFolder);

  // A player program that sits in the game folder is the game's program file.
  fs::path exe = fs::weakly_canonical(exePath, error);
  bool exeInGame = !exePath.empty() && fs::equivalent(exe.parent_path(), GameFolder, error);
  ProgramFile = GameFolder + (exeInGame ? exe.stem().string() : std::string("TORVEL_RT"));
  GameFolderName = archive.empty() ? trimmed.filename().string() : ArchiveSaveFolderName(archive);
}

std::optional<GameFolderFault> FindGameFolderFault(const std::string& folder) {
  const std::optional<platform::EntryKind> kind = platform::EntryKindOf(folder);
  if (!kind) return GameFolderFault{"No such folder", "The game folder \"" + folder + "\" does not exist."};
  if (kind != platform::EntryKind::Folder)
    return GameFolderFault{"Not a folder", "\"" + folder +
                                               "\" is not a folder. The player opens a game's folder, the one that "
                                               "holds its TORVEL_RT.ldb."};
  if (!platform::IsMountedPath(folder)) {
    std::error_code error;
    fs::directory_iterator listing(folder, error);
    if (error)
      return GameFolderFault{"Cannot read the folder",
                             "The game folder \"" + folder + "\" cannot be read: " + error.message() + "."};
  }
  // Any entry of the name will do here: one that is no readable file is the loader's to report.
  struct DataFile {
    const char* name;
    const char* what;
  };
  std::string missing;
  int missingCount = 0;
  for (const DataFile file : {DataFile{"TORVEL_RT.ldb", "the database"}, DataFile{"TORVEL_RT.lmt", "the map tree"}}) {
    if (!platform::FindFileNoCase(AddBackslash(folder), file.name, platform::EntryKind::Any).empty()) continue;
    missing += std::string(missingCount++ ? " and " : "") + file.what + " " + file.name;
  }
  if (missingCount == 0) return std::nullopt;
  const bool both = missingCount > 1;
  return GameFolderFault{"No game in the folder", "The folder \"" + folder + "\" holds no game: " + missing +
                                                      (both ? " are" : " is") + " missing."};
}

std::string ReadIniString(const std::string& path, const std::string& section, const std::string& key,
                          const std::string& fallback) {
  return platform::IniFile::Load(path).Value(section, key).value_or(fallback);
}

int ReadIniInteger(const std::string& path, const std::string& section, const std::string& key, int fallback) {
  return platform::IniFile::Load(path).Integer(section, key).value_or(fallback);
}

bool ReadFullPackageFlag() { return ReadIniInteger(GameIniPath("TORVEL_RT"), kIniSection, "FullPackageFlag", 0) != 0; }

std::string ReadGameTitle() {
  std::string base = fs::path(ProgramFile).filename().string();
  return ReadIniString(GameIniPath(base), kIniSection, "GameTitle", "Untitled");
}

std::string GetRuntimePackagePath() { return GetRuntimePackagePath(GetExeFolder()); }

std::string GetRuntimePackagePath(const std::string& exeFolder) {
  std::string path = platform::ReadUserSetting(kRuntimePackageKey);
  if (path.empty()) {
    // A package that travels with the game comes before one beside the player.
    for (const std::string& folder : {GameFolder, exeFolder}) {
      if (folder.empty()) continue;
      path = platform::FindFileNoCase(folder, "RTP", platform::EntryKind::Folder);
      if (!path.empty()) break;
    }
    // One inside a game's archive lasts only while the game runs: it is not remembered.
    if (!path.empty() && !platform::IsMountedPath(path)) SetRuntimePackagePath(path);
  }
  return path.empty() ? std::string{} : AddBackslash(path);
}

void SetRuntimePackagePath(const std::string& path) { platform::WriteUserSetting(kRuntimePackageKey, path); }

bool RuntimePackageAvailable() {
  if (ReadFullPackageFlag()) return true;
  std::string path = GetRuntimePackagePath();
  return !path.empty() && platform::EntryKindOf(path) == platform::EntryKind::Folder;
}

std::string RuntimePackageMissingMessage() {
#ifdef __EMSCRIPTEN__
  // The page has no settings file, environment or folders beside the player to name.
  return "This game needs the shared runtime package, which the page does not have.\n\nCopy the package's "
         "folders into the game's folder (or its zip file) and open the game again. A game that carries every "
         "resource itself can say so with FullPackageFlag=1 in the [TORVEL_RT] section of its TORVEL_RT.ini.";
#else
  return "This game needs the shared runtime package, and it was not found.\n\n"
         "Set the package's folder in the environment variable TORVEL_RUNTIMEPACKAGEPATH, or as "
         "RuntimePackagePath in the [TORVELKIT] section of " +
         platform::UserSettingsPath() +
         ", or place it in a folder named RTP in the game folder or beside the player (" + GetExeFolder() +
         ").\n\nA game that carries every resource itself can say so with "
         "FullPackageFlag=1 in the [TORVEL_RT] section of its TORVEL_RT.ini.";
#endif
}

namespace {

// The file `name` of the resource folder `folder` below `root`, or nothing. A file of that name
// that is a link leading out of `root` is no file of the game: nothing is returned, and
// `leadsOut` (when given) is set.
std::string LookInRoot(const std::string& root, const std::string& name, const std::string& folder,
                       const TExtList& exts, bool* leadsOut) {
  if (root.empty()) return {};
  std::string dir = platform::FindFileNoCase(root, folder, platform::EntryKind::Folder);
  if (dir.empty()) return {};
  for (const auto& ext : exts) {
    std::string found = platform::FindFileNoCase(dir, name + "." + ext, platform::EntryKind::File);
    if (found.empty()) continue;
    if (platform::IsInsideFolder(found, root)) return found;
    if (leadsOut) *leadsOut = true;
  }
  return {};
}

// FindResourceFile, telling also whether a file of that name was passed over as a link that
// leads out of its folder.
std::string FindResource(const std::string& name, const std::string& folder, const TExtList& exts, bool* leadsOut) {
  if (name.empty() || !platform::IsSafeRelativeName(name)) return {};
  // A translation's own pictures (a title with translated words) come before the game's.
  if (std::string found = LookInRoot(TranslationFolder, name, folder, exts, leadsOut); !found.empty()) return found;
  if (std::string found = LookInRoot(GameFolder, name, folder, exts, leadsOut); !found.empty()) return found;
  return LookInRoot(GetRuntimePackagePath(), name, folder, exts, leadsOut);
}

}  // namespace

std::string FindResourceFile(const std::string& name, const std::string& folder, const TExtList& exts) {
  return FindResource(name, folder, exts, nullptr);
}

std::string FindResourceFileInGame(const std::string& gameFolder, const std::string& name, const std::string& folder,
                                   const TExtList& exts) {
  if (name.empty() || !platform::IsSafeRelativeName(name)) return {};
  return LookInRoot(AddBackslash(gameFolder), name, folder, exts, nullptr);
}

bool IsResourcePath(const std::string& path) {
  if (!GameFolder.empty() && platform::IsInsideFolder(path, GameFolder)) return true;
  const std::string package = GetRuntimePackagePath();
  return !package.empty() && platform::IsInsideFolder(path, package);
}

std::vector<uint8_t> ReadFoundResource(const std::string& path, size_t maxBytes) {
  if (!IsResourcePath(path))
    throw platform::EFileRefused("Cannot read \"" + path +
                                 "\": it lies outside the game folder and the runtime package.");
  return platform::ReadRegularFile(path, maxBytes);
}

std::vector<uint8_t> ReadResourceFile(const std::string& name, const std::string& folder, const TExtList& exts,
                                      size_t maxBytes) {
  if (name.empty()) throw EResourceNotFound("No file name given for a file of the folder " + folder + ".");
  if (!platform::IsSafeRelativeName(name))
    throw EResourceNotFound("The file name \"" + ResourceLabel(name, folder) +
                            "\" was refused: names in game data must stay inside the game's folders.");
  bool leadsOut = false;
  const std::string path = FindResource(name, folder, exts, &leadsOut);
  if (path.empty() && leadsOut)
    throw EResourceNotFound("The file \"" + ResourceLabel(name, folder) +
                            "\" was refused: it is a link that leads out of the game's folders.");
  if (path.empty())
    throw EResourceNotFound("The file \"" + ResourceLabel(name, folder) +
                            "\" was not found in the game folder or the runtime package.");
  return ReadFoundResource(path, maxBytes);
}

std::string GameDataFile(const std::string& name) {
  std::string found = platform::FindFileNoCase(GameFolder, name, platform::EntryKind::File);
  return found.empty() ? GameFolder + name : found;
}

std::optional<std::vector<uint8_t>> ReadMapFileIfAny(const std::string& gameFolder, int mapId) {
  char name[32];
  std::snprintf(name, sizeof name, "Map%04d.lmu", mapId);
  const std::string path = platform::FindFileNoCase(gameFolder, name, platform::EntryKind::File);
  if (path.empty()) return std::nullopt;
  try {
    return platform::ReadRegularFile(path, platform::MaxDataFileBytes);
  } catch (const platform::EFileRefused&) {
    return std::nullopt;
  }
}

std::string GameSettingsKey(const std::string& gameFolder) {
  uint64_t hash = kFnvOffset;
  bool any = false;
  for (const char* name : {"TORVEL_RT.ldb", "TORVEL_RT.lmt"}) {
    const std::string path = platform::FindFileNoCase(gameFolder, name, platform::EntryKind::File);
    if (path.empty()) continue;
    try {
      const std::vector<uint8_t> bytes = platform::ReadRegularFile(path, platform::MaxDataFileBytes);
      hash = Fnv1a(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), hash);
      any = true;
    } catch (const platform::EFileRefused&) {
      // An unreadable file adds nothing; the game fails on it in its own words.
    }
  }
  if (!any) return {};
  return HexKey(hash);
}

bool IsRiffFile(const std::string& path) {
  // Opened the safe way: a pipe or a device would block or never end.
  try {
    const std::vector<uint8_t> head = platform::ReadFileHead(path, 4);
    return head.size() == 4 && head[0] == 'R' && head[1] == 'I' && head[2] == 'F' && head[3] == 'F';
  } catch (const platform::EFileRefused&) {
    return false;
  }
}

std::string GetExeFolder() {
  const std::string exe = platform::ExecutablePath();
  std::error_code error;
  if (exe.empty()) return AddBackslash(fs::current_path(error).string());
  return AddBackslash(fs::path(exe).parent_path().string());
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
  return AddBackslash(AddBackslash(base) + "torvel");
}

std::string AddBackslash(const std::string& path) { return platform::WithTrailingSeparator(path); }

int Clamp(int value, int lo, int hi) {
  if (value < lo) return lo;
  if (value > hi) return hi;
  return value;
}

bool IsAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
