// torvel-data render-map GAME_DIR MAP_ID -o OUT.png [--frame N]: the whole map at 16 pixels per
// tile: the lower layer, the characters of each event's first page, the upper layer, at
// animation frame N. For authors checking a map, and for our own scenario fixtures.
#include <cstdio>
#include <memory>

#include "DataToolCommand.h"
#include "MapPicture.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "files/GameFiles.h"

namespace {

struct RenderMapOptions {
  std::string gameFolder;
  int mapId = 0;
  std::string output;
  int frame = 0;
};

int RenderMap(const RenderMapOptions& options) {
  SetGameFolder(options.gameFolder, "");
  TSTJMBPCWUWX database;
  database.Load(GameFolder);
  // A folder of map files without a map tree (a test fixture, an author's scratch folder) draws
  // any map it holds; a game's tree tells which maps there are.
  TSTJMBPCWUW tree;
  bool hasTree = true;
  try {
    tree.Load(GameFolder);
  } catch (const EFileOpenError&) {
    hasTree = false;
  }
  if (hasTree && !MapInTree(tree, options.mapId)) return 1;
  TLcfMap map;
  map.LoadMap(GameFolder, options.mapId);
  return DrawMapPicture(map, options.mapId, options.frame, options.output);
}

const RegisterDataToolCommand kRenderMap{{
    "render-map",
    "Draw a whole map (lower layer, event sprites, upper layer) as a PNG picture",
    [](CLI::App& sub) -> std::function<int()> {
      auto options = std::make_shared<RenderMapOptions>();
      sub.add_option("GAME_DIR", options->gameFolder, "game folder")->required();
      sub.add_option("MAP_ID", options->mapId, "map number")->required()->check(CLI::Range(1, 9999));
      sub.add_option("-o,--output", options->output, "PNG file to write")->required();
      sub.add_option("--frame", options->frame, "animation frame (system frame counter)")
          ->check(CLI::NonNegativeNumber);
      return [options] { return RenderMap(*options); };
    },
}};

}  // namespace
