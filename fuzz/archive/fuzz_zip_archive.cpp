// A downloaded game's archive as the player reads it: opened from bytes, mounted as a tree, every
// folder listed and looked up again through the file lookup, and files read under a cap through
// the safe reads.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/FileLookup.h"
#include "platform/MountedTree.h"
#include "platform/SafeFile.h"
#include "platform/archive/ArchiveTree.h"
#include "platform/archive/ZipArchive.h"

namespace {

const std::string kRoot = platform::MountRootFor("/fuzz.zip");

// Lists `folder` (a path inside the tree) and everything below it, reading up to `reads` files.
void Walk(const platform::MountedTree& tree, const std::string& folder, int depth, int& reads) {
  const std::vector<platform::MountedTree::Entry>* entries = tree.List(folder);
  if (!entries || depth > 16) return;
  const std::string base = kRoot + folder + (folder.empty() ? "" : "/");
  for (const platform::MountedTree::Entry& entry : *entries) {
    const std::string found = platform::FindFileNoCase(base, entry.name, entry.kind);
    const std::string inside = folder.empty() ? entry.name : folder + "/" + entry.name;
    if (entry.kind == platform::EntryKind::Folder) {
      Walk(tree, inside, depth + 1, reads);
    } else if (reads-- > 0 && !found.empty()) {
      try {
        platform::ReadRegularFile(found, 1 << 20);
      } catch (const platform::EFileRefused&) {
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::shared_ptr<platform::ArchiveTree> tree;
  try {
    tree = std::make_shared<platform::ArchiveTree>(
        platform::ZipArchive::OpenBytes(std::vector<uint8_t>(data, data + size), "fuzz.zip"));
  } catch (const platform::EArchiveRefused&) {
    return 0;
  }
  platform::MountTree(kRoot, tree);
  int reads = 64;
  Walk(*tree, "", 0, reads);
  platform::UnmountTree(kRoot);
  return 0;
}
