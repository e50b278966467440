#pragma once
// LS_Field: the field scene (`TLcfFieldScene`, scene 0, one instance `FieldScene`): one frame of
// the world (common and map events, the hero, the vehicles, timers, the foreground interpreter,
// a pending teleport) and the picture of the map with its characters in their layers and bands.
// It also owns the sequences other parts call: teleporting the hero, starting a battle, the inn
// and the game-over check.
//
// The map, the hero and the vehicles are the world state's globals (GameMap, GameHero, ...); the
// scene draws into GameDraw->Board.

#include <functional>
#include <vector>

#include "scenebase/LcfScene.h"

class TLcfgCharacter;

class TLcfFieldScene : public TLcfScene {
 public:
  TLcfFieldScene();
  ~TLcfFieldScene() override;

  // The scene boards and every field below cleared.
  void Reset() override;
  // One frame of the world, in the order the game has always kept (see the .cpp).
  void Step() override;
  // The map and everything on it into the back board.
  void Draw() override;
  bool ForceDraw() const override { return ForceDrawFrame; }
  // The zoom transitions close on the hero.
  TPoint FocusPoint() override;

  // Stores a destination for ProcessTeleport. `Direction`: 0 keep, 1 up, 2 right, 3 down, 4 left.
  void RequestTeleport(int MapId, int X, int Y, int Direction);
  // Carries out a pending teleport: erase, move (loading another map), show. A teleport that a
  // script asks for while the events update on the destination stays pending for the next call.
  // Raises the map's message when the destination cannot be loaded.
  void ProcessTeleport();
  // The events alone take one frame (after a teleport).
  void UpdateEventsOnly();

  // What the battle start reports.
  struct TBattleStart {
    int Layout = 0;              // 0 normal, 1 initiative, 2 back attack, 3 surround, 4 surrounded
    bool ScreenWasDark = false;  // the white flashes were skipped
  };
  // The battle sequence after the caller filled the battle setup: music, flashes, the erase
  // transition and scene 2. `Layout` 0 with a terrain 1 or more rolls a special start from the
  // terrain's chances.
  TBattleStart StartBattle(int Layout, int Terrain);
  // The special start a terrain gives a battle of layout 0 (draws random numbers only for the
  // flags the terrain sets).
  static int RollLayout(int Terrain);
  // The inn: music, fade out, everyone healed, the inn tune, fade in.
  void Inn();
  // Scene 7 when the party is not empty and nobody is alive.
  void CheckGameOver();
  // The party is not empty and nobody in it is alive.
  static bool PartyDefeated();

  // --- Fields ---------------------------------------------------------------------------------
  bool Started = false;
  bool TeleportPending = false;
  int TeleportMapId = 0, TeleportX = 0, TeleportY = 0;
  bool ForceDrawFrame = false;
  int TeleportDirection = 0;

  // --- Links set by the main loop ---------------------------------------------------------------
  // A test play runs and F9 is held (the debug scene).
  std::function<bool()> DebugKeyHeld = [] { return false; };

 private:
  // The characters to draw, by layer, in drawing order.
  void CollectCharacters();
  // The two passes over the visible cells: tiles below (Above false) or above the characters.
  void DrawTiles(bool Above, int FirstCol, int FirstRow, int OffsetX, int OffsetY);
  void DrawTimers();

  // A character to draw with its sort keys, worked out once per frame: a map may hold very many
  // characters, and the sort compares each of them many times.
  struct DrawnCharacter {
    int Layer = 0, Y = 0;
    bool Hero = false;
    int X = 0;
    TLcfgCharacter* Who = nullptr;
  };
  // Adds `Who` to the drawing list of `Layer`.
  void AddDrawn(TLcfgCharacter* Who, int Layer);
  std::vector<DrawnCharacter> layers_[3];
};

// The field scene of the running game; nullptr outside a run.
extern TLcfFieldScene* FieldScene;
