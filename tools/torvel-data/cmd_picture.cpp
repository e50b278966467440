// torvel-data picture FILE [-o OUT.png] [--indices OUT] [--palette OUT]: reads a BMP, PNG or XYZ
// picture the way the player does and prints "WIDTHxHEIGHT BITS". -o writes it as PNG;
// --indices writes the width x height palette indices (top row first) and --palette the 768
// palette bytes (red, green, blue) of an 8-bit picture. A missing, refused or broken file ends
// with a message naming it ("Cannot open file ...", or the reader's message) and exit status 1.
#include <cstdio>
#include <memory>

#include "DataToolCommand.h"
#include "graphics/TesselPng.h"
#include "graphics/TesselSheet.h"
#include "platform/FileBudgets.h"
#include "platform/MessageText.h"

namespace {

struct PictureOptions {
  std::string input, output, indices, palette;
};

int RunPicture(const PictureOptions& options) {
  TTesselPng picture;
  try {
    LoadPictureFile(picture, options.input, platform::MaxPictureFileBytes);
    if ((!options.indices.empty() || !options.palette.empty()) && picture.BitsPerPixel() != 8)
      throw EInvalidGraphic("Picture \"" + options.input +
                            "\": Inavlid image format (--indices and --palette take an 8-bit picture)");
    if (!options.output.empty()) WriteWholeFile(options.output, picture.SaveToMemory());
    if (!options.indices.empty()) WriteWholeFile(options.indices, picture.Pixels());
    if (!options.palette.empty()) WriteWholeFile(options.palette, picture.Palette);
  } catch (const std::exception& error) {
    // Every message names the file it is about.
    platform::WriteTerminalLine(stderr, error.what());
    return 1;
  }
  std::printf("%dx%d %d\n", picture.Width(), picture.Height(), picture.BitsPerPixel());
  return 0;
}

const RegisterDataToolCommand kPicture{{
    "picture",
    "Read a BMP, PNG or XYZ picture as the player does; convert it to PNG or dump its indices",
    [](CLI::App& sub) -> std::function<int()> {
      auto options = std::make_shared<PictureOptions>();
      sub.add_option("FILE", options->input, "picture file")->required();
      sub.add_option("-o,--output", options->output, "PNG file to write");
      sub.add_option("--indices", options->indices, "file for the palette indices, top row first");
      sub.add_option("--palette", options->palette, "file for the 768 palette bytes");
      return [options] { return RunPicture(*options); };
    },
}};

}  // namespace
