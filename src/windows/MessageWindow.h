#pragma once
// The message window and the message pool.
//
// TLcfMessageWindow shows event messages: up to four lines typed out character by character at
// a selectable speed, with control codes for colours, speed, pauses, waiting for a key and the
// gold window; a choice list below the text and a number entry. One instance exists for the
// whole game. How the other parts of the game meet it:
//
// - The event interpreter calls Open (or SetupForBattle in a battle), then AddLine for the
//   message and AddChoice for each choice. For choices it sets CancelResult and points Result
//   at the byte that receives the chosen index; for a number entry it sets NumberDigits and
//   NumberVariable; for the inn prompt PriceCheck and Price. It then waits while IsShowing()
//   and not IsClosing(); a new message may be opened while JustBeganClosing(), and then comes
//   up without the opening animation when AlreadyOpen is still set.
// - It reads back the chosen index through Result (and LastChoice), the entered number in
//   NumberValue (also stored into NumberVariable), and whether the window is still showing.
// - The field and battle scenes call Update and Draw once per frame. The field scene clears
//   AlreadyOpen once the window is closing and no new message took it over.
//
// Text is Shift-JIS bytes from the game's scripts and is read one character at a time: a lead
// byte and its trail byte are never split, and no code reads past the end of a line.
//
// TLcfMessagePool is a queue of text lines that the battle scene and battle events fill and the
// interpreter hands to the window line by line.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "windows/GameWindows.h"
#include "world/LGD_System.h"

// What the message window reads from the running game beyond what every window reads. Each
// function is asked at the moment the answer is needed; the defaults describe an empty game.
struct TMessageContext {
  // The scene now running (the system state's Scene): 0 the field, 2 the battle.
  std::function<int()> CurrentScene = [] { return 0; };
  // Variables: reading an id that does not exist gives 0.
  std::function<int32_t(int id)> Variable = [](int) { return 0; };
  std::function<void(int id, int32_t value)> SetVariable = [](int, int32_t) {};
  // An actor's name; raises the system's message for an actor that does not exist.
  std::function<std::string(int actorId)> ActorName = [](int) { return std::string(); };
  // The actor id of the first party member, 0 when the party is empty.
  std::function<int()> FirstMemberId = [] { return 0; };
  // The message options of the system state: position 0 top, 1 middle, 2 bottom, and whether
  // the window moves so that it does not cover the hero.
  std::function<int()> MessagePosition = [] { return 2; };
  std::function<bool()> AutoPosition = [] { return false; };
  // The hero's y on the screen in pixels (where its sprite is drawn).
  std::function<int()> HeroScreenY = [] { return 0; };
  // The 48 x 48 face to show beside the text (already mirrored when it is to be flipped), or
  // nullptr when the message has no face; and whether it goes on the right.
  std::function<TTesselSheet*()> Face = [] { return nullptr; };
  std::function<bool()> FaceRight = [] { return false; };
  // The party's gold (the inn's price check).
  std::function<int()> Gold = [] { return 0; };
  std::function<void(TSystemSound)> PlaySound = [](TSystemSound) {};
  // A test play: holding Shift then shows each line at once.
  std::function<bool()> TestPlay = [] { return false; };
};

// The context of the running game: the system state, the party and the actors, the test-play
// flag; the hero's screen position comes from `heroScreenY`.
TMessageContext GameMessageContext(std::function<int()> heroScreenY);

// What the window does to a line before it types it, on its own: \V[n] and \_ (the narrow space),
// then \N[n], read from `messages`.
std::string ExpandMessageVariables(std::string_view text, const TMessageContext& messages);
std::string ExpandMessageNames(std::string_view text, const TMessageContext& messages);
// Pixels the pen moves while an expanded line is typed: control codes take none, every other
// unit its advance (6 per byte, 3 for the narrow space).
int MessageLineWidth(std::string_view line);
// The last pen position (pixels from the left of the text area) at which a unit is still drawn,
// beside a face or without one: the text area ends 6 pixels further on.
int MessageLastPen(bool face);

class TLcfMessageWindow : public TLcfWindow {
 public:
  static constexpr int MaxLines = 4;
  // A number entry has at most this many digits (what a 32-bit value holds).
  static constexpr int MaxNumberDigits = 9;

  TLcfMessageWindow(TWindowContext& context, TMessageContext& messages);

  // Prepares the window for a new message. In the field it takes the system's message position
  // (moved off the hero when asked) and opens with the animation unless AlreadyOpen; elsewhere
  // it is a 320 x 80 box at the top, shown at once. Every line, choice, number and typing state
  // is cleared.
  void Open();
  // The battle's variant: a 320 x 32 box at the top, shown at once, typing at speed 0.
  void SetupForBattle();
  // Appends a line, expanding \V[n], \N[n] and \_ (ignored when four lines are held). A first
  // line that begins with \$ shows the gold window at once.
  void AddLine(std::string_view text);
  // Appends a choice: a line indented by two blanks and one more cursor item. The first choice
  // places the cursor below the lines held so far. Ignored when four lines are held.
  void AddChoice(std::string_view text);
  int LineCount() const { return static_cast<int>(Lines.size()); }
  // Shows the gold window (field only; nothing when it is already shown).
  void ShowGold();

  bool IsShowing() const { return HasImage(); }
  bool IsClosing() const { return CloseState > 0; }
  bool JustBeganClosing() const { return CloseState == 1; }
  // Every line has been typed.
  bool AllTyped() const { return CurrentLine >= LineCount(); }
  // The number entry is taking input.
  bool NumberEntryActive() const { return numberActive_; }

  void Release() override;
  void Close() override;
  void Update() override;
  void Draw() override;

  TLcfGoldWindow GoldWindow;
  std::vector<std::string> Lines;
  int CurrentLine = 0;
  int CharPos = 0;  // byte within the current line
  int Pen = 0;      // pixels from the left of the text area
  int Position = 0;
  int TextColor = 0;
  int Speed = 1;  // 1..20; 0 after the battle set-up, which types like 1
  int Wait = 0;   // frames before typing goes on
  bool WaitForKey = false;
  bool NoWaitClose = false;
  // 0: Cancel does nothing; otherwise Cancel chooses CancelResult - 1.
  int CancelResult = 0;
  // The byte that receives the chosen index; must be set before choices are shown.
  uint8_t* Result = nullptr;
  int LastChoice = -1;  // the index last chosen, -1 before any choice
  int NumberValue = 0;
  int NumberDigits = 0;  // 0: no number entry
  int NumberVariable = 0;
  // The inn: the first choice needs at least Price gold.
  bool PriceCheck = false;
  int Price = 0;
  bool AlreadyOpen = false;

 private:
  void ResetTypingState();
  bool InField() const;
  bool HasFace() const { return messages_.Face() != nullptr; }
  bool FaceOnLeft() const { return HasFace() && !messages_.FaceRight(); }
  int AutoPositioned(int position) const;
  std::string ExpandVariables(std::string_view text) const;
  std::string ExpandNames(std::string_view text) const;

  // Typing: one frame's worth, then the finishing step.
  void TypeText();
  void HandleControlCode(const std::string& line);
  int NextUnitLength(const std::string& line) const;
  void TypeUnit(const std::string& line, int length);
  void FinishTyping();

  void StartNumberEntry();
  void UpdateChoices();
  void UpdateNumberEntry();
  int Digit(int position) const;
  void DrawNumberEntry();

  TMessageContext& messages_;
  bool instant_ = false;
  bool numberActive_ = false;
};

// Lines waiting for the message window.
class TLcfMessagePool {
 public:
  int Count() const { return static_cast<int>(lines_.size()); }
  void Clear() { lines_.clear(); }
  void Add(std::string line) { lines_.push_back(std::move(line)); }
  // Removes and returns the first line; an empty pool gives an empty line.
  std::string Pop();

 private:
  std::deque<std::string> lines_;
};

// The running game's message window and pool (owned by the main window); nullptr outside a run.
extern TLcfMessageWindow* MessageWindow;
extern TLcfMessagePool* MessagePool;
