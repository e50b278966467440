#include "platform/archive/ZipArchive.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

#include "platform/MessageText.h"
#include "platform/SafeFile.h"
#include "platform/archive/ZipLibrary.h"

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

std::unique_ptr<ZipArchive> ZipArchive::OpenFile(const std::string& path) {
  RequireZipLibrary(path);
  // A 32-bit program (the web build) cannot hold that much anyway: its own limit applies.
  const size_t cap = static_cast<size_t>(std::min<uint64_t>(MaxArchiveBytes, std::numeric_limits<size_t>::max()));
  const OpenedFile file = OpenRegularFile(path, cap);
  int code = 0;
  // ZIP_CHECKCONS: the directory is checked against the members' own headers.
  zip_t* archive = Zip().zip_fdopen(file.fd, ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!archive) {
    ::close(file.fd);  // libzip keeps the descriptor only when it opens the archive
    zip_error_t error;
    Zip().zip_error_init_with_code(&error, code);
    Refuse(path, WhyNotOpened(error));
  }
  auto handle = std::make_unique<Handle>();
  handle->archive = archive;
  return std::unique_ptr<ZipArchive>(new ZipArchive(std::move(handle), path));
}

std::unique_ptr<ZipArchive> ZipArchive::OpenBytes(std::vector<uint8_t> bytes, const std::string& label) {
  RequireZipLibrary(label);
  auto handle = std::make_unique<Handle>();
  handle->bytes = std::move(bytes);
  zip_error_t error;
  Zip().zip_error_init(&error);
  zip_source_t* source = Zip().zip_source_buffer_create(handle->bytes.data(), handle->bytes.size(), 0, &error);
  if (!source) Refuse(label, WhyNotOpened(error));
  handle->archive = Zip().zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!handle->archive) {
    Zip().zip_source_free(source);
    Refuse(label, WhyNotOpened(error));
  }
  Zip().zip_error_fini(&error);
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
    member.plainOrDeflated = stat.comp_method == ZIP_CM_STORE || stat.comp_method == ZIP_CM_DEFLATE;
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
  if (member.plainOrDeflated && member.size > member.packedSize * MaxDeflateRatio + kReadChunkBytes)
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
