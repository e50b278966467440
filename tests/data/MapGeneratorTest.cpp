// The map generator: shape fitting of water and autotiles, the points that passages join, the four
// modes with their settings, damaged settings, and seeded fixture dungeons kept as golden layer
// dumps and pictures.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapGenerator.h"
#include "data/LD_MapTree.h"
#include "platform/Random.h"

namespace fs = std::filesystem;

namespace {

// --- Helpers ---------------------------------------------------------------------------------

// Rock is an autotile so that its shapes are fitted; the rest are plain tiles, kept as they are.
constexpr int kRock = 4400, kWall = 5025, kUpperWall = 5026, kFloor = 5036, kFloorB = 5039, kFloorC = 5040;
// The generator takes its ids by position in this array, indexed by the gt constants used further
// down. Later slots hold upper-layer object ids, from 10048 up.
constexpr std::array<uint16_t, 18> kTiles = {kRock, kWall, kUpperWall, kFloor, kFloorB, kFloorC, 10048, 10048, 10048,
                                             10048, 10049, 10049,      10049,  10049,   10050,   10051, 10052, 10053};

// Any of the three floor ids counts, since the generator picks floor variants at random.
bool IsFloor(int tile) { return tile == kFloor || tile == kFloorB || tile == kFloorC; }

// A lone layer filled with one tile, with the loop flags set after Resize.
TLcfMapLayer MakeLayer(int width, int height, int fill, bool loopX = false, bool loopY = false) {
  TLcfMapLayer layer(0, nullptr);
  layer.Resize(width, height);
  std::fill(layer.Cells.begin(), layer.Cells.end(), static_cast<uint16_t>(fill));
  layer.LoopX = loopX;
  layer.LoopY = loopY;
  return layer;
}

void Paint(TLcfMapGenerator& painter, int x, int y, int tile) {
  // Brush is held by the painter between calls, so it is set before each PaintCell.
  painter.Brush = tile;
  painter.PaintCell(x, y);
}

// Runs the generator on the lower layer of a fresh map of that size; returns its points.
struct LowerRun {
  std::vector<TMapCell> points;
  std::vector<uint16_t> cells;
};

// Adds one event per given cell and seeds the random source so runs repeat. It then generates only
// the lower layer, with no vehicle starts; the arrival cell defaults to none.
LowerRun RunLower(int width, int height, int mode, const TGeneratorSettings& settings,
                  const std::vector<TMapCell>& events = {}, int seed = 7, TMapCell arrival = {-1, -1}) {
  TLcfMap map;
  map.Width = width;
  map.Height = height;
  map.Lower.Resize(width, height);
  for (const TMapCell& cell : events) {
    TLcfEventItem& event = map.Events.Append();
    event.X = cell.X;
    event.Y = cell.Y;
  }
  SeedRandom(static_cast<uint32_t>(seed));
  TLcfMapGenerator generator(map.Lower);
  // The arrival cell, when inside the map, joins the points.
  generator.GenerateLayer(false, mode, settings, kTiles, map.Events, nullptr, 1, arrival.X, arrival.Y);
  return {generator.Points(), map.Lower.Cells};
}

// Whether a cell may be floor because of the points: the clearing around each point, and the gaps
// of up to two rows that the wall step fills between floor cells of one column.
bool NearPoint(const std::vector<TMapCell>& points, int x, int y) {
  // A cell counts if it is within one column and three rows of a point. A point at (5, 5) allows
  // floor from (4, 2) to (6, 8).
  for (const TMapCell& p : points)
    if (std::abs(p.X - x) <= 1 && std::abs(p.Y - y) <= 3) return true;
  return false;
}

// A multiset, so two points on one cell are counted twice.
std::multiset<std::pair<int, int>> AsSet(const std::vector<TMapCell>& points) {
  std::multiset<std::pair<int, int>> set;
  for (const TMapCell& p : points) set.insert({p.X, p.Y});
  return set;
}

// Whether every one of `targets` can be reached from the first through floor cells, four ways.
bool JoinedByFloor(const TLcfMapLayer& layer, const std::vector<TMapCell>& targets) {
  // Breadth-first search from the first target, which is marked seen even if it is not floor.
  // targets must not be empty, since front() is read.
  std::vector<bool> seen(layer.Cells.size(), false);
  std::deque<TMapCell> queue{targets.front()};
  seen[static_cast<size_t>(targets.front().X + targets.front().Y * layer.Width)] = true;
  while (!queue.empty()) {
    TMapCell cell = queue.front();
    queue.pop_front();
    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      const int x = cell.X + dx, y = cell.Y + dy;
      if (x < 0 || y < 0 || x >= layer.Width || y >= layer.Height) continue;
      const size_t index = static_cast<size_t>(x + y * layer.Width);
      // Non-floor cells stop the search. The bounds check above keeps it from wrapping, even on a
      // looping layer.
      if (seen[index] || !IsFloor(layer.Cells[index])) continue;
      seen[index] = true;
      queue.push_back({x, y});
    }
  }
  for (const TMapCell& target : targets)
    if (!seen[static_cast<size_t>(target.X + target.Y * layer.Width)]) return false;
  return true;
}

// --- Shape tables and painting ---------------------------------------------------------------

TEST(MapGeneratorShapes, MaskToShapeFollowsTheDifferingEdges) {
  struct Case {
    int mask, shape;
  };
  // Bits 1 to 8 are the corners, as the loop below treats them, and 16 to 128 the edges. Each set
  // bit marks a neighbour that differs.
  const Case cases[] = {
      {0, 0},
      {15, 15},
      {16, 16},
      {16 | 2, 17},
      {16 | 4, 18},
      {32, 20},
      {32 | 8, 22},
      {64 | 1, 26},
      {128 | 2, 30},
      {16 | 64, 32},
      {32 | 128 | 15, 33},
      {16 | 32 | 4, 35},
      {32 | 64 | 8, 37},
      {64 | 128 | 1, 39},
      {128 | 16 | 2, 41},
      {16 | 32 | 64, 42},
      {16 | 32 | 128, 43},
      {16 | 64 | 128, 44},
      {32 | 64 | 128, 45},
      {240, 46},
  };
  for (const Case& c : cases) EXPECT_EQ(ShapeOfMask(c.mask), c.shape) << "mask " << c.mask;
  EXPECT_EQ(MaskOfShape(16), 25);
  EXPECT_EQ(MaskOfShape(32), 95);
  EXPECT_EQ(MaskOfShape(46), 255);
  // Anything outside shapes 0 to 46 gives mask 0, including -1 and 47 to 50.
  for (int shape : {47, 48, 49, -1, 50}) EXPECT_EQ(MaskOfShape(shape), 0) << shape;
  // Every shape's mask gives that shape back, with every corner that does not matter set.
  for (int shape = 0; shape <= 46; ++shape) {
    const int mask = MaskOfShape(shape);
    EXPECT_EQ(ShapeOfMask(mask), shape);
    for (int corner = 1; corner <= 8; corner <<= 1)
      if (!(mask & corner)) {
        // A corner left out of a shape's mask must matter: adding it has to give another shape.
        EXPECT_NE(ShapeOfMask(mask | corner), shape) << shape << " corner " << corner;
      }
  }
}

TEST(MapGeneratorPaint, AutotilesJoinTheirNeighboursAndRefitThem) {
  // An autotile id is the kind's base plus a shape. 4046 is base 4000 with shape 46, whose mask is
  // 255: every neighbour differs.
  TLcfMapLayer layer = MakeLayer(5, 5, 5000);
  TLcfMapGenerator painter(layer);
  Paint(painter, 2, 2, 4000);
  EXPECT_EQ(layer.GetCell(2, 2), 4046);  // alone among plain tiles
  EXPECT_EQ(layer.GetCell(1, 2), 5000);  // plain neighbours keep their id
  Paint(painter, 3, 2, 4000);
  // Shape 43 is mask 16|32|128, so bit 64, the right edge, now joins. The new cell's 45 is
  // 32|64|128, joined on its left through bit 16.
  EXPECT_EQ(layer.GetCell(2, 2), 4043);  // refitted: joined on the right only
  EXPECT_EQ(layer.GetCell(3, 2), 4045);
  Paint(painter, 1, 2, 4000);
  EXPECT_EQ(layer.GetCell(2, 2),
            4033);  // open left and right: above and below differ

  // A plain tile painted into autotiles keeps its id; the autotiles around it get edges.
  TLcfMapLayer field = MakeLayer(5, 5, 4000);
  TLcfMapGenerator fieldPainter(field);
  Paint(fieldPainter, 2, 2, 5000);
  EXPECT_EQ(field.GetCell(2, 2), 5000);
  EXPECT_EQ(field.GetCell(2, 1), 4028);  // plain tile below
  EXPECT_EQ(field.GetCell(1, 1), 4004);  // only the lower-right corner differs
  EXPECT_EQ(field.GetCell(3, 2), 4016);  // plain tile on the left
  EXPECT_EQ(field.GetCell(0, 0), 4000);  // too far to change

  // An id whose shape is 49 is taken as the autotile's first id; cells outside are skipped.
  TLcfMapLayer single = MakeLayer(1, 1, 5000);
  TLcfMapGenerator singlePainter(single);
  Paint(singlePainter, 0, 0, 4049);
  EXPECT_EQ(single.GetCell(0, 0), 4000);
  Paint(singlePainter, 3, -2, 4100);
  EXPECT_EQ(single.GetCell(0, 0), 4000);
}

TEST(MapGeneratorPaint, SimilarAutotilesCountAsJoined) {
  // Kind 7 (4050) says it looks like kind 6 (4000) at its edge, so a kind-6 cell joins it.
  for (bool similar : {false, true}) {
    TLcfMapLayer layer = MakeLayer(3, 1, 4050);
    TSimilarAutotile lookup;
    if (similar) lookup = [](int kind) { return kind == 7 ? 6 : -1; };
    TLcfMapGenerator painter(layer, lookup);
    Paint(painter, 1, 0, 4000);
    // 4032 is shape 32, mask 16|64: both side edges differ. With the lookup, the painted cell
    // counts as joined on every side and gets shape 0.
    EXPECT_EQ(layer.GetCell(1, 0), similar ? 4000 : 4032) << similar;
  }
}

TEST(MapGeneratorPaint, WaterEdgesFollowDeepWater) {
  // Shallow water with deep water above and to the right takes the upper-right edge piece.
  TLcfMapLayer layer = MakeLayer(3, 3, 0);
  for (int x = 0; x < 3; ++x) layer.SetCell(x, 0, 2000);
  layer.SetCell(2, 1, 2000);
  layer.SetCell(2, 2, 2000);
  TLcfMapGenerator painter(layer);
  Paint(painter, 1, 1, 0);
  // Water pieces step by 50 ids from the base, so 0 + 50 * 2 is the piece with index 2.
  EXPECT_EQ(layer.GetCell(1, 1), 0 + 50 * 2);
  // Deep water alone: the layer's edge counts as shallow on every side.
  TLcfMapLayer single = MakeLayer(1, 1, 5000);
  TLcfMapGenerator singlePainter(single);
  Paint(singlePainter, 0, 0, 2000);
  EXPECT_EQ(single.GetCell(0, 0), 2000 + 50 * 15);
}

TEST(MapGeneratorPaint, LoopingMapsRefitAcrossTheSeam) {
  struct Case {
    bool loopX, loopY;
    TMapCell painted;
    TMapCell watched[3];
    int expected[3];  // the watched cells after the paint, when the axis loops
  };
  // Plain 5000 painted on the seam reaches the cells across it only when that axis loops. In the
  // first case (0, 1) is painted, and x = -1 wraps to column 3.
  const Case cases[] = {
      {true, false, {0, 1}, {{3, 1}, {3, 0}, {3, 2}}, {4024, 4004, 4002}},
      {false, true, {1, 0}, {{1, 2}, {0, 2}, {2, 2}}, {4028, 4004, 4008}},
  };
  for (const Case& c : cases) {
    for (bool loops : {false, true}) {
      TLcfMapLayer layer = MakeLayer(4, 3, 4000, loops && c.loopX, loops && c.loopY);
      TLcfMapGenerator painter(layer);
      Paint(painter, c.painted.X, c.painted.Y, 5000);
      for (int i = 0; i < 3; ++i)
        EXPECT_EQ(layer.GetCell(c.watched[i].X, c.watched[i].Y), loops ? c.expected[i] : 4000)
            << "loopX " << c.loopX << " loops " << loops << " cell " << i;
    }
  }
  // Painting just outside a looping layer lands on the wrapped cell.
  TLcfMapLayer layer = MakeLayer(4, 3, 5000, true, true);
  TLcfMapGenerator painter(layer);
  // (-1, 3) in a 4x3 layer that loops both ways wraps to (3, 0).
  Paint(painter, -1, 3, 5001);
  EXPECT_EQ(layer.GetCell(3, 0), 5001);
}

// --- Points ----------------------------------------------------------------------------------

TEST(MapGeneratorPoints, CountFromEventsAndMapSize) {
  // The counts depend on the map size and the events together. Five with no events on 20x15, ten
  // with three events on 100x100, and eight on a wide 250x60 map.
  EXPECT_EQ(RunLower(20, 15, gmCorridors, {}).points.size(), 5u);
  EXPECT_EQ(RunLower(100, 100, gmCorridors, {}, {{5, 5}, {6, 6}, {7, 7}}).points.size(), 10u);
  EXPECT_EQ(RunLower(250, 60, gmCorridors, {}).points.size(), 8u);
}

TEST(MapGeneratorPoints, EdgeEventsMoveInwardAndOutsideEventsToTheNearestEdge) {
  // Corners move one cell inward. (50, -3) goes to the nearest usable cell (18, 1), and (0, 14) to
  // (1, 13). (5, 7) stays.
  const LowerRun run = RunLower(20, 15, gmCorridors, {}, {{0, 0}, {19, 14}, {5, 7}, {50, -3}, {0, 14}});
  const auto points = AsSet(run.points);
  for (auto expected : {std::pair{1, 1}, {18, 13}, {5, 7}, {18, 1}, {1, 13}})
    EXPECT_EQ(points.count(expected), 1u) << expected.first << "," << expected.second;
  // The random points lie inside the usable rows and columns.
  for (const TMapCell& p : run.points) {
    EXPECT_GE(p.X, 1);
    EXPECT_LE(p.X, 18);
    EXPECT_GE(p.Y, 1);
    EXPECT_LE(p.Y, 13);
  }
}

TEST(MapGeneratorPoints, VehiclesStartingHereAndTheArrivalCellArePoints) {
  TLcfMap map;
  map.Width = 30;
  map.Height = 20;
  map.Lower.Resize(30, 20);
  map.Upper.Resize(30, 20);
  map.Events.Append();  // at (0, 0): moved to (1, 1)
  TLcfMapStartPosition starts;
  starts.Places[1][0] = 4;  // vehicle 1 on this map, at (0, 10): kept where it is
  starts.Places[1][1] = 0;
  starts.Places[1][2] = 10;
  starts.Places[2][0] = 9;  // vehicle 2 elsewhere
  starts.Places[2][1] = 3;
  starts.Places[2][2] = 3;
  // Vehicle 3 also starts on map 4, at (20, 5), inside the map, so it becomes a point as it
  // stands.
  starts.Places[3][0] = 4;
  starts.Places[3][1] = 20;
  starts.Places[3][2] = 5;
  // Both layers run from the same seed, and the events and vehicles become points on each.
  for (bool upper : {false, true}) {
    SeedRandom(3);
    TLcfMapGenerator generator(upper ? map.Upper : map.Lower);
    // Map id 4 makes vehicles 1 and 3 count as starting here. (25, 18) is passed as the arrival
    // cell.
    generator.GenerateLayer(upper, gmCorridors, {}, kTiles, map.Events, &starts, 4, 25, 18);
    const auto points = AsSet(generator.Points());
    EXPECT_EQ(points.count({1, 1}), 1u);
    EXPECT_EQ(points.count({0, 10}), 1u);
    EXPECT_EQ(points.count({20, 5}), 1u);
    EXPECT_EQ(points.count({25, 18}),
              upper ? 0u : 1u);  // the arrival cell is for the lower layer
    if (!upper) {
      EXPECT_TRUE(IsFloor(map.Lower.GetCell(0, 10)));  // a point on the edge is floor
    }
  }
}

// --- Modes -----------------------------------------------------------------------------------

TEST(MapGeneratorModes, OpenCaveIsFloorBelowTheFirstUsableRow) {
  for (bool tall : {false, true}) {
    TGeneratorSettings settings;
    settings.Border = false;
    settings.TallWalls = tall;
    // Tall walls take two rows at the top, so floor starts at row 2 instead of 1.
    const int firstRow = tall ? 2 : 1;
    const LowerRun run = RunLower(20, 15, gmOpenCave, settings);
    auto nearPoint = [&](int x, int y) { return NearPoint(run.points, x, y); };
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 20; ++x) {
        const int tile = run.cells[static_cast<size_t>(x + y * 20)];
        // Column 0 and the wall rows stay out of the open floor even with Border off.
        if (x >= 1 && y >= firstRow) {
          EXPECT_TRUE(IsFloor(tile)) << x << "," << y;
        } else if (!nearPoint(x, y)) {
          EXPECT_FALSE(IsFloor(tile)) << x << "," << y << " tall " << tall;
        }
      }
    // Walls stand above the first floor row: one face, or a face and an upper face.
    for (int x = 1; x < 20; ++x) {
      // Columns a point's clearing could reach are skipped, because the point may have turned
      // their wall cells into floor.
      if (nearPoint(x, firstRow - 1) || nearPoint(x, 0)) continue;
      EXPECT_EQ(run.cells[static_cast<size_t>(x + (firstRow - 1) * 20)], kWall) << x;
      if (tall) {
        EXPECT_EQ(run.cells[static_cast<size_t>(x)], kUpperWall) << x;
      }
    }
  }
}

TEST(MapGeneratorModes, FloorVariantsOffGivePlainFloorButDrawTheSame) {
  TGeneratorSettings on, off;
  off.FloorB = off.FloorC = false;
  const LowerRun withVariants = RunLower(40, 30, gmOpenCave, on, {}, 11);
  // The random source's next value after each run shows whether both runs made the same number of
  // draws.
  const int nextOn = RandInt(1 << 30);
  const LowerRun plain = RunLower(40, 30, gmOpenCave, off, {}, 11);
  const int nextOff = RandInt(1 << 30);
  EXPECT_EQ(nextOn, nextOff);  // the variant draws happen either way
  std::set<int> variantTiles, plainTiles;
  for (size_t i = 0; i < plain.cells.size(); ++i) {
    if (IsFloor(withVariants.cells[i])) variantTiles.insert(withVariants.cells[i]);
    if (IsFloor(plain.cells[i])) plainTiles.insert(plain.cells[i]);
    // Turning the variants off changes which floor id is used, never where floor lies.
    EXPECT_EQ(IsFloor(plain.cells[i]), IsFloor(withVariants.cells[i])) << i;
  }
  EXPECT_EQ(variantTiles, (std::set<int>{kFloor, kFloorB, kFloorC}));
  EXPECT_EQ(plainTiles, std::set<int>{kFloor});
}

TEST(MapGeneratorModes, UnknownModesClearOnlyAroundThePoints) {
  for (int mode : {-1, 4, 1000}) {
    // The event at (10, 10) becomes a point, so some floor must appear, and all of it near a
    // point.
    const LowerRun run = RunLower(30, 20, mode, {}, {{10, 10}});
    int floors = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 30; ++x) {
        if (!IsFloor(run.cells[static_cast<size_t>(x + y * 30)])) continue;
        ++floors;
        EXPECT_TRUE(NearPoint(run.points, x, y)) << "mode " << mode << " cell " << x << "," << y;
      }
    // At least nine floor cells must come from the points' clearings.
    EXPECT_GE(floors, 9) << mode;
  }
}

TEST(MapGeneratorModes, EveryModeJoinsThePointsAndKeepsTheBorder) {
  for (int mode : {gmCorridors, gmRooms, gmMaze, gmOpenCave})
    for (int wide : {0, 1})
      for (int seed : {1, 2, 3}) {
        TGeneratorSettings settings;
        settings.Wide = wide;
        // The events sit on the left, right and bottom edges and move inward. This lets column 0
        // and row 29 stay free of floor while (20, 20) is the arrival.
        const LowerRun run = RunLower(40, 30, mode, settings, {{0, 12}, {39, 3}, {17, 29}}, seed, {20, 20});
        // The result goes into a blank layer of the same size, so that GetCell and JoinedByFloor
        // can read it.
        TLcfMapLayer layer = MakeLayer(40, 30, 0);
        layer.Cells = run.cells;
        EXPECT_TRUE(JoinedByFloor(layer, run.points)) << "mode " << mode << " wide " << wide << " seed " << seed;
        for (int x = 0; x < 40; ++x) EXPECT_FALSE(IsFloor(layer.GetCell(x, 29))) << mode << " " << x;
        for (int y = 0; y < 30; ++y) EXPECT_FALSE(IsFloor(layer.GetCell(0, y))) << mode << " " << y;
      }
}

TEST(MapGeneratorUpper, OpenCaveScattersObjectsAwayFromThePoints) {
  TLcfMap map;
  map.Width = 40;
  map.Height = 30;
  map.Upper.Resize(40, 30);
  TGeneratorSettings settings;
  // ObjectC is off, so its tile must never appear.
  settings.ObjectC = false;
  for (int mode : {gmCorridors, gmOpenCave}) {
    SeedRandom(5);
    TLcfMapGenerator generator(map.Upper);
    generator.GenerateLayer(true, mode, settings, kTiles, map.Events, nullptr, 1, -1, -1);
    std::set<int> tiles(map.Upper.Cells.begin(), map.Upper.Cells.end());
    if (mode != gmOpenCave) {
      // Every mode but open cave leaves the upper layer all kUpperTileBase.
      EXPECT_EQ(tiles, std::set<int>{kUpperTileBase});
      continue;
    }
    EXPECT_TRUE(tiles.count(10048)) << "object A";
    EXPECT_TRUE(tiles.count(10049)) << "object B";
    EXPECT_FALSE(tiles.count(10050)) << "object C is off";
    // The cells under points stay clear of objects.
    for (const TMapCell& p : generator.Points()) EXPECT_EQ(map.Upper.GetCell(p.X, p.Y), kUpperTileBase);
    // Objects stay off the top rows (tall walls) and the outermost columns and rows.
    for (int x = 0; x < 40; ++x)
      for (int y : {0, 1, 29}) EXPECT_EQ(map.Upper.GetCell(x, y), kUpperTileBase);
    for (int y = 0; y < 30; ++y) EXPECT_EQ(map.Upper.GetCell(0, y), kUpperTileBase);
  }
}

// --- Damaged settings ------------------------------------------------------------------------

TEST(MapGeneratorBadInput, AnyGridOfSettingsStaysInsideTheMapAndEnds) {
  struct Size {
    int width, height;
  };
  // Sizes go down to 1x1, and room sizes are zero, one, huge and negative. Every run must end, and
  // every point must be inside the map and on floor.
  for (Size size : {Size{1, 1}, Size{2, 2}, Size{3, 4}, Size{9, 3}, Size{17, 23}})
    for (int mode = -1; mode <= 4; ++mode)
      for (int roomSize : {0, 1, 100, -7})
        for (int flags = 0; flags < 4; ++flags) {
          TGeneratorSettings settings;
          settings.SizeX = roomSize;
          settings.SizeY = roomSize;
          settings.Wide = flags & 1;
          settings.TallWalls = flags & 2;
          // Border is on exactly when Wide is off, and the loop tries every pairing of Wide and
          // TallWalls.
          settings.Border = !(flags & 1);
          const std::vector<TMapCell> events = {{-5, 2}, {size.width + 3, size.height + 9}, {0, 0}};
          // The arrival lies outside at (width * 2, -4), and each mode gets its own seed.
          const LowerRun run =
              RunLower(size.width, size.height, mode, settings, events, mode + 10, {size.width * 2, -4});
          ASSERT_EQ(run.cells.size(), static_cast<size_t>(size.width * size.height));
          for (const TMapCell& p : run.points) {
            ASSERT_TRUE(p.X >= 0 && p.Y >= 0 && p.X < size.width && p.Y < size.height);
            EXPECT_TRUE(IsFloor(run.cells[static_cast<size_t>(p.X + p.Y * size.width)]))
                << size.width << "x" << size.height << " mode " << mode << " room " << roomSize;
          }
        }
}

TEST(MapGeneratorBadInput, TilesOutsideTheTilesetAndLargeMaps) {
  // Ids past every range are stored as they are; a floor of 0 marks nothing and still ends.
  TLcfMap map;
  map.Width = 30;
  map.Height = 20;
  map.Lower.Resize(30, 20);
  // Every slot is 65535 except rock at 60000, ids past every range.
  std::array<uint16_t, 18> odd{};
  odd.fill(65535);
  odd[gtRock] = 60000;
  for (int mode = 0; mode <= 3; ++mode) {
    SeedRandom(9);
    TLcfMapGenerator generator(map.Lower);
    generator.GenerateLayer(false, mode, {}, odd, map.Events, nullptr, 1, -1, -1);
    std::set<int> tiles(map.Lower.Cells.begin(), map.Lower.Cells.end());
    // Only the two given ids appear: nothing is turned into another id.
    EXPECT_EQ(tiles, (std::set<int>{60000, 65535})) << mode;
    std::array<uint16_t, 18> zeroFloor = kTiles;
    zeroFloor[gtFloor] = 0;
    // The same generator runs again with floor id 0. Cells are compared by TileKind, since fitted
    // ids vary within a kind.
    generator.GenerateLayer(false, mode, {}, zeroFloor, map.Events, nullptr, 1, -1, -1);
    const std::set<int> kinds = {TileKind(0),          TileKind(kRock),   TileKind(kWall),
                                 TileKind(kUpperWall), TileKind(kFloorB), TileKind(kFloorC)};
    for (uint16_t cell : map.Lower.Cells) EXPECT_TRUE(kinds.count(TileKind(cell))) << mode << ": " << cell;
  }
  // The largest maps a game holds come out in every mode.
  TLcfMap large;
  // 500x500, with the arrival cell at the centre.
  large.Width = large.Height = 500;
  large.Lower.Resize(500, 500);
  for (int mode = 0; mode <= 3; ++mode) {
    SeedRandom(1);
    TLcfMapGenerator generator(large.Lower);
    generator.GenerateLayer(false, mode, {}, kTiles, large.Events, nullptr, 1, 250, 250);
    EXPECT_TRUE(JoinedByFloor(large.Lower, generator.Points())) << mode;
  }
}

// --- Seeded fixture dungeons -----------------------------------------------------------------

const fs::path kTool = fs::path(TORVEL_BINARY_DIR) / "bin" / "torvel-data";
const fs::path kGolden = fs::path(TORVEL_SOURCE_DIR) / "tests" / "golden" / "generator";

// Runs a full shell command with errors merged in. A null output drops what the command prints;
// the exit code is returned, or -1 if it cannot be read.
int RunCommand(const std::string& command, std::string* output = nullptr) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    if (output) output->append(buffer, got);
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Builds the generator fixture game from its JSON files, with the demo game's pictures.
fs::path BuildGeneratorGame() {
  const fs::path source = fs::path(TORVEL_SOURCE_DIR) / "tests" / "fixtures" / "generator_game";
  const fs::path game = fs::path(TORVEL_BINARY_DIR) / "test-data" / "fixtures" / "generator_game";
  // The folder is wiped and rebuilt each time, so both fixture tests start from the same files.
  fs::remove_all(game);
  fs::create_directories(game);
  for (const auto& entry : fs::directory_iterator(source)) {
    if (entry.path().extension() != ".json") continue;
    std::string output;
    const std::string command =
        kTool.string() + " build " + entry.path().string() + " -o " + (game / entry.path().stem()).string();
    EXPECT_EQ(RunCommand(command, &output), 0) << output;
  }
  fs::copy(fs::path(TORVEL_SOURCE_DIR) / "assets" / "demo" / "ChipSet", game / "ChipSet");
  fs::copy(fs::path(TORVEL_SOURCE_DIR) / "assets" / "demo" / "CharSet", game / "CharSet");
  return game;
}

std::string DumpLayers(const TLcfMap& map) {
  std::ostringstream out;
  for (const TLcfMapLayer* layer : {&map.Lower, &map.Upper}) {
    // A header line of the layer's name and size, then one line per row of space-separated cell
    // ids.
    out << (layer == &map.Lower ? "lower" : "upper") << " " << layer->Width << "x" << layer->Height << "\n";
    for (int y = 0; y < layer->Height; ++y) {
      for (int x = 0; x < layer->Width; ++x) out << (x ? " " : "") << layer->GetCell(x, y);
      out << "\n";
    }
  }
  return out.str();
}

// Compares with the golden file; TORVEL_REBASELINE=1 writes it instead.
void ExpectGoldenText(const std::string& actual, const fs::path& golden) {
  const char* rebaseline = std::getenv("TORVEL_REBASELINE");
  // Only the exact value 1 rewrites the golden file; any other value compares.
  if (rebaseline && std::string(rebaseline) == "1") {
    fs::create_directories(golden.parent_path());
    // Binary mode keeps the golden text's line ends the same on every platform.
    std::ofstream(golden, std::ios::binary) << actual;
    return;
  }
  std::ifstream in(golden, std::ios::binary);
  ASSERT_TRUE(in) << golden << " is missing (run with TORVEL_REBASELINE=1 to create it)";
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(actual, expected.str()) << golden;
}

TEST(MapGeneratorFixture, SeededDungeonsMatchTheirGoldenDumpsAndPictures) {
  const fs::path game = BuildGeneratorGame();
  TSTJMBPCWUWX database;
  database.Load(game);
  TSTJMBPCWUW tree;
  tree.Load(game);
  const TLcfMapStartPosition& starts = tree.StartPosition;
  const char* names[] = {"corridors", "rooms", "maze", "cave"};
  for (int id = 1; id <= 4; ++id) {
    SCOPED_TRACE(names[id - 1]);
    // Place 0 is the party's start. Only when it is this map does the arrival cell take part.
    const bool partyHere = starts.MapId(0) == id;
    const TMapCell arrival = partyHere ? TMapCell{starts.X(0), starts.Y(0)} : TMapCell{-1, -1};
    TLcfMap map, again;
    map.LoadMap(game, id);
    // Maps 1 to 4 hold modes 0 to 3, in the order of names.
    ASSERT_EQ(map.GeneratorMode, id - 1);
    ASSERT_EQ(map.Lower.Cells.size(), 40u * 30u);
    again.LoadMap(game, id);
    // Two loads generated from the same seed must match cell for cell, so the result depends only
    // on the seed and the map.
    SeedRandom(static_cast<uint32_t>(id));
    GenerateMapLayers(map, &starts, arrival.X, arrival.Y);
    SeedRandom(static_cast<uint32_t>(id));
    GenerateMapLayers(again, &starts, arrival.X, arrival.Y);
    EXPECT_EQ(map.Lower.Cells, again.Lower.Cells);
    EXPECT_EQ(map.Upper.Cells, again.Upper.Cells);
    ExpectGoldenText(DumpLayers(map), kGolden / (std::string(names[id - 1]) + ".txt"));

    // The events (moved inward), the vehicles that start here and the arrival cell are joined.
    std::vector<TMapCell> joined;
    if (arrival.X >= 0) joined.push_back(arrival);
    for (int i = 0; i < map.Events.Count(); ++i) {
      // Column or row 0 moves to 1 and the last one moves back one. In 40x30, (0, 14) becomes (1,
      // 14).
      auto inward = [](int v, int size) { return v == 0 ? 1 : v == size - 1 ? v - 1 : v; };
      joined.push_back({inward(map.Events.Items(i)->X, 40), inward(map.Events.Items(i)->Y, 30)});
    }
    for (int vehicle = 1; vehicle <= 3; ++vehicle)
      if (starts.MapId(vehicle) == id) joined.push_back({starts.X(vehicle), starts.Y(vehicle)});
    // At least two cells are needed for the join check to test a passage.
    EXPECT_GE(joined.size(), 2u);
    EXPECT_TRUE(JoinedByFloor(map.Lower, joined));

    // The data tool gives the same layers and draws them.
    const fs::path picture = game / (std::string(names[id - 1]) + ".png");
    const fs::path unit = game / (std::string(names[id - 1]) + ".lmu");
    std::string output;
    // The tool gets the map id as its seed, like the runs above, so its layers must equal them.
    ASSERT_EQ(RunCommand(kTool.string() + " generate-map " + game.string() + " " + std::to_string(id) + " --seed " +
                             std::to_string(id) + " -o " + picture.string() + " --lmu " + unit.string(),
                         &output),
              0)
        << output;
    TLcfMap written;
    written.LoadFile(unit);
    EXPECT_EQ(written.Lower.Cells, map.Lower.Cells);
    EXPECT_EQ(written.Upper.Cells, map.Upper.Cells);
    const fs::path goldenPicture = kGolden / (std::string(names[id - 1]) + ".png");
    output.clear();
    // A helper script compares the pictures; a nonzero exit fails the test and shows its output.
    EXPECT_EQ(RunCommand("python3 " + (fs::path(TORVEL_SOURCE_DIR) / "tests" / "scenarios" / "pngdiff.py").string() +
                             " " + picture.string() + " " + goldenPicture.string(),
                         &output),
              0)
        << output;
  }
}

TEST(MapGeneratorFixture, ToolRefusesWhatItCannotGenerate) {
  const fs::path game = BuildGeneratorGame();
  std::string output;
  // Map 9 cannot be generated, so the tool must fail and leave no picture behind.
  EXPECT_NE(
      RunCommand(kTool.string() + " generate-map " + game.string() + " 9 --seed 1 -o " + (game / "none.png").string(),
                 &output),
      0);
  EXPECT_FALSE(fs::exists(game / "none.png"));
  EXPECT_NE(RunCommand(kTool.string() + " generate-map " + game.string() + " 1 -o " + (game / "x.png").string()), 0)
      << "the seed is required";
}

}  // namespace
