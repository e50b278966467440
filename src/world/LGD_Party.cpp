/*
 * Drives the party's hero on the map: it turns keys into steps, starts the map events it touches,
 * boards and leaves the boat, ship and airship, rolls random encounters and keeps the view on the
 * hero. DecideMove makes the per-frame choice in a fixed order: airship rise or descent, then the
 * forced route, then a pending encounter or menu request, and only then a step from the keys or
 * touch and action checks. A step runs through AdvanceMove, which scrolls the map after the hero.
 * Update finishes boarding and leaving and pans the camera toward CameraTargetX/Y. GameMap,
 * GameSystem, the map tree and the vehicles in GameMap->Vehicles are shared globals that most
 * methods read.
 */
#include "world/LGD_Party.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/LD_MonGroup.h"
#include "data/LD_System.h"
#include "input/MultiInput.h"
#include "platform/Random.h"
#include "world/LGD_CmnEvent.h"
#include "world/LGD_Event.h"
#include "world/LGD_Map.h"
#include "world/LGD_PartyInfo.h"
#include "world/LGD_Ship.h"
#include "world/LGD_System.h"

TLcfgParty* GameHero = nullptr;

namespace {

// Pan speeds in camera units per frame. PanSpeedOf clamps the event's speed to 1 .. 6 before
// indexing, so speed 3 gives 16 and speed 9 gives 128.
constexpr std::array<int, 7> PanSpeedTable = {4, 4, 8, 16, 32, 64, 128};
// An upper-tile flag bit that lets an action press reach past that tile in CheckTouchFront.
constexpr int kCounterFlag = 0x40;
// The most tiles ahead that CheckTouchFront tries.
constexpr int kCounterReach = 4;

int PanSpeedOf(int speed) { return PanSpeedTable[static_cast<size_t>(std::clamp(speed, 1, 6))]; }

// x brought into -size/2 ... size/2 by whole turns of `size` (the shorter way round a loop).
int NearestAcrossLoop(int d, int size) {
  while (d < -size / 2) d += size;
  while (d >= size / 2) d -= size;
  // For size 640, d = 500 is at or above 320, so it becomes -140, the shorter way round; d = -320
  // stays, because only values below -320 are raised.
  return d;
}

// The direction number of Dir4 (2 down, 4 left, 6 right, 8 up); -1 for none.
int DirectionOfKeys(int dir4) {
  // Dir4 uses the keypad layout. Any other value gives -1, and DecideMove then takes no step.
  switch (dir4) {
    case 2: return cdDown;
    case 4: return cdLeft;
    case 6: return cdRight;
    case 8: return cdUp;
    default: return -1;
  }
}

// The passability bit of entering a tile against `dir`: facing up checks the downward bit ...
int OppositeBit(int dir) {
  // cdLeft and any value not listed fall through to pdRight.
  switch (dir) {
    case cdUp: return pdDown;
    case cdRight: return pdLeft;
    case cdDown: return pdUp;
    default: return pdRight;
  }
}

// The exit bit of the hero's own tile. Boarding checks that the tile lets him leave in the
// direction he faces.
int OwnBit(int dir) {
  switch (dir) {
    case cdUp: return pdUp;
    case cdRight: return pdRight;
    case cdDown: return pdDown;
    default: return pdLeft;
  }
}

// Null when the table is missing or has no such id. Each caller has its own fallback: no step
// effect, encounter rate 100, no landing, or an empty backdrop.
const TLcfGroundItem* TerrainRecord(int id) { return LcfGround ? LcfGround->ItemById(id) : nullptr; }

// True when there is no map, so a missing map never holds the hero's input.
bool ScriptsIdle() { return !GameMap || GameMap->Links->InterpreterIdle(); }

// Walks up the map tree from `MapId` while `setting` of the entry is 0 (inherit); the first
// entry with another setting, or nullptr.
template <class Setting>
const TSTJMBPCWUWItem* DecidingEntry(int MapId, Setting setting) {
  if (!MapTree) return nullptr;
  const TSTJMBPCWUWItem* entry = MapTree->ItemById(MapId);
  // Parent links come from the file: a loop in them ends the walk.
  for (int guard = 0; entry && guard <= MapTree->Count(); ++guard) {
    if (setting(*entry) != 0) return entry;
    // An entry that names itself as its parent is a root, so the walk ends there.
    if (entry->ParentId == entry->Id) return nullptr;
    entry = MapTree->ItemById(entry->ParentId);
  }
  // Reached when the parents run out or the guard has visited Count() + 1 entries.
  return nullptr;
}

}  // namespace

// --- Record -----------------------------------------------------------------------------------

TLcfgParty::TLcfgParty() { TLcfgParty::Reset(); }

// Each case binds one saved chunk to a field, with its default value and name. Any other id goes
// to the character's fields, so the party extends the character record.
void TLcfgParty::DescribeField(int FieldId, TCatalogVarData& V, bool Reading) {
  switch (FieldId) {
    case 101: V.SetByteVar(Boarding, 0, "Boarding"); break;
    case 102: V.SetByteVar(InVehicle, 0, "InVehicle"); break;
    case 103: V.SetIntVar(VehicleKind, 0, "VehicleKind"); break;
    case 104: V.SetByteVar(Leaving, 0, "Leaving"); break;
    // The default 4 matches the MoveSpeed that Reset sets.
    case 105: V.SetIntVar(SavedSpeed, 4, "SavedSpeed"); break;
    case 108: V.SetByteVar(MenuRequested, 0, "MenuRequested"); break;
    case 111: V.SetByteVar(CameraFollows, 1, "CameraFollows"); break;
    case 112: V.SetIntVar(CameraX, kCameraX, "CameraX"); break;
    case 113: V.SetIntVar(CameraY, kCameraY, "CameraY"); break;
    case 114: V.SetIntVar(CameraTargetX, kCameraX, "CameraTargetX"); break;
    case 115: V.SetIntVar(CameraTargetY, kCameraY, "CameraTargetY"); break;
    case 121: V.SetIntVar(PanSpeed, 16, "PanSpeed"); break;
    case 124: V.SetIntVar(EncounterCounter, 0, "EncounterCounter"); break;
    case 125: V.SetByteVar(EncounterPending, 0, "EncounterPending"); break;
    case 131: V.SetIntVar(MapSaveCount, 0, "MapSaveCount"); break;
    case 132: V.SetIntVar(DatabaseSaveCount, 0, "DatabaseSaveCount"); break;
    default: TLcfgCharacter::DescribeField(FieldId, V, Reading); break;
  }
}

void TLcfgParty::Reset() {
  TLcfgCharacter::Reset();
  // The hero's default walking speed; SavedSpeed keeps it while he rides a vehicle.
  MoveSpeed = 4;
}

void TLcfgParty::LoadFromStream(ByteReader& Stream) {
  TLcfgCharacter::LoadFromStream(Stream);
  // Loading the map sets the camera up for a hero who just arrived; a saved game keeps its pan
  // (the map record, read later, brings the view's scroll back with it).
  const int32_t x = CameraX, y = CameraY, targetX = CameraTargetX, targetY = CameraTargetY;
  // The four camera values are copied before LoadMap and put back after it, because LoadMap sets
  // up the camera for a hero who has just arrived and would overwrite the saved pan.
  if (GameMap) GameMap->LoadMap(true);
  CameraX = x;
  CameraY = y;
  CameraTargetX = targetX;
  CameraTargetY = targetY;
}

void TLcfgParty::SaveToStream(ByteWriter& Stream) {
  // Stamps the current save counters of the map and the database into the record before it is
  // written. Each is 0 when its source is absent.
  MapSaveCount = CurrentMap ? CurrentMap->SaveCount : 0;
  DatabaseSaveCount = LcfSystem ? LcfSystem->SaveCount : 0;
  TLcfgCharacter::SaveToStream(Stream);
}

// --- Looks ------------------------------------------------------------------------------------

void TLcfgParty::ResetAnimation() {
  // Called on menu entry and on a change of map, so the walk cycle starts fresh.
  Pattern = 1;
  AnimCounter = 0;
}

void TLcfgParty::RefreshGraphic() {
  std::string name;
  int index = 0;
  bool translucent = false;
  // With no leader look the hero shows nothing: an empty sheet name, index 0, and no transparency.
  if (!Links->LeaderLook(name, index, translucent)) {
    CharSetName.clear();
    CharSetIndex = 0;
    Transparency = 0;
    return;
  }
  // A translucent leader is drawn at transparency level 3.
  Transparency = translucent ? 3 : 0;
  TLcfgCharacter::SetGraphic(name, index);
}

void TLcfgParty::PrepareForMap() {
  // Runs before the hero appears on a map. The look follows the leader, and the camera sits at its
  // rest offset with no pan pending.
  RefreshGraphic();
  CameraX = CameraTargetX = kCameraX;
  CameraY = CameraTargetY = kCameraY;
}

void TLcfgParty::SetGraphic(const std::string& Name, int Index) {
  // While the hero rides, the new graphic goes to the vehicle, because Draw skips the hero
  // himself.
  if (TLcfgShip* ridden = InVehicle ? RiddenVehicle() : nullptr) {
    ridden->SetGraphic(Name, Index);
    return;
  }
  TLcfgCharacter::SetGraphic(Name, Index);
}

void TLcfgParty::Draw(TTesselBoard& Board) {
  if (InVehicle || Hidden) return;
  TLcfgCharacter::Draw(Board);
}

// --- Vehicles ---------------------------------------------------------------------------------

TLcfgShip* TLcfgParty::Vehicle(int Kind) {
  // Vehicles sit in GameMap->Vehicles at index Kind - 1. A kind outside vkBoat .. vkAirship, or a
  // missing map, gives null.
  if (!GameMap || Kind < vkBoat || Kind > vkAirship) return nullptr;
  return static_cast<TLcfgShip*>(GameMap->Vehicles[static_cast<size_t>(Kind - 1)]);
}

TLcfgShip* TLcfgParty::RiddenVehicle() const { return Vehicle(VehicleKind); }

bool TLcfgParty::VehicleBusy() const {
  // Busy while a boarding or leaving step is under way, or while the ridden airship is still
  // rising or descending.
  if (Boarding || Leaving) return true;
  const TLcfgShip* airship = VehicleKind == vkAirship ? RiddenVehicle() : nullptr;
  return airship && (airship->AscendCounter > 0 || airship->DescendCounter > 0);
}

// In test play, holding Ctrl lets the hero walk through tiles and turns off encounters.
bool TLcfgParty::TestPlayThrough() const { return TestPlay && Keys && (Keys->Buttons & ButtonBit(ibCtrl)); }

void TLcfgParty::PlayReturnMusic() {
  if (!GameSystem) return;
  TLcfMusic music;
  // Plays the music saved at boarding, with the fade-in cleared so it starts at once.
  music.Assign(GameSystem->VehicleReturnMusic);
  music.FadeIn = 0;
  GameSystem->PlayMusic(music);
}

// Leaves the vehicle at once, with no step and no landing check. The vehicle is left grounded and
// facing left, and the hero gets back his SavedSpeed.
void TLcfgParty::ForceLeaveVehicle() {
  if (!InVehicle) return;
  TLcfgShip* ridden = RiddenVehicle();
  InVehicle = 0;
  if (ridden) {
    ridden->DescendCounter = 0;
    ridden->Direction = cdLeft;
    ridden->Facing = cdLeft;
    ridden->Flying = 0;
  }
  VehicleKind = vkNone;
  MoveSpeed = SavedSpeed;
  Flying = 0;
  PlayReturnMusic();
}

bool TLcfgParty::CollidesWith(TLcfgCharacter& Other, bool TileBlocks) {
  // The airship never blocks the hero, so he can walk onto its tile to board it.
  if (&Other == Vehicle(vkAirship)) return false;
  return TLcfgCharacter::CollidesWith(Other, TileBlocks);
}

// While the hero rides, the ridden vehicle's CanMove decides his steps.
bool TLcfgParty::CanMove(int FromX, int FromY, int ToY, int ToX) {
  if (InVehicle)
    if (TLcfgShip* ridden = RiddenVehicle()) return ridden->CanMove(FromX, FromY, ToY, ToX);
  return TLcfgCharacter::CanMove(FromX, FromY, ToY, ToX);
}

bool TLcfgParty::TryBoardOrLeave() {
  if (!GameMap) return false;
  TLcfgMap& map = *GameMap;
  // When Direction is above cdLeft, Facing picks the front tile instead.
  int dir = Direction > cdLeft ? Facing : Direction;
  int frontX = map.WrapX(X + DirectionDX(dir)), frontY = map.WrapY(Y + DirectionDY(dir));
  // In the airship, the action only starts the descent. UpdateAirship takes 8 off DescendCounter
  // each call, so 256 lasts 32 calls, and it decides on landing when the counter reaches 0.
  if (InVehicle && VehicleKind == vkAirship) {
    TLcfgShip* airship = RiddenVehicle();
    if (!airship || airship->AscendCounter > 0 || airship->DescendCounter > 0) return false;
    Facing = cdLeft;
    airship->DescendCounter = 256;
    return true;
  }
  if (InVehicle) {
    // Leaving a boat or ship needs a front tile that is on the map, that can be entered from the
    // hero's side, and that holds no active event on the hero's layer.
    if (!map.Contains(frontX, frontY) || !map.IsPassable(frontX, frontY, Id, OppositeBit(dir))) return false;
    std::vector<TLcfgCharacter*> standing;
    map.CharactersOn(frontX, frontY, standing);
    for (const TLcfgCharacter* c : standing) {
      auto* event = dynamic_cast<const TLcfgEventItem*>(c);
      if (event && event->Active && event->Page && event->Layer == clSame) return false;
    }
    if (TLcfgShip* ridden = RiddenVehicle()) {
      ridden->Direction = cdLeft;
      ridden->Facing = cdLeft;
    }
    InVehicle = 0;
    Leaving = 1;
    MoveSpeed = SavedSpeed;
    // Passability was already checked above, so Through is set only for this step and then goes
    // back to the route's setting.
    Through = 1;
    MoveStep(dir);
    Through = RouteThrough;
    VehicleKind = vkNone;
    PlayReturnMusic();
    return true;
  }
  TLcfgShip* airship = Vehicle(vkAirship);
  // The airship is boarded by standing on its tile on the same map. Ascent starts at 256 and lasts
  // 32 UpdateAirship calls.
  if (airship && airship->MapId == MapId && SamePlace(*airship)) {
    VehicleKind = vkAirship;
    InVehicle = 1;
    Facing = cdLeft;
    airship->AscendCounter = 256;
    Flying = 1;
    airship->Flying = 1;
    SavedSpeed = MoveSpeed;
    MoveSpeed = airship->MoveSpeed;
    if (GameSystem) {
      GameSystem->VehicleReturnMusic.Assign(GameSystem->CurrentMusic);
      GameSystem->PlayMusic(GameSystem->GetAirshipMusic());
    }
    return true;
  }
  // A boat or ship is boarded from the next tile. The hero's tile must let him leave that way, and
  // the vehicle must stand on the front tile. If both vehicles stand there, the ship is chosen
  // because it is checked last.
  if (!map.IsPassable(X, Y, Id, OwnBit(dir))) return false;
  int boardKind = vkNone;
  for (int kind : {vkBoat, vkShip}) {
    TLcfgShip* v = Vehicle(kind);
    if (v && v->MapId == MapId && v->X == frontX && v->Y == frontY) boardKind = kind;
  }
  if (boardKind == vkNone) return false;
  Through = 1;
  MoveStep(dir);
  // After the step onto the vehicle, Through stays on for a hidden hero and otherwise follows the
  // route.
  Through = Hidden || RouteThrough;
  VehicleKind = boardKind;
  // Update finishes the boarding once this step ends. That is where InVehicle is set and the
  // vehicle's speed taken.
  Boarding = 1;
  SavedSpeed = MoveSpeed;
  if (GameSystem) {
    GameSystem->VehicleReturnMusic.Assign(GameSystem->CurrentMusic);
    GameSystem->PlayMusic(boardKind == vkBoat ? GameSystem->GetBoatMusic() : GameSystem->GetShipMusic());
  }
  return true;
}

bool TLcfgParty::CanLandAirship() const {
  if (!GameMap) return false;
  const TLcfgMap& map = *GameMap;
  const TLcfGroundItem* terrain = TerrainRecord(TerrainId());
  // Landing needs terrain that allows the airship.
  if (!terrain || !terrain->Vehicle3Land) return false;
  std::vector<TLcfgCharacter*> standing;
  map.CharactersOn(X, Y, standing);
  for (const TLcfgCharacter* c : standing) {
    auto* event = dynamic_cast<const TLcfgEventItem*>(c);
    // Landing also needs no active event page and no boat or ship on the tile.
    if (event && event->Active && event->Page) return false;
  }
  for (int kind : {vkBoat, vkShip}) {
    const TLcfgShip* v = Vehicle(kind);
    if (v && v->MapId == MapId && v->X == X && v->Y == Y) return false;
  }
  int upper = map.UpperTileAt(X, Y), lower = map.LowerTileAt(X, Y);
  // Finally, both the upper and the lower tile need at least one of their low four flag bits set.
  return (map.UpperFlagsOf(upper) & 0x0F) && (map.LowerFlagsOf(lower) & 0x0F);
}

void TLcfgParty::LeaveAirship() {
  TLcfgShip* airship = RiddenVehicle();
  InVehicle = 0;
  Facing = cdDown;
  VehicleKind = vkNone;
  MoveSpeed = SavedSpeed;
  Flying = 0;
  if (airship) {
    airship->Flying = 0;
    airship->Direction = cdLeft;
    airship->Facing = cdLeft;
  }
  PlayReturnMusic();
}

bool TLcfgParty::UpdateAirship() {
  // Returns true while the airship rises or descends, so DecideMove ignores input in that frame.
  if (!Flying) return false;
  TLcfgShip* airship = RiddenVehicle();
  if (!airship) return false;
  if (airship->AscendCounter >= 1) {
    airship->AscendCounter = std::max(0, airship->AscendCounter - 8);
    return true;
  }
  if (airship->DescendCounter >= 1) {
    airship->DescendCounter = std::max(0, airship->DescendCounter - 8);
    if (airship->DescendCounter != 0) return true;
    // A descent that ends over ground where landing is not allowed turns into a new ascent of 32
    // calls.
    if (CanLandAirship())
      LeaveAirship();
    else
      airship->AscendCounter = 256;
    return true;
  }
  return false;
}

// --- Touches ----------------------------------------------------------------------------------

bool TLcfgParty::StartEventsOn(int TileX, int TileY, bool SameLayer, int Trigger, bool ByAction) {
  // GameMap must be non-null; both callers check it first. An event counts as started only when
  // Start turns StartRequested from false to true, so an event already waiting is not counted
  // again.
  std::vector<TLcfgCharacter*> standing;
  GameMap->CharactersOn(TileX, TileY, standing);
  bool started = false;
  for (TLcfgCharacter* c : standing) {
    auto* event = dynamic_cast<TLcfgEventItem*>(c);
    if (!event || !event->Active || !event->Page || (event->Layer == clSame) != SameLayer) continue;
    if (event->Trigger() != Trigger) continue;
    bool before = event->StartRequested;
    event->Start();
    if (event->StartRequested && !before) {
      event->StartedByAction = ByAction;
      started = true;
    }
  }
  // Any event that starts cancels a pending encounter.
  if (started) EncounterPending = 0;
  return started;
}

bool TLcfgParty::CheckTouchHere(int Trigger, bool ByAction) {
  if (!GameMap || VehicleKind == vkAirship) return false;
  // Checks the events below or above the hero on his own tile, never while he rides the airship.
  return StartEventsOn(X, Y, false, Trigger, ByAction);
}

bool TLcfgParty::CheckTouchFront(int Trigger, bool ByAction) {
  if (!GameMap || VehicleKind == vkAirship) return false;
  TLcfgMap& map = *GameMap;
  int x = X, y = Y;
  // Only an action press goes on past a tile whose upper tile has kCounterFlag. With any other
  // trigger, or a tile without the flag, the walk stops after one tile. For example, an action
  // press against a counter reaches the event standing behind it.
  for (int reach = 0; reach < kCounterReach; ++reach) {
    x = map.WrapX(x + DirectionDX(Direction));
    y = map.WrapY(y + DirectionDY(Direction));
    if (StartEventsOn(x, y, true, Trigger, ByAction)) return true;
    if (Trigger != etAction || !(map.UpperFlagsOf(map.UpperTileAt(x, y)) & kCounterFlag)) return false;
  }
  return false;
}

// --- Steps ------------------------------------------------------------------------------------

void TLcfgParty::ApplyTerrainStep() {
  const TLcfGroundItem* terrain = TerrainRecord(TerrainId());
  if (!terrain) return;
  int hurt = 0;
  // Positive Damage passes through TerrainDamage, and its returned count sets how many screen
  // flashes play. Negative Damage is passed on too, but no flash plays.
  if (terrain->Damage > 0) {
    hurt = Links->TerrainDamage(terrain->Damage);
    for (int i = 0; i < hurt; ++i) WorldLinks().FlashScreen(31, 10, 10, 20, 6);
  } else if (terrain->Damage < 0) {
    Links->TerrainDamage(terrain->Damage);
  }
  // The step sound plays on every step if the terrain asks for it, or on a step that hurt. It
  // never plays when the sound is named "(OFF)".
  if (terrain->StepSound.Name != "(OFF)" && (terrain->SoundOnEveryStep || hurt > 0) && GameSystem)
    GameSystem->PlaySound(terrain->StepSound);
}

void TLcfgParty::MoveStep(int Dir) {
  // No new step starts while one is under way. Terrain effects apply only when a step really
  // began, and not in the airship.
  if (IsMoving()) return;
  TLcfgCharacter::MoveStep(Dir);
  if (IsMoving() && VehicleKind != vkAirship) ApplyTerrainStep();
}

void TLcfgParty::FollowWithCamera(int Amount, bool WasJumping) {
  TLcfgMap& map = *GameMap;
  // dx and dy are the hero's screen offset minus the camera offset. The map scrolls only in a
  // direction that brings them toward 0, so a panned camera is not pulled back.
  int dx = X * kTileUnits - map.ScrollX - CameraX;
  int dy = Y * kTileUnits - map.ScrollY - CameraY;
  if (map.LoopsHorizontally()) dx = NearestAcrossLoop(dx, map.MapWidth() * kTileUnits);
  if (map.LoopsVertically()) dy = NearestAcrossLoop(dy, map.MapHeight() * kTileUnits);
  // During a jump, the scroll follows the jump's distance times Amount. When the jump has ended,
  // both scrolls are rounded to the tile grid with nearbyint.
  if (WasJumping) {
    if (dy > 0 && JumpFromY < Y) map.ScrollDown(Amount * (Y - JumpFromY));
    if (dx < 0 && X < JumpFromX) map.ScrollLeft(Amount * (JumpFromX - X));
    if (dx > 0 && JumpFromX < X) map.ScrollRight(Amount * (X - JumpFromX));
    if (dy < 0 && Y < JumpFromY) map.ScrollUp(Amount * (JumpFromY - Y));
    if (!Jumping) {
      map.SetScrollX(static_cast<int>(std::nearbyint(map.ScrollX / 256.0)) * kTileUnits);
      map.SetScrollY(static_cast<int>(std::nearbyint(map.ScrollY / 256.0)) * kTileUnits);
    }
    return;
  }
  int h = DirectionDX(Direction), v = DirectionDY(Direction);
  if (h > 0 && dx > 0) map.ScrollRight(Amount);
  if (h < 0 && dx < 0) map.ScrollLeft(Amount);
  if (v < 0 && dy < 0) map.ScrollUp(Amount);
  if (v > 0 && dy > 0) map.ScrollDown(Amount);
}

void TLcfgParty::AdvanceMove(int Amount) {
  // Jumping is read before the base update, which may end the jump, so FollowWithCamera can tell
  // that a jump has just finished.
  bool wasJumping = Jumping;
  TLcfgCharacter::AdvanceMove(Amount);
  if (CameraFollows && GameMap) FollowWithCamera(Amount, wasJumping);
  // Touch checks run once the step is over and no forced route is running.
  if (!ForcedRouteActive && !IsMoving()) {
    CheckTouchHere(etHeroTouch, false);
    CheckTouchHere(etEventTouch, false);
  }
}

// --- Encounters -------------------------------------------------------------------------------

double TLcfgParty::EncounterChance(int Counter, int Rate, int Steps) {
  // The factor grows with Counter, measured in units of Steps. Example: Steps 25, Rate 100,
  // Counter 1200. 1200 is below 60 x 25 but not below 40 x 25, so the factor is 1/4 and the chance
  // is 100 x (1/25 x 1/4) / 100 = 0.01.
  if (Steps <= 0) return 0.0;
  static constexpr struct {
    int Below;  // in units of Steps
    double Factor;
  } kFactors[] = {{20, 1.0 / 16}, {40, 1.0 / 8}, {60, 1.0 / 4}, {100, 1.0 / 2}, {140, 2.0}, {160, 4.0}, {180, 8.0}};
  double factor = 16.0;
  for (const auto& f : kFactors) {
    // The widening to int64 keeps f.Below x Steps from overflowing.
    if (static_cast<int64_t>(Counter) < static_cast<int64_t>(f.Below) * Steps) {
      factor = f.Factor;
      break;
    }
  }
  return Rate * (1.0 / Steps * factor) / 100.0;
}

void TLcfgParty::CheckEncounter() {
  // No encounter while flying, while Ctrl is held in test play, without a map, or on a map with no
  // encounter steps.
  if (TestPlayThrough() || Flying || !GameMap) return;
  int steps = GameMap->GetEncounterSteps();
  if (steps <= 0) return;
  const TLcfGroundItem* terrain = TerrainRecord(TerrainId());
  int rate = terrain ? terrain->EncounterRate : 100;
  // The counter stops growing long before it could wrap; the chance is at its highest anyway.
  if (EncounterCounter < 1000000000 - rate) EncounterCounter += rate;
  double chance = EncounterChance(EncounterCounter, rate, steps);
  // The chance, scaled by 65536, is compared with RandInt(65536). On success the counter resets,
  // and DecideMove starts the battle later.
  if (chance * 65536.0 > RandInt(65536)) {
    EncounterCounter = 0;
    EncounterPending = 1;
  }
}

// The candidates are the troops of the current map and of each area child whose rectangle holds
// the hero, with right and bottom edges excluded, filtered by terrain. A troop listed twice is
// twice as likely to be picked.
void TLcfgParty::StartEncounter() {
  EncounterPending = 0;
  if (!MapTree || !LcfMonGroup) return;
  int terrain = TerrainId();
  std::vector<int> candidates;
  auto consider = [&](const TSTJMBPCWUWItem& entry) {
    bool here = entry.Id == MapId;
    bool area = entry.IsArea() && entry.ParentId == MapId && X >= entry.AreaRect[0] && Y >= entry.AreaRect[1] &&
                X < entry.AreaRect[2] && Y < entry.AreaRect[3];
    if (!here && !area) return;
    for (int i = 0; i < entry.Encounters.Count(); ++i) {
      int troopId = entry.Encounters.Items(i)->MonGroupId;
      const TLcfMonGroupItem* troop = LcfMonGroup->ItemById(troopId);
      if (troop && troop->TerrainAllowed(terrain)) candidates.push_back(troopId);
    }
  };
  // When Order is present it sets the walk through the tree, and so the order of the candidates.
  if (!MapTree->Order.empty()) {
    for (int id : MapTree->Order)
      if (const TSTJMBPCWUWItem* entry = MapTree->ItemById(id)) consider(*entry);
  } else {
    for (int i = 0; i < MapTree->Count(); ++i) consider(*MapTree->Items(i));
  }
  if (candidates.empty()) return;
  TEncounterSetup setup;
  setup.TroopId = candidates[static_cast<size_t>(RandInt(static_cast<int>(candidates.size())))];
  // A backdrop set in the system overrides the terrain's own backdrop.
  if (GameSystem && !GameSystem->BattleBackdrop.empty()) {
    setup.Backdrop = GameSystem->BattleBackdrop;
    setup.Terrain = GameSystem->BattleBackdropTerrain;
  } else {
    const TLcfGroundItem* record = TerrainRecord(terrain);
    setup.Backdrop = record ? record->BackdropName : std::string();
    setup.Terrain = terrain;
  }
  // A first strike happens when RandInt(32) returns 0.
  setup.FirstStrike = RandInt(32) == 0;
  Links->StartBattle(setup);
}

// --- Input ------------------------------------------------------------------------------------

void TLcfgParty::DecideMove() {
  if (UpdateAirship()) return;
  RunRoute(ForcedRoute, ForcedRouteIndex, true);
  // While scripts run, any menu request is dropped.
  if (!ScriptsIdle()) {
    MenuRequested = 0;
    return;
  }
  if (Running || ForcedRouteActive || Links->MessageWindowOpen()) return;
  if (EncounterPending) {
    MenuRequested = 0;
    StartEncounter();
    // Once a battle has begun, nothing else happens this frame. With no candidates, the hero
    // carries on.
    if (GameSystem && GameSystem->Scene == scBattle) return;
  }
  if (MenuRequested) {
    MenuRequested = 0;
    if (GameSystem) {
      GameSystem->Scene = scMenu;
      GameSystem->PlaySystemSound(ssDecision);
    }
    ResetAnimation();
    return;
  }
  CheckTouchHere(etEventTouch, false);
  bool commonReady = false;
  if (CommonEventStates)
    for (int i = 0; i < CommonEventStates->Count() && !commonReady; ++i)
      commonReady = CommonEventStates->AutoStartReady(*CommonEventStates->Items(i));
  auto* events = GameMap ? dynamic_cast<TLcfgEvent*>(GameMap->Events.get()) : nullptr;
  // A ready common event or a requested map event takes the frame, before any step.
  if (commonReady || (events && events->AnyStartRequested())) return;

  int dir = Keys ? DirectionOfKeys(Keys->Dir4) : -1;
  if (dir >= 0) {
    // Ctrl in test play walks through tiles for this one step only.
    Through = RouteThrough || TestPlayThrough();
    MoveStep(dir);
    Through = RouteThrough;
  }
  // A step has just begun: it is counted, the members react, and an encounter may be rolled.
  if (IsMoving()) {
    if (GamePartyInfo) {
      GamePartyInfo->CountStep();
      Links->MembersStepped(GamePartyInfo->StepCount);
    }
    CheckEncounter();
    return;
  }
  // When a key was pressed but no step started, the hero touches whatever stands in front of him.
  if (dir >= 0) {
    CheckTouchFront(etHeroTouch, false);
    CheckTouchFront(etEventTouch, false);
  }
  // Decision tries to board or leave first. Only if that fails are events in front, on the hero's
  // tile, and then ahead triggered.
  if (Keys && (Keys->Pressed & ButtonBit(ibDecision)) && !TryBoardOrLeave()) {
    CheckTouchFront(etHeroTouch, true);
    CheckTouchFront(etEventTouch, true);
    CheckTouchHere(etAction, true);
    CheckTouchFront(etAction, true);
  }
}

// --- Update -----------------------------------------------------------------------------------

void TLcfgParty::PanCamera() {
  TLcfgMap& map = *GameMap;
  // CameraX is changed only when the scroll call reports success, so the camera stays in step with
  // the map. A falling CameraX scrolls the map right.
  if (CameraTargetX < CameraX) {
    int next = std::max(CameraX - PanSpeed, CameraTargetX);
    if (map.ScrollRight(CameraX - next)) CameraX = next;
  } else if (CameraX < CameraTargetX) {
    int next = std::min(CameraX + PanSpeed, CameraTargetX);
    if (map.ScrollLeft(next - CameraX)) CameraX = next;
  }
  if (CameraTargetY < CameraY) {
    int next = std::max(CameraY - PanSpeed, CameraTargetY);
    if (map.ScrollDown(CameraY - next)) CameraY = next;
  } else if (CameraY < CameraTargetY) {
    int next = std::min(CameraY + PanSpeed, CameraTargetY);
    if (map.ScrollUp(next - CameraY)) CameraY = next;
  }
}

void TLcfgParty::Update() {
  TLcfgCharacter::Update();
  // Boarding ends when its step ends. The hero then counts as riding and moves at the vehicle's
  // speed.
  if (Boarding && !IsMoving()) {
    Boarding = 0;
    InVehicle = 1;
    Facing = cdLeft;
    if (const TLcfgShip* ridden = RiddenVehicle()) MoveSpeed = ridden->MoveSpeed;
  }
  if (Leaving && !IsMoving()) Leaving = 0;
  if (InVehicle)
    if (TLcfgShip* ridden = RiddenVehicle()) ridden->FollowHero(*this);
  if (GameMap) PanCamera();
  bool cancel = Keys && (Keys->Pressed & ButtonBit(ibCancel));
  // Cancel only asks for the menu here. DecideMove opens it on a later frame.
  if (cancel && GameSystem && GameSystem->MenuAllowed && !Links->MessageWindowOpen() && ScriptsIdle())
    MenuRequested = 1;
}

// --- Camera -----------------------------------------------------------------------------------

void TLcfgParty::Pan(int Dir, int Tiles, int Speed) {
  switch (Dir) {
    // Dir 0 raises CameraTargetY, which PanCamera turns into ScrollUp. In the same way 1 scrolls
    // right, 2 down and 3 left.
    case 0: CameraTargetY += Tiles * kTileUnits; break;
    case 1: CameraTargetX -= Tiles * kTileUnits; break;
    case 2: CameraTargetY -= Tiles * kTileUnits; break;
    case 3: CameraTargetX += Tiles * kTileUnits; break;
    default: break;
  }
  PanSpeed = PanSpeedOf(Speed);
}

void TLcfgParty::ResetPan(int Speed) {
  CameraTargetX = kCameraX;
  CameraTargetY = kCameraY;
  PanSpeed = PanSpeedOf(Speed);
}

int TLcfgParty::PanFramesLeft() const {
  int speed = std::max(PanSpeed, 1);
  // This is ceiling division: a distance of 100 at speed 16 takes (100 + 15) / 16 = 7 frames. The
  // larger of the two axes decides.
  auto frames = [speed](int distance) { return (std::abs(distance) + speed - 1) / speed; };
  return std::max(frames(CameraTargetX - CameraX), frames(CameraTargetY - CameraY));
}

// Moves the camera at once, with no pan pending.
void TLcfgParty::SetCameraX(int V) { CameraX = CameraTargetX = V; }
void TLcfgParty::SetCameraY(int V) { CameraY = CameraTargetY = V; }

// --- Teleport ---------------------------------------------------------------------------------

void TLcfgParty::ApplyMapSettings() {
  if (!GameSystem) return;
  // MusicMode 2 gives the map its own music. While the hero rides, that music becomes the return
  // music instead.
  if (const TSTJMBPCWUWItem* entry = DecidingEntry(MapId, [](const TSTJMBPCWUWItem& e) { return e.MusicMode; })) {
    if (entry->MusicMode == 2) {
      if (InVehicle)
        GameSystem->VehicleReturnMusic.Assign(entry->Music);
      else
        GameSystem->PlayMusic(entry->Music);
    }
  }
  struct Permission {
    uint8_t TSTJMBPCWUWItem::*Mode;
    uint8_t TLcfgSystem::*Flag;
  };
  // Member pointers pair each map-tree mode with its system flag. Mode 1 allows the action, and
  // any other nonzero mode forbids it.
  for (Permission p : {Permission{&TSTJMBPCWUWItem::TeleportMode, &TLcfgSystem::TeleportAllowed},
                       Permission{&TSTJMBPCWUWItem::EscapeMode, &TLcfgSystem::EscapeAllowed},
                       Permission{&TSTJMBPCWUWItem::SaveMode, &TLcfgSystem::SaveAllowed}}) {
    if (const TSTJMBPCWUWItem* entry = DecidingEntry(MapId, [&](const TSTJMBPCWUWItem& e) { return e.*p.Mode; }))
      GameSystem->*p.Flag = entry->*p.Mode == 1;
  }
  // Any deciding BackMode clears the system backdrop. Mode 2 then sets the entry's named backdrop.
  if (const TSTJMBPCWUWItem* entry = DecidingEntry(MapId, [](const TSTJMBPCWUWItem& e) { return e.BackMode; })) {
    GameSystem->BattleBackdrop.clear();
    GameSystem->BattleBackdropTerrain = 0;
    if (entry->BackMode == 2) GameSystem->BattleBackdrop = entry->BackName;
  }
}

void TLcfgParty::SetPosition(int NewMapId, int NewX, int NewY) {
  int oldMap = MapId;
  TLcfgCharacter::SetPosition(NewMapId, NewX, NewY);
  EncounterCounter = 0;
  MenuRequested = 0;
  // The vehicle follows once the hero stands on the new map, where it was kept on the tiles.
  const auto moveRidden = [this] {
    if (InVehicle)
      if (TLcfgShip* ridden = RiddenVehicle()) ridden->SetPosition(MapId, X, Y);
  };
  if (!GameMap) return moveRidden();
  // On the same map the view jumps so the hero sits at the camera offset, and the panorama moves
  // with it. On another map, the map is loaded and its inherited settings applied.
  if (oldMap == NewMapId) {
    GameMap->SetScrollX(X * kTileUnits - CameraX);
    GameMap->SetScrollY(Y * kTileUnits - CameraY);
    GameMap->Links->PanoramaScrollTo(GameMap->ScrollX, GameMap->ScrollY);
  } else {
    ResetAnimation();
    GameMap->LoadMap(true);
    ApplyMapSettings();
  }
  moveRidden();
  RefreshGraphic();
}
