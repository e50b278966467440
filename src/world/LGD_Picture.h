#pragma once
// LGD_Picture: the fifty free pictures that event commands show over the map (`TLcfgPicture`,
// global `GamePictures`, of `TLcfgPictureItem`s numbered 1 to 50). A picture is placed by its
// centre, zoomed, made translucent separately in its upper and lower half, tinted, and turned or
// waved; every property can glide to a new value over a number of frames. The pictures are
// saved; their sheets are not, and are read again from the "Picture" folder after a load.
//
// Units: positions in screen pixels (centre of the picture); zoom, transparency and tone in
// percent; durations in frames; the angle in 1/256 of a turn; the wave phase in 1/256 of a
// period; the view's moves in 1/16 pixel.

#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "graphics/TesselSheet.h"

class TLcfgScreen;

// Picture effects.
enum TPictureEffect : int { peNone = 0, peRotation = 1, peWave = 2 };

class TLcfgPictureItem : public TCatalogItem {
 public:
  TLcfgPictureItem();

  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;
  // Every saved field to its default; the sheets stay as they are.
  void Reset() override;
  // The saved record, then the picture file is read again.
  void LoadFromStream(ByteReader& Stream) override;

  // Shows picture file `NewName` centred on (PosX, PosY), replacing whatever this number showed.
  // Raises what the resource lookup or the picture reader raises.
  void Show(const std::string& NewName, int PosX, int PosY, bool NewFixedToMap, int NewMagnify, int Top, int Bottom,
            bool NewUseTransparentColor, int NewRed, int NewGreen, int NewBlue, int NewSaturation, int NewEffect,
            int Power);
  // Glides to the given values over `NewDuration` frames (0: at the next Update).
  void Move(int PosX, int PosY, int NewMagnify, int Top, int Bottom, int NewRed, int NewGreen, int NewBlue,
            int NewSaturation, int NewEffect, int Power, int NewDuration);
  // Nothing is drawn any more; the other fields stay.
  void Erase();
  // Reads the picture file into both sheets (nothing for an empty name). With the transparent
  // colour, the top sheet keeps the upper rows and the bottom sheet the lower ones.
  void Reload();

  // One frame of the move and the effect.
  void Update();
  // Draws the picture onto `Board` with the screen's shake and flash (not its tone).
  void Draw(TTesselBoard& Board, const TLcfgScreen& Screen);

  // Only a picture fixed to the map follows the view: it moves D / 16 pixels the other way,
  // target and origin included, so that a move in progress keeps its course on the map.
  void ViewMovedRight(int D);
  void ViewMovedLeft(int D);
  void ViewMovedDown(int D);
  void ViewMovedUp(int D);

  // --- Saved fields -----------------------------------------------------------------------------
  std::string Name;
  double OriginX = 0, OriginY = 0;  // where the last move started
  double X = 0, Y = 0;              // current centre
  uint8_t FixedToMap = 0;
  double Magnify = 100;
  double TopTransparency = 0, BottomTransparency = 0;
  uint8_t UseTransparentColor = 0;
  double Red = 100, Green = 100, Blue = 100, Saturation = 100;
  int32_t Effect = peNone;
  double EffectPower = 0;
  double TargetX = 0, TargetY = 0;
  int32_t TargetMagnify = 100;
  int32_t TargetTop = 0, TargetBottom = 0;
  int32_t TargetRed = 100, TargetGreen = 100, TargetBlue = 100, TargetSaturation = 100;
  int32_t TargetEffectPower = 0;
  int32_t Duration = 0;
  double Angle = 0;  // not wrapped while turning
  int32_t WavePhase = 0;

  // --- Not saved --------------------------------------------------------------------------------
  TTesselSheet TopSheet, BottomSheet;

 private:
  void UpdateEffect(double b);
  void DrawSheet(TTesselBoard& Board, TTesselSheet& Sheet, int cx, int cy, int hw, int hh, double zoom);
};

class TLcfgPicture : public TCatalogOf<TLcfgPictureItem> {
 public:
  static constexpr int kPictureCount = 50;

  TLcfgPicture() { NeedAll(); }

  // Creates whichever of the items 1 to 50 is missing; existing items keep their state.
  void NeedAll();
  // The picture with number `Id` (1 to 50); any other number fails the unit's assertion.
  TLcfgPictureItem& Item(int Id);

  // Every picture in ascending number, so higher numbers are drawn over lower ones.
  void UpdateAll();
  void DrawAll(TTesselBoard& Board, const TLcfgScreen& Screen);
  void EraseAll();
  void ViewMovedRight(int D);
  void ViewMovedLeft(int D);
  void ViewMovedDown(int D);
  void ViewMovedUp(int D);

  // The count and every saved picture, each reloading its file. Numbers outside 1 to 50 are read
  // past. Any error leaves fifty empty pictures and is raised again.
  void LoadFromStream(ByteReader& Stream) override;
};

// The pictures of the running game; null while none exist.
extern TLcfgPicture* GamePictures;
