/*
 * Sheets are 8-bit indexed pictures with a 256-entry palette and a derived ColorTable of RGB565
 * values. UpdateColorTable rebuilds that table from the palette, the sheet's own and the
 * screen-wide TTesselColorControl, and Brightness; each control calls back into its sheet when a
 * setting changes. Loading runs from file bytes through PeekPictureHeader, which refuses a deep or
 * oversized picture before anything is decoded, then a format decoder into TPictureBitmap, then
 * LoadFromBitmap, which copies the indices and the palette. All sheets share one atomic count of
 * held pixel bytes. AssignPixels, the move assignment and the destructor keep that count in step,
 * and it is checked against MaxHeldPixelBytes.
 */
#include "graphics/TesselSheet.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "files/GameFiles.h"
#include "graphics/ProgramResources.h"
#include "graphics/SheetPixelCache.h"
#include "graphics/TesselBmp.h"
#include "graphics/TesselPng.h"
#include "graphics/TesselXyz.h"
#include "platform/FileBudgets.h"
#include "platform/TextCodec.h"

namespace {

struct TrigTables {
  std::array<double, 256> sin{}, cos{};
  TrigTables() {
    // Index i stands for i·π/128 radians, so 64 is a right angle and 128 a half turn.
    for (int i = 0; i < 256; ++i) {
      sin[i] = std::sin(i * M_PI / 128);
      cos[i] = std::cos(i * M_PI / 128);
    }
  }
};
// The table is built during static initialisation. SinOf and CosOf take a uint8_t, so the angle
// wraps at 256.
const TrigTables trig;

int ClampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Moves a channel towards its maximum (percent above 100) or towards 0 (below 100).
int ApplyPercent(int c, int percent, int maximum) {
  // Integer division truncates. With max 31 and c = 20, a percent of 150 gives 20 + 50 × 11 / 100
  // = 25, and a percent of 50 gives 10.
  if (percent > 100) return c + (percent - 100) * (maximum - c) / 100;
  if (percent < 100) return c * percent / 100;
  return c;
}

void ApplyFlash(const TTesselColorControl& control, int& r, int& g, int& b) {
  const int k = control.FlashLevel;
  if (k <= 0) return;
  // The flash colour is weighted k/32. With k = 16, r = 10 and FlashRed 30, the result is (480 +
  // 160) / 32 = 20. Green is doubled to match its 0–63 range.
  r = (k * control.FlashRed + (32 - k) * r) / 32;
  g = (k * 2 * control.FlashGreen + (32 - k) * g) / 32;
  b = (k * control.FlashBlue + (32 - k) * b) / 32;
}

// Rounds halves to even, as the game's Round does.
long long RoundEven(double v) { return std::llrint(v); }

}  // namespace

double SinOf(uint8_t index) { return trig.sin[index]; }
double CosOf(uint8_t index) { return trig.cos[index]; }

// --- TTesselColorControl -----------------------------------------------------------------

void TTesselColorControl::Reset(bool update) { SetColor(100, 100, 100, 100, 0, 0, 0, 0, update); }

void TTesselColorControl::SetTone(int red, int green, int blue, int gray, bool update) {
  SetColor(red, green, blue, gray, FlashRed, FlashGreen, FlashBlue, FlashLevel, update);
}

void TTesselColorControl::SetFlash(int red, int green, int blue, int level, bool update) {
  SetColor(Red, Green, Blue, Gray, red, green, blue, level, update);
}

void TTesselColorControl::SetColor(int red, int green, int blue, int gray, int flashRed, int flashGreen, int flashBlue,
                                   int flashLevel, bool update) {
  // Leaving the values unchanged skips the table rebuild. Passing update false lets a caller make
  // several changes before a single rebuild.
  if (red == Red && green == Green && blue == Blue && gray == Gray && flashRed == FlashRed &&
      flashGreen == FlashGreen && flashBlue == FlashBlue && flashLevel == FlashLevel)
    return;
  Red = red, Green = green, Blue = blue, Gray = gray;
  FlashRed = flashRed, FlashGreen = flashGreen, FlashBlue = flashBlue, FlashLevel = flashLevel;
  if (update && Sheet) Sheet->UpdateColorTable();
}

// --- TTesselSheet ------------------------------------------------------------------------

namespace {

// The bytes of pixels held by all sheets (sheets live on the game thread and the loading code;
// atomic so that a test or tool thread never races the count).
std::atomic<size_t> heldSheetBytes{0};

// What a picture file's header says, read without decoding anything: bits per pixel as stored
// (a 24-bit colour picture says 24), width and height. `known` is false for a file too short or
// of no format we read (the decoder then gives its own message).
struct PictureHeader {
  bool known = false;
  int bitsPerPixel = 0;
  uint64_t width = 0, height = 0;
};

uint32_t ReadLE(std::span<const uint8_t> bytes, size_t at, int size) {
  uint32_t value = 0;
  // Reads `size` bytes little-endian with no bounds check; the callers check the length first.
  for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + i];
  return value;
}

uint32_t ReadBE32(std::span<const uint8_t> bytes, size_t at) {
  return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

PictureHeader PeekPictureHeader(std::span<const uint8_t> bytes) {
  PictureHeader header;
  // The PNG case reads width and height at bytes 16 and 20, and the depth and colour type at bytes
  // 24 and 25. A palette picture keeps its depth, and RGB triples it, so 8 becomes 24.
  if (bytes.size() >= 26 && bytes[0] == 137 && std::memcmp(bytes.data() + 1, "PNG", 3) == 0 &&
      std::memcmp(bytes.data() + 12, "IHDR", 4) == 0) {
    const int depth = bytes[24], colourType = bytes[25];
    header = {true, colourType == 3 ? depth : depth * (colourType == 2 ? 3 : 1), ReadBE32(bytes, 16),
              ReadBE32(bytes, 20)};
  } else if (bytes.size() >= 8 && std::memcmp(bytes.data(), "XYZ1", 4) == 0) {
    // Width and height are 16-bit values at bytes 4 and 6; the bits per pixel are always taken as
    // 8.
    header = {true, 8, ReadLE(bytes, 4, 2), ReadLE(bytes, 6, 2)};
  } else if (bytes.size() >= 30 && bytes[0] == 'B' && bytes[1] == 'M') {
    // A header size of 12 is the OS/2 core header, which has 16-bit sizes and the bit count at
    // byte 24. Any other header has 32-bit sizes and the bit count at byte 28. The checked length
    // of 30 covers every read.
    if (ReadLE(bytes, 14, 4) == 12)
      header = {true, static_cast<int>(ReadLE(bytes, 24, 2)), ReadLE(bytes, 18, 2), ReadLE(bytes, 20, 2)};
    else
      header = {true, static_cast<int>(ReadLE(bytes, 28, 2)), ReadLE(bytes, 18, 4),
                static_cast<uint64_t>(std::abs(static_cast<int64_t>(static_cast<int32_t>(ReadLE(bytes, 22, 4)))))};
  }
  return header;
}

// Raises EPictureOverBudget when `needed` bytes of pixels for the picture would pass what
// `held` bytes of other pixels leave of the budget.
void RefuseOverBudget(const PictureHeader& header, uint64_t needed, size_t held) {
  constexpr size_t budget = TTesselSheet::MaxHeldPixelBytes;
  // If `held` is already past the budget, the room left is 0, and any picture needing pixels is
  // refused. The message gives both sizes in MB.
  if (needed <= budget - std::min(held, budget)) return;
  throw EPictureOverBudget(std::to_string(header.width) + " x " + std::to_string(header.height) + " pixels need " +
                           std::to_string(needed >> 20) + " MB, more than the " + std::to_string(budget >> 20) +
                           " MB the player holds for all its pictures.");
}

}  // namespace

size_t TTesselSheet::HeldPixelBytes() { return heldSheetBytes.load(); }

TTesselSheet::TTesselSheet()
    : ColorControl(std::make_unique<TTesselColorControl>(this)),
      ScreenColorControl(std::make_unique<TTesselColorControl>(this)) {}

TTesselSheet::TTesselSheet(int width, int height) : TTesselSheet() { SetSize(width, height); }

// The members start out default, and the empty pixels_ makes the first subtraction in the
// assignment 0.
TTesselSheet::TTesselSheet(TTesselSheet&& other) noexcept { *this = std::move(other); }

TTesselSheet& TTesselSheet::operator=(TTesselSheet&& other) noexcept {
  if (this == &other) return *this;
  Palette = other.Palette;
  ColorTable = other.ColorTable;
  Transparent = other.Transparent;
  Opacity = other.Opacity;
  AutoSize = other.AutoSize;
  Brightness = other.Brightness;
  // The moved controls get their back-pointer reset, so updates reach this sheet.
  ColorControl = std::move(other.ColorControl);
  ScreenColorControl = std::move(other.ScreenColorControl);
  if (ColorControl) ColorControl->Sheet = this;
  if (ScreenColorControl) ScreenColorControl->Sheet = this;
  width_ = std::exchange(other.width_, 0);
  height_ = std::exchange(other.height_, 0);
  // The other sheet's bytes stay counted once. Its emptied vector makes its later destructor
  // subtract nothing.
  heldSheetBytes -= pixels_.size();  // this sheet's own pixels are freed; the other's move over
  pixels_ = std::move(other.pixels_);
  other.pixels_.clear();
  // Both sheets now show something else: neither keeps converted colours.
  ++pixelVersion_;
  ++other.pixelVersion_;
  pixelCache_.reset();
  other.pixelCache_.reset();
  return *this;
}

TTesselSheet::~TTesselSheet() { heldSheetBytes -= pixels_.size(); }

TSheetPixelCache& TTesselSheet::NewPixelCache() const {
  // A new cache replaces any earlier one.
  pixelCache_ = std::make_unique<TSheetPixelCache>();
  return *pixelCache_;
}

void TTesselSheet::AssignPixels(size_t count) {
  // This sheet's own pixels are left out, because they are about to be replaced.
  const size_t others = heldSheetBytes.load() - pixels_.size();
  // A refusal throws before anything changes. The new pixels are all 0.
  if (count > MaxHeldPixelBytes - std::min(others, MaxHeldPixelBytes)) throw std::bad_alloc();
  std::vector<uint8_t> fresh(count, 0);  // a failure here leaves the sheet as it was
  heldSheetBytes += count;
  heldSheetBytes -= pixels_.size();
  pixels_ = std::move(fresh);
  ++pixelVersion_;
}

void TTesselSheet::SetSize(int width, int height) {
  width = std::max(0, width);
  height = std::max(0, height);
  // Sizes below 0 become 0. The same size keeps the pixels. Otherwise the content is lost, and a
  // refusal leaves the old size in place.
  if (width == width_ && height == height_ && pixels_.size() == static_cast<size_t>(width) * height) return;
  AssignPixels(static_cast<size_t>(width) * height);
  width_ = width;
  height_ = height;
}

void TTesselSheet::Clear() {
  std::fill(pixels_.begin(), pixels_.end(), uint8_t{0});
  ++pixelVersion_;
  for (auto& entry : Palette) entry.fill(0);
  // The table is zeroed directly rather than rebuilt, so it stays all 0 until the next
  // UpdateColorTable.
  ColorTable.fill(0);
}

void TTesselSheet::FreePixels() {
  AssignPixels(0);
  width_ = height_ = 0;
}

void TTesselSheet::UpdateColorTable() {
  const auto& own = *ColorControl;
  const auto& screen = *ScreenColorControl;
  // The two percentages combine as own + screen - 100, clamped to 0 to 200. For example, 120 and
  // 90 give 110.
  const int rp = ClampInt(own.Red + screen.Red - 100, 0, 200);
  const int gp = ClampInt(own.Green + screen.Green - 100, 0, 200);
  const int bp = ClampInt(own.Blue + screen.Blue - 100, 0, 200);
  const int sp = ClampInt(own.Gray + screen.Gray - 100, 0, 200);
  for (int i = 0; i < 256; ++i) {
    // The 8-bit palette channels are cut down to 5, 6 and 5 bits.
    int r = Palette[i][0] >> 3, g = Palette[i][1] >> 2, b = Palette[i][2] >> 3;
    if (sp < 100) {
      // Below 100 the channels move towards gray. Pure red (31, 0, 0) has gray 9, and at 50 it
      // becomes (20, 9, 4), with green's gray doubled for its 6-bit scale.
      const int gray = (3 * r + 3 * g + b) / 10;
      r = ((100 - sp) * gray + sp * r) / 100;
      g = ((100 - sp) * 2 * gray + sp * g) / 100;
      b = ((100 - sp) * gray + sp * b) / 100;
    } else if (sp > 100) {
      const int gray = (3 * r + 3 * g + b) / 10;
      const int tr = 3 * r - 2 * gray, tg = 3 * g - 4 * gray, tb = 3 * b - 2 * gray;
      r = ClampInt(((200 - sp) * r + (sp - 100) * tr) / 100, 0, 31);
      g = ClampInt(((200 - sp) * g + (sp - 100) * tg) / 100, 0, 63);
      b = ClampInt(((200 - sp) * b + (sp - 100) * tb) / 100, 0, 31);
    }
    r = ApplyPercent(r, rp, 31);
    g = ApplyPercent(g, gp, 63);
    b = ApplyPercent(b, bp, 31);
    // The flashes are applied after the tone, the sheet's own first, and Brightness last.
    ApplyFlash(own, r, g, b);
    ApplyFlash(screen, r, g, b);
    r = ApplyPercent(r, Brightness, 31);
    g = ApplyPercent(g, Brightness, 63);
    b = ApplyPercent(b, Brightness, 31);
    ColorTable.Set(static_cast<size_t>(i), static_cast<uint16_t>((r << 11) + (g << 5) + b));
  }
}

void TTesselSheet::SetPaletteColor(int index, int red, int green, int blue) {
  // An index outside 0 to 255 is ignored. ColorTable is not rebuilt here.
  if (index < 0 || index > 255) return;
  Palette[index][0] = static_cast<uint8_t>(red);
  Palette[index][1] = static_cast<uint8_t>(green);
  Palette[index][2] = static_cast<uint8_t>(blue);
}

void TTesselSheet::ShiftHue(int degrees) {
  if (degrees == 0) return;
  // Entry 0 is left alone.
  for (int i = 1; i < 256; ++i) {
    auto& e = Palette[i];
    const int R = e[0], G = e[1], B = e[2];
    const int mx = std::max({R, G, B}), mn = std::min({R, G, B});
    const int V = mx;
    // Saturation uses a 0–255 scale, and hue is in degrees.
    const int S = mx == 0 ? 0 : (mx - mn) * 255 / mx;
    double H = 0;
    if (S != 0) {
      const double d = mx - mn;
      if (R == mx)
        H = 60 * (G - B) / d;
      else if (G == mx)
        H = 60 * ((B - R) / d + 2);
      else
        H = 60 * ((R - G) / d + 4);
      if (H < 0) H += 360;
    }
    const long long hue = RoundEven(H + degrees) % 360;
    double r = V, g = V, b = V;
    if (S > 0) {
      const double h = hue / 60.0;
      const double f = h - std::trunc(h);
      const long long sector = static_cast<long long>(std::trunc(h));
      const double l = S * V / 255.0;
      const double m = static_cast<double>(RoundEven(f * l));
      const double p = V - l;
      switch (sector) {
        // Pure red (255, 0, 0) shifted by 120 has hue 120, so sector 2 with f = 0 and p = 0,
        // giving (0, 255, 0).
        case 0: r = V, g = p + m, b = p; break;
        case 1: r = V - m, g = V, b = p; break;
        case 2: r = p, g = V, b = p + m; break;
        case 3: r = p, g = V - m, b = V; break;
        case 4: r = p + m, g = p, b = V; break;
        case 5: r = V, g = p, b = V - m; break;
        default: break;
      }
    }
    e[0] = static_cast<uint8_t>(ClampInt(static_cast<int>(RoundEven(r)), 0, 255));
    e[1] = static_cast<uint8_t>(ClampInt(static_cast<int>(RoundEven(g)), 0, 255));
    e[2] = static_cast<uint8_t>(ClampInt(static_cast<int>(RoundEven(b)), 0, 255));
    e[3] = 0;
  }
  // The table is rebuilt so the new hues show at once.
  UpdateColorTable();
}

void TTesselSheet::LoadFromBitmap(const TPictureBitmap& bitmap, TPoint offset) {
  // Only 8-bit pictures are taken.
  if (bitmap.BitsPerPixel() != 8) throw EInvalidGraphic("Inavlid image format");
  if (AutoSize) SetSize(bitmap.Width(), bitmap.Height());
  const int columns = std::min(bitmap.Width() - offset.X, width_);
  const int rows = std::min(bitmap.Height() - offset.Y, height_);
  // The copy is clipped to both the picture and the sheet. A negative offset copies no pixels, but
  // the palette below is still loaded.
  if (offset.X >= 0 && offset.Y >= 0 && columns > 0)
    for (int row = 0; row < rows; ++row)
      std::memcpy(ScanLine(row), bitmap.Row(offset.Y + row) + offset.X, static_cast<size_t>(columns));
  for (int i = 0; i < 256; ++i) {
    // The bitmap's palette holds RGB triples; the fourth byte of each entry is set to 0.
    Palette[i] = {bitmap.Palette[i * 3], bitmap.Palette[i * 3 + 1], bitmap.Palette[i * 3 + 2], 0};
  }
  UpdateColorTable();
}

void TTesselSheet::LoadFromBytes(std::span<const uint8_t> bytes, bool xyzOnly, TPoint offset) {
  // Refused from the header alone, before a byte is decoded: a picture a sheet cannot take,
  // and one whose decoded pixels (held twice while they are copied) would pass the budget.
  if (const PictureHeader header = PeekPictureHeader(bytes); header.known) {
    // Deeper pictures are refused before decoding. Decoding 1000 × 1000 needs 2,000,000 bytes,
    // checked against the pixels held outside this sheet. An unrecognised header leaves the
    // decision to the decoder.
    if (header.bitsPerPixel > 8) throw EInvalidGraphic("Inavlid image format");
    RefuseOverBudget(header, 2 * header.width * header.height, heldSheetBytes.load() - pixels_.size());
  }
  // With xyzOnly the XYZ decoder is used whatever the bytes hold.
  if (xyzOnly) {
    TTesselXyz xyz;
    xyz.LoadFromMemory(bytes);
    if (xyz.Empty()) throw EInvalidGraphic("Invalid Bitmap Image.");
    LoadFromBitmap(xyz, offset);
    return;
  }
  TPictureBitmap bitmap;
  LoadPictureBytes(bitmap, bytes);
  LoadFromBitmap(bitmap, offset);
}

namespace {

// Runs `decode`; a picture it finds broken (data cut short, a format it cannot take) is reported
// with the picture's name, `label`, in front of the reader's message.
template <class Decode>
void DecodeNamingThePicture(const std::string& label, Decode decode) {
  // Each error is raised again with the same type and the picture's name in front. Any other
  // exception passes through unchanged.
  const auto named = [&label](const std::exception& error) { return "Picture \"" + label + "\": " + error.what(); };
  try {
    decode();
  } catch (const EStreamReadError& error) {
    throw EStreamReadError(named(error));
  } catch (const EInvalidGraphic& error) {
    throw EInvalidGraphic(named(error));
  } catch (const EPictureOverBudget& error) {
    throw EPictureOverBudget(named(error));
  } catch (const EZlibError& error) {
    throw EZlibError(named(error));
  }
}

}  // namespace

// The loaders clear the sheet first; a failure leaves it cleared and is passed on only when
// asked for.
template <class Load>
void TTesselSheet::LoadGuarded(bool raiseErrors, Load load) {
  // The sheet is cleared before loading and again after any std::exception. Without raiseErrors
  // the error is swallowed, and the sheet keeps its size with all pixels 0.
  Clear();
  try {
    load();
  } catch (const std::exception&) {
    Clear();
    if (raiseErrors) throw;
  }
}

void TTesselSheet::LoadFromFile(const std::string& fileName, TPoint offset, bool raiseErrors) {
  // An empty name is not an error; the sheet is simply cleared.
  if (fileName.empty()) {
    Clear();
    return;
  }
  LoadGuarded(raiseErrors, [&] {
    const std::vector<uint8_t> bytes = ReadWholeFile(fileName, platform::MaxPictureFileBytes);
    DecodeNamingThePicture(fileName, [&] { LoadFromBytes(bytes, false, offset); });
  });
}

void TTesselSheet::LoadFromGameFile(const std::string& name, const std::string& folder, TPoint offset,
                                    bool raiseErrors) {
  if (name.empty()) {
    Clear();
    return;
  }
  LoadGuarded(raiseErrors, [&] {
    // The name is looked up in `folder` with ImageExts, and the read is capped by the picture file
    // size limit.
    const std::vector<uint8_t> bytes = ReadResourceFile(name, folder, ImageExts, platform::MaxPictureFileBytes);
    DecodeNamingThePicture(folder + "/" + DisplayText(name), [&] { LoadFromBytes(bytes, false, offset); });
  });
}

void TTesselSheet::LoadFromResource(const std::string& resourceName, bool raiseErrors) {
  LoadGuarded(raiseErrors, [&] { LoadFromBytes(ProgramResource(resourceName), false, {}); });
}

void TTesselSheet::LoadFromXyzResource(const std::string& resourceName, bool raiseErrors) {
  LoadGuarded(raiseErrors, [&] { LoadFromBytes(ProgramResource(resourceName), true, {}); });
}

void TTesselSheet::FlipHorizontal() {
  for (int y = 0; y < height_; ++y) std::reverse(ScanLine(y), ScanLine(y) + width_);
}

// Nothing is clipped, so both rectangles must lie inside the sheet. Two empty rectangles of equal
// size count as the same.
bool TTesselSheet::SameRect(const TRect& a, const TRect& b) const {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  if (a.Height() <= 0 || a.Width() <= 0) return true;
  for (int row = 0; row < a.Height(); ++row)
    if (std::memcmp(ScanLine(a.Top + row) + a.Left, ScanLine(b.Top + row) + b.Left, static_cast<size_t>(a.Width())) !=
        0)
      return false;
  return true;
}

bool TTesselSheet::IsRectBlank(const TRect& rect) const {
  // Index 0 counts as blank. An empty rectangle is blank, and it is solid as well.
  for (int y = rect.Top; y < rect.Bottom; ++y)
    for (int x = rect.Left; x < rect.Right; ++x)
      if (ScanLine(y)[x] != 0) return false;
  return true;
}

bool TTesselSheet::IsRectSolid(const TRect& rect) const {
  for (int y = rect.Top; y < rect.Bottom; ++y)
    for (int x = rect.Left; x < rect.Right; ++x)
      if (ScanLine(y)[x] == 0) return false;
  return true;
}

void TTesselSheet::FillRect(const TRect& rect, uint8_t index) {
  // The rectangle is clipped to the sheet. An empty span of rows or columns fills nothing.
  const int left = std::max(0, rect.Left), right = std::min(width_, rect.Right);
  const int top = std::max(0, rect.Top), bottom = std::min(height_, rect.Bottom);
  if (right <= left) return;
  for (int y = top; y < bottom; ++y) std::memset(ScanLine(y) + left, index, static_cast<size_t>(right - left));
}

// --- Picture files -----------------------------------------------------------------------

void LoadPictureBytes(TPictureBitmap& bitmap, std::span<const uint8_t> bytes) {
  bitmap.Clear();
  // The budget check assumes 3 bytes per pixel above 8 bits: 640 × 480 at 24 bits needs 921600
  // bytes, checked against every sheet's held bytes.
  if (const PictureHeader header = PeekPictureHeader(bytes); header.known)
    RefuseOverBudget(header, header.width * header.height * (header.bitsPerPixel > 8 ? 3 : 1),
                     TTesselSheet::HeldPixelBytes());
  // The format is chosen by the first bytes. Anything that is neither PNG nor XYZ goes to the BMP
  // reader.
  if (bytes.size() >= 4 && bytes[0] == 137 && std::memcmp(bytes.data() + 1, "PNG", 3) == 0) {
    TTesselPng png;
    png.LoadFromMemory(bytes);
    bitmap = std::move(static_cast<TPictureBitmap&>(png));
  } else if (bytes.size() >= 4 && std::memcmp(bytes.data(), "XYZ1", 4) == 0) {
    TTesselXyz xyz;
    xyz.LoadFromMemory(bytes);
    bitmap = std::move(static_cast<TPictureBitmap&>(xyz));
  } else {
    ReadBmp(bitmap, bytes);
  }
  // A picture that decodes to nothing is refused as well.
  if (bitmap.Empty()) throw EInvalidGraphic("Invalid Bitmap Image.");
}

void LoadPictureFile(TPictureBitmap& bitmap, const std::string& fileName, size_t maxBytes) {
  const std::vector<uint8_t> bytes = ReadWholeFile(fileName, maxBytes);
  // The read is capped at maxBytes, and any decode error gets the file name in front.
  DecodeNamingThePicture(fileName, [&] { LoadPictureBytes(bitmap, bytes); });
}
