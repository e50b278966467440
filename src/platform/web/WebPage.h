#pragma once
// What the web build's program does with its page besides the host: pictures of test runs on the
// canvas, and the user's saves and settings kept in the browser's storage.

#include <cstdint>
#include <string>

namespace platform {

// Draws an RGB565 picture on the page's canvas; `pitchBytes` is the distance between rows.
void ShowPictureOnPage(const uint16_t* pixels, int width, int height, int pitchBytes);

// From now on, every file replaced durably (a save, the settings) is kept in the browser's
// storage before it replaces the old one, and a refusal fails the write; the page wrote the
// stored files into the program's file system before the program started.
void KeepWritesInPageStorage();

// Tells the page where the running game's saves are (its export and import of a save).
void TellPageSaveFolder(const std::string& folder);

// Tells the page that the game ended with `status` and waits until the player opens the next
// game (or the same one again); its location in the program's file system.
std::string NextGameFromPage(int status);

// Downloads `url` (relative to the page) into the program's file system as `path`, unless that
// file is there already: files only some games need (a code page's fonts) are not packed. True
// when the file is there afterwards; a failed download is not retried in this run.
bool FetchSiteFileOnce(const std::string& url, const std::string& path);

}  // namespace platform
