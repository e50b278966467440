/*
 * Makes the shelf's thumbnail of a game's title screen. TitlePictureName reads the picture's name
 * from the database's system record, and ReadTitleThumbnail looks that name up among the game's
 * Title resources. It then loads the picture within MaxShelfPictureBytes and lets ScalePicture
 * sample it down to RGB565. An archive is mounted, read as a folder and unmounted.
 */
#include "shelf/ShelfThumbnail.h"

#include <cstdio>

#include "data/DataBaseObj.h"
#include "files/GameArchive.h"
#include "files/GameFiles.h"
#include "graphics/TesselBitmap.h"
#include "graphics/TesselSheet.h"
#include "platform/FileLookup.h"
#include "platform/MessageText.h"
#include "platform/SafeFile.h"
#include "shelf/ShelfLook.h"

namespace {

// The title picture's name from the game's database; empty when it names none.
std::string TitlePictureName(const std::string& gameFolder) {
  const std::string database = platform::FindFileNoCase(gameFolder, "TORVEL_RT.ldb", platform::EntryKind::File);
  if (database.empty()) return {};
  TLcfSystem system;
  ReadSystemRecord(platform::ReadRegularFile(database, MaxShelfDatabaseBytes), system);
  return system.TitlePicture;
}

uint16_t PixelOf(const TPictureBitmap& picture, int x, int y) {
  const uint8_t* row = picture.Row(y);
  // 24-bit rows hold blue, green and red in that order. 8-bit rows hold palette indexes, each
  // entry three bytes of red, green and blue.
  if (picture.BitsPerPixel() == 24) return Rgb565(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
  const uint8_t* color = &picture.Palette[row[x] * 3];
  return Rgb565(color[0], color[1], color[2]);
}

}  // namespace

ShelfThumbnail ScalePicture(const TPictureBitmap& picture, int width, int height) {
  ShelfThumbnail thumbnail{width, height, std::vector<uint16_t>(static_cast<size_t>(width) * height)};
  // An empty picture gives a thumbnail of all-zero pixels.
  if (picture.Empty()) return thumbnail;
  for (int y = 0; y < height; ++y) {
    // Scaling 240 rows to 60 takes source rows 2, 6, 10 and so on: row 0 is (2*0+1)*240/120 = 2.
    // The 64-bit product keeps large sizes from overflowing.
    const int sourceY = static_cast<int>((static_cast<int64_t>(2 * y + 1) * picture.Height()) / (2 * height));
    for (int x = 0; x < width; ++x) {
      const int sourceX = static_cast<int>((static_cast<int64_t>(2 * x + 1) * picture.Width()) / (2 * width));
      thumbnail.pixels[static_cast<size_t>(y) * width + x] = PixelOf(picture, sourceX, sourceY);
    }
  }
  return thumbnail;
}

std::optional<ShelfThumbnail> ReadTitleThumbnail(const std::string& gameFolder, int width, int height) {
  try {
    const std::string path = FindResourceFileInGame(gameFolder, TitlePictureName(gameFolder), "Title", ImageExts);
    if (path.empty()) return std::nullopt;
    TPictureBitmap picture;
    // Held to the one budget of every picture the player reads (LoadPictureBytes).
    LoadPictureFile(picture, path, MaxShelfPictureBytes);
    if (picture.Empty()) return std::nullopt;
    return ScalePicture(picture, width, height);
  } catch (const std::exception& error) {
    // A broken database or picture leaves the game without a picture on the shelf; the
    // message (naming the file) says why.
    platform::WriteTerminalLine(
        stderr, "torvel-rt: the shelf shows no title picture for \"" + gameFolder + "\": " + error.what());
    return std::nullopt;
  }
}

std::optional<ShelfThumbnail> ReadArchiveTitleThumbnail(const std::string& archive, int width, int height) {
  std::string gameFolder;
  try {
    gameFolder = MountGameArchive(archive);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  // ReadTitleThumbnail catches std::exception itself, so the unmount after it is reached after any
  // such failure.
  std::optional<ShelfThumbnail> thumbnail = ReadTitleThumbnail(gameFolder, width, height);
  UnmountGameArchive(archive);
  return thumbnail;
}
