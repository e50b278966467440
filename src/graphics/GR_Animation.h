#pragma once
// GR_Animation: the drawing of one battle animation (`TLcfAnimationGraphic`): its cell picture
// and a mirrored copy, the per-frame flash and shake tables built from its timings, the drawing
// of one frame around a point, and the sounds of a frame. The owner counts the frames; the
// graphic only answers for a frame index (0-based, while timings number frames from 1).
//
// Also here: TMapAnimationCells, the graphic through which the screen effects show a database
// animation on the map.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "graphics/MapAnimationGraphic.h"
#include "graphics/TesselSheet.h"

class TLcfAnimationItem;
class TLcfSound;

class TLcfAnimationGraphic {
 public:
  // The frames after the last one that the tables still cover.
  static constexpr int kExtraFrames = 10;
  // Cell pictures hold five cells a row and the mirrored sheet is built for five rows.
  static constexpr int kCellsPerRow = 5;

  // Sounds of the timings go to `PlaySound` (the owner passes them to the audio front); without
  // one they are dropped.
  explicit TLcfAnimationGraphic(std::function<void(const TLcfSound&)> PlaySound = {});
  TLcfAnimationGraphic(const TLcfAnimationGraphic&) = delete;
  TLcfAnimationGraphic& operator=(const TLcfAnimationGraphic&) = delete;

  // Takes the animation (not owned; may be null), mirrored when `MirrorIt` is non-zero, loads its
  // cell picture and builds its tables. NoTimings: no flash and no shake is ever reported (the
  // sounds still play). Raises the picture reader's error for a picture that is missing or
  // cannot be read.
  void Load(const TLcfAnimationItem* Item, int MirrorIt, bool NoTimings);
  // No picture, no mirroring; the tables stay.
  void Clear();
  // Reads the cell picture `Name` of the animation's folder ("Battle", or "Battle2" for large
  // cells) and builds the mirrored copy; nothing when the same name is already loaded.
  void LoadSheets(const std::string& Name);
  // The flash and shake tables: frame count + 10 entries each.
  void BuildTables(bool NoTimings);

  // Draws the visible cells of frame `Frame` around (X, Y) with the frame's screen flash. Large
  // selects 128-pixel cells (the caller passes the record's setting). A frame outside the list
  // draws nothing.
  void DrawFrame(TTesselBoard& Board, int X, int Y, int Frame, bool Large);
  // The same with every cell also flashed in a colour (0..31 a channel) at a level (0..32,
  // rounded halves to even): a battler's weapon animation while the battler flashes.
  void DrawFrameTinted(TTesselBoard& Board, int X, int Y, int Frame, int FlashRed, int FlashGreen, int FlashBlue,
                       double FlashLevel, bool Large);

  // Table entries of a frame index; an index outside the tables answers no flash and no shake.
  TFlashColor TargetFlash(int Frame) const;
  TFlashColor ScreenFlash(int Frame) const;
  // 0 none, 1 the target, 2 the screen.
  int ShakeAt(int Frame) const;
  // Plays the sounds of every timing of frame number Frame + 1, except silent ones.
  void PlaySounds(int Frame);
  // 0 without timings, else the last timing's frame number, at most 20.
  int LastTimingFrame() const;
  // The loaded animation's frame count (0 without one).
  int FrameCount() const;

  const TLcfAnimationItem* Animation = nullptr;
  std::string FileName;
  TTesselSheet Sheet;
  // Every cell of Sheet mirrored left to right in its own place.
  TTesselSheet MirroredSheet;
  std::vector<TFlashColor> TargetFlashes;
  std::vector<TFlashColor> ScreenFlashes;
  std::vector<int16_t> Shakes;
  int Mirror = 0;
  // Cell pictures read so far (a load of the same name reads nothing).
  int PictureReads = 0;

 private:
  struct TCellFlash {
    bool Tinted = false;
    int Red = 0, Green = 0, Blue = 0, Level = 0;
  };
  void DrawFrameCells(TTesselBoard& Board, int X, int Y, int Frame, bool Large, const TCellFlash& Flash);
  void BuildMirroredSheet(int CellSize);

  std::function<void(const TLcfSound&)> playSound_;
};

// The map's battle animation drawn with its cells: the screen effects' default graphic.
class TMapAnimationCells : public TMapAnimationGraphic {
 public:
  explicit TMapAnimationCells(std::function<void(const TLcfSound&)> PlaySound = {});
  // Raises the missing-animation message for an id the database lacks, and the picture reader's
  // error for a cell picture that is missing or unreadable.
  void Load(int AnimationId) override;
  // The same from a record (the database's or a test's), which must outlive the graphic's use.
  void LoadRecord(const TLcfAnimationItem& Animation);
  int FrameCount() const override { return graphic_.FrameCount(); }
  TFlashColor ScreenFlash(int Frame) const override { return graphic_.ScreenFlash(Frame); }
  TFlashColor TargetFlash(int Frame) const override { return graphic_.TargetFlash(Frame); }
  void PlaySounds(int Frame) override { graphic_.PlaySounds(Frame); }
  void DrawFrame(TTesselBoard& Board, int X, int Y, int Frame) override;
  bool CoversScreen() const override;
  int AnchorLift() const override;
  TLcfAnimationGraphic& Graphic() { return graphic_; }

 private:
  TLcfAnimationGraphic graphic_;
};
