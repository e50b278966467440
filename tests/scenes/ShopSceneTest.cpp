// The shop: the price and count rules, buying and selling with their gold, inventory, sounds and
// result byte, the choices it refuses, and the equipment marks over the party, with golden
// pictures of what the player sees.
#include <climits>

#include "scenes/LS_Shop.h"
#include "scenes/SceneHarness.h"

namespace {

using scenetest::SceneTest;
using Sounds = std::vector<std::string>;

const std::string kShopGame = std::string(R"({"format": "database",
 "LcfPlayer": [
  {"Id": 1, "Name": "Alex", "CharSetName": "hero", "CharSetIndex": 0, "InitialEquipment": [1, 0, 0, 0, 0]},
  {"Id": 2, "Name": "Brina", "CharSetName": "hero", "CharSetIndex": 1, "TwoWeapons": 1}],
 "LcfItem": [
  {"Id": 1, "Name": "Sword", "Description": "A plain blade", "Type": 1, "Price": 100, "AttackBonus": 10},
  {"Id": 2, "Name": "Potion", "Description": "Restores 50 HP", "Type": 6, "Price": 25, "HpAmount": 50},
  {"Id": 3, "Name": "Rope", "Description": "Just a rope", "Type": 0, "Price": 0},
  {"Id": 4, "Name": "Long Sword", "Description": "Reaches far", "Type": 1, "Price": 300, "AttackBonus": 20},
  {"Id": 5, "Name": "Buckler", "Description": "A small shield", "Type": 2, "Price": 80, "DefenceBonus": 5},
  {"Id": 6, "Name": "Rusty Sword", "Description": "Better than nothing", "Type": 1, "Price": 10,
   "AttackBonus": 2, "Actors": [1, 0]}],
 "LcfVocabulary": {"Term92": "Held", "Term93": "Worn", "Term95": "G",
  "Shop0Text1": "Welcome!", "Shop0Text2": "Anything else?", "Shop0Text3": "Buy", "Shop0Text4": "Sell",
  "Shop0Text5": "Leave", "Shop0Text6": "What will you buy?", "Shop0Text7": "How many?",
  "Shop0Text8": "Thank you!", "Shop0Text9": "What will you sell?", "Shop0Text10": "How many?",
  "Shop0Text11": "A fair deal."},
 "LcfSystem": {"PartyCount": 2, "Party": [1, 2], )") +
                              scenetest::kSystemSounds + "}}";

constexpr int kSword = 1, kPotion = 2, kRope = 3, kLongSword = 4, kBuckler = 5, kRustySword = 6;

// Two walking characters: every direction row and walking frame in its own colours, index 0
// around them.
void WriteHeroSheet(const std::string& path) {
  scenetest::WritePicture(path, 288, 256, [](int x, int y) {
    const int character = x / 72 + 4 * (y / 128);
    const int direction = y % 128 / 32, frame = x % 72 / 24;
    const int cx = x % 24, cy = y % 32;
    if (cy >= 4 && cy < 12 && cx >= 8 && cx < 16) return 20 + character;                   // head
    if (cy >= 12 && cy < 24 && cx >= 6 && cx < 18) return 40 + 8 * direction + character;  // body
    const int leg = 2 * frame;
    if (cy >= 24 && cy < 31 && ((cx >= 6 + leg && cx < 9 + leg) || (cx >= 15 - leg && cx < 18 - leg)))
      return 80 + frame;
    return 0;
  });
}

class ShopScene : public SceneTest {
 protected:
  void SetUp() override {
    StartGame(kShopGame);
    WriteHeroSheet(folder.Path() + "CharSet/hero.png");
    shop.ShopResult = &result;
    shop.Goods = {kPotion, kSword, kLongSword, 99, kBuckler, kRustySword, kRope};
    party->Party.Gold = 300;
  }
  TLcfgPlayerItem& Alex() { return party->Players.Get(1); }
  TLcfgPlayerItem& Brina() { return party->Players.Get(2); }
  // Opens the shop: the first frame fades in.
  void Open(int kind = TLcfShopScene::skBuyAndSell) {
    shop.ShopKind = kind;
    system->Scene = scShop;
    Frame(shop);
    recorder.Take();
  }
  // Moves the buy list's cursor onto a good.
  void Highlight(int itemId) {
    while (shop.BuyWindow.CurrentItem() != itemId) Press(shop, ibDown);
    recorder.Take();
  }

  TLcfShopScene shop;
  uint8_t result = 7;
};

TEST(ShopRules, PricesCountsAndCaps) {
  struct Case {
    int gold, price, held, limit;
  } cases[] = {
      {0, 25, 0, 0},                            // no gold: nothing priced above 0
      {0, 0, 0, 99},                            // free goods up to 99
      {50, -5, 0, 99},                          // a price below 1 counts as free
      {250, 100, 0, 2},                         // gold / price
      {1000, 25, 98, 1},                        // room for one more
      {1000, 25, 99, 0},                        // already 99
      {999999, 1, 0, 99},                       // the count cap before the gold
      {999999, INT_MAX, 0, 0}, {-10, 5, 0, 0},  // damaged gold never buys
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShopBuyLimit(c.gold, c.price, c.held), c.limit) << c.gold << " gold, price " << c.price;

  EXPECT_EQ(ShopBuyCost(25, 2), 50);
  EXPECT_EQ(ShopBuyCost(-5, 3), 0);  // a negative price never pays the party
  EXPECT_EQ(ShopBuyCost(INT_MAX, 99), int64_t{INT_MAX} * 99);

  struct Sale {
    int price, unit;
    bool buysBack;
  } sales[] = {{25, 12, true}, {1, 0, true}, {0, 0, false}, {-10, 0, false}, {INT_MAX, INT_MAX / 2, true}};
  for (const Sale& s : sales) {
    EXPECT_EQ(ShopSellUnitPrice(s.price), s.unit) << s.price;
    EXPECT_EQ(ShopBuysBack(s.price), s.buysBack) << s.price;
  }
}

TEST(ShopRules, MessageLinesAreCutBetweenCharacters) {
  const std::string kana = "\x82\xa0", so = "\x83\x5c";  // the second byte of "so" is a backslash
  struct Case {
    std::string text;
    int limit;
    std::string line;
  } cases[] = {
      {"Welcome!", 50, "Welcome!"},
      {"Welcome!", 3, "Wel"},
      {std::string(37, 'a') + kana, 38, std::string(37, 'a')},
      {std::string(36, 'a') + kana + "b", 38, std::string(36, 'a') + kana},
      {so + so, 3, so},
      {kana, 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ShopMessageLine(c.text, c.limit), c.line) << c.text;
}

TEST_F(ShopScene, AMessageFaceMovesTheTextAndNarrowsTheLines) {
  system->FaceName = "faces";
  system->EventMessage = 1;
  Open();
  EXPECT_EQ(shop.TextX, 80);
  EXPECT_EQ(shop.TextWidth, 38);
  EXPECT_EQ(shop.MessageWindow.ItemWidth + 8, 220);
  shop.Reset();
  system->FaceRight = 1;
  Open();
  EXPECT_EQ(shop.TextX, 8) << "a face on the right leaves the text where it was";
  EXPECT_EQ(shop.TextWidth, 38);
}

TEST_F(ShopScene, BuysTwoPotionsAndSellsOne) {
  Open();
  EXPECT_TRUE(shop.Opened);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(shop.Screen, TLcfShopScene::ssChoose);
  EXPECT_EQ(draw.Board.Brightness, 100);
  EXPECT_EQ(testpics::CompareWithGolden(draw.Board, "shop/choose"), "");

  Press(shop, ibDecision);  // Buy
  ASSERT_EQ(shop.Screen, TLcfShopScene::ssBuyList);
  EXPECT_EQ(shop.BuyWindow.ItemCount, 6) << "the good beyond the item table is left off";
  EXPECT_EQ(shop.HelpWindow.Text(),
            "Restores\x01"
            "50\x01HP");
  Press(shop, ibDecision);  // the potion
  ASSERT_EQ(shop.Screen, TLcfShopScene::ssBuyNumber);
  EXPECT_EQ(shop.NumberWindow.Maximum, 12);  // 300 / 25
  Press(shop, ibRight);
  Press(shop, ibUp);    // 12: at most what the gold buys
  Press(shop, ibDown);  // 2
  EXPECT_EQ(shop.NumberWindow.Count, 2);
  EXPECT_EQ(shop.NumberWindow.Total(), 50);
  EXPECT_EQ(recorder.Take(), (Sounds{"decision", "decision", "cursor", "cursor", "cursor"}));
  EXPECT_EQ(testpics::CompareWithGolden(draw.Board, "shop/buy_two_potions"), "");

  Press(shop, ibDecision);
  EXPECT_EQ(party->Party.Gold, 250);
  EXPECT_EQ(party->Party.HeldCount(kPotion), 2);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(shop.Screen, TLcfShopScene::ssBought);
  recorder.Take();
  Press(shop, ibDown);  // the list takes no input while the bought text shows
  EXPECT_EQ(shop.BuyWindow.Index, 0);
  EXPECT_EQ(recorder.Take(), Sounds{});
  Idle(shop, TLcfShopScene::kPauseFrames - 2);
  EXPECT_EQ(shop.Screen, TLcfShopScene::ssBought);
  Press(shop, ibDecision);  // still pausing: taken by nobody
  EXPECT_EQ(shop.Screen, TLcfShopScene::ssBuyList);
  EXPECT_EQ(party->Party.HeldCount(kPotion), 2);

  Press(shop, ibCancel);  // back to the choice, greeted again
  ASSERT_EQ(shop.Screen, TLcfShopScene::ssChoose);
  Press(shop, ibDown);
  Press(shop, ibDecision);  // Sell
  ASSERT_EQ(shop.Screen, TLcfShopScene::ssSellList);
  EXPECT_EQ(shop.SellWindow.CurrentItem(), kPotion);
  Press(shop, ibDecision);
  ASSERT_EQ(shop.Screen, TLcfShopScene::ssSellNumber);
  EXPECT_EQ(shop.NumberWindow.Maximum, 2);
  EXPECT_EQ(testpics::CompareWithGolden(draw.Board, "shop/sell_one_potion"), "");
  Press(shop, ibDecision);
  EXPECT_EQ(party->Party.Gold, 262);  // half of 25, rounded down
  EXPECT_EQ(party->Party.HeldCount(kPotion), 1);
  EXPECT_EQ(shop.Screen, TLcfShopScene::ssSold);
  Idle(shop, TLcfShopScene::kPauseFrames);
  EXPECT_EQ(shop.Screen, TLcfShopScene::ssSellList);

  recorder.Take();
  Press(shop, ibCancel);
  Press(shop, ibCancel);  // leaves
  EXPECT_EQ(recorder.Take(), (Sounds{"cancel", "cancel"}));
  EXPECT_EQ(system->Scene, scField);
  EXPECT_FALSE(shop.Opened);
  EXPECT_EQ(draw.Board.Brightness, 0);
}

TEST_F(ShopScene, RefusedChoicesPlayTheBuzzerAndChangeNothing) {
  party->Party.Gold = 0;
  party->Party.GainItem(kSword, 99);
  Open(TLcfShopScene::skBuyOnly);
  ASSERT_EQ(shop.Screen, TLcfShopScene::ssBuyList);
  EXPECT_EQ(result, 1);
  Press(shop, ibDecision);  // the potion, without gold
  EXPECT_EQ(recorder.Take(), Sounds{"buzzer"});
  Highlight(kSword);
  Press(shop, ibDecision);  // 99 held
  EXPECT_EQ(recorder.Take(), Sounds{"buzzer"});
  EXPECT_EQ(shop.Screen, TLcfShopScene::ssBuyList);

  Highlight(kRope);  // free: up to 99 with no gold
  Press(shop, ibDecision);
  ASSERT_EQ(shop.Screen, TLcfShopScene::ssBuyNumber);
  EXPECT_EQ(shop.NumberWindow.Maximum, 99);
  Press(shop, ibCancel);
  EXPECT_EQ(shop.Screen, TLcfShopScene::ssBuyList);
  EXPECT_EQ(shop.BuyWindow.CurrentItem(), kRope) << "the cursor stays on the good";

  party->Party.Gold = 1000;
  party->Party.LoseItem(kSword, 1);  // 98 held: room for one
  Highlight(kSword);
  Press(shop, ibDecision);
  ASSERT_EQ(shop.Screen, TLcfShopScene::ssBuyNumber);
  EXPECT_EQ(shop.NumberWindow.Maximum, 1);
  Press(shop, ibUp);
  EXPECT_EQ(shop.NumberWindow.Count, 1);
  recorder.Take();
  Press(shop, ibCancel);
  Press(shop, ibCancel);  // a buy-only shop leaves from its list
  EXPECT_EQ(system->Scene, scField);
  EXPECT_EQ(result, 1) << "leaving without trading keeps the result";
  EXPECT_EQ(party->Party.Gold, 1000);
}

TEST_F(ShopScene, SellsOnlyPricedItemsAndKeepsGoldAtItsCap) {
  party->Party.GainItem(kRope, 3);
  party->Party.GainItem(kLongSword, 2);
  party->Party.Gold = TLcfgPartyInfo::kMaxGold - 100;
  Open(TLcfShopScene::skSellOnly);
  ASSERT_EQ(shop.Screen, TLcfShopScene::ssSellList);
  ASSERT_EQ(shop.SellWindow.CurrentItem(), kRope);
  Press(shop, ibDecision);
  EXPECT_EQ(recorder.Take(), (Sounds{"buzzer"}));
  Press(shop, ibRight);
  ASSERT_EQ(shop.SellWindow.CurrentItem(), kLongSword);
  Press(shop, ibDecision);
  Press(shop, ibRight);
  EXPECT_EQ(shop.NumberWindow.Total(), 300);
  Press(shop, ibDecision);
  EXPECT_EQ(party->Party.Gold, TLcfgPartyInfo::kMaxGold);
  EXPECT_EQ(party->Party.HeldCount(kLongSword), 0);
  EXPECT_EQ(result, 0);
  Idle(shop, TLcfShopScene::kPauseFrames);
  Press(shop, ibCancel);
  EXPECT_EQ(system->Scene, scField);
}

TEST_F(ShopScene, EquipmentMarksCompareThePartysStrength) {
  // Alex wears the sword; Brina holds two weapons and wears nothing.
  struct Case {
    int item;
    TLcfShopScene::TEquipMark alex, brina;
  } cases[] = {
      {kSword, TLcfShopScene::emWorn, TLcfShopScene::emStronger},
      {kLongSword, TLcfShopScene::emStronger, TLcfShopScene::emStronger},
      {kRustySword, TLcfShopScene::emWeaker, TLcfShopScene::emNone},  // Brina may not use it
      {kBuckler, TLcfShopScene::emStronger, TLcfShopScene::emNone},   // no shield with two weapons
      {kPotion, TLcfShopScene::emNone, TLcfShopScene::emNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TLcfShopScene::EquipMarkFor(Alex(), c.item), c.alex) << c.item;
    EXPECT_EQ(TLcfShopScene::EquipMarkFor(Brina(), c.item), c.brina) << c.item;
  }
  // A second weapon that beats the first counts as stronger for a two-weapon member.
  Brina().SetEquipmentRaw(0, kLongSword);
  Brina().SetEquipmentRaw(1, kRustySword);
  EXPECT_EQ(TLcfShopScene::EquipMarkFor(Brina(), kSword), TLcfShopScene::emStronger);
  // The trials leave the equipment as it was.
  EXPECT_EQ(Alex().EquipmentAt(0), kSword);
  EXPECT_EQ(Brina().EquipmentAt(0), kLongSword);
  EXPECT_EQ(Brina().EquipmentAt(1), kRustySword);
  Brina().SetEquipmentRaw(0, 0);
  Brina().SetEquipmentRaw(1, 0);

  Open();
  Press(shop, ibDecision);
  Highlight(kLongSword);
  EXPECT_EQ(testpics::CompareWithGolden(draw.Board, "shop/marks_long_sword"), "");
  Highlight(kRustySword);
  EXPECT_EQ(testpics::CompareWithGolden(draw.Board, "shop/marks_rusty_sword"), "");
}

}  // namespace
