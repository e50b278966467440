/*
 * Runs the shop scene as a state machine over Screen. Step opens the shop on its first call,
 * updates every window, hands input to the handler of the current screen, and then redraws the
 * help and count windows if the described item changed. The Enter methods switch screens and lay
 * out the message text. The Step methods act on decision and cancel presses: they charge or pay
 * gold, move items, and after a purchase or sale hold the result text for kPauseFrames before
 * going back to the list. Draw paints only the windows the current screen uses, plus the party's
 * walking graphics and equipment marks while a good is chosen.
 */
#include "scenes/LS_Shop.h"

#include <algorithm>
#include <cstring>

#include "battle/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "graphics/GR_System.h"
#include "graphics/TesselDraw.h"
#include "input/MultiInput.h"
#include "windows/GameWindowContext.h"
#include "world/LGD_PartyInfo.h"
#include "world/LGD_System.h"
#include "world/RunGlobals.h"

namespace {

// The eleven texts of a message set, by number.
enum : int {
  // Numbering starts at 1, so each constant is the text number that Message passes to the message
  // set.
  kGreeting = 1,
  kGreetingAgain,
  kBuyCommand,
  kSellCommand,
  kLeaveCommand,
  kWhichToBuy,
  kHowManyToBuy,
  kBought,
  kWhichToSell,
  kHowManyToSell,
  kSold,
};

// Where the party window draws its members: walking graphics 32 pixels apart, the bottom of the
// cells, and the marks beside their feet.
constexpr int kFirstSpriteLeft = 200, kSpriteSpacing = 32, kSpriteBottom = 72;
// The mark for member i goes at x 208 + 32 * i, 8 pixels right of that member's sprite column at
// 200 + 32 * i.
constexpr int kFirstMarkX = 208, kMarkY = 60;
constexpr int kDirectionDown = 2, kStandingFrame = 1;

// Gives null when there is no item table or the id is unknown; callers treat null as "not a good".
const TLcfItemItem* FindItem(int itemId) { return LcfItem ? LcfItem->ItemById(itemId) : nullptr; }

bool Pressed(TInputButton button) { return Input->Pressed & ButtonBit(button); }

void PlaySound(TSystemSound sound) { GameSystem->PlaySystemSound(sound); }

// The sum the equipment marks compare.
int Strength(const TLcfgPlayerItem& member) {
  // The marks compare only this sum, so a swap that adds 3 attack and takes 3 agility counts as no
  // change (emSame).
  return member.Attack() + member.Defence() + member.Spirit() + member.Agility();
}

}  // namespace

// Every window is built on windowContext_, which the class declares first so that it is
// constructed before them.
TLcfShopScene::TLcfShopScene()
    : HelpWindow(windowContext_),
      ListArea(windowContext_),
      MessageWindow(windowContext_),
      BuyWindow(windowContext_),
      SellWindow(windowContext_),
      NumberWindow(windowContext_),
      PartyWindow(windowContext_),
      CountWindow(windowContext_),
      GoldWindow(windowContext_) {}

TLcfShopScene::~TLcfShopScene() = default;

// Clearing Opened makes the next Step call Open again, so the shop is rebuilt from scratch.
void TLcfShopScene::Reset() {
  TLcfScene::Reset();
  Opened = false;
  Screen = ssChoose;
  PauseFrames = 0;
  SoldItem = 0;
  greeted_ = false;
  // -1 marks the descriptions as stale, so the next UpdateDescriptions redraws for any
  // non-negative item id.
  describedItem_ = -1;
  for (TLcfWindow* window :
       {static_cast<TLcfWindow*>(&HelpWindow), &ListArea, &MessageWindow, static_cast<TLcfWindow*>(&BuyWindow),
        static_cast<TLcfWindow*>(&SellWindow), static_cast<TLcfWindow*>(&NumberWindow), &PartyWindow, &CountWindow,
        static_cast<TLcfWindow*>(&GoldWindow)})
    window->Release();
  Sprites.Clear();
  memberSprites_.clear();
}

// --- Opening and leaving -----------------------------------------------------------------------

void TLcfShopScene::Open() {
  // The context is filled before any Setup call below uses it.
  FillGameWindowContext(windowContext_);
  GameDraw->Board.Clear();
  GameDraw->Present();
  HelpWindow.Setup(0, 0, 320, 32, false);
  ListArea.Setup(0, 32, 320, 128, false);
  MessageWindow.Setup(0, 160, 320, 80, false);
  PartyWindow.Setup(184, 32, 136, 48, false);
  CountWindow.Setup(184, 80, 136, 48, false);
  GoldWindow.SetupAndRefresh(184, 128, 136, 32, false);
  // With a face on the left, text starts at x 80 and lines are cut to 38 bytes; otherwise text
  // starts at x 8 with 50 bytes, and a right-side face only shortens the lines.
  const bool face = GameSystem->FaceVisible();
  TextX = face && !GameSystem->FaceRight ? 80 : 8;
  TextWidth = face ? 38 : 50;
  Opened = true;
  // The result slot reads 1 while the shop is open; a purchase or sale sets it to 0.
  SetResult(1);
  // Buy-only and sell-only shops skip the command list and open straight on their single list.
  if (ShopKind == skBuyOnly) {
    EnterBuyList();
  } else if (ShopKind == skSellOnly) {
    EnterSellList(0);
  } else {
    EnterChoose(false);
  }
  LoadPartySprites();
  FadeIn(20);
}

// Builds one sheet index per party member, in party order, so that DrawParty can index
// memberSprites_ by position. A null member or an empty graphic name gets -1.
void TLcfShopScene::LoadPartySprites() {
  Sprites.Clear();
  Sprites.Transparent = true;
  memberSprites_.clear();
  for (int i = 0; GamePartyInfo && i < GamePartyInfo->MemberCount(); ++i) {
    const TLcfgPlayerItem* member = PartyMember(*GamePartyInfo, i);
    const std::string name = member ? member->GetCharSetName() : std::string();
    memberSprites_.push_back(name.empty() ? -1 : Sprites.Acquire(name));
  }
}

// Fades out and blacks the screen first; Reset then clears Opened so the next visit opens afresh.
void TLcfShopScene::Leave() {
  FadeOut(20);
  GameDraw->Board.Clear();
  GameDraw->Present();
  Reset();
  GameSystem->Scene = scField;
}

void TLcfShopScene::SetResult(uint8_t value) {
  // Nothing is written when the order gave no result slot.
  if (ShopResult) *ShopResult = value;
}

// --- Screens -----------------------------------------------------------------------------------

std::string TLcfShopScene::Message(int number) const {
  // Gives empty text when the vocabulary or the chosen message set is missing.
  const TLcfVocabularyShop* set = LcfVocabulary ? LcfVocabulary->Shop(ShopMessages) : nullptr;
  return set ? set->Text(number) : std::string();
}

void TLcfShopScene::ShowMessage(const std::vector<std::string>& lines) {
  // Refresh clears the window first. The lines go at y 8, 24, 40 and 56; any fifth line is
  // dropped.
  MessageWindow.Refresh();
  for (size_t i = 0; i < lines.size() && i < 4; ++i)
    MessageWindow.DrawText(TextX, 8 + 16 * static_cast<int>(i), ShopMessageLine(lines[i], TextWidth), 0, true);
}

void TLcfShopScene::EnterChoose(bool again) {
  Screen = ssChoose;
  HelpWindow.SetText("");
  // The first greeting of a visit uses kGreeting; every later return to this screen uses
  // kGreetingAgain.
  const std::string greeting = Message(again || greeted_ ? kGreetingAgain : kGreeting);
  greeted_ = true;
  // The three commands form a list under the greeting; the cursor starts 6 pixels left of them.
  MessageWindow.SetCursorVisible(false);
  MessageWindow.TopMargin = 24;
  MessageWindow.LeftMargin = TextX + 10;
  // The cursor box is 212 pixels wide with a face shown and 284 without.
  MessageWindow.ItemWidth = (GameSystem->FaceVisible() ? 220 : 292) - 8;
  MessageWindow.ItemCount = 3;
  // The two-space prefix indents each command so that the cursor box starts before its text.
  ShowMessage({greeting, "  " + Message(kBuyCommand), "  " + Message(kSellCommand), "  " + Message(kLeaveCommand)});
  MessageWindow.SetIndex(0);
  MessageWindow.SetActive(true);
}

void TLcfShopScene::EnterBuyList() {
  Screen = ssBuyList;
  MessageWindow.SetCursorVisible(false);
  ShowMessage({Message(kWhichToBuy)});
  std::vector<int> goods;
  // Goods the item table lacks are left off the list.
  for (int id : Goods)
    if (FindItem(id)) goods.push_back(id);
  // The cursor is kept when the list still exists (coming back from the number or bought screen);
  // after a Release it starts at the top.
  const int index = BuyWindow.HasImage() ? BuyWindow.Index : 0;
  BuyWindow.Setup(0, 32, 184, 128, goods);
  BuyWindow.SetIndex(index);
  // Forces UpdateDescriptions to redraw for the list's first highlighted good.
  describedItem_ = -1;
  UpdateDescriptions();
}

// Reached only from StepBuyList after the item was found and ShopBuyLimit gave more than 0.
void TLcfShopScene::EnterBuyNumber() {
  Screen = ssBuyNumber;
  const int itemId = BuyWindow.CurrentItem();
  const TLcfItemItem& item = *FindItem(itemId);
  BuyWindow.SetActive(false);
  ShowMessage({Message(kHowManyToBuy)});
  NumberWindow.Setup(0, 32, 184, 128, false);
  // A negative price counts as 0; the count is capped by ShopBuyLimit, which works from gold,
  // price and the number already held.
  NumberWindow.Start(itemId, std::max(0, item.Price),
                     ShopBuyLimit(GamePartyInfo->Gold, item.Price, GamePartyInfo->HeldCount(itemId)));
}

void TLcfShopScene::EnterSellList(int index) {
  Screen = ssSellList;
  MessageWindow.SetCursorVisible(false);
  ShowMessage({Message(kWhichToSell)});
  // The index argument puts the sell cursor back where it was after a sale or a cancelled count.
  SellWindow.Setup(0, 32, 320, 128, index);
  describedItem_ = -1;
  UpdateDescriptions();
}

void TLcfShopScene::EnterSellNumber() {
  Screen = ssSellNumber;
  // SoldItem is stored because the sell list is rebuilt after the sale; the sold screen still
  // describes this item.
  SoldItem = SellWindow.CurrentItem();
  SellWindow.SetActive(false);
  ShowMessage({Message(kHowManyToSell)});
  NumberWindow.Setup(0, 32, 184, 128, false);
  // The unit price is ShopSellUnitPrice of the item's price, and the most the player may sell is
  // the number held.
  NumberWindow.Start(SoldItem, ShopSellUnitPrice(FindItem(SoldItem)->Price), GamePartyInfo->HeldCount(SoldItem));
  describedItem_ = -1;
  UpdateDescriptions();
}

// The buy screens read the buy cursor, which stays in place through the count and pause screens.
// The sell count and sold screens use SoldItem. The command screen gives 0.
int TLcfShopScene::DescribedItem() const {
  switch (Screen) {
    case ssBuyList:
    case ssBuyNumber:
    case ssBought: return BuyWindow.CurrentItem();
    case ssSellList: return SellWindow.CurrentItem();
    case ssSellNumber:
    case ssSold: return SoldItem;
    default: return 0;
  }
}

void TLcfShopScene::UpdateDescriptions() {
  const int itemId = DescribedItem();
  // Skipping when nothing changed means the help and count windows are not redrawn on every frame.
  if (itemId == describedItem_) return;
  describedItem_ = itemId;
  const TLcfItemItem* item = FindItem(itemId);
  HelpWindow.SetText(item ? item->Description : std::string());
  DrawShopCounts(CountWindow, itemId);
}

void TLcfShopScene::Step() {
  if (!Opened) Open();
  for (TLcfWindow* window :
       {static_cast<TLcfWindow*>(&HelpWindow), &MessageWindow, static_cast<TLcfWindow*>(&BuyWindow),
        static_cast<TLcfWindow*>(&SellWindow), static_cast<TLcfWindow*>(&NumberWindow), &PartyWindow, &CountWindow,
        static_cast<TLcfWindow*>(&GoldWindow)})
    window->Update();
  switch (Screen) {
    case ssChoose: StepChoose(); break;
    case ssBuyList: StepBuyList(); break;
    case ssBuyNumber: StepBuyNumber(); break;
    case ssSellList: StepSellList(); break;
    case ssSellNumber: StepSellNumber(); break;
    case ssBought:
    case ssSold: StepPause(); break;
    default: break;
  }
  // Opened is checked again because a handler may have called Leave, and Reset clears it.
  if (Opened) UpdateDescriptions();
}

void TLcfShopScene::StepChoose() {
  if (Pressed(ibDecision)) {
    PlaySound(ssDecision);
    switch (MessageWindow.Index) {
      case 0: EnterBuyList(); break;
      case 1: EnterSellList(0); break;
      default: Leave(); break;
    }
  } else if (Pressed(ibCancel)) {
    PlaySound(ssCancel);
    Leave();
  }
}

void TLcfShopScene::StepBuyList() {
  if (Pressed(ibDecision)) {
    const int itemId = BuyWindow.CurrentItem();
    const TLcfItemItem* item = FindItem(itemId);
    // Buzzes when the good is unknown or ShopBuyLimit allows none, for example when the party
    // cannot afford one.
    if (item && ShopBuyLimit(GamePartyInfo->Gold, item->Price, GamePartyInfo->HeldCount(itemId)) > 0) {
      PlaySound(ssDecision);
      EnterBuyNumber();
    } else {
      PlaySound(ssBuzzer);
    }
  } else if (Pressed(ibCancel)) {
    PlaySound(ssCancel);
    // A buy-only shop has no command list to go back to, so cancel leaves.
    if (ShopKind == skBuyOnly) {
      Leave();
    } else {
      // Releasing the list means the next EnterBuyList starts its cursor at the top.
      BuyWindow.Release();
      EnterChoose(true);
    }
  }
}

void TLcfShopScene::StepBuyNumber() {
  // ChangeCount reads this frame's pressed buttons and reports whether the count moved; only then
  // does the cursor sound play.
  if (NumberWindow.ChangeCount(Input->Pressed)) PlaySound(ssCursor);
  if (Pressed(ibDecision)) {
    PlaySound(ssDecision);
    // The cost is computed in 64 bits and capped at kMaxGold before it is narrowed to int.
    const int64_t cost = ShopBuyCost(NumberWindow.UnitPrice, NumberWindow.Count);
    GamePartyInfo->LoseGold(static_cast<int>(std::min<int64_t>(cost, TLcfgPartyInfo::kMaxGold)));
    GamePartyInfo->GainItem(NumberWindow.ItemId, NumberWindow.Count);
    NumberWindow.Release();
    ShowMessage({Message(kBought)});
    GoldWindow.Refresh();
    BuyWindow.Refresh();
    BuyWindow.SetActive(false);  // no input while the bought text shows
    describedItem_ = -1;
    // Any purchase turns the result to 0.
    SetResult(0);
    PauseFrames = kPauseFrames;
    Screen = ssBought;
  } else if (Pressed(ibCancel)) {
    PlaySound(ssCancel);
    NumberWindow.Release();
    // The buy window was only deactivated, so the list comes back with its cursor where it was.
    EnterBuyList();
  }
}

void TLcfShopScene::StepSellList() {
  if (Pressed(ibDecision)) {
    const TLcfItemItem* item = FindItem(SellWindow.CurrentItem());
    // ShopBuysBack decides from the item's price whether the shop takes it; otherwise it buzzes.
    if (item && ShopBuysBack(item->Price)) {
      PlaySound(ssDecision);
      EnterSellNumber();
    } else {
      PlaySound(ssBuzzer);
    }
  } else if (Pressed(ibCancel)) {
    PlaySound(ssCancel);
    if (ShopKind == skSellOnly) {
      Leave();
    } else {
      SellWindow.Release();
      EnterChoose(true);
    }
  }
}

void TLcfShopScene::StepSellNumber() {
  if (NumberWindow.ChangeCount(Input->Pressed)) PlaySound(ssCursor);
  if (Pressed(ibDecision)) {
    PlaySound(ssDecision);
    const int64_t earned = NumberWindow.Total();
    // The earnings are capped at kMaxGold before they are narrowed to int, as with the buy cost.
    GamePartyInfo->GainGold(static_cast<int>(std::min<int64_t>(earned, TLcfgPartyInfo::kMaxGold)));
    GamePartyInfo->LoseItem(SoldItem, NumberWindow.Count);
    NumberWindow.Release();
    ShowMessage({Message(kSold)});
    GoldWindow.Refresh();
    const int index = SellWindow.Index;
    // The list is rebuilt at the same index because the held counts changed.
    SellWindow.Setup(0, 32, 320, 128, index);
    SellWindow.SetActive(false);
    describedItem_ = -1;
    SetResult(0);
    PauseFrames = kPauseFrames;
    Screen = ssSold;
  } else if (Pressed(ibCancel)) {
    PlaySound(ssCancel);
    NumberWindow.Release();
    EnterSellList(SellWindow.Index);
  }
}

void TLcfShopScene::StepPause() {
  // With kPauseFrames at 30, the first 29 calls return early and the 30th goes back to the list.
  if (--PauseFrames > 0) return;
  if (Screen == ssBought) {
    EnterBuyList();
  } else {
    EnterSellList(SellWindow.Index);
  }
}

// --- Equipment marks ---------------------------------------------------------------------------

bool TLcfShopScene::MayEquip(const TLcfgPlayerItem& member, int itemId) {
  const TLcfItemItem* item = FindItem(itemId);
  if (!item) return false;
  // Weapons are checked against slot 0; armour uses its own ArmourSlot; anything else may not be
  // equipped.
  if (item->IsWeapon()) return member.CanEquip(0, itemId);
  if (!item->IsArmour()) return false;
  if (item->Type == TLcfItemItem::itShield && member.TwoWeapons) return false;
  return member.CanEquip(item->ArmourSlot(), itemId);
}

TLcfShopScene::TEquipMark TLcfShopScene::EquipMarkFor(TLcfgPlayerItem& member, int itemId) {
  if (!MayEquip(member, itemId)) return emNone;
  const TLcfItemItem& item = *FindItem(itemId);
  // The mark starts as worn or same; a nonzero change in the trial below replaces it.
  TEquipMark mark = member.IsEquipped(itemId) ? emWorn : emSame;
  uint16_t saved[TLcfgPlayerItem::kSlots];
  // All slots are saved so that the trial can restore the member's equipment exactly.
  std::memcpy(saved, member.Equipment, sizeof saved);
  const int before = Strength(member);
  // The comparison of one slot: the item put in, the sum read, the old equipment back.
  auto trial = [&](int slot) {
    member.SetEquipmentRaw(slot, itemId);
    const int after = Strength(member);
    std::memcpy(member.Equipment, saved, sizeof saved);
    return after - before;
  };
  // For example, a sum of 40 before and 45 with the item gives a change of +5 and emStronger; 38
  // would give emWeaker.
  const int change = trial(item.IsWeapon() ? 0 : item.ArmourSlot());
  if (change > 0) {
    mark = emStronger;
  } else if (change < 0) {
    mark = emWeaker;
  }
  // A member with two weapons also tries the weapon in slot 1, and a gain there marks it stronger
  // even if slot 0 showed a loss.
  if (item.IsWeapon() && member.TwoWeapons && trial(1) > 0) mark = emStronger;
  return mark;
}

// --- Drawing -----------------------------------------------------------------------------------

bool TLcfShopScene::ShowsPartyWindows() const { return Screen != ssChoose && Screen != ssSellList; }

// Members who may equip the good walk through 4 frames, changing every 12 frames. The others stand
// still, drawn with Sprites.Disabled set.
void TLcfShopScene::DrawParty() {
  const int itemId = DescribedItem();
  const int frameCount = GameSystem->FrameCount;
  for (int i = 0; GamePartyInfo && i < GamePartyInfo->MemberCount(); ++i) {
    TLcfgPlayerItem* member = PartyMember(*GamePartyInfo, i);
    // The index is guarded for a party larger than the list of sheets loaded at open.
    const int sheet = i < static_cast<int>(memberSprites_.size()) ? memberSprites_[static_cast<size_t>(i)] : -1;
    if (!member) continue;
    const bool mayEquip = MayEquip(*member, itemId);
    if (sheet >= 0) {
      Sprites.Disabled = !mayEquip;
      const int frame = mayEquip ? (frameCount / 12) % 4 : kStandingFrame;
      Sprites.DrawCharacter(GameDraw->Board, kFirstSpriteLeft + kSpriteSpacing * i + 12, kSpriteBottom, sheet,
                            member->GetCharSetIndex(), kDirectionDown, frame, 0);
      // Disabled is reset so that it does not carry over to the next member.
      Sprites.Disabled = false;
    }
    const TEquipMark mark = EquipMarkFor(*member, itemId);
    // The marks are the System picture's icons: one row per mark, four animation phases across.
    if (mark != emNone && windowContext_.SystemGraphic)
      windowContext_.SystemGraphic->DrawIcon(kFirstMarkX + kSpriteSpacing * i, kMarkY, (frameCount / 8) % 4, mark);
  }
}

// Paints back to front: black fill, help, the current screen's list or number window, messages,
// the party windows, and the face last so it lies on top.
void TLcfShopScene::Draw() {
  if (!Opened) return;
  TTesselBoard& board = GameDraw->Board;
  board.FillRect({0, 0, 320, 240}, 0x000000);
  HelpWindow.Draw();
  if (Screen == ssChoose) {
    ListArea.Draw();
  } else if (Screen == ssBuyNumber || Screen == ssSellNumber) {
    NumberWindow.Draw();
  } else if (Screen == ssSellList || Screen == ssSold) {
    SellWindow.Draw();
  } else {
    // This branch covers the buy list and the bought pause.
    BuyWindow.Draw();
  }
  MessageWindow.Draw();
  if (ShowsPartyWindows()) {
    PartyWindow.Draw();
    CountWindow.Draw();
    GoldWindow.Draw();
    DrawParty();
  }
  if (GameSystem->FaceVisible()) {
    TTesselSheet& face = GameSystem->FaceSheet;
    face.Transparent = true;
    // The face goes at y 176, inside the message window, on the side given by FaceRight.
    board.Draw(GameSystem->FaceRight ? 256 : 16, 176, face, face.BoundsRect());
  }
}
