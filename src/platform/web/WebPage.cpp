#include "platform/web/WebPage.h"

#include <emscripten.h>

#include <string>
#include <vector>

#include "platform/DurableFile.h"

namespace platform {
namespace {

EM_JS(void, torvel_show_rgba, (const uint8_t* rgba, int width, int height), {
  torvelPage.showPicture(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});

// The page writes its in-memory copy of the storage folders to IndexedDB; a write interrupted by
// closing the page leaves the stored copy as it was (one transaction).
EM_JS(void, torvel_store_user_files, (), { torvelPage.storeUserFiles(); });

}  // namespace

void ShowPictureOnPage(const uint16_t* pixels, int width, int height, int pitchBytes) {
  static std::vector<uint8_t> rgba;
  rgba.resize(static_cast<size_t>(width) * height * 4);
  uint8_t* out = rgba.data();
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(pixels) +
                                                        static_cast<size_t>(y) * pitchBytes);
    for (int x = 0; x < width; ++x) {
      // 5-bit and 6-bit channels widened by repeating their top bits, as in the PNG screenshots.
      const uint16_t c = row[x];
      const int r = c >> 11, g = (c >> 5) & 63, b = c & 31;
      *out++ = static_cast<uint8_t>(r << 3 | r >> 2);
      *out++ = static_cast<uint8_t>(g << 2 | g >> 4);
      *out++ = static_cast<uint8_t>(b << 3 | b >> 2);
      *out++ = 255;
    }
  }
  torvel_show_rgba(rgba.data(), width, height);
}

void KeepWritesInPageStorage() {
  DurableWriteListener() = [](const std::string&) { torvel_store_user_files(); };
}

}  // namespace platform
