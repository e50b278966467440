/*
 * Thin POSIX wrappers that report facts about files as plain values, turning each failure into
 * false, 0 or an empty string.
 */
#include "platform/FileFacts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace platform {

bool ClaimNewFile(const std::string& path) {
  // O_EXCL makes the existence check and the creation one step, so an existing file is never
  // opened or truncated.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) return false;
  close(fd);
  return true;
}

bool FolderWritable(const std::string& folder) { return access(folder.c_str(), W_OK) == 0; }

int64_t FileModifiedSeconds(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 0;
  return static_cast<int64_t>(info.st_mtime);
}

std::string ExecutablePath() {
  std::error_code error;
  // Resolves the Linux /proc link that points at the running executable.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : exe.string();
}

}  // namespace platform
