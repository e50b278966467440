#include "platform/archive/ZipNameFlags.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/TextCodec.h"

namespace platform {
namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kEnd64LocatorSignature = 0x07064b50;
constexpr uint32_t kEnd64Signature = 0x06064b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr uint16_t kUtf8Flag = 0x0800;  // general purpose bit 11
constexpr size_t kEndBytes = 22, kEnd64LocatorBytes = 20, kEnd64Bytes = 56;
constexpr size_t kCentralBytes = 46, kLocalBytes = 30;
constexpr size_t kMaxCommentBytes = 0xFFFF;
// The directory is walked this much at a time; an entry never holds more than three fields of
// at most 64 KB each.
constexpr size_t kPieceBytes = size_t(1) << 20;
constexpr size_t kMaxEntryBytes = kCentralBytes + 3 * 0xFFFF;

uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) { return uint32_t(U16(p)) | uint32_t(U16(p + 2)) << 16; }
uint64_t U64(const uint8_t* p) { return uint64_t(U32(p)) | uint64_t(U32(p + 4)) << 32; }

std::optional<std::vector<uint8_t>> ReadExactly(const ArchiveReader& read, uint64_t offset, size_t count) {
  std::vector<uint8_t> bytes(count);
  if (read(offset, bytes.data(), count) != count) return std::nullopt;
  return bytes;
}

struct Directory {
  uint64_t offset = 0, size = 0;
};

// Where the central directory lies, from the record at the archive's end (and its 64-bit form).
std::optional<Directory> FindDirectory(uint64_t archiveSize, const ArchiveReader& read) {
  if (archiveSize < kEndBytes) return std::nullopt;
  const size_t tailBytes = size_t(std::min<uint64_t>(archiveSize, kEndBytes + kMaxCommentBytes));
  const uint64_t tailAt = archiveSize - tailBytes;
  const auto tail = ReadExactly(read, tailAt, tailBytes);
  if (!tail) return std::nullopt;
  for (size_t at = tailBytes - kEndBytes + 1; at-- > 0;) {
    const uint8_t* end = tail->data() + at;
    if (U32(end) != kEndSignature) continue;
    Directory directory{U32(end + 16), U32(end + 12)};
    const uint64_t endAt = tailAt + at;
    if (directory.offset == 0xFFFFFFFF || directory.size == 0xFFFFFFFF) {
      if (endAt < kEnd64LocatorBytes) return std::nullopt;
      const auto locator = ReadExactly(read, endAt - kEnd64LocatorBytes, kEnd64LocatorBytes);
      if (!locator || U32(locator->data()) != kEnd64LocatorSignature) return std::nullopt;
      const auto end64 = ReadExactly(read, U64(locator->data() + 8), kEnd64Bytes);
      if (!end64 || U32(end64->data()) != kEnd64Signature) return std::nullopt;
      directory = {U64(end64->data() + 48), U64(end64->data() + 40)};
    }
    if (directory.offset > archiveSize || directory.size > archiveSize - directory.offset) return std::nullopt;
    return directory;
  }
  return std::nullopt;
}

// The offset of a member's own header, from its directory entry `entry` (its 64-bit extra field
// when the entry's own field is full).
std::optional<uint64_t> LocalHeaderOffset(const uint8_t* entry) {
  const uint32_t offset = U32(entry + 42);
  if (offset != 0xFFFFFFFF) return offset;
  const uint8_t* extra = entry + kCentralBytes + U16(entry + 28);
  const uint8_t* extraEnd = extra + U16(entry + 30);
  while (extraEnd - extra >= 4) {
    const uint16_t id = U16(extra), size = U16(extra + 2);
    const uint8_t* field = extra + 4;
    if (size > extraEnd - field) return std::nullopt;
    if (id == 0x0001) {
      // The 64-bit sizes come first, each only when its own field is full.
      const size_t skipped = (U32(entry + 24) == 0xFFFFFFFF ? 8 : 0) + (U32(entry + 20) == 0xFFFFFFFF ? 8 : 0);
      if (size < skipped + 8) return std::nullopt;
      return U64(field + skipped);
    }
    extra = field + size;
  }
  return std::nullopt;
}

bool FalselyMarkedUtf8(const uint8_t* entry) {
  if (!(U16(entry + 8) & kUtf8Flag)) return false;
  const auto text = [](const uint8_t* at, size_t size) {
    return std::string_view(reinterpret_cast<const char*>(at), size);
  };
  const size_t nameBytes = U16(entry + 28), extraBytes = U16(entry + 30), commentBytes = U16(entry + 32);
  return !IsValidUtf8(text(entry + kCentralBytes, nameBytes)) ||
         !IsValidUtf8(text(entry + kCentralBytes + nameBytes + extraBytes, commentBytes));
}

// The offset of the flags' second byte in the member's own header, when that header is there and
// marks its name UTF-8 too.
std::optional<uint64_t> LocalFlagByte(const ArchiveReader& read, uint64_t localAt) {
  const auto local = ReadExactly(read, localAt, kLocalBytes);
  if (!local || U32(local->data()) != kLocalSignature || !(U16(local->data() + 6) & kUtf8Flag)) return std::nullopt;
  return localAt + 7;
}

}  // namespace

std::vector<uint64_t> FindFalseUtf8Flags(uint64_t archiveSize, const ArchiveReader& read) {
  std::vector<uint64_t> flags;
  const std::optional<Directory> directory = FindDirectory(archiveSize, read);
  if (!directory) return flags;
  std::vector<uint8_t> piece;
  uint64_t pieceAt = directory->offset;  // where `piece` starts in the archive
  size_t at = 0;                         // the next entry, in `piece`
  const uint64_t directoryEnd = directory->offset + directory->size;
  while (pieceAt + at < directoryEnd) {
    // Keep at least one whole entry in the piece.
    if (piece.size() - at < kMaxEntryBytes && pieceAt + piece.size() < directoryEnd) {
      piece.erase(piece.begin(), piece.begin() + std::ptrdiff_t(at));
      pieceAt += at;
      at = 0;
      const size_t wanted = size_t(std::min<uint64_t>(kPieceBytes, directoryEnd - pieceAt));
      const size_t kept = piece.size();
      if (wanted > kept) {
        piece.resize(wanted);
        if (read(pieceAt + kept, piece.data() + kept, wanted - kept) != wanted - kept) return {};
      }
    }
    if (piece.size() - at < kCentralBytes) return {};
    const uint8_t* entry = piece.data() + at;
    if (U32(entry) != kCentralSignature) return {};
    const size_t entryBytes = kCentralBytes + size_t(U16(entry + 28)) + U16(entry + 30) + U16(entry + 32);
    if (piece.size() - at < entryBytes) return {};
    if (FalselyMarkedUtf8(entry)) {
      const std::optional<uint64_t> localAt = LocalHeaderOffset(entry);
      const std::optional<uint64_t> localFlag = localAt ? LocalFlagByte(read, *localAt) : std::nullopt;
      if (!localFlag) return {};
      flags.push_back(pieceAt + at + 9);
      flags.push_back(*localFlag);
    }
    at += entryBytes;
  }
  std::sort(flags.begin(), flags.end());
  return flags;
}

void ClearFalseUtf8Flags(std::span<uint8_t> bytes, uint64_t at, const std::vector<uint64_t>& flags) {
  for (auto flag = std::lower_bound(flags.begin(), flags.end(), at); flag != flags.end() && *flag - at < bytes.size();
       ++flag)
    bytes[size_t(*flag - at)] &= uint8_t(~(kUtf8Flag >> 8));
}

}  // namespace platform
