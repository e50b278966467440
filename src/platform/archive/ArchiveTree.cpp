#include "platform/archive/ArchiveTree.h"

#include <string_view>

#include "platform/SafeFile.h"

namespace platform {

ArchiveTree::ArchiveTree(std::unique_ptr<ZipArchive> archive) : archive_(std::move(archive)) {
  folders_[""];
  kinds_[""] = EntryKind::Folder;
  const std::vector<ZipArchive::Member>& members = archive_->Members();
  for (size_t i = 0; i < members.size(); ++i) AddMember(i, members[i]);
}

void ArchiveTree::AddMember(size_t index, const ZipArchive::Member& member) {
  std::string_view name = member.name;
  if (member.folder) name.remove_suffix(1);
  if (!IsSafeRelativeName(name)) return;
  std::string path;
  const std::vector<std::string_view> parts = SplitNameComponents(name);
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    const EntryKind kind = last && !member.folder ? EntryKind::File : EntryKind::Folder;
    const std::string folder = path;
    path += (path.empty() ? "" : "/") + std::string(parts[i]);
    auto known = kinds_.find(path);
    if (known != kinds_.end()) {
      // The first member to name a path decides what it is; a file never turns into a folder.
      if (known->second != kind || kind == EntryKind::File) return;
      continue;
    }
    AddEntry(folder, std::string(parts[i]), kind);
    kinds_.emplace(path, kind);
    if (kind == EntryKind::Folder) folders_[path];
  }
  if (!member.folder) files_.emplace(path, index);
}

void ArchiveTree::AddEntry(const std::string& folder, const std::string& name, EntryKind kind) {
  folders_[folder].push_back(Entry{name, kind});
}

const std::vector<MountedTree::Entry>* ArchiveTree::List(const std::string& folder) const {
  auto found = folders_.find(folder);
  return found == folders_.end() ? nullptr : &found->second;
}

std::optional<EntryKind> ArchiveTree::Kind(const std::string& path) const {
  auto found = kinds_.find(path);
  if (found == kinds_.end()) return std::nullopt;
  return found->second;
}

std::vector<uint8_t> ArchiveTree::Read(const std::string& path, size_t maxBytes) const {
  auto found = files_.find(path);
  if (found == files_.end()) throw EFileRefused("Cannot read \"" + path + "\": no such file.", "no such file");
  std::lock_guard lock(readMutex_);
  try {
    return archive_->Read(found->second, maxBytes);
  } catch (const EArchiveRefused& error) {
    throw EFileRefused(error.what(), error.Reason().empty() ? "cannot read it in its archive" : error.Reason());
  }
}

}  // namespace platform
