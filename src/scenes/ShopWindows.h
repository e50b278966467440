#pragma once
// The shop's own windows: the list of goods for sale with their prices, the inventory to sell
// from, and the window that picks how many pieces to trade. They read the party
// (GamePartyInfo), the item table (LcfItem) and the vocabulary (LcfVocabulary) of the running
// game. The price and count rules they share with the shop scene are free functions here, so
// that they can be checked on their own.

#include <cstdint>
#include <string>
#include <vector>

#include "windows/GameWindows.h"

// --- Price and count rules ---------------------------------------------------------------------

// How many pieces of an item priced `price` the party may buy with `gold` while holding `held`:
// min(gold / price, 99 - held), where an item priced below 1 counts as affordable 99 times.
// Never below 0.
int ShopBuyLimit(int gold, int price, int held);
// The gold a purchase of `count` pieces costs. An item priced below 1 costs nothing: a purchase
// never pays the party.
int64_t ShopBuyCost(int price, int count);
// The gold one piece sells for: half the price, rounded toward zero; 0 for a price below 1.
int ShopSellUnitPrice(int price);
// Whether the party may sell an item of that price (only items priced above 0 are bought back).
bool ShopBuysBack(int price);

// A message line cut to at most `limit` bytes, never inside a two-byte character.
std::string ShopMessageLine(const std::string& text, int limit);

// --- Windows -----------------------------------------------------------------------------------

// The goods for sale: each name with its price ("%6d" at +132), greyed when the party cannot buy
// a single piece (too little gold, or 99 held already).
class TLcfShopBuyItemWindow : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;
  // Lays the list out at (x, y) and lists `goods` (item ids, in order), cursor active on the
  // first.
  void Setup(int x, int y, int width, int height, const std::vector<int>& goods);
  // The item id under the cursor, 0 when none.
  int CurrentItem() const { return ItemAt(Index); }
  int ItemAt(int index) const;
  void DrawItem(int x, int y, int index) override;

 private:
  std::vector<int> goods_;
};

// The party's inventory in two columns: name and ": %2d" count at +120, greyed for items the shop
// does not buy back.
class TLcfShopSellItemWindow : public TLcfWindow {
 public:
  explicit TLcfShopSellItemWindow(TWindowContext& context);
  // Lays the list out and lists the inventory, cursor active on `index` (or the last entry).
  void Setup(int x, int y, int width, int height, int index);
  int CurrentItem() const { return ItemAt(Index); }
  int ItemAt(int index) const;
  void DrawItem(int x, int y, int index) override;
};

// How many pieces to trade: the item's name, "x" and the count, and the total price with the
// currency word.
class TLcfShopItemNumberWindow : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;
  // Starts a choice of 1 to `maximum` pieces of `itemId` at `unitPrice` gold each.
  void Start(int itemId, int unitPrice, int maximum);
  // Right adds 1, Left takes 1, Up adds 10, Down takes 10 (from `pressed`, a button set), kept
  // within 1..Maximum; redraws and returns true when the count changed.
  bool ChangeCount(uint32_t pressed);
  int64_t Total() const { return int64_t{UnitPrice} * Count; }
  void Refresh() override;

  int ItemId = 0;
  int UnitPrice = 0;
  int Maximum = 1;
  int Count = 1;
};

// The two counts of an item: how many the party holds and how many its members wear, under the
// vocabulary's labels.
void DrawShopCounts(TLcfWindow& window, int itemId);
