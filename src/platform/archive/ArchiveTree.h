#pragma once
// The folders and files of a zip archive as a mounted tree (MountedTree.h): what the file lookup
// lists and the safe reads read when a game is played straight from its archive.
//
// Member names are split into components character by character of the game's code page (or as
// UTF-8 when the archive says so, or the name is well-formed UTF-8); a member whose name is
// absolute, has a drive letter, or an empty, "." or ".." component is left out, so nothing in the
// tree can name a file outside it. Folders that members imply but the archive does not list are
// there too. Each folder and file is one node holding only its own component, so the tree costs
// memory in proportion to the names stored, however deep they are.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/MountedTree.h"
#include "platform/archive/ZipArchive.h"

namespace platform {

class ArchiveTree : public MountedTree {
 public:
  explicit ArchiveTree(std::unique_ptr<ZipArchive> archive);

  const std::vector<Entry>* List(const std::string& folder) const override;
  std::optional<EntryKind> Kind(const std::string& path) const override;
  std::vector<uint8_t> Read(const std::string& path, size_t maxBytes) const override;

 private:
  static constexpr size_t kNoMember = SIZE_MAX;
  struct Node {
    EntryKind kind = EntryKind::Folder;
    size_t member = kNoMember;                 // a file's member index
    std::vector<Entry> entries;                // a folder's entries, in the archive's order
    std::map<std::string, uint32_t> children;  // a folder's entry name -> its node
  };

  void AddMember(size_t index, const ZipArchive::Member& member);
  // The node `path` ("a/b/c", "" for the root) names; nullptr when there is none.
  const Node* Find(const std::string& path) const;

  std::unique_ptr<ZipArchive> archive_;
  mutable std::mutex readMutex_;  // one inflate at a time: the archive's handle is not shared
  std::vector<Node> nodes_;       // the root first
};

}  // namespace platform
