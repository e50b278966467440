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
#include <utility>
#include <vector>

namespace platform {

// Raised when an archive or a member cannot be read; the message names the archive (and member)
// and says why.
class EArchiveRefused : public std::runtime_error {
 public:
  EArchiveRefused(const std::string& message, std::string reason = {})
      : std::runtime_error(message), reason_(std::move(reason)) {}
  // What is wrong in a few words ("not a zip archive", "too large", "damaged (its checksum does
  // not match)"), when known.
  const std::string& Reason() const { return reason_; }

 private:
  std::string reason_;
};

// The reason of an EArchiveRefused for a file that is no zip archive at all.
inline constexpr const char* NotAZipArchive = "not a zip archive";

class ZipArchive {
 public:
  struct Member {
    std::string name;         // the bytes stored: the game's code page, or UTF-8 when `utf8`
    bool utf8 = false;        // the archive marks the name as UTF-8
    bool folder = false;      // a folder entry (its name ends in '/')
    uint64_t size = 0;        // the size the directory claims once inflated
    uint64_t packedSize = 0;  // the size of its compressed data in the archive
  };

  // Far above any game's download; the archive is read in place, never whole.
  static constexpr uint64_t MaxArchiveBytes = uint64_t(8) << 30;
  // The most members a zip without its 64-bit extension can hold; far more than a game's files.
  static constexpr size_t MaxMembers = 65535;
  // Deflate never inflates one byte to more than about 1,032; a directory that claims more for a
  // member is damaged or hostile, whatever its method: bzip2 and the others pack a game's files
  // no tighter than that, and a bomb that claims more is refused before it is unpacked.
  static constexpr uint64_t MaxPackingRatio = 1100;
  // The longest path and the longest name in it that file systems allow: a member name beyond
  // either is no file a game could have been unpacked from.
  static constexpr size_t MaxNameBytes = 4096;
  static constexpr size_t MaxComponentBytes = 255;

  // Opens the regular file at `path`. Raises EArchiveRefused (or EFileRefused for a path that is
  // no regular file or too large).
  static std::unique_ptr<ZipArchive> OpenFile(const std::string& path);
  // Opens an archive held in memory (tests and the fuzzer); `label` names it in messages.
  static std::unique_ptr<ZipArchive> OpenBytes(std::vector<uint8_t> bytes, const std::string& label);
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  const std::vector<Member>& Members() const { return members_; }

  // Inflates member `index` whole. Raises EArchiveRefused when it holds more than `maxBytes` (by
  // the size the directory gives, before anything is inflated, and counted while inflating) or
  // more than the directory claims (counted while inflating), is damaged (its checksum does not
  // match, or it claims more than its compressed data can hold), encrypted or compressed in a way
  // not supported.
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
