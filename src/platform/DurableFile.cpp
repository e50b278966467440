#include "platform/DurableFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace platform {
namespace {

[[noreturn]] void Fail(const std::string& Reason) { throw EDurableWriteFailed(Reason); }

std::string ErrnoText(int Error) { return std::strerror(Error); }

// Closes the descriptor and removes the temporary file unless the save got through.
class TTemporaryFile {
 public:
  explicit TTemporaryFile(const std::string& Target) : path_(Target + ".XXXXXX") {
    std::vector<char> name(path_.begin(), path_.end());
    name.push_back('\0');
    fd_ = ::mkstemp(name.data());
    if (fd_ < 0) Fail(ErrnoText(errno));
    path_ = name.data();
  }
  ~TTemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!kept_) ::unlink(path_.c_str());
  }
  TTemporaryFile(const TTemporaryFile&) = delete;
  TTemporaryFile& operator=(const TTemporaryFile&) = delete;

  int Fd() const { return fd_; }
  const std::string& Path() const { return path_; }
  // Closes the descriptor; false (errno set) when the close reports a failed write.
  bool Close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }
  void Keep() { kept_ = true; }

 private:
  std::string path_;
  int fd_ = -1;
  bool kept_ = false;
};

void WriteAll(int Fd, std::span<const uint8_t> Bytes, const TWriteCall& Write) {
  size_t done = 0;
  while (done < Bytes.size()) {
    errno = 0;
    long written = Write ? Write(Fd, Bytes.data() + done, Bytes.size() - done)
                         : static_cast<long>(::write(Fd, Bytes.data() + done, Bytes.size() - done));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) Fail(ErrnoText(written < 0 && errno ? errno : ENOSPC));
    done += static_cast<size_t>(written);
  }
}

// The rename itself is made durable by flushing the folder; a folder that cannot be flushed
// (some file systems refuse) still holds the complete new file.
void FlushFolder(const std::string& Path) {
  std::string folder = std::filesystem::path(Path).parent_path().string();
  if (folder.empty()) folder = ".";
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void ReplaceFileDurably(const std::string& Path, std::span<const uint8_t> Bytes, const TWriteCall& Write) {
  TTemporaryFile temporary(Path);
  WriteAll(temporary.Fd(), Bytes, Write);
  if (::fsync(temporary.Fd()) != 0) Fail(ErrnoText(errno));
  if (!temporary.Close()) Fail(ErrnoText(errno));
  if (::rename(temporary.Path().c_str(), Path.c_str()) != 0) Fail(ErrnoText(errno));
  temporary.Keep();
  FlushFolder(Path);
}

}  // namespace platform
