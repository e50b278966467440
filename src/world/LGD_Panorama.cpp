#include "world/LGD_Panorama.h"

#include <algorithm>
#include <cstring>

TLcfgPanorama* GamePanorama = nullptr;

namespace {

constexpr int kSubPixels = 32;  // the scroll's units per pixel

// v modulo `range` in 0 .. range - 1, for values of any sign and size.
int32_t FloorMod(int64_t v, int64_t range) {
  const int64_t r = v % range;
  return static_cast<int32_t>(r < 0 ? r + range : r);
}

// Brings `v` into 0 .. size x 32 - 1; 0 without a picture.
int32_t WrapScroll(int64_t v, int32_t size) { return size <= 0 ? 0 : FloorMod(v, int64_t{size} * kSubPixels); }

// The automatic scroll's step: the speed squared, against the speed's sign.
int64_t AutoStep(int32_t speed) {
  const int64_t square = int64_t{speed} * speed;
  return speed < 0 ? square : -square;
}

// The parallax position (1/32 pixel) for a map `mapTiles` tiles long in that direction, a picture
// `pictureSize` pixels long, the screen `screenSize` pixels long and the map scrolled to
// `mapScroll` (1/16 pixel).
int64_t ParallaxScroll(int32_t mapTiles, int32_t pictureSize, int screenSize, int32_t mapScroll, bool parallax) {
  const int64_t range = (int64_t{mapTiles} - screenSize / 16) * 16;
  const int64_t travel = std::min<int64_t>(range, std::max<int64_t>(0, int64_t{pictureSize} - screenSize));
  if (range == 0 || !parallax) return 0;
  return travel * mapScroll * 2 / range;
}

}  // namespace

TLcfgPanorama::TLcfgPanorama() { Reset(); }

void TLcfgPanorama::Reset() {
  TCatalogBaseItem::Reset();
  ScrollX = ScrollY = 0;
  Width = Height = 0;
}

void TLcfgPanorama::LoadFromStream(ByteReader& Stream) {
  TCatalogBaseItem::LoadFromStream(Stream);
  LoadPicture();
}

void TLcfgPanorama::SetSettings(const std::string& NewName, bool NewEnabled, bool NewHLoop, bool NewVLoop,
                                bool NewHAuto, bool NewVAuto, bool NewMapLoopsH, bool NewMapLoopsV, bool Transparent,
                                bool NewParallax, int NewHSpeed, int NewVSpeed, int NewMapWidth, int NewMapHeight) {
  Name = NewName;
  Enabled = NewEnabled;
  HLoop = NewHLoop;
  VLoop = NewVLoop;
  HAuto = NewHAuto;
  VAuto = NewVAuto;
  MapLoopsH = NewMapLoopsH;
  MapLoopsV = NewMapLoopsV;
  Sheet.Transparent = Transparent;
  Parallax = NewParallax;
  HSpeed = NewHSpeed;
  VSpeed = NewVSpeed;
  MapWidth = NewMapWidth;
  MapHeight = NewMapHeight;
}

void TLcfgPanorama::LoadPicture() { LoadFrom(Name, "Panorama"); }

void TLcfgPanorama::LoadFramePicture(const std::string& FrameName) {
  Width = Height = 0;
  Sheet.SetSize(0, 0);
  Name = FrameName;
  LoadFrom(FrameName, "Frame");
}

void TLcfgPanorama::LoadFrom(const std::string& PictureName, const std::string& Folder) {
  if (!Enabled) {
    Width = Height = 0;
    Sheet.SetSize(0, 0);
  } else if (!PictureName.empty()) {
    // Width and Height stay 0 until the picture is read, so a failed read draws nothing.
    Width = Height = 0;
    Sheet.SetSize(0, 0);
    TTesselSheet picture;
    picture.AutoSize = true;
    picture.LoadFromGameFile(PictureName, Folder, true);
    Sheet.SetSize(picture.Width() + kMargin, picture.Height() + kMargin);
    Sheet.Draw(0, 0, picture, picture.BoundsRect());
    Sheet.Palette = picture.Palette;
    Sheet.UpdateColorTable();
    Width = picture.Width();
    Height = picture.Height();
    FillWrapMargins();
  } else {
    // Enabled without a name: black (index 0) everywhere.
    Width = Height = 16;
    Sheet.SetSize(32, 32);
    Sheet.Clear();
  }
  RecomputeParallax();
}

// The margins repeat the picture's first columns after its last one, and its first rows (margin
// included) below its last one, so that every 16 x 16 piece can be cut without wrapping. Copying
// pixel by pixel from the front keeps a picture narrower than the margin repeating too.
void TLcfgPanorama::FillWrapMargins() {
  const int fullWidth = Width + kMargin;
  for (int y = 0; y < Height; ++y) {
    uint8_t* row = Sheet.ScanLine(y);
    for (int x = Width; x < fullWidth; ++x) row[x] = row[x - Width];
  }
  for (int y = Height; y < Height + kMargin; ++y)
    std::memcpy(Sheet.ScanLine(y), Sheet.ScanLine(y - Height), static_cast<size_t>(fullWidth));
}

void TLcfgPanorama::SetScrollX(int V) { ScrollX = WrapScroll(V, Width); }
void TLcfgPanorama::SetScrollY(int V) { ScrollY = WrapScroll(V, Height); }

void TLcfgPanorama::ViewMovedRight(int D) {
  if (HLoop)
    ScrollX = WrapScroll(int64_t{ScrollX} + D, Width);
  else
    RecomputeParallax();
}

void TLcfgPanorama::ViewMovedLeft(int D) {
  if (HLoop)
    ScrollX = WrapScroll(int64_t{ScrollX} - D, Width);
  else
    RecomputeParallax();
}

void TLcfgPanorama::ViewMovedDown(int D) {
  if (VLoop)
    ScrollY = WrapScroll(int64_t{ScrollY} + D, Height);
  else
    RecomputeParallax();
}

void TLcfgPanorama::ViewMovedUp(int D) {
  if (VLoop)
    ScrollY = WrapScroll(int64_t{ScrollY} - D, Height);
  else
    RecomputeParallax();
}

void TLcfgPanorama::AutoScroll() {
  if (HLoop && HAuto && HSpeed != 0) ScrollX = WrapScroll(int64_t{ScrollX} + AutoStep(HSpeed), Width);
  if (VLoop && VAuto && VSpeed != 0) ScrollY = WrapScroll(int64_t{ScrollY} + AutoStep(VSpeed), Height);
}

void TLcfgPanorama::RecomputeParallax() {
  const TPoint scroll = MapScroll();
  if (!HLoop && !MapLoopsH) ScrollX = WrapScroll(ParallaxScroll(MapWidth, Width, 320, scroll.X, Parallax), Width);
  if (!VLoop && !MapLoopsV) ScrollY = WrapScroll(ParallaxScroll(MapHeight, Height, 240, scroll.Y, Parallax), Height);
}

void TLcfgPanorama::DrawPiece(TTesselBoard& Board, int X, int Y, int ShakeX, int ShakeY) {
  if (!Enabled || Width < 1 || Height < 1) return;
  const int sx = FloorMod(int64_t{ScrollX} / kSubPixels + Width + X - ShakeX, Width);
  const int sy = FloorMod(int64_t{ScrollY} / kSubPixels + Height + Y - ShakeY, Height);
  Board.Draw(X, Y, Sheet, {sx, sy, sx + 16, sy + 16});
}
