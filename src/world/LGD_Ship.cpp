/*
 * Implements the three vehicles as characters, each instance's Kind choosing its start position,
 * sprite, move speed and terrain permission. RefreshGraphic turns GraphicName and GraphicIndex
 * (the saved override, else the system record's vehicle sprite) into CharSetName and CharSetIndex,
 * and Reset, AfterLoad and SetVehicleGraphic all end by calling it. CanMove tests the map's
 * bounds, then other characters (not for the airship), then the terrain's flag for this kind and,
 * for boat and ship, the upper tile's flag. While the airship flies, Draw puts a shadow under a
 * sprite raised by FlightHeight, both derived from AscendCounter or DescendCounter.
 */
#include "world/LGD_Ship.h"

#include <algorithm>

#include "data/DataBaseObj.h"
#include "data/LD_MapTree.h"
#include "data/LD_System.h"
#include "graphics/GR_System.h"
#include "world/LGD_Map.h"
#include "world/LGD_System.h"

TLcfgShip* GameBoat = nullptr;
TLcfgShip* GameShip = nullptr;
TLcfgShip* GameAirship = nullptr;

namespace {

constexpr int kUpperAbove = 0x10;

// The terrain's permission for one kind of vehicle.
bool TerrainAllows(int TerrainId, int Kind) {
  // With no terrain table, an unknown terrain id or a kind outside 1 to 3, the vehicle may not
  // enter.
  const TLcfGroundItem* terrain = LcfGround ? LcfGround->ItemById(TerrainId) : nullptr;
  if (!terrain) return false;
  switch (Kind) {
    case vkBoat: return terrain->Vehicle1Pass != 0;
    case vkShip: return terrain->Vehicle2Pass != 0;
    case vkAirship: return terrain->Vehicle3Pass != 0;
    default: return false;
  }
}

}  // namespace

// The qualified call runs this class's Reset directly, so the new vehicle starts at its kind's
// start position with its sprite resolved.
TLcfgShip::TLcfgShip(int NewKind) : Kind(NewKind) {
  Id = 0;
  TLcfgShip::Reset();
}

// Ids 101 to 112 are the vehicle's own fields; every other id goes to the character's description,
// so the saved record is the character's plus these.
void TLcfgShip::DescribeField(int FieldId, TCatalogVarData& V, bool Reading) {
  switch (FieldId) {
    case 101: V.SetIntVar(Kind, 0, "Kind"); break;
    case 106: V.SetIntVar(AscendCounter, 0, "AscendCounter"); break;
    case 107: V.SetIntVar(DescendCounter, 0, "DescendCounter"); break;
    case 111: V.SetStringVar(VehicleGraphicName, true, "VehicleGraphicName"); break;
    case 112: V.SetIntVar(VehicleGraphicIndex, 0, "VehicleGraphicIndex"); break;
    default: TLcfgCharacter::DescribeField(FieldId, V, Reading); break;
  }
}

void TLcfgShip::Reset() {
  // Kind is carried across the base Reset, so the start position, speed and sprite below use this
  // vehicle's kind whatever that Reset does to the field.
  int kind = Kind;
  TLcfgCharacter::Reset();
  Kind = kind;
  if (MapTree) {
    const TLcfMapStartPosition& start = MapTree->StartPosition;
    SetPosition(start.MapId(Kind), start.X(Kind), start.Y(Kind));
  }
  // The airship moves at speed 5, the boat and the ship at 4.
  MoveSpeed = Kind == vkAirship ? 5 : 4;
  Direction = cdLeft;
  Facing = cdLeft;
  AscendCounter = 0;
  DescendCounter = 0;
  VehicleGraphicName.clear();
  VehicleGraphicIndex = 0;
  // The override was just cleared, so this loads the database's sprite for the kind.
  RefreshGraphic();
}

void TLcfgShip::AfterLoad() {
  TLcfgCharacter::AfterLoad();
  RefreshGraphic();
}

// --- Graphic ----------------------------------------------------------------------------------

std::string TLcfgShip::GraphicName() const {
  // An empty override name means none; with no system record the override fields are returned as
  // they are.
  if (!VehicleGraphicName.empty() || !LcfSystem) return VehicleGraphicName;
  switch (Kind) {
    case vkBoat: return LcfSystem->Vehicle1Sprite;
    case vkShip: return LcfSystem->Vehicle2Sprite;
    case vkAirship: return LcfSystem->Vehicle3Sprite;
    default: return {};
  }
}

int TLcfgShip::GraphicIndex() const {
  if (!VehicleGraphicName.empty() || !LcfSystem) return VehicleGraphicIndex;
  switch (Kind) {
    case vkBoat: return LcfSystem->Vehicle1SpriteIndex;
    case vkShip: return LcfSystem->Vehicle2SpriteIndex;
    case vkAirship: return LcfSystem->Vehicle3SpriteIndex;
    default: return 0;
  }
}

void TLcfgShip::SetVehicleGraphic(const std::string& Name, int Index) {
  // Clearing first makes GraphicName and GraphicIndex report the database's values, so an override
  // is stored only when Name or Index differs from them; passing the database's own sprite leaves
  // the override empty.
  VehicleGraphicName.clear();
  VehicleGraphicIndex = 0;
  if (Name != GraphicName() || Index != GraphicIndex()) {
    VehicleGraphicName = Name;
    VehicleGraphicIndex = Index;
  }
  RefreshGraphic();
}

void TLcfgShip::RefreshGraphic() {
  std::string name = GraphicName();
  CharSetIndex = GraphicIndex();
  CharSetName = name;
  // An empty name or no map leaves the names set and acquires nothing.
  if (name.empty() || !GameMap) return;
  try {
    GameMap->CharSetGraphic.Acquire(name);
  } catch (const std::exception&) {
    // A vehicle whose sheet is missing is not shown (an empty sheet would draw a tile instead).
    CharSetName.clear();
    CharSetIndex = -1;
  }
}

// --- Movement ---------------------------------------------------------------------------------

bool TLcfgShip::IsOnScreen() {
  // A vehicle parked on another map than the hero's is never on screen.
  if (!GameMap || !GameMap->Hero || GameMap->Hero->MapId != MapId) return false;
  return TLcfgCharacter::IsOnScreen();
}

bool TLcfgShip::CollidesWith(TLcfgCharacter& Other, bool TileBlocks) {
  if (GameMap && &Other == GameMap->Hero) return false;
  return TLcfgCharacter::CollidesWith(Other, TileBlocks);
}

// The target comes as ToY before ToX; the departure tile is unused.
bool TLcfgShip::CanMove(int, int, int ToY, int ToX) {
  if (!GameMap) return false;
  TLcfgMap& map = *GameMap;
  // Bounds are tested on the raw target; WrapX and WrapY are applied only before the tile lookups.
  if (!map.Contains(ToX, ToY)) return false;
  if (Through) return true;
  ToX = map.WrapX(ToX);
  ToY = map.WrapY(ToY);
  if (Kind != vkAirship) {
    std::vector<TLcfgCharacter*> standing;
    map.CharactersOn(ToX, ToY, standing);
    for (TLcfgCharacter* other : standing) {
      if (other == this || other == map.Hero) continue;
      // Each other character is updated first, so only one still on the tile after its move this
      // frame can block.
      other->Update();
      if (other->X == ToX && other->Y == ToY && CollidesWith(*other, false)) return false;
    }
  }
  if (!TerrainAllows(map.TerrainOf(map.LowerTileAt(ToX, ToY)), Kind)) return false;
  // The airship needs only the terrain's permission.
  if (Kind == vkAirship) return true;
  int upper = map.UpperTileAt(ToX, ToY);
  // Only a tile event that is not drawn above the characters stands in for the upper tile.
  int tileEvent = map.TileEventAt(ToX, ToY, 0);
  if (tileEvent && !(map.UpperFlagsOf(tileEvent) & kUpperAbove)) upper = tileEvent;
  // Boat and ship pass only where the upper tile, or a tile event not marked kUpperAbove, carries
  // the kUpperAbove flag.
  return (map.UpperFlagsOf(upper) & kUpperAbove) != 0;
}

void TLcfgShip::DecideMove() { RunRoute(ForcedRoute, ForcedRouteIndex, true); }

void TLcfgShip::FollowHero(const TLcfgCharacter& Hero) {
  Updated = 1;
  // While ridden, the vehicle takes the hero's map, tile, directions and step, and any imposed
  // route is ended.
  MapId = Hero.MapId;
  X = Hero.X;
  Y = Hero.Y;
  Direction = Hero.Direction;
  Facing = Hero.Facing;
  MoveRemaining = Hero.MoveRemaining;
  Animate();
  EndForcedRoute();
}

void TLcfgShip::Animate() {
  bool rocks = Kind != vkAirship || Flying;
  // A landed airship or a jumping vehicle holds pattern 1 with the counter at 0.
  if (!rocks || Jumping) {
    Pattern = 1;
    AnimCounter = 0;
    return;
  }
  ++AnimCounter;
  // With StopCounter above 0 the pattern steps every 16 calls, otherwise every 12 (the counter
  // must pass 11), cycling 0, 1, 2, 3.
  int limit = StopCounter > 0 ? 15 : 11;
  if (AnimCounter > limit) {
    Pattern = (Pattern + 1) % 4;
    AnimCounter = 0;
  }
}

// --- Drawing ----------------------------------------------------------------------------------

int TLcfgShip::FlightHeight() const {
  if (!Flying) return 0;
  if (DescendCounter > 0) return DescendCounter / 16;
  // With AscendCounter 64 the sprite rises (256 - 64) / 16 = 12 pixels; with DescendCounter 128 it
  // rises 8.
  return (256 - AscendCounter) / 16;
}

int TLcfgShip::ShadowStrength() const {
  if (!Flying) return 0;
  // The same quantities without the division by 16, so the strength is 16 times the height, such
  // as 192 for 12 pixels.
  return DescendCounter > 0 ? DescendCounter : 256 - AscendCounter;
}

void TLcfgShip::Draw(TTesselBoard& Board) {
  if (Kind != vkAirship || !Flying) {
    TLcfgCharacter::Draw(Board);
    return;
  }
  if (!GameMap || CharSetName.empty()) return;
  int x = ScreenX(), y = ScreenY() - JumpHeight();
  // The shadow is skipped without a system graphic; the sprite is still drawn.
  if (GameSystem && GameSystem->SystemGraphic)
    GameSystem->SystemGraphic->DrawAirshipShadow(x - 8, y - 16, ShadowStrength());
  // The sprite in the air ignores the shake: DrawAt draws without its offsets.
  DrawAt(Board, x, y - FlightHeight());
}
