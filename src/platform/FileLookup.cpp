#include "platform/FileLookup.h"

#include "platform/TextCodec.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace platform {
namespace {

std::vector<std::string_view> SplitComponents(std::string_view name) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == '/' || name[i] == '\\') {
      parts.push_back(name.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The key a name is filed under: its UTF-8 spelling (converted from Shift-JIS when it is not
// UTF-8 already), ASCII letters folded to lower case.
std::string NameKey(std::string_view name) {
  return LowerAscii(DisplayText(name));
}

struct FolderListing {
  struct timespec modified {};
  std::unordered_map<std::string, std::string> byKey;  // name key -> name on disk
};

class ListingCache {
 public:
  // The entry of `folder` whose key matches `name`; empty when none.
  std::string Find(const std::string& folder, std::string_view name) {
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return {};
    std::lock_guard lock(mutex_);
    FolderListing& listing = listings_[folder];
    if (listing.modified.tv_sec != info.st_mtim.tv_sec ||
        listing.modified.tv_nsec != info.st_mtim.tv_nsec || listing.byKey.empty()) {
      Refresh(folder, listing);
      listing.modified = info.st_mtim;
    }
    auto it = listing.byKey.find(NameKey(name));
    if (it != listing.byKey.end()) return it->second;
    // A Shift-JIS name may also be stored on disk as the very same bytes.
    it = listing.byKey.find(LowerAscii(name));
    return it != listing.byKey.end() ? it->second : std::string{};
  }

 private:
  static void Refresh(const std::string& folder, FolderListing& listing) {
    listing.byKey.clear();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      std::string onDisk = entry.path().filename().string();
      // An exact spelling wins over one that only matches without case.
      listing.byKey.try_emplace(NameKey(onDisk), onDisk);
      listing.byKey.try_emplace(LowerAscii(onDisk), onDisk);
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
  if (!IsSafeRelativeName(name)) return {};
  std::string path = WithTrailingSeparator(folder);
  auto parts = SplitComponents(name);
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string base = path.empty() ? std::string("./") : path;
    std::string found = Cache().Find(base, parts[i]);
    if (found.empty()) return {};
    path += found;
    if (i + 1 < parts.size()) path += '/';
  }
  return path;
}

std::string WithTrailingSeparator(std::string path) {
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  return path;
}

}  // namespace platform
