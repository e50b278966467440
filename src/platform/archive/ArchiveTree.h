#pragma once
// The folders and files of a zip archive as a mounted tree (MountedTree.h): what the file lookup
// lists and the safe reads read when a game is played straight from its archive.
//
// Member names are split into components character by character of the game's code page (or as
// UTF-8 when the archive says so, or the name is well-formed UTF-8); a member whose name is
// absolute, has a drive letter, or an empty, "." or ".." component is left out, so nothing in the
// tree can name a file outside it. Folders that members imply but the archive does not list are
// there too.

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
  void AddMember(size_t index, const ZipArchive::Member& member);
  void AddEntry(const std::string& folder, const std::string& name, EntryKind kind);

  std::unique_ptr<ZipArchive> archive_;
  mutable std::mutex readMutex_;  // one inflate at a time: the archive's handle is not shared
  std::map<std::string, std::vector<Entry>> folders_;  // folder path -> its entries
  std::map<std::string, EntryKind> kinds_;             // path -> what it is
  std::map<std::string, size_t> files_;                // file path -> member index
};

}  // namespace platform
