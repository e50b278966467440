#pragma once
// LGD_Ship: a vehicle (`TLcfgShip`): the boat (kind 1), the ship (kind 2) or the airship
// (kind 3). Globals `GameBoat`, `GameShip`, `GameAirship`. A vehicle stands on the map where the
// map tree starts it (or where the hero left it), follows the hero while ridden, passes terrain by
// its own rules and, for the airship, rises, flies above everything and lands.

#include <cstdint>
#include <string>

#include "world/LGD_Character.h"

enum TVehicleKind : int { vkNone = 0, vkBoat = 1, vkShip = 2, vkAirship = 3 };

class TLcfgShip : public TLcfgCharacter {
 public:
  // Kind 1 to 3.
  explicit TLcfgShip(int Kind);

  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;
  // The character's reset; then the map tree's start position of this vehicle, speed 4 (boat and
  // ship) or 5 (airship), facing left, counters 0, no sprite override, and the sprite loaded.
  void Reset() override;
  // The saved state; then the sprite is loaded again.
  void AfterLoad() override;

  // --- Virtual operations -----------------------------------------------------------------
  // On the hero's map and within the view's margin.
  bool IsOnScreen() override;
  // A vehicle never blocks the hero.
  bool CollidesWith(TLcfgCharacter& Other, bool TileBlocks) override;
  // The vehicle's terrain rules; the departure tile plays no part.
  bool CanMove(int FromX, int FromY, int ToY, int ToX) override;
  // The boat and the ship always rock; the airship only in flight.
  void Animate() override;
  // Only an imposed route moves a vehicle.
  void DecideMove() override;
  // In flight: the shadow, then the sprite raised above it.
  void Draw(TTesselBoard& Board) override;

  // The sprite override when set, else the database's vehicle graphic and cell.
  std::string GraphicName() const;
  int GraphicIndex() const;
  // Stores the override (cleared when it equals the database's) and shows it.
  void SetVehicleGraphic(const std::string& Name, int Index);
  // Loads GraphicName and shows GraphicIndex. A sheet that cannot be read leaves the vehicle
  // without a sprite rather than stopping the game.
  void RefreshGraphic();
  // Rides along: the hero's map, tile, directions and step.
  void FollowHero(const TLcfgCharacter& Hero);
  // How high the airship's sprite rises above its shadow, in pixels (0 when landed).
  int FlightHeight() const;
  // The strength of the airship's shadow in flight, 0 to 256: it grows while the airship rises
  // and fades while it lands, with the height.
  int ShadowStrength() const;

  // --- Saved fields ---------------------------------------------------------------------------
  int32_t Kind = vkNone;
  int32_t AscendCounter = 0;
  int32_t DescendCounter = 0;
  std::string VehicleGraphicName;
  int32_t VehicleGraphicIndex = 0;
};

extern TLcfgShip* GameBoat;
extern TLcfgShip* GameShip;
extern TLcfgShip* GameAirship;
