/*
 * Loads libzip at run time by the soname the player was built against and fills a ZipApi with
 * every function TORVEL_ZIP_FUNCTIONS names. LoadZipLibrary does this once and gives each later
 * caller the same table, or nullptr and the saved reason.
 */
#include "platform/archive/ZipLibrary.h"

#include <dlfcn.h>

namespace platform {

const char* BuiltZipSoname() { return TORVEL_LIBZIP_SONAME; }

bool LoadZipLibraryFrom(const std::string& soname, ZipApi& api, std::string& whyNot) {
  // Opened for good: archives are read until the player ends.
  void* handle = ::dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    // Debian names a library's package by its name and major version: libzip.so.4 comes in libzip4.
    std::string package = soname;
    // Erasing the four bytes ".so." turns "libzip.so.4" into "libzip4"; a name without ".so." is
    // left as it is.
    if (const size_t so = package.find(".so."); so != std::string::npos) package.erase(so, 4);
    whyNot = "the zip library " + soname + " is not installed (Debian's package " + package + ")";
    return false;
  }
  bool complete = true;
// The lookups stop at the first missing function, so `whyNot` names that one and the pointers
// after it stay nullptr.
#define TORVEL_ZIP_LOOKUP(name)                                              \
  if (complete) {                                                            \
    api.name = reinterpret_cast<decltype(api.name)>(::dlsym(handle, #name)); \
    if (!api.name) {                                                         \
      whyNot = "the zip library " + soname + " has no function " #name;      \
      complete = false;                                                      \
    }                                                                        \
  }
  TORVEL_ZIP_FUNCTIONS(TORVEL_ZIP_LOOKUP)
#undef TORVEL_ZIP_LOOKUP
  return complete;
}

const ZipApi* LoadZipLibrary(std::string* whyNot) {
  struct Loaded {
    ZipApi api;
    std::string whyNot;
    bool ok = false;
  };
  // The C++ rules for a function-local static run this loader at most once, even when several
  // threads make the first call together.
  static const Loaded loaded = [] {
    Loaded result;
    result.ok = LoadZipLibraryFrom(BuiltZipSoname(), result.api, result.whyNot);
    return result;
  }();
  if (!loaded.ok && whyNot) *whyNot = loaded.whyNot;
  return loaded.ok ? &loaded.api : nullptr;
}

}  // namespace platform
