#include "shelf/ShelfEntries.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>

#include "files/GameArchive.h"
#include "files/GameFiles.h"
#include "platform/FileLookup.h"
#include "platform/TextCodec.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kDatabaseName = "TORVEL_RT.ldb";

bool HasZipExtension(const std::string& name) {
  return name.size() >= 5 && FoldAsciiCase(std::string_view(name).substr(name.size() - 4)) == ".zip";
}

bool HoldsGame(const std::string& folder) {
  return !platform::FindFileNoCase(folder, kDatabaseName, platform::EntryKind::File).empty();
}

// The names of at most `maxScanned` entries of `folder`, sorted by their bytes.
std::vector<std::string> ListNames(const std::string& folder, size_t maxScanned) {
  std::vector<std::string> names;
  std::error_code error;
  fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
  for (; !error && it != fs::directory_iterator() && names.size() < maxScanned; it.increment(error))
    names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<ShelfEntry> ArchiveEntryOf(const std::string& path, const std::string& shownName) {
  std::string gameFolder;
  try {
    gameFolder = MountGameArchive(path);
  } catch (const std::exception&) {
    // Damaged, no zip at all, or no game in it: nothing to play.
    return std::nullopt;
  }
  // Unmounted however the title's reading ends.
  struct Unmount {
    const std::string& archive;
    ~Unmount() { UnmountGameArchive(archive); }
  } unmount{path};
  return ShelfEntry{path, ReadShelfTitle(gameFolder, shownName.substr(0, shownName.size() - 4)),
                    ShelfEntryKind::Archive};
}

// The entry for `name` in `folder`, when it is a game folder or a zip archive.
std::optional<ShelfEntry> EntryOf(const std::string& folder, const std::string& name) {
  if (name.empty() || name[0] == '.') return std::nullopt;
  const std::string path = folder + name;
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (error) return std::nullopt;
  const std::string shownName = DisplayText(name);
  if (fs::is_directory(status)) {
    const std::string gameFolder = path + "/";
    if (!HoldsGame(gameFolder)) return std::nullopt;
    return ShelfEntry{gameFolder, ReadShelfTitle(gameFolder, shownName), ShelfEntryKind::Folder};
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

std::string ReadShelfTitle(const std::string& folder, const std::string& fallback) {
  const std::string ini = platform::FindFileNoCase(folder, "TORVEL_RT.ini", platform::EntryKind::File);
  if (ini.empty()) return fallback;
  std::string title;
  try {
    title = ReadIniString(ini, "TORVEL_RT", "GameTitle", "");
  } catch (const std::exception&) {
    // An ini file that cannot be read names no title.
  }
  return title.empty() ? fallback : DisplayText(title);
}

std::vector<ShelfEntry> ScanGamesFolder(const std::string& folder, size_t maxScanned, size_t maxGames) {
  std::vector<ShelfEntry> entries;
  const std::string base = platform::WithTrailingSeparator(folder);
  for (const std::string& name : ListNames(base, maxScanned)) {
    if (entries.size() >= maxGames) break;
    if (auto entry = EntryOf(base, name)) entries.push_back(std::move(*entry));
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
    shelf.push_back({demoFolder, ReadShelfTitle(demoFolder, "Demo"), ShelfEntryKind::Demo});
  return shelf;
}
