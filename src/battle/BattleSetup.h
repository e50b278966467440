#pragma once
// BattleSetup: what the caller of a battle fills in before it switches to the battle scene (a
// random encounter, the battle command of an event, the battle test), and what the battle scene
// reads when it starts.

#include <cstdint>
#include <string>

struct TLcfBattleSetup {
  int Troop = 0;
  // The automatic placement's grid when Terrain is 0: 2 the wider grid, any other value the
  // standard one.
  int Formation = 0;
  // 0 normal, 1 initiative, 2 back attack, 3 surround, 4 pincer.
  int Layout = 0;
  int Terrain = 0;
  // Picture of the "Backdrop" folder, used when the terrain draws no battle field of its own.
  std::string BackdropName;
  bool CanEscape = true;
  bool CanLose = false;
  bool FirstStrike = false;
  bool FromEvent = false;
  // The screen was already dark when the battle began: the map is not shown again afterwards.
  bool ScreenDarkAtStart = false;
  // Where the battle writes its result for the event that started it (0 victory, 1 escape,
  // 2 defeat, 3 forced end): an entry of that script frame's branch list, or nullptr.
  uint8_t* ResultTarget = nullptr;
};

// The set-up of the next (or running) battle.
extern TLcfBattleSetup BattleSetup;
