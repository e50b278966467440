#pragma once
// Folders that are not on disk: the files of a game read straight from its zip archive. A tree is
// mounted under a root path that ends in "!/" ("/home/ann/games/Shore.zip!/"); the file lookup
// (FileLookup.h) lists its folders and the safe reads (SafeFile.h) read its files as if they lay
// on disk under that root. Trees are read-only: nothing under a root can be written or opened in
// place.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileLookup.h"

namespace platform {

class MountedTree {
 public:
  struct Entry {
    std::string name;  // one component, as stored (the game's code page, or UTF-8)
    EntryKind kind = EntryKind::File;
  };

  virtual ~MountedTree() = default;
  // The entries of `folder`, a path inside the tree with components joined by '/' and no trailing
  // separator ("" for the root); nothing when there is no such folder.
  virtual const std::vector<Entry>* List(const std::string& folder) const = 0;
  // What `path` inside the tree is; nothing when it does not exist.
  virtual std::optional<EntryKind> Kind(const std::string& path) const = 0;
  // The whole file `path` inside the tree. Raises EFileRefused (SafeFile.h) when there is no such
  // file, it holds more than `maxBytes`, or it cannot be read.
  virtual std::vector<uint8_t> Read(const std::string& path, size_t maxBytes) const = 0;
};

// What a path under a mounted root names.
struct MountedPath {
  std::shared_ptr<const MountedTree> tree;
  std::string root;     // the mount's root, ending in "!/"
  std::string inside;   // the rest of the path, without leading or trailing separators
  uint64_t serial = 0;  // changes whenever a tree is mounted or unmounted at this root
};

// The root under which a tree for the file `archivePath` is mounted: its path and "!/".
std::string MountRootFor(const std::string& archivePath);
// Mounts `tree` at `root` (which must end in "!/"), replacing what was mounted there.
void MountTree(const std::string& root, std::shared_ptr<const MountedTree> tree);
void UnmountTree(const std::string& root);
// The mounted tree `path` lies in, or nothing for a path on disk. The root itself without its
// final '/' ("...Shore.zip!") counts as inside.
std::optional<MountedPath> FindMountedPath(const std::string& path);
inline bool IsMountedPath(const std::string& path) { return FindMountedPath(path).has_value(); }

}  // namespace platform
