#include "platform/web/WebPage.h"

#include <emscripten.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/DurableFile.h"

namespace platform {
namespace {
// The page's JavaScript inside EM_JS is kept as written: the formatter would break it.
// clang-format off
EM_JS(void, torvel_show_rgba, (const uint8_t* rgba, int width, int height), {
  torvelPage.showPicture(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});

// The page keeps the file's new bytes in the browser's storage, that one file alone, and tells
// its other tabs; resolves with 1 once stored (or when the file is not one the page keeps), 0
// when the browser refused. The bytes are copied before the program is suspended.
EM_ASYNC_JS(int, torvel_store_file, (const char* path, const uint8_t* bytes, size_t size), {
  const file = UTF8ToString(path);
  const contents = HEAPU8.slice(bytes, bytes + size);
  return (await torvelPage.storeFile(file, contents)) ? 1 : 0;
});

// Resolves with 1 once the file is written, 0 when it could not be downloaded.
EM_ASYNC_JS(int, torvel_fetch_site_file, (const char* url, const char* path), {
  const address = UTF8ToString(url);
  const file = UTF8ToString(path);
  try {
    const response = await fetch(address);
    if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
    const bytes = new Uint8Array(await response.arrayBuffer());
    FS.mkdirTree(file.slice(0, file.lastIndexOf('/')));
    FS.writeFile(file, bytes);
    return 1;
  } catch (error) {
    console.warn('Could not download ' + address + ': ' + error);
    return 0;
  }
});

EM_JS(void, torvel_tell_save_folder, (const char* folder), { torvelPage.saveFolder = UTF8ToString(folder); });

// Waits for the page's next game and writes its location into `buffer` (`capacity` bytes with the
// terminating zero); its length in bytes, or -1 when it does not fit.
EM_ASYNC_JS(int, torvel_next_game, (int status, char* buffer, int capacity), {
  const location = await torvelPage.gameEnded(status);
  if (lengthBytesUTF8(location) + 1 > capacity) return -1;
  stringToUTF8(location, buffer, capacity);
  return lengthBytesUTF8(location);
});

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

void TellPageSaveFolder(const std::string& folder) { torvel_tell_save_folder(folder.c_str()); }

std::string NextGameFromPage(int status) {
  std::vector<char> location(8192);
  for (;;) {
    const int length = torvel_next_game(status, location.data(), static_cast<int>(location.size()));
    if (length >= 0) return std::string(location.data(), size_t(length));
    std::fprintf(stderr, "torvel-rt: the page named a game location longer than %zu bytes\n", location.size());
    status = 1;
  }
}

bool FetchSiteFileOnce(const std::string& url, const std::string& path) {
  static std::set<std::string> tried;
  std::error_code error;
  if (std::filesystem::exists(path, error)) return true;
  if (!tried.insert(path).second) return false;
  return torvel_fetch_site_file(url.c_str(), path.c_str()) != 0;
}

void KeepWritesInPageStorage() {
  DurableWriteListener() = [](const std::string& path, std::span<const uint8_t> bytes) {
    if (!torvel_store_file(path.c_str(), bytes.data(), bytes.size()))
      throw EDurableWriteFailed("the browser refused to keep it in the site's storage");
  };
}

}  // namespace platform
// clang-format on
