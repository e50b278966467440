/*
 * Finds the folder for the player's screenshots from HOME, XDG_PICTURES_DIR and the XDG
 * user-dirs.dirs file, and writes the board there under a new time-stamped name. ScreenshotFolder
 * settles the folder; SaveScreenshot creates it, finds a free name and writes through
 * WriteScreenshotPng, which headless runs also use for --screenshot.
 */
#include "app/Screenshot.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "graphics/TesselPng.h"
#include "graphics/TesselSheet.h"
#include "platform/FileFacts.h"

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// XDG_PICTURES_DIR as user-dirs.dirs states it: a quoted path that may begin
// with "$HOME".
std::string PicturesFromUserDirs(const std::string& home) {
  std::string config = Environment("XDG_CONFIG_HOME");
  if (config.empty()) config = home + "/.config";
  std::ifstream file(config + "/user-dirs.dirs");
  std::string line;
  const std::string key = "XDG_PICTURES_DIR=\"";
  while (std::getline(file, line)) {
    // rfind with position 0 is a prefix test: only lines that start with the key are read.
    if (line.rfind(key, 0) != 0) continue;
    std::string value = line.substr(key.size());
    if (auto quote = value.find('"'); quote != std::string::npos) value.erase(quote);
    // A leading "$HOME" is replaced by the home folder, so "$HOME/Bilder" becomes home +
    // "/Bilder".
    if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
    // A value that is still not absolute is skipped, and the scan goes on to later lines.
    if (!value.empty() && value[0] == '/') return value;
  }
  return "";
}

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

}  // namespace

void WriteScreenshotPng(const std::string& path, const uint16_t* pixels, int width, int height) {
  WriteRgb565Png(path, pixels, width, height);
}

std::string ScreenshotFolder() {
  const std::string home = Environment("HOME");
  std::string pictures = Environment("XDG_PICTURES_DIR");
  // A missing or relative environment value falls back to user-dirs.dirs, and without HOME that
  // lookup is skipped entirely.
  if (pictures.empty() || pictures[0] != '/') pictures = home.empty() ? "" : PicturesFromUserDirs(home);
  if (pictures.empty()) {
    if (home.empty()) return "";
    pictures = home + "/Pictures";
  }
  return pictures + "/Torvel/";
}

std::string SaveScreenshot(const TTesselBoard& board) {
  const std::string folder = ScreenshotFolder();
  if (folder.empty()) throw std::runtime_error("No picture folder for screenshots (HOME is not set).");
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) throw std::runtime_error("Cannot create the screenshot folder " + folder + ": " + error.message());
  const std::string stem = folder + "torvel-" + Timestamp();
  std::string path = stem + ".png";
  // The plain name is tried first, then "-2" up to "-999" are appended; once all 999 names fail,
  // it throws.
  for (int n = 2; !platform::ClaimNewFile(path); ++n) {
    if (n > 999) throw std::runtime_error("Cannot create a new screenshot file in " + folder);
    path = stem + "-" + std::to_string(n) + ".png";
  }
  WriteScreenshotPng(path, board.Pixels(), board.Width(), board.Height());
  return path;
}
