#pragma once

#include <cstdint>

// The scene the game is in, as the system state records it (GameSystem.Scene) and as the main
// loop switches between the scenes.
enum TSceneNumber : uint8_t {
  scField = 0,
  scMenu = 1,
  scBattle = 2,
  scShop = 3,
  scName = 4,
  scSaveFile = 5,
  scTitle = 6,
  scGameOver = 7,
  scDebug = 8,
};
constexpr int SceneCount = 9;
