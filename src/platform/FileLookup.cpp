#include "platform/FileLookup.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "platform/CodePage.h"
#include "platform/MountedTree.h"
#include "platform/TextCodec.h"

namespace platform {

std::vector<std::string_view> SplitNameComponents(std::string_view name) {
  const bool inCodePage = ReadsAsGameCodePage(name);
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

namespace {

// The keys a name is filed and found under, the likeliest first: its UTF-8 spelling converted
// from the game's code page (whatever its bytes look like: names in game data are in the code
// page), its own bytes as UTF-8 when they are (a file named in UTF-8 on disk, or a name an
// author typed in UTF-8), both with their letters folded to lower case, and its own bytes with
// ASCII letters folded.
std::vector<std::string> NameKeys(std::string_view name) {
  std::vector<std::string> keys;
  const auto add = [&keys](std::string key) {
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(std::move(key));
  };
  if (auto converted = ToUtf8(GameCodePage(), name)) add(FoldUtf8Case(*converted));
  if (IsValidUtf8(name)) add(FoldUtf8Case(name));
  add(FoldAsciiCase(name));
  return keys;
}

bool KindMatches(EntryKind wanted, EntryKind actual) { return wanted == EntryKind::Any || wanted == actual; }

struct FolderListing {
  struct timespec modified {};
  uint64_t mountSerial = 0;  // for a folder of a mounted tree: the mount it was listed from
  bool listed = false;
  int codePage = 0;                                    // the code page the name keys were made in
  std::map<std::string, EntryKind> entries;            // name on disk -> its kind
  std::map<std::string, std::set<std::string>> byKey;  // name key -> names on disk, in byte order
};

class ListingCache {
 public:
  // The entry of `folder` that `name` names, of the kind wanted; empty when none.
  std::string Find(const std::string& folder, std::string_view name, EntryKind kind) {
    std::string found;
    WithListing(folder, [&](const FolderListing& listing) { found = Lookup(listing, name, kind); });
    return found;
  }

  // The names of the entries of `folder` of the kind wanted, in byte order.
  std::vector<std::string> Names(const std::string& folder, EntryKind kind) {
    std::vector<std::string> names;
    WithListing(folder, [&](const FolderListing& listing) {
      for (const auto& [name, entryKind] : listing.entries)
        if (KindMatches(kind, entryKind)) names.push_back(name);
    });
    return names;
  }

 private:
  // Gives `use` the listing of `folder`, listed again when the folder changed, with the lock
  // held; does nothing when `folder` is no folder.
  template <class Use>
  void WithListing(const std::string& folder, Use use) {
    if (std::optional<MountedPath> mounted = FindMountedPath(folder)) return WithMountedListing(folder, *mounted, use);
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return;
    std::lock_guard lock(mutex_);
    FolderListing& listing = listings_[folder];
    if (!listing.listed || listing.codePage != GameCodePage() || listing.modified.tv_sec != info.st_mtim.tv_sec ||
        listing.modified.tv_nsec != info.st_mtim.tv_nsec) {
      Refresh(folder, listing);
      listing.modified = info.st_mtim;
      listing.codePage = GameCodePage();
      KeepWithinBound(folder);
    }
    use(listing);
  }

  // A folder of a mounted tree never changes while it is mounted: it is listed again only when
  // another tree is mounted at its root or the code page changes.
  template <class Use>
  void WithMountedListing(const std::string& folder, const MountedPath& mounted, Use use) {
    const std::vector<MountedTree::Entry>* entries = mounted.tree->List(mounted.inside);
    if (!entries) return;
    std::lock_guard lock(mutex_);
    FolderListing& listing = listings_[folder];
    if (!listing.listed || listing.codePage != GameCodePage() || listing.mountSerial != mounted.serial) {
      Clear(listing);
      for (const MountedTree::Entry& entry : *entries) AddEntry(listing, entry.name, entry.kind);
      cachedEntries_ += listing.entries.size();
      listing.listed = true;
      listing.mountSerial = mounted.serial;
      listing.codePage = GameCodePage();
      KeepWithinBound(folder);
    }
    use(listing);
  }

  static std::string Lookup(const FolderListing& listing, std::string_view name, EntryKind kind) {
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

  static void AddEntry(FolderListing& listing, std::string onDisk, EntryKind kind) {
    for (const std::string& key : NameKeys(onDisk)) listing.byKey[key].insert(onDisk);
    listing.entries.emplace(std::move(onDisk), kind);
  }

  // Forgets what `listing` holds (the caller holds the lock).
  void Clear(FolderListing& listing) {
    cachedEntries_ -= std::min(cachedEntries_, listing.entries.size());
    listing.entries.clear();
    listing.byKey.clear();
  }

  // Past the bound, every listing but the one of `folder` (just made, about to be used) goes:
  // they are made again when next looked in.
  void KeepWithinBound(const std::string& folder) {
    if (cachedEntries_ <= MaxCachedListingEntries) return;
    for (auto it = listings_.begin(); it != listings_.end();)
      it = it->first == folder ? std::next(it) : listings_.erase(it);
    cachedEntries_ = listings_.empty() ? 0 : listings_.begin()->second.entries.size();
  }

  void Refresh(const std::string& folder, FolderListing& listing) {
    Clear(listing);
    listing.listed = true;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      std::string onDisk = entry.path().filename().string();
      std::error_code kindError;
      const EntryKind kind = entry.is_directory(kindError)      ? EntryKind::Folder
                             : entry.is_regular_file(kindError) ? EntryKind::File
                                                                : EntryKind::Any;
      AddEntry(listing, std::move(onDisk), kind);
    }
    cachedEntries_ += listing.entries.size();
  }

  std::mutex mutex_;
  std::map<std::string, FolderListing> listings_;
  size_t cachedEntries_ = 0;  // the entries of all listings together

 public:
  size_t Entries() {
    std::lock_guard lock(mutex_);
    return cachedEntries_;
  }

  // Drops the listings of `root` and every folder below it.
  void ForgetUnder(const std::string& root) {
    std::lock_guard lock(mutex_);
    for (auto it = listings_.lower_bound(root);
         it != listings_.end() && it->first.compare(0, root.size(), root) == 0;) {
      Clear(it->second);
      it = listings_.erase(it);
    }
  }
};

ListingCache& Cache() {
  static ListingCache cache;
  return cache;
}

}  // namespace

bool IsSafeRelativeName(std::string_view name) {
  if (name.empty()) return false;
  if (name.size() >= 2 && name[1] == ':') return false;  // drive letter
  for (std::string_view part : SplitNameComponents(name)) {
    if (part.empty() || part == "." || part == "..") return false;
  }
  return true;
}

std::string FindFileNoCase(const std::string& folder, std::string_view name) {
  return FindFileNoCase(folder, name, EntryKind::Any);
}

std::vector<std::string> ListFolderEntries(const std::string& folder, EntryKind kind) {
  return Cache().Names(WithTrailingSeparator(folder), kind);
}

std::string FindFileNoCase(const std::string& folder, std::string_view name, EntryKind kind) {
  if (!IsSafeRelativeName(name)) return {};
  std::string path = WithTrailingSeparator(folder);
  auto parts = SplitNameComponents(name);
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

void ForgetListingsUnder(const std::string& root) { Cache().ForgetUnder(root); }

size_t CachedListingEntries() { return Cache().Entries(); }

std::optional<EntryKind> EntryKindOf(const std::string& path) {
  if (std::optional<MountedPath> mounted = FindMountedPath(path)) return mounted->tree->Kind(mounted->inside);
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  return S_ISDIR(info.st_mode) ? EntryKind::Folder : S_ISREG(info.st_mode) ? EntryKind::File : EntryKind::Any;
}

std::string WithTrailingSeparator(std::string path) {
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  return path;
}

}  // namespace platform
