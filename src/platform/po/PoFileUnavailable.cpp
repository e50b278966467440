// The web build has no libgettextpo: translations are a feature of the desktop player.
#include "platform/po/PoFile.h"

namespace platform {

namespace {
[[noreturn]] void Unavailable(const std::string& name) {
  throw EPoFile(name + ": translations are read by the desktop player only");
}
}  // namespace

bool PoFilesSupported() { return false; }

std::vector<PoEntry> ReadPoFile(const std::string&, const std::string& shownName, size_t) { Unavailable(shownName); }

std::vector<PoEntry> ParsePoBytes(const std::vector<uint8_t>&, const std::string& shownName) { Unavailable(shownName); }

void WritePoFile(const std::string& path, const std::string&, const std::vector<PoEntry>&) { Unavailable(path); }

}  // namespace platform
