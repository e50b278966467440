#include "data/LD_MapGenerator.h"

#include <algorithm>
#include <utility>

#include "data/LD_MapTree.h"
#include "platform/Random.h"

// --- Shape tables ----------------------------------------------------------------------------

namespace {

constexpr int ComputeShape(int m) {
  const int ul = m & nbUpperLeft ? 1 : 0, ur = m & nbUpperRight ? 1 : 0;
  const int lr = m & nbLowerRight ? 1 : 0, ll = m & nbLowerLeft ? 1 : 0;
  const bool l = m & nbLeft, a = m & nbAbove, r = m & nbRight, b = m & nbBelow;
  const int edges = (l ? 1 : 0) | (a ? 2 : 0) | (r ? 4 : 0) | (b ? 8 : 0);
  switch (edges) {
    case 0: return m & 15;
    case 1: return 16 + ur + 2 * lr;
    case 2: return 20 + lr + 2 * ll;
    case 4: return 24 + ll + 2 * ul;
    case 8: return 28 + ul + 2 * ur;
    case 1 | 4: return 32;
    case 2 | 8: return 33;
    case 1 | 2: return 34 + lr;
    case 2 | 4: return 36 + ll;
    case 4 | 8: return 38 + ul;
    case 8 | 1: return 40 + ur;
    case 1 | 2 | 4: return 42;
    case 1 | 2 | 8: return 43;
    case 1 | 4 | 8: return 44;
    case 2 | 4 | 8: return 45;
    default: return 46;
  }
}

struct TShapeTables {
  std::array<uint8_t, 256> shapeOfMask{};
  std::array<uint8_t, 50> maskOfShape{};
};

constexpr TShapeTables MakeShapeTables() {
  TShapeTables tables;
  for (int m = 0; m < 256; ++m) {
    tables.shapeOfMask[m] = static_cast<uint8_t>(ComputeShape(m));
    tables.maskOfShape[tables.shapeOfMask[m]] = static_cast<uint8_t>(m);  // the largest wins
  }
  return tables;
}

constexpr TShapeTables kShapes = MakeShapeTables();
static_assert(kShapes.maskOfShape[16] == 25 && kShapes.maskOfShape[32] == 95 && kShapes.maskOfShape[46] == 255 &&
              kShapes.maskOfShape[47] == 0);

// The eight neighbours in the order of their bits (bit i is 1 << i).
constexpr int kNeighbourDx[8] = {-1, 1, 1, -1, -1, 0, 1, 0};
constexpr int kNeighbourDy[8] = {-1, -1, 1, 1, 0, -1, 0, 1};
enum { kUL, kUR, kLR, kLL, kL, kA, kR, kB };

// Tiles of 5000 and above carry no shape.
constexpr int kPlainTileBase = 5000;

// The kind of a stored tile id for shape fitting: the kinds 0 to 17 that have shapes, and 18 for
// every other id (plain tiles, upper tiles and ids past the autotiles). Inline, as TileKind,
// because fitting asks it for every neighbour.
inline int ShapeKind(int id) {
  if (id < 3000) return id / 1000;
  if (id < 4000) return std::min((id - 3000) / 50 + 3, 18);
  if (id < 4600) return (id - 4000) / 50 + 6;
  return 18;
}

int WrapAxis(int value, int size, bool loops) {
  if (!loops || size <= 0) return value;
  value %= size;
  return value < 0 ? value + size : value;
}

}  // namespace

int ShapeOfMask(int Mask) { return kShapes.shapeOfMask[static_cast<size_t>(Mask & 255)]; }

int MaskOfShape(int Shape) { return Shape >= 0 && Shape < 50 ? kShapes.maskOfShape[static_cast<size_t>(Shape)] : 0; }

TGeneratorSettings TGeneratorSettings::Of(const TLcfMap& Map) {
  TGeneratorSettings s;
  s.Wide = Map.GeneratorWide;
  s.SizeX = Map.GeneratorSizeX;
  s.SizeY = Map.GeneratorSizeY;
  s.Border = Map.GeneratorBorder != 0;
  s.TallWalls = Map.GeneratorTallWalls != 0;
  s.FloorB = Map.GeneratorFloorB != 0;
  s.FloorC = Map.GeneratorFloorC != 0;
  s.ObjectB = Map.GeneratorObjectB != 0;
  s.ObjectC = Map.GeneratorObjectC != 0;
  return s;
}

TLcfMapGenerator::TLcfMapGenerator(TLcfMapLayer& Layer, const TSimilarAutotile& Similar)
    : layer_(Layer), width_(Layer.Width), height_(Layer.Height) {
  std::array<int, 18> similar;
  for (int kind = 0; kind < 18; ++kind) similar[static_cast<size_t>(kind)] = Similar ? Similar(kind) : -1;
  // A neighbour joins a cell of its own kind, a cell of the kind it looks like, and water or
  // animated tiles join each other; a cell outside the layer never differs.
  for (int kind = 0; kind < 18; ++kind)
    for (int other = -1; other <= 18; ++other) {
      bool joins = other < 0 || other == kind || (kind < 6 && other < 6) ||
                   (other < 18 && similar[static_cast<size_t>(other)] == kind);
      differs_[static_cast<size_t>(kind)][static_cast<size_t>(other + 1)] = !joins;
    }
}

// --- Painting --------------------------------------------------------------------------------

int TLcfMapGenerator::KindAt(int X, int Y) const {
  X = WrapAxis(X, width_, layer_.LoopX);
  Y = WrapAxis(Y, height_, layer_.LoopY);
  return Inside(X, Y) ? ShapeKind(layer_.Cells[Index(X, Y)]) : -1;
}

void TLcfMapGenerator::FitAutotile(int X, int Y, int Mask, int Tile) {
  if (!Inside(X, Y) || Tile < 0 || Tile > 0xFFFF) return;
  if (Tile >= kPlainTileBase) {
    // A plain tile is its own kind's only id.
    SetFitted(X, Y, Tile);
    return;
  }
  if (Tile % 50 == 49) Tile -= 49;
  const int kind = TileKind(Tile);
  int fitted = KindTile(kind);
  if (fitted < kPlainTileBase) {
    // Only the neighbours inside the mask matter, except for water, whose edges read all four
    // sides.
    const bool water = kind < 3;
    const bool interior = X > 0 && Y > 0 && X < width_ - 1 && Y < height_ - 1;
    int kinds[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int bits = 0;
    for (int i = 0; i < 8; ++i) {
      if (!water && !(Mask & (1 << i))) continue;
      const int nx = X + kNeighbourDx[i], ny = Y + kNeighbourDy[i];
      kinds[i] = interior ? ShapeKind(layer_.Cells[Index(nx, ny)]) : KindAt(nx, ny);
      if (differs_[static_cast<size_t>(kind)][static_cast<size_t>(kinds[i] + 1)]) bits |= 1 << i;
    }
    const int oldBits = MaskOfShape(Tile % 50);
    const int mask = (bits & Mask) | (oldBits & ~Mask & 255);
    fitted += ShapeOfMask(mask);
    if (water) {
      bool side[8];
      for (int i = 0; i < 8; ++i) {
        if (kind == 2)
          side[i] = kinds[i] < 2;  // shallower water or the layer's edge
        else if (i >= kL)
          side[i] = kinds[i] == 2;
        else
          side[i] = !(mask & (1 << i));
      }
      const int corners = (side[kUL] && side[kA] && side[kL] ? 1 : 0) + (side[kUR] && side[kA] && side[kR] ? 2 : 0) +
                          (side[kLL] && side[kB] && side[kL] ? 4 : 0) + (side[kLR] && side[kB] && side[kR] ? 8 : 0);
      fitted += 50 * corners;
    }
  }
  SetFitted(X, Y, fitted);
}

void TLcfMapGenerator::PaintCell(int X, int Y) { Paint(X, Y, Refits::All); }

void TLcfMapGenerator::Paint(int X, int Y, Refits Which) {
  // Each neighbour gets fresh bits only for the sides that face the painted cell.
  static constexpr struct {
    int dx, dy, mask;
  } kRefits[8] = {{-1, -1, 4}, {0, -1, 140}, {1, -1, 8}, {-1, 0, 70}, {1, 0, 25}, {-1, 1, 2}, {0, 1, 35}, {1, 1, 1}};
  X = WrapAxis(X, width_, layer_.LoopX);
  Y = WrapAxis(Y, height_, layer_.LoopY);
  FitAutotile(X, Y, 255, Brush);
  const size_t painted = Inside(X, Y) ? Index(X, Y) : 0;
  for (const auto& refit : kRefits) {
    const int nx = WrapAxis(X + refit.dx, width_, layer_.LoopX);
    const int ny = WrapAxis(Y + refit.dy, height_, layer_.LoopY);
    if (!Inside(nx, ny)) continue;
    const size_t index = Index(nx, ny);
    const uint16_t current = layer_.Cells[index];
    if (current >= kPlainTileBase) continue;  // a plain tile has no shape to refit
    if (Which == Refits::SkipFloorStillToPaint && index > painted && floorMap_[index] != 0) continue;
    FitAutotile(nx, ny, refit.mask, current);
  }
}

// --- Points ----------------------------------------------------------------------------------

namespace {
// An event on the first or last row or column is moved one cell inward.
int MoveInward(int value, int size) {
  if (value == 0) value = 1;
  if (value == size - 1) value -= 1;
  return value;
}
}  // namespace

void TLcfMapGenerator::CollectPoints(const TLcfEvent& Events, const TLcfMapStartPosition* Starts, int MapId,
                                     int ArrivalX, int ArrivalY) {
  const int events = Events.Count();
  const int count = events + (width_ + height_) / 100 + 5;
  points_.assign(static_cast<size_t>(count), {});
  for (int i = 0; i < events; ++i) {
    const TLcfEventItem& event = *Events.Items(i);
    // An event outside the map (damaged data) counts as standing on its nearest edge.
    const int x = std::clamp(event.X, 0, width_ - 1), y = std::clamp(event.Y, 0, height_ - 1);
    points_[static_cast<size_t>(i)] = {MoveInward(x, width_), MoveInward(y, height_)};
  }
  for (int i = events; i < count; ++i) {
    const int x = RandInt(width_ - 2) + 1;
    const int y = RandInt(height_ - 3) + 2;
    points_[static_cast<size_t>(i)] = {x, y};
  }
  if (Starts) {
    for (int vehicle = 1; vehicle <= 3; ++vehicle)
      if (Starts->MapId(vehicle) != 0 && Starts->MapId(vehicle) == MapId)
        points_[static_cast<size_t>(events + vehicle)] = {Starts->X(vehicle), Starts->Y(vehicle)};
  }
  if (ArrivalX >= 0) points_[static_cast<size_t>(events)] = {ArrivalX, ArrivalY};
  // Damaged data may put a point outside the map; it takes the nearest cell so that nothing is
  // drawn outside and every passage stays inside.
  for (TMapCell& point : points_) {
    point.X = std::clamp(point.X, 0, std::max(width_ - 1, 0));
    point.Y = std::clamp(point.Y, 0, std::max(height_ - 1, 0));
  }
  for (int i = 0; i < count; ++i)
    std::swap(points_[static_cast<size_t>(i)], points_[static_cast<size_t>(RandInt(count))]);
}

// --- Layers ----------------------------------------------------------------------------------

void TLcfMapGenerator::GenerateLayer(bool IsUpper, int Mode, const TGeneratorSettings& Settings,
                                     std::span<const uint16_t, 18> Tiles, const TLcfEvent& Events,
                                     const TLcfMapStartPosition* Starts, int MapId, int ArrivalX, int ArrivalY) {
  width_ = layer_.Width;
  height_ = layer_.Height;
  if (width_ <= 0 || height_ <= 0 || layer_.Cells.size() != static_cast<size_t>(width_) * height_) return;
  CollectPoints(Events, Starts, MapId, IsUpper ? -1 : ArrivalX, IsUpper ? -1 : ArrivalY);
  if (IsUpper)
    GenerateUpper(Mode, Settings, Tiles);
  else
    GenerateLower(Mode, Settings, Tiles);
}

void TLcfMapGenerator::GenerateUpper(int Mode, const TGeneratorSettings& Settings, TTiles Tiles) {
  const uint16_t empty = layer_.EmptyTile;
  std::fill(layer_.Cells.begin(), layer_.Cells.end(), empty);
  floorMap_.assign(layer_.Cells.size(), 0);
  if (Mode != gmOpenCave) return;
  for (const TMapCell& point : points_) SetFloor(point.X, point.Y, 1);

  // The gate tiles of each object: a taken cell at (k + 1, j), (k, j + 1), (k + 1, j + 1) blocks
  // the object only when its gate tile is not empty.
  static constexpr int kGates[3][3] = {{6, 7, 8}, {11, 12, 13}, {14, 15, 16}};
  bool gated[3][3];
  for (int object = 0; object < 3; ++object)
    for (int i = 0; i < 3; ++i) gated[object][i] = Tiles[static_cast<size_t>(kGates[object][i])] != empty;
  const int firstRow = Settings.TallWalls ? 2 : 1;
  const size_t row = static_cast<size_t>(width_);
  bool place = false;  // shared by the three objects and kept from cell to cell
  for (int j = firstRow; j <= height_ - 3; ++j) {
    for (int k = 1; k <= width_ - 3; ++k) {
      // The four cells of a 2 x 2 object at (k, j), all inside the layer.
      const size_t cells[4] = {Index(k, j), Index(k, j) + 1, Index(k, j) + row, Index(k, j) + row + 1};
      for (int object = 0; object < 3; ++object) {
        if (object == 0)
          place = RandInt(32) == 0;
        else if (object == 1 && Settings.ObjectB)
          place = RandInt(64) == 0;
        else if (object == 2 && Settings.ObjectC)
          place = RandInt(128) == 0;
        if (floorMap_[cells[0]] != 0) place = false;
        for (int i = 0; i < 3; ++i)
          if (floorMap_[cells[i + 1]] != 0 && gated[object][i]) place = false;
        if (!place) continue;
        for (int i = 0; i < 4; ++i) {
          const uint16_t tile = Tiles[static_cast<size_t>(gtObjectA + 4 * object + i)];
          layer_.Cells[cells[i]] = tile;
          floorMap_[cells[i]] = tile;
        }
      }
    }
  }
}

void TLcfMapGenerator::GenerateLower(int Mode, const TGeneratorSettings& Settings, TTiles Tiles) {
  floorMap_.assign(layer_.Cells.size(), 0);
  std::fill(layer_.Cells.begin(), layer_.Cells.end(), Tiles[gtRock]);
  const int floor = Tiles[gtFloor];
  switch (Mode) {
    case gmCorridors: CorridorChain(floor); break;
    case gmRooms: Rooms(Settings, floor); break;
    case gmMaze: Maze(Settings, floor); break;
    case gmOpenCave:
      for (int y = Settings.TallWalls ? 2 : 1; y < height_; ++y)
        for (int x = 1; x < width_; ++x) SetFloor(x, y, floor);
      break;
    default: break;  // only the clearings around the points
  }
  CommonLowerSteps(Settings, Tiles);
}

void TLcfMapGenerator::CommonLowerSteps(const TGeneratorSettings& Settings, TTiles Tiles) {
  const int floor = Tiles[gtFloor];
  FillWithRock(Tiles[gtRock]);

  if (Settings.Wide > 0) {
    // Passages grow by one cell to the left, then by one upward.
    for (int y = 1; y < height_; ++y)
      for (int x = 1; x <= width_ - 2; ++x)
        if (int right = Floor(x + 1, y)) SetFloor(x, y, right);
    for (int y = 1; y <= height_ - 2; ++y)
      for (int x = 1; x < width_; ++x)
        if (int below = Floor(x, y + 1)) SetFloor(x, y, below);
  }
  for (const TMapCell& point : points_)
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (dx != 0 || dy != 0) SetFloor(point.X + dx, point.Y + dy, floor);
  if (Settings.Border) {
    for (int x = 0; x < width_; ++x) {
      SetFloor(x, 0, 0);
      SetFloor(x, height_ - 1, 0);
    }
    for (int y = 0; y < height_; ++y) {
      SetFloor(0, y, 0);
      SetFloor(width_ - 1, y, 0);
    }
  }
  for (const TMapCell& point : points_) SetFloor(point.X, point.Y, floor);

  const int floorB = Settings.FloorB ? Tiles[gtFloorB] : floor;
  const int floorC = Settings.FloorC ? Tiles[gtFloorC] : floor;
  for (uint16_t& cell : floorMap_) {
    if (cell != floor) continue;
    const int roll = RandInt(16);
    if (roll >= 1 && roll <= 3)
      cell = static_cast<uint16_t>(floorB);
    else if (roll == 4)
      cell = static_cast<uint16_t>(floorC);
  }
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      if (int tile = Floor(x, y)) {
        // A cell still to be painted here gets a full fit that reads only its neighbours' kinds,
        // which refits never change: refitting it now would be undone.
        Brush = tile;
        Paint(x, y, Refits::SkipFloorStillToPaint);
      }
  PaintWalls(Settings, Tiles);
}

void TLcfMapGenerator::FillWithRock(int Rock) {
  // Painting rock on every cell of a layer of rock, row by row, changes no cell's kind, so each
  // cell ends as its own fit among neighbours of its kind (later refits keep that shape): one fit
  // per cell gives the same layer as painting every cell in turn.
  Brush = Rock;
  const int kind = TileKind(Rock < kPlainTileBase && Rock % 50 == 49 ? Rock - 49 : Rock);
  if (kind == 2) {
    // Deep water takes edge pieces where the layer ends.
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) FitAutotile(x, y, 255, Rock);
    return;
  }
  // Among neighbours of its own kind a tile takes shape 0 and no water edges.
  std::fill(layer_.Cells.begin(), layer_.Cells.end(), static_cast<uint16_t>(KindTile(kind)));
}

void TLcfMapGenerator::PaintWalls(const TGeneratorSettings& Settings, TTiles Tiles) {
  const int floor = Tiles[gtFloor];
  for (int y = 1; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      if (Floor(x, y) == 0 || Floor(x, y - 1) != 0) continue;
      const bool twoAbove = y >= 2;
      int face = twoAbove && Floor(x, y - 2) != 0 ? floor : Tiles[gtWall];
      int top = -1;  // the tile of (x, y - 2), when it gets one
      if (Settings.TallWalls && twoAbove && Floor(x, y - 2) == 0) {
        if (y >= 3 && Floor(x, y - 3) != 0)
          face = top = floor;  // a one-cell gap between floors is filled
        else
          top = Tiles[gtUpperWall];
      }
      Brush = face;
      PaintCell(x, y - 1);
      if (top >= 0) {
        Brush = top;
        PaintCell(x, y - 2);
      }
    }
  }
}

// --- Passages --------------------------------------------------------------------------------

void TLcfMapGenerator::CorridorChain(int FloorTile) {
  TMapCell start = points_[0];
  for (size_t j = 0; j + 1 < points_.size(); ++j) {
    const TMapCell target = points_[j + 1];
    int kind = 1;
    if (start.X != target.X && start.Y != target.Y && RandInt(2) == 1) kind = 2;
    start = Corridor(start, target, kind, FloorTile);
  }
}

TMapCell TLcfMapGenerator::Corridor(TMapCell From, TMapCell To, int Kind, int FloorTile) {
  const int x0 = From.X, y0 = From.Y, x1 = To.X, y1 = To.Y;
  TMapCell branch = To;
  auto column = [&](int x) {
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y) SetFloor(x, y, FloorTile);
  };
  if (Kind == 1) {
    // A random cell of the row becomes the start of the next corridor.
    const int row = x0 < x1 ? y0 : y1;
    for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) {
      SetFloor(x, row, FloorTile);
      if (RandInt(16) == 15) branch = {x, row};
    }
    column(x0 < x1 ? x1 : x0);
  } else {
    const int row = x0 < x1 ? y1 : y0;
    for (int x = std::max(x0, x1); x >= std::min(x0, x1); --x) SetFloor(x, row, FloorTile);
    column(x0 < x1 ? x0 : x1);
  }
  return branch;
}

void TLcfMapGenerator::Rooms(const TGeneratorSettings& Settings, int FloorTile) {
  pathMap_.assign(layer_.Cells.size(), kUntouched);
  for (size_t j = 0; j + 1 < points_.size(); ++j)
    RoomPath(points_[j], points_[j + 1], 30000 + static_cast<int>(j), Settings);
  for (size_t j = 0; j < points_.size(); ++j) Room(points_[j], 30000 + static_cast<int>(j), Settings);
  for (size_t i = 0; i < pathMap_.size(); ++i)
    if (pathMap_[i] != kUntouched) floorMap_[i] = static_cast<uint16_t>(FloorTile);
}

void TLcfMapGenerator::RoomPath(TMapCell From, TMapCell To, int Mark, const TGeneratorSettings& Settings) {
  auto visit = [&](int x, int y) {
    if (!Inside(x, y)) return;
    const int32_t held = pathMap_[Index(x, y)];
    if (held != kUntouched && held != Mark) Room({x, y}, Mark, Settings);  // paths cross in a room
    pathMap_[Index(x, y)] = Mark;
  };
  const int stepX = From.X < To.X ? 1 : -1;
  for (int x = From.X; x != To.X; x += stepX) visit(x, From.Y);
  const int stepY = From.Y < To.Y ? 1 : -1;
  for (int y = From.Y; y != To.Y; y += stepY) visit(To.X, y);
}

void TLcfMapGenerator::Room(TMapCell Centre, int Mark, const TGeneratorSettings& Settings) {
  // 64-bit so that no room size setting can overflow.
  const int64_t halfX = Settings.SizeX / 2, halfY = Settings.SizeY / 2;
  const int64_t left = std::max<int64_t>(0, Centre.X - (RandInt(2) + halfX));
  const int64_t top = std::max<int64_t>(0, Centre.Y - (RandInt(2) + halfY));
  const int64_t right = std::min<int64_t>(Centre.X + RandInt(2) + halfX, width_ - 1);
  const int64_t bottom = std::min<int64_t>(Centre.Y + RandInt(2) + halfY, height_ - 1);
  for (int64_t y = top; y <= bottom; ++y)
    for (int64_t x = left; x <= right; ++x) pathMap_[Index(static_cast<int>(x), static_cast<int>(y))] = Mark;
}

void TLcfMapGenerator::Maze(const TGeneratorSettings& Settings, int FloorTile) {
  auto ring = [&](int value) {
    for (int y = 0; y < height_; ++y) {
      SetFloor(0, y, value);
      SetFloor(width_ - 1, y, value);
    }
    for (int x = 0; x < width_; ++x) {
      SetFloor(x, 0, value);
      SetFloor(x, height_ - 1, value);
    }
  };
  // The ring stops the walks at the edge of the map.
  ring(FloorTile);
  const int vertical = Settings.Wide > 0 ? (Settings.TallWalls ? 6 : 5) : (Settings.TallWalls ? 8 : 6);
  for (int y = 1; y < height_ - 1; y += vertical) {
    RandomWalk({1, y}, 1, vertical, FloorTile);
    RandomWalk({(width_ - 2) / 4 * 4 + 1, y}, 3, vertical, FloorTile);
  }
  for (int x = 1; x < width_ - 1; x += 4) {
    RandomWalk({x, 1}, 2, vertical, FloorTile);
    RandomWalk({x, (height_ - 2) / 4 * 4 + 1}, 0, vertical, FloorTile);
  }
  CorridorChain(FloorTile);
  ring(0);
}

void TLcfMapGenerator::RandomWalk(TMapCell Start, int Direction, int VerticalStep, int FloorTile) {
  static constexpr int kDx[4] = {0, 1, 0, -1}, kDy[4] = {-1, 0, 1, 0};  // up, right, down, left
  int back = (Direction + 2) % 4;
  TMapCell cell = Start;
  // Every step but the last sets at least one new cell, so a walk ends within the map's cell count;
  // the bound only matters when the floor tile is 0 and marks nothing.
  const int64_t maxSteps = static_cast<int64_t>(width_) * height_ + 1;
  for (int64_t step = 0; step < maxSteps; ++step) {
    int r = RandInt(8);
    if (r > 3) r = Direction;
    if (r == back) r = (r + 1) % 4;
    if (step == 0 && r != Direction) return;
    back = (r + 2) % 4;
    const int length = kDx[r] != 0 ? 4 : VerticalStep;
    for (int i = 0; i < length; ++i) {
      if (!Inside(cell.X, cell.Y) || Floor(cell.X, cell.Y) != 0) return;
      SetFloor(cell.X, cell.Y, FloorTile);
      cell.X += kDx[r];
      cell.Y += kDy[r];
    }
  }
}

// --- Whole map -------------------------------------------------------------------------------

void GenerateMapLayers(TLcfMap& Map, const TLcfMapStartPosition* Starts, int ArrivalX, int ArrivalY,
                       const TSimilarAutotile& Similar) {
  const TGeneratorSettings settings = TGeneratorSettings::Of(Map);
  const std::span<const uint16_t, 18> tiles(Map.GeneratorTiles);
  TLcfMapGenerator upper(Map.Upper, Similar);
  upper.GenerateLayer(true, Map.GeneratorMode, settings, tiles, Map.Events, Starts, Map.Id, -1, -1);
  TLcfMapGenerator lower(Map.Lower, Similar);
  lower.GenerateLayer(false, Map.GeneratorMode, settings, tiles, Map.Events, Starts, Map.Id, ArrivalX, ArrivalY);
}
