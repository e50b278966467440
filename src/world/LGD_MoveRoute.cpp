// The move-route executor of TLcfgCharacter: forced routes imposed by event commands and the own
// routes of event pages.

#include <algorithm>

#include "data/LD_System.h"
#include "world/LGD_Character.h"
#include "world/LGD_Map.h"
#include "world/LGD_System.h"

namespace {

// Frequencies outside 1 to 8 are clamped before they index FrequencyWait, so 0 reads entry 1 and
// 12 reads entry 8.
int FrequencyIndex(int frequency) { return std::clamp(frequency, 1, 8); }

// Move command codes.
enum : int {
  // Codes 0 to 7 are the eight step directions and are stored directly as Direction; codes 0 to 11
  // are the ones a jump adds to its target.
  mcMoveUp = 0,
  mcMoveUpLeft = 7,
  mcMoveRandom = 8,
  mcMoveTowardHero = 9,
  mcMoveAwayFromHero = 10,
  mcMoveForward = 11,
  mcFaceUp = 12,
  // The four fixed facings 12 to 15 become Direction 0 to 3 by subtracting mcFaceUp, in
  // ApplyTurn's default case.
  mcFaceLeft = 15,
  mcTurnRight = 16,
  mcTurnLeft = 17,
  mcTurnAround = 18,
  mcTurnRandomSide = 19,
  mcFaceRandom = 20,
  mcFaceHero = 21,
  mcFaceAwayFromHero = 22,
  mcWait = 23,
  mcBeginJump = 24,
  mcEndJump = 25,
  mcLockFacing = 26,
  mcUnlockFacing = 27,
  mcSpeedUp = 28,
  mcSpeedDown = 29,
  mcFrequencyUp = 30,
  mcFrequencyDown = 31,
  mcThroughOn = 36,
  mcThroughOff = 37,
  mcStopAnimation = 38,
  mcResumeAnimation = 39,
  mcMoreTransparent = 40,
  mcLessTransparent = 41,
};

// Codes 12 to 22 turn the character without moving it: fixed, relative, random and hero-based
// facings.
bool IsTurn(int code) { return code >= mcFaceUp && code <= mcFaceAwayFromHero; }

}  // namespace

void TLcfgCharacter::StartForcedRoute(std::span<const uint8_t> Commands, int Length, bool Skippable, bool Repeat,
                                      int Frequency) {
  TLcfMoveRoute route;
  route.SetFromBlock(Commands, Length);
  route.Skippable = Skippable;
  route.Repeat = Repeat;
  StartForcedRoute(route, Frequency);
}

void TLcfgCharacter::StartForcedRoute(const TLcfMoveRoute& Route, int Frequency) {
  // Only a forced route started while none is active saves the character's own frequency, so a
  // route that replaces another still lets EndForcedRoute restore the original value.
  if (!ForcedRouteActive) SavedFrequency = MoveFrequency;
  Running = 0;
  ForcedRouteIndex = 0;
  ForcedRouteActive = 1;
  ForcedRouteDone = 0;
  StopCounter = 65535;  // the first command runs at once
  MoveFrequency = Frequency;
  // WaitLimit is recomputed only when the route's frequency differs from the saved one; with saved
  // 3 and route 3 it keeps its current value.
  if (Frequency != SavedFrequency) WaitLimit = FrequencyWait[FrequencyIndex(Frequency)];
  ForcedRoute.Repeat = Route.Repeat;
  ForcedRoute.Skippable = Route.Skippable;
  ForcedRoute.CommandBytes = Route.CommandBytes;
  ForcedRoute.CommandBlock = Route.CommandBlock;
  ForcedRoute.Commands = Route.Commands;
  // An empty route ends at once, restoring the frequency it just replaced.
  if (ForcedRoute.Count() == 0) EndForcedRoute();
}

void TLcfgCharacter::EndForcedRoute() {
  // The restore happens only while a route is active, so a second call cannot overwrite
  // MoveFrequency with a stale SavedFrequency.
  if (ForcedRouteActive) {
    MoveFrequency = SavedFrequency;
    WaitLimit = FrequencyWait[FrequencyIndex(MoveFrequency)];
  }
  ForcedRouteActive = 0;
  ForcedRouteDone = 0;
}

void TLcfgCharacter::RunRoute(TLcfMoveRoute& Route, int32_t& Index, bool Forced) {
  if (Forced && !ForcedRouteActive) return;
  if (Route.Count() == 0) return;
  if (Index < 0) Index = 0;
  const int start = Index;
  // Every pass ends by the rules below; the limit only guards against a saved index that no
  // longer fits the route's commands.
  for (int steps = 0; steps <= 2 * Route.Count() + 2; ++steps) {
    // Checked before every command: once a command starts a step or a wait, the rest of the route
    // waits for a later call.
    if (MoveRemaining > 0 || StopCounter < WaitLimit) return;
    if (Index >= Route.Count()) {
      if (Forced) ForcedRouteDone = 1;
      if (!Route.Repeat) {
        if (Forced) EndForcedRoute();
        return;
      }
      Index = 0;
      // A call that began at index 0 has now run every command once. For example, a repeating
      // route of three instant commands runs each of them once per call.
      if (start == 0) return;  // one full pass per call
    }
    const int here = Index;
    if (!RunRouteCommand(Route, Index)) return;
    // An unchanged Index means a blocked step that is not skippable. Returning to `start` means a
    // repeating route that began mid-way has come full circle.
    if (Index == here || Index == start) return;
  }
}

void TLcfgCharacter::FinishRouteMove(TLcfMoveRoute& Route, int32_t& Index, uint8_t OldDirection, uint8_t OldFacing) {
  MoveStep(Direction);
  bool moved = MoveRemaining > 0;
  // A blocked step advances only on a skippable route, which also restores the old direction and
  // facing, so a failed step does not leave the character turned.
  if (moved || Route.Skippable) ++Index;
  if (!moved && Route.Skippable) {
    Direction = OldDirection;
    Facing = OldFacing;
  }
  // Blocked and not skippable: the same command is tried again in a later frame.
  WaitLimit = FrequencyWait[FrequencyIndex(MoveFrequency)];
}

// Only Direction is changed here; the callers decide whether Facing follows.
void TLcfgCharacter::ApplyTurn(int Code) {
  switch (Code) {
    case mcTurnRight: TurnRight(); break;
    case mcTurnLeft: TurnLeft(); break;
    case mcTurnAround: TurnAround(); break;
    case mcTurnRandomSide: TurnRandomSide(); break;
    case mcFaceRandom: FaceRandom(); break;
    case mcFaceHero: FaceHero(); break;
    case mcFaceAwayFromHero: FaceAwayFromHero(); break;
    default: Direction = static_cast<uint8_t>(Code - mcFaceUp); break;  // face up ... left
  }
}

bool TLcfgCharacter::RunRouteJump(TLcfMoveRoute& Route, int32_t& Index, uint8_t OldDirection, uint8_t OldFacing) {
  // The begin-jump index is kept so that a failed jump on a non-skippable route starts over from
  // this command.
  const int begin = Index;
  ++Index;
  int targetX = X, targetY = Y;
  // Moves add one DirectionDX/DY step each to the target and turns change Direction; any other
  // code is ignored. For example, begin, move right, move right, end jumps two tiles in direction
  // 1.
  for (;; ++Index) {
    const TLcfMoveRouteItem* command = Route.CommandAt(Index);
    if (!command) return false;  // no end-jump command: nothing jumps
    int code = command->Code;
    if (code == mcEndJump) break;
    if (code >= mcMoveUp && code <= mcMoveForward) {
      if (code <= mcMoveUpLeft)
        Direction = static_cast<uint8_t>(code);
      else if (code == mcMoveRandom)
        FaceRandom();
      else if (code == mcMoveTowardHero)
        FaceHero();
      else if (code == mcMoveAwayFromHero)
        FaceAwayFromHero();
      targetX += DirectionDX(Direction);
      targetY += DirectionDY(Direction);
    } else if (IsTurn(code)) {
      ApplyTurn(code);
    }
  }
  // Moves past the end-jump command, so the commands between the two markers never run as ordinary
  // moves.
  ++Index;
  WaitLimit = FrequencyWait[FrequencyIndex(MoveFrequency)];
  JumpTo(targetX, targetY);
  // No remaining movement means JumpTo did not start the jump.
  if (MoveRemaining == 0) {
    if (Route.Skippable) {
      Direction = OldDirection;
      Facing = OldFacing;
    } else {
      Index = begin;  // tried again in a later frame
    }
  }
  return true;
}

bool TLcfgCharacter::RunRouteCommand(TLcfMoveRoute& Route, int32_t& Index) {
  // A copy: a page change below may replace the route the reference points into.
  const TLcfMoveRouteItem command = *Route.CommandAt(Index);
  const uint8_t oldDirection = Direction, oldFacing = Facing;
  const int code = command.Code;
  const int frequency = FrequencyIndex(MoveFrequency);
  if (code >= mcMoveUp && code <= mcMoveAwayFromHero) {
    if (code <= mcMoveUpLeft)
      Direction = static_cast<uint8_t>(code);
    else if (code == mcMoveRandom)
      FaceRandom();
    else if (code == mcMoveTowardHero)
      FaceHero();
    else
      FaceAwayFromHero();
    FinishRouteMove(Route, Index, oldDirection, oldFacing);
    return true;
  }
  // Steps in the current Direction, then keeps the old Facing, so the sprite does not turn to
  // match the step.
  if (code == mcMoveForward) {
    FinishRouteMove(Route, Index, oldDirection, oldFacing);
    Facing = oldFacing;
    return true;
  }
  if (IsTurn(code)) {
    // Turns start from Facing, so relative turns are measured from where the sprite looks. The
    // result is written back to both Direction and Facing.
    Direction = Facing;
    ApplyTurn(code);
    Facing = Direction;
    ++Index;
    // A turn pauses for half the frequency's wait; resetting StopCounter starts that pause.
    WaitLimit = FrequencyWait[frequency] / 2;
    StopCounter = 0;
    return true;
  }
  switch (code) {
    case mcWait:
      ++Index;
      // For example, a FrequencyWait entry of 30 gives a wait limit of 35.
      WaitLimit = FrequencyWait[frequency] / 2 + 20;
      StopCounter = 0;
      return true;
    case mcBeginJump: return RunRouteJump(Route, Index, oldDirection, oldFacing);
    case mcLockFacing: DirectionFixed = 1; break;
    case mcUnlockFacing:
      // Animation types 2 to 4 keep their facing locked, so unlocking has no effect on them.
      if (AnimationType < 2 || AnimationType > 4) DirectionFixed = 0;
      break;
    case mcSpeedUp:
      // Speed stays within 1 to 6, frequency within 1 to 8, and transparency within 0 to 7.
      if (MoveSpeed < 6) ++MoveSpeed;
      break;
    case mcSpeedDown:
      if (MoveSpeed > 1) --MoveSpeed;
      break;
    case mcFrequencyUp:
      if (MoveFrequency < 8) ++MoveFrequency;
      break;
    case mcFrequencyDown:
      if (MoveFrequency > 1) --MoveFrequency;
      break;
    case mcSwitchOn:
    case mcSwitchOff:
      if (GameSystem) GameSystem->SetSwitch(command.Param, code == mcSwitchOn);
      ++Index;
      // Switch changes can select new pages, and a new page may replace this route and reset
      // Index.
      if (GameMap) GameMap->Events->RefreshPages();
      // Returning false stops RunRoute, so no command of the replaced route runs after the page
      // change.
      return Index != 0;  // 0: the page change restarted this route
    case mcChangeSprite: SetGraphic(command.Name, command.Index); break;
    case mcPlaySound:
      if (GameSystem) {
        TLcfSound sound;
        sound.Name = command.Name;
        sound.Volume = command.Volume;
        sound.Tempo = command.Tempo;
        sound.Balance = command.Balance;
        GameSystem->PlaySound(sound);
      }
      break;
    case mcThroughOn:
    case mcThroughOff:
      // RouteThrough records the route's own setting, and Through follows it at once.
      RouteThrough = code == mcThroughOn;
      Through = RouteThrough;
      break;
    case mcStopAnimation: AnimationStopped = 1; break;
    case mcResumeAnimation: AnimationStopped = 0; break;
    case mcMoreTransparent:
      if (Transparency < 7) ++Transparency;
      break;
    case mcLessTransparent:
      if (Transparency > 0) --Transparency;
      break;
    default: break;  // end jump alone, and codes this player does not know
  }
  // Commands that reach this line set no wait, so RunRoute goes on to the next command in the same
  // call.
  ++Index;
  return true;
}
