#pragma once
// LGD_Scripter: the event interpreter. An interpreter holds a stack of frames, each one command
// list (a map event page, a common event or a battle event page) with the position of the next
// line. Every frame of the game it executes lines one after another until a line has to wait (a
// message on screen, a wait, a movement, a key) or its budget of 10000 lines is used up.
//
// Three classes fill four roles:
// - TLcfgScripter, the foreground interpreter: runs auto-start common events and the map events
//   started by touch, action or auto-start, one at a time, hands queued message lines to the
//   message window, and is saved with the game;
// - TLcfgRegularScripter, the parallel interpreter that each map event state and each
//   common-event state owns: its single frame starts over when it ends, at most one pass a frame;
// - TLcfgBattleScripter, the battle interpreter that runs battle event pages.
//
// The commands themselves live in the command table (ScriptCommands.h); this unit is the loop,
// the waits, the branching by indentation, the calls and their limit.
//
// Every interpreter is a TLcfgScriptState, so the common-event and map event states own it
// through that interface (SetScriptStateFactory(&MakeRegularScripter)).

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_Event.h"
#include "world/LGD_CmnEvent.h"

class TLcfgCharacter;

// The messages an interpreter raises.
inline constexpr const char* kCallStackOverflowError = "Event call stack overflow.";
inline constexpr const char* kScriptEventMissingError = "Event script referenced an event that does not exist.";
inline constexpr const char* kScriptPageMissingError = "Event script referenced an event page that does not exist.";
// The unit name of the interpreter's failed assertions.
inline constexpr const char* kScripterUnit = "LGD_Scripter";

// One frame: a copy of a command list, the next line and the branch values of its indent levels.
// Its Id is its depth on the stack (1 at the bottom).
class TLcfgScriptData : public TCatalogItem {
 public:
  // The highest indent a line may have: deeper nesting than any editor writes, low enough that a
  // damaged line cannot make the branch array take the memory.
  static constexpr int kMaxIndent = 1023;
  // The branch value of a structure whose case has been taken.
  static constexpr uint8_t kCaseTaken = 255;

  TLcfgScriptData() { Reset(); }
  // A message window, shop or battle still pointing at one of its branch values is pointed away.
  ~TLcfgScriptData() override;
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;
  void Reset() override;
  // Decodes the saved command list and takes the saved branch values.
  void AfterLoad() override;
  // Encodes the command list and the branch count.
  void BeforeSave() override;

  // The line at `I`, nullptr outside the list.
  const TLcfEventScriptLine* Line(int I) const { return Commands ? Commands->Lines(I) : nullptr; }
  // The branch value of indent level `Indent`, the array grown to Indent + 1 entries when needed.
  // The value stays where it is for as long as the frame lives, however deep later lines reach.
  // Raises the failed assertion of this unit for an indent outside 0 to kMaxIndent.
  uint8_t& Branch(int Indent);

  int32_t ScriptSize = 0;
  std::vector<uint8_t> ScriptBytes;
  // The frame's copy of its command list. Frames of the same list on one stack (a script that
  // calls itself) share one copy, so that deep recursion costs no more than one list.
  std::shared_ptr<const TLcfEventScriptList> Commands;
  // The list the copy was made from (not saved; only compared).
  const TLcfEventScriptList* Source = nullptr;
  int32_t Index = 0;
  int32_t EventId = 0;
  uint8_t StartedByAction = 0;
  int32_t BranchCount = 0;
  std::vector<uint8_t> Branches;
};

// The stack of frames; the top frame has the highest id.
class TLcfgScriptDataList : public TCatalogOf<TLcfgScriptData> {};

class TLcfgBaseScripter : public TLcfgScriptState {
 public:
  // Lines a run executes at most per frame; a command is charged by the work it does
  // (ChargeLines): a range of N switches or variables or a move route of N steps counts N lines,
  // a file read kFileLoadLines, a change that makes the map's events choose their pages again a
  // line per kPagesPerLine pages, so that a frame always ends in good time.
  static constexpr int kBudget = 10000;
  // What a command that reads a file (a picture, music, a sound, a movie) is charged: at most
  // kBudget / kFileLoadLines files are read in one frame.
  static constexpr int kFileLoadLines = 500;
  // A command that makes every map event choose its page again is charged a line for this many
  // pages of the map's events.
  static constexpr int kPagesPerLine = 16;
  // A call is refused when the stack already holds more frames than this.
  static constexpr int kMaxFrames = 1000;

  TLcfgBaseScripter() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;
  // No frames, no waits, no key kinds.
  void Reset() override;
  // Reads the saved record only when it was saved on the map unit now loaded (the script links'
  // SavedMapMatches); otherwise the interpreter stays empty and the bytes are passed over.
  void LoadFromStream(ByteReader& Stream) override;
  void AfterLoad() override;
  void BeforeSave() override;

  // --- As a script state of a common event or a map event ------------------------------------
  bool HasScript() const override { return IsRunning(); }
  void Start(const TLcfEventScriptList& Script, int OwnerEventId) override { StartScript(OwnerEventId, Script); }

  // --- The stack -----------------------------------------------------------------------------
  bool IsRunning() const { return Frames.Count() > 0; }
  bool IsWaiting() const { return WaitFrames > 0; }
  // The frame with the highest id; raises the missing event message on an empty stack.
  TLcfgScriptData& TopFrame() const;
  // Reset, then a frame with a copy of `Commands` owned by `EventId`.
  void StartScript(int EventId, const TLcfEventScriptList& Commands);
  // Pushes a frame with a copy of `Commands` (from its first line, no owner, no branches).
  // Raises kCallStackOverflowError when the stack already holds more than kMaxFrames frames.
  TLcfgScriptData& PushFrame(const TLcfEventScriptList& Commands);
  // Ends the top frame; the first frame of a map event also lets the event go. A caller's frame
  // continues after its call.
  virtual void EndScript();

  // --- What commands use ---------------------------------------------------------------------
  // Counts `Lines` more lines of work against this frame's budget than the command's own line.
  void ChargeLines(int64_t Lines) { extraLines_ += std::max<int64_t>(Lines, 0); }
  // The character of a character parameter: 10001 the hero, 10002 to 10004 the vehicles, 10005
  // the frame's own event, else the map event with that id. Raises kScriptEventMissingError when
  // there is none (10005 in a frame without an event too).
  TLcfgCharacter& CharacterRef(int Ref, const TLcfgScriptData& Frame) const;
  // The key code of the key kinds set by the last key-input command: from the newly pressed
  // buttons (`Pressed`) or from the held ones. 0 when none matches.
  int KeyCode(bool Pressed) const;
  // Executes or waits on one line; false when the interpreter has to wait.
  bool ExecuteOne();
  // Moves the frame's Index to the next line whose indent is `Indent` (the next case or the end
  // line of a structure), or to the end of the list.
  static void SkipToSameIndent(TLcfgScriptData& Frame, int Indent);

  // --- Saved fields --------------------------------------------------------------------------
  TLcfgScriptDataList Frames;
  uint8_t WaitMessage = 0;
  uint8_t EscapeEndsScript = 0;
  uint8_t WaitMoves = 0;
  uint8_t KeyWait = 0;
  int32_t KeyVariable = 0;  // the save keeps only its low 8 bits
  uint8_t KeyDirections = 0, KeyDecision = 0, KeyCancel = 0;
  int32_t WaitFrames = 0;
  uint8_t DecisionWait = 0;
  uint8_t KeyTimed = 0;
  int32_t KeyTimeVariable = 0;
  uint8_t KeyNumbers = 0, KeySymbols = 0, KeyShift = 0;
  uint8_t KeyDown = 0, KeyLeft = 0, KeyRight = 0, KeyUp = 0;

  // --- Not saved -----------------------------------------------------------------------------
  // Frames counted while a timed key input waits.
  int32_t KeyFrames = 0;

 protected:
  // The message pool's lines go to the message window: the field's full window or, in battle,
  // one line at a time. Sets WaitMessage when the window took a line.
  void HandOverMessages(bool Battle);
  // Whether the frame's owning map event still exists and is active (always for no owner).
  bool OwnerActive(const TLcfgScriptData& Frame) const;
  // The budget's lines that the last command used: its own line and what it charged.
  int64_t SpentLines();
  // A new frame's budget: work charged by a command that ended the last frame's run is dropped.
  int64_t FreshBudget();
  // Whether the map's characters move while this interpreter runs (the wait for all movement
  // waits on them only then).
  virtual bool MapCharactersMove() const { return true; }

 private:
  // The pending waits before a line runs; false while one holds.
  bool PendingWaitsDone();
  bool InnPromptDone();
  bool MovesDone();
  bool KeyInputDone();
  bool DecisionDone();
  // The copy of `List` that a frame on the stack already holds, or nullptr.
  std::shared_ptr<const TLcfEventScriptList> SharedCopyOf(const TLcfEventScriptList& List) const;
  // Whether the line's code has to wait for the message window now.
  static bool WaitsForMessageWindow(int Code);

  uint8_t keyVariableByte_ = 0;
  int64_t extraLines_ = 0;
};

// The foreground interpreter (one per game, saved as chunk 113 of the save file).
class TLcfgScripter : public TLcfgBaseScripter {
 public:
  // A script runs or waits.
  bool IsBusy() const { return IsRunning(); }
  // Once per frame from the field scene.
  void Run();
  void RunFrame() override { Run(); }

 private:
  // With an empty stack: the first ready auto-start common event, else the first started map
  // event. False when nothing starts.
  bool StartWaitingScript();
  // F10 in a test play: the message window closes and the script ends.
  void StopByKey();
};

// The parallel interpreter of a map event or a common event.
class TLcfgRegularScripter : public TLcfgBaseScripter {
 public:
  // A single frame starts over from its first line instead of ending.
  void EndScript() override;
  // Once per frame: one pass over the script at most.
  void RunParallel();
  void RunFrame() override { RunParallel(); }
};

// The battle interpreter.
class TLcfgBattleScripter : public TLcfgBaseScripter {
 public:
  static constexpr int kPages = 100;

  // Also forgets which battle event pages have run.
  void Reset() override;
  // The base, then the input is cleared.
  void EndScript() override;
  // Once per frame from the battle scene.
  void RunBattle();
  void RunFrame() override { RunBattle(); }
  // Starts battle event page `Page` (1 to kPages) on the idle interpreter and marks it run.
  // Unlike StartScript it keeps the record of the pages run before: each runs once a battle.
  void StartPage(int Page, const TLcfEventScriptList& Commands);

  // Battle event pages 1 to 100 already started in this battle (index 0 unused).
  std::array<bool, kPages + 1> PageDone{};
  // How often each page was started since the last Reset (index 0 unused): what PageDone
  // promises, counted, for the checks that watch a running game.
  std::array<int, kPages + 1> PageStarts{};

 protected:
  // The battle scene does not move the map's characters: a battle page that waits for all
  // movement (a route the field set before the battle) goes on at once instead of for good.
  bool MapCharactersMove() const override { return false; }
};

// The factory the common-event and map event states take their interpreter from.
std::unique_ptr<TLcfgScriptState> MakeRegularScripter();
