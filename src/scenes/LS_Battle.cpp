/*
 * Runs one battle as a scene. Step starts it once through StartSequence, then each frame runs
 * Update and the current phase's step: party commands, actor commands and actions, or escape.
 * Waits are nested frame loops built on WaitLoopFrame, so a message, a slide or the end sequence
 * blocks its caller while the battle goes on updating. The rules object calls back into the scene
 * through TRulesAnswers for sounds, messages, flashes, animations and switches. Ending always goes
 * through End, which records the result, erases the screen and throws ELcfBattleEnd. Step catches
 * that throw and only then clears the scene.
 */
#include "scenes/LS_Battle.h"

#include <algorithm>
#include <string>

#include "battle/BattlePages.h"
#include "battle/BattleSetup.h"
#include "data/DataBaseObj.h"
#include "data/LD_BattleCMD.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "graphics/TesselDraw.h"
#include "input/MultiInput.h"
#include "platform/VirtualKeys.h"
#include "scenes/LS_Debug.h"
#include "scenes/LS_Field.h"
#include "script/ScriptCommandsBattle.h"
#include "script/ScriptLinks.h"
#include "windows/GameWindowContext.h"
#include "windows/MessageWindow.h"
#include "world/LGD_PartyInfo.h"
#include "world/LGD_Screen.h"
#include "world/LGD_System.h"
#include "world/RunGlobals.h"

// Set by StartSequence. Cleared by the destructor only if it still points at that scene.
TLcfBattleScene* BattleScene = nullptr;

namespace {

// Vocabulary terms.
constexpr int kFirstStrikeTerm = 2, kVictoryTerm = 5, kDefeatTerm = 6, kExpTerm = 7, kGoldTermA = 8, kGoldTermB = 9,
              kItemReceivedTerm = 10, kBattleStartTerm = 38, kCurrencyTerm = 95;
// The lower windows slide this far per frame, for this many frames.
constexpr int kSlideStep = 8, kSlideFrames = 9;
// After the party falls or the last monster dies, Update counts this down before showing the
// defeat or the victory.
constexpr int kEndCountdownFrames = 60;

// Empty without a vocabulary. An empty battle-start term skips its message in StartSequence.
std::string Term(int id) { return LcfVocabulary ? LcfVocabulary->Term(id) : std::string(); }

TLcfgPartyInfo& Party() { return *GamePartyInfo; }

// Reads held buttons, not fresh presses, so a key kept down keeps skipping waits.
bool Held(int button) { return Input && (Input->Buttons & ButtonBit(button)); }

TSystemSound SoundOf(TBattleSound sound) {
  switch (sound) {
    case TBattleSound::Evasion: return ssEvasion;
    case TBattleSound::EnemyDamage: return ssEnemyDamage;
    case TBattleSound::ActorDamage: return ssActorDamage;
    case TBattleSound::Collapse: return ssEnemyDeath;
    case TBattleSound::Escape: return ssEscape;
    case TBattleSound::Item: return ssItemUse;
    case TBattleSound::EnemyAttack: return ssEnemyAttack;
  }
  // A sound outside the switch falls back to the decision sound.
  return ssDecision;
}

}  // namespace

TLcfBattleScene::TLcfBattleScene()
    : PartyCommandWindow(windowContext_),
      StatusWindow(windowContext_),
      CommandWindow(windowContext_),
      SkillWindow(windowContext_),
      ItemWindow(windowContext_),
      AllyWindow(windowContext_),
      MonsterWindow(windowContext_),
      MessageLine(windowContext_) {
  // Polls input once per wait frame through WaitLoopFrame. The context the windows share is filled
  // only in StartSequence.
  ReadInput = [] {
    if (Input) Input->Update();
  };
}

TLcfBattleScene::~TLcfBattleScene() {
  // Unregisters the links only when they still answer to this scene, so a newer scene's
  // registration stays.
  if (BattleCommandLinksLink().Answer() == this) BattleCommandLinksLink().Set(nullptr);
  if (BattleScene == this) BattleScene = nullptr;
}

void TLcfBattleScene::ChangeBackdrop(const std::string& Name) {
  BattleSetup.BackdropName = Name;
  BattleSetup.Terrain = 0;
  Drawing.ChangeBackdrop(Name);
}

void TLcfBattleScene::PlayAnimation(int AnimationId, bool OnActors, int Target) {
  Drawing.PlayAnimation(AnimationId, OnActors, Target);
}

void TLcfBattleScene::EndBattle() { End(brForced); }
void TLcfBattleScene::StopMonsters() { MonstersMayAct = false; }
bool TLcfBattleScene::CanEscape() { return BattleSetup.CanEscape; }

void TLcfBattleScene::Reset() {
  TLcfScene::Reset();
  ResetScene();
  Started = false;
  EndState = 0;
}

// Leaves Rules null. Update, Draw and PartyMembersChanged check for that before touching the
// battle.
void TLcfBattleScene::ResetScene() {
  for (TLcfWindow* window :
       std::initializer_list<TLcfWindow*>{&PartyCommandWindow, &StatusWindow, &CommandWindow, &SkillWindow, &ItemWindow,
                                          &AllyWindow, &MonsterWindow, &MessageLine})
    window->Release();
  Phase = 0;
  ForcedFlee = false;
  DefeatPending = VictoryPending = false;
  EndCountdown = 0;
  ChoosingTarget = EventsPending = AutoCommand = false;
  MonstersMayAct = true;
  ActivePosition = -1;
  inputStep_ = TInputStep::Commands;
  cancelHeld_ = false;
  slide_ = 0;
  LastCommandGiven = TLastBattleCommand{};
  Drawing.Clear();
  Rules.reset();
  Monsters.Clear();
  Interpreter.Reset();
  if (CurrentBattleType() == btTraditional && LcfBattle) LcfBattle->TranslucentWindows = 0;
}

// --- The frame ---------------------------------------------------------------------------------

void TLcfBattleScene::Step() {
  try {
    if (!Started) StartSequence();
    Update();
    // 0 is party command, 1 is actor commands and actions, 2 is actions only, and 4 is escape. Any
    // other value does nothing this frame.
    switch (Phase) {
      case 0: PartyCommandStep(); break;
      case 1:
        // A cancel seen on the status window returns to the party command window. The lower
        // windows slide back 9 x 8 = 72 pixels to the right.
        if (StatusWindow.CancelSeen) {
          StatusWindow.CancelSeen = false;
          GameSystem->PlaySystemSound(ssCancel);
          PartyCommandWindow.SetEscapePossible(FirstTurnEscapePossible());
          if (BattleType == btGauge) CommandWindow.Release();
          SlideWindows(kSlideStep);
          PartyCommandWindow.SetActive(true);
          PartyCommandWindow.SetCursorVisible(true);
          RequestPhase(0);
        } else {
          ExecuteActions();
        }
        break;
      case 2: ExecuteActions(); break;
      case 4: EscapeStep(); break;
      default: break;
    }
  } catch (const ELcfBattleEnd&) {
    // Only here, with every wait of the battle unwound, may the battlers, the rules and the
    // interpreter's frames go: a blow or a command that ended the battle was still using them.
    if (EndState == 3) ResetScene();
  }
}

void TLcfBattleScene::PartyCommandStep() {
  // Traditional battles have no party command step.
  if (BattleType == btTraditional) {
    RequestPhase(1);
    return;
  }
  if (!Input || !(Input->Pressed & ButtonBit(ibDecision)) || !PartyCommandWindow.IsReady()) return;
  const int choice = PartyCommandWindow.Index;
  if (choice == TLcfBattlePartyCommandWindow::pcEscape) {
    if (!FirstTurnEscapePossible()) {
      GameSystem->PlaySystemSound(ssBuzzer);
      return;
    }
    GameSystem->PlaySystemSound(ssDecision);
    // The first turn's escape needs no roll.
    Rules->FirstStrike = true;
    Rules->TryEscape();
    // Set directly rather than through RequestPhase. Once Phase is 4, no later request changes it.
    Phase = 4;
    return;
  }
  GameSystem->PlaySystemSound(ssDecision);
  AutoCommand = choice == TLcfBattlePartyCommandWindow::pcAuto;
  for (int i = 0; i < Rules->ActorCount() && i < TLcfgPartyInfo::kMaxMembers; ++i) {
    const TLcfgPlayerItem* actor = Rules->ActorAt(i);
    // An actor is automatic when the party chose auto or when the actor itself battles
    // automatically. Only the first kMaxMembers slots are set.
    Rules->AutomaticActors[static_cast<size_t>(i)] = AutoCommand || (actor && actor->AutoBattle);
  }
  PartyCommandWindow.SetActive(false);
  PartyCommandWindow.SetCursorVisible(false);
  SlideWindows(-kSlideStep);
  RequestPhase(1);
}

// Runs nine full frames and moves the windows by `step` in each. slide_ keeps the total, so -8
// gives -72.
void TLcfBattleScene::SlideWindows(int step) {
  for (int frame = 0; frame < kSlideFrames; ++frame) {
    PartyCommandWindow.X += step;
    StatusWindow.X += step;
    if (BattleType == btAlternative) CommandWindow.X += step;
    slide_ += step;
    WaitLoopFrame();
  }
}

void TLcfBattleScene::EscapeStep() {
  // Clears every actor's queued action, waits 10 to 30 frames, then ends. End throws, so this step
  // never returns.
  for (int i = 0; i < Rules->ActorCount(); ++i)
    if (TLcfgPlayerItem* actor = Rules->ActorAt(i)) actor->Act.Reset();
  GameSystem->PlaySystemSound(ssEscape);
  WaitFrames(10, 30);
  End(brEscape);
}

void TLcfBattleScene::RequestPhase(int NewPhase) {
  // An escape under way cannot be replaced by a later phase request.
  if (Phase != 4) Phase = NewPhase;
}

bool TLcfBattleScene::MessagesOpen() const {
  return MessageLine.IsOpen() || (MessageWindow && MessageWindow->IsShowing());
}

void TLcfBattleScene::Update() {
  if (GameScreen) GameScreen->Update();
  // Once ended, the battle stands still while the end's own waits run.
  if (!Rules || EndState == 3) return;
  Rules->AdvanceFrame();
  Drawing.Update(EventRunning(), EndState == 2);
  if (EndState == 0) {
    if (DefeatPending) {
      // The decrement reaches 0 on the 60th frame. Until then only the status window runs, so
      // nothing else moves.
      if (--EndCountdown < 1) ShowDefeat();
      StatusWindow.TLcfWindow::Update();
      return;
    }
    if (VictoryPending) {
      // Returns early for 59 frames, holding back windows, messages, events and timers, then shows
      // the victory.
      if (--EndCountdown > 0) return;
      ShowVictory();
    }
    CheckEndConditions();
    // Windows take input only when no event, interpreter wait, open message or held cancel is in
    // the way.
    if (!EventRunning() && !Interpreter.IsWaiting() && !MessagesOpen() && !cancelHeld_) UpdateWindows();
  } else if (EndState == 2) {
    StatusWindow.TLcfWindow::Update();
  }
  // A battle event that waits on its own message needs the windows to go on (typing, the key
  // that closes the page); otherwise they stand still while an event runs.
  if (!EventRunning() || MessagesOpen()) {
    MessageLine.Update();
    if (MessageWindow) MessageWindow->Update();
  }
  // Pending battle events start only after the battle animation has finished.
  if (EventsPending && !Drawing.AnimationPlaying()) Interpreter.RunBattle();
  // A victory or defeat being shown is the battle's result: a timer running out meanwhile does
  // not take it away.
  if (EndState == 0) CheckTimers();
  if (DebugKeyHeld() && DebugScene) RunDebugScene();
}

void TLcfBattleScene::UpdateWindows() {
  MonsterWindow.RefreshList(Monsters);
  MonsterWindow.Update();
  CommandWindow.Update();
  // The commanded actor's windows take the keys before the status window: a press that gives a
  // command or closes the input is used up and does not take the next actor as well, and an
  // actor taken now gets its command window from the next frame's keys.
  const bool actorWasActive = ActivePosition >= 0;
  // Records whether an actor was already commanding before CommandStep could change that, so
  // StatusWindowStep acts only when none was.
  CommandStep();
  StatusWindow.Update();
  StatusWindowStep(!actorWasActive);
  PartyCommandWindow.Update();
  SkillWindow.Update();
  ItemWindow.Update();
  AllyWindow.Update();
}

void TLcfBattleScene::CheckTimers() {
  TLcfgPartyInfo& party = Party();
  if (!party.Timer1InBattle && !party.Timer2InBattle) return;
  // Taken before the tick, so a timer stopped by this tick is recognised as having run in battle.
  const bool ran1 = party.Timer1Running && party.Timer1InBattle, ran2 = party.Timer2Running && party.Timer2InBattle;
  // The timers count down in battle; the tick stops a timer that runs out (and clears its
  // in-battle flag), so the end is caught as the moment a timer that ran in battle stops.
  party.TickTimers();
  const bool stopped = (ran1 && !party.Timer1Running) || (ran2 && !party.Timer2Running);
  const bool expired = (party.Timer1Running && party.Timer1InBattle && party.Timer1Frames <= 0) ||
                       (party.Timer2Running && party.Timer2InBattle && party.Timer2Frames <= 0);
  if (stopped || expired) End(brForced);
}

void TLcfBattleScene::RunDebugScene() {
  // Lets the nested debug scene count the monsters. The battle scene id is restored once the debug
  // scene returns.
  DebugScene->MonsterCount = [this] { return Monsters.Count(); };
  GameSystem->Scene = scDebug;
  DebugScene->RunNested();
  GameSystem->Scene = scBattle;
}

void TLcfBattleScene::Draw() {
  TLcfBattleDrawing::TDrawState state;
  // A monster target mark appears only while a target is being chosen, and an ally mark only
  // during ally selection.
  if (ChoosingTarget) state.TargetMonster = MonsterWindow.CurrentPosition();
  if (inputStep_ == TInputStep::Ally && AllyWindow.Active) state.TargetActor = AllyWindow.Index;
  if (Rules) Drawing.Draw(GameDraw->Board);
  if (BattleType == btTraditional) MonsterWindow.Draw();
  StatusWindow.Draw();
  // Slid out to the left: nothing of it shows; sliding, the part still on screen does.
  if (PartyCommandWindow.X + PartyCommandWindow.Width > 0) PartyCommandWindow.Draw();
  CommandWindow.Draw();
  SkillWindow.Draw();
  ItemWindow.Draw();
  AllyWindow.Draw();
  MessageLine.Draw();
  if (MessageWindow) MessageWindow->Draw();
  // Drawn after every window, so the target marks stay on top.
  if (Rules) Drawing.DrawTarget(GameDraw->Board, state);
}

// One full frame within a wait. Update may itself start a wait, such as a victory, so these loops
// nest.
void TLcfBattleScene::WaitLoopFrame() {
  if (ReadInput) ReadInput();
  Update();
  Frame();
}

void TLcfBattleScene::WaitFrames(int Minimum, int Maximum) {
  for (int frame = 0; frame < Maximum; ++frame) {
    // WaitFrames(10, 30) always runs 10 frames, then up to 20 more unless decision or shift is
    // held.
    if (frame >= Minimum && (Held(ibDecision) || Held(ibShift))) break;
    WaitLoopFrame();
  }
  while (Held(ibCancel)) {
    // Frames run while cancel stays down. cancelHeld_ keeps UpdateWindows from acting on that key.
    cancelHeld_ = true;
    WaitLoopFrame();
  }
  cancelHeld_ = false;
}

void TLcfBattleScene::ShowMessage(const std::string& Text) { MessageLine.ShowLine(Text); }

void TLcfBattleScene::PartyMembersChanged(int JoinedActorId) {
  if (!Rules || EndState == 3) return;
  for (int i = 0; i < Rules->ActorCount(); ++i)
    if (const TLcfgPlayerItem* actor = Rules->ActorAt(i); actor && actor->Id == JoinedActorId)
      Rules->PrepareJoiningActor(i, AutoCommand);
  Drawing.FollowPartyMembers();
  // A joining actor rebuilds the status window in place. An id of 0 only redraws the existing
  // rows.
  if (JoinedActorId != 0) {
    StatusWindow.SetupParty(StatusWindow.X, StatusWindow.Y, StatusWindow.Width, StatusWindow.Height, BattleType);
  } else if (StatusWindow.HasImage()) {
    StatusWindow.Refresh();
  }
}

// --- The start ----------------------------------------------------------------------------------

void TLcfBattleScene::StartSequence() {
  // The windows need the context before SetUpWindows. The rules must exist before Drawing attaches
  // to them.
  FillGameWindowContext(windowContext_);
  windowContext_.CompactBattleWindows = [] { return CompactBattleRows(); };
  BattleScene = this;
  ResetScene();
  Started = true;
  EndState = 0;
  BattleType = CurrentBattleType();
  SetUpRules();
  Drawing.Attach(*Rules, BattleSetup);
  Rules->StartBattle(BattleSetup.Troop, BattleSetup.Layout, BattleSetup.FirstStrike);
  // Every battler starts the battle at turn 0.
  for (int i = 0; i < Monsters.Count(); ++i) Monsters.Items(i)->Turns = 0;
  for (int i = 0; i < Rules->ActorCount(); ++i)
    if (TLcfgPlayerItem* actor = Rules->ActorAt(i)) actor->Turns = 0;
  Drawing.BuildPictures();
  if (GameScreen) GameScreen->StopFlash();
  SetUpWindows();
  GameDraw->Board.Brightness = 100;
  ShowScreen(GameSystem->GetTransition(stBattleStartShow));
  if (!Term(kBattleStartTerm).empty()) {
    ShowMessage(Term(kBattleStartTerm));
    WaitFrames(10, 80);
    MessageLine.ClearLines();
  }
  const int layout = Rules->Layout;
  // Initiative, surround, or a normal layout with first strike gets the first-strike message. Any
  // other layout except normal still pauses 30 to 70 frames without a message.
  if (layout == blInitiative || layout == blSurround || (Rules->FirstStrike && layout == blNormal)) {
    ShowMessage(Term(kFirstStrikeTerm));
    WaitFrames(30, 70);
    MessageLine.ClearLines();
  } else if (layout != blNormal) {
    WaitFrames(30, 70);
  }
  Rules->FaceEachOther();
  EventsPending = true;
  // Runs the battle-start pages to the end before any command input opens.
  RunBattleEvents(nullptr, bptBattleStart);
  if (BattleType != btTraditional) {
    PartyCommandWindow.SetEscapePossible(FirstTurnEscapePossible());
    PartyCommandWindow.SetActive(true);
    PartyCommandWindow.SetCursorVisible(true);
  }
  // A battle-start page may already have made the party flee.
  RequestPhase(0);
}

void TLcfBattleScene::SetUpRules() {
  Rules = std::make_unique<TLcfBattleRules>(Party(), Monsters);
  // The rules call back into this scene through the scene-owned answers object.
  Rules->Hooks.Set(&rulesAnswers_);
}

void TLcfBattleScene::TRulesAnswers::PlaySound(TBattleSound Sound) { GameSystem->PlaySystemSound(SoundOf(Sound)); }

void TLcfBattleScene::TRulesAnswers::PlaySkillSound(const TLcfSound& Sound) { GameSystem->PlaySound(Sound); }

// A line is shown for its wait and then closed: nothing else may be left to close it, and the
// windows (and so the gauges) stand still while a line is open.
void TLcfBattleScene::TRulesAnswers::ShowMessage(const std::string& Text, int MinimumFrames, int MaximumFrames) {
  scene_.ShowMessage(Text);
  scene_.WaitFrames(MinimumFrames, MaximumFrames);
  scene_.MessageLine.ClearLines();
}

void TLcfBattleScene::TRulesAnswers::ClearLines() { scene_.MessageLine.ClearLines(); }

void TLcfBattleScene::TRulesAnswers::FlashScreen(int Red, int Green, int Blue, int Strength, int Frames) {
  if (GameScreen) GameScreen->StartFlash(Red, Green, Blue, Strength, Frames, 0);
}

void TLcfBattleScene::TRulesAnswers::PlayAnimation(int AnimationId, bool OnActors, int Target) {
  scene_.Drawing.PlayAnimation(AnimationId, OnActors, Target);
}

void TLcfBattleScene::TRulesAnswers::WaitForAnimation() {
  while (scene_.Drawing.AnimationPlaying()) scene_.WaitLoopFrame();
}

bool TLcfBattleScene::TRulesAnswers::GetSwitch(int Id) { return GameSystem->GetSwitch(Id); }
void TLcfBattleScene::TRulesAnswers::SetSwitch(int Id, bool On) { GameSystem->SetSwitch(Id, On); }

void TLcfBattleScene::TRulesAnswers::AfterActionEvents() {
  scene_.MessageLine.ClearLines();
  scene_.EventsPending = true;
}

bool TLcfBattleScene::TRulesAnswers::AutoPlace(TLcfgUnitItem& Unit, int Index) {
  scene_.Drawing.AutoPlace(Unit, Index);
  // Always reports success once Drawing has placed the unit.
  return true;
}

int TLcfBattleScene::TRulesAnswers::PictureHeight(const TLcfgMonsterItem& Monster) {
  return scene_.Drawing.MonsterPictureHeight(Monster);
}

void TLcfBattleScene::SetUpWindows() {
  const bool compact = CompactBattleLayout();
  // The compact layout moves the lower windows 12 pixels down and makes them 12 pixels shorter.
  const int y = compact ? 172 : 160;
  const int height = compact ? 68 : 80;
  if (BattleType == btTraditional) {
    StatusWindow.SetupParty(104, y, 216, height, BattleType);
  } else {
    // The status window starts at x 76, leaving room for the party command window at x 0.
    StatusWindow.SetupParty(76, y, 244, height, BattleType);
    PartyCommandWindow.SetupCommands(0, y, FirstTurnEscapePossible());
  }
  MonsterWindow.SetupList(Monsters, BattleType == btTraditional, compact);
}

bool TLcfBattleScene::FirstTurnEscapePossible() const {
  // Only on turn 0, only where escape is allowed, and only with first strike, initiative or
  // surround.
  if (!BattleSetup.CanEscape || !Rules || Party().TurnCount != 0) return false;
  return Rules->FirstStrike || Rules->Layout == blInitiative || Rules->Layout == blSurround;
}

bool TLcfBattleScene::ActorEscapeAllowed() const {
  // Without rules, only the setup's escape flag decides.
  return BattleSetup.CanEscape && (!Rules || Rules->Layout != blPincer);
}

// --- Battle events ------------------------------------------------------------------------------

void TLcfBattleScene::RunBattleEvents(TLcfgUnitItem* Battler, int Trigger) {
  // After-action pages wait while a message or an event is still running.
  if (Trigger == bptAfterAction && (MessagesOpen() || EventRunning())) return;
  CheckEndConditions();
  for (;;) {
    while (EventRunning()) {
      EventsPending = true;
      WaitLoopFrame();
    }
    // A game over set by an event ends the battle at once.
    if (GameSystem->Scene == scGameOver) throw ELcfBattleEnd();
    CheckEndConditions();
    // Keeps starting matching pages until none is left, so several pages can run one after
    // another.
    if (!StartBattlePage(Trigger, Battler)) break;
  }
}

bool TLcfBattleScene::StartBattlePage(int Trigger, const TLcfgUnitItem* Battler) {
  TBattlePagesDone done{};
  std::copy(Interpreter.PageDone.begin(), Interpreter.PageDone.end(), done.begin());
  // Pages are numbered from 1, and 0 means no page matches, hence Items(page - 1).
  const int page = ChooseBattlePage(done, *Rules, BattleSetup.Troop, Trigger, Battler);
  if (page == 0) return false;
  // The interpreter is idle here: the page's frame is the only one.
  Interpreter.StartPage(page, LcfMonGroup->Get(BattleSetup.Troop).Pages.Items(page - 1)->Script);
  return true;
}

void TLcfBattleScene::CheckEndConditions() {
  if (!Rules || EndState != 0 || DefeatPending || VictoryPending) return;
  bool anyPresent = false;
  for (int i = 0; i < Rules->ActorCount(); ++i)
    if (const TLcfgPlayerItem* actor = Rules->ActorAt(i); actor && actor->Present) anyPresent = true;
  // With no actor present, the battle ends as an escape. End throws, so the checks below are
  // skipped.
  if (!anyPresent) End(brEscape);
  // Defeat is tested before victory, so a battle where both sides fall together is a defeat.
  if (Rules->AllActorsIncapacitated()) {
    DefeatPending = true;
    EndCountdown = kEndCountdownFrames;
    // The status rows are not redrawn while the defeat is pending: show the fallen party now.
    if (StatusWindow.HasImage()) StatusWindow.Refresh();
  } else if (Monsters.LivingCount() == 0) {
    VictoryPending = true;
    EndCountdown = kEndCountdownFrames;
    MonsterWindow.RefreshList(Monsters);
  }
}

// --- Victory, defeat and the end ----------------------------------------------------------------

void TLcfBattleScene::ReleaseCommandWindows() {
  for (TLcfWindow* window :
       std::initializer_list<TLcfWindow*>{&PartyCommandWindow, &CommandWindow, &SkillWindow, &ItemWindow, &AllyWindow})
    window->Release();
  ChoosingTarget = false;
  ActivePosition = -1;
}

void TLcfBattleScene::ShowVictory() {
  ReleaseCommandWindows();
  // EndState 2 stops command input. Only the status window keeps updating while the rewards show.
  EndState = 2;
  GameSystem->PlayMusic(GameSystem->GetBattleEndMusic());
  WaitFrames(30, 30);
  MessageLine.ClearLines();
  const TBattleRewards rewards = Rules->CollectRewards();
  if (MessagePool) {
    TLcfMessagePool& pool = *MessagePool;
    pool.Add(Term(kVictoryTerm) + "\\|");
    // Byte 01 draws as a narrow gap; "\\." waits a moment before the rest of the page.
    if (rewards.Exp > 0) pool.Add(std::to_string(rewards.Exp) + "\x01" + Term(kExpTerm) + "\\.");
    if (rewards.Gold > 0)
      pool.Add(Term(kGoldTermA) + "\x01" + std::to_string(rewards.Gold) + Term(kCurrencyTerm) + Term(kGoldTermB) +
               "\\.");
    for (int item : rewards.Items)
      if (const TLcfItemItem* record = LcfItem->ItemById(item))
        pool.Add(record->Name + Term(kItemReceivedTerm) + "\\.");
  }
  ShowQueuedMessages();
  Rules->GiveRewards(rewards);
  // Shows whatever giving the rewards queued.
  ShowQueuedMessages();
  End(brVictory);
}

void TLcfBattleScene::ShowDefeat() {
  ReleaseCommandWindows();
  // EndState 1 skips every window update in Update. Messages and drawing still run.
  EndState = 1;
  GameSystem->PlayMusic(GameSystem->GetGameOverMusic());
  WaitFrames(60, 60);
  if (MessagePool) MessagePool->Add(Term(kDefeatTerm));
  ShowQueuedMessages();
  End(brDefeat);
}

void TLcfBattleScene::ShowQueuedMessages() {
  if (!MessagePool || !MessageWindow) {
    // Without a message window the queue is dropped unseen.
    if (MessagePool) MessagePool->Clear();
    return;
  }
  while (MessagePool->Count() > 0) {
    std::string line = MessagePool->Pop();
    if (line.empty()) continue;
    MessageWindow->SetupForBattle();
    MessageWindow->AddLine(line);
    while (MessageWindow->IsShowing()) WaitLoopFrame();
  }
  MessageWindow->Release();
}

void TLcfBattleScene::End(int Result) {
  // The end's own waits run frames: nothing in them may end the battle a second time.
  if (EndState == 3) throw ELcfBattleEnd();
  // Stores the result as one byte for the battle's caller.
  if (BattleSetup.ResultTarget) *BattleSetup.ResultTarget = static_cast<uint8_t>(Result);
  LastResult = Result;
  EndState = 3;
  if (Rules) Rules->EndBattle();
  EraseScreen(GameSystem->GetTransition(stBattleEndErase));
  // The scene itself is cleared by Step once the waits that led here have unwound.
  ReleaseCommandWindows();
  Started = false;
  if (GameScreen) GameScreen->StopFlash();
  // A test battle waits 30 frames, then always goes to the game over scene.
  if (BattleTest) {
    WaitFrames(30, 30);
    GameSystem->Scene = scGameOver;
    throw ELcfBattleEnd();
  }
  const bool gameOver =
      Result == brDefeat && !BattleSetup.CanLose && (BattleSetup.FromEvent || !LcfBattle || LcfBattle->NoGameOver == 0);
  if (gameOver) {
    GameSystem->Scene = scGameOver;
    throw ELcfBattleEnd();
  }
  ReturnToField(Result);
  throw ELcfBattleEnd();
}

void TLcfBattleScene::ReturnToField(int Result) {
  TLcfgPartyInfo& party = Party();
  switch (Result) {
    case brVictory: party.CountVictory(); break;
    case brEscape: party.CountEscape(); break;
    case brDefeat: party.CountDefeat(); break;
    default: break;
  }
  // Counted for every result, forced ends included.
  party.CountBattle();
  RefreshMapEvents();
  GameSystem->Scene = scField;
  // A defeat outside an event battle may teleport the party, then runs the defeat common event.
  if (Result == brDefeat && !BattleSetup.FromEvent && LcfBattle) {
    if (LcfBattle->DefeatTeleport && FieldScene)
      FieldScene->RequestTeleport(LcfBattle->DefeatMapId, LcfBattle->DefeatX, LcfBattle->DefeatY,
                                  LcfBattle->DefeatFacing);
    CallCommonEvent(LcfBattle->DefeatCommonEvent);
  }
  GameSystem->PlayMusic(GameSystem->BattleReturnMusic);
  if (!FieldScene) return;
  if (!BattleSetup.ScreenDarkAtStart) FieldScene->ShowScreen(GameSystem->GetTransition(stBattleEndShow));
  // With a screen that was dark at the start, the field scene starts again instead of showing the
  // transition.
  FieldScene->Started = BattleSetup.ScreenDarkAtStart;
}
