#pragma once
// LD_Animation: the battle animation table of the database (`TLcfAnimation`, global
// `LcfAnimation`). An animation is a run of frames, each a list of cells cut from one picture,
// with sound and flash events at chosen frames.

#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "data/LD_RecordParts.h"
#include "data/LD_System.h"

// One cell of a frame: a square of the picture placed relative to the anchor.
class TLcfAnimationCellItem : public TCatalogItem {
 public:
  TLcfAnimationCellItem() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;

  uint8_t Visible = 1;
  // Cell index in the picture, in rows of five.
  int32_t CellIndex = 0;
  // Offset from the anchor in pixels (mirrored when the animation is drawn mirrored).
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Zoom = 100;
  int32_t Red = 100;
  int32_t Green = 100;
  int32_t Blue = 100;
  int32_t Saturation = 100;
  // Percent; opacity = (100 - Transparency) * 255 / 100.
  int32_t Transparency = 0;
};

class TLcfAnimationCell : public TCatalogOf<TLcfAnimationCellItem> {};

// One frame (list ids are frame numbers from 1).
class TLcfAnimationPatternItem : public TCatalogItem {
 public:
  TLcfAnimationPatternItem() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;

  TLcfAnimationCell Cells;
};

class TLcfAnimationPattern : public TCatalogOf<TLcfAnimationPatternItem> {};

// A sound, flash or shake at one frame.
class TLcfAnimationTimingItem : public TCatalogItem {
 public:
  // Flash scopes.
  enum : uint8_t { afNone = 0, afTarget = 1, afScreen = 2 };

  TLcfAnimationTimingItem() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;

  // Frame number, from 1.
  int32_t Frame = 0;
  TLcfSound Sound;
  uint8_t FlashScope = afNone;
  // Flash colour, each 0 to 31, and strength.
  int32_t FlashRed = 31;
  int32_t FlashGreen = 31;
  int32_t FlashBlue = 31;
  int32_t FlashPower = 31;
  // Screen shake of the frame: 0 none, 1 target, 2 screen.
  int32_t Shake = 0;
};

class TLcfAnimationTiming : public TCatalogOf<TLcfAnimationTimingItem> {};

// One battle animation.
class TLcfAnimationItem : public TCatalogItem {
 public:
  static constexpr int kResetFrames = 20;
  // Cell sizes in pixels and the folders of their pictures.
  static constexpr int kCellSize = 96;
  static constexpr int kLargeCellSize = 128;

  TLcfAnimationItem() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;
  // A reset animation has twenty empty frames.
  void Reset() override;

  int CellSize() const { return LargeCells ? kLargeCellSize : kCellSize; }
  const char* PictureFolder() const { return LargeCells ? "Battle2" : "Battle"; }

  std::string Name;
  std::string PictureName;
  uint8_t LargeCells = 0;
  TLcfAnimationTiming Timings;
  // 0 on each target, 1 once on the whole screen.
  uint8_t Scope = 0;
  // Vertical anchor on the target: 0 top, 1 middle, 2 bottom.
  uint8_t Position = 2;
  TLcfAnimationPattern Frames;
};

// The battle animation table.
class TLcfAnimation : public TCatalogOf<TLcfAnimationItem> {
 public:
  // The animation with id `Id`; raises ERecordNotFound("Event script referenced a battle
  // animation that does not exist.") when there is none.
  TLcfAnimationItem& Get(int Id) const;
};
