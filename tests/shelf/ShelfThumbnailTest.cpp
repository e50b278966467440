#include <gtest/gtest.h>

#include <filesystem>

#include "graphics/TesselBitmap.h"
#include "shelf/ShelfLook.h"
#include "shelf/ShelfThumbnail.h"
#include "support/TempFolder.h"

namespace {

const std::string kDemo = TORVEL_BINARY_DIR "/demo/";

}  // namespace

// The demo names its title picture "Demo" in its database; the thumbnail is that picture scaled.
TEST(ShelfThumbnail, TitlePictureOfTheDatabaseScaledDown) {
  const auto thumbnail = ReadTitleThumbnail(kDemo, 48, 36);
  ASSERT_TRUE(thumbnail.has_value());
  EXPECT_EQ(thumbnail->width, 48);
  EXPECT_EQ(thumbnail->height, 36);
  ASSERT_EQ(thumbnail->pixels.size(), 48u * 36u);
  // A picture, not a blank: more than one colour.
  EXPECT_NE(std::count(thumbnail->pixels.begin(), thumbnail->pixels.end(), thumbnail->pixels[0]),
            static_cast<long>(thumbnail->pixels.size()));
}

// Broken or missing parts leave a game without a picture; nothing raises.
TEST(ShelfThumbnail, NoPictureForBrokenGames) {
  TempFolder games;
  namespace fs = std::filesystem;
  // The demo's database without its Title folder.
  const std::string noTitles = games.MakeFolder("no-titles");
  fs::copy_file(kDemo + "TORVEL_RT.ldb", noTitles + "TORVEL_RT.ldb");
  // A damaged database.
  games.Write("damaged/TORVEL_RT.ldb", std::string("\x0bSTJMBPCWUWX\x16\x7f", 14));
  // A title picture that is no picture.
  const std::string brokenPicture = games.MakeFolder("broken-picture");
  fs::copy_file(kDemo + "TORVEL_RT.ldb", brokenPicture + "TORVEL_RT.ldb");
  games.Write("broken-picture/Title/Demo.png", "\x89PNG but nothing else");
  for (const std::string name : {"no-titles/", "damaged/", "broken-picture/", "missing/"})
    EXPECT_FALSE(ReadTitleThumbnail(games.Path() + name, 48, 36).has_value()) << name;
}

// Each target pixel takes the picture's pixel at the middle of its share.
TEST(ShelfThumbnail, ScalingSamplesTheMiddleOfEachShare) {
  TPictureBitmap picture;
  picture.SetFormat(8, 4, 2);
  picture.Palette[3 * 1 + 0] = 255;  // 1: red
  picture.Palette[3 * 2 + 2] = 255;  // 2: blue
  const uint8_t rows[2][4] = {{0, 1, 0, 0}, {0, 0, 0, 2}};
  for (int y = 0; y < 2; ++y) std::copy_n(rows[y], 4, picture.Row(y));
  const ShelfThumbnail half = ScalePicture(picture, 2, 1);
  // The middles of the shares of 2 x 2 pixels are (1, 1) and (3, 1).
  EXPECT_EQ(half.pixels, (std::vector<uint16_t>{Rgb565(0, 0, 0), Rgb565(0, 0, 255)}));
  picture.SetFormat(24, 1, 1);
  picture.Row(0)[0] = 255;  // blue, stored first
  EXPECT_EQ(ScalePicture(picture, 2, 2).pixels, std::vector<uint16_t>(4, Rgb565(0, 0, 255)));
}
