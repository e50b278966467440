// Feeds arbitrary bytes to the save-file reader, as a header read and as a full load into a
// running game's state objects. Damaged input must end in an exception, never in a crash; a file
// that loads writes back to bytes that, when they load again, write the same. (A written file
// need not load again here: the hero's chunk loads its map, and this game folder has none.)
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>

#include "data/DataBaseObj.h"
#include "files/GameFiles.h"
#include "save/GameState.h"
#include "save/SaveData.h"
#include "world/LGD_System.h"

namespace {

// One empty game folder, database and state for the whole run.
struct TSaveFuzzWorld {
  TSaveFuzzWorld() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "torvel-save-fuzz";
    std::filesystem::create_directories(folder);
    SetGameFolder(folder.string() + "/", folder.string() + "/player");
    GameSystem = &system;
  }
  TSTJMBPCWUWX database;
  TLcfgSystem system;
  TGameState state;
  TLcfgSaveData saves;
};

TSaveFuzzWorld& World() {
  static auto* world = new TSaveFuzzWorld();
  return *world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TLcfgSaveData& saves = World().saves;
  const std::span<const uint8_t> bytes(data, size);
  saves.HeaderOnly = true;
  try {
    saves.Decode(bytes);
  } catch (const std::exception&) {
  }
  saves.HeaderOnly = false;
  try {
    saves.Decode(bytes);
  } catch (const std::exception&) {
    return 0;
  }
  const std::vector<uint8_t> written = saves.Encode();
  try {
    saves.Decode(written);
  } catch (const std::exception&) {
    return 0;
  }
  if (saves.Encode() != written) std::abort();
  return 0;
}
