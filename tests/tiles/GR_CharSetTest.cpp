// Sprite sheets: the cache with its purge rule, cells, frames and bush depth.
#include <gtest/gtest.h>

#include "TileTestSheets.h"
#include "data/LD_Map.h"
#include "files/GameFiles.h"
#include "graphics/GR_CharSet.h"

namespace {

// A cache holding `count` empty sheets named S0, S1, ... of which `used` are marked.
TLcfCharSetGraphic CacheOf(int count, std::vector<int> used) {
  // Names, Sheets and InUse are parallel vectors, each pushed once per entry so they stay the same
  // length.
  TLcfCharSetGraphic cache;
  for (int i = 0; i < count; ++i) {
    cache.Names.push_back("S" + std::to_string(i));
    cache.Sheets.push_back(std::make_unique<TTesselSheet>(8, 8));
    cache.InUse.push_back(false);
  }
  // Each used index must be below count.
  for (int i : used) cache.InUse[i] = true;
  return cache;
}

// A sprite sheet whose every cell is filled with its own index: 1 + character x 12 +
// direction x 3 + frame.
void FillCellSheet(TTesselSheet& sheet) {
  // 288 by 256 holds 4 by 2 characters. Each character is 72 wide (three frames of 24) and 128
  // high (four directions of 32).
  sheet.SetSize(288, 256);
  for (int c = 0; c < 8; ++c)
    for (int d = 0; d < 4; ++d)
      for (int f = 0; f < 3; ++f) {
        // For character 5, direction 3, frame 2: left is 1 * 72 + 48 = 120, top is 128 + 96 = 224,
        // and the cell holds 1 + 60 + 9 + 2 = 72.
        int left = (c % 4) * 72 + 24 * f, top = (c / 4) * 128 + 32 * d;
        sheet.FillRect({left, top, left + 24, top + 32}, static_cast<uint8_t>(1 + c * 12 + d * 3 + f));
      }
  tiletest::SetSignaturePalette(sheet);
}

}  // namespace

TEST(CharSetGraphic, PurgeKeepsUsedEntriesAndStopsBelowTwenty) {
  auto cache = CacheOf(25, {3, 10, 24});
  // Unused entries are removed from the front, skipping used ones, until fewer than twenty remain.
  // From 25, six go (S0 to S2 and S4 to S6), leaving 19 with S3 first.
  cache.Purge();
  EXPECT_EQ(cache.Count(), 19);
  EXPECT_EQ(cache.Names.front(), "S3");
  EXPECT_NE(cache.IndexOfName("S10"), -1);
  EXPECT_NE(cache.IndexOfName("S24"), -1);
  EXPECT_EQ(cache.IndexOfName("S4"), -1);

  auto small = CacheOf(19, {});
  // Nineteen entries are already below twenty, so nothing is removed.
  small.Purge();
  EXPECT_EQ(small.Count(), 19);

  // The last entry is never examined, even when unused.
  auto allUnused = CacheOf(21, {});
  // From 21 entries, S0 and S1 are removed, leaving 19, and S20 stays last.
  allUnused.Purge();
  EXPECT_EQ(allUnused.Count(), 19);
  EXPECT_EQ(allUnused.Names.back(), "S20");
}

TEST(CharSetGraphic, AcquireSharesSheetsAndReportsMissingFiles) {
  // The game folder global is set to the demo assets, so Acquire loads real sprite sheets.
  GameFolder = std::string(TORVEL_SOURCE_DIR) + "/assets/demo/";
  TLcfCharSetGraphic cache;
  // Acquire matches names without regard to case, so three spellings share one sheet that is
  // loaded only once.
  int first = cache.Acquire("People");
  EXPECT_EQ(cache.Acquire("PEOPLE"), first);
  EXPECT_EQ(cache.LoadCount, 1);
  // ClearMarks keeps the entries but clears every mark, and a later Acquire marks the entry again.
  cache.ClearMarks();
  EXPECT_FALSE(cache.InUse[first]);
  EXPECT_EQ(cache.Acquire("people"), first);
  EXPECT_TRUE(cache.InUse[first]);
  try {
    cache.Acquire("Nobody");
    ADD_FAILURE() << "a missing sheet loaded";
  } catch (const EResourceNotFound& e) {
    // The error names the CharSet path it looked for.
    EXPECT_NE(std::string(e.what()).find("CharSet/Nobody"), std::string::npos) << e.what();
  }
  // The entry was added before the error, with a cleared sheet.
  ASSERT_EQ(cache.Count(), 2);
  // The added entry's sheet stays cleared, so its first pixel is 0.
  EXPECT_EQ(cache.SheetAt(1).ScanLine(0)[0], 0);
  cache.Clear();
  EXPECT_EQ(cache.Count(), 0);
}

TEST(CharSetGraphic, NamesFoldLettersButNotShiftJisSecondBytes) {
  TLcfCharSetGraphic cache = CacheOf(0, {});
  for (const char* name : {"Hero", "\x83\x6A" /* ni */}) {
    cache.Names.push_back(name);
    cache.Sheets.push_back(std::make_unique<TTesselSheet>(8, 8));
    cache.InUse.push_back(false);
  }
  EXPECT_EQ(cache.IndexOfName("hERO"), 0);
  // 0x6A and 0x4A differ only as ASCII 'j' and 'J' do. After a lead byte they are not folded, so
  // the second name finds nothing.
  EXPECT_EQ(cache.IndexOfName("\x83\x6A"), 1);
  EXPECT_EQ(cache.IndexOfName("\x83\x4A"), -1);  // ka
}

TEST(CharSetGraphic, CellsAndFrames) {
  TLcfCharSetGraphic cache = CacheOf(1, {0});
  FillCellSheet(cache.SheetAt(0));
  TTesselBoard board(64, 64);
  struct {
    int character, direction, frame, cell;
  } cases[] = {
      {0, 0, 0, 1},
      {0, 2, 1, 1 + 6 + 1},
      {5, 3, 2, 1 + 60 + 9 + 2},
      {7, 1, 3, 1 + 84 + 3 + 1},
  };
  for (const auto& c : cases) {
    board.Clear();
    // Each case starts from a cleared board, so any pixel left at 0 was not drawn.
    cache.DrawCharacter(board, 32, 40, 0, c.character, c.direction, c.frame, 0);
    // The cell's bottom centre sits at (32, 40): it covers x 20..43 and y 8..39.
    EXPECT_EQ(tiletest::IndexAt(board, 20, 8), c.cell) << c.character << "/" << c.direction;
    EXPECT_EQ(tiletest::IndexAt(board, 43, 39), c.cell);
    // Row 7 above the cell and column 44 beside it stay 0, so the drawn cell is exactly 24 by 32.
    EXPECT_EQ(board.ScanLine(7)[20], 0);
    EXPECT_EQ(board.ScanLine(8)[44], 0);
  }
}

TEST(CharSetGraphic, BushDepthDrawsTheLowerRowsHalfTransparent) {
  TLcfCharSetGraphic cache = CacheOf(1, {0});
  FillCellSheet(cache.SheetAt(0));
  struct {
    // Bush type 0 blends no rows, type 1 blends from row 21, type 2 from row 16 and type 3 the
    // whole cell. Every bush type sets the sheet's opacity to 127, and with transparency level 2
    // it becomes 97.
    int bushType, level, halfFromRow, opacity;
  } cases[] = {
      {0, 0, 32, 255}, {1, 0, 21, 127}, {2, 0, 16, 127}, {3, 0, 0, 127}, {1, 2, 21, 97},
  };
  for (const auto& c : cases) {
    TTesselBoard board(64, 64);
    // A white background makes every blended pixel differ from the cell's index 1.
    board.FillRect({0, 0, 64, 64}, 0xFFFFFF);
    cache.TransparencyLevel = c.level;
    cache.DrawCharacter(board, 32, 40, 0, 0, 0, 0, c.bushType);
    EXPECT_EQ(cache.SheetAt(0).Opacity, c.opacity) << c.bushType;
    for (int row = 0; row < 32; ++row) {
      bool blended = tiletest::IndexAt(board, 30, 8 + row) != 1;
      // Once TransparencyLevel is above 0, every row counts as blended, whatever the bush type.
      EXPECT_EQ(blended, row >= c.halfFromRow || c.level > 0) << "bush " << c.bushType << " row " << row;
    }
  }
  TTesselBoard board(64, 64);
  // With bush type 4 the pixel inside the cell stays 0, so nothing is drawn there.
  cache.DrawCharacter(board, 32, 40, 0, 0, 0, 0, 4);
  EXPECT_EQ(board.ScanLine(20)[30], 0);
}

TEST(CharSetGraphic, DisabledCharactersAreGrey) {
  TLcfCharSetGraphic cache = CacheOf(1, {0});
  FillCellSheet(cache.SheetAt(0));
  TTesselBoard board(64, 64);
  cache.Disabled = true;
  cache.DrawCharacter(board, 32, 40, 0, 0, 0, 0, 0);
  // Drawing a disabled character sets the sheet's Gray to 0, and drawing it enabled sets it back
  // to 100.
  EXPECT_EQ(cache.SheetAt(0).ColorControl->Gray, 0);
  cache.Disabled = false;
  cache.DrawCharacter(board, 32, 40, 0, 0, 0, 0, 0);
  EXPECT_EQ(cache.SheetAt(0).ColorControl->Gray, 100);
}

TEST(CharSetGraphic, MapLoadPreloadsEverySheetAndPurges) {
  GameFolder = std::string(TORVEL_SOURCE_DIR) + "/assets/demo/";
  // Twenty-two unused entries are there before the map's sheets are loaded.
  TLcfCharSetGraphic cache = CacheOf(22, {});
  TLcfMap map;
  map.Events.SetCount(2);
  map.Events.ItemById(1)->Pages.ItemById(1)->CharSetName = "People";
  map.Events.ItemById(2)->Pages.Need(2).CharSetName = "PEOPLE";
  cache.PreloadMapSprites(map);
  // One new sheet for both names; unused old entries purged down to 19 names.
  EXPECT_EQ(cache.LoadCount, 1);
  // Twenty-two old entries plus one new one make 23. The purge removes four unused old entries,
  // and the new sheet stays because it is marked.
  EXPECT_EQ(cache.Count(), 19);
  EXPECT_TRUE(cache.InUse[cache.IndexOfName("people")]);

  // A sheet that fails to load: the error comes out, the purge still runs.
  map.Events.ItemById(1)->Pages.ItemById(1)->CharSetName = "Missing";
  TLcfCharSetGraphic fresh = CacheOf(25, {});
  // The load error comes out of PreloadMapSprites, yet the 25 entries are still purged down to 19.
  EXPECT_THROW(fresh.PreloadMapSprites(map), std::exception);
  EXPECT_EQ(fresh.Count(), 19);
}
