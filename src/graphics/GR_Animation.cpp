/*
 * Draws database battle animations. Load takes a record, reads its cell picture once per name,
 * builds a mirrored copy and precomputes per-frame flash and shake tables from the timings. Each
 * frame is then drawn cell by cell with the tone, opacity and zoom that the record gives.
 * TMapAnimationCells wraps one such graphic for the map's screen effects and looks the record up
 * by id.
 */
#include "graphics/GR_Animation.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "data/DataBaseObj.h"
#include "data/LD_Animation.h"

namespace {

constexpr const char* kMissingAnimation = "Event script referenced a battle animation that does not exist.";

// Tone percentages of damaged data are brought into the range a colour control expects.
int ToneOf(int32_t v) { return std::clamp(v, 0, 200); }

// An index outside the table, including a negative one, gives a value-initialized entry: no flash
// or shake.
template <class T>
T EntryOf(const std::vector<T>& table, int index) {
  if (index < 0 || index >= static_cast<int>(table.size())) return T{};
  return table[static_cast<size_t>(index)];
}

}  // namespace

TLcfAnimationGraphic::TLcfAnimationGraphic(std::function<void(const TLcfSound&)> PlaySound)
    : playSound_(std::move(PlaySound)) {
  Sheet.AutoSize = true;
  Sheet.Transparent = true;
  MirroredSheet.AutoSize = true;
  MirroredSheet.Transparent = true;
}

// Animation must be set before LoadSheets, which reads its folder and cell size, and before
// BuildTables, which reads its frames and timings.
void TLcfAnimationGraphic::Load(const TLcfAnimationItem* Item, int MirrorIt, bool NoTimings) {
  Animation = Item;
  Mirror = MirrorIt;
  LoadSheets(Item ? Item->PictureName : std::string());
  BuildTables(NoTimings);
}

void TLcfAnimationGraphic::Clear() {
  FileName.clear();
  Mirror = 0;
  Sheet.Clear();
  MirroredSheet.Clear();
}

void TLcfAnimationGraphic::LoadSheets(const std::string& Name) {
  // The same name as the one loaded skips the read, so a reload that shares a picture reads
  // nothing; with a null item the empty name matches a cleared FileName.
  if (Name == FileName) return;
  FileName = Name;
  Sheet.Clear();
  MirroredSheet.Clear();
  // Without an animation the name is kept and both sheets stay empty.
  if (!Animation) return;
  // Remember no name until the picture is in: a failed read is tried again by the next load.
  FileName.clear();
  ++PictureReads;
  Sheet.LoadFromGameFile(Name, Animation->PictureFolder(), true);
  BuildMirroredSheet(Animation->CellSize());
  FileName = Name;
}

// Each cell is mirrored in its own place. Working cell by cell keeps cells where they belong
// also in a picture that is not exactly five cells wide.
void TLcfAnimationGraphic::BuildMirroredSheet(int CellSize) {
  MirroredSheet.SetSize(Sheet.Width(), Sheet.Height());
  MirroredSheet.Palette = Sheet.Palette;
  const int width = Sheet.Width();
  for (int y = 0; y < Sheet.Height(); ++y) {
    const uint8_t* from = Sheet.ScanLine(y);
    uint8_t* to = MirroredSheet.ScanLine(y);
    // With 96-pixel cells in a 480-wide picture, each 96-pixel block is reversed in place; a
    // trailing narrower block is reversed within its own span.
    for (int left = 0; left < width; left += CellSize) {
      const int right = std::min(width, left + CellSize);
      std::reverse_copy(from + left, from + right, to + left);
    }
  }
  MirroredSheet.UpdateColorTable();
}

// A timing's flash shows on its own frame and the five after it, fading from 7/6 of its power
// (at most 31) in sixths; a later timing overwrites what an earlier one wrote.
void TLcfAnimationGraphic::BuildTables(bool NoTimings) {
  if (!Animation) return;
  // The tables run kExtraFrames past the last frame so the flashes of late timings still fit.
  const int n = Animation->Frames.Count() + kExtraFrames;
  TargetFlashes.assign(static_cast<size_t>(n), TFlashColor{});
  ScreenFlashes.assign(static_cast<size_t>(n), TFlashColor{});
  Shakes.assign(static_cast<size_t>(n), 0);
  if (NoTimings) return;
  for (int t = 0; t < Animation->Timings.Count(); ++t) {
    const TLcfAnimationTimingItem& timing = *Animation->Timings.Items(t);
    const int64_t first = timing.Frame;
    for (int k = 0; k <= 5; ++k) {
      const int64_t j = first - 1 + k;
      if (j < 0 || j >= n) continue;
      const auto at = static_cast<size_t>(j);
      // Power 24 at frame 3 writes indices 2 to 7 with levels 28, 24, 20, 16, 12 and 8; power 30
      // would start at 35 and is capped at 31. The 64-bit product cannot overflow on damaged data.
      const int64_t level = std::min<int64_t>(31, int64_t{timing.FlashPower} * (first + 6 - j) / 6);
      const TFlashColor flash{timing.FlashRed, timing.FlashGreen, timing.FlashBlue, static_cast<int>(level)};
      if (timing.FlashScope == TLcfAnimationTimingItem::afTarget) TargetFlashes[at] = flash;
      if (timing.FlashScope == TLcfAnimationTimingItem::afScreen) ScreenFlashes[at] = flash;
      // Shake is written by every timing whatever its flash scope, so a later timing without shake
      // clears an earlier shake on the frames they share.
      Shakes[at] = static_cast<int16_t>(timing.Shake);
    }
  }
}

void TLcfAnimationGraphic::DrawFrame(TTesselBoard& Board, int X, int Y, int Frame, bool Large) {
  DrawFrameCells(Board, X, Y, Frame, Large, TCellFlash{});
}

void TLcfAnimationGraphic::DrawFrameTinted(TTesselBoard& Board, int X, int Y, int Frame, int FlashRed, int FlashGreen,
                                           int FlashBlue, double FlashLevel, bool Large) {
  // NaN becomes 0; otherwise the level is clamped to 0..32 and rounded in the current rounding
  // mode.
  const int level = std::isnan(FlashLevel) ? 0 : static_cast<int>(std::nearbyint(std::clamp(FlashLevel, 0.0, 32.0)));
  DrawFrameCells(Board, X, Y, Frame, Large,
                 TCellFlash{true, std::clamp(FlashRed, 0, 31), std::clamp(FlashGreen, 0, 31),
                            std::clamp(FlashBlue, 0, 31), level});
}

void TLcfAnimationGraphic::DrawFrameCells(TTesselBoard& Board, int X, int Y, int Frame, bool Large,
                                          const TCellFlash& Flash) {
  if (!Animation || Frame < 0 || Frame >= Animation->Frames.Count()) return;
  const int size = Large ? TLcfAnimationItem::kLargeCellSize : TLcfAnimationItem::kCellSize;
  const int half = size / 2;
  // Mirroring picks the mirrored picture and also flips each cell's X offset about the anchor
  // below.
  TTesselSheet& sheet = Mirror ? MirroredSheet : Sheet;
  if (sheet.Width() == 0 || sheet.Height() == 0) return;
  const TFlashColor screen = ScreenFlash(Frame);
  sheet.ScreenColorControl->SetFlash(screen.Red, screen.Green, screen.Blue, screen.Level, true);
  // A plain frame after a tinted one must not keep the tint.
  sheet.ColorControl->SetFlash(Flash.Red, Flash.Green, Flash.Blue, Flash.Tinted ? Flash.Level : 0, true);
  const TLcfAnimationCell& cells = Animation->Frames.Items(Frame)->Cells;
  for (int c = 0; c < cells.Count(); ++c) {
    const TLcfAnimationCellItem& cell = *cells.Items(c);
    if (!cell.Visible || cell.CellIndex < 0 || cell.Zoom <= 0) continue;
    const int centerX = Mirror ? X - cell.X : X + cell.X;
    const int centerY = Y + cell.Y;
    // With 128-pixel cells, index 7 picks column 2, row 1: the square at (256, 128).
    const int column = cell.CellIndex % kCellsPerRow, row = cell.CellIndex / kCellsPerRow;
    const TRect source = Bounds(column * size, row * size, size, size);
    if (source.Top >= sheet.Height()) continue;
    sheet.ColorControl->SetTone(ToneOf(cell.Red), ToneOf(cell.Green), ToneOf(cell.Blue), ToneOf(cell.Saturation), true);
    // The transparency percent becomes opacity: 0 gives 255, 30 gives 178, 100 gives 0.
    sheet.Opacity = (100 - std::clamp(cell.Transparency, 0, 100)) * 255 / 100;
    // Scaled about the source's centre (half, half), so the cell's offset places its centre.
    Board.DrawZoom(centerX, centerY, sheet, source, half, half, cell.Zoom / 100.0);
  }
  // Opacity is state of the shared sheet, so it is restored for the next draw.
  sheet.Opacity = 255;
}

TFlashColor TLcfAnimationGraphic::TargetFlash(int Frame) const { return EntryOf(TargetFlashes, Frame); }
TFlashColor TLcfAnimationGraphic::ScreenFlash(int Frame) const { return EntryOf(ScreenFlashes, Frame); }
int TLcfAnimationGraphic::ShakeAt(int Frame) const { return EntryOf(Shakes, Frame); }

void TLcfAnimationGraphic::PlaySounds(int Frame) {
  if (!Animation || !playSound_) return;
  for (int t = 0; t < Animation->Timings.Count(); ++t) {
    const TLcfAnimationTimingItem& timing = *Animation->Timings.Items(t);
    // Frames are 0-based and timings 1-based, hence the + 1; widening to 64 bits keeps it from
    // overflowing.
    if (timing.Frame == int64_t{Frame} + 1 && !timing.Sound.IsSilent()) playSound_(timing.Sound);
  }
}

int TLcfAnimationGraphic::LastTimingFrame() const {
  if (!Animation || Animation->Timings.Count() == 0) return 0;
  // Takes the last timing in list order, not the largest frame number.
  return std::min(20, Animation->Timings.Items(Animation->Timings.Count() - 1)->Frame);
}

int TLcfAnimationGraphic::FrameCount() const { return Animation ? Animation->Frames.Count() : 0; }

// --- TMapAnimationCells ----------------------------------------------------------------------

TMapAnimationCells::TMapAnimationCells(std::function<void(const TLcfSound&)> PlaySound)
    : graphic_(std::move(PlaySound)) {}

void TMapAnimationCells::Load(int AnimationId) {
  if (!LcfAnimation) throw ERecordNotFound(kMissingAnimation);
  LoadRecord(LcfAnimation->Get(AnimationId));
}

void TMapAnimationCells::LoadRecord(const TLcfAnimationItem& Animation) { graphic_.Load(&Animation, 0, false); }

void TMapAnimationCells::DrawFrame(TTesselBoard& Board, int X, int Y, int Frame) {
  const bool large = graphic_.Animation && graphic_.Animation->LargeCells;
  graphic_.DrawFrame(Board, X, Y, Frame, large);
}

// Only scope 1 counts as covering the screen.
bool TMapAnimationCells::CoversScreen() const { return graphic_.Animation && graphic_.Animation->Scope == 1; }

int TMapAnimationCells::AnchorLift() const {
  if (!graphic_.Animation) return 0;
  // Position 0 lifts the anchor 24 pixels, position 1 lifts it 12, any other value 0.
  return graphic_.Animation->Position == 0 ? 24 : (graphic_.Animation->Position == 1 ? 12 : 0);
}
