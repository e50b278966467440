/*
 * Reads files from disk or from a mounted archive tree, refusing anything that is not a regular
 * file or is over a size limit. Each reader first asks whether the path lies in a mounted tree
 * and, if so, reads through that tree. Otherwise OpenRegularFile opens the file without blocking,
 * checks it through fstat on the open descriptor, and the caller's FileDescriptor guard closes it
 * on every exit, a thrown EFileRefused included. IsInsideFolder compares tree paths as written and
 * disk paths after canonicalising both.
 */
#include "platform/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/MountedTree.h"

namespace platform {
namespace {

// Closes the descriptor on every way out (unless handed over).
struct FileDescriptor {
  // A negative value means there is nothing to close; setting it to -1 hands the descriptor on to
  // someone else.
  int fd;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// The few words in `why` become both part of the message and Reason().
[[noreturn]] void Refuse(const std::string& path, const std::string& why) {
  throw EFileRefused("Cannot read \"" + path + "\": " + why + ".", why);
}

// True when the path inside a mounted tree is made of plain components only: a tree holds no
// "." or ".." entries, and a path that spells one never counts as inside anything.
bool IsPlainInside(const std::string& inside) { return inside.empty() || IsSafeRelativeName(inside); }

// IsInsideFolder when either path lies in a mounted tree. There are no links in a tree: the
// paths are compared as written.
bool IsInsideMountedFolder(const std::optional<MountedPath>& file, const std::optional<MountedPath>& folder) {
  if (!file || !folder || file->root != folder->root) return false;
  if (!IsPlainInside(file->inside) || !IsPlainInside(folder->inside) || !file->tree->Kind(file->inside)) return false;
  // A tree's root holds every non-empty path of that tree, but not the root itself.
  if (folder->inside.empty()) return !file->inside.empty();
  // The separator check keeps "ab/c" out of "a"; the length check makes "a/" and "a" not count as
  // inside "a".
  return file->inside.size() > folder->inside.size() + 1 &&
         file->inside.compare(0, folder->inside.size(), folder->inside) == 0 &&
         file->inside[folder->inside.size()] == '/';
}

}  // namespace

bool IsRegularFile(const std::string& path) {
  if (std::optional<MountedPath> mounted = FindMountedPath(path))
    return mounted->tree->Kind(mounted->inside) == EntryKind::File;
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

OpenedFile OpenRegularFile(const std::string& path, size_t maxBytes) {
  if (path.empty()) Refuse(path, "no file name");
  if (IsMountedPath(path)) Refuse(path, "it lies in an archive and is read whole, never opened in place");
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  FileDescriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  if (file.fd < 0)
    Refuse(path, errno == ENOENT ? "no such file" : std::string("cannot open it (") + std::strerror(errno) + ")");
  struct stat info {};
  // Checking the open descriptor rather than the path means the checks apply to the very file that
  // is then read.
  if (::fstat(file.fd, &info) != 0) Refuse(path, "cannot examine it");
  if (!S_ISREG(info.st_mode)) Refuse(path, "not a regular file");
  // With the default limit of 512 MiB, a 600 MiB file is refused before a byte is read.
  if (info.st_size < 0 || uint64_t(info.st_size) > maxBytes) Refuse(path, "file too large");
  const OpenedFile opened{file.fd, uint64_t(info.st_size)};
  file.fd = -1;  // handed over
  return opened;
}

std::vector<uint8_t> ReadFileHead(const std::string& path, size_t count, size_t maxBytes) {
  if (IsMountedPath(path)) {
    std::vector<uint8_t> bytes = ReadRegularFile(path, maxBytes);
    bytes.resize(std::min(bytes.size(), count));
    return bytes;
  }
  const OpenedFile opened = OpenRegularFile(path, maxBytes);
  FileDescriptor file{opened.fd};
  // Only as many bytes as the file holds are asked for: a count of 4 on a 2-byte file allocates 2.
  std::vector<uint8_t> head(std::min<uint64_t>(count, opened.size));
  size_t done = 0;
  while (done < head.size()) {
    const ssize_t got = ::read(file.fd, head.data() + done, head.size() - done);
    // A read cut short by a signal is retried, not treated as an error.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) Refuse(path, "read error");
    if (got == 0) break;
    done += size_t(got);
  }
  // Trims to the bytes actually read if the file ended early.
  head.resize(done);
  return head;
}

std::vector<uint8_t> ReadRegularFile(const std::string& path, size_t maxBytes) {
  if (std::optional<MountedPath> mounted = FindMountedPath(path)) {
    if (!IsPlainInside(mounted->inside)) Refuse(path, "no such file");
    return mounted->tree->Read(mounted->inside, maxBytes);
  }
  const OpenedFile opened = OpenRegularFile(path, maxBytes);
  FileDescriptor file{opened.fd};
  std::vector<uint8_t> bytes(size_t(opened.size));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(file.fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) Refuse(path, "read error");
    if (got == 0) break;  // the file shrank while we read it
    done += size_t(got);
  }
  bytes.resize(done);
  return bytes;
}

bool IsInsideFolder(const std::string& path, const std::string& root) {
  const std::optional<MountedPath> mountedFile = FindMountedPath(path);
  const std::optional<MountedPath> mountedFolder = FindMountedPath(root);
  if (mountedFile || mountedFolder) return IsInsideMountedFolder(mountedFile, mountedFolder);
  std::error_code error;
  const std::filesystem::path file = std::filesystem::canonical(path, error);
  if (error) return false;
  const std::filesystem::path folder = std::filesystem::canonical(root, error);
  if (error) return false;
  auto f = file.begin();
  // Compares component by component, so folder "/a/b" does not contain "/a/bc/x".
  for (auto r = folder.begin(); r != folder.end(); ++r, ++f) {
    if (f == file.end() || *f != *r) return false;
  }
  // The file needs at least one component past the folder, so a folder is not inside itself.
  return f != file.end();
}

}  // namespace platform
