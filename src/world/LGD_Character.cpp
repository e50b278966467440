/*
 * Implements the characters that stand and walk on the loaded map, whose shared state is the
 * global GameMap that Map() asserts before use. Each tile coordinate tells the map's tile index
 * about every change, and AfterLoad re-indexes after a record is read. A step begins when Update
 * finds the character standing and calls DecideMove, which reaches MoveStep, StepStraight or
 * StepDiagonal and CanMove. A successful step sets X and Y to the destination at once and sets
 * MoveRemaining to 256. Each later Update counts MoveRemaining down through AdvanceMove, while
 * ScreenX and ScreenY draw the sprite between the two tiles. The Updated flag has to be cleared
 * before each frame's updates, because Update runs at most once per frame, including when CanMove
 * updates other characters.
 */
#include "world/LGD_Character.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "platform/Assertion.h"
#include "platform/Random.h"
#include "world/LGD_Map.h"
#include "world/LGD_System.h"

namespace {

// Upper tile ids shown by a tile-showing character are this base plus CharSetIndex; DrawAt only
// draws indexes below kUpperChipCount.
constexpr int kUpperChipBase = 10000;
constexpr int kUpperChipCount = 144;

// Every method that goes through Map() requires a loaded map; TileChanged, AfterLoad and
// LoadedMapFor test GameMap themselves and work without one.
TLcfgMap& Map() {
  Assert(GameMap != nullptr, "LGD_Character", __LINE__);
  return *GameMap;
}

// Table indexes, so that out-of-range values from data never read outside the tables.
int SpeedIndex(int speed) { return std::clamp(speed, 1, 6); }
// C++ % keeps the sign of x, so -1 % 4 is -1 and becomes 3; m must be positive.
int PositiveMod(int x, int m) {
  int r = x % m;
  return r < 0 ? r + m : r;
}

// The shorter of two ways across the edge of a looping axis of `size` cells.
int ShorterDifference(int d, bool loops, int size) {
  // Meant for one-tile moves: a difference beyond ±1 on a looping axis can only come from crossing
  // the edge, e.g. size 20, from 19 to 0 gives -19, which becomes 1.
  if (!loops) return d;
  if (d < -1) return d + size;
  if (d > 1) return d - size;
  return d;
}

}  // namespace

int DirectionDX(int Dir) {
  switch (Dir) {
    case cdRight:
    case cdUpRight:
    case cdDownRight: return 1;
    case cdLeft:
    case cdDownLeft:
    case cdUpLeft: return -1;
    default: return 0;
  }
}

int DirectionDY(int Dir) {
  switch (Dir) {
    case cdUp:
    case cdUpRight:
    case cdUpLeft: return -1;
    case cdDown:
    case cdDownRight:
    case cdDownLeft: return 1;
    default: return 0;
  }
}

// Only a real change notifies the owner, so assigning the current value does not re-index; +=, -=,
// ++ and -- all pass through here.
TTileCoord& TTileCoord::operator=(int32_t NewValue) {
  if (NewValue != Value) {
    Value = NewValue;
    owner_.TileChanged();
  }
  return *this;
}

void TLcfgCharacter::TileChanged() {
  if (GameMap) GameMap->CharacterMoved(*this);
}

// The reader wrote X.Value and Y.Value directly without notifying the map, so the clamps and
// placement come first and TileChanged then indexes the final tile.
void TLcfgCharacter::AfterLoad() {
  // A step counts 256 down to 0, and a jump's origin is a tile like any other: a save holding
  // more would push the sprite's sub-pixel products past 32 bits.
  MoveRemaining = std::clamp(MoveRemaining, 0, 256);
  JumpFromX = std::clamp(JumpFromX, -kMaxTileCoord, kMaxTileCoord);
  JumpFromY = std::clamp(JumpFromY, -kMaxTileCoord, kMaxTileCoord);
  // The hero's map is loaded after the hero is read; the map keeps it on its tiles then.
  const bool hero = GameMap && GameMap->Hero == this;
  // A hero is only kept within ±kMaxTileCoord here, because its map is not loaded yet.
  PlaceWithin(X, Y, hero ? nullptr : LoadedMapFor(MapId));
  TileChanged();
}

// GameMap is returned only when a map is loaded and either Id > 0, OnMapId is 0, or OnMapId is the
// hero's map.
const TLcfgMap* TLcfgCharacter::LoadedMapFor(int OnMapId) const {
  if (!GameMap || !CurrentMap) return nullptr;
  const bool onHerosMap = GameMap->Hero && OnMapId == GameMap->Hero->MapId;
  return Id > 0 || OnMapId == 0 || onHerosMap ? GameMap : nullptr;
}

void TLcfgCharacter::KeepOnMap(const TLcfgMap& OnMap) { PlaceWithin(X, Y, &OnMap); }

// Assigning X and Y goes through TTileCoord, so each changed axis notifies the map.
void TLcfgCharacter::PlaceWithin(int NewX, int NewY, const TLcfgMap* OnMap) {
  const auto keep = [](int value, int size, bool loops) {
    // Clamping the size to at least 1 keeps the modulo from dividing by zero and the clamp range
    // from being empty. Example: width 20, x = -1 gives 19 when looping and 0 when not; x = 25
    // gives 5 when looping and 19 when not.
    size = std::clamp(size, 1, kMaxTileCoord + 1);
    return loops ? PositiveMod(value, size) : std::clamp(value, 0, size - 1);
  };
  const int width = OnMap ? OnMap->MapWidth() : kMaxTileCoord + 1;
  const int height = OnMap ? OnMap->MapHeight() : kMaxTileCoord + 1;
  const int x = keep(NewX, width, OnMap && OnMap->LoopsHorizontally());
  const int y = keep(NewY, height, OnMap && OnMap->LoopsVertically());
  // Reports only when a coordinate actually had to move.
  if (x != NewX || y != NewY)
    std::fprintf(stderr, "torvel-rt: the tile %d, %d lies outside %s: the character stands at %d, %d\n", NewX, NewY,
                 OnMap ? "the map" : "any map", x, y);
  X = x;
  Y = y;
}

// --- Record -----------------------------------------------------------------------------------

TLcfgCharacter::TLcfgCharacter() { TLcfgCharacter::Reset(); }

TLcfgCharacter::~TLcfgCharacter() = default;

// Each case binds a chunk id to a field, its default and its name; ids without a case are ignored.
// X and Y bind the raw Value, which AfterLoad later re-indexes.
void TLcfgCharacter::DescribeField(int Id, TCatalogVarData& V, bool) {
  constexpr int32_t always = TCatalogVarData::kNoDefault;
  switch (Id) {
    case 1: V.SetByteVar(Active, 1, "Active"); break;
    case 11: V.SetIntVar(MapId, always, "MapId"); break;
    case 12: V.SetIntVar(X.Value, always, "X"); break;
    case 13: V.SetIntVar(Y.Value, always, "Y"); break;
    case 21: V.SetFixedVar(&Direction, 1, "Direction", FieldShape::Raw, cdDown); break;
    case 22: V.SetFixedVar(&Facing, 1, "Facing", FieldShape::Raw, cdDown); break;
    case 23: V.SetIntVar(Pattern, 1, "Pattern"); break;
    case 24: V.SetIntVar(Transparency, 0, "Transparency"); break;
    case 31: V.SetIntVar(MoveRemaining, 0, "MoveRemaining"); break;
    case 32: V.SetIntVar(MoveFrequency, 2, "MoveFrequency"); break;
    case 33: V.SetFixedVar(&Layer, 1, "Layer", FieldShape::Raw, clSame); break;
    case 34: V.SetByteVar(OverlapForbidden, 0, "OverlapForbidden"); break;
    case 35: V.SetFixedVar(&AnimationType, 1, "AnimationType", FieldShape::Raw, 0); break;
    case 36: V.SetByteVar(DirectionFixed, 0, "DirectionFixed"); break;
    case 37: V.SetIntVar(MoveSpeed, always, "MoveSpeed"); break;
    case 41: V.SetRecordVar(ForcedRoute, "ForcedRoute"); break;
    case 42: V.SetByteVar(ForcedRouteActive, 0, "ForcedRouteActive"); break;
    case 43: V.SetIntVar(ForcedRouteIndex, 0, "ForcedRouteIndex"); break;
    case 44: V.SetByteVar(ForcedRouteDone, 0, "ForcedRouteDone"); break;
    case 46: V.SetByteVar(Hidden, 0, "Hidden"); break;
    case 47: V.SetByteVar(RouteThrough, 0, "RouteThrough"); break;
    case 48: V.SetByteVar(AnimationStopped, 0, "AnimationStopped"); break;
    case 51: V.SetByteVar(Through, 0, "Through"); break;
    case 52: V.SetIntVar(StopCounter, 0, "StopCounter"); break;
    case 53: V.SetIntVar(AnimCounter, 0, "AnimCounter"); break;
    case 54: V.SetIntVar(WaitLimit, 0, "WaitLimit"); break;
    case 61: V.SetByteVar(Jumping, 0, "Jumping"); break;
    case 62: V.SetIntVar(JumpFromX, 0, "JumpFromX"); break;
    case 63: V.SetIntVar(JumpFromY, 0, "JumpFromY"); break;
    case 71: V.SetByteVar(Running, 0, "Running"); break;
    case 72: V.SetByteVar(Flying, 0, "Flying"); break;
    case 73: V.SetStringVar(CharSetName, true, "CharSetName"); break;
    case 74: V.SetIntVar(CharSetIndex, 0, "CharSetIndex"); break;
    case 75: V.SetByteVar(Updated, 0, "Updated"); break;
    case 81: V.SetIntVar(FlashRed, 100, "FlashRed"); break;
    case 82: V.SetIntVar(FlashGreen, 100, "FlashGreen"); break;
    case 83: V.SetIntVar(FlashBlue, 100, "FlashBlue"); break;
    case 84: V.SetFloatVar(FlashLevel, 0.0, "FlashLevel"); break;
    case 85: V.SetIntVar(FlashTimer, 0, "FlashTimer"); break;
    default: break;
  }
}

void TLcfgCharacter::Reset() {
  TCatalogBaseItem::Reset();
  // The four fields that are always written have no chunk default to reset to.
  MapId = 0;
  X = 0;
  Y = 0;
  MoveSpeed = 3;
  // SavedFrequency is not a catalog field, so it follows MoveFrequency once the base reset has
  // run.
  SavedFrequency = MoveFrequency;
}

// --- Directions -------------------------------------------------------------------------------

void TLcfgCharacter::FaceToward(int ToX, int ToY) {
  // On a looping axis the target is shifted by one map size when that is closer. Example: width
  // 20, X = 1, ToX = 19: 19 − 20 − 1 = −2 is nearer than 18, so ToX becomes −1 and the character
  // faces left.
  const TLcfgMap& map = Map();
  if (map.LoopsHorizontally()) {
    int w = map.MapWidth();
    if (std::abs(ToX + w - X) < std::abs(ToX - X))
      ToX += w;
    else if (std::abs(ToX - w - X) < std::abs(ToX - X))
      ToX -= w;
  }
  if (map.LoopsVertically()) {
    int h = map.MapHeight();
    if (std::abs(ToY + h - Y) < std::abs(ToY - Y))
      ToY += h;
    else if (std::abs(ToY - h - Y) < std::abs(ToY - Y))
      ToY -= h;
  }
  int dx = ToX - X, dy = ToY - Y;
  // A tie, including the same tile, picks the vertical axis, so the same tile gives cdDown.
  if (std::abs(dy) < std::abs(dx))
    Direction = ToX < X ? cdLeft : cdRight;
  else
    Direction = ToY < Y ? cdUp : cdDown;
}

void TLcfgCharacter::TurnLeft() {
  // The table turns up, right and down counter-clockwise; left and every diagonal become down.
  static constexpr uint8_t next[4] = {cdLeft, cdUp, cdRight, cdDown};
  Direction = Direction < 3 ? next[Direction] : static_cast<uint8_t>(cdDown);
}

void TLcfgCharacter::TurnRight() {
  // Right and every diagonal fall to the default and become down.
  switch (Direction) {
    case cdUp: Direction = cdRight; break;
    case cdDown: Direction = cdLeft; break;
    case cdLeft: Direction = cdUp; break;
    default: Direction = cdDown; break;
  }
}

void TLcfgCharacter::TurnAround() {
  // Up and every diagonal fall to the default and become down.
  switch (Direction) {
    case cdRight: Direction = cdLeft; break;
    case cdDown: Direction = cdUp; break;
    case cdLeft: Direction = cdRight; break;
    default: Direction = cdDown; break;
  }
}

void TLcfgCharacter::TurnRandomSide() {
  if (RandInt(2) == 0)
    TurnLeft();
  else
    TurnRight();
}

void TLcfgCharacter::FaceRandom() {
  static constexpr uint8_t choices[4] = {cdUp, cdRight, cdLeft, cdDown};
  Direction = choices[RandInt(4)];
}

void TLcfgCharacter::FaceHero() {
  if (const TLcfgCharacter* hero = Map().Hero) FaceToward(hero->X, hero->Y);
}

void TLcfgCharacter::FaceAwayFromHero() {
  // With no hero, Direction stays as it is rather than being turned around.
  if (!Map().Hero) return;
  FaceHero();
  TurnAround();
}

void TLcfgCharacter::UpdateFacing() {
  // On a diagonal, Facing is kept when it already lies on one of the diagonal's axes and is
  // flipped otherwise. Example: up-right with Facing down gives up; Facing up or right stays.
  if (DirectionFixed) return;
  switch (Direction) {
    case cdUp:
    case cdRight:
    case cdDown:
    case cdLeft: Facing = Direction; break;
    case cdUpRight:
      if (Facing == cdDown) Facing = cdUp;
      if (Facing == cdLeft) Facing = cdRight;
      break;
    case cdDownRight:
      if (Facing == cdUp) Facing = cdDown;
      if (Facing == cdLeft) Facing = cdRight;
      break;
    case cdDownLeft:
      if (Facing == cdUp) Facing = cdDown;
      if (Facing == cdRight) Facing = cdLeft;
      break;
    case cdUpLeft:
      if (Facing == cdRight) Facing = cdLeft;
      if (Facing == cdDown) Facing = cdUp;
      break;
    default: break;
  }
}

// Note the ToY, ToX order. A diagonal difference and the same tile both give pdAny.
int TLcfgCharacter::DirectionBit(int FromX, int FromY, int ToY, int ToX) const {
  const TLcfgMap& map = Map();
  int dx = ShorterDifference(ToX - FromX, map.LoopsHorizontally(), map.MapWidth());
  int dy = ShorterDifference(ToY - FromY, map.LoopsVertically(), map.MapHeight());
  if (dx != 0 && dy != 0) return pdAny;
  if (dy > 0) return pdDown;
  if (dy < 0) return pdUp;
  if (dx > 0) return pdRight;
  if (dx < 0) return pdLeft;
  return pdAny;
}

// --- Position and looks -----------------------------------------------------------------------

int TLcfgCharacter::ScreenX() const {
  const TLcfgMap& map = Map();
  // b is the part of the step still to go, in 1/256 tile. A tile is 16 px, ScrollX is in 1/16 px
  // and +8 is the tile's centre. Walking right with b = 200 draws (200 + 15) / 16 = 13 px short of
  // the destination; walking left with the same b draws 12 px beyond it.
  int b = MoveRemaining;
  int x;
  if (b > 0 && Jumping) {
    // A jump blends origin and destination in 1/256 tile, and dividing by 16 gives pixels.
    // Example: X = 10, JumpFromX = 8, b = 128: (1280 + 1024) / 16 = 144 px, which is tile 9.
    x = ((256 - b) * X + b * JumpFromX) / 16 - map.ScrollX / 16 + 8;
  } else {
    x = X * 16 - map.ScrollX / 16 + 8;
    if (b > 0) {
      if (Direction == cdRight || Direction == cdUpRight || Direction == cdDownRight)
        x -= (b + 15) / 16;
      else if (Direction == cdLeft || Direction == cdDownLeft || Direction == cdUpLeft)
        x += b / 16;
    }
  }
  if (map.LoopsHorizontally()) {
    int span = map.MapWidth() * 16;
    // Brings x into [−8, span + 8) by whole spans. Example: span 320, x = −40: (32 + 319) / 320 =
    // 1 span, so x = 280; x = 340 gives 20.
    if (x < -8) x += (-8 - x + span - 1) / span * span;
    if (x >= span + 8) x -= ((x - span - 8) / span + 1) * span;
  }
  return x;
}

int TLcfgCharacter::ScreenY() const {
  const TLcfgMap& map = Map();
  int b = MoveRemaining;
  int y;
  if (b > 0 && Jumping) {
    y = ((256 - b) * Y + b * JumpFromY) / 16 - map.ScrollY / 16 + 16;
  } else {
    y = Y * 16 - map.ScrollY / 16 + 16;
    if (b > 0) {
      if (Direction == cdUp || Direction == cdUpRight || Direction == cdUpLeft)
        y += b / 16;
      else if (Direction == cdDown || Direction == cdDownRight || Direction == cdDownLeft)
        y -= (b + 15) / 16;
    }
  }
  // Vertically the position is simply reduced into [0, span).
  if (map.LoopsVertically()) y = PositiveMod(y, map.MapHeight() * 16);
  return y;
}

int TLcfgCharacter::JumpHeight() const {
  if (!Jumping) return 0;
  int b = MoveRemaining;
  // a is the distance from mid-jump, from 0 to 128. The height is 16 − a²/1024: 0 at both ends, 16
  // in the middle and 12 at b = 64.
  int a = b >= 128 ? b - 128 : 128 - b;
  return 16 - a * a / 1024;
}

bool TLcfgCharacter::IsOnScreen() {
  int x = ScreenX(), y = ScreenY();
  return x >= -32 && x <= 352 && y >= -32 && y <= 272;
}

int TLcfgCharacter::TerrainId() const {
  const TLcfgMap& map = Map();
  return map.TerrainOf(map.LowerTileAt(X, Y));
}

int TLcfgCharacter::BushDepth() const {
  // No ground table or no item for the terrain also gives 0.
  if (Jumping || Flying || Layer != clSame || !LcfGround) return 0;
  const TLcfGroundItem* terrain = LcfGround->ItemById(TerrainId());
  return terrain ? terrain->BushDepth : 0;
}

bool TLcfgCharacter::SamePlace(const TLcfgCharacter& Other) const {
  // Both characters must be at rest; a character still stepping onto the tile does not count.
  return X == Other.X && Y == Other.Y && !IsMoving() && !Other.IsMoving();
}

void TLcfgCharacter::SetHidden(bool Value) {
  Hidden = Value;
  // Through is reset to RouteThrough whatever Value is.
  Through = RouteThrough;
}

void TLcfgCharacter::StartFlash(int Red, int Green, int Blue, double Level, int Frames) {
  FlashRed = Red;
  FlashGreen = Green;
  FlashBlue = Blue;
  FlashLevel = Level;
  // Negative frame counts become 0. With FlashTimer 0 the next Update subtracts FlashLevel / 1, so
  // the flash ends at once.
  FlashTimer = std::max(Frames, 0);
}

void TLcfgCharacter::SetGraphic(const std::string& Name, int Index) {
  // The sheet is read first, so that a missing one leaves the character as it was.
  if (!Name.empty()) Map().CharSetGraphic.Acquire(Name);
  CharSetName = Name;
  CharSetIndex = Index;
}

void TLcfgCharacter::SetPosition(int NewMapId, int NewX, int NewY) {
  // The map is chosen by the new map id. Without a loaded map for it, the tile is only kept within
  // ±kMaxTileCoord.
  const TLcfgMap* onMap = LoadedMapFor(NewMapId);
  MapId = NewMapId;
  PlaceWithin(NewX, NewY, onMap);
  MoveRemaining = 0;
  TileChanged();  // also on the same tile of another map
}

// --- Movement ---------------------------------------------------------------------------------

bool TLcfgCharacter::CollidesWith(TLcfgCharacter& Other, bool TileBlocks) {
  // If either character is inactive, flying or through, they never collide. Two characters with Id
  // > 0 collide on any layer when either forbids overlap; otherwise only equal layers collide, or
  // a blocking own tile against a clSame character.
  if (!Active || !Other.Active || Flying || Other.Flying || Through || Other.Through) return false;
  if (Id > 0 && Other.Id > 0 && (OverlapForbidden || Other.OverlapForbidden)) return true;
  return Other.Layer == Layer || (TileBlocks && Other.Layer == clSame);
}

bool TLcfgCharacter::OnTileBlocks(int Bit) const {
  // A character below the others that shows a tile carries that tile's passage with it.
  if (Layer != clBelow || !ShowsTile()) return false;
  // A set low bit opens that direction. A single direction blocks when its bit is clear; pdAny
  // blocks only when all four bits are clear.
  int flags = Map().UpperFlagsOf(kUpperChipBase + CharSetIndex);
  int wanted = Bit == pdAny ? 0x0F : (1 << Bit);
  return !(flags & wanted);
}

// Order: the unwrapped destination must be on the map, Through skips every other test, then come
// the leaving side of the origin, the characters on the destination and the entering side of the
// destination.
bool TLcfgCharacter::CanMove(int FromX, int FromY, int ToY, int ToX) {
  TLcfgMap& map = Map();
  if (!map.Contains(ToX, ToY)) return false;
  if (Through) return true;
  bool tileBlocks = false;
  bool hasOrigin = FromX != kNoOrigin;
  if (hasOrigin) {
    FromX = map.WrapX(FromX);
    FromY = map.WrapY(FromY);
    int leaving = DirectionBit(FromX, FromY, ToY, ToX);
    tileBlocks = OnTileBlocks(leaving);
    if (!map.IsPassable(FromX, FromY, Id, leaving)) return false;
  }
  ToX = map.WrapX(ToX);
  ToY = map.WrapY(ToY);
  // A copy: updating one of them may move characters of the index.
  std::vector<TLcfgCharacter*> standing;
  map.CharactersOn(ToX, ToY, standing);
  for (TLcfgCharacter* other : standing) {
    if (other == this) continue;
    // A character not yet updated this frame may still walk away.
    other->Update();
    // The position is checked again because the update may have moved that character off the tile.
    if (other->X == ToX && other->Y == ToY && CollidesWith(*other, tileBlocks)) return false;
  }
  // The entering side is the direction from the destination back to the origin; a jump has no
  // origin and is judged as pdAny.
  int entering = hasOrigin ? DirectionBit(ToX, ToY, FromY, FromX) : pdAny;
  return map.IsPassable(ToX, ToY, Id, entering);
}

void TLcfgCharacter::StepStraight(int Dir) {
  // On failure nothing changes except the Direction and Facing that MoveStep already set. On
  // success the tile jumps at once and the 256-unit countdown draws the walk.
  int toX = X + DirectionDX(Dir), toY = Y + DirectionDY(Dir);
  if (!CanMove(X, Y, toY, toX)) return;
  X = Map().WrapX(toX);
  Y = Map().WrapY(toY);
  MoveRemaining = 256;
}

void TLcfgCharacter::StepDiagonal(int Dir) {
  int dx = DirectionDX(Dir), dy = DirectionDY(Dir);
  // Either L-shaped way around the corner must be open.
  bool verticalFirst = CanMove(X, Y, Y + dy, X) && CanMove(X, Y + dy, Y + dy, X + dx);
  bool horizontalFirst = verticalFirst || (CanMove(X, Y, Y, X + dx) && CanMove(X + dx, Y, Y + dy, X + dx));
  if (!verticalFirst && !horizontalFirst) return;
  X = Map().WrapX(X + dx);
  Y = Map().WrapY(Y + dy);
  MoveRemaining = 256;
}

void TLcfgCharacter::MoveStep(int Dir) {
  if (MoveRemaining > 0) return;
  // The pause counts down through AdvanceMove like a step, with no tile change.
  if (Dir < 0 || Dir > 7) {
    MoveRemaining = 256;  // a pause of one step's time
    return;
  }
  // Direction is set before the passability test, so a blocked step still turns the character.
  Direction = static_cast<uint8_t>(Dir);
  UpdateFacing();
  if (Dir < 4)
    StepStraight(Dir);
  else
    StepDiagonal(Dir);
}

void TLcfgCharacter::AdvanceMove(int Amount) {
  MoveRemaining -= Amount;
  if (MoveRemaining <= 0) {
    MoveRemaining = 0;
    Jumping = 0;
    // An index at or past Count means every command was consumed. ForcedRouteDone is set, and the
    // index goes back to 0 for a repeating route; any other route is ended.
    if (ForcedRouteActive && ForcedRouteIndex >= ForcedRoute.Count()) {
      ForcedRouteDone = 1;
      ForcedRouteIndex = 0;
      if (!ForcedRoute.Repeat) EndForcedRoute();
    }
  }
  // Reset on every call, so a moving character counts no standing time and its first standing
  // frame counts from 0.
  StopCounter = 0;
}

void TLcfgCharacter::JumpTo(int ToX, int ToY) {
  FaceToward(ToX, ToY);
  // A jump in place skips the passability test and always starts.
  if (ToX != X || ToY != Y) {
    if (!DirectionFixed) Facing = Direction;
    if (!CanMove(kNoOrigin, kNoOrigin, ToY, ToX)) return;
  }
  const TLcfgMap& map = Map();
  int landX = map.WrapX(ToX), landY = map.WrapY(ToY);
  // The origin expressed next to the wrapped destination, so that the arc never crosses the map.
  JumpFromX = landX + X - ToX;
  JumpFromY = landY + Y - ToY;
  Jumping = 1;
  MoveRemaining = 256;
  X = landX;
  Y = landY;
}

// --- Per frame --------------------------------------------------------------------------------

void TLcfgCharacter::Update() {
  // Updated keeps the update to once per frame, also when CanMove updates this character for
  // another one.
  if (!Active || Updated) return;
  Updated = 1;
  if (MoveRemaining == 0) DecideMove();
  if (FlashTimer > 0) --FlashTimer;
  // Dividing by the frames left gives a linear fade: level 30 with timer 3 goes 20, 10, 0.
  FlashLevel -= FlashLevel / (FlashTimer + 1);
  // Clamped to 1..6 so that out-of-range speeds index the speed tables safely.
  int speed = SpeedIndex(MoveSpeed);
  if (MoveRemaining > 0) {
    // A step that DecideMove has just started already advances in the same frame.
    AdvanceMove(Jumping ? JumpStep[speed] : WalkStep[speed]);
  } else {
    bool othersIdle = Map().Links->InterpreterIdle() || (GameSystem && GameSystem->MessageContinueEvents);
    // Only a character that may walk on its own counts its standing time.
    if (ForcedRouteActive || (!Running && othersIdle) || StopCounter == 0) ++StopCounter;
  }
  Animate();
}

void TLcfgCharacter::Animate() {
  int s = SpeedIndex(MoveSpeed);
  switch (AnimationType) {
    case 0:
    case 2: {
      // A standing character stops on a standing pose.
      bool resting = StopCounter > 0 && (Pattern & 1) && AnimCounter >= StepAnimFrames[s] - 1;
      if (!Jumping && !resting) ++AnimCounter;
      break;
    }
    case 1:
    case 3:
      if (!Jumping) ++AnimCounter;
      break;
    case 5: ++AnimCounter; break;
    default: break;
  }
  if (AnimationType <= 3) {
    if ((StopCounter == 0 && AnimCounter >= StepAnimFrames[s]) ||
        (StopCounter > 0 && AnimCounter >= StandAnimFrames[s])) {
      // Patterns cycle through 0 to 3; a jump or a stopped animation forces pattern 1 on every
      // frame.
      Pattern = PositiveMod(Pattern + 1, 4);
      AnimCounter = 0;
    }
    if (Jumping || AnimationStopped) {
      Pattern = 1;
      AnimCounter = 0;
    }
  } else if (AnimationType == 5 && AnimCounter >= SpinFrames[s]) {
    // Spinning steps Facing through up, right, down and left.
    Facing = static_cast<uint8_t>((Facing + 1) % 4);
    AnimCounter = 0;
  }
}

// --- Drawing ----------------------------------------------------------------------------------

void TLcfgCharacter::DrawCopies(TTesselBoard& Board, int ScreenLeft, int ScreenBottom) {
  // A cell, facing or pattern that no sheet has (damaged page data) shows nothing.
  if (CharSetIndex < 0 || CharSetIndex > 7 || Facing > 3 || Pattern < 0 || Pattern > 3) return;
  TLcfgMap& map = Map();
  TLcfCharSetGraphic& sprites = map.CharSetGraphic;
  int sheet = sprites.Acquire(CharSetName);
  TTesselSheet& picture = sprites.SheetAt(sheet);
  // The flash is set on the shared sheet before each draw, with the level rounded to an integer.
  picture.ColorControl->SetFlash(FlashRed, FlashGreen, FlashBlue, static_cast<int>(std::lrint(FlashLevel)), true);
  map.Links->ApplyScreenTone(picture);
  // The transparency level is shared by every sprite drawn, so it is set back to 0 after this
  // character's copies.
  sprites.TransparencyLevel = std::clamp(Transparency, 0, 7);
  int bush = BushDepth();
  auto draw = [&](int x, int y) { sprites.DrawCharacter(Board, x, y, sheet, CharSetIndex, Facing, Pattern, bush); };
  draw(ScreenLeft, ScreenBottom);
  // Small looping maps show a character near the edge on both sides.
  bool copyRight = map.LoopsHorizontally() && map.MapWidth() <= 21;
  bool copyDown = map.LoopsVertically() && map.MapHeight() <= 16;
  int w = map.MapWidth() * 16, h = map.MapHeight() * 16;
  if (copyRight) draw(ScreenLeft + w, ScreenBottom);
  if (copyDown) draw(ScreenLeft, ScreenBottom + h);
  if (copyRight && copyDown) draw(ScreenLeft + w, ScreenBottom + h);
  sprites.TransparencyLevel = 0;
}

void TLcfgCharacter::Draw(TTesselBoard& Board) {
  if (!Active) return;
  TLcfgMap& map = Map();
  // The jump height is subtracted, which lifts the sprite, and the screen shake is added.
  DrawAt(Board, ScreenX() + map.Links->ShakeX(), ScreenY() + map.Links->ShakeY() - JumpHeight());
}

void TLcfgCharacter::DrawAt(TTesselBoard& Board, int x, int y) {
  TLcfgMap& map = Map();
  if (!ShowsTile()) {
    DrawCopies(Board, x, y);
    return;
  }
  // A tile index outside the upper tiles shows nothing.
  if (CharSetIndex < 0 || CharSetIndex >= kUpperChipCount || !map.ChipSetGraphic.ChipSet) return;
  TLcfChipSetGraphic& tiles = map.ChipSetGraphic;
  // Tile opacity is shared as well and is set back to 0 after drawing.
  tiles.SetOpacityLevel(std::clamp(Transparency, 0, 7));
  // Moves from the bottom centre to the 16-pixel tile's top-left corner; the frame count is 0 when
  // there is no GameSystem.
  tiles.DrawTile(Board, x - 8, y - 16, 16, kUpperChipBase + CharSetIndex, GameSystem ? GameSystem->FrameCount : 0);
  tiles.SetOpacityLevel(0);
}
