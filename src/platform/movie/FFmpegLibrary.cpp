/*
 * Opens FFmpeg's five shared libraries at run time and fills an FFmpegApi with each function found
 * by name. BuiltFFmpegSonames takes the file names from the major versions in the headers,
 * LoadFFmpegFrom opens them in order and stops at the first missing library or function with the
 * reason in `whyNot`, and LoadFFmpeg does this once and hands every caller that same result.
 */
#include "platform/movie/FFmpegLibrary.h"

#include <dlfcn.h>

namespace platform {
namespace {

// For example ("avformat", 59) gives "libavformat.so.59".
std::string Soname(const char* library, int major) {
  return std::string("lib") + library + ".so." + std::to_string(major);
}

// Opens one library for good (its functions are used until the player ends).
void* OpenLibrary(const std::string& soname, std::string& whyNot) {
  // RTLD_NOW resolves every symbol now, so a library with unmet dependencies fails here rather
  // than at a later call.
  void* handle = ::dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    // Debian names a library's package by its name and major version: libavformat.so.59 comes
    // in libavformat59.
    std::string package = soname;
    // Erasing the four characters ".so." turns libavformat.so.59 into libavformat59.
    if (const size_t so = package.find(".so."); so != std::string::npos) package.erase(so, 4);
    whyNot = "FFmpeg's library " + soname + " is not installed (Debian's package " + package + ").";
  }
  return handle;
}

}  // namespace

FFmpegSonames BuiltFFmpegSonames() {
  return {Soname("avutil", LIBAVUTIL_VERSION_MAJOR), Soname("swresample", LIBSWRESAMPLE_VERSION_MAJOR),
          Soname("swscale", LIBSWSCALE_VERSION_MAJOR), Soname("avcodec", LIBAVCODEC_VERSION_MAJOR),
          Soname("avformat", LIBAVFORMAT_VERSION_MAJOR)};
}

bool LoadFFmpegFrom(const FFmpegSonames& sonames, FFmpegApi& api, std::string& whyNot) {
  // `soname` refers into `sonames`; the handles are never closed.
  struct Library {
    const std::string& soname;
    void* handle = nullptr;
  } avutil{sonames.avutil}, swresample{sonames.swresample}, swscale{sonames.swscale}, avcodec{sonames.avcodec},
      avformat{sonames.avformat};
  for (Library* library : {&avutil, &swresample, &swscale, &avcodec, &avformat})
    if (!(library->handle = OpenLibrary(library->soname, whyNot))) return false;
  bool complete = true;
// Each lookup runs only while all before it succeeded, so `whyNot` names the first missing
// function.
#define TORVEL_FFMPEG_LOOKUP(library, name)                                          \
  if (complete) {                                                                    \
    api.name = reinterpret_cast<decltype(api.name)>(::dlsym(library.handle, #name)); \
    if (!api.name) {                                                                 \
      whyNot = "FFmpeg's library " + library.soname + " has no function " #name "."; \
      complete = false;                                                              \
    }                                                                                \
  }
  TORVEL_FFMPEG_FUNCTIONS(TORVEL_FFMPEG_LOOKUP)
#undef TORVEL_FFMPEG_LOOKUP
  return complete;
}

const FFmpegApi* LoadFFmpeg(std::string* whyNot) {
  struct Loaded {
    FFmpegApi api;
    std::string whyNot;
    bool ok = false;
  };
  // A function-local static is initialised once, even across threads; a failure is kept too, so
  // later calls never retry.
  static const Loaded loaded = [] {
    Loaded result;
    result.ok = LoadFFmpegFrom(BuiltFFmpegSonames(), result.api, result.whyNot);
    return result;
  }();
  if (whyNot) *whyNot = loaded.whyNot;
  return loaded.ok ? &loaded.api : nullptr;
}

}  // namespace platform
