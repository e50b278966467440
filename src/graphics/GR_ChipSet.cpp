/*
 * Draws tileset tiles from the "ChipSet" picture and tags each tile once after every load.
 * LoadGraphic reads the picture and then always runs Classify, which fills Tiles and UpperTiles
 * with each tile's position code, blank/solid flags and similar-autotile kind. DrawTile turns a
 * tile id into corner positions or a whole-tile position and draws through DrawCorners or
 * DrawWhole. SolidDraw clears the sheet's key test only while one draw is running. Animation reads
 * AnimationType and AnimationSpeed, which SetChipSet copies from the record before it loads the
 * picture.
 */
#include "graphics/GR_ChipSet.h"

#include "data/LD_ChipSet.h"
#include "files/GameFiles.h"
#include "platform/Assertion.h"

namespace {

// Unit name passed to Assert together with the assertion number.
constexpr const char* kUnit = "GR_ChipSet";

// Corner pieces of each shape, (x, y) in units, top-left, top-right, bottom-left, bottom-right.
// Autotile corners are relative to the autotile's base; water corners are those of water kind 0
// at animation frame 0.
constexpr uint8_t kAutotileCorners[50][4][2] = {
    {{2, 4}, {3, 4}, {2, 5}, {3, 5}},  // 0
    {{4, 0}, {3, 4}, {2, 5}, {3, 5}},  // 1
    {{2, 4}, {5, 0}, {2, 5}, {3, 5}},  // 2
    {{4, 0}, {5, 0}, {2, 5}, {3, 5}},  // 3
    {{2, 4}, {3, 4}, {2, 5}, {5, 1}},  // 4
    {{4, 0}, {3, 4}, {2, 5}, {5, 1}},  // 5
    {{2, 4}, {5, 0}, {2, 5}, {5, 1}},  // 6
    {{4, 0}, {5, 0}, {2, 5}, {5, 1}},  // 7
    {{2, 4}, {3, 4}, {4, 1}, {3, 5}},  // 8
    {{4, 0}, {3, 4}, {4, 1}, {3, 5}},  // 9
    {{2, 4}, {5, 0}, {4, 1}, {3, 5}},  // 10
    {{4, 0}, {5, 0}, {4, 1}, {3, 5}},  // 11
    {{2, 4}, {3, 4}, {4, 1}, {5, 1}},  // 12
    {{4, 0}, {3, 4}, {4, 1}, {5, 1}},  // 13
    {{2, 4}, {5, 0}, {4, 1}, {5, 1}},  // 14
    {{4, 0}, {5, 0}, {4, 1}, {5, 1}},  // 15
    {{0, 4}, {1, 4}, {0, 5}, {1, 5}},  // 16
    {{0, 4}, {5, 0}, {0, 5}, {1, 5}},  // 17
    {{0, 4}, {1, 4}, {0, 5}, {5, 1}},  // 18
    {{0, 4}, {5, 0}, {0, 5}, {5, 1}},  // 19
    {{2, 2}, {3, 2}, {2, 3}, {3, 3}},  // 20
    {{2, 2}, {3, 2}, {2, 3}, {5, 1}},  // 21
    {{2, 2}, {3, 2}, {4, 1}, {3, 3}},  // 22
    {{2, 2}, {3, 2}, {4, 1}, {5, 1}},  // 23
    {{4, 4}, {5, 4}, {4, 5}, {5, 5}},  // 24
    {{4, 4}, {5, 4}, {4, 1}, {5, 5}},  // 25
    {{4, 0}, {5, 4}, {4, 5}, {5, 5}},  // 26
    {{4, 0}, {5, 4}, {4, 1}, {5, 5}},  // 27
    {{2, 6}, {3, 6}, {2, 7}, {3, 7}},  // 28
    {{4, 0}, {3, 6}, {2, 7}, {3, 7}},  // 29
    {{2, 6}, {5, 0}, {2, 7}, {3, 7}},  // 30
    {{4, 0}, {5, 0}, {2, 7}, {3, 7}},  // 31
    {{0, 4}, {5, 4}, {0, 5}, {5, 5}},  // 32
    {{2, 2}, {3, 2}, {2, 7}, {3, 7}},  // 33
    {{0, 2}, {1, 2}, {0, 3}, {1, 3}},  // 34
    {{0, 2}, {1, 2}, {0, 3}, {5, 1}},  // 35
    {{4, 2}, {5, 2}, {4, 3}, {5, 3}},  // 36
    {{4, 2}, {5, 2}, {4, 1}, {5, 3}},  // 37
    {{4, 6}, {5, 6}, {4, 7}, {5, 7}},  // 38
    {{4, 0}, {5, 6}, {4, 7}, {5, 7}},  // 39
    {{0, 6}, {1, 6}, {0, 7}, {1, 7}},  // 40
    {{0, 6}, {5, 0}, {0, 7}, {1, 7}},  // 41
    {{0, 2}, {5, 2}, {0, 3}, {5, 3}},  // 42
    {{0, 2}, {1, 2}, {0, 7}, {1, 7}},  // 43
    {{0, 6}, {5, 6}, {0, 7}, {5, 7}},  // 44
    {{4, 2}, {5, 2}, {4, 7}, {5, 7}},  // 45
    {{0, 2}, {5, 2}, {0, 7}, {5, 7}},  // 46
    {{2, 4}, {3, 4}, {2, 5}, {3, 5}},  // 47
    {{2, 4}, {3, 4}, {2, 5}, {3, 5}},  // 48
    {{0, 0}, {1, 0}, {0, 1}, {1, 1}},  // 49
};
// Indexed by tileId % 50. WaterCorners then moves these pieces for water kinds 1 and 2, for the
// edge flags and for the animation frame.
constexpr uint8_t kWaterCorners[50][4][2] = {
    {{0, 8}, {1, 8}, {0, 9}, {1, 9}},  // 0
    {{0, 6}, {1, 8}, {0, 9}, {1, 9}},  // 1
    {{0, 8}, {1, 6}, {0, 9}, {1, 9}},  // 2
    {{0, 6}, {1, 6}, {0, 9}, {1, 9}},  // 3
    {{0, 8}, {1, 8}, {0, 9}, {1, 7}},  // 4
    {{0, 6}, {1, 8}, {0, 9}, {1, 7}},  // 5
    {{0, 8}, {1, 6}, {0, 9}, {1, 7}},  // 6
    {{0, 6}, {1, 6}, {0, 9}, {1, 7}},  // 7
    {{0, 8}, {1, 8}, {0, 7}, {1, 9}},  // 8
    {{0, 6}, {1, 8}, {0, 7}, {1, 9}},  // 9
    {{0, 8}, {1, 6}, {0, 7}, {1, 9}},  // 10
    {{0, 6}, {1, 6}, {0, 7}, {1, 9}},  // 11
    {{0, 8}, {1, 8}, {0, 7}, {1, 7}},  // 12
    {{0, 6}, {1, 8}, {0, 7}, {1, 7}},  // 13
    {{0, 8}, {1, 6}, {0, 7}, {1, 7}},  // 14
    {{0, 6}, {1, 6}, {0, 7}, {1, 7}},  // 15
    {{0, 2}, {1, 8}, {0, 3}, {1, 9}},  // 16
    {{0, 2}, {1, 6}, {0, 3}, {1, 9}},  // 17
    {{0, 2}, {1, 8}, {0, 3}, {1, 7}},  // 18
    {{0, 2}, {1, 6}, {0, 3}, {1, 7}},  // 19
    {{0, 4}, {1, 4}, {0, 9}, {1, 9}},  // 20
    {{0, 4}, {1, 4}, {0, 9}, {1, 7}},  // 21
    {{0, 4}, {1, 4}, {0, 7}, {1, 9}},  // 22
    {{0, 4}, {1, 4}, {0, 7}, {1, 7}},  // 23
    {{0, 8}, {1, 2}, {0, 9}, {1, 3}},  // 24
    {{0, 8}, {1, 2}, {0, 7}, {1, 3}},  // 25
    {{0, 6}, {1, 2}, {0, 9}, {1, 3}},  // 26
    {{0, 6}, {1, 2}, {0, 7}, {1, 3}},  // 27
    {{0, 8}, {1, 8}, {0, 5}, {1, 5}},  // 28
    {{0, 6}, {1, 8}, {0, 5}, {1, 5}},  // 29
    {{0, 8}, {1, 6}, {0, 5}, {1, 5}},  // 30
    {{0, 6}, {1, 6}, {0, 5}, {1, 5}},  // 31
    {{0, 2}, {1, 2}, {0, 3}, {1, 3}},  // 32
    {{0, 4}, {1, 4}, {0, 5}, {1, 5}},  // 33
    {{0, 0}, {1, 4}, {0, 3}, {1, 9}},  // 34
    {{0, 0}, {1, 4}, {0, 3}, {1, 7}},  // 35
    {{0, 4}, {1, 0}, {0, 9}, {1, 3}},  // 36
    {{0, 4}, {1, 0}, {0, 7}, {1, 3}},  // 37
    {{0, 8}, {1, 2}, {0, 5}, {1, 1}},  // 38
    {{0, 6}, {1, 2}, {0, 5}, {1, 1}},  // 39
    {{0, 2}, {1, 8}, {0, 1}, {1, 5}},  // 40
    {{0, 2}, {1, 6}, {0, 1}, {1, 5}},  // 41
    {{0, 0}, {1, 0}, {0, 3}, {1, 3}},  // 42
    {{0, 0}, {1, 4}, {0, 1}, {1, 5}},  // 43
    {{0, 2}, {1, 2}, {0, 1}, {1, 1}},  // 44
    {{0, 4}, {1, 0}, {0, 5}, {1, 1}},  // 45
    {{0, 0}, {1, 0}, {0, 1}, {1, 1}},  // 46
    {{0, 8}, {1, 8}, {0, 9}, {1, 9}},  // 47
    {{0, 8}, {1, 8}, {0, 9}, {1, 9}},  // 48
    {{0, 0}, {1, 0}, {0, 1}, {1, 1}},  // 49
};

// Bases of the 18 kinds: three water kinds, three animated tiles, autotiles A to L.
constexpr uint8_t kKindBase[18][2] = {
    {0, 0},  {0, 0},  {0, 0},  {6, 8},  {8, 8},  {10, 8},  {0, 16},  {6, 16},  {0, 24},
    {6, 24}, {12, 0}, {18, 0}, {12, 8}, {18, 8}, {12, 16}, {18, 16}, {12, 24}, {18, 24},
};

// A position code keeps x in its low byte and y in its high byte; 0x0402 gives x 2 and y 4.
int UnitX(uint16_t position) { return position & 0xFF; }
int UnitY(uint16_t position) { return position >> 8; }

// The pixel rectangle of a unit rectangle.
TRect Units(int x, int y, int w, int h) { return {x * 8, y * 8, (x + w) * 8, (y + h) * 8}; }

// Lower tiles run in columns of 6 tiles, 16 rows deep. n = 7 gives x 24 + 2 = 26 and y 2; n = 96
// starts the next block at x 36, y 0.
uint16_t LowerTilePosition(int n) { return UnitPos(24 + 12 * (n / 96) + 2 * (n % 6), 2 * ((n % 96) / 6)); }

// Draws without the key test while it is alive when the pieces drawn have no index-0 pixel:
// the picture is the same, the copy is faster.
class SolidDraw {
 public:
  // The key test is turned off only when `solid` is set. The destructor restores the saved flag,
  // so the flag is back even if the draw throws.
  SolidDraw(TTesselSheet& sheet, bool solid) : sheet_(sheet), saved_(sheet.Transparent) {
    if (solid) sheet_.Transparent = false;
  }
  ~SolidDraw() { sheet_.Transparent = saved_; }

 private:
  TTesselSheet& sheet_;
  bool saved_;
};

// The shift of 48 starts upper tiles halfway down the block at x 36. n = 0 maps to (36, 16) and n
// = 48 maps to (48, 0).
uint16_t UpperTilePosition(int n) {
  return UnitPos(36 + 12 * ((n + 48) / 96) + 2 * (n % 6), 2 * (((n + 48) % 96) / 6));
}

}  // namespace

TLcfChipSetGraphic::TLcfChipSetGraphic() : Sheet(SheetWidth, SheetHeight) {}

// The pointer is stored but not owned. A null record sets both animation settings to 0 and loads
// an empty name.
void TLcfChipSetGraphic::SetChipSet(const TLcfChipSetItem* chipSet) {
  ChipSet = chipSet;
  hasRecord_ = chipSet != nullptr;
  AnimationType = chipSet ? chipSet->AnimationType : 0;
  AnimationSpeed = chipSet ? chipSet->AnimationSpeed : 0;
  LoadGraphic(chipSet ? chipSet->PictureName : std::string{});
}

void TLcfChipSetGraphic::LoadGraphic(const std::string& fileName) {
  // The LoadCount test makes the first call load even when the name equals the initial empty
  // FileName.
  if (fileName == FileName && LoadCount > 0) return;
  FileName = fileName;
  Sheet.Clear();
  ++LoadCount;
  // The sheet is cleared first, so a failed load leaves an empty sheet. It is classified before
  // the error is passed on, so the tile flags always match the sheet as it stands.
  try {
    Sheet.LoadFromGameFile(fileName, "ChipSet", true);
  } catch (...) {
    Classify();
    throw;
  }
  Classify();
}

void TLcfChipSetGraphic::Classify() {
  // All three water kinds share one flag, built from the 96x64 and 48x64 pixel water areas at the
  // top left.
  bool waterSolid = Sheet.IsRectSolid(Units(0, 0, 12, 8)) && Sheet.IsRectSolid(Units(0, 8, 6, 8));
  for (int kind = 0; kind < 18; ++kind) {
    TTileInfo& tile = Tiles[kind];
    tile.Position = UnitPos(kKindBase[kind][0], kKindBase[kind][1]);
    tile.Blank = false;
    tile.Similar = 0;
    int x = UnitX(tile.Position), y = UnitY(tile.Position);
    // Kinds 0-2 are water, 3-5 are animated tiles whose four frames lie in a 2x8-unit column, and
    // 6-17 are autotiles, each a 6x8-unit block.
    if (kind < 3) {
      tile.Solid = waterSolid;
    } else if (kind < 6) {
      tile.Solid = Sheet.IsRectSolid(Units(x, y, 2, 8));
    } else {
      tile.Solid = Sheet.IsRectSolid(Units(x, y, 6, 8));
      tile.Similar = -1;
      // Compares the 2x2 piece two units right of this kind's base with the base piece of each
      // autotile kind in order, including itself. The first equal one wins, and -1 means no match.
      for (int j = 6; j < 18; ++j) {
        TRect theirs = Units(kKindBase[j][0], kKindBase[j][1], 2, 2);
        if (Sheet.SameRect(theirs, Units(x + 2, y, 2, 2))) {
          tile.Similar = j;
          break;
        }
      }
    }
  }
  // Lower tile n goes to Tiles[18 + n], after the 18 kind entries. Upper tiles are tested only for
  // blankness.
  for (int n = 0; n < 144; ++n) {
    TTileInfo& tile = Tiles[18 + n];
    tile.Position = LowerTilePosition(n);
    tile.Similar = 0;
    TRect rect = Units(UnitX(tile.Position), UnitY(tile.Position), 2, 2);
    tile.Blank = Sheet.IsRectBlank(rect);
    tile.Solid = Sheet.IsRectSolid(rect);
    TUpperTileInfo& upper = UpperTiles[n];
    upper.Position = UpperTilePosition(n);
    upper.Blank = Sheet.IsRectBlank(Units(UnitX(upper.Position), UnitY(upper.Position), 2, 2));
  }
}

int TLcfChipSetGraphic::GetSimilarAutotile(int kind) const { return kind >= 0 && kind < 18 ? Tiles[kind].Similar : -1; }

bool TLcfChipSetGraphic::IsTileSolid(int tileId) const {
  // Ids 0-2999 map to water kinds by thousands, 3000-3999 and 4000-4999 map to kinds 3+ and 6+ in
  // steps of 50, and lower tiles start at 5000. For example, 4120 gives 6 + 2 = 8 and 5000 gives
  // 18.
  if (tileId < 0 || tileId >= 100000) return false;
  int index;
  if (tileId < 3000)
    index = tileId / 1000;
  else if (tileId < 4000)
    index = (tileId - 3000) / 50 + 3;
  else if (tileId < 5000)
    index = (tileId - 4000) / 50 + 6;
  else
    index = tileId - 4982;
  Assert(index < TileCount, kUnit, 473);
  return Tiles[index].Solid;
}

// The tile id packs the water kind (thousands), four edge flags ((id % 1000) / 50, one bit per
// corner) and the shape (id % 50).
TLcfChipSetGraphic::TCorners TLcfChipSetGraphic::WaterCorners(int tileId, int animCounter) const {
  int kind = tileId / 1000;
  int edges = (tileId % 1000) / 50;
  int shape = tileId % 50;
  TCorners corners{};
  for (int c = 0; c < 4; ++c) {
    int x = kWaterCorners[shape][c][0];
    int y = kWaterCorners[shape][c][1];
    // Kind 1 uses pieces 6 units to the right for the upper rows, and kind 2 uses pieces 6 units
    // lower for rows from 8 down.
    if (kind == 1 && y < 8) x += 6;
    if (kind == 2 && y >= 8) y += 6;
    if (kind == 2 && shape == 49) {
      x = c % 2;
      y = 12 + c / 2;
    }
    // Edge flags replace a corner by the piece that meets deeper water.
    if (edges & (1 << c)) {
      // Edge pieces come from column 0 or 1 by corner side, at rows 10-11, or 12-13 for kind 2.
      x = c % 2;
      y = (kind == 2 ? 12 : 10) + c / 2;
    }
    corners[c] = UnitPos(x, y);
  }
  // With AnimationSpeed 0 and counter 50: step 50 / 24 = 2, frame 2. Type 0 cycles 0,1,2,1 because
  // frame 3 is shown as 1.
  int step = animCounter / (AnimationSpeed != 0 ? 12 : 24);
  int frame = AnimationType == 0 ? step % 4 : step % 3;
  if (frame == 3) frame = 1;
  // Adding 2 x frame to a position code moves only x, because frames sit 2 units (16 pixels) apart
  // side by side.
  for (auto& corner : corners) corner = static_cast<uint16_t>(corner + 2 * frame);
  return corners;
}

// Size 16 is the picture's own tile size and is drawn unscaled; any other size is stretched.
void TLcfChipSetGraphic::DrawWhole(TTesselBoard& board, int x, int y, int size, uint16_t position, bool solid) {
  SolidDraw guard(Sheet, solid);
  TRect source = Units(UnitX(position), UnitY(position), 2, 2);
  if (size == 16)
    board.Draw(x, y, Sheet, source);
  else
    board.StretchDraw({x, y, x + size, y + size}, Sheet, source);
}

void TLcfChipSetGraphic::DrawCorners(TTesselBoard& board, int x, int y, int size, const TCorners& c, bool solid) {
  uint16_t tl = c[0];
  // A corner set whose pieces form one 2x2 block, for example 0x0402, 0x0403, 0x0502, 0x0503, is
  // drawn as one whole tile.
  if (c[1] == tl + 1 && c[2] == tl + 0x100 && c[3] == tl + 0x101) {
    DrawWhole(board, x, y, size, tl, solid);
    return;
  }
  SolidDraw guard(Sheet, solid);
  // half is 8 only for size 16, the unscaled case.
  int half = size / 2;
  if (half == 8) {
    // Unscaled, two pieces that lie side by side in the picture are one blit of 16 by 8.
    for (int row = 0; row < 2; ++row) {
      const uint16_t left = c[2 * row], right = c[2 * row + 1];
      if (right == left + 1) {
        board.Draw(x, y + 8 * row, Sheet, Units(UnitX(left), UnitY(left), 2, 1));
        continue;
      }
      board.Draw(x, y + 8 * row, Sheet, Units(UnitX(left), UnitY(left), 1, 1));
      board.Draw(x + 8, y + 8 * row, Sheet, Units(UnitX(right), UnitY(right), 1, 1));
    }
    return;
  }
  // Scaled case: each corner piece is stretched to a half x half square in its quadrant.
  for (int q = 0; q < 4; ++q) {
    TRect source = Units(UnitX(c[q]), UnitY(c[q]), 1, 1);
    int dx = x + (q % 2) * half, dy = y + (q / 2) * half;
    if (half == 8)
      board.Draw(dx, dy, Sheet, source);
    else
      board.StretchDraw({dx, dy, dx + half, dy + half}, Sheet, source);
  }
}

// Water, animated tiles and autotiles take their solid flag from their kind entry, and lower tiles
// from their own entry.
void TLcfChipSetGraphic::DrawTile(TTesselBoard& board, int x, int y, int size, int tileId, int animCounter) {
  Assert(tileId >= 0, kUnit, 488);
  Assert(hasRecord_, kUnit, 489);
  if (tileId < 3000) {
    DrawCorners(board, x, y, size, WaterCorners(tileId, animCounter), Tiles[tileId / 1000].Solid);
  } else if (tileId < 4000) {
    int number = (tileId - 3000) / 50;
    if (number > 2) return;  // no such animated tile
    // Animated tiles show frames 0-3 in a loop, each for 6 counts, stacked 2 units apart downward;
    // counter 20 gives frame 3, y 14.
    int frame = (animCounter / 6) % 4;
    DrawWhole(board, x, y, size, UnitPos(6 + 2 * number, 8 + 2 * frame), Tiles[3 + number].Solid);
  } else if (tileId < 5000) {
    int number = (tileId - 4000) / 50;
    if (number > 11) return;  // no such autotile
    // The corner tables are relative, so each piece is offset by this autotile's base from the
    // kind table.
    int baseX = kKindBase[number + 6][0], baseY = kKindBase[number + 6][1];
    TCorners corners{};
    for (int c = 0; c < 4; ++c) {
      const auto& piece = kAutotileCorners[tileId % 50][c];
      corners[c] = UnitPos(baseX + piece[0], baseY + piece[1]);
    }
    DrawCorners(board, x, y, size, corners, Tiles[6 + number].Solid);
  } else if (tileId < 10000) {
    int index = tileId - 4982;
    Assert(index < TileCount, kUnit, 583);
    // A tile of only index-0 pixels draws nothing when keyed, so it is skipped; it is drawn when
    // the sheet is opaque.
    if (Tiles[index].Blank && Sheet.Transparent) return;
    DrawWhole(board, x, y, size, Tiles[index].Position, Tiles[index].Solid);
  } else if (tileId < 20000) {
    // Ids past the last upper tile are clamped to it and never raise an error.
    int n = Clamp(tileId - 10000, 0, UpperTileCount - 1);
    if (UpperTiles[n].Blank && Sheet.Transparent) return;
    // Upper tiles always keep the key test because none is classified as solid.
    DrawWhole(board, x, y, size, UpperTiles[n].Position, false);
  }
}
