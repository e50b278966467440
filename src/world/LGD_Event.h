#pragma once
// LGD_Event: the run-time state of the current map's events (`TLcfgEventItem`, listed by
// `TLcfgEvent`, which the map owns as `GameMap->Events`). An event chooses its active page by the
// pages' conditions, walks by the page's movement type, starts its page's script by the page's
// trigger and runs its own parallel script when the trigger is parallel.
//
// Scripts started by the action button, a touch or auto-start are not run here: the event marks
// itself `StartRequested` and the foreground interpreter (TLcfgMapScripter) takes started events
// in list order when it is idle.

#include <cstdint>
#include <memory>

#include "world/LGD_Character.h"
#include "world/LGD_CmnEvent.h"
#include "world/LGD_Map.h"

class TLcfEventItem;
class TLcfEventPageItem;
class TLcfMap;

// Page triggers.
enum TEventTrigger : int {
  etAction = 0,
  etHeroTouch = 1,
  etEventTouch = 2,
  etAutoStart = 3,
  etParallel = 4,
  etNoPage = 5,
};

// The foreground interpreter as the map needs it: the field scene runs it once per frame, and the
// hero and the events ask whether it is busy. The script module implements it.
class TLcfgMapScripter {
 public:
  virtual ~TLcfgMapScripter() = default;
  // A script is running (or waiting) in the foreground.
  virtual bool IsBusy() const = 0;
  // One frame: when idle, takes the first started map event (or ready common event) in list
  // order, then runs the script for this frame.
  virtual void RunFrame() = 0;
};

// The message of an event lookup that finds nothing.
inline constexpr const char* kEventMissingError = "Event script referenced an event that does not exist.";

class TLcfgEventItem : public TLcfgCharacter {
 public:
  // Creates the parallel interpreter first (from the script module's factory).
  TLcfgEventItem();
  ~TLcfgEventItem() override;

  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;
  // The character's reset; then the event is placed on its map unit's cell again.
  void Reset() override;
  // The saved state; then `DbEvent` and the page whose conditions hold are linked again.
  void AfterLoad() override;

  // Links the map unit's event with this id (nullptr when the map has none), places the event on
  // its cell of the current map and chooses its page.
  void Attach(TLcfEventItem* Event);

  // --- Virtual operations -----------------------------------------------------------------
  void DecideMove() override;
  // The base step; a step that failed may start an event-touch script on the hero.
  void MoveStep(int Dir) override;
  // A spinning page turns the sprite itself; nothing else changes its facing then.
  void UpdateFacing() override;
  // The parallel script (trigger 4) runs its frame first; nothing without a page.
  void Update() override;
  // Drawn only with a page.
  bool HasLooks() const override { return Page != nullptr; }
  bool IsUpdated() const override { return Active && Page; }
  void Draw(TTesselBoard& Board) override;

  // --- Pages and triggers -----------------------------------------------------------------
  // The active page's number, 0 without a page.
  int PageId() const;
  // The active page's trigger (TEventTrigger); etNoPage without a page.
  int Trigger() const;
  // Whether every condition of `Page` holds now.
  static bool ConditionsHold(const TLcfEventPageItem& Page);
  // Chooses the highest page whose conditions hold and takes its looks and movement.
  void SelectPage();
  // Asks the foreground interpreter to run the page's script (nothing when it would do nothing).
  void Start();
  // Event touch by the event: the hero stands on its tile / in front of it.
  void CheckTouchHero();
  void CheckBumpHero();

  // --- Not saved ------------------------------------------------------------------------------
  TLcfEventItem* DbEvent = nullptr;
  TLcfEventPageItem* Page = nullptr;

  // --- Saved fields ---------------------------------------------------------------------------
  uint8_t StartRequested = 0;
  int32_t PageRouteIndex = 0;
  uint8_t StartedByAction = 0;
  std::unique_ptr<TLcfgScriptState> Interpreter;

 private:
  // The page SelectPage would choose now; nullptr when none holds.
  TLcfEventPageItem* HighestHoldingPage() const;
  // The random wait before the next autonomous step.
  void SetWaitLimit();
  // One autonomous step by the page's movement type; false when the event pauses instead.
  bool MoveByType();
  // Whether the foreground interpreter runs no script.
  static bool ScriptsIdle();
};

// The events of the current map, in the map unit's order.
class TLcfgEvent : public TLcfgMapEventList {
 public:
  TLcfgEvent();

  // The event at position `Index` / with id `Id`; both raise
  // ERecordNotFound(kEventMissingError) when there is none.
  TLcfgEventItem& ItemAt(int Index) const;
  TLcfgEventItem& ItemById(int Id) const;
  void CreateFromMap(const TLcfMap& Map) override;
  void RefreshPages() override;
  // The saved list is taken only when the save was made on this version of the map unit (the
  // hero's MapSaveCount equals the unit's save counter); otherwise the fresh states stay and the
  // saved bytes are passed over.
  void LoadFromStream(ByteReader& Stream) override;
  // Whether any event waits for the foreground interpreter.
  bool AnyStartRequested() const;
  // For the foreground interpreter: the first event in list order that asked and is active (its
  // page's script is the one to run), with its request cleared; nullptr when none asked. The
  // requests of later events stay for the following takes, so events started in the same frame
  // run one after the other. Requests met before it from events erased or left without a page
  // are dropped (with their running flag).
  TLcfgEventItem* TakeStarted();
};

// The foreground interpreter of the running game; nullptr while there is none (tests, or before
// the script module installs it), which counts as idle.
extern TLcfgMapScripter* MapInterpreter;
