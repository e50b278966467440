// A downloaded game's archive as the player reads it: opened from bytes, its directory listed and
// each member inflated under a cap.
#include <cstdint>
#include <vector>

#include "platform/archive/ZipArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<platform::ZipArchive> archive;
  try {
    archive = platform::ZipArchive::OpenBytes(std::vector<uint8_t>(data, data + size), "fuzz.zip");
  } catch (const platform::EArchiveRefused&) {
    return 0;
  }
  for (size_t i = 0; i < archive->Members().size() && i < 64; ++i) {
    try {
      archive->Read(i, 1 << 20);
    } catch (const platform::EArchiveRefused&) {
    }
  }
  return 0;
}
