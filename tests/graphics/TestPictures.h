#pragma once
// Pictures built in code for the graphics and window tests: a System picture with every area
// the window and text code reads, golden-picture comparison, and small PNG/BMP builders.

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/GR_System.h"
#include "graphics/TesselSheet.h"

namespace testpics {

// Fills a 160 x 80 sheet laid out like a System picture: background pattern, frame pieces
// (each piece its own index), arrows, two cursor frames, icons, timer digits, the shadow colour
// `shadowIndex` at (16, 32), and twenty text colours whose every pixel differs by position.
void MakeSystemSheet(TTesselSheet& sheet, uint8_t shadowIndex = 9);
// The same sheet written as an 8-bit PNG file.
void WriteSystemPicture(const std::string& fileName, uint8_t shadowIndex = 9);
// An 80 x 96 System2 picture (icons, gauges, digits).
void MakeSystem2Sheet(TTesselSheet& sheet);

// Compares the board with tests/golden/<name>.png; with TORVEL_REBASELINE=1 in the environment
// the golden file is written instead. Returns an empty string on a match, else what differs.
std::string CompareWithGolden(const TTesselBoard& board, const std::string& name);
// Draws an 8-bit sheet opaquely onto a fresh board of its size.
TTesselBoard BoardOf(TTesselSheet& sheet);

}  // namespace testpics
