#pragma once
// Writes the presented picture of a headless run as a PNG file.

#include <cstdint>
#include <string>

// Writes an RGB565 picture as an 8-bit RGB PNG. Raises std::runtime_error when the file cannot
// be written.
void WriteScreenshotPng(const std::string& path, const uint16_t* pixels, int width, int height);
