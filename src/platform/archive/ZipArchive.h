#pragma once
// A zip archive read in place: the members of a game played from its download, without unpacking
// it to disk. The archive is outside input: it is opened the safe way (a regular file, within a
// size cap), its directory costs memory in proportion to its size, member names are kept as the
// bytes stored, and a member is inflated only up to a cap, whatever size the directory claims.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

// Raised when an archive or a member cannot be read; the message names the archive (and member)
// and says why.
class EArchiveRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ZipArchive {
 public:
  struct Member {
    std::string name;       // the bytes stored: the game's code page, or UTF-8 when `utf8`
    bool utf8 = false;      // the archive marks the name as UTF-8
    bool folder = false;    // a folder entry (its name ends in '/')
    uint64_t size = 0;      // the size the directory claims once inflated
  };

  // Far above any game's download; the archive is read in place, never whole.
  static constexpr uint64_t MaxArchiveBytes = uint64_t(8) << 30;

  // Opens the regular file at `path`. Raises EArchiveRefused (or EFileRefused for a path that is
  // no regular file or too large).
  static std::unique_ptr<ZipArchive> OpenFile(const std::string& path);
  // Opens an archive held in memory (tests and the fuzzer); `label` names it in messages.
  static std::unique_ptr<ZipArchive> OpenBytes(std::vector<uint8_t> bytes, const std::string& label);
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  const std::vector<Member>& Members() const { return members_; }

  // Inflates member `index` whole. Raises EArchiveRefused when it holds more than `maxBytes`
  // (counted while inflating, so a member that claims less but holds more is caught too), is
  // damaged (its checksum does not match), encrypted or compressed in a way not supported.
  std::vector<uint8_t> Read(size_t index, size_t maxBytes) const;

 private:
  struct Handle;
  ZipArchive(std::unique_ptr<Handle> handle, std::string label);
  void ReadDirectory();

  std::unique_ptr<Handle> handle_;
  std::string label_;
  std::vector<Member> members_;
};

}  // namespace platform
