#pragma once
// Pictures of the screen: the presented picture of a headless run
// (--screenshot) and the player's own screenshots (F8), which go into the
// user's picture folder.

#include <cstdint>
#include <string>

class TTesselBoard;

// Writes an RGB565 picture as an 8-bit RGB PNG. Raises std::runtime_error when
// the file cannot be written.
void WriteScreenshotPng(const std::string& path, const uint16_t* pixels, int width, int height);

// The folder for the player's screenshots, ending in '/': "Torvel" inside the
// user's picture folder (XDG_PICTURES_DIR from the environment or from
// user-dirs.dirs in the XDG config folder), else ~/Pictures/Torvel/. Empty when
// no home folder is known.
std::string ScreenshotFolder();

// Writes the board as a new PNG file "torvel-YYYYMMDD-HHMMSS.png" (a number
// added when that name is taken) in ScreenshotFolder, creating the folder.
// Returns the file's path. Raises std::runtime_error when the folder or the
// file cannot be written.
std::string SaveScreenshot(const TTesselBoard& board);
