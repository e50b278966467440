#include "platform/FileLookup.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "platform/CodePage.h"
#include "platform/TextCodec.h"

namespace platform {
namespace {

// Splits at '/' and '\\', character by character of the game's code page, so that the second
// byte of a double-byte character such as Shift-JIS "\x83\x5C" never splits a name.
std::vector<std::string_view> SplitComponents(std::string_view name) {
  const bool inCodePage = !IsValidUtf8(name);
  std::vector<std::string_view> parts;
  size_t start = 0;
  size_t i = 0;
  while (i < name.size()) {
    const size_t length = CharacterLength(name, i, inCodePage);
    if (length == 1 && (name[i] == '/' || name[i] == '\\')) {
      parts.push_back(name.substr(start, i - start));
      start = i + 1;
    }
    i += length;
  }
  parts.push_back(name.substr(start));
  return parts;
}

// The keys a name is filed under: its UTF-8 spelling (converted from the game's code page when
// it is not UTF-8 already) with its letters folded to lower case, and its own bytes with ASCII
// letters folded.
std::set<std::string> NameKeys(std::string_view name) {
  return {FoldUtf8Case(DisplayText(name)), FoldAsciiCase(name)};
}

bool KindMatches(EntryKind wanted, EntryKind actual) { return wanted == EntryKind::Any || wanted == actual; }

struct FolderListing {
  struct timespec modified {};
  bool listed = false;
  int codePage = 0;  // the code page the name keys were made in
  std::map<std::string, EntryKind> entries;            // name on disk -> its kind
  std::map<std::string, std::set<std::string>> byKey;  // name key -> names on disk, in byte order
};

class ListingCache {
 public:
  // The entry of `folder` that `name` names, of the kind wanted; empty when none.
  std::string Find(const std::string& folder, std::string_view name, EntryKind kind) {
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return {};
    std::lock_guard lock(mutex_);
    FolderListing& listing = listings_[folder];
    if (!listing.listed || listing.codePage != GameCodePage() || listing.modified.tv_sec != info.st_mtim.tv_sec ||
        listing.modified.tv_nsec != info.st_mtim.tv_nsec) {
      Refresh(folder, listing);
      listing.modified = info.st_mtim;
      listing.codePage = GameCodePage();
    }
    if (auto exact = listing.entries.find(std::string(name));
        exact != listing.entries.end() && KindMatches(kind, exact->second))
      return exact->first;
    for (const std::string& key : NameKeys(name)) {
      auto found = listing.byKey.find(key);
      if (found == listing.byKey.end()) continue;
      for (const std::string& onDisk : found->second)
        if (KindMatches(kind, listing.entries.at(onDisk))) return onDisk;
    }
    return {};
  }

 private:
  static void Refresh(const std::string& folder, FolderListing& listing) {
    listing.entries.clear();
    listing.byKey.clear();
    listing.listed = true;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      std::string onDisk = entry.path().filename().string();
      std::error_code kindError;
      const EntryKind kind = entry.is_directory(kindError)      ? EntryKind::Folder
                             : entry.is_regular_file(kindError) ? EntryKind::File
                                                                : EntryKind::Any;
      for (const std::string& key : NameKeys(onDisk)) listing.byKey[key].insert(onDisk);
      listing.entries.emplace(std::move(onDisk), kind);
    }
  }

  std::mutex mutex_;
  std::map<std::string, FolderListing> listings_;
};

ListingCache& Cache() {
  static ListingCache cache;
  return cache;
}

}  // namespace

bool IsSafeRelativeName(std::string_view name) {
  if (name.empty()) return false;
  if (name.size() >= 2 && name[1] == ':') return false;  // drive letter
  for (std::string_view part : SplitComponents(name)) {
    if (part.empty() || part == "." || part == "..") return false;
  }
  return true;
}

std::string FindFileNoCase(const std::string& folder, std::string_view name) {
  return FindFileNoCase(folder, name, EntryKind::Any);
}

std::string FindFileNoCase(const std::string& folder, std::string_view name, EntryKind kind) {
  if (!IsSafeRelativeName(name)) return {};
  std::string path = WithTrailingSeparator(folder);
  auto parts = SplitComponents(name);
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    std::string base = path.empty() ? std::string("./") : path;
    std::string found = Cache().Find(base, parts[i], last ? kind : EntryKind::Folder);
    if (found.empty()) return {};
    path += found;
    if (!last) path += '/';
  }
  return path;
}

std::string WithTrailingSeparator(std::string path) {
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  return path;
}

}  // namespace platform
