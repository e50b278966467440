#pragma once
// LD_MapGenerator: the random dungeon generator. A map unit whose Generate flag is set gets both of
// its layers rebuilt each time the party enters it: rock, wall faces and floor on the lower layer,
// with passages joining the map's events, the vehicles' start cells and the party's arrival cell,
// and, in the open-cave mode, scattered 2 x 2 objects on the upper layer.
//
// Every random draw comes from RandInt in a fixed order, so a run after SeedRandom(n) always gives
// the same map. Nothing is written back to the map file.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "data/LD_Map.h"

class TLcfMapStartPosition;

// The similar-autotile kind of tile kind `Kind` (0 to 17) in the map's tileset, -1 when it has
// none; the map's tileset graphic answers it. An empty function counts every kind as having none.
using TSimilarAutotile = std::function<int(int Kind)>;

// Neighbour bits of a cell for the shape tables; a set bit means that neighbour differs.
enum TNeighbourBit : int {
  nbUpperLeft = 1,
  nbUpperRight = 2,
  nbLowerRight = 4,
  nbLowerLeft = 8,
  nbLeft = 16,
  nbAbove = 32,
  nbRight = 64,
  nbBelow = 128,
};

// The autotile shape (0 to 46) of a neighbour mask (0 to 255).
int ShapeOfMask(int Mask);
// The largest mask whose shape is `Shape` (0 to 49); 0 for the shapes 47 to 49 and any other value.
int MaskOfShape(int Shape);

// The generator modes of a map unit; any other value makes only the clearings around the points.
enum TGeneratorMode : int { gmCorridors = 0, gmRooms = 1, gmMaze = 2, gmOpenCave = 3 };

// The roles of the eighteen generator tiles of a map unit.
enum TGeneratorTile : int {
  gtRock = 0,
  gtWall = 1,
  gtUpperWall = 2,
  gtFloor = 3,
  gtFloorB = 4,
  gtFloorC = 5,
  gtObjectA = 6,   // 6 to 9: top-left, top-right, bottom-left, bottom-right
  gtObjectB = 10,  // 10 to 13
  gtObjectC = 14,  // 14 to 17
};

// The settings of a map unit that shape a run (chunks 48 to 56 of the map unit).
struct TGeneratorSettings {
  int Wide = 0;
  int SizeX = 4;
  int SizeY = 2;
  bool Border = true;
  bool TallWalls = true;
  bool FloorB = true;
  bool FloorC = true;
  bool ObjectB = true;
  bool ObjectC = true;

  static TGeneratorSettings Of(const TLcfMap& Map);
};

// A cell of a layer.
struct TMapCell {
  int X = 0;
  int Y = 0;
  bool operator==(const TMapCell&) const = default;
};

// One layer being generated or painted. Holds the working grids of a run; `Brush` is the tile that
// PaintCell writes.
class TLcfMapGenerator {
 public:
  // `Layer` is written in place; `Similar` is asked once per kind, here. Painting follows the
  // layer's size at construction or at the last GenerateLayer: resize the layer before either.
  TLcfMapGenerator(TLcfMapLayer& Layer, const TSimilarAutotile& Similar = {});

  // One run on the layer. `Tiles` are the map's eighteen generator tiles, `Events` its events,
  // `Starts` the map tree's start positions (nullptr: no vehicles) and `MapId` the map's id, which
  // picks the vehicles that start here. The arrival cell is the party's cell on the lower layer,
  // (-1, -1) for none. Points outside the layer are moved to its nearest cell.
  void GenerateLayer(bool IsUpper, int Mode, const TGeneratorSettings& Settings, std::span<const uint16_t, 18> Tiles,
                     const TLcfEvent& Events, const TLcfMapStartPosition* Starts, int MapId, int ArrivalX,
                     int ArrivalY);

  // Writes Brush into the cell and refits the shapes of water and autotiles around it. The cell and
  // its neighbours wrap on looping axes; cells outside the layer are skipped.
  void PaintCell(int X, int Y);
  // Fits tile `Tile` to the cell's neighbours: the neighbour bits inside `Mask` are taken fresh,
  // the others kept from the shape the tile already has. Nothing outside the layer.
  void FitAutotile(int X, int Y, int Mask, int Tile);

  // The points of the last run, after the shuffle: events, vehicles, arrival and random cells.
  const std::vector<TMapCell>& Points() const { return points_; }

  int Brush = 0;

 private:
  using TTiles = std::span<const uint16_t, 18>;

  void CollectPoints(const TLcfEvent& Events, const TLcfMapStartPosition* Starts, int MapId, int ArrivalX,
                     int ArrivalY);
  void GenerateUpper(int Mode, const TGeneratorSettings& Settings, TTiles Tiles);
  void GenerateLower(int Mode, const TGeneratorSettings& Settings, TTiles Tiles);
  void CommonLowerSteps(const TGeneratorSettings& Settings, TTiles Tiles);
  enum class Refits { All, SkipFloorStillToPaint };
  // PaintCell; the floor pass leaves out the refits of floor cells it paints later.
  void Paint(int X, int Y, Refits Which);
  void FillWithRock(int Rock);
  void PaintWalls(const TGeneratorSettings& Settings, TTiles Tiles);

  void CorridorChain(int FloorTile);
  TMapCell Corridor(TMapCell From, TMapCell To, int Kind, int FloorTile);
  void Rooms(const TGeneratorSettings& Settings, int FloorTile);
  void RoomPath(TMapCell From, TMapCell To, int Mark, const TGeneratorSettings& Settings);
  void Room(TMapCell Centre, int Mark, const TGeneratorSettings& Settings);
  void Maze(const TGeneratorSettings& Settings, int FloorTile);
  void RandomWalk(TMapCell Start, int Direction, int VerticalStep, int FloorTile);

  bool Inside(int X, int Y) const { return X >= 0 && Y >= 0 && X < width_ && Y < height_; }
  size_t Index(int X, int Y) const { return static_cast<size_t>(X) + static_cast<size_t>(Y) * width_; }
  // FloorMap at a cell; 0 outside the layer.
  int Floor(int X, int Y) const { return Inside(X, Y) ? floorMap_[Index(X, Y)] : 0; }
  void SetFloor(int X, int Y, int Value) {
    if (Inside(X, Y)) floorMap_[Index(X, Y)] = static_cast<uint16_t>(Value);
  }
  void SetFitted(int X, int Y, int Tile) {
    uint16_t& cell = layer_.Cells[Index(X, Y)];
    if (Tile != cell) cell = static_cast<uint16_t>(Tile);
  }
  // The tile kind at a cell, wrapped on looping axes; -1 outside.
  int KindAt(int X, int Y) const;

  TLcfMapLayer& layer_;
  int width_, height_;
  // [kind 0 to 17][neighbour's shape kind + 1]: whether the neighbour counts as differing.
  std::array<std::array<bool, 20>, 18> differs_{};
  std::vector<uint16_t> floorMap_;
  // The mark of the room path or room that reached each cell (mode 1). 32-bit with its own
  // untouched value, so that no mark of a map with thousands of events can meet it.
  static constexpr int32_t kUntouched = -1;
  std::vector<int32_t> pathMap_;
  std::vector<TMapCell> points_;
};

// Rebuilds both layers of `Map` from its generator settings, as the map state does when the party
// enters a map whose Generate flag is set: the upper layer first, then the lower layer with the
// party's arrival cell. `Starts` gives the vehicles' start cells (nullptr: none) and `Similar` the
// similar autotiles of the map's tileset.
void GenerateMapLayers(TLcfMap& Map, const TLcfMapStartPosition* Starts, int ArrivalX, int ArrivalY,
                       const TSimilarAutotile& Similar = {});
