#pragma once
// Replacing a file so that a crash, a kill or a full disk never leaves it half written: the new
// content goes to a temporary file beside it, is flushed to the disk and only then renamed over
// the old file.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>

namespace platform {

// A replacement that did not happen; the message is the reason. The old file is untouched.
class EDurableWriteFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes some bytes to an open file descriptor: the number written, or -1 with errno set. The
// default is the system's write; tests pass one that fails part-way.
using TWriteCall = std::function<long(int Fd, const uint8_t* Data, size_t Count)>;

// Replaces the file `Path` with `Bytes`. The temporary file is `Path` followed by a dot and six
// random letters or digits, created with mode 0666 less the umask (the mode the new file keeps).
// Raises EDurableWriteFailed on any failure; `Path` then still holds its old content (or still
// does not exist) and no temporary file is left behind (a kill can leave one).
void ReplaceFileDurably(const std::string& Path, std::span<const uint8_t> Bytes, const TWriteCall& Write = {});

// Called with the path and the new bytes once they are complete in the temporary file, before
// they take the old file's place (empty by default). The web build keeps the user's saves and
// settings in the browser's storage from here, where the flush to the disk has no meaning; when
// it raises EDurableWriteFailed (the browser refused), the old file stays as it was.
using TDurableWriteListener = std::function<void(const std::string& Path, std::span<const uint8_t> Bytes)>;
TDurableWriteListener& DurableWriteListener();

}  // namespace platform
