/*
 * Maps a face cell number to its pixel corner.
 */
#include "graphics/FaceSet.h"

std::optional<TPoint> FaceCellOrigin(int Index) {
  if (Index < 0 || Index >= kFaceCellCount) return std::nullopt;
  return TPoint{(Index % 4) * kFaceCellSize, (Index / 4) * kFaceCellSize};
}
