// torvel-data generate-map GAME_DIR MAP_ID --seed N -o OUT.png [--lmu OUT.lmu] [--force]: runs the
// map generator on a map unit with its own settings, as the player does when the party enters it,
// and draws the result, so that authors can look at the dungeons a setting gives. The party
// arrives at its start cell when that lies on this map. A map that is not set to be generated is
// refused unless --force asks for it. The game folder is not changed.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DataToolCommand.h"
#include "MapPicture.h"
#include "data/DataBaseObj.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Map.h"
#include "data/LD_MapGenerator.h"
#include "data/LD_MapTree.h"
#include "files/GameFiles.h"
#include "graphics/GR_ChipSet.h"
#include "platform/Random.h"

namespace fs = std::filesystem;

namespace {

struct GenerateMapOptions {
  std::string gameFolder;
  int mapId = 0;
  uint32_t seed = 0;
  std::string output;
  std::string lmu;
  bool force = false;  // generate a map that is not set to be generated, with its own settings
};

bool WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

int GenerateMap(const GenerateMapOptions& options) {
  SetGameFolder(options.gameFolder, "");
  TSTJMBPCWUWX database;
  database.Load(GameFolder);
  TSTJMBPCWUW tree;
  tree.Load(GameFolder);
  if (!MapInTree(tree, options.mapId)) return 1;
  TLcfMap map;
  map.LoadMap(GameFolder, options.mapId);
  if (!map.Generate && !options.force) {
    // The player never generates such a map: its layers are the ones drawn in the editor, and a
    // generator run on its settings would draw something the game never shows.
    std::fprintf(stderr,
                 "map %d is not set to be generated (its setting Generate is off): the player shows its "
                 "layers as they are; render-map draws them. --force generates it with its own generator "
                 "settings anyway.\n",
                 options.mapId);
    return 1;
  }
  if (int64_t{map.Width} * map.Height > kMaxMapCells) {
    std::fprintf(stderr, "map %d is %dx%d tiles: too large to generate\n", options.mapId, map.Width, map.Height);
    return 1;
  }
  // The tileset tells which autotiles join their neighbours.
  TLcfChipSetGraphic tiles;
  tiles.SetChipSet(&LcfChipSet->Get(map.ChipSetId));

  const TLcfMapStartPosition& starts = tree.StartPosition;
  const bool partyHere = starts.MapId(0) == options.mapId;
  SeedRandom(options.seed);
  GenerateMapLayers(map, &starts, partyHere ? starts.X(0) : -1, partyHere ? starts.Y(0) : -1,
                    [&tiles](int kind) { return tiles.GetSimilarAutotile(kind); });
  if (!options.lmu.empty() && !WriteFile(options.lmu, map.SaveToBytes())) {
    std::fprintf(stderr, "cannot write %s\n", options.lmu.c_str());
    return 1;
  }
  return DrawMapPicture(map, options.mapId, 0, options.output);
}

const RegisterDataToolCommand kGenerateMap{{
    "generate-map",
    "Generate a map's layers with its generator settings and draw them as a "
    "PNG picture",
    [](CLI::App& sub) -> std::function<int()> {
      auto options = std::make_shared<GenerateMapOptions>();
      sub.add_option("GAME_DIR", options->gameFolder, "game folder")->required();
      sub.add_option("MAP_ID", options->mapId, "map number")->required()->check(CLI::Range(1, 9999));
      sub.add_option("--seed", options->seed, "random seed")->required();
      sub.add_option("-o,--output", options->output, "PNG file to write")->required();
      sub.add_option("--lmu", options->lmu, "also write the generated map unit to this file");
      sub.add_flag("--force", options->force,
                   "generate a map that is not set to be generated, with its own generator settings");
      return [options] { return GenerateMap(*options); };
    },
}};

}  // namespace
