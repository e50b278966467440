/*
 * Works out where both sides stand when placed automatically. PlacementGridFor picks a grid (top
 * row y, slope, depth) from the terrain table or from the formation. The two position functions
 * turn a side size and a place into a slot of the fraction tables. The depth fraction becomes an x
 * distance from the side's edge, and the height fraction a y offset down the slope. Layout decides
 * which edge each side stands at, and whether places alternate between both edges.
 */
#include "scenes/BattlePlacement.h"

#include <algorithm>
#include <cmath>

#include "data/DataBaseObj.h"
#include "data/LD_Ground.h"

namespace {

// Each table row is one side size and each column a place within it; entries a row does not list
// are zero.
constexpr int kMaxPlaces = 8;
using TFractions = double[kMaxPlaces][kMaxPlaces];

// Depth fractions by side size (row n - 1) and place.
constexpr TFractions kDepth = {
    {0.5},
    {0, 1},
    {0, 0.5, 1},
    {0, 0.33, 0.66, 1},
    {0, 0.25, 0.5, 0.75, 1},
    {0, 0, 0.5, 0.5, 1, 1},
    {0, 0.25, 0.33, 0.5, 0.66, 0.75, 1},
    {0, 0, 0.33, 0.33, 0.66, 0.66, 1, 1},
};
// Height fractions of the monsters.
constexpr TFractions kMonsterHeight = {
    {0.5},
    {0, 1},
    {0, 1, 0.5},
    {0, 0.75, 0.25, 1},
    {0, 0.5, 1, 0.25, 0.75},
    {0, 0.4, 0.8, 0.2, 0.6, 1},
    {0, 0.33, 0.66, 1, 0.25, 0.5, 1},
    {0, 0.28, 0.56, 0.84, 0.14, 0.42, 0.7, 0.98},
};
// Height fractions when both sides stand on both sides of the screen.
constexpr TFractions kBothSidesHeight = {
    {0.5},
    {0.5, 0.5},
    {0, 0.5, 1},
    {0, 0, 1, 1},
    {0, 0.33, 0.5, 0.66, 1},
    {0, 0, 0.5, 0.5, 1, 1},
    {0, 0.25, 0.33, 0.5, 0.66, 0.75, 1},
    {0, 0, 0.33, 0.33, 0.66, 0.66, 1, 1},
};
// Monster x offsets in pixels.
constexpr int kMonsterShift[kMaxPlaces][kMaxPlaces] = {
    {0},
    {24, 0},
    {48, 48, 0},
    {48, 48, 0, 0},
    {56, 56, 56, 8, 8},
    {56, 56, 56, 8, 8, 0},
    {64, 64, 64, 64, 16, 16, 16},
    {64, 64, 64, 64, 16, 16, 16, 16},
};

// Side sizes beyond the tables use the last row; places beyond the size the last place.
struct TSlot {
  int row, place;
};
// Example: Count 10, Place 9 gives row 7, place 7; Count 0 gives row 0; Place -1 gives place 0, so
// indexing never leaves the tables.
TSlot SlotOf(int Count, int Place) {
  const int row = std::clamp(Count, 1, kMaxPlaces) - 1;
  return {row, std::clamp(Place, 0, row)};
}

double Fraction(const TFractions& table, TSlot s) { return table[s.row][s.place]; }
// The clamp keeps the value inside int range before the cast.
int Trunc(double v) { return static_cast<int>(std::trunc(std::clamp(v, -1e9, 1e9))); }
// Sides = 1, -1, 1, -1 ...; Columns = -1, 1, -1, 1 ...
int SideOf(int place) { return place % 2 == 0 ? 1 : -1; }
int ColumnOf(int place) { return -SideOf(place); }

}  // namespace

TPlacementGrid PlacementGridFor(int TerrainId, int Formation) {
  // The terrain's grid is used only for a positive id, with the terrain table loaded and holding
  // that id; in every other case the formation decides.
  if (TerrainId > 0 && LcfGround)
    if (const TLcfGroundItem* ground = LcfGround->ItemById(TerrainId))
      return {ground->GridTop, ground->GridSlope, ground->GridDepth};
  if (Formation == 2) return {132, 196, 24000};
  return {112, 392, 16000};
}

// Worked example, standard grid (Top 112, Slope 392, Depth 16000), Count 4, Place 1, Row 0, normal
// layout: fraction 0.33, far = trunc(16 * 0.67) = 10, x = 296 - 24 - 10 = 262, sin(0.392) is about
// 0.382, y = 112 + trunc(45.84 * 0.33) - 24 = 103.
TPoint AutoActorPosition(const TPlacementGrid& Grid, int Layout, int Count, int Place, int Row) {
  const TSlot s = SlotOf(Count, Place);
  const double depth = Grid.Depth / 1000.0;
  const double slope = std::sin(Grid.Slope / 1000.0);
  const int r = Row == 0 ? 24 : 0;
  const int far = Trunc(depth * (1 - Fraction(kDepth, s)));
  int x;
  if (Layout == blBackAttack) {
    x = far - r + 48;
  } else if (Layout == blSurround && SideOf(Place) < 0) {
    x = far + 24 + r;
  } else if (Layout == blPincer) {
    x = 172 - r;
  } else {
    x = 296 - r - far;
  }
  // Only the surround uses the both-sides heights; every other layout reuses the depth fraction,
  // so actors step down the slope as they step back.
  const double height = Layout == blSurround ? Fraction(kBothSidesHeight, s) : Fraction(kDepth, s);
  return {x, Grid.Top + Trunc(slope * 120 * height) - 24};
}

// Worked example, standard grid, normal layout, Count 3, Place 2, HalfWidth 20, HalfHeight 16:
// depth fraction 1 gives far 0, shift 0, x = 20; height fraction 0.5 gives y = 112 + trunc(22.92)
// - 16 = 118.
TPoint AutoMonsterPosition(const TPlacementGrid& Grid, int Layout, int Count, int Place, int HalfWidth, int HalfHeight,
                           bool OnTerrain) {
  const TSlot s = SlotOf(Count, Place);
  const double depth = Grid.Depth / 1000.0;
  const double slope = std::sin(Grid.Slope / 1000.0);
  const int far = Trunc(depth * (1 - Fraction(kDepth, s)));
  const int shift = kMonsterShift[s.row][s.place];
  int x;
  if (Layout == blBackAttack) {
    x = 320 - far - shift - HalfWidth;
  } else if (Layout == blSurround) {
    // Surrounded monsters stand in the middle: even places at x 144, odd places at x 176, whatever
    // their width.
    x = ColumnOf(Place) * 16 + 160;
  } else if (Layout == blPincer) {
    // In a pincer, odd places stand on the left and even places on the right, each measured inward
    // from its own edge.
    x = SideOf(Place) < 0 ? far + HalfWidth + 16 : 304 - far - HalfWidth;
  } else {
    x = far + shift + HalfWidth;
  }
  const double height = Layout == blPincer && OnTerrain ? Fraction(kBothSidesHeight, s) : Fraction(kMonsterHeight, s);
  return {x, Grid.Top + Trunc(slope * 120 * height) - HalfHeight};
}
