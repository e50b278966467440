#pragma once
// Face sets: pictures of 48 x 48 faces in a grid of four columns, four rows in a face set of
// the usual size. The database, the actors and the save headers name a face by its picture and
// its cell number, 0 to 15.

#include <optional>

#include "graphics/TesselSheet.h"

// The side of a face cell in pixels.
inline constexpr int kFaceCellSize = 48;
// The number of cells of a face set.
inline constexpr int kFaceCellCount = 16;

// The top-left corner of cell `Index` in its face set; nothing for a cell outside 0 to 15, which
// shows no face (a number read from a file may be anything).
std::optional<TPoint> FaceCellOrigin(int Index);
