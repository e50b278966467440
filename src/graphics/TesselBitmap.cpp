/*
 * Stores pictures and reads file bytes. SetFormat checks both sides before allocating zeroed rows.
 * Every TByteReader access goes through Read, so multi-byte reads raise EStreamReadError instead
 * of passing the end.
 */
#include "graphics/TesselBitmap.h"

#include <fstream>

#include "data/Catalog.h"
#include "platform/SafeFile.h"

void TPictureBitmap::SetFormat(int bitsPerPixel, int width, int height) {
  if (width < 0 || height < 0 || width > MaxPictureSide || height > MaxPictureSide)
    throw EInvalidGraphic("Invalid Bitmap Image.");
  bits_ = bitsPerPixel;
  width_ = width;
  height_ = height;
  // Old pixels are replaced; the palette stays.
  pixels_.assign(static_cast<size_t>(RowBytes()) * static_cast<size_t>(height), 0);
}

void TPictureBitmap::Clear() {
  bits_ = width_ = height_ = 0;
  pixels_.clear();
  pixels_.shrink_to_fit();
  // Unlike SetFormat, this also zeroes the palette.
  Palette.fill(0);
}

std::span<const uint8_t> TByteReader::Read(size_t count) {
  // Compared with Remaining rather than pos_ + count, which could wrap for a huge count.
  if (count > Remaining()) throw EStreamReadError();
  auto part = bytes_.subspan(pos_, count);
  pos_ += count;
  return part;
}

uint16_t TByteReader::U16LE() {
  auto b = Read(2);
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t TByteReader::U32LE() {
  auto b = Read(4);
  return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
}

uint32_t TByteReader::U32BE() {
  auto b = Read(4);
  // The first byte is the most significant: 00 00 01 02 gives 0x102.
  return uint32_t{b[3]} | uint32_t{b[2]} << 8 | uint32_t{b[1]} << 16 | uint32_t{b[0]} << 24;
}

void TByteReader::Seek(size_t position) {
  // Seeking to exactly the end is allowed; the next read then raises.
  if (position > bytes_.size()) throw EStreamReadError();
  pos_ = position;
}

std::vector<uint8_t> ReadWholeFile(const std::string& fileName, size_t maxBytes) {
  // A picture's path may name anything: only a regular file of a plausible size is read, without
  // blocking on a pipe or a device.
  try {
    return platform::ReadRegularFile(fileName, maxBytes);
  } catch (const platform::EFileRefused& refused) {
    // A refusal by the platform becomes the game's EFileOpenError message.
    throw EFileOpenError(FileOpenErrorMessage(fileName, refused));
  }
}

void WriteWholeFile(const std::string& fileName, std::span<const uint8_t> bytes) {
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  if (out) out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // One check after the write catches a file that did not open as well as a failed write.
  if (!out) throw std::runtime_error("Cannot create file \"" + fileName + "\"");
}
