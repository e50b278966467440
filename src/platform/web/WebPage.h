#pragma once
// What the web build's program does with its page besides the host: pictures of test runs on the
// canvas, and the user's saves and settings kept in the browser's storage.

#include <cstdint>

namespace platform {

// Draws an RGB565 picture on the page's canvas; `pitchBytes` is the distance between rows.
void ShowPictureOnPage(const uint16_t* pixels, int width, int height, int pitchBytes);

// From now on, every file replaced durably (a save, the settings) is copied to the browser's
// persistent storage at once; the page mounted that storage before the program started.
void KeepWritesInPageStorage();

}  // namespace platform
