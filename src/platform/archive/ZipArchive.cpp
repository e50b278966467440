#include "platform/archive/ZipArchive.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <span>
#include <string_view>

#include "platform/MessageText.h"
#include "platform/SafeFile.h"
#include "platform/archive/ZipLibrary.h"
#include "platform/archive/ZipNameFlags.h"

namespace platform {
namespace {

// libzip's functions; only called once OpenFile or OpenBytes found the library.
const ZipApi& Zip() { return *LoadZipLibrary(); }

}  // namespace

struct ZipArchive::Handle {
  zip_t* archive = nullptr;
  std::vector<uint8_t> bytes;  // an archive opened from memory: libzip reads these in place
  ~Handle() {
    if (archive) Zip().zip_discard(archive);  // opened read-only: nothing to write back
  }
};

namespace {

// Reading a member this much at a time keeps a bomb's cost at the cap, not at its claim.
constexpr size_t kReadChunkBytes = 64 * 1024;
// Memory set aside before inflating: the directory's claim, but never more than this.
constexpr size_t kMaxReservedBytes = size_t(16) << 20;

std::string ErrorText(zip_error_t& error) {
  std::string text = Zip().zip_error_strerror(&error);
  Zip().zip_error_fini(&error);
  return text;
}

[[noreturn]] void Refuse(const std::string& label, const std::string& why) {
  throw EArchiveRefused("Cannot read the archive \"" + label + "\": " + why + ".", why);
}

// Opens libzip for the first archive; without it no archive can be read.
void RequireZipLibrary(const std::string& label) {
  std::string whyNot;
  if (!LoadZipLibrary(&whyNot)) Refuse(label, whyNot);
}

// libzip's words for what is wrong with an archive that does not open, in the player's words.
std::string WhyNotOpened(zip_error_t& error) {
  switch (Zip().zip_error_code_zip(&error)) {
    case ZIP_ER_NOZIP: Zip().zip_error_fini(&error); return NotAZipArchive;
    case ZIP_ER_INCONS: Zip().zip_error_fini(&error); return "its directory is damaged";
    case ZIP_ER_MEMORY: Zip().zip_error_fini(&error); return "not enough memory";
    default: return "damaged (" + ErrorText(error) + ")";
  }
}

bool HasHighBytes(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<uint8_t>(c) >= 0x80; });
}

// The longest run of bytes between two '/' in `name`.
size_t LongestComponent(std::string_view name) {
  size_t longest = 0;
  for (size_t start = 0; start <= name.size();) {
    const size_t end = std::min(name.find('/', start), name.size());
    longest = std::max(longest, end - start);
    start = end + 1;
  }
  return longest;
}

// Why a member name is no name of a file, or nothing when it is one.
std::string WhyNameTooLong(std::string_view name) {
  const auto shown = [&name] {
    return "\"" + EscapeControlCodes(name.substr(0, 40)) + (name.size() > 40 ? "..." : "") + "\"";
  };
  if (name.size() > ZipArchive::MaxNameBytes)
    return "the member name " + shown() + " is " + std::to_string(name.size()) + " bytes long, more than the " +
           std::to_string(ZipArchive::MaxNameBytes) + " a file's path may have";
  if (const size_t longest = LongestComponent(name); longest > ZipArchive::MaxComponentBytes)
    return "the member name " + shown() + " holds a name of " + std::to_string(longest) + " bytes, more than the " +
           std::to_string(ZipArchive::MaxComponentBytes) + " a file's name may have";
  return {};
}

}  // namespace

ZipArchive::ZipArchive(std::unique_ptr<Handle> handle, std::string label)
    : handle_(std::move(handle)), label_(std::move(label)) {
  ReadDirectory();
}

ZipArchive::~ZipArchive() = default;

namespace {

// An archive file read in place by libzip, with the names falsely marked UTF-8 read as unmarked
// (ZipNameFlags.h). libzip calls FileSource::Command for every step of reading it.
struct FileSource {
  int fd = -1;
  uint64_t size = 0;
  uint64_t position = 0;
  std::vector<uint64_t> falseUtf8Flags;
  int error = ZIP_ER_OK, systemError = 0;

  ~FileSource() { ::close(fd); }

  size_t ReadAt(uint64_t offset, uint8_t* into, size_t count) const {
    size_t done = 0;
    while (done < count) {
      const ssize_t got = ::pread(fd, into + done, count - done, off_t(offset + done));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += size_t(got);
    }
    return done;
  }

  zip_int64_t Fail(int code, int system = 0) {
    error = code;
    systemError = system;
    return -1;
  }

  static zip_int64_t Command(void* user, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* self = static_cast<FileSource*>(user);
    switch (command) {
      case ZIP_SOURCE_OPEN: self->position = 0; return 0;
      case ZIP_SOURCE_READ: {
        const size_t wanted = size_t(std::min<uint64_t>(length, self->size - std::min(self->position, self->size)));
        auto* into = static_cast<uint8_t*>(data);
        const size_t got = self->ReadAt(self->position, into, wanted);
        if (got < wanted) return self->Fail(ZIP_ER_READ, errno);
        ClearFalseUtf8Flags({into, got}, self->position, self->falseUtf8Flags);
        self->position += got;
        return zip_int64_t(got);
      }
      case ZIP_SOURCE_CLOSE: return 0;
      case ZIP_SOURCE_STAT: {
        if (length < sizeof(zip_stat_t)) return self->Fail(ZIP_ER_INVAL);
        auto* stat = static_cast<zip_stat_t*>(data);
        *stat = zip_stat_t{};
        stat->valid = ZIP_STAT_SIZE;
        stat->size = self->size;
        return sizeof(zip_stat_t);
      }
      case ZIP_SOURCE_SEEK: {
        if (length < sizeof(zip_source_args_seek_t)) return self->Fail(ZIP_ER_INVAL);
        const auto* seek = static_cast<const zip_source_args_seek_t*>(data);
        const int64_t base = seek->whence == SEEK_SET   ? 0
                             : seek->whence == SEEK_CUR ? int64_t(self->position)
                                                        : int64_t(self->size);
        if (seek->offset < -base || seek->offset > int64_t(self->size) - base) return self->Fail(ZIP_ER_INVAL);
        self->position = uint64_t(base + seek->offset);
        return 0;
      }
      case ZIP_SOURCE_TELL: return zip_int64_t(self->position);
      case ZIP_SOURCE_ERROR: {
        if (length < 2 * sizeof(int)) return -1;
        const int codes[2] = {self->error, self->systemError};
        std::memcpy(data, codes, sizeof codes);
        return sizeof codes;
      }
      case ZIP_SOURCE_FREE: delete self; return 0;
      // An empty file is no archive (libzip would take it for one without members).
      case ZIP_SOURCE_ACCEPT_EMPTY: return 0;
      case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_SEEKABLE | ZIP_SOURCE_MAKE_COMMAND_BITMASK(ZIP_SOURCE_ACCEPT_EMPTY);
      default: return self->Fail(ZIP_ER_OPNOTSUPP);
    }
  }
};

// Opens `source` as an archive, read-only; on failure frees it and refuses the archive.
zip_t* OpenSource(zip_source_t* source, zip_error_t& error, const std::string& label) {
  // ZIP_CHECKCONS: the directory is checked against the members' own headers.
  zip_t* archive = Zip().zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!archive) {
    Zip().zip_source_free(source);
    Refuse(label, WhyNotOpened(error));
  }
  Zip().zip_error_fini(&error);
  return archive;
}

}  // namespace

std::unique_ptr<ZipArchive> ZipArchive::OpenFile(const std::string& path) {
  RequireZipLibrary(path);
  // A 32-bit program (the web build) cannot hold that much anyway: its own limit applies.
  const size_t cap = static_cast<size_t>(std::min<uint64_t>(MaxArchiveBytes, std::numeric_limits<size_t>::max()));
  const OpenedFile file = OpenRegularFile(path, cap);
  // Owned here until libzip takes it, and frees it (closing the file) with the archive.
  auto reader = std::make_unique<FileSource>();
  reader->fd = file.fd;
  reader->size = file.size;
  const FileSource& opened = *reader;
  reader->falseUtf8Flags = FindFalseUtf8Flags(file.size, [&opened](uint64_t offset, uint8_t* into, size_t count) {
    return opened.ReadAt(offset, into, count);
  });
  zip_error_t error;
  Zip().zip_error_init(&error);
  zip_source_t* source = Zip().zip_source_function_create(&FileSource::Command, reader.get(), &error);
  if (!source) Refuse(path, WhyNotOpened(error));
  reader.release();
  auto handle = std::make_unique<Handle>();
  handle->archive = OpenSource(source, error, path);
  return std::unique_ptr<ZipArchive>(new ZipArchive(std::move(handle), path));
}

std::unique_ptr<ZipArchive> ZipArchive::OpenBytes(std::vector<uint8_t> bytes, const std::string& label) {
  RequireZipLibrary(label);
  auto handle = std::make_unique<Handle>();
  handle->bytes = std::move(bytes);
  const std::span<uint8_t> held(handle->bytes);
  const auto readHeld = [held](uint64_t offset, uint8_t* into, size_t count) {
    if (offset >= held.size()) return size_t(0);
    const size_t got = size_t(std::min<uint64_t>(count, held.size() - offset));
    std::memcpy(into, held.data() + offset, got);
    return got;
  };
  ClearFalseUtf8Flags(held, 0, FindFalseUtf8Flags(held.size(), readHeld));
  zip_error_t error;
  Zip().zip_error_init(&error);
  zip_source_t* source = Zip().zip_source_buffer_create(handle->bytes.data(), handle->bytes.size(), 0, &error);
  if (!source) Refuse(label, WhyNotOpened(error));
  handle->archive = OpenSource(source, error, label);
  return std::unique_ptr<ZipArchive>(new ZipArchive(std::move(handle), label));
}

void ZipArchive::ReadDirectory() {
  const zip_int64_t count = Zip().zip_get_num_entries(handle_->archive, 0);
  if (count < 0) Refuse(label_, "its directory cannot be read");
  if (uint64_t(count) > MaxMembers)
    Refuse(label_, "it holds " + std::to_string(count) + " members, more than the " + std::to_string(MaxMembers) +
                       " a game's archive may hold");
  members_.reserve(size_t(count));
  for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
    const char* raw = Zip().zip_get_name(handle_->archive, i, ZIP_FL_ENC_RAW);
    zip_stat_t stat;
    if (!raw || Zip().zip_stat_index(handle_->archive, i, ZIP_FL_ENC_RAW, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_COMP_SIZE) || !(stat.valid & ZIP_STAT_COMP_METHOD))
      Refuse(label_, "its directory is damaged");
    Member member;
    member.name = raw;
    if (const std::string why = WhyNameTooLong(member.name); !why.empty()) Refuse(label_, why);
    // A name marked UTF-8 reads the same under the zip rules as stored; any other name with
    // bytes above 127 is converted from the old DOS code page under those rules, and differs.
    const char* strict = Zip().zip_get_name(handle_->archive, i, ZIP_FL_ENC_STRICT);
    member.utf8 = strict && HasHighBytes(member.name) && member.name == strict;
    member.folder = !member.name.empty() && member.name.back() == '/';
    member.size = stat.size;
    member.packedSize = stat.comp_size;
    members_.push_back(std::move(member));
  }
}

std::vector<uint8_t> ZipArchive::Read(size_t index, size_t maxBytes) const {
  if (index >= members_.size()) throw std::out_of_range("no such member");
  const std::string& name = members_[index].name;
  const auto refuse = [&](const std::string& why) {
    throw EArchiveRefused("Cannot read \"" + name + "\" in the archive \"" + label_ + "\": " + why + ".", why);
  };
  const Member& member = members_[index];
  if (member.size > maxBytes) refuse("too large");
  if (member.size > member.packedSize * MaxPackingRatio + kReadChunkBytes)
    refuse("damaged (it claims more than its compressed data can hold)");
  zip_file_t* file = Zip().zip_fopen_index(handle_->archive, index, 0);
  if (!file) {
    zip_error_t* error = Zip().zip_get_error(handle_->archive);
    const int code = Zip().zip_error_code_zip(error);
    const std::string why = code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD ? "encrypted"
                            : code == ZIP_ER_COMPNOTSUPP                          ? "compressed in a way not supported"
                                                                                  : Zip().zip_error_strerror(error);
    Zip().zip_error_clear(handle_->archive);
    refuse(why);
  }
  std::vector<uint8_t> bytes;
  bytes.reserve(size_t(std::min<uint64_t>({member.size, maxBytes, kMaxReservedBytes})));
  std::vector<uint8_t> chunk(kReadChunkBytes);
  std::string why;
  for (;;) {
    const zip_int64_t got = Zip().zip_fread(file, chunk.data(), chunk.size());
    if (got < 0) {
      why = Zip().zip_error_code_zip(Zip().zip_file_get_error(file)) == ZIP_ER_CRC
                ? "damaged (its checksum does not match)"
                : "damaged";
      break;
    }
    if (got == 0) break;
    if (bytes.size() + size_t(got) > maxBytes) {
      why = "too large";
      break;
    }
    if (bytes.size() + size_t(got) > member.size) {
      why = "damaged (it holds more than the archive's directory says)";
      break;
    }
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
  }
  const int closed = Zip().zip_fclose(file);
  if (why.empty() && closed != 0) why = closed == ZIP_ER_CRC ? "damaged (its checksum does not match)" : "damaged";
  if (!why.empty()) refuse(why);
  return bytes;
}

}  // namespace platform
