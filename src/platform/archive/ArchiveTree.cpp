/*
 * Builds a tree of nodes from a zip archive's member list once, in the constructor, and answers
 * lookups by walking it one path component at a time. Nodes live in one vector, the root at index
 * 0, and a folder finds its children by index through a name map, while its entries vector keeps
 * first-seen order for listing. Reads find a file node's member index and inflate it through the
 * archive under a mutex, turning archive refusals into EFileRefused.
 */
#include "platform/archive/ArchiveTree.h"

#include <string_view>

#include "platform/SafeFile.h"

namespace platform {

ArchiveTree::ArchiveTree(std::unique_ptr<ZipArchive> archive) : archive_(std::move(archive)) {
  // The root: a default Folder node at index 0, which Find starts from.
  nodes_.emplace_back();
  const std::vector<ZipArchive::Member>& members = archive_->Members();
  for (size_t i = 0; i < members.size(); ++i) AddMember(i, members[i]);
}

void ArchiveTree::AddMember(size_t index, const ZipArchive::Member& member) {
  std::string_view name = member.name;
  // Drops the trailing '/', so "a/b/" splits like "a/b".
  if (member.folder) name.remove_suffix(1);
  // Unsafe names are skipped without a word.
  if (!IsSafeRelativeName(name)) return;
  const std::vector<std::string_view> parts = SplitNameComponents(name);
  uint32_t at = 0;
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    const EntryKind kind = last && !member.folder ? EntryKind::File : EntryKind::Folder;
    const std::string part(parts[i]);
    auto known = nodes_[at].children.find(part);
    if (known != nodes_[at].children.end()) {
      // The first member to name a path decides what it is; a file never turns into a folder.
      if (nodes_[known->second].kind != kind || kind == EntryKind::File) return;
      at = known->second;
      continue;
    }
    const auto added = static_cast<uint32_t>(nodes_.size());
    // emplace_back may reallocate nodes_, so the parent is indexed afresh below rather than held
    // by reference.
    nodes_.emplace_back().kind = kind;
    nodes_[at].entries.push_back(Entry{part, kind});
    nodes_[at].children.emplace(part, added);
    at = added;
  }
  // Only file nodes get a member index; folders keep kNoMember, so Read refuses them.
  if (!member.folder) nodes_[at].member = index;
}

const ArchiveTree::Node* ArchiveTree::Find(const std::string& path) const {
  const Node* node = &nodes_.front();
  if (path.empty()) return node;
  // Components never hold '/': the tree was built from names split at it.
  size_t start = 0;
  for (;;) {
    // "a/b" looks up "a", then "b"; "a/" or "a//b" yields an empty component, which no child has,
    // so nullptr.
    const size_t end = std::min(path.find('/', start), path.size());
    auto child = node->children.find(path.substr(start, end - start));
    if (child == node->children.end()) return nullptr;
    node = &nodes_[child->second];
    if (end == path.size()) return node;
    start = end + 1;
  }
}

const std::vector<MountedTree::Entry>* ArchiveTree::List(const std::string& folder) const {
  const Node* node = Find(folder);
  return node && node->kind == EntryKind::Folder ? &node->entries : nullptr;
}

std::optional<EntryKind> ArchiveTree::Kind(const std::string& path) const {
  const Node* node = Find(path);
  if (!node) return std::nullopt;
  return node->kind;
}

std::vector<uint8_t> ArchiveTree::Read(const std::string& path, size_t maxBytes) const {
  const Node* node = Find(path);
  if (!node || node->member == kNoMember)
    throw EFileRefused("Cannot read \"" + path + "\": no such file.", "no such file");
  // Held for the whole inflate, since the archive's handle serves one read at a time.
  std::lock_guard lock(readMutex_);
  try {
    return archive_->Read(node->member, maxBytes);
  } catch (const EArchiveRefused& error) {
    // An empty reason is replaced, so EFileRefused always carries one.
    throw EFileRefused(error.what(), error.Reason().empty() ? "cannot read it in its archive" : error.Reason());
  }
}

}  // namespace platform
