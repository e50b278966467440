/*
 * Carries out the commands that steer a script: branches, loops, labels, list ends, comments,
 * event calls, waits and key input. Each handler works on the call's frame. It moves the frame's
 * Index to jump, skip or repeat lines, or pushes a new frame on the scripter for a call.
 * Conditional branches decide their condition here and then use RunScriptBranch and RunScriptCase,
 * which the battle branch and other case lines also use. The frame's branch slot for the line's
 * indent records the chosen case, so the case lines at that indent know whether to run.
 */
#include "script/ScriptCommandsFlow.h"

#include <algorithm>
#include <cstdint>

#include "battle/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "data/LD_CmnEvent.h"
#include "data/LD_RecordParts.h"
#include "input/MultiInput.h"
#include "script/LGD_Scripter.h"
#include "script/ScriptCommands.h"
#include "script/ScriptLinks.h"
#include "script/ScriptOperands.h"
#include "world/LGD_Character.h"
#include "world/LGD_PartyInfo.h"

namespace {

constexpr const char* kCommonEventMissing = "Event script referenced a common event that does not exist.";
constexpr int kLabelCode = 12110;
constexpr int kLoopCode = 12210;
constexpr int kLoopEndCode = 22210;
constexpr int kCommentLineCode = 22410;

// --- Structures --------------------------------------------------------------------------------

bool Compare(int32_t Left, int32_t Right, int How) {
  // How 0 tests equal, 1 at least, 2 at most, 3 greater, 4 less and 5 different; any other value
  // gives false.
  switch (How) {
    case 0: return Left == Right;
    case 1: return Left >= Right;
    case 2: return Left <= Right;
    case 3: return Left > Right;
    case 4: return Left < Right;
    case 5: return Left != Right;
    default: return false;
  }
}

// "at least" with P2 = 0, "at most" otherwise.
bool AtLeastOrAtMost(int32_t Value, const TScriptCall& Call) {
  return Call.P(2) == 0 ? Value >= Call.P(1) : Value <= Call.P(1);
}

bool ActorCondition(const TScriptCall& Call) {
  TLcfgPlayerItem& actor = ScriptActor(Call.P(1));
  const int32_t operand = Call.P(3);
  // P2 picks the test on actor P1: 0 in the party, 1 name equal to the line's text, 2 level at
  // least P3, 3 HP at least P3, 4 knows skill P3, 5 has item P3 equipped, 6 has state P3.
  switch (Call.P(2)) {
    case 0: return GamePartyInfo && GamePartyInfo->IsMember(actor.Id);
    case 1: return actor.GetName() == Call.Line.Text;
    case 2: return actor.Level >= operand;
    case 3: return actor.Hp >= operand;
    case 4: return actor.HasSkill(operand);
    case 5: return actor.IsEquipped(operand);
    case 6: return actor.HasState(operand);
    default: return false;
  }
}

bool Condition(const TScriptCall& Call) {
  const TLcfgPartyInfo* party = GamePartyInfo;
  switch (Call.P(0)) {
    case 0: return ScriptSwitch(Call.P(1)) == (Call.P(2) == 0);
    case 1: {
      const int32_t right = Call.P(2) == 0 ? Call.P(3) : ScriptVariable(Call.P(3));
      return Compare(ScriptVariable(Call.P(1)), right, Call.P(4));
    }
    case 2: return AtLeastOrAtMost(party ? party->TimerLeft(false) : 0, Call);
    case 3: return AtLeastOrAtMost(party ? party->Gold : 0, Call);
    // P2 0 asks that item P1 be held, and any other value that it not be held. Without a party,
    // nothing counts as held.
    case 4: return (party && party->IsHeld(Call.P(1))) == (Call.P(2) == 0);
    case 5: return ActorCondition(Call);
    case 6: {
      const int facing = Call.P(2);
      TLcfgCharacter& who = Call.Scripter.CharacterRef(Call.P(1), Call.Frame);
      // Only facings 0 to 3 can match.
      return facing >= 0 && facing <= 3 && who.Facing == facing;
    }
    // Vehicle numbers start at 0 in P1 but at 1 in RiddenVehicle, so P1 0 matches a ridden vehicle
    // of 1.
    case 7: return GameScriptLinks().RiddenVehicle() == Call.P(1) + 1;
    case 8: return Call.Frame.StartedByAction != 0;
    case 9: return GameScriptLinks().MusicPlayedOnce();
    case 10: return AtLeastOrAtMost(party ? party->TimerLeft(true) : 0, Call);
    default: return false;
  }
}

void ConditionalBranch(TScriptCall& Call) { RunScriptBranch(Call, Condition(Call)); }

void Else(TScriptCall& Call) { RunScriptCase(Call, 1); }

// --- Labels and loops --------------------------------------------------------------------------

void JumpToLabel(TScriptCall& Call) {
  const TLcfgScriptData& frame = Call.Frame;
  // The search starts at the frame's first line, so a jump can go backward or forward, and the
  // first label with the id wins. With no such label, the script goes on at the next line.
  for (int i = 0;; ++i) {
    const TLcfEventScriptLine* line = frame.Line(i);
    if (!line) return;
    if (line->Code == kLabelCode && line->Param(0) == Call.P(0)) {
      Call.Frame.Index = i + 1;
      return;
    }
  }
}

void LoopEnd(TScriptCall& Call) {
  // The loop end itself stands at Index - 1.
  for (int i = Call.Frame.Index - 2; i >= 0; --i) {
    const TLcfEventScriptLine* line = Call.Frame.Line(i);
    // Searches backward for the loop start at the loop end's indent. Setting Index to the line
    // after that start repeats the loop body.
    if (line->Code == kLoopCode && line->Indent == Call.Line.Indent) {
      Call.Frame.Index = i + 1;
      return;
    }
  }
}

void BreakLoop(TScriptCall& Call) {
  TLcfgScriptData& frame = Call.Frame;
  for (;;) {
    const TLcfEventScriptLine* line = frame.Line(frame.Index);
    // Code 0 ends the list, so a break with no loop end after it stops there without passing it.
    if (!line || line->Code == 0) return;
    ++frame.Index;
    // Index already points past the loop end, so the script resumes after the first loop end found
    // from the break onward.
    if (line->Code == kLoopEndCode) return;
  }
}

void EndOfList(TScriptCall& Call) { Call.Scripter.EndScript(); }

void Comment(TScriptCall& Call) {
  while (const TLcfEventScriptLine* line = Call.Frame.Line(Call.Frame.Index)) {
    // Steps past the comment's continuation lines so they are never run as commands.
    if (line->Code != kCommentLineCode) return;
    ++Call.Frame.Index;
  }
}

// --- Calls -------------------------------------------------------------------------------------

const TLcfEventScriptList& CommonEventScript(int Id) {
  if (!LcfCommonEvent) throw ERecordNotFound(kCommonEventMissing);
  return LcfCommonEvent->Get(Id).Script;
}

void CallMapEventPage(TScriptCall& Call, int EventId, int Page) {
  // 10005 names the calling frame's own event. A frame that belongs to no event has EventId 0 and
  // throws here.
  if (EventId == 10005) EventId = Call.Frame.EventId;
  if (EventId == 0) throw ERecordNotFound(kScriptEventMissingError);
  const TLcfEventScriptList& script = GameScriptLinks().EventPageScript(EventId, Page);
  // The new frame records the event, so its own-event references and EraseEvent reach that event.
  Call.Scripter.PushFrame(script).EventId = EventId;
}

void CallEvent(TScriptCall& Call) {
  switch (Call.P(0)) {
    case 0: Call.Scripter.PushFrame(CommonEventScript(Call.P(1))); break;
    case 1: CallMapEventPage(Call, Call.P(1), Call.P(2)); break;
    case 2: CallMapEventPage(Call, ScriptVariable(Call.P(1)), ScriptVariable(Call.P(2))); break;
    default: break;
  }
}

void CallCommonEvent(TScriptCall& Call) { Call.Scripter.PushFrame(CommonEventScript(Call.P(0))); }

// --- Waits and keys ----------------------------------------------------------------------------

void Wait(TScriptCall& Call) {
  TLcfgBaseScripter& scripter = Call.Scripter;
  // When P1 is present and nonzero, the command waits for the decision key instead of a time, and
  // the input is updated at once.
  if (Call.Line.ParamCount() >= 2 && Call.P(1) != 0) {
    scripter.DecisionWait = 1;
    if (TMultiInput* input = GameScriptLinks().Input()) input->Update();
    return;
  }
  // P0 is multiplied by 6 in 64 bits and clamped to at least 1 frame: P0 10 waits 60 frames and P0
  // 0 waits 1.
  const int64_t frames = int64_t{Call.P(0)} * 6;
  scripter.WaitFrames = static_cast<int32_t>(std::clamp<int64_t>(frames, 1, INT32_MAX));
}

void SetKeyKinds(TScriptCall& Call) {
  TLcfgBaseScripter& s = Call.Scripter;
  // The parameter count gives the line's layout. 5 parameters give only directions, decision and
  // cancel. 6 to 9, and 11 or more, add numbers, symbols, the time variable and the timed flag at
  // 5 to 8. 10, and 11 or more, then place Shift, down, left, right and up.
  const int count = Call.Line.ParamCount();
  auto flag = [&Call](int i) -> uint8_t { return Call.P(i) != 0 ? 1 : 0; };
  s.KeyVariable = Call.P(0);
  s.KeyDirections = flag(2);
  s.KeyDecision = flag(3);
  s.KeyCancel = flag(4);
  s.KeyNumbers = s.KeySymbols = s.KeyTimed = s.KeyShift = 0;
  s.KeyDown = s.KeyLeft = s.KeyRight = s.KeyUp = 0;
  s.KeyTimeVariable = 0;
  if (count >= 6 && count != 10) {
    s.KeyNumbers = flag(5);
    s.KeySymbols = flag(6);
    s.KeyTimeVariable = Call.P(7);
    s.KeyTimed = flag(8);
  }
  // The single directions and Shift follow the numbers (11 or more parameters) or stand alone (10).
  const int singles = count == 10 ? 5 : count >= 11 ? 9 : -1;
  if (singles >= 0) {
    s.KeyDirections = 0;
    s.KeyShift = flag(singles);
    s.KeyDown = flag(singles + 1);
    s.KeyLeft = flag(singles + 2);
    s.KeyRight = flag(singles + 3);
    s.KeyUp = flag(singles + 4);
  }
  // When all four single directions are set, they collapse into the general flag. A 10-parameter
  // line with P6 to P9 all 1 ends with KeyDirections 1 and the singles cleared.
  if (count > 5 && s.KeyDown && s.KeyLeft && s.KeyRight && s.KeyUp) {
    s.KeyDown = s.KeyLeft = s.KeyRight = s.KeyUp = 0;
    s.KeyDirections = 1;
  }
}

void KeyInput(TScriptCall& Call) {
  SetKeyKinds(Call);
  TLcfgBaseScripter& s = Call.Scripter;
  // A timed input restarts its frame count.
  if (s.KeyTimed) s.KeyFrames = 0;
  if (Call.P(1) != 0) {
    s.KeyWait = 1;
    if (TMultiInput* input = GameScriptLinks().Input()) input->Update();
    return;
  }
  // Without waiting, the current key code is stored in variable P0 at once.
  SetScriptVariable(Call.P(0), s.KeyCode(false));
  RefreshEventPages(Call.Scripter);
}

}  // namespace

void RunScriptCase(TScriptCall& Call, int Value) {
  // Branch holds the choice of the structure at this indent. A case line runs its body only when
  // that choice equals Value, and then marks it taken. Later case lines at that indent skip unless
  // their Value equals kCaseTaken.
  uint8_t& chosen = Call.Frame.Branch(Call.Line.Indent);
  if (chosen != Value) {
    TLcfgBaseScripter::SkipToSameIndent(Call.Frame, Call.Line.Indent);
    return;
  }
  chosen = TLcfgScriptData::kCaseTaken;
}

void RunScriptBranch(TScriptCall& Call, bool Holds) {
  uint8_t& chosen = Call.Frame.Branch(Call.Line.Indent);
  if (Holds) {
    chosen = TLcfgScriptData::kCaseTaken;
    return;
  }
  // A false condition records case 1, the value Else passes to RunScriptCase, so the else body
  // runs. A true condition marks the branch taken, so Else then skips.
  chosen = 1;
  TLcfgBaseScripter::SkipToSameIndent(Call.Frame, Call.Line.Indent);
}

void RegisterFlowCommands(TScriptCommandTable& Table) {
  Table.Add(0, &EndOfList);
  Table.Add(1005, &CallCommonEvent);
  Table.Add(11410, &Wait);
  Table.Add(11610, &KeyInput);
  Table.Add(12010, &ConditionalBranch);
  Table.Add(22010, &Else);
  // Labels (12110) and loop starts (12210) do nothing when run; JumpToLabel and LoopEnd only find
  // them by code.
  Table.Add(12110, [](TScriptCall&) {});
  Table.Add(12120, &JumpToLabel);
  Table.Add(12210, [](TScriptCall&) {});
  Table.Add(22210, &LoopEnd);
  Table.Add(12220, &BreakLoop);
  // 12310 ends the script in the same way as the end of the list.
  Table.Add(12310, &EndOfList);
  Table.Add(12330, &CallEvent);
  Table.Add(12410, &Comment);
}
