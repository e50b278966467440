// Detection from a whole game: the database and the map tree first, then the maps' texts, the
// start map first, until the guess is clear.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/GameTextsCodePage.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "platform/CodePage.h"

namespace {

// A map whose events are named with `names` (UTF-8), stored in code page 1252.
std::vector<uint8_t> MapNamed(std::initializer_list<const char*> names) {
  TLcfMap map;
  int id = 0;
  for (const char* name : names) map.Events.Need(++id).Name = platform::FromUtf8(1252, name).value();
  return map.SaveToBytes();
}

// A game whose database keeps the editor's English defaults and whose maps are French.
struct EnglishDefaultsFrenchMaps {
  TSTJMBPCWUWX database;
  TSTJMBPCWUW tree;
  std::vector<int> mapsRead;

  EnglishDefaultsFrenchMaps(int maps) {
    database.Player.Need(1).Name = "Hero";
    for (int id = 1; id <= maps; ++id) {
      tree.Need(id).Name = "MAP" + std::to_string(id);
      tree.Order.push_back(id);
    }
    tree.StartPosition.Places[0][0] = 3;  // the party starts on the third map
  }

  int Detect() {
    return DetectGameCodePage(database, tree, [this](int mapId) -> std::optional<std::vector<uint8_t>> {
      mapsRead.push_back(mapId);
      return MapNamed({"Vieille dame", "Forêt de l’Ouest", "Château de Valcourt", "Épée rouillée", "Garçon du meunier",
                       "Où est passé mon frère ?", "Coffre à trésor"});
    });
  }
};

TEST(GameTextsCodePage, MapsDecideWhatTheDatabaseLeavesOpen) {
  EnglishDefaultsFrenchMaps game(40);
  EXPECT_EQ(game.Detect(), 1252);
  ASSERT_FALSE(game.mapsRead.empty());
  EXPECT_EQ(game.mapsRead.front(), 3);  // where the party starts, first
  // Reading stops once the guess is clear, long before the last map.
  EXPECT_LT(game.mapsRead.size(), 40u);
  // A map that cannot be read is passed over.
  TSTJMBPCWUW tree;
  tree.Need(1).Name = "MAP1";
  tree.Order = {1};
  EXPECT_EQ(DetectGameCodePage(game.database, tree, [](int) { return std::nullopt; }), 932);
  EXPECT_EQ(DetectGameCodePage(game.database, tree, [](int) { return std::vector<uint8_t>{1, 2, 3}; }), 932);
}

}  // namespace
