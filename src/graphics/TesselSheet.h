#pragma once
// Pixel classes: the 16-bit board that every scene draws into.
// (The 8-bit sheet, the colour control and the blits join this unit.)

#include <cstddef>
#include <cstdint>
#include <vector>

// A 16-bit RGB565 pixel surface: red in bits 15-11, green 10-5, blue 4-0.
class TTesselBoard {
 public:
  TTesselBoard() = default;
  TTesselBoard(int width, int height) { SetSize(width, height); }

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Byte distance from row 0 to row 1; 0 when the height is below 2.
  int Pitch() const { return height_ < 2 ? 0 : width_ * 2; }
  // Same size: only clears. Otherwise the storage is recreated and cleared.
  void SetSize(int width, int height);
  // Sets every pixel to 0 (black).
  void Clear();
  uint16_t* ScanLine(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
  const uint16_t* ScanLine(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
  const uint16_t* Pixels() const { return pixels_.data(); }

  // Brightness in percent applied to everything drawn from sheets and to fills.
  int Brightness = 100;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint16_t> pixels_;
};
