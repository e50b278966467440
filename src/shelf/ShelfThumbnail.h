#pragma once
// A small picture of a game's title screen for the shelf: the title picture its database names,
// found in the game's own Title folder, scaled down. Everything read is outside input and read
// within caps; a game whose picture cannot be found or read simply has none.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ShelfThumbnail {
  int width = 0, height = 0;
  std::vector<uint16_t> pixels;  // RGB565, rows top first
};

// The largest database the shelf reads for a title picture's name, and the largest picture.
inline constexpr size_t MaxShelfDatabaseBytes = size_t(64) << 20;
inline constexpr size_t MaxShelfPictureBytes = size_t(16) << 20;

// The title picture of the game in `gameFolder` scaled to `width` x `height`; nothing when the
// game names none, or it is missing or broken.
std::optional<ShelfThumbnail> ReadTitleThumbnail(const std::string& gameFolder, int width, int height);
// The same for a game in a zip archive, mounted only while it is read.
std::optional<ShelfThumbnail> ReadArchiveTitleThumbnail(const std::string& archive, int width, int height);

// `picture` (8 bits with its palette, or 24 bits) scaled to `width` x `height` by sampling the
// middle of each target pixel's share of the picture.
class TPictureBitmap;
ShelfThumbnail ScalePicture(const TPictureBitmap& picture, int width, int height);
