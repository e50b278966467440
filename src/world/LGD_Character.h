#pragma once
// LGD_Character: everything that stands and walks on a map (`TLcfgCharacter`): the hero, the
// vehicles and the map events derive from it. It keeps a character's tile, facing, speed and move
// frequency, its sprite, animation and flash and the state of a move route imposed on it, and it
// implements one step of movement with its passability and collision rules, jumps, the move-route
// executor, the per-frame update and the drawing of the sprite.
//
// Movement is tile-based: a step sets the tile to the destination at once and then counts
// MoveRemaining down from 256 to 0 while the sprite is drawn between the two tiles. Speeds are in
// 1/256 tile per frame. The map is `GameMap` (LGD_Map.h); switches and sounds go through
// `GameSystem`.

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "data/Catalog.h"
#include "data/LD_MoveRoute.h"

class TTesselBoard;
class TLcfgCharacter;
class TLcfgMap;

// A tile coordinate of a character: reads as a plain integer; every change tells the map, which
// keeps the characters indexed by tile for collisions and tile-event lookups. `Value` is written
// directly only by the record reader, after which the character re-indexes itself.
class TTileCoord {
 public:
  explicit TTileCoord(TLcfgCharacter& Owner) : owner_(Owner) {}
  TTileCoord(const TTileCoord&) = delete;
  TTileCoord& operator=(const TTileCoord& Other) { return *this = Other.Value; }
  TTileCoord& operator=(int32_t NewValue);
  TTileCoord& operator+=(int32_t D) { return *this = Value + D; }
  TTileCoord& operator-=(int32_t D) { return *this = Value - D; }
  TTileCoord& operator++() { return *this = Value + 1; }
  TTileCoord& operator--() { return *this = Value - 1; }
  operator int32_t() const { return Value; }

  int32_t Value = 0;

 private:
  TLcfgCharacter& owner_;
};

// The farthest a character's tile may lie from the origin, on either axis, when its map is not
// the one loaded: far beyond any map, and near enough that the sub-pixel products (256 units a
// tile, 16 a pixel) stay within 32 bits.
inline constexpr int kMaxTileCoord = 65535;

// Directions of movement: the four straight ones double as facings.
enum TCharDirection : int {
  cdUp = 0,
  cdRight = 1,
  cdDown = 2,
  cdLeft = 3,
  cdUpRight = 4,
  cdDownRight = 5,
  cdDownLeft = 6,
  cdUpLeft = 7,
};

// Character layers.
enum TCharLayer : int { clBelow = 0, clSame = 1, clAbove = 2 };

// `FromX` of CanMove that means "no origin": a jump, judged only at its landing.
inline constexpr int32_t kNoOrigin = 2147483647;

// Frames an autonomous or route step waits, by move frequency 1 to 8.
inline constexpr std::array<int, 9> FrequencyWait = {0, 256, 128, 64, 32, 16, 8, 4, 0};
// Frames per pattern while walking / while standing, frames per quarter turn, and step lengths in
// 1/256 tile per frame for walking and jumping, by move speed 1 to 6.
inline constexpr std::array<int, 7> StepAnimFrames = {0, 12, 10, 8, 6, 5, 4};
inline constexpr std::array<int, 7> StandAnimFrames = {0, 16, 12, 10, 8, 7, 6};
inline constexpr std::array<int, 7> SpinFrames = {0, 24, 16, 12, 8, 6, 4};
inline constexpr std::array<int, 7> WalkStep = {0, 4, 8, 16, 32, 64, 128};
inline constexpr std::array<int, 7> JumpStep = {0, 8, 12, 16, 24, 32, 64};

class TLcfgCharacter : public TCatalogItem {
 public:
  TLcfgCharacter();
  ~TLcfgCharacter() override;

  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;
  // Every field to its reset value (tile 0, 0 on map 0, facing down, layer 1, speed 3, flash
  // colour 100); the forced route emptied.
  void Reset() override;

  // --- Virtual operations ---------------------------------------------------------------------
  // -32 <= ScreenX <= 352 and -32 <= ScreenY <= 272.
  virtual bool IsOnScreen();
  // Whether the character has anything to draw (an event without a page has not).
  virtual bool HasLooks() const { return true; }
  // Whether the frame's update moves the character on. An erased character stands still, and so
  // does an event without a page: its forced route waits where it is until the page comes back.
  virtual bool IsUpdated() const { return Active != 0; }
  // Whether this character and `Other` block each other (layers, through, flying, and
  // OverlapForbidden between two events). `TileBlocks`: a tile-showing character below the
  // others whose own tile closes the way also meets characters of the same level.
  virtual bool CollidesWith(TLcfgCharacter& Other, bool TileBlocks);
  // Whether a one-tile move from (FromX, FromY) to (ToX, ToY) is possible; note the order of the
  // destination's coordinates. FromX = kNoOrigin judges only the destination (a jump).
  virtual bool CanMove(int FromX, int FromY, int ToY, int ToX);
  // One step toward `Dir` (TCharDirection; above 7: a pause of one step's time). Nothing while
  // a step is under way. Success shows as MoveRemaining > 0.
  virtual void MoveStep(int Dir);
  // Advances the step under way by `Amount` (1/256 tile); at its end a forced route that
  // reached its end is finished.
  virtual void AdvanceMove(int Amount);
  // Advances the walking, standing or spinning animation by one frame.
  virtual void Animate();
  // What the character does when standing: input for the hero, the movement type for events, the
  // route for vehicles.
  virtual void DecideMove() = 0;
  // Facing follows Direction unless it is fixed; a diagonal keeps one of its two axes.
  virtual void UpdateFacing();
  // Loads the sprite sheet into the map's cache and shows cell `Index` of it (an empty name shows
  // upper tile 10000 + Index). Raises the picture loader's message for a missing sheet.
  virtual void SetGraphic(const std::string& Name, int Index);
  // Places the character on the tile of that map, ending any step.
  virtual void SetPosition(int NewMapId, int NewX, int NewY);
  // Once per frame (the field scene clears Updated first): decide when standing, fade the flash,
  // advance the step, count standing frames, animate.
  virtual void Update();
  // Draws the sprite (or its tile) at its screen position, with the screen shake.
  virtual void Draw(TTesselBoard& Board);

  // --- Routes ---------------------------------------------------------------------------------
  // Imposes the route given by its encoded command bytes (the first `Length` of them); the first
  // command runs at once. Raises EReadError when the bytes end inside a command.
  void StartForcedRoute(std::span<const uint8_t> Commands, int Length, bool Skippable, bool Repeat, int Frequency);
  // The same with a decoded route.
  void StartForcedRoute(const TLcfMoveRoute& Route, int Frequency);
  void EndForcedRoute();
  // Runs the commands of `Route` from `Index` until one takes time. `Forced`: the forced route
  // (Index is ForcedRouteIndex); otherwise an event page's own route.
  void RunRoute(TLcfMoveRoute& Route, int32_t& Index, bool Forced);

  // --- Directions -----------------------------------------------------------------------------
  // Direction toward the tile (the shorter way across the edge of a looping map).
  void FaceToward(int ToX, int ToY);
  void TurnLeft();
  void TurnRight();
  void TurnAround();
  void TurnRandomSide();
  void FaceRandom();
  // Toward / away from the hero; nothing when there is no hero.
  void FaceHero();
  void FaceAwayFromHero();
  // The passability bit (TPassDirection) of a one-tile move between the two tiles.
  int DirectionBit(int FromX, int FromY, int ToY, int ToX) const;

  // --- Position and looks ---------------------------------------------------------------------
  // Screen position in pixels: the tile's centre horizontally, its bottom vertically.
  int ScreenX() const;
  int ScreenY() const;
  // Height of a jump above the ground in pixels: 0 at both ends, 16 in the middle.
  int JumpHeight() const;
  // Terrain id of the lower tile under the character.
  int TerrainId() const;
  // How deep the character sinks into its terrain (0 when jumping, flying or not at the hero's
  // level).
  int BushDepth() const;
  // The same tile, and neither is moving.
  bool SamePlace(const TLcfgCharacter& Other) const;
  // Jumps to (ToX, ToY); a jump in place always starts.
  void JumpTo(int ToX, int ToY);
  void SetHidden(bool Value);
  // Starts a flash of colour (0 to 31 each) at `Level` that fades out over `Frames` frames.
  void StartFlash(int Red, int Green, int Blue, double Level, int Frames);
  bool IsMoving() const { return MoveRemaining > 0; }
  // Shows a tile rather than a sprite.
  bool ShowsTile() const { return CharSetName.empty(); }
  // The tile changed: the map's index follows.
  void TileChanged();
  // The record was read: a position or a step outside what a map holds is brought back (see
  // SetPosition), and the map's index follows the tile read.
  void AfterLoad() override;
  // Brings the tile onto the map: a looping direction wraps, any other is clamped to the edge.
  // A tile moved is reported on standard error.
  void KeepOnMap(const TLcfgMap& OnMap);

  // Draws the sprite (or its tile) with its bottom centre at (ScreenLeft, ScreenBottom), without
  // the screen shake.
  void DrawAt(TTesselBoard& Board, int ScreenLeft, int ScreenBottom);

  // --- Saved fields ---------------------------------------------------------------------------
  uint8_t Active = 1;
  int32_t MapId = 0;
  TTileCoord X{*this};
  TTileCoord Y{*this};
  uint8_t Direction = cdDown;
  uint8_t Facing = cdDown;
  int32_t Pattern = 1;
  int32_t Transparency = 0;
  int32_t MoveRemaining = 0;
  int32_t MoveFrequency = 2;
  uint8_t Layer = clSame;
  uint8_t OverlapForbidden = 0;
  uint8_t AnimationType = 0;
  uint8_t DirectionFixed = 0;
  int32_t MoveSpeed = 3;
  TLcfMoveRoute ForcedRoute;
  uint8_t ForcedRouteActive = 0;
  int32_t ForcedRouteIndex = 0;
  uint8_t ForcedRouteDone = 0;
  uint8_t Hidden = 0;
  uint8_t RouteThrough = 0;
  uint8_t AnimationStopped = 0;
  uint8_t Through = 0;
  int32_t StopCounter = 0;
  int32_t AnimCounter = 0;
  int32_t WaitLimit = 0;
  uint8_t Jumping = 0;
  int32_t JumpFromX = 0;
  int32_t JumpFromY = 0;
  uint8_t Running = 0;
  uint8_t Flying = 0;
  std::string CharSetName;
  int32_t CharSetIndex = 0;
  uint8_t Updated = 0;
  int32_t FlashRed = 100;
  int32_t FlashGreen = 100;
  int32_t FlashBlue = 100;
  double FlashLevel = 0.0;
  int32_t FlashTimer = 0;

  // --- Not saved ------------------------------------------------------------------------------
  int32_t SavedFrequency = 2;
  // This character's entry in the map's tile index (kept by the map), -1 when not indexed.
  int32_t OccupancySlot = -1;

 protected:
  // Places the tile at (NewX, NewY) kept on `OnMap`, or within kMaxTileCoord without a map,
  // saying on standard error when it had to move.
  void PlaceWithin(int NewX, int NewY, const TLcfgMap* OnMap);
  // The loaded map, when a character placed on map `OnMapId` stands on it: a map event, or any
  // character on the hero's map; nullptr otherwise.
  const TLcfgMap* LoadedMapFor(int OnMapId) const;

 private:
  // The end of every move command of a route.
  void FinishRouteMove(TLcfMoveRoute& Route, int32_t& Index, uint8_t OldDirection, uint8_t OldFacing);
  // The begin-jump command at `Index`: gathers the target up to the end-jump command and jumps.
  // False when the route ended before an end-jump command.
  bool RunRouteJump(TLcfMoveRoute& Route, int32_t& Index, uint8_t OldDirection, uint8_t OldFacing);
  // Executes the command at `Index`; false when the route must stop for this call.
  bool RunRouteCommand(TLcfMoveRoute& Route, int32_t& Index);
  // A one-tile step to the neighbour in a straight direction, or a diagonal one.
  void StepStraight(int Dir);
  void StepDiagonal(int Dir);
  // Applies a turn command (12 to 22) to Direction.
  void ApplyTurn(int Code);
  // Whether this character's own tile closes the way in passability direction `Bit`.
  bool OnTileBlocks(int Bit) const;
  // Draws the sprite with its bottom centre at the screen position, with its copies on small
  // looping maps.
  void DrawCopies(TTesselBoard& Board, int ScreenLeft, int ScreenBottom);
};

// Offset of a direction's neighbour tile.
int DirectionDX(int Dir);
int DirectionDY(int Dir);
