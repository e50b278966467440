// A downloaded game's archive as the player reads it: opened from bytes, mounted as a tree, every
// folder listed and looked up again through the file lookup, and files read under a cap through
// the safe reads. In a sanitizer build the tree's memory is checked against the names it holds:
// an archive's directory costing more than in proportion to its names stops the fuzzer.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define TORVEL_FUZZ_COUNTS_MEMORY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TORVEL_FUZZ_COUNTS_MEMORY 1
#endif
#endif
#ifdef TORVEL_FUZZ_COUNTS_MEMORY
// AddressSanitizer's count of the bytes allocated now (gcc ships the runtime, not its header).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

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

size_t AllocatedBytes() {
#ifdef TORVEL_FUZZ_COUNTS_MEMORY
  return __sanitizer_get_current_allocated_bytes();
#else
  return 0;
#endif
}

// What the archive and its tree may hold at most: the archive's bytes (kept, and read by libzip),
// and for each byte of a member's name and each member a few hundred bytes of folders, entries and
// directory records, whatever the names' depth.
size_t MemoryAllowed(size_t archiveBytes, const platform::ZipArchive& archive) {
  size_t nameBytes = 0;
  for (const platform::ZipArchive::Member& member : archive.Members()) nameBytes += member.name.size() + 1;
  return (size_t(4) << 20) + 4 * archiveBytes + 512 * nameBytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const size_t before = AllocatedBytes();
  std::shared_ptr<platform::ArchiveTree> tree;
  std::unique_ptr<platform::ZipArchive> archive;
  try {
    archive = platform::ZipArchive::OpenBytes(std::vector<uint8_t>(data, data + size), "fuzz.zip");
  } catch (const platform::EArchiveRefused&) {
    return 0;
  }
  const size_t allowed = MemoryAllowed(size, *archive);
  tree = std::make_shared<platform::ArchiveTree>(std::move(archive));
  if (AllocatedBytes() > before + allowed) std::abort();  // the tree costs more than its names
  platform::MountTree(kRoot, tree);
  int reads = 64;
  Walk(*tree, "", 0, reads);
  platform::UnmountTree(kRoot);
  return 0;
}
