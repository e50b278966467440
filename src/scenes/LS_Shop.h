#pragma once
// The shop scene (scene 3): the party buys the shop's goods and sells from its inventory, with the
// texts of one of the vocabulary's three shop message sets. While a good is chosen the party's
// walking graphics show who may equip it and whether it would make them stronger.
//
// The shop event command fills the set-up members below and switches to scene 3; the scene
// returns to the field when the player leaves.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/GR_CharSet.h"
#include "scenebase/LcfScene.h"
#include "scenes/ShopWindows.h"
#include "script/SceneRequests.h"
#include "windows/GameWindows.h"

class TLcfgPlayerItem;

class TLcfShopScene : public TLcfScene, public TShopOrder {
  // Declared first: the windows below keep a reference to it.
  TWindowContext windowContext_;

 public:
  enum TShopKind : int { skBuyAndSell = 0, skBuyOnly = 1, skSellOnly = 2 };
  enum TShopScreen : int {
    ssChoose = 0,
    ssBuyList = 1,
    ssBuyNumber = 2,
    ssBought = 3,
    ssSellList = 4,
    ssSellNumber = 5,
    ssSold = 6,
  };
  // The marks over a member who may equip the highlighted good.
  enum TEquipMark : int { emStronger = 0, emSame = 1, emWeaker = 2, emWorn = 3, emNone = -1 };
  // Frames the bought and sold texts stay before the list takes input again.
  static constexpr int kPauseFrames = 30;

  TLcfShopScene();
  ~TLcfShopScene() override;

  // Drops the run-time state and the windows; the next step opens the shop afresh.
  void Reset() override;
  // Opens the shop on the first step (fading in over 20 frames), then handles the screen. Raises
  // the picture loader's error for a party member's walking graphic that cannot be read.
  void Step() override;
  // Nothing before the shop opens; then the windows of the current screen.
  void Draw() override;

  // The mark over a member for an item: emNone when the item is no equipment or the member may
  // not equip it. The trial of the item in its slot leaves the member's equipment as it was.
  static TEquipMark EquipMarkFor(TLcfgPlayerItem& member, int itemId);
  // Whether the member may wear the item (a shield never fits a member who holds two weapons).
  static bool MayEquip(const TLcfgPlayerItem& member, int itemId);

  // The set-up (ShopKind, ShopMessages, Goods, ShopResult) is the shop command's order
  // (TShopOrder).

  // --- Run-time state ----------------------------------------------------------------------------
  bool Opened = false;
  int Screen = ssChoose;
  int PauseFrames = 0;
  int SoldItem = 0;
  int TextX = 8;       // left edge of the message text
  int TextWidth = 50;  // bytes a message line may take

  TLcfHelpWindow HelpWindow;
  TLcfWindow ListArea;
  TLcfWindow MessageWindow;
  TLcfShopBuyItemWindow BuyWindow;
  TLcfShopSellItemWindow SellWindow;
  TLcfShopItemNumberWindow NumberWindow;
  TLcfWindow PartyWindow;
  TLcfWindow CountWindow;
  TLcfGoldWindow GoldWindow;
  TLcfCharSetGraphic Sprites;

 private:
  void Open();
  void LoadPartySprites();
  void Leave();

  void EnterChoose(bool again);
  void EnterBuyList();
  void EnterBuyNumber();
  void EnterSellList(int index);
  void EnterSellNumber();

  void StepChoose();
  void StepBuyList();
  void StepBuyNumber();
  void StepSellList();
  void StepSellNumber();
  void StepPause();

  // Message text `number` (1 to 11) of the shop's message set.
  std::string Message(int number) const;
  // Shows up to four lines in the message window, each cut to TextWidth bytes.
  void ShowMessage(const std::vector<std::string>& lines);
  void SetResult(uint8_t value);
  // The item the help, count and party windows describe on this screen.
  int DescribedItem() const;
  void UpdateDescriptions();
  bool ShowsPartyWindows() const;
  void DrawParty();

  bool greeted_ = false;
  int describedItem_ = -1;
  // Each member's sprite sheet in Sprites, -1 without one.
  std::vector<int> memberSprites_;
};
