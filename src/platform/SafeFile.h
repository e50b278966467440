#pragma once
// Reading whole files that came from outside: a game's pictures, music, sounds and data. A name
// in a game can point at anything once it is resolved, so the read itself refuses what a game
// file can never be (a folder, a device, a pipe) and anything implausibly large, before it
// reads a byte.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Far above any real picture, song, sound, movie or data file of a game.
inline constexpr size_t MaxResourceBytes = size_t(512) << 20;

// Raised when a file is refused or cannot be read; the message names the path. Reason() says
// what is wrong in a few words ("no such file", "not a regular file" ...), when known.
class EFileRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  EFileRefused(const std::string& message, std::string reason)
      : std::runtime_error(message), reason_(std::move(reason)) {}
  const std::string& Reason() const { return reason_; }

 private:
  std::string reason_;
};

// True when `path` names an existing regular file (after following symbolic links).
bool IsRegularFile(const std::string& path);

// An open file and its size; the caller closes `fd`.
struct OpenedFile {
  int fd = -1;
  uint64_t size = 0;
};

// Opens the regular file `path` for reading under the rules of ReadRegularFile, for a reader
// that reads it in place. Raises EFileRefused.
OpenedFile OpenRegularFile(const std::string& path, size_t maxBytes = MaxResourceBytes);

// Reads the whole of the regular file `path`. Raises EFileRefused when the path does not exist,
// is not a regular file (it is opened without blocking, so a pipe never hangs the caller), or is
// larger than `maxBytes`.
std::vector<uint8_t> ReadRegularFile(const std::string& path, size_t maxBytes = MaxResourceBytes);

// The first `count` bytes of the regular file `path` (fewer for a shorter file), opened and checked
// as ReadRegularFile opens it (a file over `maxBytes` is refused); an archive's member is read
// whole first. Raises EFileRefused.
std::vector<uint8_t> ReadFileHead(const std::string& path, size_t count, size_t maxBytes = MaxResourceBytes);

// True when `path`, with symbolic links and "." / ".." resolved, lies inside the folder `root`
// (resolved the same way). False when either does not exist.
bool IsInsideFolder(const std::string& path, const std::string& root);

}  // namespace platform
