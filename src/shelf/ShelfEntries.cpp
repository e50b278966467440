#include "shelf/ShelfEntries.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <queue>
#include <set>
#include <system_error>

#include "data/DataBaseObj.h"
#include "data/GameTextsCodePage.h"
#include "data/LD_MapTree.h"
#include "files/GameArchive.h"
#include "files/GameCodePage.h"
#include "files/GameFiles.h"
#include "files/GameLanguages.h"
#include "platform/CodePage.h"
#include "platform/FileBudgets.h"
#include "platform/FileLookup.h"
#include "platform/MessageText.h"
#include "platform/PlayerSettings.h"
#include "platform/SafeFile.h"
#include "platform/TextCodec.h"
#include "shelf/ShelfJudge.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kDatabaseName = "TORVEL_RT.ldb";

bool HasZipExtension(const std::string& name) {
  return name.size() >= 5 && FoldAsciiCase(std::string_view(name).substr(name.size() - 4)) == ".zip";
}

bool HoldsGame(const std::string& folder) {
  return !platform::FindFileNoCase(folder, kDatabaseName, platform::EntryKind::File).empty();
}

// The first `maxScanned` names of `folder` in the order of their bytes, whatever order the folder
// lists them in, and how many entries it holds: memory stays within the bound however large the
// folder is.
struct FolderNames {
  std::vector<std::string> names;
  size_t entries = 0;
};

FolderNames ListNames(const std::string& folder, size_t maxScanned) {
  FolderNames listed;
  if (maxScanned == 0) return listed;
  std::priority_queue<std::string> kept;  // the largest name kept on top, dropped first
  std::error_code error;
  fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    ++listed.entries;
    std::string name = it->path().filename().string();
    if (kept.size() == maxScanned) {
      if (name >= kept.top()) continue;
      kept.pop();
    }
    kept.push(std::move(name));
  }
  listed.names.resize(kept.size());
  for (size_t i = kept.size(); i > 0; --i, kept.pop()) listed.names[i - 1] = kept.top();
  return listed;
}

// An archive mounted while this lives (unmounted however the reading ends); the constructor
// raises what MountGameArchive raises.
struct MountedArchive {
  explicit MountedArchive(const std::string& archivePath) : path(archivePath), gameFolder(MountGameArchive(path)) {}
  ~MountedArchive() { UnmountGameArchive(path); }
  MountedArchive(const MountedArchive&) = delete;
  MountedArchive& operator=(const MountedArchive&) = delete;
  const std::string path;
  const std::string gameFolder;
};

// Runs `read` on the game folder inside the archive at `path`, mounted only meanwhile; nothing
// when the archive is damaged, no zip at all or holds no game.
template <typename Read>
auto InArchive(const std::string& path, Read read) -> std::optional<decltype(read(std::string()))> {
  std::optional<MountedArchive> mounted;
  try {
    mounted.emplace(path);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return read(mounted->gameFolder);
}

// An entry titled by its folder's or archive's name, UTF-8 already: drawn through the Japanese
// font, which has its letters when they are Japanese or ASCII and shows '?' for others.
ShelfEntry TitledByName(const std::string& name) {
  ShelfEntry entry;
  entry.title = name;
  entry.titleBytes = Utf8ToShiftJis(name).value_or(std::string());
  if (entry.titleBytes.empty() && !name.empty()) entry.titleBytes.assign(1, '?');
  entry.codePage = platform::DefaultCodePage;
  return entry;
}

ShelfEntry WithPlace(ShelfEntry entry, const std::string& path, ShelfEntryKind kind) {
  entry.path = path;
  entry.kind = kind;
  return entry;
}

// A game folder's entry, judged.
ShelfEntry JudgedEntry(const std::string& gameFolder, const std::string& fallbackTitle, const std::string& path,
                       ShelfEntryKind kind) {
  ShelfEntry entry = WithPlace(ReadShelfTitle(gameFolder, fallbackTitle), path, kind);
  entry.problem = JudgeShelfGame(gameFolder);
  if (entry.problem.empty())
    for (const GameLanguage& language : ListGameLanguages(gameFolder)) entry.languages.push_back(language.displayName);
  return entry;
}

// An archive's entry: the game inside it, judged; an archive that cannot be opened is listed
// under its name with the reason.
ShelfEntry ArchiveEntryOf(const std::string& path, const std::string& shownName) {
  const std::string name = shownName.substr(0, shownName.size() - 4);
  try {
    const MountedArchive mounted(path);
    return JudgedEntry(mounted.gameFolder, name, path, ShelfEntryKind::Archive);
  } catch (const std::exception& error) {
    ShelfEntry entry = WithPlace(TitledByName(name), path, ShelfEntryKind::Archive);
    entry.problem = ArchiveProblem(error);
    return entry;
  }
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

int DetectShelfCodePage(const std::string& folder) {
  try {
    auto database = std::make_unique<TSTJMBPCWUWX>();
    database->LoadFromBytes(platform::ReadRegularFile(
        platform::FindFileNoCase(folder, kDatabaseName, platform::EntryKind::File), platform::MaxDataFileBytes));
    TSTJMBPCWUW tree;
    const std::string treePath = platform::FindFileNoCase(folder, "TORVEL_RT.lmt", platform::EntryKind::File);
    if (!treePath.empty()) tree.LoadFromBytes(platform::ReadRegularFile(treePath, platform::MaxDataFileBytes));
    return DetectGameCodePage(*database, tree, [&folder](int mapId) { return ReadMapFileIfAny(folder, mapId); });
  } catch (const std::exception&) {
    // A game whose data cannot be read shows its title as Japanese, the default, and says
    // what is wrong when it is started.
    return platform::DefaultCodePage;
  }
}

// The entry for `name` in `folder`, when it is a game folder or a zip archive.
std::optional<ShelfEntry> EntryOf(const std::string& folder, const std::string& name) {
  if (name.empty() || name[0] == '.') return std::nullopt;
  const std::string path = folder + name;
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (error) return std::nullopt;
  // Names on disk are UTF-8 (else bytes of the default code page).
  const std::string shownName = IsValidUtf8(name) ? name : DisplayText(name);
  if (fs::is_directory(status)) {
    const std::string gameFolder = path + "/";
    if (!HoldsGame(gameFolder)) return std::nullopt;
    return JudgedEntry(gameFolder, shownName, gameFolder, ShelfEntryKind::Folder);
  }
  if (fs::is_regular_file(status) && HasZipExtension(name)) return ArchiveEntryOf(path, shownName);
  return std::nullopt;
}

std::string Normalized(const std::string& folder) {
  std::error_code error;
  fs::path absolute = fs::absolute(folder, error);
  return (fs::weakly_canonical(absolute, error) / "").string();
}

}  // namespace

int ShelfCodePage(const std::string& folder, const std::string& titleBytes) {
  if (IsAscii(titleBytes)) return platform::DefaultCodePage;
  try {
    if (std::optional<int> fromIni = IniCodePageOf(folder); fromIni && platform::IsSupportedCodePage(*fromIni))
      return *fromIni;
  } catch (const std::exception&) {
    // An ini file that cannot be read names no code page.
  }
  if (std::optional<int> chosen = platform::ReadGameCodePageChoice(GameSettingsKey(folder))) return *chosen;
  return DetectShelfCodePage(folder);
}

ShelfEntry ReadShelfTitle(const std::string& folder, const std::string& fallback) {
  ShelfEntry entry;
  entry.path = folder;
  const std::string ini = platform::FindFileNoCase(folder, "TORVEL_RT.ini", platform::EntryKind::File);
  try {
    if (!ini.empty()) entry.titleBytes = ReadIniString(ini, "TORVEL_RT", "GameTitle", "");
  } catch (const std::exception&) {
    // An ini file that cannot be read names no title.
  }
  if (entry.titleBytes.empty()) return WithPlace(TitledByName(fallback), folder, ShelfEntryKind::Folder);
  entry.codePage = ShelfCodePage(folder, entry.titleBytes);
  entry.title = DisplayTextIn(entry.codePage, entry.titleBytes);
  return entry;
}

void RereadShelfTitle(ShelfEntry& entry) {
  const auto reread = [&entry](const std::string& gameFolder) {
    const ShelfEntry fresh = ReadShelfTitle(gameFolder, entry.title);
    entry.title = fresh.title;
    entry.titleBytes = fresh.titleBytes;
    entry.codePage = fresh.codePage;
    return true;
  };
  if (entry.kind == ShelfEntryKind::Archive)
    InArchive(entry.path, reread);
  else
    reread(entry.path);
}

std::string ShelfSettingsKey(const ShelfEntry& entry) {
  if (entry.kind != ShelfEntryKind::Archive) return GameSettingsKey(entry.path);
  return InArchive(entry.path, [](const std::string& gameFolder) { return GameSettingsKey(gameFolder); })
      .value_or(std::string());
}

std::vector<ShelfEntry> ScanGamesFolder(const std::string& folder, size_t maxScanned, size_t maxGames) {
  std::vector<ShelfEntry> entries;
  const std::string base = platform::WithTrailingSeparator(folder);
  const FolderNames listed = ListNames(base, maxScanned);
  if (listed.entries > listed.names.size())
    platform::WriteTerminalLine(stderr, "torvel-rt: the games folder \"" + base + "\" holds " +
                                            std::to_string(listed.entries) +
                                            " entries; the shelf looks only at the "
                                            "first " +
                                            std::to_string(listed.names.size()) + " by name, up to \"" +
                                            (listed.names.empty() ? "" : listed.names.back()) + "\".");
  for (const std::string& name : listed.names) {
    std::optional<ShelfEntry> entry = EntryOf(base, name);
    if (!entry) continue;
    if (entries.size() >= maxGames) {
      platform::WriteTerminalLine(stderr, "torvel-rt: the shelf lists at most " + std::to_string(maxGames) +
                                              " games: those of \"" + base + "\" from \"" + name +
                                              "\" on are left out.");
      break;
    }
    entries.push_back(std::move(*entry));
  }
  return entries;
}

std::vector<ShelfEntry> BuildShelf(const std::vector<std::string>& gamesFolders, const std::string& demoFolder) {
  std::vector<ShelfEntry> shelf;
  std::set<std::string> seen;
  for (const std::string& folder : gamesFolders) {
    if (folder.empty() || !seen.insert(Normalized(folder)).second) continue;
    for (ShelfEntry& entry : ScanGamesFolder(folder, MaxShelfScannedEntries, MaxShelfGames - shelf.size()))
      shelf.push_back(std::move(entry));
  }
  if (!demoFolder.empty() && HoldsGame(demoFolder) && shelf.size() < MaxShelfGames)
    shelf.push_back(JudgedEntry(demoFolder, "Demo", demoFolder, ShelfEntryKind::Demo));
  return shelf;
}

std::string JoinedLanguages(const ShelfEntry& entry) {
  std::string joined;
  for (const std::string& language : entry.languages) joined += (joined.empty() ? "" : ", ") + language;
  return joined;
}
