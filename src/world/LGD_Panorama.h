#pragma once
// LGD_Panorama: the background picture behind the map wherever the lower tile layer is not
// opaque (`TLcfgPanorama`, global `GamePanorama`), with its looping, automatic scrolling and
// parallax rules. The battle scene owns two more for a terrain's background and foreground.
//
// The record is saved empty: its settings come from the map state (or the battle scene) each
// time they change, and reading a save reloads the picture.
//
// Units: ScrollX and ScrollY in 1/32 pixel; the map's scroll and the view's moves in 1/16 pixel,
// so a looping panorama follows the view at half its speed.

#include <cstdint>
#include <functional>
#include <string>

#include "data/Catalog.h"
#include "graphics/TesselSheet.h"

class TLcfgPanorama : public TCatalogBaseItem {
 public:
  // The width of the wrap margin kept right of and below the picture.
  static constexpr int kMargin = 16;

  TLcfgPanorama();

  // No chunk: the record is written as a single 0.
  void DescribeField(int, TCatalogVarData&, bool) override {}
  // Scroll and picture size 0; the settings stay.
  void Reset() override;
  // Reads the (empty) record, then loads the picture again.
  void LoadFromStream(ByteReader& Stream) override;

  // Stores every setting (Transparent into the sheet); the picture is not read again.
  void SetSettings(const std::string& NewName, bool NewEnabled, bool NewHLoop, bool NewVLoop, bool NewHAuto,
                   bool NewVAuto, bool NewMapLoopsH, bool NewMapLoopsV, bool Transparent, bool NewParallax,
                   int NewHSpeed, int NewVSpeed, int NewMapWidth, int NewMapHeight);
  // Reads `Name` from the game's "Panorama" folder through the resource lookup (Width and Height
  // 0 when not Enabled; a 16 x 16 black picture for an empty name), then RecomputeParallax.
  // Raises what the lookup or the picture reader raises; the sheet is then empty.
  void LoadPicture();
  // The battle form: the picture `FrameName` of the "Frame" folder.
  void LoadFramePicture(const std::string& FrameName);

  // Brings V into 0 .. Width x 32 - 1 (0 without a picture).
  void SetScrollX(int V);
  void SetScrollY(int V);
  // The view moved by D (1/16 pixel): a looping direction follows it, another recomputes the
  // parallax from the map's scroll.
  void ViewMovedRight(int D);
  void ViewMovedLeft(int D);
  void ViewMovedDown(int D);
  void ViewMovedUp(int D);
  // One frame of automatic scrolling: a speed s moves the picture by s x s / 32 pixels a frame,
  // right (down) for positive s.
  void AutoScroll();
  // A direction that neither the panorama nor the map loops places the panorama from the map's
  // scroll: it travels from its left (top) edge to its right (bottom) edge while the map scrolls
  // across.
  void RecomputeParallax();
  // Draws the 16 x 16 piece of the panorama that lies under the cell at (X, Y) of `Board`.
  void DrawPiece(TTesselBoard& Board, int X, int Y, int ShakeX, int ShakeY);

  // The map's scroll (1/16 pixel), asked by RecomputeParallax. The map state fills it in.
  std::function<TPoint()> MapScroll = [] { return TPoint{}; };

  int32_t ScrollX = 0, ScrollY = 0;
  TTesselSheet Sheet;  // the picture and its wrap margin: (Width + 16) x (Height + 16)
  int32_t Width = 0, Height = 0;
  std::string Name;
  bool Enabled = false;
  bool HLoop = false, VLoop = false;
  bool HAuto = false, VAuto = false;
  int32_t HSpeed = 0, VSpeed = 0;
  bool MapLoopsH = false, MapLoopsV = false;
  bool Parallax = false;
  int32_t MapWidth = 20, MapHeight = 15;

 private:
  void LoadFrom(const std::string& PictureName, const std::string& Folder);
  void FillWrapMargins();
};

// The map's panorama; null while none exists.
extern TLcfgPanorama* GamePanorama;
