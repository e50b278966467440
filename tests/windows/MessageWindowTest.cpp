// The message window: typing speed and units, control codes, lines with variables and names,
// positions, choices, the number entry, the gold window, closing and reopening; golden pictures
// of faces, choices, the number entry and the gold window. The message pool.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>

#include "battle/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "graphics/TestPictures.h"
#include "input/MultiInput.h"
#include "platform/Assertion.h"
#include "platform/Host.h"
#include "windows/MessageWindow.h"
#include "world/LGD_PartyInfo.h"

namespace {

const std::string kA = "\x82\xa0";  // full-width "a" kana
const std::string kI = "\x82\xa2";  // full-width "i" kana

// What one DrawText call of the window typed.
struct TTyped {
  int frame, x, y;
  std::string text;
  int color;
  bool operator==(const TTyped&) const = default;
};

// Records every piece of text the window draws, with the frame it was drawn in.
class TRecordingMessageWindow : public TLcfMessageWindow {
 public:
  using TLcfMessageWindow::TLcfMessageWindow;
  void DrawText(int x, int y, std::string_view text, int color, bool immediate) override {
    typed.push_back({frame, x, y, std::string(text), color});
    TLcfMessageWindow::DrawText(x, y, text, color, immediate);
  }
  std::vector<TTyped> typed;
  int frame = 0;
};

class MessageWindow : public testing::Test {
 protected:
  std::unique_ptr<platform::Host> host = platform::CreateHeadlessHost({});
  TMultiInput input{*host};
  TTesselBoard board{320, 240};
  TLcfSystemGraphic graphic{board};
  TSTJMBPCWUWX database;
  TWindowContext context;
  TMessageContext messages;
  TRecordingMessageWindow window{context, messages};

  int scene = 0;
  int position = 2;
  bool autoPosition = false;
  int heroY = 0;
  bool testPlay = false;
  std::map<int, int32_t> variables;
  std::map<int, std::string> names{{1, "Alex"}, {2, "Brina"}};
  int firstMember = 2;
  int gold = 0;
  TTesselSheet face{48, 48};
  bool faceShown = false, faceRight = false;
  std::vector<TSystemSound> sounds;
  int cursorSounds = 0;

  void SetUp() override {
    testpics::MakeSystemSheet(graphic.SystemSheet);
    database.Vocabulary.SetTerm(95, "G");
    context.SystemGraphic = &graphic;
    context.Board = &board;
    context.Input = &input;
    context.PlayCursorSound = [this] { ++cursorSounds; };
    messages.CurrentScene = [this] { return scene; };
    messages.Variable = [this](int id) { return variables.count(id) ? variables[id] : 0; };
    messages.SetVariable = [this](int id, int32_t value) { variables[id] = value; };
    messages.ActorName = [this](int id) { return names.at(id); };
    messages.FirstMemberId = [this] { return firstMember; };
    messages.MessagePosition = [this] { return position; };
    messages.AutoPosition = [this] { return autoPosition; };
    messages.HeroScreenY = [this] { return heroY; };
    messages.Face = [this] { return faceShown ? &face : nullptr; };
    messages.FaceRight = [this] { return faceRight; };
    messages.Gold = [this] { return gold; };
    messages.PlaySound = [this](TSystemSound sound) { sounds.push_back(sound); };
    messages.TestPlay = [this] { return testPlay; };
    MakeFace();
  }

  // A face that shows which way it looks: a round head with one eye and an ear on its left.
  void MakeFace() {
    face.SetPaletteColor(1, 240, 200, 160);
    face.SetPaletteColor(2, 40, 30, 20);
    face.SetPaletteColor(3, 200, 60, 60);
    face.UpdateColorTable();
    face.Transparent = true;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 48; ++x) {
        const int dx = x - 24, dy = y - 24;
        face.ScanLine(y)[x] = dx * dx + dy * dy < 18 * 18 ? 1 : 0;
      }
    face.FillRect(Bounds(14, 16, 6, 6), 2);  // the eye
    face.FillRect(Bounds(2, 20, 5, 10), 3);  // the ear
    face.FillRect(Bounds(18, 34, 12, 3), 2);
  }

  // One frame: `pressed` buttons are new this frame (and held), `repeated` the repeat button.
  void Frame(uint32_t pressed = 0, uint32_t repeated = 0, uint32_t held = 0) {
    input.Pressed = pressed;
    input.Repeated = repeated;
    input.Buttons = pressed | held;
    ++window.frame;
    window.Update();
    input.Pressed = input.Repeated = input.Buttons = 0;
  }
  // Opens a message with these lines and runs the opening animation.
  void Show(const std::vector<std::string>& lines) {
    window.Open();
    for (const std::string& line : lines) window.AddLine(line);
    window.typed.clear();
    while (!window.IsReady()) Frame();  // typing begins in the frame the window is open
  }
  void TypeAll() {
    for (int frame = 0; frame < 5000 && !window.AllTyped(); ++frame) Frame();
    ASSERT_TRUE(window.AllTyped());
  }
  // Typing done and the one frame after it, so that the window takes keys.
  void TypeAllAndSettle() {
    TypeAll();
    Frame();
  }
  std::vector<std::pair<int, std::string>> Units() const {
    std::vector<std::pair<int, std::string>> units;
    for (const TTyped& t : window.typed) units.push_back({t.x, t.text});
    return units;
  }
  bool PromptShown() {
    board.Clear();
    window.Draw();
    const int x = window.X + 160, y = window.Y + 80 - 8 + 2;
    return board.ScanLine(y)[x] == graphic.SystemSheet.ColorTable[5];
  }
};

// --- Typing ---------------------------------------------------------------------------------------

TEST_F(MessageWindow, TypingSpeedInFrames) {
  // The gaps in frames between the units typed.
  struct Case {
    std::string line;
    std::vector<int> gaps;
  } cases[] = {
      {"ABCD", {1}},                 // speed 1: two half-width characters per frame
      {"\\S[4]ABC", {3, 3}},         // Wait 2 after each half-width character
      {"\\S[4]" + kA + kI, {5}},     // Wait 4 after a full-width one
      {"\\S[2]ABC", {2, 2}},         // Wait 1
      {"\\S[2]" + kA + kI, {3}},     // Wait 2
      {"A\\.B", {17}},               // the code's frame, 15 frames of waiting, then B
      {"A\\|B", {62}},               // 60 frames
      {"\\>A\\|B\\<CD", {0, 1}},     // instant: no waits, then back to a unit per frame
      {"\\s[20]" + kA + "B", {21}},  // speed 20: Wait 20 after a full-width character
      {"\\S[0]ABCD", {1}},           // speed limited to 1..20
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Show({c.line});
    TypeAll();
    std::vector<int> gaps;
    for (size_t i = 1; i < window.typed.size(); ++i) gaps.push_back(window.typed[i].frame - window.typed[i - 1].frame);
    EXPECT_EQ(gaps, c.gaps);
  }
}

TEST_F(MessageWindow, UnitsPensAndBadInput) {
  using Units_ = std::vector<std::pair<int, std::string>>;
  struct Case {
    std::string line;
    Units_ units;
  } cases[] = {
      {"$A$$x", {{8, "$A"}, {20, "$$"}, {26, "x"}}},  // a glyph is 12 pixels, "$$" one dollar
      {"A$Bc", {{8, "A"}, {14, "$B"}, {26, "c"}}},    // "$" never travels behind another byte
      {"A\x01"
       "BC",
       {{8, "A\x01"}, {17, "BC"}}},             // the narrow space is 3 pixels
      {"\\\\AB", {{8, "\\"}, {14, "AB"}}},      // a doubled backslash types one
      {"\x95\\B", {{8, "\x95\\"}, {20, "B"}}},  // a trail byte that is a backslash
      {"A" + kA + "B", {{8, "A"}, {14, kA}, {26, "B"}}},
      {"AB\\", {{8, "AB"}}},                 // a trailing backslash
      {"A\x82", {{8, "A"}, {14, "\x82"}}},   // a lone lead byte at the end
      {"\\C[2AB", {}},                       // the argument runs to the end of the line
      {"\\Q[5]A", {{8, "[5"}, {20, "]A"}}},  // an unknown code goes with its backslash
      {"\\" + kA + "AB", {{8, "AB"}}},       // a backslash before a full-width character
      {"\\C[99999999999]A", {{8, "A"}}},
  };
  // Pixels a typed unit takes: 6 a byte, "$$" one dollar sign, 3 for the narrow space.
  auto advance = [](const std::string& unit) {
    return 6 * static_cast<int>(unit.size()) - (unit == "$$" ? 6 : 0) -
           3 * static_cast<int>(std::count(unit.begin(), unit.end(), '\x01'));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Show({c.line});
    TypeAll();
    EXPECT_EQ(Units(), c.units);
    // The measure of a line without the window (the data tool's) ends where the typing ends.
    const int end = c.units.empty() ? 0 : c.units.back().first - 8 + advance(c.units.back().second);
    EXPECT_EQ(MessageLineWidth(c.line), end);
  }
  // Huge and missing numbers: the longest prefix that reads, -1 without a bracket.
  Show({"\\S[99999999999]\\C[12abc]A"});
  TypeAll();
  EXPECT_EQ(window.Speed, 20);
  EXPECT_EQ(window.TextColor, 12);
  Show({"\\S\\C[-3]A"});
  TypeAll();
  EXPECT_EQ(window.Speed, 1);
  EXPECT_EQ(window.TextColor, 0);
}

TEST_F(MessageWindow, ColoursLinesAndFaces) {
  Show({"\\C[3]AB\\C[0]C\\C[25]D", "", "\\c[19]E"});
  TypeAll();
  EXPECT_EQ(window.typed, (std::vector<TTyped>{{window.typed[0].frame, 8, 8, "AB", 3},
                                               {window.typed[1].frame, 20, 8, "C", 0},
                                               {window.typed[2].frame, 26, 8, "D", 0},
                                               {window.typed[3].frame, 8, 40, "E", 19}}));
  // The colour keeps to the next line until changed.
  Show({"\\C[5]A", "B"});
  TypeAll();
  EXPECT_EQ(window.typed[1].color, 5);
  // A face on the left moves the text right.
  faceShown = true;
  Show({"AB"});
  TypeAll();
  EXPECT_EQ(window.typed[0].x, 80);
}

TEST_F(MessageWindow, TextPastTheLastPenIsNotDrawn) {
  struct Case {
    bool face, right;
    int lastX;
  } cases[] = {{false, false, 8 + 298 - 10}, {true, false, 80 + 226 - 10}, {true, true, 8 + 226 - 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lastX);
    faceShown = c.face;
    faceRight = c.right;
    Show({std::string(60, 'A')});  // pens 0, 12, ... 348 at speed 1
    TypeAll();
    ASSERT_FALSE(window.typed.empty());
    EXPECT_EQ(window.typed.back().x, c.lastX);
  }
}

TEST_F(MessageWindow, KeyWaitsInAndOutOfInstantMode) {
  // The gaps in frames between the units typed, with Decision pressed on every frame.
  struct Case {
    std::string line;
    std::vector<int> gaps;
  } cases[] = {
      // \! ends the frame and waits Speed - 1 = 3 frames before the key counts: 2 frames after A,
      // the code's frame, 3 frames, the key's frame.
      {"\\S[4]A\\!B", {7}},
      {"\\>A\\!B", {0}},  // instant: the line is typed on past the key wait
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Show({c.line});
    for (int frame = 0; frame < 100 && !window.AllTyped(); ++frame) Frame(ButtonBit(ibDecision));
    std::vector<int> gaps;
    for (size_t i = 1; i < window.typed.size(); ++i) gaps.push_back(window.typed[i].frame - window.typed[i - 1].frame);
    EXPECT_EQ(gaps, c.gaps);
  }
  // The key wait of an instant line still holds the closing back for a press of its own.
  Show({"\\>A\\!B"});
  Frame();
  ASSERT_TRUE(window.AllTyped());
  EXPECT_TRUE(window.WaitForKey);
}

TEST_F(MessageWindow, ShiftDecidesTheModeAtTheStartOfEachLine) {
  testPlay = true;
  // Shift pressed in the middle of a line: the line goes on a unit per frame.
  Show({"ABCDEF", "GH"});  // "AB" is typed in the frame the window opens
  Frame(0, 0, ButtonBit(ibShift));
  EXPECT_EQ(Units(), (std::vector<std::pair<int, std::string>>{{8, "AB"}, {20, "CD"}}));
  // The frame that ends the line starts the next one under Shift: that one comes whole.
  Frame(0, 0, ButtonBit(ibShift));
  EXPECT_TRUE(window.AllTyped());
}

TEST_F(MessageWindow, InstantModeOnlyInTestPlayWithShift) {
  const std::vector<std::string> lines{"First line", "Second", "Third line here", "Four"};
  Show(lines);
  Frame(0, 0, ButtonBit(ibShift));
  EXPECT_FALSE(window.AllTyped());
  testPlay = true;
  Show(lines);
  Frame(0, 0, ButtonBit(ibShift));
  EXPECT_TRUE(window.AllTyped());
  Show(lines);
  Frame();
  EXPECT_FALSE(window.AllTyped());
}

// --- Adding lines -----------------------------------------------------------------------------------

TEST_F(MessageWindow, LinesExpandVariablesNamesAndSpaces) {
  variables = {{7, -12}, {3, 5}, {999999999, 77}, {-1, 4}};
  struct Case {
    std::string text, line;
  } cases[] = {
      {"\\V[7]", "-12"},
      {"a\\v[7]b", "a-12b"},
      {"\\V[3x]!", "5!"},
      {"\\V[99999999999]", "77"},
      {"\\V", "4"},  // no bracket: variable -1
      {"\\V[]", "4"},
      {"\\V[3", "5"},
      {"\\N[2] and \\n[1]", "Brina and Alex"},
      {"\\N[0]", "Brina"},
      {"\\N[\\V[3]]", ""},  // the name code sees "[5]" only after the first pass: actor 5
      {"a\\_b",
       "a\x01"
       "b"},
      {"\\\\V[7]\\C[2]", "\\\\V[7]\\C[2]"},
      {"\x95\\V[7]", "\x95\\V[7]"},
      {"end\\", "end\\"},
      {"x\x82", "x\x82"},
  };
  names[5] = "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    window.Open();
    window.AddLine(c.text);
    ASSERT_EQ(window.LineCount(), 1);
    EXPECT_EQ(window.Lines[0], c.line);
  }
  firstMember = 0;  // an empty party has no first name
  window.Open();
  window.AddLine("[\\N[0]]");
  EXPECT_EQ(window.Lines[0], "[]");
  // At most four lines.
  window.Open();
  for (int i = 0; i < 5; ++i) window.AddLine(std::to_string(i));
  EXPECT_EQ(window.Lines, (std::vector<std::string>{"0", "1", "2", "3"}));
}

TEST_F(MessageWindow, NamesOfTheRunningGame) {
  database.Player.SetCount(2);
  database.Player.Need(1).Name = "Alex";
  database.Player.Need(2).Name = "Brina";
  TLcfgPartyState partyState;
  partyState.Players.ResetAll();
  partyState.Party.AddMember(2);
  TMessageContext game = GameMessageContext([] { return 0; });
  TLcfMessageWindow gameWindow(context, game);
  gameWindow.Open();
  gameWindow.AddLine("\\N[0], \\N[1]");
  EXPECT_EQ(gameWindow.Lines[0], "Brina, Alex");
  try {
    gameWindow.AddLine("\\N[3]");
    FAIL() << "an actor that does not exist was named";
  } catch (const std::exception& error) {
    EXPECT_STREQ(error.what(), "Event script referenced a hero that does not exist.");
  }
}

// --- Opening, positions, closing ------------------------------------------------------------------

TEST_F(MessageWindow, PositionFollowsTheOptionAndKeepsOffTheHero) {
  struct Case {
    int option;
    bool automatic;
    int heroY, position;
  } cases[] = {
      {2, false, 200, 2}, {2, true, 100, 2}, {2, true, 140, 2}, {2, true, 152, 0}, {0, true, 112, 2},
      {0, true, 113, 0},  {0, true, 151, 0}, {1, true, 119, 2}, {1, true, 120, 0}, {1, false, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.option << " " << c.automatic << " " << c.heroY);
    position = c.option;
    autoPosition = c.automatic;
    heroY = c.heroY;
    window.Release();
    window.Open();
    EXPECT_EQ(window.Position, c.position);
    EXPECT_EQ(window.Y, 80 * c.position);
  }
}

TEST_F(MessageWindow, ReopensWithoutTheAnimationWhileJustClosing) {
  window.Open();
  EXPECT_EQ(window.OpenState, 1);
  EXPECT_TRUE(window.AlreadyOpen);
  Show({"One"});
  TypeAllAndSettle();
  Frame(ButtonBit(ibDecision));
  EXPECT_TRUE(window.JustBeganClosing());
  window.Open();  // the next message takes the window over
  EXPECT_TRUE(window.IsReady());
  EXPECT_EQ(window.LineCount(), 0);
  // Closed to the end: the next message opens with the animation.
  window.Close();
  for (int frame = 0; frame < 7; ++frame) Frame();
  EXPECT_FALSE(window.IsShowing());
  EXPECT_FALSE(window.AlreadyOpen);
  window.Open();
  EXPECT_EQ(window.OpenState, 1);
}

TEST_F(MessageWindow, ClosesOnAKeyOrAtOnceWithNoWaitClose) {
  Show({"Hello"});
  TypeAllAndSettle();
  Frame(0, 0, ButtonBit(ibDecision));  // held, not pressed
  EXPECT_FALSE(window.IsClosing());
  Frame(ButtonBit(ibCancel));
  EXPECT_TRUE(window.IsClosing());
  for (int frame = 0; frame < 7; ++frame) Frame();
  EXPECT_FALSE(window.IsShowing());

  Show({"Bye\\^"});
  TypeAllAndSettle();
  Frame();
  EXPECT_TRUE(window.IsClosing());
}

TEST_F(MessageWindow, WaitForKeyTakesOnlyANewPress) {
  Show({"A\\!B"});
  for (int frame = 0; frame < 3 && !window.WaitForKey; ++frame) Frame();
  ASSERT_TRUE(window.WaitForKey);
  EXPECT_TRUE(PromptShown());
  window.FrameCounter = 20;
  EXPECT_FALSE(PromptShown());  // the prompt blinks
  window.FrameCounter = 0;
  for (int frame = 0; frame < 5; ++frame) Frame(0, 0, ButtonBit(ibDecision));
  EXPECT_EQ(window.typed.size(), 1u);
  Frame(ButtonBit(ibDecision));
  EXPECT_FALSE(window.WaitForKey);
  EXPECT_EQ(window.typed.back().text, "B");
  EXPECT_FALSE(window.IsClosing());  // the press that ended the wait does not close the window
  Frame();
  Frame(ButtonBit(ibDecision));
  EXPECT_TRUE(window.IsClosing());
  // No prompt while typing or with \^.
  Show({"ABCDEF\\^"});
  EXPECT_FALSE(PromptShown());
  TypeAll();
  EXPECT_FALSE(PromptShown());
}

TEST_F(MessageWindow, OutsideTheFieldAndInBattle) {
  scene = 2;
  window.Open();
  EXPECT_EQ(window.Y, 0);
  EXPECT_EQ(window.Height, 80);
  EXPECT_TRUE(window.IsReady());
  EXPECT_FALSE(window.AlreadyOpen);
  window.AddLine("\\$Gold?");
  EXPECT_FALSE(window.GoldWindow.HasImage());  // the gold window is for the field only
  window.Close();
  EXPECT_FALSE(window.IsShowing());  // a battle releases at once

  window.SetupForBattle();
  EXPECT_EQ(window.Height, 32);
  EXPECT_EQ(window.Speed, 0);
  window.AddLine("ABCD");
  Frame();
  Frame();
  EXPECT_EQ(Units(), (std::vector<std::pair<int, std::string>>{{8, "AB"}, {20, "CD"}}));
}

TEST_F(MessageWindow, TransparentOptionClearsTheBox) {
  context.MessageTransparent = [] { return true; };
  window.Open();
  EXPECT_TRUE(window.NoBackdrop);
  EXPECT_TRUE(window.Image.IsRectBlank(window.Image.BoundsRect()));
  EXPECT_TRUE(window.CleanBack.IsRectBlank(window.CleanBack.BoundsRect()));
}

TEST_F(MessageWindow, GoldWindowFromTheFirstLineOrWhenTyped) {
  position = 0;
  window.Open();
  window.AddLine("\\$Costs 50");
  ASSERT_TRUE(window.GoldWindow.HasImage());
  EXPECT_EQ(window.GoldWindow.X, 232);
  EXPECT_EQ(window.GoldWindow.Y, 208);
  EXPECT_EQ(window.GoldWindow.OpenState, 1);
  window.Close();
  EXPECT_EQ(window.GoldWindow.CloseState, 1);
  // The next message takes over a gold window that has just begun closing: it comes back at
  // once, without the animation.
  window.Open();
  window.AddLine("\\$Still 50");
  EXPECT_TRUE(window.GoldWindow.IsReady());
  window.Release();
  EXPECT_FALSE(window.GoldWindow.HasImage());
  // Typed in the middle of a message at the bottom: the gold window goes to the top.
  position = 2;
  Show({"Your purse: \\$"});
  EXPECT_FALSE(window.GoldWindow.HasImage());
  TypeAll();
  EXPECT_TRUE(window.GoldWindow.HasImage());
  EXPECT_EQ(window.GoldWindow.Y, 0);
}

// --- Choices and numbers ------------------------------------------------------------------------------

TEST_F(MessageWindow, ChoicesStoreTheIndexOrTheCancelChoice) {
  struct Case {
    std::vector<uint32_t> keys;
    int cancelResult;
    int result;  // -1: still open
    std::vector<TSystemSound> sounds;
  } cases[] = {
      {{ButtonBit(ibDecision)}, 0, 0, {ssDecision}},
      {{ButtonBit(ibDown), ButtonBit(ibDown), ButtonBit(ibDecision)}, 0, 2, {ssDecision}},
      {{ButtonBit(ibUp), ButtonBit(ibDecision)}, 0, 2, {ssDecision}},  // wraps around
      {{ButtonBit(ibCancel)}, 0, -1, {}},
      {{ButtonBit(ibCancel)}, 2, 1, {ssCancel}},
      {{ButtonBit(ibCancel)}, 5, 4, {ssCancel}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.size() * 10 + c.cancelResult);
    sounds.clear();
    uint8_t result = 99;
    Show({"Which one?"});
    window.CancelResult = c.cancelResult;
    window.Result = &result;
    for (const char* choice : {"Red", "Green", "Blue"}) window.AddChoice(choice);
    EXPECT_EQ(window.Lines[1], "  Red");
    EXPECT_EQ(window.TopMargin, 24);
    EXPECT_EQ(window.ItemCount, 3);
    TypeAllAndSettle();
    EXPECT_TRUE(window.Active);
    for (uint32_t key : c.keys) Frame(key & (ButtonBit(ibDecision) | ButtonBit(ibCancel)), key);
    EXPECT_EQ(window.IsClosing(), c.result >= 0);
    EXPECT_EQ(result, c.result >= 0 ? c.result : 99);
    EXPECT_EQ(sounds, c.sounds);
    window.Release();
  }
}

TEST_F(MessageWindow, ChoiceLayoutWithAFace) {
  faceShown = true;
  uint8_t result = 0;
  Show({"Hm?"});
  window.Result = &result;
  window.AddChoice("Yes");
  TypeAllAndSettle();
  EXPECT_EQ(window.LeftMargin, 86);
  EXPECT_EQ(window.ItemWidth, 220);
  faceRight = true;
  Show({"Hm?"});
  window.AddChoice("Yes");
  TypeAllAndSettle();
  EXPECT_EQ(window.LeftMargin, 14);
}

TEST_F(MessageWindow, InnRefusesTheStayWithoutEnoughGold) {
  gold = 40;
  uint8_t result = 99;
  Show({"\\$A night is 50 G."});
  window.Result = &result;
  window.CancelResult = 2;
  window.PriceCheck = true;
  window.Price = 50;
  window.AddChoice("\\C[3]Stay");
  window.AddChoice("\\C[0]Leave");
  TypeAllAndSettle();
  Frame(ButtonBit(ibDecision));
  EXPECT_EQ(sounds, std::vector<TSystemSound>{ssBuzzer});
  EXPECT_TRUE(window.IsReady());
  EXPECT_EQ(result, 99);
  gold = 50;
  Frame(ButtonBit(ibDecision));
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(window.IsClosing());
}

TEST_F(MessageWindow, AChoiceWithNowhereToGoFailsTheAssertion) {
  Show({"?"});
  window.AddChoice("Yes");
  TypeAllAndSettle();
  try {
    Frame(ButtonBit(ibDecision));
    FAIL() << "no assertion";
  } catch (const EAssertionFailed& failure) {
    EXPECT_EQ(failure.Unit, "GameWindows");
  }
}

TEST_F(MessageWindow, NumberEntryByDigits) {
  Show({"How many?"});
  window.NumberDigits = 3;
  window.NumberVariable = 8;
  TypeAllAndSettle();
  Frame();  // the entry starts once everything is typed
  ASSERT_TRUE(window.NumberEntryActive());
  EXPECT_EQ(window.Columns, 3);
  EXPECT_EQ(window.TopMargin, 24);
  EXPECT_EQ(window.LeftMargin, 20);
  Frame(0, ButtonBit(ibUp));     // 100
  Frame(0, ButtonBit(ibRight));  // second digit
  Frame(0, ButtonBit(ibDown));   // 190
  Frame(0, ButtonBit(ibRight));
  Frame(0, ButtonBit(ibUp));
  Frame(0, ButtonBit(ibUp));     // 192
  Frame(0, ButtonBit(ibRight));  // stays on the last digit
  EXPECT_EQ(window.Index, 2);
  EXPECT_EQ(window.NumberValue, 192);
  EXPECT_EQ(cursorSounds, 6);
  EXPECT_TRUE(variables.empty());
  Frame(ButtonBit(ibDecision));
  EXPECT_EQ(variables[8], 192);
  EXPECT_TRUE(window.IsClosing());

  // Without lines and with a face on the left; a digit count no 32-bit value holds is cut.
  faceShown = true;
  window.Open();
  while (!window.IsReady()) Frame();
  window.NumberDigits = 40;
  Frame();
  ASSERT_TRUE(window.NumberEntryActive());
  EXPECT_EQ(window.NumberDigits, 9);
  EXPECT_EQ(window.TopMargin, 8);
  EXPECT_EQ(window.LeftMargin, 92);
  Frame(0, ButtonBit(ibDown));
  EXPECT_EQ(window.NumberValue, 900000000);
}

// --- Pictures -------------------------------------------------------------------------------------

class MessagePictures : public MessageWindow {
 protected:
  std::string Picture(const std::string& name) {
    board.FillRect({0, 0, 320, 240}, 0x3c6e50);
    board.FillRect({40, 40, 200, 120}, 0x8a6d3b);
    window.Draw();
    return testpics::CompareWithGolden(board, "message/" + name);
  }
  const std::vector<std::string> text{"\\C[1]Old Man\\C[0]: Welcome, " + kA + kI + "!",
                                      "The well is $A dry since spring.", "\\C[4]Bring water\\C[0] and $$5."};
};

TEST_F(MessagePictures, FaceLeft) {
  faceShown = true;
  Show(text);
  TypeAll();
  EXPECT_EQ(Picture("face_left"), "");
}

TEST_F(MessagePictures, FaceRightFlipped) {
  faceShown = faceRight = true;
  face.FlipHorizontal();
  position = 0;
  Show(text);
  TypeAll();
  EXPECT_EQ(Picture("face_right_flipped"), "");
}

TEST_F(MessagePictures, Choices) {
  context.TranslucentWindows = [] { return true; };
  uint8_t result = 0;
  position = 1;
  Show({"Where to?"});
  window.Result = &result;
  for (const char* choice : {"North gate", "Harbour", "\\C[3]Stay here"}) window.AddChoice(choice);
  TypeAllAndSettle();
  Frame(0, ButtonBit(ibDown));
  EXPECT_EQ(Picture("choices"), "");
}

TEST_F(MessagePictures, NumberEntry) {
  Show({"How many arrows?", "(up to 9999)"});
  window.NumberDigits = 4;
  TypeAllAndSettle();
  Frame();
  Frame(0, ButtonBit(ibRight));
  for (int i = 0; i < 3; ++i) Frame(0, ButtonBit(ibUp));
  Frame(0, ButtonBit(ibRight));
  Frame(0, ButtonBit(ibRight));
  Frame(0, ButtonBit(ibDown));
  ASSERT_EQ(window.NumberValue, 309);
  EXPECT_EQ(Picture("number_entry"), "");
}

TEST_F(MessagePictures, GoldWindow) {
  TLcfgPartyState partyState;  // the gold window shows the party's gold
  partyState.Party.GainGold(12345);
  position = 0;
  Show({"\\$A room costs 80 G.", "Stay the night?"});
  for (int frame = 0; frame < 7; ++frame) Frame();
  TypeAll();
  EXPECT_TRUE(window.GoldWindow.IsReady());
  EXPECT_EQ(Picture("gold"), "");
}

// --- The pool -------------------------------------------------------------------------------------

TEST(MessagePool, FirstInFirstOut) {
  TLcfMessagePool pool;
  pool.Add("one");
  pool.Add("");
  pool.Add("three");
  EXPECT_EQ(pool.Count(), 3);
  EXPECT_EQ(pool.Pop(), "one");
  EXPECT_EQ(pool.Pop(), "");
  EXPECT_EQ(pool.Count(), 1);
  pool.Clear();
  EXPECT_EQ(pool.Count(), 0);
  EXPECT_EQ(pool.Pop(), "");
}

}  // namespace
