// The party menu driven frame by frame with scripted buttons: the commands and what forbids them,
// items and skills used outside battle, equipment with its preview, rows, the party order, the
// status view, the wait setting, teleports, switch items and quitting, with golden pictures of
// the screens the player sees.
#include "graphics/TesselDraw.h"
#include "scenes/LS_Menu.h"
#include "scenes/SceneHarness.h"
#include "world/LGD_Teleport.h"

namespace {

using scenetest::SceneTest;
using Sounds = std::vector<std::string>;

// Two actors in a party of two; Alex starts with the sword (id 1) as equipment entry 0 and the
// iron mask (id 9) as entry 3, which the equipment and cost tests rely on. The appended sounds
// close the LcfSystem object before the final "}}".
const std::string kMenuGame = std::string(R"json({"format": "database",
 "LcfPlayer": [
  {"Id": 1, "Name": "Alex", "Title": "Hero", "FaceName": "faces", "FaceIndex": 0, "InitialLevel": 5,
   "Learning": [{"Id": 1, "Level": 1, "SkillId": 1}, {"Id": 2, "Level": 1, "SkillId": 2}],
   "InitialEquipment": [1, 0, 0, 9, 0]},
  {"Id": 2, "Name": "Brina", "Title": "Mage", "FaceName": "faces", "FaceIndex": 1, "InitialLevel": 3}],
 "LcfSkill": [
  {"Id": 1, "Name": "Heal", "Description": "Restores HP", "MpCost": 5, "Scope": 3, "AffectsHp": 1,
   "Power": 30, "Variance": 0, "MagicalRate": 0, "AnimationId": 1},
  {"Id": 2, "Name": "Warp", "Description": "Back to a town", "Type": 1, "MpCost": 8,
   "Sound": {"Name": "warp"}},
  {"Id": 3, "Name": "Drain", "MpCostInPercent": 1, "MpPercent": 50, "Scope": 2, "AffectsMp": 1},
  {"Id": 4, "Name": "Surge", "MpCostInPercent": 1, "MpPercent": 150, "Scope": 2, "AffectsMp": 1}],
 "LcfItem": [
  {"Id": 1, "Name": "Sword", "Description": "A plain blade", "Type": 1, "AttackBonus": 10},
  {"Id": 2, "Name": "Long Sword", "Description": "Reaches far", "Type": 1, "AttackBonus": 25},
  {"Id": 3, "Name": "Potion", "Description": "Restores 50 HP", "Type": 6, "HpAmount": 50},
  {"Id": 4, "Name": "Phoenix", "Description": "Revives", "Type": 6, "HpPercent": 50, "DeadOnly": 1,
   "States": [1]},
  {"Id": 5, "Name": "Tome", "Description": "Teaches Heal", "Type": 7, "SkillId": 1},
  {"Id": 6, "Name": "Seed", "Description": "Makes strong", "Type": 8, "AttackGain": 3},
  {"Id": 7, "Name": "Lamp", "Description": "Lights up", "Type": 10, "SwitchId": 5},
  {"Id": 8, "Name": "Dagger", "Description": "Short", "Type": 1, "AttackBonus": 4},
  {"Id": 9, "Name": "Iron Mask", "Description": "Cannot come off", "Type": 4, "DefenceBonus": 2,
   "Cursed": 1}],
 "LcfStatus": [{"Id": 1, "Name": "Dead", "Color": 2, "Priority": 100}],
 "LcfAnimation": [{"Id": 1, "Name": "Sparkle",
   "Timings": [{"Id": 1, "Sound": {"Name": "(OFF)"}}, {"Id": 2, "Sound": {"Name": "sparkle"}}]}],
 "LcfVocabulary": {"Term92": "Held", "Term95": "G", "Term106": "Item", "Term107": "Skill",
  "Term108": "Equip", "Term110": "Save", "Term112": "Quit", "Term118": "Status", "Term119": "Row",
  "Term120": "Order", "Term121": "Wait On", "Term122": "Wait Off", "Term123": "Level", "Term124": "HP",
  "Term125": "MP", "Term126": "Normal", "Term127": "Exp", "Term128": "L", "Term129": "H",
  "Term130": "M", "Term131": "Cost", "Term132": "Attack", "Term133": "Defence", "Term134": "Spirit",
  "Term135": "Agility", "Term136": "Weapon", "Term137": "Shield", "Term138": "Armour",
  "Term139": "Helmet", "Term140": "Other", "Term151": "Quit the game?", "Term152": "Yes",
  "Term153": "No"},
 "LcfSystem": {"PartyCount": 2, "Party": [1, 2], "MenuCommandCount": 8, "MenuCommands": [1, 2, 3, 4, 5, 6, 7, 8],
  "ItemSound": {"Name": "item"}, )json") +
                              scenetest::kSystemSounds + "}}";

// These ids match the "Id" fields of kMenuGame's items and skills.
constexpr int kSword = 1, kLongSword = 2, kPotion = 3, kPhoenix = 4, kTome = 5, kSeed = 6, kLamp = 7, kDagger = 8,
              kIronMask = 9;
constexpr int kHeal = 1, kWarp = 2, kDrain = 3, kSurge = 4;
// Command lines of the fixture's menu.
enum : int { kItemLine, kSkillLine, kEquipLine, kSaveLine, kStatusLine, kRowLine, kOrderLine, kWaitLine, kQuitLine };

// The face picture is written into the game folder before StartGame, then the inventory is filled
// and the scene set to the menu.
class MenuScene : public SceneTest {
 protected:
  void SetUp() override {
    // Two faces: a bright disc and a dark one, both with a keyed corner.
    scenetest::WritePicture(folder.Path() + "FaceSet/faces.png", 96, 48, [](int x, int y) {
      // cx and cy are offsets from the centre of each 48-pixel face cell; points farther than 22
      // pixels out return 0.
      const int cx = x % 48 - 24, cy = y - 24;
      if (cx * cx + cy * cy > 22 * 22) return 0;
      // Left face: 40 plus (cx + cy + 48) / 12, so the centre gives 40 + 4 = 44 and the whole disc
      // stays within 40 to 47; right face: 120 plus the low three bits of cx * cy, within 120 to
      // 127.
      return x < 48 ? 40 + (cx + cy + 48) / 12 : 120 + (cx * cy & 7);
    });
    StartGame(kMenuGame);
    // The phoenix is left out here; the item-rules test gains it itself.
    party->Party.GainItem(kPotion, 3);
    party->Party.GainItem(kTome, 1);
    party->Party.GainItem(kSeed, 2);
    party->Party.GainItem(kLamp, 1);
    party->Party.GainItem(kLongSword, 1);
    party->Party.GainItem(kDagger, 2);
    party->Party.Gold = 1234;
    system->Scene = scMenu;
  }
  void TearDown() override {
    // A test points this global at a teleport list local to it, so it is cleared before that
    // object is gone.
    TeleportTargets = nullptr;
    SceneTest::TearDown();
  }
  TLcfgPlayerItem& Alex() { return party->Players.Get(1); }
  TLcfgPlayerItem& Brina() { return party->Players.Get(2); }
  // One frame opens the menu; its sounds are then taken away so later checks see only what the
  // test's own presses make.
  void Open() {
    Frame(menu);
    recorder.Take();
  }
  // Moves the command cursor with Down and presses the decision key on it.
  void Choose(int line) {
    while (menu.CommandWindow.Index != line) Press(menu, ibDown);
    Press(menu, ibDecision);
  }
  // Opens the item list and picks the item (decision on it).
  void PickItem(int itemId) {
    Choose(kItemLine);
    // A failed ASSERT inside this void helper returns from the helper only; the calling test
    // carries on.
    ASSERT_EQ(menu.Screen, TLcfMenuScene::msItemList);
    int index = 0;
    while (menu.ItemWindow.ItemAt(index) != itemId) ++index;
    // The cursor is placed directly and the sounds so far are dropped, so the decision press's
    // sound is recorded alone.
    menu.ItemWindow.SetIndex(index);
    recorder.Take();
    Press(menu, ibDecision);
  }
  // On the target screen: the cursor onto a member, then the decision key.
  void UseOn(int member) {
    while (menu.TargetWindow.Index != member) Press(menu, ibDown);
    recorder.Take();
    Press(menu, ibDecision);
  }
  // Adjusts the bonus by the difference: with a max HP of 80, a target of 100 adds 20.
  void MakeMaxHp(TLcfgPlayerItem& actor, int maxHp) { actor.MaxHpBonus += maxHp - actor.MaxHp(); }

  TLcfMenuScene menu;
};

TEST_F(MenuScene, MainScreenShowsTheCommandsAndTheParty) {
  Alex().Hp = 7;
  Brina().Row = 1;
  Open();
  EXPECT_TRUE(menu.Opened);
  EXPECT_EQ(menu.Screen, TLcfMenuScene::msMain);
  EXPECT_EQ(draw.Board.Brightness, 100);
  // The eight commands of the fixture plus the quit line; the height is 16 * 8 + 32 = 160 pixels.
  EXPECT_EQ(menu.CommandWindow.ItemCount, 9);
  EXPECT_EQ(menu.CommandWindow.Height, 16 * 8 + 32);
  EXPECT_EQ(testpics::CompareWithGolden(draw.Board, "menu/main"), "");

  Press(menu, ibCancel);
  EXPECT_EQ(recorder.Take(), Sounds{"cancel"});
  EXPECT_EQ(system->Scene, scField);
  EXPECT_FALSE(menu.Opened);
}

TEST_F(MenuScene, PermissionsOfTheCommands) {
  using C = TLcfMenuCommandWindow;
  struct Case {
    const char* what;
    int members;
    bool saveAllowed;
    // Item, skill, equipment, save, status, row, order, wait.
    std::array<bool, 8> enabled;
  } cases[] = {
      {"two members", 2, true, {true, true, true, true, true, true, true, true}},
      {"saving forbidden", 2, false, {true, true, true, false, true, true, true, true}},
      {"one member", 1, true, {true, true, true, true, true, true, false, true}},
      {"no party", 0, true, {false, false, false, true, false, false, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The member list is rewritten directly for each case, so no menu frames are needed between
    // cases.
    party->Party.Members.clear();
    for (int id = 1; id <= c.members; ++id) party->Party.Members.push_back(static_cast<uint16_t>(id));
    system->SaveAllowed = c.saveAllowed;
    for (int command = C::mcItem; command <= C::mcWait; ++command)
      EXPECT_EQ(C::CommandEnabled(command), c.enabled[static_cast<size_t>(command - 1)]) << "command " << command;
  }

  // A forbidden command only buzzes: here saving and the order of a party of one.
  system->SaveAllowed = 0;
  party->Party.Members = {1};
  Open();
  Choose(kSaveLine);
  Choose(kOrderLine);
  // The save line is 3 from the top: three cursor sounds, then the buzzer; from there the order
  // line (6) is three more steps and another buzzer.
  EXPECT_EQ(recorder.Take(), (Sounds{"cursor", "cursor", "cursor", "buzzer", "cursor", "cursor", "cursor", "buzzer"}));
  EXPECT_EQ(menu.Screen, TLcfMenuScene::msMain);
  EXPECT_EQ(system->Scene, scMenu);

  system->SaveAllowed = 1;
  bool toldSaveScene = false;
  // The menu reports the save choice through this hook instead of opening a save screen itself.
  menu.OpenSaveScreen = [&] { toldSaveScene = true; };
  Choose(kSaveLine);
  EXPECT_TRUE(toldSaveScene);
  EXPECT_EQ(system->Scene, scSaveFile);
  EXPECT_FALSE(menu.Opened);

  // Back from saving, the menu opens afresh: the cursor on the first command, not on save.
  system->Scene = scMenu;
  bool saveReturned = true;
  // std::exchange returns true once and false afterwards, so the test can tell the menu took the
  // report.
  menu.TakeSaveReturn = [&saveReturned] { return std::exchange(saveReturned, false); };
  menu.CommandWindow.Index = kSaveLine;
  Open();
  EXPECT_EQ(menu.CommandWindow.Index, 0);
  EXPECT_FALSE(saveReturned) << "the report is taken";
}

// The potion gives 50 HP: Brina goes from 5 to 55, or to her max HP if that is lower.
TEST_F(MenuScene, PotionHealsTheChosenMemberAndRefusesAFullOne) {
  Brina().Hp = 5;
  Open();
  PickItem(kPotion);
  ASSERT_EQ(menu.Screen, TLcfMenuScene::msItemTarget);
  EXPECT_EQ(menu.UsedItem, kPotion);
  UseOn(1);
  EXPECT_EQ(Brina().Hp, std::min(55, Brina().MaxHp()));
  EXPECT_EQ(party->Party.HeldCount(kPotion), 2);
  EXPECT_EQ(recorder.Take(), Sounds{"item"});
  EXPECT_EQ(testpics::CompareWithGolden(draw.Board, "menu/potion_target"), "");

  UseOn(0);  // Alex is unhurt: nothing to heal
  EXPECT_EQ(recorder.Take(), Sounds{"buzzer"});
  EXPECT_EQ(party->Party.HeldCount(kPotion), 2);

  Press(menu, ibCancel);
  EXPECT_EQ(menu.Screen, TLcfMenuScene::msItemList);
  EXPECT_EQ(menu.ItemWindow.CurrentItem(), kPotion) << "the list comes back with its cursor";
}

TEST_F(MenuScene, ItemsOnMembersTakeEffectOnlyWhereTheRulesAllow) {
  // With max HP 100, the phoenix's 50 percent is 50 HP.
  MakeMaxHp(Alex(), 100);
  struct Case {
    const char* what;
    int item;
    bool aliveTarget;
    bool knowsHeal;
    bool takes;
  } cases[] = {
      {"revival of a dead member", kPhoenix, false, false, true},
      {"revival of a living member", kPhoenix, true, false, false},
      {"seed on a living member", kSeed, true, false, true},
      {"seed on a dead member", kSeed, false, false, false},
      {"book of an unknown skill", kTome, true, false, true},
      {"book of a known skill", kTome, true, true, false},
  };
  party->Party.GainItem(kPhoenix, 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TLcfgPlayerItem& alex = Alex();
    // Each case starts from a full, living Alex; state 1, the fixture's Dead state, is added back
    // only for the dead-target cases.
    alex.Hp = alex.MaxHp();
    alex.RemoveState(1);
    if (!c.aliveTarget) alex.AddState(1);
    if (c.knowsHeal) {
      alex.LearnSkill(kHeal);
    } else {
      alex.ForgetSkill(kHeal);
    }
    // Taken before the item is used, so the seed's gain of 3 can be checked against it.
    const int attack = alex.Attack();
    party->Party.GainItem(c.item, 1);
    const int held = party->Party.HeldCount(c.item);
    system->Scene = scMenu;
    Open();
    PickItem(c.item);
    ASSERT_EQ(menu.Screen, TLcfMenuScene::msItemTarget);
    UseOn(0);
    EXPECT_EQ(recorder.Take(), Sounds{c.takes ? "item" : "buzzer"});
    EXPECT_EQ(party->Party.HeldCount(c.item), c.takes ? held - 1 : held);
    if (c.item == kPhoenix && c.takes) {
      EXPECT_EQ(alex.Hp, 50) << "1 from the revival, then 49";
    } else if (c.item == kSeed) {
      EXPECT_EQ(alex.Attack(), c.takes ? attack + 3 : attack);
    } else if (c.item == kTome) {
      EXPECT_TRUE(alex.HasSkill(kHeal));
    }
    // Resets the menu so the next case opens it from the main screen.
    menu.Reset();
  }
}

TEST_F(MenuScene, EquipmentPreviewsCancelsAndEquips) {
  Open();
  const int attack = Alex().Attack();
  Choose(kEquipLine);
  ASSERT_TRUE(menu.StatusWindow.Active);
  Press(menu, ibDecision);  // Alex
  ASSERT_EQ(menu.Screen, TLcfMenuScene::msEquipment);
  EXPECT_EQ(menu.EquipWindow.Help.Text(),
            "A\x01plain\x01"
            "blade");
  Press(menu, ibDecision);  // the weapon slot
  ASSERT_TRUE(menu.EquipWindow.ChoosingItem());
  EXPECT_EQ(menu.EquipWindow.ItemCount, 3) << "long sword, dagger and the empty line";
  Press(menu, ibRight);  // the dagger
  EXPECT_EQ(menu.EquipWindow.ItemAt(menu.EquipWindow.Index), kDagger);
  Press(menu, ibLeft);  // back onto the long sword
  EXPECT_EQ(testpics::CompareWithGolden(draw.Board, "menu/equip_preview"), "");
  EXPECT_EQ(Alex().EquipmentAt(0), kSword) << "the preview never changes the equipment";
  EXPECT_EQ(Alex().Attack(), attack);

  recorder.Take();
  Press(menu, ibCancel);
  EXPECT_FALSE(menu.EquipWindow.ChoosingItem());
  EXPECT_EQ(Alex().EquipmentAt(0), kSword);
  Press(menu, ibDecision);
  Press(menu, ibDecision);  // the long sword
  EXPECT_EQ(Alex().EquipmentAt(0), kLongSword);
  // The long sword's bonus of 25 replaces the sword's 10: 25 - 10 = 15.
  EXPECT_EQ(Alex().Attack(), attack + 15);
  // The removed sword goes back into the inventory (none were held before), and the only long
  // sword leaves it.
  EXPECT_EQ(party->Party.HeldCount(kSword), 1);
  EXPECT_EQ(party->Party.HeldCount(kLongSword), 0);
  // Cancel on the item list, decision on the weapon slot, decision on the long sword.
  EXPECT_EQ(recorder.Take(), (Sounds{"cancel", "decision", "decision"}));

  // The cursed mask cannot come off.
  Press(menu, ibDown, 3);
  recorder.Take();
  Press(menu, ibDecision);
  EXPECT_EQ(recorder.Take(), Sounds{"buzzer"});
  EXPECT_FALSE(menu.EquipWindow.ChoosingItem());

  Press(menu, ibRight);  // on to Brina
  EXPECT_EQ(menu.ChosenActor, 1);
  EXPECT_EQ(menu.EquipWindow.Slots.Index, 0);
  Press(menu, ibCancel);
  EXPECT_EQ(menu.Screen, TLcfMenuScene::msMain);
  EXPECT_TRUE(menu.StatusWindow.Active);
  EXPECT_EQ(menu.StatusWindow.Index, 1);
}

// Heal has power 30 and variance 0, so Brina goes from 1 to 31 HP, and its MP cost of 5 takes Alex
// from 20 to 15.
TEST_F(MenuScene, HealSkillPaysItsCostAndPlaysItsAnimationSound) {
  Alex().Mp = 20;
  Brina().Hp = 1;
  Open();
  Choose(kSkillLine);
  Press(menu, ibDecision);  // Alex
  ASSERT_EQ(menu.Screen, TLcfMenuScene::msSkillList);
  recorder.Take();
  Press(menu, ibDecision);  // Heal
  ASSERT_EQ(menu.Screen, TLcfMenuScene::msSkillTarget);
  EXPECT_EQ(menu.UsedSkill, kHeal);
  UseOn(1);
  EXPECT_EQ(Brina().Hp, std::min(31, Brina().MaxHp()));
  EXPECT_EQ(Alex().Mp, 15);
  // The animation's first timing sound is "(OFF)", so the second timing's sound is the one played.
  EXPECT_EQ(recorder.Take(), Sounds{"sparkle"}) << "the first timing sound that is not silent";

  // 4 MP is less than Heal's cost of 5.
  Alex().Mp = 4;
  UseOn(1);
  EXPECT_EQ(recorder.Take(), Sounds{"buzzer"}) << "too little MP";
  EXPECT_EQ(Alex().Mp, 4);
}

TEST_F(MenuScene, SkillCostsShowWhatTheUserPays) {
  TLcfgPlayerItem& alex = Alex();
  // Max MP becomes exactly 40, so Drain's 50 percent costs 20 and Surge's 150 percent costs 60.
  alex.MaxMpBonus += 40 - alex.MaxMp();
  struct Case {
    int skill;
    bool halved;
    int x;
    const char* text;
  } cases[] = {
      {kHeal, false, 110, "  5"},  {kHeal, true, 110, "  3"},   // a fixed cost of 5 halved costs 3
      {kDrain, false, 110, "20"},  {kDrain, true, 110, "10"},   // 50% of 40 MP, without a percent sign
      {kSurge, false, 104, " 60"}, {kSurge, true, 104, " 30"},  // 150%
  };
  for (const Case& c : cases) {
    // Alex wears the iron mask: its half-cost flag decides.
    LcfItem->Get(kIronMask).HalfMpCost = c.halved;
    const TSkillCostText shown = SkillCostText(alex, c.skill);
    EXPECT_EQ(shown.X, c.x) << c.skill;
    EXPECT_EQ(shown.Text, c.text) << c.skill;
    // std::stoi skips the leading spaces of the shown figure, so "  3" compares as 3.
    EXPECT_EQ(alex.SkillMpCost(LcfSkill->Get(c.skill)), std::stoi(c.text)) << "the figure is what is taken";
  }
}

TEST_F(MenuScene, TeleportSkillMovesThePartyToTheChosenTown) {
  TLcfgTeleport teleports;
  teleports.SetTarget(3, 5, 6, false, 0);
  teleports.SetTarget(8, 1, 2, false, 0);
  TeleportTargets = &teleports;
  worldLinks.teleportEntries = [&] { return teleports.Count(); };
  std::vector<int> arrivals;
  // Each arrival is recorded as map * 100 + x * 10 + y: the target set with (8, 1, 2) gives 812.
  menu.TeleportParty = [&](const TLcfgTeleportItem& to) { arrivals.push_back(to.MapId * 100 + to.X * 10 + to.Y); };
  Alex().Mp = 20;
  Open();
  Choose(kSkillLine);
  Press(menu, ibDecision);  // Alex
  Press(menu, ibRight);     // Warp
  recorder.Take();
  Press(menu, ibDecision);
  ASSERT_EQ(menu.Screen, TLcfMenuScene::msTeleport);
  EXPECT_EQ(menu.TeleportWindow.ItemCount, 2);
  Press(menu, ibRight);
  Press(menu, ibDecision);
  EXPECT_EQ(arrivals, std::vector<int>{812});
  // Warp costs 8 MP: 20 - 8 = 12.
  EXPECT_EQ(Alex().Mp, 12);
  // Decision on Warp, the cursor moved to the second town, then the skill's own sound.
  EXPECT_EQ(recorder.Take(), (Sounds{"decision", "cursor", "warp"}));
  EXPECT_EQ(system->Scene, scField);

  // Without a second destination the skill cannot be used.
  teleports.RemoveTarget(3);
  teleports.RemoveTarget(8);
  system->Scene = scMenu;
  Open();
  Choose(kSkillLine);
  Press(menu, ibDecision);
  Press(menu, ibRight);
  recorder.Take();
  Press(menu, ibDecision);
  EXPECT_EQ(recorder.Take(), Sounds{"buzzer"});
  EXPECT_EQ(menu.Screen, TLcfMenuScene::msSkillList);
}

TEST_F(MenuScene, SwitchItemTurnsItsSwitchOnAndClosesTheMenu) {
  int refreshes = 0;
  // Counts page refreshes; turning on the lamp's switch 5 makes exactly one.
  worldLinks.refreshPages = [&] { ++refreshes; };
  Open();
  PickItem(kLamp);
  EXPECT_TRUE(system->GetSwitch(5));
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(party->Party.HeldCount(kLamp), 0);
  EXPECT_EQ(system->Scene, scField);
}

TEST_F(MenuScene, RowsFlipButTheLastFrontMemberStays) {
  Open();
  Choose(kRowLine);
  // Alex's row and battle row both change, and the menu goes back to the command window.
  Press(menu, ibDecision);  // Alex to the back
  EXPECT_EQ(Alex().Row, 1);
  EXPECT_EQ(Alex().BattleRow, 1);
  EXPECT_TRUE(menu.CommandWindow.Active);
  Press(menu, ibDecision);  // Row again
  Press(menu, ibDown);
  // Brina is then the only member in front, so her row stays 0.
  Press(menu, ibDecision);  // Brina is the only one in front
  EXPECT_EQ(Brina().Row, 0);
  Press(menu, ibDecision);
  Press(menu, ibDecision);  // Alex comes forward
  EXPECT_EQ(Alex().Row, 0);
}

TEST_F(MenuScene, OrderIsChosenOneByOneAndConfirmed) {
  int heroRefreshes = 0;
  worldLinks.refreshHeroGraphic = [&] { ++heroRefreshes; };
  Open();
  Choose(kOrderLine);
  ASSERT_EQ(menu.Screen, TLcfMenuScene::msOrder);
  Press(menu, ibDown);
  Press(menu, ibDecision);  // Brina first
  recorder.Take();
  // A member already chosen leaves an empty line, and choosing it only buzzes.
  Press(menu, ibDecision);  // her line is empty now
  EXPECT_EQ(recorder.Take(), Sounds{"buzzer"});
  Press(menu, ibCancel);  // undo
  EXPECT_TRUE(menu.SortWindow.Chosen.empty());
  Press(menu, ibDecision);  // Brina again
  Press(menu, ibUp);
  Press(menu, ibDecision);  // then Alex
  ASSERT_TRUE(menu.SortWindow.ChoiceWindow.HasImage());
  EXPECT_EQ(testpics::CompareWithGolden(draw.Board, "menu/order_confirm"), "");
  Press(menu, ibDecision);  // Confirm
  // The chosen order becomes the party order, and the hero's graphic is refreshed once for the new
  // leader.
  EXPECT_EQ(party->Party.Members, (std::vector<uint16_t>{2, 1}));
  EXPECT_EQ(heroRefreshes, 1);
  EXPECT_EQ(menu.Screen, TLcfMenuScene::msMain);
}

TEST_F(MenuScene, StatusViewWaitSettingAndQuitting) {
  Open();
  Choose(kStatusLine);
  Press(menu, ibDecision);
  ASSERT_EQ(menu.Screen, TLcfMenuScene::msStatus);
  EXPECT_EQ(menu.GoldWindow.Width, 124);
  EXPECT_EQ(testpics::CompareWithGolden(draw.Board, "menu/status"), "");
  Press(menu, ibCancel);
  EXPECT_EQ(menu.Screen, TLcfMenuScene::msMain);

  Press(menu, ibCancel);  // leave the actor choice
  const uint8_t wait = system->WaitMode;
  Choose(kWaitLine);
  // Choosing the wait line flips the setting and stays on the main screen.
  EXPECT_NE(system->WaitMode, wait);
  EXPECT_EQ(menu.Screen, TLcfMenuScene::msMain);

  Choose(kQuitLine);
  ASSERT_EQ(menu.Screen, TLcfMenuScene::msQuit);
  EXPECT_EQ(testpics::CompareWithGolden(draw.Board, "menu/quit"), "");
  Press(menu, ibDown);
  Press(menu, ibDecision);  // No
  EXPECT_EQ(menu.Screen, TLcfMenuScene::msMain);
  Choose(kQuitLine);
  // Confirming quit throws ETesselDrawReset out of the frame, and the menu is left closed.
  EXPECT_THROW(Press(menu, ibDecision), ETesselDrawReset);
  EXPECT_FALSE(menu.Opened);
}

}  // namespace
