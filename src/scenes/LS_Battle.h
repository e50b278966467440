#pragma once
// LS_Battle: the battle scene (`TLcfBattleScene`, scene 2, one instance `BattleScene`). It sets
// the battle up from BattleSetup, fills the time gauges, takes the player's commands for ready
// actors while queued actions keep executing one at a time, runs the troop's battle events and
// ends with victory, escape or defeat. The rules (TLcfBattleRules) decide what actions do; the
// battle drawing (TLcfBattleDrawing) shows the battlers and moves the actors.
//
// Every wait of the scene is a nested frame loop that keeps the battle alive (WaitFrames). The
// battle ends from any depth by raising ELcfBattleEnd, which only Step catches.

#include <functional>
#include <memory>
#include <string>

#include "battle/BattleActions.h"
#include "battle/LGD_Monster.h"
#include "scenebase/LcfScene.h"
#include "scenes/BattleDrawing.h"
#include "scenes/BattleWindows.h"
#include "scenes/MenuWindows.h"
#include "script/LGD_Scripter.h"
#include "script/ScriptCommandsBattle.h"

class TLcfDebugScene;

// Raised by End; unwinds every wait loop of the battle up to Step.
class ELcfBattleEnd {};

// Battle results.
enum TBattleResult : int { brVictory = 0, brEscape = 1, brDefeat = 2, brForced = 3 };

// The scene answers the battle event commands itself (its backdrop, animations, end, the party's
// flight and the last command given); the program links it at start-up.
class TLcfBattleScene : public TLcfScene, public TBattleCommandLinks {
  // Declared first: the windows below keep a reference to it.
  TWindowContext windowContext_;

 public:
  TLcfBattleScene();
  ~TLcfBattleScene() override;

  // The battle event commands' requests.
  void ChangeBackdrop(const std::string& Name) override;
  void PlayAnimation(int AnimationId, bool OnActors, int Target) override;
  void EndBattle() override;
  void PartyFlees() override;
  void StopMonsters() override;
  bool CanEscape() override;
  TLastBattleCommand LastCommand() override { return LastCommandGiven; }
  // The command given last (the battle branch's conditions read it).
  TLastBattleCommand LastCommandGiven;

  // A return to the title: the scene as if no battle had run.
  void Reset() override;
  // One frame: the start sequence once, Update, then the phase's work. Swallows ELcfBattleEnd.
  void Step() override;
  // The battle drawing, then the windows over it.
  void Draw() override;

  // The per-frame world update shared by Step and every wait loop.
  void Update();
  // Windows closed, queues and flags cleared, the sides and the battle interpreter reset.
  void ResetScene();
  // Ends the battle with a TBattleResult; never returns (raises ELcfBattleEnd).
  [[noreturn]] void End(int Result);
  // Runs the troop's battle events for a trigger (1 before an action, 2 after, 3 at the start)
  // until no page starts.
  void RunBattleEvents(TLcfgUnitItem* Battler, int Trigger);
  // Starts the first matching battle event page on the idle interpreter; false when none matches.
  bool StartBattlePage(int Trigger, const TLcfgUnitItem* Battler);
  // A wait loop of at most `Maximum` frames, ended after `Minimum` while Decision or Shift is
  // held; then held for as long as Cancel is held.
  void WaitFrames(int Minimum, int Maximum);
  // The party changed during the battle (an event command): a member who joined (`JoinedActorId`,
  // 0 none) is prepared for the battle, every member stands on the field at its party position,
  // and the status window shows the party anew.
  void PartyMembersChanged(int JoinedActorId);
  // One line in the battle message window.
  void ShowMessage(const std::string& Text);
  // Party gone, defeat or victory pending.
  void CheckEndConditions();
  // The escape of the party command on the first turn.
  bool FirstTurnEscapePossible() const;
  // An actor's Escape command.
  bool ActorEscapeAllowed() const;

  // --- Links set by the owner of the scenes ------------------------------------------------
  // A test play runs and F9 is held.
  std::function<bool()> DebugKeyHeld = [] { return false; };
  TLcfDebugScene* DebugScene = nullptr;
  // The battle test: the end goes to scene 7, which ends the program.
  bool BattleTest = false;
  // A common event called after the defeat of a random encounter.
  std::function<void(int CommonEventId)> CallCommonEvent = [](int) {};
  // Every map event chooses its page again.
  std::function<void()> RefreshMapEvents = [] {};
  // What a wait loop reads before its frame (the input's samples).
  std::function<void()> ReadInput;

  // --- State ---------------------------------------------------------------------------------
  bool Started = false;
  // 0 party command, 1 gauges running, 2 actor command input, 4 escaping (RequestPhase never
  // leaves 4).
  int Phase = 0;
  // A battle event made the party flee; cleared when the scene resets.
  bool ForcedFlee = false;
  // 0 running, 1 defeat shown, 2 victory shown, 3 ended.
  int EndState = 0;
  bool DefeatPending = false, VictoryPending = false;
  int EndCountdown = 0;
  bool ChoosingTarget = false;
  bool EventsPending = false;
  bool MonstersMayAct = true;
  bool AutoCommand = false;
  int BattleType = btTraditional;
  // The actor being commanded: party position, or -1.
  int ActivePosition = -1;
  // The result of the last battle (-1 none yet).
  int LastResult = -1;
  // The item window's top row and cursor, kept between turns.
  int ItemTopRow = 0, ItemIndex = 0;

  TLcfgMonster Monsters;
  std::unique_ptr<TLcfBattleRules> Rules;
  TLcfBattleDrawing Drawing;
  TLcfgBattleScripter Interpreter;

  TLcfBattlePartyCommandWindow PartyCommandWindow;
  TLcfBattleStatusWindow StatusWindow;
  TLcfCommandWindow2 CommandWindow;
  TLcfSkillWindow SkillWindow;
  TLcfItemWindow ItemWindow;
  TLcfBattleStatusWindow AllyWindow;
  TLcfBattleMonsterWindow MonsterWindow;
  TLcfBattleMessageWindow MessageLine;

 private:
  // The scene's answers to what its rules ask: the system sounds, the message line and its waits,
  // flashes, the drawing's animations and placement, the system state's switches, the battle
  // events after a switch skill or item.
  class TRulesAnswers final : public TLcfBattleHooks {
   public:
    explicit TRulesAnswers(TLcfBattleScene& Scene) : scene_(Scene) {}
    void PlaySound(TBattleSound Sound) override;
    void PlaySkillSound(const TLcfSound& Sound) override;
    void ShowMessage(const std::string& Text, int MinimumFrames, int MaximumFrames) override;
    void ClearLines() override;
    void FlashScreen(int Red, int Green, int Blue, int Strength, int Frames) override;
    void PlayAnimation(int AnimationId, bool OnActors, int Target) override;
    void WaitForAnimation() override;
    bool GetSwitch(int Id) override;
    void SetSwitch(int Id, bool On) override;
    void AfterActionEvents() override;
    bool AutoPlace(TLcfgUnitItem& Unit, int Index) override;
    int PictureHeight(const TLcfgMonsterItem& Monster) override;

   private:
    TLcfBattleScene& scene_;
  };
  TRulesAnswers rulesAnswers_{*this};

  // What the active actor's input is on.
  enum class TInputStep { Commands, Skills, Items, Monster, Ally };

  // --- LS_Battle.cpp: the frame, the start and the end
  void StartSequence();
  void SetUpRules();
  void SetUpWindows();
  void WaitLoopFrame();
  void UpdateWindows();
  void ReleaseCommandWindows();
  void ShowVictory();
  void ShowDefeat();
  void ShowQueuedMessages();
  void ReturnToField(int Result);
  void RunDebugScene();
  void CheckTimers();
  void PartyCommandStep();
  void EscapeStep();
  void SlideWindows(int Step);
  // Moves to another phase unless the party is escaping.
  void RequestPhase(int NewPhase);
  bool EventRunning() const { return Interpreter.IsRunning(); }
  bool MessagesOpen() const;

  // --- BattleSceneActions.cpp: commands, targets, queue and actions
  // The gauges and who takes commands; `KeysFree`: the keys of this frame were not used by an
  // actor's input.
  void StatusWindowStep(bool KeysFree);
  void TakeActor(int Position);
  void CommandStep();
  void CommandWindowStep();
  void SkillWindowStep();
  void ItemWindowStep();
  void MonsterTargetStep();
  void AllyTargetStep();
  void ChooseTargetByScope(int Scope);
  void BackToCommands();
  void QueueCommand();
  void CloseCommandInput();
  void ExecuteActions();
  bool StartAction(TLcfgUnitItem& Unit);
  void RunActorAction(TLcfgPlayerItem& Actor);
  bool ActsOnItsOwn(const TLcfgPlayerItem& Actor) const;
  TLcfgPlayerItem* ActiveActor() const;

  TInputStep inputStep_ = TInputStep::Commands;
  bool cancelHeld_ = false;
  int statusCursorFlash_ = 0;
  // Where the three lower windows stand after sliding (0 or -72).
  int slide_ = 0;
};

// The battle scene of the running game; nullptr outside a run.
extern TLcfBattleScene* BattleScene;
