#pragma once
// LGD_Party: the hero (`TLcfgParty`, global `GameHero`), the one walking figure that stands for
// the whole party. It turns input into steps, starts events by touch and by the action button,
// counts steps toward random encounters, asks for the menu, boards and leaves the vehicles,
// moves the view with its steps and pans it, and on a change of map loads the new map and takes
// the map tree's music, permissions and battle backdrop.
//
// Camera offsets and scroll positions are in 1/16 pixel (a tile is 256).

#include <cstdint>
#include <functional>
#include <string>

#include "platform/RequiredLink.h"
#include "world/LGD_Character.h"

class TMultiInput;
class TLcfgShip;

// A random battle as the hero sets it up for the battle scene.
struct TEncounterSetup {
  int TroopId = 0;
  std::string Backdrop;  // the battle background picture
  int Terrain = 0;       // the terrain id the battle takes its layout and frames from
  bool FirstStrike = false;
};

// What the hero needs of units outside the world state (actors, battle, message window). The
// owner of the run-time state answers them and links its answer to the hero; a hero used without
// one raises EMissingLink.
class TLcfgHeroLinks {
 public:
  virtual ~TLcfgHeroLinks() = default;
  // The message window shows a message.
  virtual bool MessageWindowOpen() = 0;
  // The party leader's walking graphic, cell and translucency; false when the party is empty.
  virtual bool LeaderLook(std::string& Name, int& Index, bool& Translucent) = 0;
  // One step of the party: each member's per-step state effects (the step count is already up).
  virtual void MembersStepped(int StepCount) = 0;
  // Terrain damage of one step: a positive amount hurts every member without terrain protection
  // (never below 1 HP) and returns how many were hurt; a negative amount heals everyone.
  virtual int TerrainDamage(int Damage) = 0;
  // A random battle is due: the battle scene takes the setup and the field scene starts it.
  virtual void StartBattle(const TEncounterSetup& Setup) = 0;
};

class TLcfgParty : public TLcfgCharacter {
 public:
  // Default camera offsets: the hero 9 tiles from the left and 7 from the top of the view.
  static constexpr int kCameraX = 2304;
  static constexpr int kCameraY = 1792;

  TLcfgParty();

  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;
  // The character's reset with the hero's own defaults (speed 4).
  void Reset() override;
  // The saved state; then the hero's map is loaded (GameMap->LoadMap(true)) and the saved
  // camera offsets and their targets are kept over the ones the map sets up.
  void LoadFromStream(ByteReader& Stream) override;
  // Records the map unit's and the database's save counters, then writes.
  void SaveToStream(ByteWriter& Stream) override;

  // --- Virtual operations -----------------------------------------------------------------
  // The airship never blocks the hero.
  bool CollidesWith(TLcfgCharacter& Other, bool TileBlocks) override;
  // In a vehicle the vehicle's rules apply.
  bool CanMove(int FromX, int FromY, int ToY, int ToX) override;
  // Only when standing; a step on foot, boat or ship also takes the terrain's damage and sound.
  void MoveStep(int Dir) override;
  // The base advance; then the view follows, and at the end of a step the hero touches events.
  void AdvanceMove(int Amount) override;
  // Input: steps, touches, the action button, encounters and the menu request.
  void DecideMove() override;
  // In a vehicle the vehicle takes the graphic.
  void SetGraphic(const std::string& Name, int Index) override;
  // A teleport: on the same map the view follows; another map is loaded with its settings.
  void SetPosition(int NewMapId, int NewX, int NewY) override;
  // The base update; then boarding and leaving end, the vehicle follows, the view pans and Cancel
  // asks for the menu.
  void Update() override;
  // Not drawn in a vehicle or while hidden.
  void Draw(TTesselBoard& Board) override;

  // --- Operations -------------------------------------------------------------------------
  void ResetAnimation();
  // The party leader's sprite, or none for an empty party.
  void RefreshGraphic();
  // A map was loaded: the leader's sprite and the default camera offsets.
  void PrepareForMap();
  // Starts every event on the hero's tile (not in the characters' layer) / in front of it (in
  // the characters' layer, reaching over counters for the action button) whose page has
  // `Trigger`. Returns whether one started. Nothing in the airship.
  bool CheckTouchHere(int Trigger, bool ByAction);
  bool CheckTouchFront(int Trigger, bool ByAction);
  // Camera pans: `Dir` 0 up, 1 right, 2 down, 3 left; `Speed` 1 to 6.
  void Pan(int Dir, int Tiles, int Speed);
  void ResetPan(int Speed);
  int PanFramesLeft() const;
  void SetCameraX(int V);
  void SetCameraY(int V);
  // Leaves any vehicle at once where it stands (teleports, event commands).
  void ForceLeaveVehicle();
  // The action button's boarding or leaving; false when neither applies.
  bool TryBoardOrLeave();
  // After a step by input: may make a random battle due.
  void CheckEncounter();
  // The due battle: picks a troop of the map (and its areas) for the terrain and starts it.
  void StartEncounter();
  // The airship's take-off and landing; true while one is under way.
  bool UpdateAirship();
  bool CanLandAirship() const;
  // The chance in 0 to 1 that a step with `EncounterCounter` at `Counter` makes a battle due, on
  // terrain with encounter rate `Rate` percent and a map of `Steps` encounter steps.
  static double EncounterChance(int Counter, int Rate, int Steps);

  // The vehicle of `Kind` (1 to 3) on the map's list; nullptr when there is none.
  static TLcfgShip* Vehicle(int Kind);
  TLcfgShip* RiddenVehicle() const;
  // Boarding, leaving, or the airship rising or landing: the hero is not free to act.
  bool VehicleBusy() const;
  // Whether a test play runs and Ctrl is held (walking through walls, no encounters).
  bool TestPlayThrough() const;

  // --- Saved fields ---------------------------------------------------------------------------
  uint8_t Boarding = 0;
  uint8_t InVehicle = 0;
  int32_t VehicleKind = 0;
  uint8_t Leaving = 0;
  int32_t SavedSpeed = 4;
  uint8_t MenuRequested = 0;
  uint8_t CameraFollows = 1;
  int32_t CameraX = kCameraX;
  int32_t CameraY = kCameraY;
  int32_t CameraTargetX = kCameraX;
  int32_t CameraTargetY = kCameraY;
  int32_t PanSpeed = 16;
  int32_t EncounterCounter = 0;
  uint8_t EncounterPending = 0;
  int32_t MapSaveCount = 0;
  int32_t DatabaseSaveCount = 0;

  // --- Not saved ------------------------------------------------------------------------------
  // The input object the hero reads (nullptr: no input).
  const TMultiInput* Keys = nullptr;
  // A test play runs (Ctrl walks through walls).
  bool TestPlay = false;
  TRequiredLink<TLcfgHeroLinks> Links{"hero"};

 private:
  // Starts the events of one tile that match; true when one started.
  bool StartEventsOn(int TileX, int TileY, bool SameLayer, int Trigger, bool ByAction);
  void FollowWithCamera(int Amount, bool WasJumping);
  void PanCamera();
  void ApplyTerrainStep();
  // A different map: its music, permissions and battle backdrop from the map tree.
  void ApplyMapSettings();
  void LeaveAirship();
  // Plays the music kept while riding, without a fade-in.
  static void PlayReturnMusic();
};

// The hero of the running game; nullptr outside a run.
extern TLcfgParty* GameHero;
