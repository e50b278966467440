#pragma once
// The menu scene (scene 1): the party's main menu on the map. It lists the party, uses items and
// skills outside battle (healing, curing, books, seeds, switch items, teleport and escape skills),
// changes equipment, shows an actor's status, changes rows and the party order, toggles the
// battle wait setting, hands over to the save screen and quits to the title.
//
// The field scene opens it by setting scene 1; the first step sets it up. It ends by setting
// scene 0 (field) or 5 (save), or through the return to the title. What it asks of scenes and
// state it does not own (the save screen, moving the party) goes through the links below, which
// the main loop fills.

#include <functional>
#include <vector>

#include "scenebase/LcfScene.h"
#include "scenes/MenuWindows.h"
#include "windows/GameWindows.h"

class TLcfgPlayerItem;
class TLcfgTeleportItem;
class TLcfItemItem;
class TLcfSkillItem;

class TLcfMenuScene : public TLcfScene {
  // Declared first: the windows below keep a reference to it.
  TWindowContext windowContext_;

 public:
  enum TMenuScreen : int {
    msMain = 0,
    msItemList = 1,
    msItemTarget = 2,
    msSkillList = 3,
    msSkillTarget = 4,
    msTeleport = 5,
    msEquipment = 6,
    msQuit = 7,
    msStatus = 8,
    msOrder = 9,
  };
  // Brightness steps per frame of the fades: between screens, leaving, leaving for another map
  // or the title, and the field's return after a teleport.
  static constexpr double kScreenFade = 20, kLeaveFade = 20, kFarLeaveFade = 4, kFieldFadeIn = 2;

  TLcfMenuScene();
  ~TLcfMenuScene() override;

  // Every window closed; the next step opens the menu afresh.
  void Reset() override;
  // Opens the menu on the first step, then handles the current screen.
  void Step() override;
  // The system graphic's background, then the windows of the current screen.
  void Draw() override;

  // --- Rules of items and skills outside battle (also used by the tests) ------------------------
  // Whether the actor may use or equip the item: the class list when the system restricts items
  // by class, else the actor list.
  static bool ActorMayUse(const TLcfgPlayerItem& actor, const TLcfItemItem& item);
  // A medicine on one actor; answers whether it took effect.
  static bool ApplyMedicine(TLcfgPlayerItem& actor, const TLcfItemItem& item);
  // A skill's effect outside battle; answers whether it took effect.
  static bool ApplySkill(const TLcfgPlayerItem& user, const TLcfSkillItem& skill, TLcfgPlayerItem& target);

  // --- Links to the rest of the game (filled by the main loop) -----------------------------------
  // Before the menu switches to scene 5: the save scene is told to save and to come back here.
  std::function<void()> OpenSaveScreen = [] {};
  // Whether the save scene was entered from this menu; asking clears the report.
  std::function<bool()> TakeSaveReturn = [] { return false; };
  // Moves the party to a teleport or escape destination once the menu has faded out (the world's
  // teleport, then the field fading in); the default does exactly that through the globals.
  std::function<void(const TLcfgTeleportItem&)> TeleportParty;

  // --- Run-time state -----------------------------------------------------------------------------
  bool Opened = false;
  int Screen = msMain;
  int ItemTop = 0, ItemCursor = 0;
  int SkillTop = 0, SkillCursor = 0;
  int UsedItem = 0;
  int UsedSkill = 0;
  // The command chosen on the main screen and the actor chosen for it (party position).
  int ChosenCommand = 0;
  int ChosenActor = 0;

  TLcfMenuCommandWindow CommandWindow;
  TLcfGoldWindow GoldWindow;
  TLcfMenuStatusWindow1 StatusWindow;
  TLcfMenuStatusWindow2 TargetWindow;
  TLcfItemWindow ItemWindow;
  TLcfSkillWindow SkillWindow;
  TLcfTeleportWindow TeleportWindow;
  TLcfEquipWindow EquipWindow;
  TLcfEndWindow EndWindow;
  TLcfStatusViewWindow StatusView;
  TLcfSortWindow SortWindow;

 private:
  void Open();
  // Fades out, sets the new screen up, fades in.
  void SwitchScreen(const std::function<void()>& setUp);
  // Fades out with `step`, clears the screen and the menu, back to the field.
  void Leave(double step);
  void ReleaseAll();
  std::vector<TLcfWindow*> Windows();
  TLcfgPlayerItem* ChosenMember() const;

  void EnterMain(bool choosingActor);
  void EnterItemList();
  void EnterSkillList();
  void EnterTarget(int screen);
  void EnterTeleport();

  void StepMain();
  void StepActorChoice();
  void StepItemList();
  void StepSkillList();
  void StepItemTarget();
  void StepSkillTarget();
  void StepTeleport();
  void StepEquipment();
  void StepStatus();
  void StepOrder();
  void StepQuit();

  void ChooseCommand(int command);
  void ChangeRow(TLcfgPlayerItem& actor);
  void TurnToMember(int request);
  // Items and skills.
  void UseItemFromList(const TLcfItemItem& item);
  void FollowSkillPath(const TLcfSkillItem& skill);
  void PaySkill(const TLcfSkillItem& skill, TLcfgPlayerItem* user);
  void GoFar(const TLcfgTeleportItem& destination);
  bool UseItemOnTargets(const TLcfItemItem& item);
  TLcfgPlayerItem* ItemSkillUser(const TLcfItemItem& item) const;
  void UseSkillOnTargets();
  void RedrawTargets();
  void PlayAnimationSound(const TLcfSkillItem& skill);
};
