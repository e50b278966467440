// The message commands run with the real message window stepped frame by frame: messages with
// faces, message options, choices and their cases, the merge of choices and number entry into a
// message's window, number input, and the message pool's hand-over.
#include <gtest/gtest.h>

#include "script/ScriptFixture.h"

using namespace scripttest;

namespace {

// kBlockEnd closes each case's body at indent 1, and kChoicesEnd closes the whole choice
// structure, so a line after kChoicesEnd at indent 0 runs only once control has left every case.
constexpr int kBlockEnd = 10;
constexpr int kChoicesEnd = 20141;

class MessageCommands : public ScriptFixture {
 protected:
  // Every test in this file starts its script on this interpreter as event 0 and steps it with the
  // fixture's frame helpers.
  TLcfgScripter fg;

  // Two choices and a cancel case; each case stores its own value in variable 1.
  TLcfEventScriptList ChoiceScript(int cancel) {
    // The head takes `cancel`, and the case lines carry 0 and 1 for the two choices and 4 for the
    // cancel case. With cancel 5 a cancel press runs the 4 case (99), and with cancel 2 it runs
    // the second choice (20). The last line sets variable 2 to 1 outside the structure, which
    // shows that control left it.
    return Script({L(10140, 0, {cancel}, "Yes/No"), L(20140, 0, {0}, "Yes"), L(10220, 1, {0, 1, 0, 0, 0, 10}),
                   L(kBlockEnd, 1), L(20140, 0, {1}, "No"), L(10220, 1, {0, 1, 0, 0, 0, 20}), L(kBlockEnd, 1),
                   L(20140, 0, {4}), L(10220, 1, {0, 1, 0, 0, 0, 99}), L(kBlockEnd, 1), L(kChoicesEnd),
                   L(10220, 0, {0, 2, 0, 0, 0, 1})});
  }
};

TEST_F(MessageCommands, TalkingShowsTheMessageWithItsFace) {
  fg.StartScript(0, Script({L(10130, 0, {3, 0, 0}, "Elder"), L(10110, 0, {}, "Welcome, traveller."),
                            L(20110, 0, {}, "The well is dry."), L(10220, 0, {0, 1, 0, 0, 0, 5})}));
  // Frames are stepped until the window takes input, so the face and both lines are set while the
  // script still waits before its last line.
  UntilWindowReady(fg);
  EXPECT_EQ(system->FaceName, "Elder");
  EXPECT_EQ(system->FaceIndex, 3);
  EXPECT_EQ(system->EventMessage, 1);
  EXPECT_EQ(window->Lines, (std::vector<std::string>{"Welcome, traveller.", "The well is dry."}));
  EXPECT_EQ(Var(1), 0);  // the script waits for the message
  // The board is cleared first so that the golden comparison sees only what the window drew; an
  // empty string means a match.
  board.Clear();
  window->Draw();
  EXPECT_EQ(testpics::CompareWithGolden(board, "script/message_face"), "");
  RunToEnd(fg);
  EXPECT_EQ(Var(1), 5);
}

TEST_F(MessageCommands, MessageOptionsAndFaceRemoval) {
  // No message is shown, so the script runs through without waiting. The expectations read the
  // option parameters {1, 0, 0, 1} as transparency, position, auto position and continue-events,
  // and the face line with an empty name removes the face.
  fg.StartScript(0, Script({L(10120, 0, {1, 0, 0, 1}), L(10130, 0, {2, 1, 1}, "Elder"), L(10130, 0, {}, "")}));
  RunToEnd(fg);
  EXPECT_EQ(system->MessageTransparent, 1);
  EXPECT_EQ(system->MessagePosition, 0);
  EXPECT_EQ(system->MessageAutoPosition, 0);
  EXPECT_EQ(system->MessageContinueEvents, 1);
  EXPECT_TRUE(system->FaceName.empty());
}

TEST_F(MessageCommands, ChoiceRunsTheCaseOfTheChosenIndex) {
  struct Case {
    const char* what;
    int cancel;
    // Each pair is one frame's input: the bits newly pressed and the bits repeating.
    std::vector<std::pair<uint32_t, uint32_t>> keys;  // pressed, repeated
    int result;
  } cases[] = {
      {"first", 0, {{ButtonBit(ibDecision), 0}}, 10},
      {"second", 0, {{0, ButtonBit(ibDown)}, {ButtonBit(ibDecision), 0}}, 20},
      {"cancel to the cancel case", 5, {{ButtonBit(ibCancel), 0}}, 99},
      {"cancel as the second choice", 2, {{ButtonBit(ibCancel), 0}}, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both variables are reset so that values left by the previous case cannot satisfy this case's
    // checks.
    system->SetVariable(1, 0);
    system->SetVariable(2, 0);
    fg.StartScript(0, ChoiceScript(c.cancel));
    UntilWindowReady(fg);
    EXPECT_EQ(window->LineCount(), 2);  // the choices; the cancel case shows none
    for (auto [pressed, repeated] : c.keys) Frame(fg, pressed, repeated);
    // The 30-frame bound lets the window close and the script finish without looping forever if it
    // hangs.
    for (int i = 0; i < 30 && fg.IsRunning(); ++i) Frame(fg);
    EXPECT_EQ(Var(1), c.result);
    EXPECT_EQ(Var(2), 1);  // after the structure's end
  }
}

TEST_F(MessageCommands, ChoicesAndNumberEntryJoinAMessageWhenTheyFit) {
  auto message = [](int lines) {
    std::vector<TLcfEventScriptLine> script = {L(10110, 0, {}, "line")};
    for (int i = 1; i < lines; ++i) script.push_back(L(20110, 0, {}, "more"));
    return script;
  };
  // With cancel 5 the last case becomes the cancel case (4), which shows no line, so only count -
  // 1 choices appear.
  auto choices = [](std::vector<TLcfEventScriptLine>& script, int count, int cancel) {
    script.push_back(L(10140, 0, {cancel}));
    for (int i = 0; i < count; ++i) {
      const bool cancelCase = cancel == 5 && i == count - 1;
      script.push_back(L(20140, 0, {cancelCase ? 4 : i}, "pick"));
      script.push_back(L(kBlockEnd, 1));
    }
    script.push_back(L(kChoicesEnd));
  };
  struct Case {
    const char* what;
    int lines, cases, cancel;
    bool merged;
  } cases[] = {
      {"three lines and four choices", 3, 4, 0, false},
      {"three lines, three choices and the cancel case", 3, 4, 5, false},
      {"one line and three choices", 1, 3, 0, true},
      {"one line, three choices and the cancel case", 1, 4, 5, true},
      {"four lines and one choice", 4, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<TLcfEventScriptLine> script = message(c.lines);
    choices(script, c.cases, c.cancel);
    fg.StartScript(0, Script(script));
    Frame(fg);
    // In every case here the choices join when message lines plus shown choices total at most
    // four: 1 + 3 = 4 joins, while 3 + 3 = 6 and 4 + 1 = 5 do not.
    const int shownChoices = c.cancel == 5 ? c.cases - 1 : c.cases;
    EXPECT_EQ(window->LineCount(), c.merged ? c.lines + shownChoices : c.lines);
    RunToEnd(fg);
  }

  for (int lines : {3, 4}) {
    SCOPED_TRACE(lines);
    std::vector<TLcfEventScriptLine> script = message(lines);
    // A number entry after three message lines still joins the window with its 2 digits; after
    // four lines it does not, and the window shows no digits.
    script.push_back(L(10150, 0, {2, 9}));
    fg.StartScript(0, Script(script));
    Frame(fg);
    EXPECT_EQ(window->NumberDigits, lines < 4 ? 2 : 0);
    RunToEnd(fg);
  }
}

TEST_F(MessageCommands, NumberInputStoresTheEnteredNumber) {
  // The number goes into variable 8, and the next line gives variable 9 the value of variable 8;
  // both are checked as 200.
  fg.StartScript(0, Script({L(10150, 0, {3, 8}), L(10220, 0, {0, 9, 0, 0, 1, 8})}));
  UntilWindowReady(fg);
  Frame(fg);
  ASSERT_TRUE(window->NumberEntryActive());
  // With three digits, two up presses raise the first digit to 2, giving 200.
  Frame(fg, 0, ButtonBit(ibUp));
  Frame(fg, 0, ButtonBit(ibUp));
  Frame(fg, ButtonBit(ibDecision));
  for (int i = 0; i < 30 && fg.IsRunning(); ++i) Frame(fg);
  EXPECT_EQ(Var(8), 200);
  EXPECT_EQ(Var(9), 200);  // the script went on after the window closed
}

TEST_F(MessageCommands, PooledLinesOpenPagesOfAtMostFourLines) {
  // The empty entry ends the first page, so "c" to "f" fill the next page to four lines and "g" is
  // left for a third page.
  for (const char* line : {"a", "b", "", "c", "d", "e", "f", "g"}) pool.Add(line);
  Frame(fg);
  EXPECT_EQ(window->Lines, (std::vector<std::string>{"a", "b"}));  // the empty entry ends the page
  EXPECT_EQ(fg.WaitMessage, 1);
  for (const std::vector<std::string>& next : {std::vector<std::string>{"c", "d", "e", "f"}, {"g"}}) {
    UntilWindowReady(fg);
    // Each page needs a decision press once the window is ready; then up to 30 frames pass until
    // the next page's lines appear.
    Frame(fg, ButtonBit(ibDecision));
    for (int i = 0; i < 30 && window->Lines != next; ++i) Frame(fg);
    EXPECT_EQ(window->Lines, next);
  }
  // The pool is empty once every line has been handed to the window.
  EXPECT_EQ(pool.Count(), 0);
}

}  // namespace
