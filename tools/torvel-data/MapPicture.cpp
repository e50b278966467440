#include "MapPicture.h"

#include <cstdio>
#include <string>

#include "data/DataBaseObj.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "graphics/GR_CharSet.h"
#include "graphics/GR_ChipSet.h"
#include "graphics/TesselPng.h"
#include "platform/Assertion.h"
#include "platform/MessageText.h"

namespace {

// Larger pictures would take more memory than a map check is worth (128 MiB of board; a map of
// 512 x 512 tiles).
constexpr int64_t kMaxPixels = int64_t{8192} * 8192;

// Draws one layer; cells whose tile id lies outside every range are left empty and counted.
int DrawLayer(TTesselBoard& board, TLcfChipSetGraphic& tiles, const TLcfMapLayer& layer, int width, int height,
              int frame) {
  int skipped = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      int tile = layer.GetCell(x, y);
      if (tile < 0) continue;
      try {
        tiles.DrawTile(board, x * 16, y * 16, 16, tile, frame);
      } catch (const EAssertionFailed&) {
        ++skipped;
      }
    }
  return skipped;
}

// The first page of every event, standing on its tile: a sprite cell, or an upper tile when the
// page names no sprite sheet.
void DrawEvents(TTesselBoard& board, TLcfChipSetGraphic& tiles, TLcfCharSetGraphic& sprites, const TLcfMap& map,
                int frame) {
  for (int i = 0; i < map.Events.Count(); ++i) {
    const TLcfEventItem& event = *map.Events.Items(i);
    if (event.Pages.Count() == 0) continue;
    const TLcfEventPageItem& page = *event.Pages.Items(0);
    int x = event.X * 16, y = event.Y * 16;
    if (page.CharSetName.empty()) {
      try {
        tiles.DrawTile(board, x, y, 16, 10000 + page.CharSetIndex, frame);
      } catch (const EAssertionFailed&) {
      }
      continue;
    }
    int sheet;
    try {
      sheet = sprites.Acquire(page.CharSetName);
    } catch (const std::exception& error) {
      platform::WriteTerminalLine(stderr, "event " + std::to_string(event.Id) + ": " + error.what());
      continue;
    }
    sprites.DrawCharacter(board, x + 8, y + 16, sheet, page.CharSetIndex, page.Facing, page.Pattern, 0);
  }
}

}  // namespace

bool MapInTree(const TSTJMBPCWUW& tree, int mapId) {
  if (tree.ItemById(mapId)) return true;
  std::string maps;
  for (int32_t id : tree.Order)
    if (id > 0) maps += (maps.empty() ? "" : ", ") + std::to_string(id);
  std::fprintf(stderr, "map %d is not in the game's map tree (TORVEL_RT.lmt); its maps are %s\n", mapId,
               maps.empty() ? "none" : maps.c_str());
  return false;
}

int DrawMapPicture(const TLcfMap& map, int mapId, int frame, const std::string& output) {
  const int64_t pixels = int64_t{map.Width} * 16 * map.Height * 16;
  if (map.Width <= 0 || map.Height <= 0 || pixels > kMaxPixels) {
    std::fprintf(stderr, "map %d is %dx%d tiles: too large to draw\n", mapId, map.Width, map.Height);
    return 1;
  }
  TLcfChipSetGraphic tiles;
  tiles.SetChipSet(&LcfChipSet->Get(map.ChipSetId));
  tiles.SetTransparent(true);
  TLcfCharSetGraphic sprites;
  sprites.Transparent = true;
  try {
    sprites.PreloadMapSprites(map);
  } catch (const std::exception& error) {
    // A missing sheet leaves its events undrawn; the rest of the map still shows.
    platform::WriteTerminalLine(stderr, error.what());
  }

  TTesselBoard board(map.Width * 16, map.Height * 16);
  int skipped = DrawLayer(board, tiles, map.Lower, map.Width, map.Height, frame);
  DrawEvents(board, tiles, sprites, map, frame);
  skipped += DrawLayer(board, tiles, map.Upper, map.Width, map.Height, frame);
  if (skipped > 0) std::fprintf(stderr, "%d cells hold tile ids outside every range and were left empty\n", skipped);
  WriteRgb565Png(output, board.Pixels(), board.Width(), board.Height());
  std::printf("%dx%d\n", board.Width(), board.Height());
  return 0;
}
