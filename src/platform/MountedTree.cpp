/*
 * Keeps a process-wide map from mount root to tree, guarded by one mutex. Each MountTree gives its
 * root a fresh serial from a counter, and FindMountedPath hands back a copy of the tree pointer
 * with that serial, which keeps the tree alive while the caller holds it, even after an unmount.
 */
#include "platform/MountedTree.h"

#include <map>
#include <mutex>

namespace platform {
namespace {

struct Mount {
  std::shared_ptr<const MountedTree> tree;
  uint64_t serial = 0;
};

std::mutex& MountsMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<std::string, Mount>& Mounts() {
  static std::map<std::string, Mount> mounts;
  return mounts;
}

uint64_t NextSerial() {
  static uint64_t serial = 0;
  return ++serial;
}

std::string TrimSeparators(std::string_view text) {
  while (!text.empty() && text.front() == '/') text.remove_prefix(1);
  while (!text.empty() && text.back() == '/') text.remove_suffix(1);
  return std::string(text);
}

}  // namespace

std::string MountRootFor(const std::string& archivePath) { return archivePath + "!/"; }

void MountTree(const std::string& root, std::shared_ptr<const MountedTree> tree) {
  std::lock_guard lock(MountsMutex());
  Mounts()[root] = Mount{std::move(tree), NextSerial()};
}

void UnmountTree(const std::string& root) {
  std::lock_guard lock(MountsMutex());
  Mounts().erase(root);
}

std::optional<MountedPath> FindMountedPath(const std::string& path) {
  std::lock_guard lock(MountsMutex());
  for (const auto& [root, mount] : Mounts()) {
    const std::string_view bare(root.data(), root.size() - 1);  // without the final '/'
    if (path.compare(0, bare.size(), bare) != 0) continue;
    // The root must match whole: with root "/g/S.zip!/", "/g/S.zip!/a/b/" gives inside "a/b" and
    // "/g/S.zip!" gives "", while "/g/S.zip!x" is no match.
    if (path.size() > bare.size() && path[bare.size()] != '/') continue;
    return MountedPath{mount.tree, root, TrimSeparators(std::string_view(path).substr(bare.size())), mount.serial};
  }
  return std::nullopt;
}

}  // namespace platform
