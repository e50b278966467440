/*
 * Implements the message-window commands: show message, message options, face selection, show
 * choices with their cases, and number input. ShowMessage takes in the continuation lines after
 * its own line and shows the translated text. If the next line asks for choices or a number that
 * fit below the message, it takes that line as well, so both share one window. Handlers that ask
 * the player set the scripter's WaitMessage, and choices point the window's Result at the frame's
 * branch slot for their indent. Without a message window, these handlers do nothing.
 */
#include "script/ScriptCommandsMessage.h"

#include <algorithm>

#include "data/GameTranslation.h"
#include "script/LGD_Scripter.h"
#include "script/ScriptCommands.h"
#include "script/ScriptCommandsFlow.h"
#include "script/ScriptLinks.h"
#include "windows/MessageWindow.h"
#include "world/LGD_System.h"

namespace {

constexpr int kMessageLineCode = 20110;
constexpr int kShowChoicesCode = 10140;
constexpr int kChoiceCaseCode = 20140;
constexpr int kInputNumberCode = 10150;
// Choices' cancel behaviour that sends Cancel to the cancel case.
constexpr int kCancelToCase = 5;

TLcfMessageWindow* Window() { return GameScriptLinks().MessageWindow(); }

// A message that starts now: the face shows with it.
void OpenForEvent(TLcfMessageWindow& Window) {
  if (GameSystem) GameSystem->EventMessage = 1;
  Window.Open();
}

// Choices and number entry go below a message when one is on screen, else in a window of their
// own.
void OpenUnlessShown(TLcfMessageWindow& Window) {
  // A window that is closing counts as not shown, so it is opened again for the question.
  if (!Window.IsShowing() || Window.IsClosing()) OpenForEvent(Window);
}

void ShowChoicesOf(TScriptCall& Call, const TLcfEventScriptLine& Head) {
  TLcfMessageWindow* window = Window();
  if (!window) return;
  OpenUnlessShown(*window);
  window->CancelResult = Head.Param(0);
  // The scan starts at the frame's Index, which is already past the head line. Deeper lines such
  // as case bodies are skipped, and the scan stops at the first line at the head's indent that is
  // not a case numbered 0 to 3.
  for (int i = Call.Frame.Index;; ++i) {
    const TLcfEventScriptLine* line = Call.Frame.Line(i);
    if (!line) break;
    if (line->Indent != Head.Indent) continue;
    if (line->Code != kChoiceCaseCode || line->Param(0) > 3) break;
    window->AddChoice(ShownText(line->Text));
  }
  Call.Scripter.WaitMessage = 1;
  // The player's pick is written into the branch slot of the head's indent, where the case lines
  // that follow read it.
  window->Result = &Call.Frame.Branch(Head.Indent);
}

void InputNumberOf(TScriptCall& Call, const TLcfEventScriptLine& Head) {
  TLcfMessageWindow* window = Window();
  if (!window) return;
  OpenUnlessShown(*window);
  // A negative digit count becomes 0, and one above MaxNumberDigits becomes that maximum. P1 names
  // the variable that receives the number.
  window->NumberDigits = std::clamp(Head.Param(0), 0, TLcfMessageWindow::MaxNumberDigits);
  window->NumberVariable = Head.Param(1);
  Call.Scripter.WaitMessage = 1;
}

// The choice cases after the show-choices line at `HeadIndex`, counted at its indent.
int ChoiceCasesAfter(const TLcfgScriptData& Frame, int HeadIndex) {
  // head is used without a null check, so HeadIndex must name an existing line.
  const TLcfEventScriptLine* head = Frame.Line(HeadIndex);
  int count = 0;
  // Counts consecutive case lines at the head's indent and skips the deeper body lines. Unlike
  // ShowChoicesOf, it puts no limit on the case number.
  for (int i = HeadIndex + 1;; ++i) {
    const TLcfEventScriptLine* line = Frame.Line(i);
    if (!line) break;
    if (line->Indent != head->Indent) continue;
    if (line->Code != kChoiceCaseCode) break;
    ++count;
  }
  return count;
}

// Choices or a number entry right after a message share its window when they fit.
void MergeFollowingQuestion(TScriptCall& Call, TLcfMessageWindow& Window) {
  TLcfgScriptData& frame = Call.Frame;
  const TLcfEventScriptLine* next = frame.Line(frame.Index);
  if (!next) return;
  if (next->Code == kShowChoicesCode) {
    int rows = ChoiceCasesAfter(frame, frame.Index);
    // With this cancel mode, one counted case is the cancel branch and takes no row. For example,
    // three cases with mode 5 need 2 rows and fit beside four message lines when MaxLines is at
    // least 6.
    if (next->Param(0) == kCancelToCase) --rows;
    // Choices that would overflow the window stay on their own line and run later as a separate
    // command.
    if (rows + Window.LineCount() > TLcfMessageWindow::MaxLines) return;
    // Index moves past the merged line first, so the line does not run again and ShowChoicesOf
    // scans the cases after it.
    ++frame.Index;
    ShowChoicesOf(Call, *next);
  } else if (next->Code == kInputNumberCode && Window.LineCount() < TLcfMessageWindow::MaxLines) {
    ++frame.Index;
    InputNumberOf(Call, *next);
  }
}

void ShowMessage(TScriptCall& Call) {
  TLcfMessageWindow* window = Window();
  if (!window) return;
  OpenForEvent(*window);
  // Continuation lines are used up by advancing Index, so they never run as commands of their own.
  std::vector<std::string> lines{Call.Line.Text};
  TLcfgScriptData& frame = Call.Frame;
  while (const TLcfEventScriptLine* next = frame.Line(frame.Index)) {
    if (next->Code != kMessageLineCode) break;
    lines.push_back(next->Text);
    ++frame.Index;
  }
  // A translated message may have more or fewer lines than the original.
  for (const std::string& line : ShownMessage(lines)) window->AddLine(line);
  Call.Scripter.WaitMessage = 1;
  // The merge comes after the lines are added, so LineCount includes them.
  MergeFollowingQuestion(Call, *window);
}

void MessageOptions(TScriptCall& Call) {
  if (!GameSystem) return;
  GameSystem->MessageTransparent = Call.P(0);
  GameSystem->MessagePosition = Call.P(1);
  // The flags are stored as 0 or 1, while transparency and position are stored as given.
  GameSystem->MessageAutoPosition = Call.P(2) != 0 ? 1 : 0;
  GameSystem->MessageContinueEvents = Call.P(3) != 0 ? 1 : 0;
}

void SelectFace(TScriptCall& Call) {
  if (!GameSystem) return;
  GameSystem->FaceName = Call.Line.Text;
  GameSystem->FaceIndex = Call.P(0);
  GameSystem->FaceRight = Call.P(1);
  GameSystem->FaceFlip = Call.P(2) != 0 ? 1 : 0;
  // The face loads only after all of its fields are set.
  GameSystem->LoadFace();
}

void ShowChoices(TScriptCall& Call) { ShowChoicesOf(Call, Call.Line); }
void ChoiceCase(TScriptCall& Call) { RunScriptCase(Call, Call.P(0)); }
void InputNumber(TScriptCall& Call) { InputNumberOf(Call, Call.Line); }

}  // namespace

// The continuation code is not registered here, because ShowMessage consumes those lines itself.
void RegisterMessageCommands(TScriptCommandTable& Table) {
  Table.Add(10110, &ShowMessage);
  Table.Add(10120, &MessageOptions);
  Table.Add(10130, &SelectFace);
  Table.Add(kShowChoicesCode, &ShowChoices);
  Table.Add(kChoiceCaseCode, &ChoiceCase);
  Table.Add(kInputNumberCode, &InputNumber);
}
