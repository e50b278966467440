#pragma once
// Pixel classes through which everything the game shows is drawn:
// - TTesselSheet: an 8-bit indexed picture with its palette and a derived table of RGB565
//   colours. Tone, flash, brightness and hue never touch the pixels; they rebuild the table.
// - TTesselBoard: a 16-bit RGB565 surface (the display's back board, transition boards).
// - TTesselColorControl: a tone-and-flash setting; every sheet owns two.
// Drawing goes from a sheet to a board, from a sheet to a sheet, or board to board.
// Rectangles are (Left, Top, Right, Bottom) with Right and Bottom exclusive.
//
// Also here: SinOf/CosOf (256 steps per turn) and LoadPictureFile, which chooses the picture
// reader by a file's first bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "graphics/TesselBitmap.h"

struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool operator==(const TRect&) const = default;
};
inline TRect Bounds(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

struct TPoint {
  int X = 0, Y = 0;
};

// sin and cos of Index x 2pi / 256.
double SinOf(uint8_t index);
double CosOf(uint8_t index);

class TTesselSheet;

// A tone-and-flash setting. Tone channels and Gray (saturation) are percentages, 100 neutral,
// 0 off, 200 full; the flash colour is on a 0..31 scale for every channel and FlashLevel runs
// from 0 (no flash) to 32 (the flash colour alone).
class TTesselColorControl {
 public:
  explicit TTesselColorControl(TTesselSheet* sheet) : Sheet(sheet) {}

  // Each setter returns at once when nothing changes; otherwise it stores the values and, when
  // `update` is set, rebuilds the owning sheet's colour table.
  void Reset(bool update);
  void SetTone(int red, int green, int blue, int gray, bool update);
  void SetFlash(int red, int green, int blue, int level, bool update);
  void SetColor(int red, int green, int blue, int gray, int flashRed, int flashGreen, int flashBlue, int flashLevel,
                bool update);

  TTesselSheet* Sheet;
  int Red = 100, Green = 100, Blue = 100, Gray = 100;
  int FlashRed = 0, FlashGreen = 0, FlashBlue = 0, FlashLevel = 0;
};

class TTesselBoard;
class TSheetPixelCache;

// The RGB565 colour drawn for each of a sheet's 256 indices. Reads are free; every write counts
// as a change of the table, so that colours converted from an older table are never drawn.
class TColorTable {
 public:
  const uint16_t& operator[](size_t index) const { return entries_[index]; }
  const uint16_t* data() const { return entries_.data(); }
  const uint16_t* begin() const { return entries_.data(); }
  const uint16_t* end() const { return entries_.data() + entries_.size(); }
  static constexpr size_t size() { return 256; }

  void Set(size_t index, uint16_t colour) {
    entries_[index] = colour;
    ++version_;
  }
  void fill(uint16_t colour) {
    entries_.fill(colour);
    ++version_;
  }
  TColorTable() = default;
  TColorTable(const TColorTable& other) : entries_(other.entries_), version_(other.version_ + 1) {}
  TColorTable& operator=(const TColorTable& other) {
    entries_ = other.entries_;
    ++version_;
    return *this;
  }
  // Counts the changes; two different tables of one sheet never share a number.
  uint64_t Version() const { return version_; }

 private:
  std::array<uint16_t, 256> entries_{};
  uint64_t version_ = 0;
};

class TTesselSheet {
 public:
  TTesselSheet();
  TTesselSheet(int width, int height);
  TTesselSheet(const TTesselSheet&) = delete;
  TTesselSheet& operator=(const TTesselSheet&) = delete;
  // Moving keeps the colour controls pointing at their (new) owner.
  TTesselSheet(TTesselSheet&& other) noexcept;
  TTesselSheet& operator=(TTesselSheet&& other) noexcept;
  ~TTesselSheet();

  // The pixels of all sheets together are kept within MaxHeldPixelBytes, far above what any
  // real game holds at once: a larger size raises std::bad_alloc (the game's "Insufficient
  // memory."), before anything is allocated.
  static constexpr size_t MaxHeldPixelBytes = size_t(256) << 20;
  // The bytes of pixels all sheets hold now.
  static size_t HeldPixelBytes();

  int Width() const { return width_; }
  int Height() const { return height_; }
  // The writable views count as a change of the pixels (see ContentVersion): read through a
  // const sheet where nothing is written.
  uint8_t* Pixels() {
    ++pixelVersion_;
    return pixels_.data();
  }
  const uint8_t* Pixels() const { return pixels_.data(); }
  uint8_t* ScanLine(int y) {
    ++pixelVersion_;
    return pixels_.data() + static_cast<size_t>(y) * width_;
  }
  const uint8_t* ScanLine(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
  TRect BoundsRect() const { return {0, 0, width_, height_}; }

  // A different size frees the pixels and allocates zeroed ones; the same size keeps them.
  // Raises std::bad_alloc when the new size would pass MaxHeldPixelBytes.
  void SetSize(int width, int height);
  // Zeroes the pixels, the palette and the colour table.
  void Clear();
  // Frees the pixels; the size becomes 0 by 0.
  void FreePixels();
  // Rebuilds all 256 entries of ColorTable from the palette, both controls and Brightness.
  void UpdateColorTable();
  // Writes one palette entry (8-bit components) without rebuilding the table.
  void SetPaletteColor(int index, int red, int green, int blue);
  // Rotates the hue of entries 1 to 255 by `degrees` through HSV and rebuilds the table;
  // 0 does nothing. Entry 0, the transparent colour, keeps its value.
  void ShiftHue(int degrees);

  // Copies indices and the whole palette from an 8-bit picture, starting at `offset` in it.
  // With AutoSize the sheet first takes the picture's size. Raises
  // EInvalidGraphic("Inavlid image format") for a picture that is not 8 bits per pixel.
  void LoadFromBitmap(const TPictureBitmap& bitmap, TPoint offset = {});
  // Clears the sheet and, for a non-empty name, reads the picture file (format chosen by its
  // first bytes). A picture whose header says it is not 8 bits per pixel, or too large for what
  // sheets may hold, is refused before it is decoded. Errors are raised only when `raiseErrors`
  // is set; otherwise the sheet stays cleared. `fileName` is a path the caller chose (a tool's argument, a test's
  // file); pictures that a game names are loaded with LoadFromGameFile.
  void LoadFromFile(const std::string& fileName, TPoint offset, bool raiseErrors);
  void LoadFromFile(const std::string& fileName, bool raiseErrors) { LoadFromFile(fileName, {}, raiseErrors); }
  // The same for the picture `name` of the game's resource folder `folder` ("ChipSet",
  // "CharSet" ...), found and read through the resource lookup (ReadResourceFile of
  // files/GameFiles.h): only regular files inside the game folder or the runtime package are
  // read. An empty name clears the sheet; a name that is refused or found nowhere raises
  // EResourceNotFound naming the picture, and a broken picture the reader's error with the
  // picture's name added (when `raiseErrors` is set).
  void LoadFromGameFile(const std::string& name, const std::string& folder, TPoint offset, bool raiseErrors);
  void LoadFromGameFile(const std::string& name, const std::string& folder, bool raiseErrors) {
    LoadFromGameFile(name, folder, {}, raiseErrors);
  }
  // The same from a picture that the program carries ("EXFONT"). A missing resource raises
  // EInvalidGraphic("Resource NAME not found") under the same rule.
  void LoadFromResource(const std::string& resourceName, bool raiseErrors);
  // The same from an XYZ picture that the program carries ("LOGO1").
  void LoadFromXyzResource(const std::string& resourceName, bool raiseErrors);

  // Mirrors every row in place.
  void FlipHorizontal();
  // True when both rectangles have the same size and equal indices; a height of 0 or less is
  // true. Neither is clipped: both must lie inside the sheet.
  bool SameRect(const TRect& a, const TRect& b) const;
  // Every index 0 / no index 0 inside the rectangle (true when empty). Not clipped.
  bool IsRectBlank(const TRect& rect) const;
  bool IsRectSolid(const TRect& rect) const;
  // Fills with one index, clipped to the sheet.
  void FillRect(const TRect& rect, uint8_t index);
  // Copies indices from another sheet, clipped on both sides; index 0 is skipped when the
  // source is Transparent. Colours and Opacity play no part.
  void Draw(int x, int y, const TTesselSheet& source, const TRect& sourceRect);

  // A number that changes whenever what the sheet draws may have changed: every writable view
  // of the pixels (Pixels, ScanLine, and the operations that write through them), a new size,
  // and every change of ColorTable. Palette, controls and Brightness reach the drawing only
  // through ColorTable.
  uint64_t ContentVersion() const { return pixelVersion_ + ColorTable.Version(); }
  // The same for the pixels alone.
  uint64_t PixelVersion() const { return pixelVersion_; }
  // The 16-bit colours of the pixels converted for the opaque blits (created on first use).
  TSheetPixelCache& PixelCache() const { return pixelCache_ ? *pixelCache_ : NewPixelCache(); }

  // Red, green, blue and a flags byte per entry.
  std::array<std::array<uint8_t, 4>, 256> Palette{};
  TColorTable ColorTable;
  bool Transparent = false;                                 // index 0 is not drawn
  int Opacity = 255;                                        // below 255 the sheet is blended onto boards
  bool AutoSize = false;                                    // loading a picture resizes the sheet to it
  std::unique_ptr<TTesselColorControl> ColorControl;        // the object's own tone and flash
  std::unique_ptr<TTesselColorControl> ScreenColorControl;  // the screen's tone and flash
  int Brightness = 100;  // the brightness ColorTable was built with (taken from the board)

 private:
  void LoadFromBytes(std::span<const uint8_t> bytes, bool xyzOnly, TPoint offset);
  // Sets the pixel vector to `count` zeroes, keeping the count of held bytes.
  void AssignPixels(size_t count);
  template <class Load>
  void LoadGuarded(bool raiseErrors, Load load);
  TSheetPixelCache& NewPixelCache() const;

  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
  uint64_t pixelVersion_ = 0;
  mutable std::unique_ptr<TSheetPixelCache> pixelCache_;
};

// A 16-bit RGB565 surface: red in bits 15-11, green 10-5, blue 4-0. Rows are stored top row
// first; row Y begins at ScanLine(0) + Y x Pitch bytes.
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

  // Fills with a 24-bit colour (0xRRGGBB) after applying Brightness, clipped to the board.
  void FillRect(const TRect& rect, uint32_t color);
  // Opaque copy of 16-bit pixels from another board, clipped on both sides.
  void CopyFrom(int x, int y, const TTesselBoard& source, const TRect& sourceRect);

  // The sheet blits. Each first hands the board's Brightness to the sheet (rebuilding its
  // table when it differs), then draws opaquely or blended by the sheet's Opacity, skipping
  // index 0 when the sheet is Transparent.
  void Draw(int x, int y, TTesselSheet& sheet, const TRect& sourceRect);
  // Scales sourceRect to destRect; equal sizes are a plain Draw.
  void StretchDraw(const TRect& destRect, TTesselSheet& sheet, const TRect& sourceRect);
  // Scales by `zoom` around the centre; callers pass half the source size.
  void DrawZoom(int centerX, int centerY, TTesselSheet& sheet, const TRect& sourceRect, int halfWidth, int halfHeight,
                double zoom);
  // Turns by angle x 360/256 degrees and scales by `zoom`; the source point (anchorX, anchorY)
  // of sourceRect lands on (x, y). Nothing is drawn for zoom 0 or less.
  void DrawRotate(int x, int y, TTesselSheet& sheet, const TRect& sourceRect, int anchorX, int anchorY, uint8_t angle,
                  double zoom);
  // Scales like DrawZoom and shifts each row sideways along a sine of `amplitude` pixels whose
  // period is 256 / `period` rows per turn, starting at `phase`. Period 0 or less draws nothing.
  void DrawWave(int centerX, int centerY, TTesselSheet& sheet, const TRect& sourceRect, int halfWidth, int halfHeight,
                int amplitude, int period, uint8_t phase, double zoom);

  // Brightness in percent applied to everything drawn from sheets and to fills:
  // 0 black, 100 unchanged, 200 white.
  int Brightness = 100;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint16_t> pixels_;
};

// Reads a picture file into `bitmap`, choosing the reader by its first four bytes: 137 "PNG"
// the PNG reader, "XYZ1" the XYZ reader, anything else the BMP reader. Raises EFileOpenError
// for a file that cannot be opened, what the reader raises, and EInvalidGraphic("Invalid Bitmap
// Image.") when the picture comes out empty; the reader's messages get the file's name added.
// At most `maxBytes` of file are read.
void LoadPictureFile(TPictureBitmap& bitmap, const std::string& fileName, size_t maxBytes = platform::MaxResourceBytes);
// The same from bytes in memory. Both raise EPictureOverBudget, from the header alone, for a
// picture whose decoded pixels would pass what the sheets leave of
// TTesselSheet::MaxHeldPixelBytes: every picture the player, its shelf and its data tool read is
// held to that one budget.
void LoadPictureBytes(TPictureBitmap& bitmap, std::span<const uint8_t> bytes);
