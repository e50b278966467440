// libzip linked into the program (the web build, where nothing is opened at run time): every
// function is there from the start.
#include "platform/archive/ZipLibrary.h"

namespace platform {

const char* BuiltZipSoname() { return "libzip"; }

bool LoadZipLibraryFrom(const std::string&, ZipApi& api, std::string&) {
#define TORVEL_ZIP_LINKED(name) api.name = &::name;
  TORVEL_ZIP_FUNCTIONS(TORVEL_ZIP_LINKED)
#undef TORVEL_ZIP_LINKED
  return true;
}

const ZipApi* LoadZipLibrary(std::string*) {
  static const ZipApi api = [] {
    ZipApi linked;
    std::string unused;
    LoadZipLibraryFrom(BuiltZipSoname(), linked, unused);
    return linked;
  }();
  return &api;
}

}  // namespace platform
