// The item and skill windows on the party of a fixture game (built from JSON with the data
// tool): what they list, their colours and costs, and golden pictures of what they show.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "battle/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "graphics/TestPictures.h"
#include "input/MultiInput.h"
#include "platform/Host.h"
#include "support/WorldStandIns.h"
#include "windows/GameWindows.h"

namespace fs = std::filesystem;

namespace {

// Builds tests/fixtures/party_game into the build folder and returns its database file.
fs::path BuildPartyGame() {
  // Reads the JSON fixture from the source tree and writes the built database under the build
  // tree's test-data folder, so building it leaves the sources as they are.
  const fs::path source = fs::path(TORVEL_SOURCE_DIR) / "tests/fixtures/party_game/TORVEL_RT.ldb.json";
  const fs::path folder = fs::path(TORVEL_BINARY_DIR) / "test-data/fixtures/party_game";
  fs::create_directories(folder);
  const fs::path database = folder / "TORVEL_RT.ldb";
  const std::string command = (fs::path(TORVEL_BINARY_DIR) / "bin/torvel-data").string() + " build " + source.string() +
                              " -o " + database.string();
  // A nonzero exit status fails the test and prints the command, but the path is still returned,
  // so the caller's LoadFile runs against whatever file is there.
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return database;
}

// The windows read everything through `context`, so SetUp points it at the graphic, board and
// input before any window is built.
class ItemSkillWindows : public testing::Test {
 protected:
  std::unique_ptr<platform::Host> host = platform::CreateHeadlessHost({});
  TMultiInput input{*host};
  TTesselBoard board{320, 240};
  TLcfSystemGraphic graphic{board};
  TWindowContext context;
  TSTJMBPCWUWX database;
  WorldLinksStandIn worldLinks;
  std::unique_ptr<TLcfgPartyState> state;
  int scene = scMenu;

  void SetUp() override {
    testpics::MakeSystemSheet(graphic.SystemSheet);
    context.SystemGraphic = &graphic;
    context.Board = &board;
    context.Input = &input;
    // Static, so the data tool runs once per test process, on the first SetUp; later tests load
    // the same built file.
    static const fs::path file = BuildPartyGame();
    database.LoadFile(file);
    state = std::make_unique<TLcfgPartyState>();
    // The links are set before NewGame, and the lambda captures `this`, so it reads the fixture's
    // current `scene` each time it is called.
    state->Party.Links.Set(&worldLinks);
    worldLinks.scene = [this] { return scene; };
    state->NewGame();
    TLcfgPartyInfo& party = state->Party;
    // The items are gained out of id order (2, 3, 5, 6, 1), yet the menu test finds the sword (id
    // 1) at index 0 and the potion at index 1.
    party.GainItem(2, 12);  // potions
    party.GainItem(3, 1);   // rope: not usable
    party.GainItem(5, 99);  // ethers
    party.GainItem(6, 3);   // feathers: map only
    party.GainItem(1, 2);   // swords
  }

  TLcfgPlayerItem& Alex() { return state->Players.Get(1); }

  // The window drawn alone on a plain board.
  void Show(TLcfWindow& window) {
    // The whole board is filled with one colour first, so a golden picture holds only this window
    // over a known background and nothing drawn earlier.
    board.FillRect({0, 0, 320, 240}, 0x406080);
    window.Draw();
  }
};

TEST_F(ItemSkillWindows, ItemWindowInTheMenuListsTheInventory) {
  TLcfItemWindow window(context);
  window.Setup(0);
  // Five entries: the rope that cannot be used and the map-only feathers are listed too.
  EXPECT_EQ(window.ItemCount, 5);
  EXPECT_EQ(window.Y, 32);
  EXPECT_EQ(window.Height, 208);
  EXPECT_EQ(window.CurrentItem(), 1);
  EXPECT_EQ(window.Help.Text(),
            "A\x01plain\x01"
            "blade");
  window.SetIndex(1);
  window.Update();
  EXPECT_EQ(window.Help.Text(),
            "Restores\x01"
            "50\x01HP");
  Show(window);
  EXPECT_EQ(testpics::CompareWithGolden(board, "scenes/item_window_menu"), "");
}

TEST_F(ItemSkillWindows, ItemWindowInBattleListsTheActorsItems) {
  scene = scBattle;
  TLcfItemWindow window(context);
  // In battle the window is the short 80-pixel band at Y 160; with the gauge battle type and
  // compact windows it moves to Y 76 with height 68.
  window.Setup(1);
  EXPECT_EQ(window.Y, 160);
  EXPECT_EQ(window.Height, 80);
  EXPECT_EQ(window.ItemCount, 5);
  // The fifth entry in id order 1, 2, 3, 5, 6 is item 6, the feathers, held 3 times.
  EXPECT_EQ(window.CountAt(4), 3);
  LcfBattle->BattleType = TLcfBattle::bkGauge;
  LcfBattle->CompactWindows = 1;
  window.Setup(1);
  EXPECT_EQ(window.Y, 64 + 12);
  EXPECT_EQ(window.Height, 68);
  // Losing every held item empties the list: no cursor (Index -1), no current item (0) and no help
  // text.
  state->Party.LoseItem(1, 2);
  state->Party.LoseItem(2, 12);
  state->Party.LoseItem(3, 1);
  state->Party.LoseItem(5, 99);
  state->Party.LoseItem(6, 3);
  window.Setup(1);
  EXPECT_EQ(window.ItemCount, 0);
  EXPECT_EQ(window.Index, -1);
  EXPECT_EQ(window.CurrentItem(), 0);
  EXPECT_EQ(window.Help.Text(), "");
}

TEST_F(ItemSkillWindows, SkillWindowInTheMenu) {
  TLcfgPlayerItem& alex = Alex();
  // The fixture's three skills; learning skill 4 then makes four lines in the menu.
  ASSERT_EQ(alex.Skills, (std::vector<uint16_t>{1, 2, 3}));
  alex.LearnSkill(4);
  alex.Hp = 20;  // low HP shows in colour 4
  TLcfSkillWindow window(context);
  window.Setup(1, 0);
  EXPECT_EQ(window.ItemCount, 4);
  EXPECT_EQ(window.Y, 64);
  EXPECT_EQ(window.Help.Text(),
            "Restores\x01"
            "50\x01HP");
  Show(window);
  EXPECT_EQ(testpics::CompareWithGolden(board, "scenes/skill_window_menu"), "");
}

TEST_F(ItemSkillWindows, SkillWindowInBattleShowsHalvedCostsAndPoints) {
  scene = scBattle;
  TLcfgPlayerItem& alex = Alex();
  ASSERT_EQ(alex.EquipmentAt(4), 4);  // the quiet ring halves costs
  TLcfSkillWindow window(context);
  window.Setup(1, 1);
  // Only the fixture's three skills here, since this test learns none.
  EXPECT_EQ(window.ItemCount, 3);
  EXPECT_EQ(window.PointWindow.Y, 136);
  Show(window);
  EXPECT_EQ(testpics::CompareWithGolden(board, "scenes/skill_window_battle"), "");
}

}  // namespace
