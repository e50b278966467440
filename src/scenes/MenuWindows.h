#pragma once
// The menu scene's own windows: the command list, the party's status rows (on the main screen and
// as the target list of items and skills), the teleport destinations, the equipment screen, the
// status view, the party order and the quit question. They read the party, the actors and the
// database through their globals and play the system's sounds through GameSystem.
//
// Windows whose pictures come from outside the System picture (the members' faces) draw them onto
// the board in their Draw, after the window itself.

#include <array>
#include <string>
#include <vector>

#include "windows/GameWindows.h"

class TLcfgPlayerItem;
class TLcfgTeleportItem;

// The main menu commands, then the quit line.
class TLcfMenuCommandWindow : public TLcfWindow {
 public:
  // Menu command codes of the system record.
  enum : int { mcItem = 1, mcSkill, mcEquipment, mcSave, mcStatus, mcRow, mcOrder, mcWait };

  using TLcfWindow::TLcfWindow;
  // Takes the system record's command list and lays the window out at (0, 0).
  void SetupCommands();
  // The command code of a line; 0 for the quit line and codes the menu does not know.
  int CommandAt(int index) const;
  bool IsQuitLine(int index) const { return index == static_cast<int>(commands_.size()); }
  // Whether a command can be chosen now (the party, the save permission, the party size).
  static bool CommandEnabled(int command);
  void DrawItem(int x, int y, int index) override;

 private:
  std::vector<int> commands_;
};

// The party as rows of 58 pixels: face, name, level, condition, HP and MP. The main screen's
// window (232 wide) also shows the title and the experience.
class TLcfMenuStatusWindow1 : public TLcfWindow {
 public:
  static constexpr int kRowHeight = 58;
  using TLcfWindow::TLcfWindow;
  // At (88, 0), 232 by 240, one row per member, cursor hidden.
  void SetupParty();
  // The party member under the cursor, nullptr when none.
  TLcfgPlayerItem* CurrentActor() const;
  void DrawItem(int x, int y, int index) override;
  void Draw() override;

 protected:
  // Row layout shared by both status windows: cursor box and row slots of 58 pixels.
  void LayOutRows(int cursorLeft, int cursorWidth);
  void DrawFaces(int faceX, bool shiftFrontRow);
};

// The target list of an item or a skill at (136, 0), 184 by 240, with two small windows on the
// left: the item's or skill's name, and the count held or the MP cost.
class TLcfMenuStatusWindow2 : public TLcfMenuStatusWindow1 {
 public:
  explicit TLcfMenuStatusWindow2(TWindowContext& context);
  // `allRows`: one cursor covers every member (whole-party items and skills).
  void SetupTargets(bool allRows);
  // The small windows about an item (name and count held) or a skill (name and the MP the user
  // pays).
  void ShowItem(int itemId);
  void ShowSkill(const TLcfgPlayerItem& user, int skillId);
  TRect ItemRect(int index) const override;
  TRect ContentRect(int index) const override;
  void DrawItem(int x, int y, int index) override;
  void Release() override;
  void Update() override;
  void Draw() override;

  TLcfWindow NameWindow;
  TLcfWindow CountWindow;
  bool AllRows = false;
};

// Text and position of the MP cost on the target screen: points, at x 110 "%3d"; a percentage
// cost of 100 or more at x 104 "%3d", below 100 at x 110 "%2d".
struct TSkillCostText {
  int X;
  std::string Text;
};
TSkillCostText SkillCostText(const TLcfgPlayerItem& user, int skillId);

// The teleport destinations after the escape entry, by their maps' names, in two columns.
class TLcfTeleportWindow : public TLcfWindow {
 public:
  explicit TLcfTeleportWindow(TWindowContext& context) : TLcfWindow(context) { Columns = 2; }
  // At (0, 160), 320 by 80, cursor active on the first destination.
  void SetupTargets();
  // The destination under the cursor, nullptr when none.
  const TLcfgTeleportItem* CurrentTarget() const;
  void DrawItem(int x, int y, int index) override;
};

// The four effective parameters of an actor, and while an item is tried the values with it.
class TLcfEquipSubWindow1 : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;
  static std::array<int, 4> ParametersOf(const TLcfgPlayerItem& actor);
  // The values now; `preview` the values with the highlighted item (nullptr: none shown).
  void Show(const TLcfgPlayerItem& actor, const std::array<int, 4>* preview);
  void Refresh() override;

 private:
  const TLcfgPlayerItem* actor_ = nullptr;
  std::array<int, 4> values_{};
  std::array<int, 4> preview_{};
  bool hasPreview_ = false;
};

// The five equipment slots with the equipped items' names.
class TLcfEquipSubWindow2 : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;
  void SetActor(const TLcfgPlayerItem* actor) { actor_ = actor; }
  void DrawItem(int x, int y, int index) override;
  void Refresh() override;

 private:
  const TLcfgPlayerItem* actor_ = nullptr;
};

// The equipment screen: help line, parameters, slots and the list of fitting items (this window,
// at the bottom). It runs its own input and asks the scene, through Request, to close or to turn
// to another member.
class TLcfEquipWindow : public TLcfWindow {
 public:
  enum TRequest : int { erNone, erClose, erNextActor, erPreviousActor };

  explicit TLcfEquipWindow(TWindowContext& context);
  // Lays the screen out for an actor, the slot list active on `slot`.
  void Start(TLcfgPlayerItem& actor, int slot = 0);
  // The item of a line of the list: 0 for the unequip line.
  int ItemAt(int index) const;
  void DrawItem(int x, int y, int index) override;
  void Refresh() override;
  void Release() override;
  void Update() override;
  void Draw() override;
  bool ChoosingItem() const { return Active; }

  TLcfHelpWindow Help;
  TLcfEquipSubWindow1 Parameters;
  TLcfEquipSubWindow2 Slots;
  TRequest Request = erNone;

 private:
  void ListItems();
  void StepSlots();
  void StepItems();
  // Whether the slot's item may be taken off now.
  bool SlotLocked() const;
  void PutBack();
  void ShowPreview();
  void ToSlots();

  TLcfgPlayerItem* actor_ = nullptr;
  std::vector<int> items_;
  int listedSlot_ = -1;
  int previewIndex_ = -1;
  uint16_t saved_[5] = {};
};

// The status view's figures: HP, MP and experience.
class TLcfStatusViewHpWindow : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;
  void Fill(const TLcfgPlayerItem& actor);
};

// The status view's four parameters.
class TLcfStatusViewAbirityWindow : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;
  void Fill(const TLcfgPlayerItem& actor);
};

class TLcfStatusViewEquipWindow : public TLcfEquipSubWindow2 {
 public:
  using TLcfEquipSubWindow2::TLcfEquipSubWindow2;
};

// One actor's status: face, row, name, class, title, condition and level (this window), with the
// HP, parameter and equipment windows on the right. Left and right ask for another member.
class TLcfStatusViewWindow : public TLcfWindow {
 public:
  explicit TLcfStatusViewWindow(TWindowContext& context);
  void Start(TLcfgPlayerItem& actor, int partyIndex);
  void Release() override;
  void Update() override;
  void Draw() override;

  TLcfStatusViewHpWindow HpWindow;
  TLcfStatusViewAbirityWindow AbilityWindow;
  TLcfStatusViewEquipWindow EquipWindow;
  TLcfEquipWindow::TRequest Request = TLcfEquipWindow::erNone;

 private:
  int partyIndex_ = 0;
};

// The party order: the members on the left, the new order on the right, then Confirm or Redo.
class TLcfSortWindow : public TLcfWindow {
 public:
  enum TResult : int { srNone, srConfirmed, srLeft };

  explicit TLcfSortWindow(TWindowContext& context);
  void Start();
  void DrawItem(int x, int y, int index) override;
  void Release() override;
  void Update() override;
  void Draw() override;

  // The actors chosen so far, in the new order.
  std::vector<int> Chosen;
  TLcfWindow OrderWindow;
  TLcfWindow ChoiceWindow;
  TResult Result = srNone;

 private:
  bool IsChosen(int actorId) const;
  void DrawOrder();
  void StartOver();
  std::vector<int> members_;
};

// The quit question with its yes and no choices, centred on the screen.
class TLcfEndWindow : public TLcfWindow {
 public:
  enum TAnswer : int { eaNone, eaYes, eaNo, eaCancel };

  explicit TLcfEndWindow(TWindowContext& context);
  void Start();
  void Release() override;
  void Update() override;
  void Draw() override;

  TLcfWindow ChoiceWindow;
  TAnswer Answer = eaNone;
};
