#pragma once
// BattlePlacement: where both sides of a battle stand when they are placed automatically: a grid
// from the terrain (or, without one, from the battle's formation) and fraction tables by the
// number of battlers on the side and each one's place among them.
//
// Positions are the centres of the battlers' pictures in pixels of the 320 x 240 board.

#include "battle/BattleSides.h"
#include "graphics/TesselSheet.h"

// The grid of automatic placement: the top row's y, the slope of the rows (thousandths of a
// radian) and the depth of the columns (thousandths of a pixel).
struct TPlacementGrid {
  int Top = 120;
  int Slope = 392;
  int Depth = 16000;
};

// The terrain's grid (terrain ids the table lacks fall back to the formation), or the
// formation's: 2 the wider grid, any other value the standard one.
TPlacementGrid PlacementGridFor(int TerrainId, int Formation);

// An actor of a party of `Count` members at party position `Place` (0-based); `Row` 0 is the
// front row, which stands 24 pixels further forward.
TPoint AutoActorPosition(const TPlacementGrid& Grid, int Layout, int Count, int Place, int Row);

// A monster among `Count` monsters on the side at place `Place`, its picture `HalfWidth` and
// `HalfHeight` in size; `OnTerrain`: the battle has a terrain (the pincer then uses the
// both-sides heights). y is before the clamp that keeps the picture on screen.
TPoint AutoMonsterPosition(const TPlacementGrid& Grid, int Layout, int Count, int Place, int HalfWidth, int HalfHeight,
                           bool OnTerrain);
