#pragma once
// GameState: the owner of the world's run-time state: the map state (`GameMap`) with its event
// list, the hero (`GameHero`), the three vehicles (`GameBoat`, `GameShip`, `GameAirship`), the
// actors and the party (`GameActors`, `GamePartyInfo`), the common-event states and the teleport
// destinations. It creates them in one place, points the globals at them while it lives, links
// them to one another and to the input, and sets up a new game.
//
// The system state (`GameSystem`), the map tree, the current map unit and the database belong to
// the main window and must exist for NewGame.

#include <functional>
#include <memory>

#include "world/LGD_Event.h"

class TLcfgMap;
class TLcfgParty;
class TLcfgShip;
class TLcfgCommonEvent;
class TLcfgTeleport;
class TLcfgPartyState;
class TMultiInput;
struct TEncounterSetup;

class TGameMapAnswers;
class TGameHeroAnswers;
class TGameWorldAnswers;

class TGameState {
  // Declared first, so that they outlive the objects that ask them.
  std::unique_ptr<TGameMapAnswers> mapAnswers_;
  std::unique_ptr<TGameHeroAnswers> heroAnswers_;
  std::unique_ptr<TGameWorldAnswers> worldAnswers_;

 public:
  // Creates every state object and points the globals at them.
  TGameState();
  // Clears the globals it set.
  ~TGameState();
  TGameState(const TGameState&) = delete;
  TGameState& operator=(const TGameState&) = delete;

  // Every object to its reset state (a return to the title).
  void Reset();
  // A new game: actors and starting party, common events, teleports and vehicles reset, the hero
  // on the map tree's start position (that map loaded and its music, permissions and backdrop
  // applied). With a field scene the hero gets there by its teleport, carried out at once, so
  // the map's parallel events (and parallel common events) run their first frame before the
  // screen fades in. Raises "Event script referenced a map that does not exist." when the tree names no
  // start map, and the map's own message when it cannot be loaded.
  void NewGame();

  // The input the hero reads and whether a test play runs (Ctrl walks through walls).
  void SetInput(const TMultiInput* Keys, bool TestPlay);
  // Where random battles go (the field scene's battle start, once a battle scene exists).
  void SetBattleStarter(std::function<void(const TEncounterSetup&)> Start);

  std::unique_ptr<TLcfgMap> Map;
  std::unique_ptr<TLcfgParty> Hero;
  std::unique_ptr<TLcfgShip> Boat, Ship, Airship;
  std::unique_ptr<TLcfgPartyState> Party;
  std::unique_ptr<TLcfgCommonEvent> CommonEvents;
  std::unique_ptr<TLcfgTeleport> Teleports;
};

// The run-time state of the running game; nullptr outside a run.
extern TGameState* GameState;
