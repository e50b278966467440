#pragma once
// The picture that the image readers fill and the sheets copy from: 8 bits per pixel with a
// 256-entry palette, or 24 bits per pixel (blue, green, red per pixel, as the desktop orders
// them), rows stored top row first. Also the error classes of the picture code and a bounds-
// checked reader over the bytes of a file.

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/SafeFile.h"

// A picture that cannot be used: bad signature, refused format, empty result. Carries the
// reader's message unchanged.
class EInvalidGraphic : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A picture whose pixels would pass the memory the player holds for pictures: refused from its
// header. A kind of std::bad_alloc (the game's "Insufficient memory."), whose message says how
// large the picture is and, where known, names its file.
class EPictureOverBudget : public std::bad_alloc {
 public:
  explicit EPictureOverBudget(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// The game's message for memory it could not have: "Insufficient memory.", and for a picture
// over the budget what it is and how large.
inline std::string OutOfMemoryMessage(const std::bad_alloc& error) {
  const std::string message = "Insufficient memory.";
  return dynamic_cast<const EPictureOverBudget*>(&error) ? message + " " + error.what() : message;
}

// A file that ends before the reader has what it needs.
class EStreamReadError : public std::runtime_error {
 public:
  EStreamReadError() : std::runtime_error("Stream read error") {}
  // The same error with more detail, such as the file it happened in.
  explicit EStreamReadError(const std::string& message) : std::runtime_error(message) {}
};

// zlib refused to start, inflate or deflate. The message is "Zlib Error", with zlib's words for
// the cause when it gave some ("Zlib Error (invalid distance too far back)"); the picture
// readers add the file's name in front.
class EZlibError : public std::runtime_error {
 public:
  EZlibError() : std::runtime_error("Zlib Error") {}
  // `zlibMessage` is the stream's `msg` (may be null).
  explicit EZlibError(const char* zlibMessage)
      : std::runtime_error(zlibMessage ? std::string("Zlib Error (") + zlibMessage + ")" : "Zlib Error") {}
  explicit EZlibError(const std::string& message) : std::runtime_error(message) {}
};

// The most output a deflate stream can produce per input byte (zlib's limit is 1032:1). A
// large picture that needs more bytes than its compressed data could ever inflate to is lying
// about its size, and is refused before anything is allocated for it. Pictures up to
// SmallPictureBytes are always read as the format says (a short stream leaves zeros).
constexpr uint64_t MaxInflateRatio = 1032;
constexpr uint64_t SmallPictureBytes = 256 * 1024;
// True when `needed` bytes of picture cannot come from `available` bytes of file.
constexpr bool SizeIsUnjustified(uint64_t needed, uint64_t available) {
  return needed > SmallPictureBytes && needed > available * MaxInflateRatio;
}
// Largest side we accept at all; keeps every size product inside 32-bit arithmetic.
constexpr int MaxPictureSide = 32767;

class TPictureBitmap {
 public:
  TPictureBitmap() = default;
  TPictureBitmap(const TPictureBitmap&) = default;
  TPictureBitmap(TPictureBitmap&&) = default;
  TPictureBitmap& operator=(const TPictureBitmap&) = default;
  TPictureBitmap& operator=(TPictureBitmap&&) = default;
  virtual ~TPictureBitmap() = default;

  int BitsPerPixel() const { return bits_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return bits_ == 0 || width_ <= 0 || height_ <= 0; }
  // Bytes in one row (no padding).
  int RowBytes() const { return bits_ == 24 ? width_ * 3 : width_; }

  // Sets the format (8 or 24 bits per pixel) and size; pixels are zeroed, the palette kept.
  // Raises EInvalidGraphic("Invalid Bitmap Image.") for a side beyond MaxPictureSide.
  void SetFormat(int bitsPerPixel, int width, int height);
  void Clear();

  uint8_t* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * RowBytes(); }
  const uint8_t* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * RowBytes(); }
  std::span<const uint8_t> Pixels() const { return pixels_; }

  // Red, green, blue of 256 entries.
  std::array<uint8_t, 768> Palette{};

 private:
  int bits_ = 0;
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
};

// Reads a file's bytes from front to back; every read past the end raises EStreamReadError.
class TByteReader {
 public:
  explicit TByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  size_t Position() const { return pos_; }
  size_t Remaining() const { return bytes_.size() - pos_; }
  std::span<const uint8_t> Read(size_t count);
  void Skip(size_t count) { Read(count); }
  uint8_t U8() { return Read(1)[0]; }
  uint16_t U16LE();
  uint32_t U32LE();
  uint32_t U32BE();
  void Seek(size_t position);

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

// Reads a whole regular file (at most `maxBytes`); raises EFileOpenError
// ("Cannot open file \"NAME\": <what is wrong>.", data/Catalog.h) when it cannot be opened or read.
std::vector<uint8_t> ReadWholeFile(const std::string& fileName, size_t maxBytes = platform::MaxResourceBytes);
// Writes a whole file; raises std::runtime_error("Cannot create file \"NAME\"") on failure.
void WriteWholeFile(const std::string& fileName, std::span<const uint8_t> bytes);
