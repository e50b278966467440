/*
 * Implements the map, hero and world link interfaces with overrides that forward to public
 * std::function members of matching name. A test can swap a single answer by assigning a lambda
 * and keep the defaults for the rest. ApplyScreenTone is the one override without a function; it
 * leaves the sheet untouched. The defaults answer false or zero or do nothing, except that the
 * interpreter counts as idle, teleport and escape are allowed, and the scene is the field.
 */
#pragma once
// Stand-ins for what the map, the hero and the party ask of the units above the world, for tests
// and benchmarks that build those objects without the run-time state. Each answer is a function a
// test may replace; what it leaves alone answers as a world without that unit: no panorama,
// screen or interpreter, an empty party, the field scene with everything allowed.

#include <functional>
#include <string>

#include "world/LGD_Map.h"
#include "world/LGD_Party.h"
#include "world/LGD_PartyInfo.h"
#include "world/SceneNumber.h"

class MapLinksStandIn final : public TLcfgMapLinks {
 public:
  // The load flag is passed on unchanged; the default ignores both arguments, so no panorama is
  // ever loaded.
  void Panorama(const TPanoramaSettings& s, bool load) override { panorama(s, load); }
  void PanoramaScrollTo(int x, int y) override { panoramaScrollTo(x, y); }
  void ViewMoved(TScrollDirection dir, int amount) override { viewMoved(dir, amount); }
  void PrepareHero() override { prepareHero(); }
  void ForceLeaveVehicle() override { forceLeaveVehicle(); }
  // Answering idle by default lets map code that waits on the interpreter go on.
  bool InterpreterIdle() override { return interpreterIdle(); }
  int ShakeX() override { return shakeX(); }
  int ShakeY() override { return shakeY(); }
  void ApplyScreenTone(TTesselSheet&) override {}
  // The default count of 0 is passed to the map as it is.
  int SavedDatabaseCount() override { return savedDatabaseCount(); }

  std::function<void(const TPanoramaSettings&, bool)> panorama = [](const TPanoramaSettings&, bool) {};
  std::function<void(int, int)> panoramaScrollTo = [](int, int) {};
  std::function<void(TScrollDirection, int)> viewMoved = [](TScrollDirection, int) {};
  std::function<void()> prepareHero = [] {};
  std::function<void()> forceLeaveVehicle = [] {};
  std::function<bool()> interpreterIdle = [] { return true; };
  std::function<int()> savedDatabaseCount = [] { return 0; };
  std::function<int()> shakeX = [] { return 0; };
  std::function<int()> shakeY = [] { return 0; };
};

class HeroLinksStandIn final : public TLcfgHeroLinks {
 public:
  bool MessageWindowOpen() override { return messageWindowOpen(); }
  // The out parameters are filled only when a replacement chooses to fill them; the default
  // answers false and leaves them as the caller set them.
  bool LeaderLook(std::string& name, int& index, bool& translucent) override {
    return leaderLook(name, index, translucent);
  }
  void MembersStepped(int steps) override { membersStepped(steps); }
  // The default turns any terrain damage into 0, so walking never hurts the party.
  int TerrainDamage(int damage) override { return terrainDamage(damage); }
  // The default drops the encounter, so stepping into a battle changes nothing.
  void StartBattle(const TEncounterSetup& setup) override { startBattle(setup); }

  std::function<bool()> messageWindowOpen = [] { return false; };
  std::function<bool(std::string&, int&, bool&)> leaderLook = [](std::string&, int&, bool&) { return false; };
  std::function<void(int)> membersStepped = [](int) {};
  std::function<int(int)> terrainDamage = [](int) { return 0; };
  std::function<void(const TEncounterSetup&)> startBattle = [](const TEncounterSetup&) {};
};

class WorldLinksStandIn final : public TLcfgWorldLinks {
 public:
  // The field scene by default, with teleport and escape allowed, so the world acts as if it were
  // on an ordinary map.
  int Scene() override { return scene(); }
  bool TeleportAllowed() override { return teleportAllowed(); }
  bool EscapeAllowed() override { return escapeAllowed(); }
  int TeleportEntries() override { return teleportEntries(); }
  int EscapeMapId() override { return escapeMapId(); }
  bool HeroFlying() override { return heroFlying(); }
  bool InVehicle() override { return inVehicle(); }
  void RefreshPages() override { refreshPages(); }
  void RefreshHeroGraphic() override { refreshHeroGraphic(); }
  void FlashScreen(int r, int g, int b, int level, int frames) override { flashScreen(r, g, b, level, frames); }
  // Messages the world queues are dropped unless a test replaces queueMessage to collect them.
  void QueueMessage(const std::string& line) override { queueMessage(line); }

  std::function<int()> scene = [] { return scField; };
  std::function<bool()> teleportAllowed = [] { return true; };
  std::function<bool()> escapeAllowed = [] { return true; };
  std::function<int()> teleportEntries = [] { return 0; };
  // Map 0 is answered as the escape map when no test sets one.
  std::function<int()> escapeMapId = [] { return 0; };
  std::function<bool()> heroFlying = [] { return false; };
  std::function<bool()> inVehicle = [] { return false; };
  std::function<void()> refreshPages = [] {};
  std::function<void()> refreshHeroGraphic = [] {};
  std::function<void(int, int, int, int, int)> flashScreen = [](int, int, int, int, int) {};
  std::function<void(const std::string&)> queueMessage = [](const std::string&) {};
};
