/*
 * Runs event scripts as stacks of frames; each frame holds a shared decoded command list, a line
 * index and one branch byte per indent. ExecuteOne is the common step: it first settles pending
 * waits (inn prompt, moves, key input, decision), then advances the top frame's index and runs the
 * line it passed. Run drives the foreground interpreter, which starts waiting common or map
 * events; RunParallel loops one parallel script; RunBattle drives battle pages. Each loop takes a
 * fresh line budget per call and returns early on any wait. BeforeSave converts commands and the
 * key variable to their stored forms, and AfterLoad converts them back.
 */
#include "script/LGD_Scripter.h"

#include <algorithm>
#include <utility>

#include "battle/BattleSetup.h"
#include "data/DataBaseObj.h"
#include "data/LD_CmnEvent.h"
#include "data/LD_RecordParts.h"
#include "input/MultiInput.h"
#include "platform/Assertion.h"
#include "script/ScriptCommands.h"
#include "script/ScriptCommandsScene.h"
#include "script/ScriptLinks.h"
#include "windows/MessageWindow.h"
#include "world/LGD_Character.h"
#include "world/LGD_Map.h"
#include "world/LGD_PartyInfo.h"
#include "world/LGD_System.h"
#include "world/SceneNumber.h"

namespace {

// Where a choice, a shop's or a battle's result goes whose frame ended before the scene wrote it.
uint8_t discardedChoice = 0;

TScriptLinks& Links() { return GameScriptLinks(); }

TLcfMessageWindow* Window() { return Links().MessageWindow(); }

bool WindowShowing() { return Window() && Window()->IsShowing(); }

void ClearFace() {
  if (!GameSystem) return;
  GameSystem->FaceName.clear();
  GameSystem->LoadFace();
}

// Compares the two lists line by line by value; lists of different lengths differ at once.
bool SameLines(const TLcfEventScriptList& A, const TLcfEventScriptList& B) {
  if (A.Count() != B.Count()) return false;
  for (int i = 0, n = A.Count(); i < n; ++i)
    if (!(*A.Lines(i) == *B.Lines(i))) return false;
  return true;
}

// Without a GameSystem a script counts as in the field, so the scene checks in the run loops never
// stop it.
bool InFieldScene() { return !GameSystem || GameSystem->Scene == scField; }

void StoreVariable(int Id, int32_t Value) {
  if (GameSystem) GameSystem->SetVariable(Id, Value);
}

}  // namespace

// --- Frames ------------------------------------------------------------------------------------

TLcfgScriptData::~TLcfgScriptData() {
  // The message window's choice, the shop's and the battle's result are written later, by their
  // scenes; when they point into this frame's branches they get a byte of their own instead.
  auto forget = [this](uint8_t*& Result) {
    // Only pointers into this frame's branch bytes are redirected. A scene that writes its result
    // after the frame has ended then writes to discardedChoice instead of released memory.
    if (Result && !Branches.empty() && Result >= Branches.data() && Result < Branches.data() + Branches.size())
      Result = &discardedChoice;
  };
  // Frames also end while the program is taken down, after the scenes have gone.
  TScriptLinks* links = GameScriptLinksLink().Answer();
  if (TLcfMessageWindow* window = links ? links->MessageWindow() : nullptr) forget(window->Result);
  TSceneCommandTargets* targets = SceneCommandTargetsLink().Answer();
  if (TShopOrder* shop = targets ? targets->Shop() : nullptr) forget(shop->ShopResult);
  // BattleSetup is a global, so its target is checked without a link.
  forget(BattleSetup.ResultTarget);
}

void TLcfgScriptData::DescribeField(int Id, TCatalogVarData& V, bool) {
  // Maps stored field ids to members. The buffer entries name their length fields, so loading
  // reads ScriptSize script bytes and BranchCount branch bytes. Unknown ids are ignored.
  switch (Id) {
    case 1: V.SetIntVar(ScriptSize, 0, "ScriptSize"); break;
    case 2: V.SetBufferVar(ScriptBytes, ScriptSize, "ScriptBytes", FieldShape::EventScript, &ScriptSize); break;
    case 11: V.SetIntVar(Index, 0, "Index"); break;
    case 12: V.SetIntVar(EventId, 0, "EventId"); break;
    case 13: V.SetByteVar(StartedByAction, 0, "StartedByAction"); break;
    case 21: V.SetIntVar(BranchCount, 0, "BranchCount"); break;
    case 22: V.SetBufferVar(Branches, BranchCount, "Branches", FieldShape::ByteArray, &BranchCount); break;
    default: break;
  }
}

void TLcfgScriptData::Reset() {
  TCatalogItem::Reset();
  // The decoded list and its source address are not stored fields, so Reset drops them here.
  Commands.reset();
  Source = nullptr;
}

void TLcfgScriptData::AfterLoad() {
  // Only the bytes that both the size field claims and the buffer holds are decoded: a ScriptSize
  // of -5 decodes nothing, and 100 with 60 bytes decodes 60.
  size_t used = std::clamp<size_t>(static_cast<size_t>(std::max(ScriptSize, 0)), 0, ScriptBytes.size());
  auto decoded = std::make_shared<TLcfEventScriptList>();
  Commands = decoded;
  // A loaded frame has no source address, so SharedCopyOf never matches it, and a later push of
  // the same list makes its own copy.
  Source = nullptr;
  decoded->Decode(std::span<const uint8_t>(ScriptBytes.data(), used));
  // The branch array is what the save holds, never more than its bytes nor deeper than a line
  // may be indented.
  if (Branches.size() > static_cast<size_t>(kMaxIndent) + 1) Branches.resize(static_cast<size_t>(kMaxIndent) + 1);
  BranchCount = static_cast<int32_t>(Branches.size());
}

void TLcfgScriptData::BeforeSave() {
  // The stored bytes are re-encoded from the shared list; they are empty when the frame has none.
  ScriptBytes = Commands ? Commands->Encode() : std::vector<uint8_t>();
  ScriptSize = static_cast<int32_t>(ScriptBytes.size());
  BranchCount = static_cast<int32_t>(Branches.size());
}

uint8_t& TLcfgScriptData::Branch(int Indent) {
  Assert(Indent >= 0 && Indent <= kMaxIndent, kScripterUnit, __LINE__);
  // Room for every indent before the first value is handed out, so that the array never moves
  // when it grows: the message window, a shop or a battle may still hold a pointer into it.
  Branches.reserve(static_cast<size_t>(kMaxIndent) + 1);
  // Growing fills the new indents with 0; an indent that already exists keeps its byte.
  if (Branches.size() <= static_cast<size_t>(Indent)) Branches.resize(static_cast<size_t>(Indent) + 1, 0);
  BranchCount = static_cast<int32_t>(Branches.size());
  return Branches[static_cast<size_t>(Indent)];
}

// --- The base interpreter ----------------------------------------------------------------------

void TLcfgBaseScripter::DescribeField(int Id, TCatalogVarData& V, bool) {
  switch (Id) {
    case 1: V.SetListVar(Frames, "Frames"); break;
    case 4: V.SetByteVar(WaitMessage, 0, "WaitMessage"); break;
    case 11: V.SetByteVar(EscapeEndsScript, 0, "EscapeEndsScript"); break;
    case 13: V.SetByteVar(WaitMoves, 0, "WaitMoves"); break;
    case 21: V.SetByteVar(KeyWait, 0, "KeyWait"); break;
    // The key variable is stored as one byte: BeforeSave keeps its low 8 bits and AfterLoad reads
    // them back, so a variable id of 300 loads as 44.
    case 22: V.SetByteVar(keyVariableByte_, 0, "KeyVariable"); break;
    case 23: V.SetByteVar(KeyDirections, 0, "KeyDirections"); break;
    case 24: V.SetByteVar(KeyDecision, 0, "KeyDecision"); break;
    case 25: V.SetByteVar(KeyCancel, 0, "KeyCancel"); break;
    case 26: V.SetByteVar(KeyNumbers, 0, "KeyNumbers"); break;
    case 27: V.SetByteVar(KeySymbols, 0, "KeySymbols"); break;
    case 28: V.SetByteVar(KeyShift, 0, "KeyShift"); break;
    case 31: V.SetIntVar(WaitFrames, 0, "WaitFrames"); break;
    case 32: V.SetIntVar(KeyTimeVariable, 0, "KeyTimeVariable"); break;
    case 35: V.SetByteVar(KeyDown, 0, "KeyDown"); break;
    case 36: V.SetByteVar(KeyLeft, 0, "KeyLeft"); break;
    case 37: V.SetByteVar(KeyRight, 0, "KeyRight"); break;
    case 38: V.SetByteVar(KeyUp, 0, "KeyUp"); break;
    case 41: V.SetByteVar(KeyTimed, 0, "KeyTimed"); break;
    case 42: V.SetByteVar(DecisionWait, 0, "DecisionWait"); break;
    default: break;
  }
}

void TLcfgBaseScripter::Reset() {
  TLcfgScriptState::Reset();
  // KeyVariable and KeyFrames have no stored field of their own, so Reset clears them by hand.
  KeyVariable = 0;
  KeyFrames = 0;
}

void TLcfgBaseScripter::LoadFromStream(ByteReader& Stream) {
  Reset();
  // SavedMapMatches decides whether the saved frames belong to the current map.
  if (Links().SavedMapMatches()) {
    TLcfgScriptState::LoadFromStream(Stream);
    return;
  }
  // Saved on another version of the map: its scripts may no longer exist. Read past the record.
  TLcfgBaseScripter skipped;
  // Reading into a throwaway interpreter moves the stream past the record, while this interpreter
  // stays reset.
  skipped.TLcfgScriptState::LoadFromStream(Stream);
}

void TLcfgBaseScripter::AfterLoad() { KeyVariable = keyVariableByte_; }

void TLcfgBaseScripter::BeforeSave() { keyVariableByte_ = static_cast<uint8_t>(KeyVariable & 0xFF); }

TLcfgScriptData& TLcfgBaseScripter::TopFrame() const {
  TLcfgScriptData* top = Frames.Items(Frames.Count() - 1);
  // When Items yields no frame, ERecordNotFound is thrown instead of returning a reference.
  if (!top) throw ERecordNotFound(kScriptEventMissingError);
  return *top;
}

void TLcfgBaseScripter::StartScript(int EventId, const TLcfEventScriptList& Commands) {
  // Starting a script discards any frames and waits left from before.
  Reset();
  PushFrame(Commands).EventId = EventId;
}

TLcfgScriptData& TLcfgBaseScripter::PushFrame(const TLcfEventScriptList& Commands) {
  // The check runs before the append, so a push throws once more than kMaxFrames frames exist; the
  // stack tops out at kMaxFrames + 1.
  if (Frames.Count() > kMaxFrames) throw std::runtime_error(kCallStackOverflowError);
  std::shared_ptr<const TLcfEventScriptList> copy = SharedCopyOf(Commands);
  TLcfgScriptData& frame = Frames.Append();
  // Frames pushed from the same list share one decoded copy; otherwise the lines are copied into a
  // new shared list.
  frame.Commands = copy ? std::move(copy) : std::make_shared<const TLcfEventScriptList>(Commands);
  // The address is kept only so that SharedCopyOf can find the shared copy again.
  frame.Source = &Commands;
  return frame;
}

std::shared_ptr<const TLcfEventScriptList> TLcfgBaseScripter::SharedCopyOf(const TLcfEventScriptList& List) const {
  // Searches from the top down, so the newest matching frame supplies the copy.
  for (int i = Frames.Count() - 1; i >= 0; --i) {
    const TLcfgScriptData* frame = Frames.Items(i);
    // The address alone could name a newer list in the place of a freed one: the lines decide.
    if (frame->Source == &List && frame->Commands && SameLines(*frame->Commands, List)) return frame->Commands;
  }
  return nullptr;
}

void TLcfgBaseScripter::EndScript() {
  // Only the end of the last frame releases its event. When its EventId is non-zero, the event
  // updates its facing, is marked as no longer running and the face is cleared; the end of a
  // nested frame touches none of this.
  if (Frames.Count() == 1) {
    TLcfgScriptData& only = TopFrame();
    if (only.EventId != 0) {
      if (TLcfgCharacter* event = Links().Character(only.EventId)) {
        event->UpdateFacing();
        event->Running = 0;
      }
      ClearFace();
    }
  }
  // The top frame is deleted by its Id. Every wait and counter is cleared, even when frames remain
  // below it.
  if (IsRunning()) Frames.Delete(TopFrame().Id);
  WaitMessage = WaitMoves = KeyWait = DecisionWait = KeyTimed = 0;
  KeyFrames = 0;
  WaitFrames = 0;
}

TLcfgCharacter& TLcfgBaseScripter::CharacterRef(int Ref, const TLcfgScriptData& Frame) const {
  // 10005 is replaced by the frame's own event id. An id of 0 or one with no character throws
  // ERecordNotFound.
  if (Ref == 10005) Ref = Frame.EventId;
  TLcfgCharacter* who = Ref != 0 ? Links().Character(Ref) : nullptr;
  if (!who) throw ERecordNotFound(kScriptEventMissingError);
  return *who;
}

int TLcfgBaseScripter::KeyCode(bool Pressed) const {
  const TMultiInput* input = Links().Input();
  if (!input) return 0;
  // With Pressed, the keys pressed this frame are read, otherwise the keys held.
  const uint32_t keys = Pressed ? input->Pressed : input->Buttons;
  auto has = [keys](int button) { return (keys & ButtonBit(button)) != 0; };
  int code = 0;
  // Later checks overwrite earlier ones, so the last enabled group that matches wins: with
  // KeyDecision and KeyUp on, holding Decision and Up gives 4.
  if (KeyDirections) {
    if (Pressed) {
      // Among pressed directions Up wins, then Right, Left and Down.
      if (has(ibUp))
        code = 4;
      else if (has(ibRight))
        code = 3;
      else if (has(ibLeft))
        code = 2;
      else if (has(ibDown))
        code = 1;
    } else if (input->Dir4 != 0) {
      // Held directions come from Dir4 halved: a Dir4 of 8 gives 4, a Dir4 of 2 gives 1.
      code = input->Dir4 / 2;
    }
  }
  if (KeyDecision && has(ibDecision)) code = 5;
  if (KeyCancel && has(ibCancel)) code = 6;
  if (KeyNumbers) {
    // Counting down from 9 and stopping at the first match, the highest held digit wins: 3 and 7
    // together give 17.
    for (int digit = 9; digit >= 0; --digit) {
      if (has(ibDigit0 + digit)) {
        code = 10 + digit;
        break;
      }
    }
  }
  if (KeySymbols) {
    if (has(ibPoint))
      code = 24;
    else if (has(ibDivide))
      code = 23;
    else if (has(ibMultiply))
      code = 22;
    else if (has(ibMinus))
      code = 21;
    else if (has(ibPlus))
      code = 20;
  }
  if (KeyShift && has(ibShift)) code = 7;
  if (KeyDown && has(ibDown)) code = 1;
  if (KeyLeft && has(ibLeft)) code = 2;
  if (KeyRight && has(ibRight)) code = 3;
  if (KeyUp && has(ibUp)) code = 4;
  return code;
}

void TLcfgBaseScripter::SkipToSameIndent(TLcfgScriptData& Frame, int Indent) {
  // A structure that never closes stops at the list's closing line, which ends the frame.
  for (;;) {
    const TLcfEventScriptLine* line = Frame.Line(Frame.Index);
    // Stops at the first line at the wanted indent, at a line of code 0, or where no line is
    // found; Frame.Index is left on that line.
    if (!line || line->Indent == Indent || line->Code == 0) return;
    ++Frame.Index;
  }
}

// --- Executing one line ------------------------------------------------------------------------

bool TLcfgBaseScripter::InnPromptDone() {
  TLcfMessageWindow* window = Window();
  // When no price check is pending, there is nothing to wait for.
  if (!window || !window->PriceCheck) return true;
  if (window->IsShowing()) return false;
  window->PriceCheck = false;
  // A choice of 0 pays the price and calls Inn; any other choice only ends the check.
  if (window->Result && *window->Result == 0) {
    if (GamePartyInfo) GamePartyInfo->LoseGold(window->Price);
    Links().Inn();
  }
  return true;
}

bool TLcfgBaseScripter::MovesDone() {
  if (!WaitMoves) return true;
  if (GameMap && MapCharactersMove()) {
    for (int i = 0, n = GameMap->CharacterCount(); i < n; ++i) {
      const TLcfgCharacter* who = GameMap->Characters(i);
      // A route that no update moves on (its event erased or without a page) would hold the
      // wait for good: only the characters that move count.
      if (who && who->IsUpdated() && who->ForcedRouteActive && !who->ForcedRouteDone) return false;
    }
  }
  // The wait ends once no updated character has an unfinished forced route, or at once when
  // characters do not move.
  WaitMoves = 0;
  return true;
}

bool TLcfgBaseScripter::KeyInputDone() {
  if (!KeyWait) return true;
  if (WindowShowing()) return false;
  const int code = KeyCode(true);
  // The variable receives the code on every check, 0 included while nothing is pressed, and the
  // pages are refreshed each time.
  StoreVariable(KeyVariable, code);
  Links().RefreshPages();
  if (code == 0) return false;
  KeyWait = 0;
  // The stored wait time is KeyFrames, counted by the run loops, divided by 6: a count of 90
  // stores 15.
  if (KeyTimed) StoreVariable(KeyTimeVariable, KeyFrames / 6);
  return true;
}

bool TLcfgBaseScripter::DecisionDone() {
  if (!DecisionWait) return true;
  if (WindowShowing()) return false;
  const TMultiInput* input = Links().Input();
  const bool decision = input && (input->Pressed & ButtonBit(ibDecision));
  // Any key that KeyCode reports, not only Decision, ends the wait.
  if (!decision && KeyCode(true) == 0) return false;
  DecisionWait = 0;
  return true;
}

bool TLcfgBaseScripter::PendingWaitsDone() {
  if (EscapeEndsScript) {
    // The flag lasts for one check: it is cleared whether or not the script ends.
    EscapeEndsScript = 0;
    if (Links().LastBattleResult() == 1) {
      EndScript();
      return false;
    }
  }
  // The waits are checked in this order, and each one stops the step: a pending inn prompt keeps
  // the moves wait from being checked at all.
  return InnPromptDone() && MovesDone() && KeyInputDone() && DecisionDone();
}

bool TLcfgBaseScripter::WaitsForMessageWindow(int Code) {
  TLcfMessageWindow* window = Window();
  if (!window || !window->IsShowing()) return false;
  switch (Code) {
    case 10110:
    case 10120:
    case 10130:
    case 10140:
    // These codes wait for the window unless it is closing after having been open.
    case 10150: return !(window->IsClosing() && window->AlreadyOpen);
    case 10710:
    case 10720:
    case 10740:
    case 10810:
    case 10830:
    case 11010:
    case 11020:
    case 11110:
    case 11120:
    case 11130:
    case 11560:
    case 11910:
    case 11950:
    case 12420:
    // These codes wait for as long as the window shows.
    case 12510: return true;
    default: return false;
  }
}

bool TLcfgBaseScripter::ExecuteOne() {
  if (!PendingWaitsDone()) return false;
  TLcfgScriptData* frame = Frames.Items(Frames.Count() - 1);
  Assert(frame != nullptr, kScripterUnit, __LINE__);
  const TLcfEventScriptLine* line = frame->Line(frame->Index);
  if (!line) {
    // A list that lacks its closing line ends where its lines end.
    EndScript();
    return true;
  }
  // The index is not advanced while the line waits, so the same line is tried again on the next
  // step.
  if (WaitsForMessageWindow(line->Code)) return false;
  // The index moves before the command runs, so a command that jumps sets Index itself and no
  // increment follows to undo it.
  ++frame->Index;
  // A code with no registered command is passed over.
  if (TScriptCommand command = ScriptCommands().Find(line->Code)) {
    TScriptCall call{*this, *frame, *line};
    command(call);
  }
  return true;
}

// Each pass costs 1, plus any extraLines_ added since the last call, which are reset here.
int64_t TLcfgBaseScripter::SpentLines() { return 1 + std::exchange(extraLines_, 0); }

int64_t TLcfgBaseScripter::FreshBudget() {
  // Each run loop starts a new budget, discarding extra lines left from before.
  extraLines_ = 0;
  return kBudget;
}

// --- Messages and owners -----------------------------------------------------------------------

void TLcfgBaseScripter::HandOverMessages(bool Battle) {
  TLcfMessageWindow* window = Window();
  TLcfMessagePool* pool = Links().MessagePool();
  if (!window || !pool) return;
  // A window still showing, unless it has just begun to close, keeps the queued lines for later.
  if (window->IsShowing() && !window->JustBeganClosing()) return;
  if (GameSystem) GameSystem->EventMessage = 0;
  if (Battle) {
    window->SetupForBattle();
    // In battle only one non-empty line is taken; empty lines are dropped.
    while (pool->Count() > 0 && window->LineCount() == 0) {
      std::string line = pool->Pop();
      if (!line.empty()) window->AddLine(line);
    }
  } else {
    window->Open();
    // Outside battle up to four lines are taken. An empty line ends the page once a line is in,
    // and is dropped before that.
    while (pool->Count() > 0 && window->LineCount() <= 3) {
      std::string line = pool->Pop();
      if (line.empty()) {
        if (window->LineCount() > 0) break;
        continue;
      }
      window->AddLine(line);
    }
  }
  // With nothing to show the window closes again and the script does not wait.
  if (window->LineCount() == 0) {
    window->Close();
  } else {
    WaitMessage = 1;
  }
}

bool TLcfgBaseScripter::OwnerActive(const TLcfgScriptData& Frame) const {
  // A frame without an event always counts as active; an owner that cannot be found counts as
  // inactive.
  if (Frame.EventId == 0) return true;
  const TLcfgCharacter* owner = Links().Character(Frame.EventId);
  return owner && owner->Active;
}

// --- The foreground interpreter ----------------------------------------------------------------

bool TLcfgScripter::StartWaitingScript() {
  // Common events come first: the first ready one in table order starts, and no map event is taken
  // on that call.
  if (CommonEventStates && LcfCommonEvent) {
    for (int i = 0, n = CommonEventStates->Count(); i < n; ++i) {
      const TLcfgCommonEventItem* state = CommonEventStates->Items(i);
      if (!state || !CommonEventStates->AutoStartReady(*state)) continue;
      PushFrame(LcfCommonEvent->Get(state->Id).Script);
      ClearFace();
      return true;
    }
  }
  TStartedEvent started;
  // With no started event, or one without a script, nothing starts.
  if (!Links().TakeStartedEvent(started) || !started.Script) return false;
  TLcfgScriptData& frame = PushFrame(*started.Script);
  frame.EventId = started.EventId;
  frame.StartedByAction = started.StartedByAction ? 1 : 0;
  // The event is marked running here; EndScript clears the mark when its last frame ends.
  if (TLcfgCharacter* event = Links().Character(started.EventId)) event->Running = 1;
  ClearFace();
  return true;
}

void TLcfgScripter::StopByKey() {
  if (!IsRunning()) return;
  if (WindowShowing()) Window()->Close();
  // The character with id 10001 has its forced route ended before the script ends.
  if (TLcfgCharacter* hero = Links().Character(10001)) hero->EndForcedRoute();
  EndScript();
}

void TLcfgScripter::Run() {
  // (A forced flight needs no wait here: the battle's end resets it before the field runs again.)
  TLcfMessagePool* pool = Links().MessagePool();
  // Each pass runs at most one line; the loop goes on until the budget is spent or something
  // waits.
  for (int64_t budget = FreshBudget(); budget > 0; budget -= SpentLines()) {
    // A pending wait takes up the whole call: one count per call.
    if (WaitFrames > 0) {
      --WaitFrames;
      return;
    }
    // In test play the stop key ends the running script and closes its message.
    if (Links().TestPlay() && Links().StopKeyHeld()) {
      StopByKey();
      return;
    }
    // Queued message lines go to the window before any further line runs.
    if (pool && pool->Count() > 0) {
      HandOverMessages(false);
      return;
    }
    if (!IsRunning() && !StartWaitingScript()) return;
    TLcfMessageWindow* window = Window();
    // Lines wait while a message is open and not closing.
    if (window && window->IsShowing() && !window->IsClosing()) return;
    if (Links().HeroBusy()) return;
    if (KeyTimed) ++KeyFrames;
    if (!ExecuteOne()) return;
    // A line that left the field scene ends the work for this call.
    if (!InFieldScene()) return;
  }
}

// --- Parallel interpreters ---------------------------------------------------------------------

void TLcfgRegularScripter::EndScript() {
  // The base frame of a parallel script is never deleted: it rewinds to its first line, so the
  // script runs again on the next call. Only the frames called above it end through the base
  // EndScript.
  if (Frames.Count() < 2) {
    if (IsRunning()) TopFrame().Index = 0;
    return;
  }
  TLcfgBaseScripter::EndScript();
}

void TLcfgRegularScripter::RunParallel() {
  for (int64_t budget = FreshBudget(); budget > 0; budget -= SpentLines()) {
    if (!IsRunning()) return;
    // A script that opened another scene waits for the field, even when the field updates its
    // events once more within the frame (a teleport).
    if (!InFieldScene()) return;
    if (WaitFrames > 0) {
      --WaitFrames;
      return;
    }
    // A message wait holds until the window stops showing.
    if (WaitMessage) {
      if (WindowShowing()) return;
      WaitMessage = 0;
    }
    if (KeyTimed) ++KeyFrames;
    if (!ExecuteOne()) return;
    if (!IsRunning()) return;
    const TLcfgScriptData& top = TopFrame();
    // A script whose event is no longer active stops for this call.
    if (!OwnerActive(top)) return;
    if (!InFieldScene()) return;
    // Back at its first line: one pass a frame.
    if (Frames.Count() == 1 && top.Index == 0) return;
  }
}

// Makes the parallel interpreter, returned as its base state type.
std::unique_ptr<TLcfgScriptState> MakeRegularScripter() { return std::make_unique<TLcfgRegularScripter>(); }

// --- The battle interpreter --------------------------------------------------------------------

void TLcfgBattleScripter::Reset() {
  TLcfgBaseScripter::Reset();
  // The battle page records are cleared along with the rest of the state.
  PageDone.fill(false);
  PageStarts.fill(0);
}

void TLcfgBattleScripter::StartPage(int Page, const TLcfEventScriptList& Commands) {
  // The frame is pushed for any page number, but only pages 1..kPages are recorded: each is marked
  // in PageDone and its starts are counted in PageStarts.
  PushFrame(Commands).EventId = 0;
  if (Page < 1 || Page > kPages) return;
  PageDone[static_cast<size_t>(Page)] = true;
  ++PageStarts[static_cast<size_t>(Page)];
}

void TLcfgBattleScripter::EndScript() {
  TLcfgBaseScripter::EndScript();
  // Input is cleared each time a battle script frame ends.
  if (TMultiInput* input = Links().Input()) input->Clear();
}

void TLcfgBattleScripter::RunBattle() {
  TLcfMessagePool* pool = Links().MessagePool();
  for (int64_t budget = FreshBudget(); budget > 0; budget -= SpentLines()) {
    if (!IsRunning()) return;
    if (WaitFrames > 0) {
      --WaitFrames;
      return;
    }
    if (pool && pool->Count() > 0) {
      HandOverMessages(true);
      return;
    }
    if (WaitMessage) {
      if (WindowShowing()) return;
      WaitMessage = 0;
    }
    if (KeyTimed) ++KeyFrames;
    // While no monster is alive, no line runs.
    if (!Links().AnyMonsterAlive()) return;
    // A step that waits also clears the battle event flag through the links.
    if (!ExecuteOne()) {
      Links().ClearBattleEventFlag();
      return;
    }
  }
}
