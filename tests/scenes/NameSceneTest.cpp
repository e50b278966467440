// The name input scene: typing on both pages of the grid, the cursor's way around empty cells,
// the length limit, Cancel, confirming only a name that is not empty, and an actor the game
// lacks; golden pictures of both pages.
#include "platform/CodePage.h"
#include "scenes/LS_Name.h"
#include "scenes/SceneHarness.h"

namespace {

using scenetest::SceneTest;
using Sounds = std::vector<std::string>;

const std::string kNameGame = std::string(R"({"format": "database",
 "LcfPlayer": [{"Id": 1, "Name": "Alex", "FaceName": "faces", "FaceIndex": 1}],
 "LcfSystem": {"PartyCount": 1, "Party": [1], )") +
                              scenetest::kSystemSounds + "}}";

class NameScene : public SceneTest {
 protected:
  void SetUp() override {
    // Four faces across and down, each a frame around a filled square of its own colour.
    scenetest::WritePicture(folder.Path() + "FaceSet/faces.png", 192, 192, [](int x, int y) {
      const int face = x / 48 + 4 * (y / 48), fx = x % 48, fy = y % 48;
      if (fx < 2 || fy < 2 || fx > 45 || fy > 45) return 0;
      return fx < 8 || fy < 8 || fx > 39 || fy > 39 ? 100 + face : 10 + face;
    });
    StartGame(kNameGame);
    name.ActorId = 1;
    system->Scene = scName;
  }
  TLcfgPlayerItem& Alex() { return party->Players.Get(1); }
  // Moves the grid's cursor to a cell with the arrows, the way a player would.
  void MoveTo(int col, int row) {
    while (name.InputWindow.CursorRow != row) Press(name, ibDown);
    while (name.InputWindow.CursorCol != col) Press(name, ibRight);
  }
  void Type(int col, int row) {
    MoveTo(col, row);
    Press(name, ibDecision);
  }
  const std::string& Text() const { return name.ViewWindow.Text; }

  TLcfNameScene name;
};

TEST_F(NameScene, TypesOnBothPagesAndConfirms) {
  Frame(name);
  ASSERT_TRUE(name.Started);
  EXPECT_EQ(Text(), "");
  EXPECT_EQ(name.InputWindow.Page, 0);
  Type(3, 2);  // N
  Type(5, 0);  // a
  Type(1, 5);  // a blank
  EXPECT_EQ(Text(), "Na ");
  EXPECT_EQ(name.ViewWindow.LeftMargin, 48 + 16);
  EXPECT_EQ(testpics::CompareWithGolden(draw.Board, "name/letters"), "");

  Type(6, 8);  // "<Symbol>"
  EXPECT_EQ(name.InputWindow.Page, 1);
  EXPECT_EQ(name.StartPage, 1);
  EXPECT_EQ(name.InputWindow.CursorCol, 6) << "the page switch keeps the cursor cell";
  Type(0, 0);  // !
  Type(5, 0);  // the special glyph $F
  EXPECT_EQ(Text(), "Na !$F");
  EXPECT_EQ(testpics::CompareWithGolden(draw.Board, "name/symbols"), "");

  recorder.Take();
  Type(8, 8);  // "<Done>"
  EXPECT_EQ(Alex().GetName(), "Na !$F");
  EXPECT_EQ(system->Scene, scField);
  EXPECT_FALSE(name.Started);
  EXPECT_EQ(name.ActorId, 0);
  EXPECT_EQ(recorder.Take().back(), "decision");
}

// A game in a single-byte code page has a third page with its own letters, between the letters
// and the symbols (Cyrillic a fourth, with the Ukrainian, Belarusian and Serbian letters); the
// name keeps the code page's bytes. Other games keep two pages.
TEST_F(NameScene, SingleByteCodePagesAddAPageOfTheirLetters) {
  // The third page's first capital (cell 0, 0) and last small letter, in the code page: À and ÿ
  // at (8, 6) for 1252, Á and ż at (9, 7) for 1250, А and я at (7, 6) for 1251.
  struct Case {
    int codePage;
    int pages;
    const char* firstCapital;
    const char* lastSmall;
  } cases[] = {
      {932, 2, nullptr, nullptr}, {936, 2, nullptr, nullptr}, {949, 3, "\xA4\xA1", "\xA4\xD3"},
      {1252, 3, "\xC0", "\xFF"},  {1250, 3, "\xC1", "\xBF"},  {1251, 4, "\xC0", "\xFF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codePage);
    platform::SetGameCodePage(c.codePage);
    EXPECT_EQ(NamePageCount(), c.pages);
    EXPECT_EQ(NextNamePage(1), 0);
    if (c.pages == 2) {
      EXPECT_EQ(NextNamePage(0), 1);
      EXPECT_EQ(NameCell(2, 0, 0), nullptr);
      continue;
    }
    EXPECT_EQ(NextNamePage(0), 2);
    EXPECT_EQ(NextNamePage(c.pages - 1), 1);
    EXPECT_STREQ(NameCell(2, 0, 0), c.firstCapital);
    // ㄱ and ㅣ at (5, 4) for 949.
    const int lastCol = c.codePage == 1252 ? 8 : c.codePage == 1250 ? 9 : c.codePage == 949 ? 5 : 7;
    const int lastRow = c.codePage == 1250 ? 7 : c.codePage == 949 ? 4 : 6;
    EXPECT_STREQ(NameCell(2, lastRow, lastCol), c.lastSmall);
    EXPECT_STREQ(NameCell(c.pages - 1, kNameCommandRow, kNamePageSwitchColumn), "<Symbol>");
    EXPECT_EQ(NameCell(2, kNameCommandRow, kNamePageSwitchColumn + 1), nullptr);
  }
  // Typing on the Cyrillic page: "Б" is one byte of code page 1251.
  platform::SetGameCodePage(1251);
  Frame(name);
  Type(6, 8);  // "<More>"
  EXPECT_EQ(name.InputWindow.Page, 2);
  Type(1, 0);
  EXPECT_EQ(Text(), "\xC1");
  // The fourth page: Ukrainian, Belarusian, Serbian and Macedonian letters, capitals on the left
  // and small letters on the right, each one byte of 1251.
  EXPECT_STREQ(NameCell(2, kNameCommandRow, kNamePageSwitchColumn), "<More>");
  Type(6, 8);  // "<More>"
  EXPECT_EQ(name.InputWindow.Page, 3);
  const struct {
    int col, row;
    const char* letter;
  } extra[] = {{0, 0, "Ґ"}, {5, 0, "ґ"}, {2, 0, "І"}, {8, 0, "ї"}, {4, 0, "Ў"}, {1, 1, "Ј"},
               {7, 1, "љ"}, {3, 1, "Њ"}, {0, 1, "Ђ"}, {9, 1, "ћ"}, {0, 2, "Џ"}, {6, 0, "є"}};
  for (const auto& e : extra)
    EXPECT_STREQ(NameCell(3, e.row, e.col), platform::FromUtf8(1251, e.letter).value().c_str()) << e.letter;
  Type(5, 0);
  EXPECT_EQ(Text(), "\xC1\xB4");  // "Бґ"
  Type(6, 8);                     // "<Symbol>"
  EXPECT_EQ(name.InputWindow.Page, 1);
  platform::SetGameCodePage(932);
}

TEST_F(NameScene, CursorSkipsEmptyCells) {
  Frame(name);
  struct Case {
    int col, row;
    TInputButton button;
    int toCol, toRow;
  } cases[] = {
      {6, 8, ibRight, 8, 8},  // "<Symbol>" to "<Done>" over the empty cell
      {8, 8, ibRight, 0, 8},  // "<Done>" wraps to column 0
      {8, 8, ibLeft, 6, 8},
      {0, 8, ibLeft, 8, 8},
      {7, 7, ibDown, 6, 8},  // into the empty cells from above: the
                             // command to the left
      {9, 7, ibDown, 8, 8},
      {9, 0, ibUp, 8, 8},
      {4, 3, ibRight, 5, 3},
      {0, 0, ibUp, 0, 8},
  };
  for (const Case& c : cases) {
    name.InputWindow.SetCursorPos(c.col, c.row);
    recorder.Take();
    Press(name, c.button);
    EXPECT_EQ(name.InputWindow.CursorCol, c.toCol) << c.col << "," << c.row;
    EXPECT_EQ(name.InputWindow.CursorRow, c.toRow) << c.col << "," << c.row;
    EXPECT_EQ(recorder.Take(), Sounds{"cursor"});
  }
  name.InputWindow.SetCursorPos(6, 8);
  EXPECT_EQ(name.InputWindow.ItemWidth, 36) << "the box covers a command";
  name.InputWindow.SetCursorPos(2, 2);
  EXPECT_EQ(name.InputWindow.ItemWidth, 12);
}

TEST_F(NameScene, LengthLimitAndCancel) {
  name.ShowCurrentName = true;
  Frame(name);
  EXPECT_EQ(Text(), "Alex");
  name.ViewWindow.SetText("ABCDEFGHIJ");  // 10 bytes
  Type(6, 8);
  Type(5, 0);  // $F makes 12 and jumps to "<Done>"
  EXPECT_EQ(Text(), "ABCDEFGHIJ$F");
  EXPECT_EQ(name.InputWindow.CursorCol, 8);
  EXPECT_EQ(name.InputWindow.CursorRow, 8);

  name.ViewWindow.SetText("ABCDEFGHIJK");  // 11 bytes: no more
  Type(0, 0);
  EXPECT_EQ(recorder.Take().back(), "buzzer");
  EXPECT_EQ(Text(), "ABCDEFGHIJK");

  struct Case {
    std::string before, after;
  } cancels[] = {
      {"A", "A"},          // one byte cannot be shortened
      {"ABC", "A"},        // two bytes at a time
      {"AB$F", "AB"},      // a special glyph goes whole
      {"A\x82\xa0", "A"},  // a full-width character goes alone
      {"\x82\xa0"
       "B",
       "\x82\xa0"},  // a byte after it never takes half of it
  };
  for (const Case& c : cancels) {
    name.ViewWindow.SetText(c.before);
    Press(name, ibCancel);
    EXPECT_EQ(Text(), c.after);
    EXPECT_EQ(recorder.Take().back(), "cancel");
  }
  EXPECT_EQ(system->Scene, scName) << "Cancel never leaves";
}

TEST_F(NameScene, AnEmptyNameIsRefilledAndNotTaken) {
  Frame(name);
  Type(8, 8);
  EXPECT_EQ(system->Scene, scName);
  EXPECT_EQ(Text(), "Alex");
  EXPECT_EQ(Alex().GetName(), "Alex");
  Press(name, ibCancel);
  Press(name, ibCancel);
  EXPECT_EQ(Text(), "");
}

// Remembers what the name window draws and where.
class TRecordingViewWindow : public TLcfNameViewWindow {
 public:
  using TLcfNameViewWindow::TLcfNameViewWindow;
  void DrawText(int x, int y, std::string_view text, int color, bool immediate) override {
    drawn.emplace_back(x, std::string(text));
    TLcfNameViewWindow::DrawText(x, y, text, color, immediate);
  }
  std::vector<std::pair<int, std::string>> drawn;
};

TEST_F(NameScene, TheNameIsDrawnInCellsOfTwoBytes) {
  TWindowContext context;
  context.SystemGraphic = system->SystemGraphic.get();
  context.Board = &draw.Board;
  TRecordingViewWindow window(context);
  window.Setup(96, 40, 192, 32, false);
  const std::string kana = "\x82\xa0";
  using Drawn = std::vector<std::pair<int, std::string>>;
  struct Case {
    std::string text;
    Drawn drawn;
  } cases[] = {
      {"Alex", {{48, "Al"}, {64, "ex"}}},
      {"A" + kana + "B", {{48, "A" + kana}, {64, "B"}}},  // the kana after one byte stays whole
      {"ABCDEFGHIJKLMN", {{48, "AB"}, {64, "CD"}, {80, "EF"}, {96, "GH"}, {112, "IJ"}, {128, "KL"}}},
      {"ABCDEFGHIJK" + kana, {{48, "AB"}, {64, "CD"}, {80, "EF"}, {96, "GH"}, {112, "IJ"}, {128, "K"}}},
  };
  for (const Case& c : cases) {
    window.drawn.clear();
    window.SetText(c.text);
    EXPECT_EQ(window.drawn, c.drawn) << c.text;
  }
  window.SetText("ABCDEFGHIJKLMN");
  EXPECT_EQ(window.LeftMargin, 48 + 16 * 6) << "the cursor stays after the last cell shown";
}

TEST_F(NameScene, AnActorTheGameLacksReturnsToTheField) {
  name.ActorId = 40;
  Frame(name);
  EXPECT_EQ(system->Scene, scField);
  EXPECT_FALSE(name.Started);
}

}  // namespace
