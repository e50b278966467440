/*
 * Implements the shop's price rules and its three windows. The rules depend only on their
 * arguments. The windows read the party's gold and holdings, the item table and the vocabulary
 * through helpers that yield 0, nullptr or an empty string while the matching global is missing.
 * The buy list greys goods by ShopBuyLimit and the sell list by ShopBuysBack. The number window
 * keeps Count within 1..Maximum and draws Total().
 */
#include "scenes/ShopWindows.h"

#include <algorithm>
#include <cstdio>

#include "data/DataBaseObj.h"
#include "input/MultiInput.h"
#include "platform/TextCodec.h"
#include "world/LGD_PartyInfo.h"

namespace {

// Vocabulary terms: the labels of the held and worn counts, the currency word.
constexpr int kHeldTerm = 92, kWornTerm = 93, kCurrencyTerm = 95;
constexpr int kNormalColor = 0, kLabelColor = 1, kGreyColor = 3;

// The value is passed as long long to match the %lld patterns; text longer than 31 characters is
// cut by snprintf.
std::string Format(const char* pattern, long long value) {
  char text[32];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

const TLcfItemItem* FindItem(int itemId) { return LcfItem ? LcfItem->ItemById(itemId) : nullptr; }
int Gold() { return GamePartyInfo ? GamePartyInfo->Gold : 0; }
int Held(int itemId) { return GamePartyInfo ? GamePartyInfo->HeldCount(itemId) : 0; }
std::string Term(int id) { return LcfVocabulary ? LcfVocabulary->Term(id) : std::string(); }

}  // namespace

// --- Rules -------------------------------------------------------------------------------------

int ShopBuyLimit(int gold, int price, int held) {
  // When held is above the maximum, room goes negative and the final max lifts the limit to 0.
  const int room = TLcfgPartyInfo::kMaxItemCount - held;
  // Worked example, with a maximum of 99: gold 250, price 60, held 97 gives affordable 4 and room
  // 2, so the limit is 2. Negative gold counts as 0.
  const int affordable = price < 1 ? TLcfgPartyInfo::kMaxItemCount : std::max(0, gold) / price;
  return std::max(0, std::min(affordable, room));
}

// The product is computed in 64 bits, so a large price times a large count cannot overflow int. A
// negative price or count counts as 0.
int64_t ShopBuyCost(int price, int count) { return int64_t{std::max(0, price)} * std::max(0, count); }

// Integer division rounds toward zero: a price of 75 sells for 37.
int ShopSellUnitPrice(int price) { return ShopBuysBack(price) ? price / 2 : 0; }

bool ShopBuysBack(int price) { return price > 0; }

std::string ShopMessageLine(const std::string& text, int limit) {
  size_t end = 0;
  // Whole characters are added only while they fit. With limit 3 and a text of two single bytes
  // followed by a two-byte character, the loop stops at 2 rather than splitting the character. A
  // negative limit keeps nothing.
  while (end < text.size()) {
    const size_t next = end + CharacterLength(text, end, true);
    if (next > static_cast<size_t>(std::max(0, limit))) break;
    end = next;
  }
  return text.substr(0, end);
}

// --- Buy list ----------------------------------------------------------------------------------

void TLcfShopBuyItemWindow::Setup(int x, int y, int width, int height, const std::vector<int>& goods) {
  // The goods are copied before the base Setup and Refresh, so that DrawItem reads the new list.
  goods_ = goods;
  TLcfWindow::Setup(x, y, width, height, false);
  ItemCount = static_cast<int>(goods_.size());
  SetIndex(0);
  SetActive(true);
  Refresh();
}

int TLcfShopBuyItemWindow::ItemAt(int index) const {
  return index >= 0 && index < static_cast<int>(goods_.size()) ? goods_[static_cast<size_t>(index)] : 0;
}

void TLcfShopBuyItemWindow::DrawItem(int x, int y, int index) {
  const TLcfItemItem* item = FindItem(ItemAt(index));
  if (!item) return;
  // The entry is greyed as soon as not even one piece can be bought.
  const bool buyable = ShopBuyLimit(Gold(), item->Price, Held(item->Id)) > 0;
  const int color = buyable ? kNormalColor : kGreyColor;
  DrawText(x, y, item->Name, color, false);
  DrawText(x + 132, y, Format("%6lld", item->Price), color, false);
}

// --- Sell list ---------------------------------------------------------------------------------

TLcfShopSellItemWindow::TLcfShopSellItemWindow(TWindowContext& context) : TLcfWindow(context) { Columns = 2; }

void TLcfShopSellItemWindow::Setup(int x, int y, int width, int height, int index) {
  TLcfWindow::Setup(x, y, width, height, false);
  ItemCount = GamePartyInfo ? GamePartyInfo->InventoryCount() : 0;
  // The list is redrawn for the new inventory count before the cursor index is set.
  Refresh();
  SetIndex(index);
  SetActive(true);
}

int TLcfShopSellItemWindow::ItemAt(int index) const { return GamePartyInfo ? GamePartyInfo->ItemIdAt(index) : 0; }

void TLcfShopSellItemWindow::DrawItem(int x, int y, int index) {
  const TLcfItemItem* item = FindItem(ItemAt(index));
  if (!item) return;
  const int color = ShopBuysBack(item->Price) ? kNormalColor : kGreyColor;
  DrawText(x, y, item->Name, color, false);
  DrawText(x + 120, y, Format(": %2lld", GamePartyInfo->ItemCountAt(index)), color, false);
}

// --- Number window -----------------------------------------------------------------------------

void TLcfShopItemNumberWindow::Start(int itemId, int unitPrice, int maximum) {
  ItemId = itemId;
  UnitPrice = unitPrice;
  // A maximum below 1 is raised to 1, so each choice starts at 1 and can be confirmed.
  Maximum = std::max(1, maximum);
  Count = 1;
  Refresh();
}

bool TLcfShopItemNumberWindow::ChangeCount(uint32_t pressed) {
  int count = Count;
  // The bits add up: Right and Up pressed together add 11.
  if (pressed & ButtonBit(ibRight)) count += 1;
  if (pressed & ButtonBit(ibLeft)) count -= 1;
  if (pressed & ButtonBit(ibUp)) count += 10;
  if (pressed & ButtonBit(ibDown)) count -= 10;
  // Example: Count 5, Maximum 12, Up gives 15, which is clamped to 12. At Count 1, Left gives 0,
  // which is clamped back to 1, so nothing changes and false is returned.
  count = std::clamp(count, 1, Maximum);
  if (count == Count) return false;
  Count = count;
  Refresh();
  return true;
}

void TLcfShopItemNumberWindow::Refresh() {
  TLcfWindow::Refresh();
  // Nothing is drawn until the window has its picture.
  if (!HasImage()) return;
  const TLcfItemItem* item = FindItem(ItemId);
  DrawText(8, 40, item ? item->Name : std::string(), kNormalColor, true);
  DrawText(140, 40, "x ", kNormalColor, true);
  DrawText(158, 40, Format("%2lld", Count), kNormalColor, true);
  const std::string currency = Term(kCurrencyTerm);
  // The currency word is right-aligned at x 176, at 6 pixels a byte: a one-byte word starts at
  // 170, and the total starts at 122.
  const int unitX = 176 - 6 * static_cast<int>(currency.size());
  DrawText(unitX - 48, 72, Format("%8lld", Total()), kNormalColor, true);
  DrawText(unitX, 72, currency, kLabelColor, true);
}

void DrawShopCounts(TLcfWindow& window, int itemId) {
  window.Refresh();
  if (!window.HasImage()) return;
  // When no such item exists, both counts show 0.
  const bool chosen = FindItem(itemId) != nullptr;
  const int held = chosen ? Held(itemId) : 0;
  const int worn = chosen && GamePartyInfo ? GamePartyInfo->EquippedCount(itemId) : 0;
  window.DrawText(8, 8, Term(kHeldTerm), kLabelColor, true);
  window.DrawText(116, 8, Format("%2lld", held), kNormalColor, true);
  window.DrawText(8, 24, Term(kWornTerm), kLabelColor, true);
  window.DrawText(116, 24, Format("%2lld", worn), kNormalColor, true);
}
