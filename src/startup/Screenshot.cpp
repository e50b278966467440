/*
 * Headless screenshots go through the shared RGB565 PNG writer unchanged.
 */
#include "startup/Screenshot.h"

#include "graphics/TesselPng.h"

void WriteScreenshotPng(const std::string& path, const uint16_t* pixels, int width, int height) {
  WriteRgb565Png(path, pixels, width, height);
}
