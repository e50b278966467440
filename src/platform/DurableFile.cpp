#include "platform/DurableFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

namespace platform {
namespace {

[[noreturn]] void Fail(const std::string& Reason) { throw EDurableWriteFailed(Reason); }

std::string ErrnoText(int Error) { return std::strerror(Error); }

// Six random letters or digits: the temporary file's suffix.
std::string RandomSuffix() {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 generator{std::random_device{}() ^ static_cast<uint32_t>(::getpid())};
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  std::string suffix(6, ' ');
  for (char& c : suffix) c = kLetters[pick(generator)];
  return suffix;
}

// Closes the descriptor and removes the temporary file unless the save got through.
class TTemporaryFile {
 public:
  // The file is created with mode 0666 less the umask, as any new file of the user: the slot it
  // becomes keeps that mode.
  explicit TTemporaryFile(const std::string& Target) {
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts && fd_ < 0; ++attempt) {
      path_ = Target + "." + RandomSuffix();
      fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
      if (fd_ < 0 && errno != EEXIST) Fail(ErrnoText(errno));
    }
    if (fd_ < 0) Fail(ErrnoText(EEXIST));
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
  if (DurableWriteListener()) DurableWriteListener()(Path, Bytes);
  if (::rename(temporary.Path().c_str(), Path.c_str()) != 0) Fail(ErrnoText(errno));
  temporary.Keep();
  FlushFolder(Path);
}

TDurableWriteListener& DurableWriteListener() {
  static TDurableWriteListener listener;
  return listener;
}

}  // namespace platform
