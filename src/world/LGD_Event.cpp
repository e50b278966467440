/*
 * Runs each event of the current map: it picks the active page from the page conditions, walks by
 * the page's movement type, asks the foreground interpreter to run the page's script by setting
 * StartRequested, and runs its own interpreter when the page is parallel. TLcfgEvent builds one
 * item per map-unit event through CreateFromMap, which calls Attach (Reset, then SelectPage). It
 * later hands requested events to the interpreter one at a time through TakeStarted. DecideMove is
 * the per-frame driver: it runs the forced route, then auto-start, then touch checks, then
 * autonomous movement. After a load, AfterLoad links the record and page again but keeps the saved
 * looks.
 */
#include "world/LGD_Event.h"

#include <algorithm>

#include "data/DataBaseObj.h"
#include "data/LD_Event.h"
#include "data/LD_Map.h"
#include "platform/Random.h"
#include "world/LGD_Party.h"
#include "world/LGD_PartyInfo.h"
#include "world/LGD_System.h"

TLcfgMapScripter* MapInterpreter = nullptr;

namespace {

// Movement types as stored on a page; DecideMove treats any value above mtCustom as standing
// still.
enum : int {
  mtFixed = 0,
  mtRandom = 1,
  mtUpDown = 2,
  mtLeftRight = 3,
  mtTowardHero = 4,
  mtAwayFromHero = 5,
  mtCustom = 6,
};
// An AnimationType value: such events do not turn toward the hero in Start, and UpdateFacing
// leaves them alone.
constexpr int kSpinning = 5;

// The frequency is clamped to 1..8 before it indexes FrequencyWait, so a stray 0 reads entry 1 and
// a stray 12 reads entry 8; indexes 1 to 8 are used.
int WaitOf(int frequency) { return FrequencyWait[static_cast<size_t>(std::clamp(frequency, 1, 8))]; }

// Codes 0..5 of a variable condition; for example, comparison 1 with value 5 and with 3 tests 5 >=
// 3, which is true.
bool Compare(int32_t value, int comparison, int32_t with) {
  switch (comparison) {
    case 0: return value == with;
    case 1: return value >= with;
    case 2: return value <= with;
    case 3: return value > with;
    case 4: return value < with;
    case 5: return value != with;
    default: return false;  // a comparison no editor writes never holds
  }
}

// A record that reads and keeps nothing: saved event states of another version of the map pass
// through it.
class TPassedOverRecord : public TCatalogItem {
 public:
  // Ignores every field id, so the catalog loader reads the saved bytes and discards them.
  void DescribeField(int, TCatalogVarData&, bool) override {}
};

}  // namespace

// --- Record -----------------------------------------------------------------------------------

TLcfgEventItem::TLcfgEventItem() : Interpreter(MakeScriptState()) {}

TLcfgEventItem::~TLcfgEventItem() = default;

// Ids 101 to 108 belong to the event record; every other id goes to the character base, so shared
// character fields keep their ids in a save.
void TLcfgEventItem::DescribeField(int Id, TCatalogVarData& V, bool Reading) {
  switch (Id) {
    case 101: V.SetByteVar(StartRequested, 0, "StartRequested"); break;
    case 102: V.SetIntVar(PageRouteIndex, 0, "PageRouteIndex"); break;
    case 103: V.SetByteVar(StartedByAction, 0, "StartedByAction"); break;
    case 108: V.SetRecordVar(*Interpreter, "Interpreter"); break;
    default: TLcfgCharacter::DescribeField(Id, V, Reading); break;
  }
}

// Reset also clears Page, so a caller must choose a page afterwards; Attach does this right after.
// Without DbEvent the event keeps the position that TLcfgCharacter::Reset leaves.
void TLcfgEventItem::Reset() {
  TLcfgCharacter::Reset();
  if (Interpreter) Interpreter->Reset();
  Page = nullptr;
  if (DbEvent) {
    MapId = CurrentMap ? CurrentMap->Id : 0;
    // The map file's position is kept on the map as a save's or a script's is: a tile far outside
    // it would overflow the sprite's pixel arithmetic.
    PlaceWithin(DbEvent->X, DbEvent->Y, LoadedMapFor(MapId));
  }
}

// DbEvent must be set before Reset so that Reset can place the event. SelectPage comes after Reset
// because Reset cleared Page, so the chosen page differs from Page and its looks are applied.
void TLcfgEventItem::Attach(TLcfEventItem* Event) {
  DbEvent = Event;
  Reset();
  SelectPage();
}

void TLcfgEventItem::AfterLoad() {
  TLcfgCharacter::AfterLoad();
  // nullptr when the current map unit has no event with this id, and then HighestHoldingPage finds
  // no page.
  DbEvent = CurrentMap ? CurrentMap->Events.ItemById(Id) : nullptr;
  // The page is linked without taking its looks again: the saved direction, sprite, wait and
  // parallel script stay as they were saved.
  Page = HighestHoldingPage();
  // Matches the pageless state that SelectPage leaves.
  if (!Page) Through = 1;
}

// --- Pages ------------------------------------------------------------------------------------

int TLcfgEventItem::PageId() const { return Page ? Page->Id : 0; }

// The stored trigger is clamped to 0..etNoPage; a stored 9 reads as etNoPage even with a page, so
// no trigger test matches it.
int TLcfgEventItem::Trigger() const { return Page ? std::clamp<int>(Page->Trigger, 0, etNoPage) : etNoPage; }

// Each set flag adds one test. Without GameSystem, switch tests fail and the variable is compared
// as 0. Without party info, item, actor and timer tests fail. A timer test holds at or below its
// seconds: TimerSeconds 10 holds with 10 seconds left.
bool TLcfgEventItem::ConditionsHold(const TLcfEventPageItem& P) {
  const TLcfEventCondition& c = P.Condition;
  auto needs = [&](uint8_t flag) { return (c.Flags & flag) != 0; };
  bool switches = GameSystem != nullptr;
  if (needs(TLcfEventCondition::ecSwitchA) && !(switches && GameSystem->GetSwitch(c.SwitchA))) return false;
  if (needs(TLcfEventCondition::ecSwitchB) && !(switches && GameSystem->GetSwitch(c.SwitchB))) return false;
  if (needs(TLcfEventCondition::ecVariable) &&
      !Compare(switches ? GameSystem->GetVariable(c.VariableId) : 0, c.Compare, c.VariableValue))
    return false;
  const TLcfgPartyInfo* party = GamePartyInfo;
  if (needs(TLcfEventCondition::ecItem) && !(party && party->IsHeld(c.ItemId))) return false;
  if (needs(TLcfEventCondition::ecActor) && !(party && party->IsMember(c.ActorId))) return false;
  if (needs(TLcfEventCondition::ecTimer) && !(party && party->TimerLeft(false) <= c.TimerSeconds)) return false;
  if (needs(TLcfEventCondition::ecTimer2) && !(party && party->TimerLeft(true) <= c.Timer2Seconds)) return false;
  return true;
}

// Random walkers get (RandInt(4) + 3) fifths of the frequency wait; with a wait of 30 and a draw
// of 2 that is 5 * 30 / 5 = 30. Custom routes get half the wait.
void TLcfgEventItem::SetWaitLimit() {
  int wait = WaitOf(MoveFrequency);
  if (Page && Page->MoveType == mtRandom)
    WaitLimit = (RandInt(4) + 3) * wait / 5;
  else if (Page && Page->MoveType == mtCustom)
    WaitLimit = wait / 2;
  else
    WaitLimit = wait;
}

TLcfEventPageItem* TLcfgEventItem::HighestHoldingPage() const {
  if (!DbEvent) return nullptr;
  // Scans from the last page backward, so the highest page in list order whose conditions hold
  // wins.
  for (int i = DbEvent->Pages.Count() - 1; i >= 0; --i) {
    TLcfEventPageItem* p = DbEvent->Pages.Items(i);
    if (ConditionsHold(*p)) return p;
  }
  return nullptr;
}

void TLcfgEventItem::SelectPage() {
  TLcfEventPageItem* chosen = HighestHoldingPage();
  if (!chosen) {
    StartRequested = 0;
    Running = 0;
    Page = nullptr;
    Through = 1;
    return;
  }
  // Keeping the same page changes nothing, so the route index, direction and running script go on
  // undisturbed.
  if (chosen == Page) return;
  TLcfEventPageItem* old = Page;
  Page = chosen;
  StartRequested = 0;
  Running = 0;
  // A sprite sheet that cannot be read is reported by the loader; the page stays chosen so that
  // the map's state stays whole.
  SetGraphic(chosen->CharSetName, chosen->CharSetIndex);
  // The page's facing is taken only while standing still and when the old page had a different
  // facing or pattern, or there was no old page; otherwise the direction the event has turned to
  // stays.
  if (!IsMoving() && (!old || old->Facing != chosen->Facing || old->Pattern != chosen->Pattern)) {
    Direction = static_cast<uint8_t>(chosen->Facing & 3);
    Facing = Direction;
  }
  if (chosen->AnimationType == 4 || chosen->AnimationType == 5) Pattern = std::clamp(chosen->Pattern, 0, 3);
  Transparency = chosen->Transparent ? 3 : 0;
  MoveFrequency = std::clamp(chosen->MoveFrequency, 1, 8);
  Layer = std::min<uint8_t>(chosen->Layer, clAbove);
  OverlapForbidden = chosen->OverlapForbidden;
  AnimationType = std::min<uint8_t>(chosen->AnimationType, 5);
  MoveSpeed = std::clamp(chosen->MoveSpeed, 1, 6);
  // Animation types 2, 3 and 4 lock the facing to the page's facing.
  DirectionFixed = AnimationType == 2 || AnimationType == 3 || AnimationType == 4;
  if (DirectionFixed) Facing = static_cast<uint8_t>(chosen->Facing & 3);
  SetWaitLimit();
  // The route restarts only when the commands differ, so pages sharing a route go on from the same
  // step.
  if (!old || !old->Route.SameCommands(chosen->Route)) PageRouteIndex = 0;
  Through = RouteThrough;
  // Drops any script of the old page from the event's own interpreter.
  if (Interpreter) Interpreter->Reset();
}

// --- Starting ---------------------------------------------------------------------------------

bool TLcfgEventItem::ScriptsIdle() { return !GameMap || GameMap->Links->InterpreterIdle(); }

void TLcfgEventItem::Start() {
  if (!Active || StartRequested || !Page) return;
  // A script of nothing but its closing line never starts.
  if (Page->Script.Count() <= 1) return;
  StartRequested = 1;
  Running = 1;
  int trigger = Trigger();
  // For the action and touch triggers the event turns toward the hero. Facing keeps that turn,
  // while Direction is put back so the walking direction is unchanged.
  if (trigger <= etEventTouch && !DirectionFixed && AnimationType != kSpinning && GameMap && GameMap->Hero) {
    uint8_t kept = Direction;
    FaceHero();
    Facing = Direction;
    Direction = kept;
  }
}

void TLcfgEventItem::CheckTouchHero() {
  if (!ScriptsIdle() || !GameMap) return;
  const TLcfgCharacter* hero = GameMap->Hero;
  if (!hero || hero->X != X || hero->Y != Y) return;
  // Events on the characters' layer are handled by CheckBumpHero instead; a hero on a forced route
  // starts nothing.
  if (Layer == clSame || Trigger() != etEventTouch || hero->ForcedRouteActive) return;
  // Restarts the autonomous wait, so the event waits again after its script.
  StopCounter = 0;
  Start();
  StartedByAction = 0;
}

void TLcfgEventItem::CheckBumpHero() {
  if (!ScriptsIdle() || !GameMap) return;
  const TLcfgCharacter* hero = GameMap->Hero;
  if (!hero || Layer != clSame || Trigger() != etEventTouch) return;
  // The tile ahead wraps on looping maps: on a looping map 20 tiles wide, X 19 plus 1 becomes 0.
  int frontX = GameMap->WrapX(X + DirectionDX(Direction));
  int frontY = GameMap->WrapY(Y + DirectionDY(Direction));
  if (hero->X != frontX || hero->Y != frontY) return;
  StopCounter = 0;
  Start();
  StartedByAction = 0;
}

// --- Movement ---------------------------------------------------------------------------------

void TLcfgEventItem::MoveStep(int Dir) {
  TLcfgCharacter::MoveStep(Dir);
  // A step that left the event standing is one that failed, so the hero in front may be touched.
  if (!IsMoving()) CheckBumpHero();
}

void TLcfgEventItem::UpdateFacing() {
  if (AnimationType == kSpinning) return;
  TLcfgCharacter::UpdateFacing();
}

bool TLcfgEventItem::MoveByType() {
  switch (Page->MoveType) {
    case mtRandom: {
      // A draw of 8 or 9 pauses with a random StopCounter; 0–1 turns left, 2–3 turns right, 4
      // turns around, and 5–7 keep the direction before the step.
      int r = RandInt(10);
      if (r >= 8) {
        // std::max keeps the argument at least 1 when WaitLimit is 0 or negative.
        StopCounter = RandInt(std::max(WaitLimit, 1));
        return false;
      }
      if (r <= 1)
        TurnLeft();
      else if (r <= 3)
        TurnRight();
      else if (r == 4)
        TurnAround();
      MoveStep(Direction);
      return true;
    }
    case mtUpDown:
    case mtLeftRight: {
      bool vertical = Page->MoveType == mtUpDown;
      if (vertical && Direction != cdUp && Direction != cdDown) Direction = cdDown;
      if (!vertical && Direction != cdLeft && Direction != cdRight) Direction = cdRight;
      MoveStep(Direction);
      // Blocked for the frequency wait plus 20 frames: the event turns around and tries the other
      // way.
      if (!IsMoving() && StopCounter >= WaitOf(MoveFrequency) + 20) {
        TurnAround();
        MoveStep(Direction);
      }
      return true;
    }
    case mtTowardHero:
    case mtAwayFromHero: {
      // Off screen no number is drawn: the event just wanders.
      int r = IsOnScreen() ? RandInt(10) : 0;
      if (r == 0)
        FaceRandom();
      else if (r != 1)
        Page->MoveType == mtTowardHero ? FaceHero() : FaceAwayFromHero();
      MoveStep(Direction);
      return true;
    }
    default: return false;
  }
}

void TLcfgEventItem::DecideMove() {
  if (!Page) return;
  RunRoute(ForcedRoute, ForcedRouteIndex, true);
  if (Trigger() == etAutoStart) {
    Start();
    StartedByAction = 0;
  }
  if (IsMoving()) return;
  CheckTouchHero();
  // No autonomous step while running a script, on a forced route, on a fixed page, or before
  // StopCounter reaches WaitLimit.
  if (!Page || Running || ForcedRouteActive || Page->MoveType == mtFixed || StopCounter < WaitLimit) return;
  // While the foreground interpreter is busy, the event walks only when MessageContinueEvents is
  // set.
  if (!ScriptsIdle() && !(GameSystem && GameSystem->MessageContinueEvents)) return;
  uint8_t oldDirection = Direction;
  if (Page->MoveType == mtCustom) {
    RunRoute(Page->Route, PageRouteIndex, false);
    return;
  }
  if (Page->MoveType > mtCustom) return;  // a movement type no editor writes stands still
  if (!MoveByType()) return;              // a pause drawn by the random walk
  // The step updates the characters on the tile ahead first: their scripts or routes may have
  // changed this event's page, or taken it away.
  if (!Page) return;
  if (!IsMoving()) {
    // A failed step resets the wait only after a start request or once the event has stood for the
    // wait plus 60; otherwise the old direction is restored, so a blocked event does not turn in
    // place.
    if (StartRequested || StopCounter >= WaitOf(MoveFrequency) + 60) {
      StopCounter = 0;
    } else {
      Direction = oldDirection;
      if (!DirectionFixed) Facing = oldDirection;
    }
    return;
  }
  // After a successful step the next wait is drawn as in SetWaitLimit; custom routes returned
  // earlier.
  if (Page->MoveType == mtRandom)
    WaitLimit = (RandInt(4) + 3) * WaitOf(MoveFrequency) / 5;
  else
    WaitLimit = WaitOf(MoveFrequency);
}

void TLcfgEventItem::Update() {
  if (!Active || !Page) return;
  // The Updated guard keeps the script to one frame per map frame, since BeginFrame clears the
  // flag.
  if (Trigger() == etParallel && Interpreter && !Updated) {
    if (!Interpreter->HasScript()) Interpreter->Start(Page->Script, Id);
    Interpreter->RunFrame();
    // The script may have changed the page or erased the event.
    if (!Active || !Page) return;
  }
  TLcfgCharacter::Update();
}

void TLcfgEventItem::Draw(TTesselBoard& Board) {
  if (HasLooks()) TLcfgCharacter::Draw(Board);
}

// --- List -------------------------------------------------------------------------------------

TLcfgEvent::TLcfgEvent()
    : TLcfgMapEventList([]() -> std::unique_ptr<TCatalogItem> { return std::make_unique<TLcfgEventItem>(); }) {}

TLcfgEventItem& TLcfgEvent::ItemAt(int Index) const {
  auto* item = static_cast<TLcfgEventItem*>(Items(Index));
  if (!item) throw ERecordNotFound(kEventMissingError);
  return *item;
}

TLcfgEventItem& TLcfgEvent::ItemById(int Id) const {
  auto* item = static_cast<TLcfgEventItem*>(TCatalog::ItemById(Id));
  if (!item) throw ERecordNotFound(kEventMissingError);
  return *item;
}

// Clear drops the previous map's events; Need creates the item for each id, which Attach then
// links and places.
void TLcfgEvent::CreateFromMap(const TLcfMap& Map) {
  Clear();
  for (int i = 0; i < Map.Events.Count(); ++i) {
    TLcfEventItem* record = Map.Events.Items(i);
    static_cast<TLcfgEventItem&>(Need(record->Id)).Attach(record);
  }
}

void TLcfgEvent::RefreshPages() {
  for (int i = 0; i < Count(); ++i) static_cast<TLcfgEventItem*>(Items(i))->SelectPage();
}

void TLcfgEvent::LoadFromStream(ByteReader& Stream) {
  // Either global missing counts as a different unit, and the saved list is skipped.
  bool sameUnit = GameHero && CurrentMap && GameHero->MapSaveCount == CurrentMap->SaveCount;
  if (sameUnit) {
    TCatalog::LoadFromStream(Stream);
    return;
  }
  // Reading the list into a throwaway catalog keeps the stream positioned after it.
  TCatalogOf<TPassedOverRecord> passedOver;
  passedOver.LoadFromStream(Stream);
}

bool TLcfgEvent::AnyStartRequested() const {
  for (int i = 0; i < Count(); ++i)
    if (static_cast<const TLcfgEventItem*>(Items(i))->StartRequested) return true;
  return false;
}

// Each request is cleared whether the event is taken or dropped; later requests wait for the next
// call.
TLcfgEventItem* TLcfgEvent::TakeStarted() {
  for (int i = 0; i < Count(); ++i) {
    auto* event = static_cast<TLcfgEventItem*>(Items(i));
    if (!event->StartRequested) continue;
    event->StartRequested = 0;
    if (event->Active && event->Page) return event;
    // An event erased (or left without a page) after it asked never runs this start: it walks
    // on its own again.
    event->Running = 0;
  }
  return nullptr;
}
