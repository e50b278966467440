#pragma once
// BattleDrawing: how a battle looks and moves (`TLcfBattleDrawing`): the background (the
// backdrop picture, or the terrain's two panoramas), where both sides stand, the actors' battler
// and weapon pictures and their action sequences (walking out, swinging or casting, walking
// back), the monsters' pictures (fading, blinking, floating, mirrored), each side's battle
// animation, damage pop-ups, the drawing order and the target arrow. The battle scene owns one
// and draws its windows over it.

#include <functional>
#include <memory>
#include <string>

#include "battle/BattleSetup.h"

class TActorBattler;
class TBattleAnimationPlayer;
class TLcfBattleRules;
class TLcfgMonsterItem;
class TLcfgPlayerItem;
class TLcfgUnitItem;
class TTesselBoard;
class TTesselSheet;

class TLcfBattleDrawing {
 public:
  TLcfBattleDrawing();
  ~TLcfBattleDrawing();
  TLcfBattleDrawing(const TLcfBattleDrawing&) = delete;
  TLcfBattleDrawing& operator=(const TLcfBattleDrawing&) = delete;

  // Before the rules start the battle: installs the drawing's hooks on the rules (automatic
  // placement, picture heights, side animations) and loads the background.
  void Attach(TLcfBattleRules& Rules, const TLcfBattleSetup& Setup);
  // After the rules have built both sides: the monsters' and the actors' pictures.
  void BuildPictures();
  // The party changed in battle: a battler for each member who joined, at its party position;
  // those still in the party keep theirs.
  void FollowPartyMembers();
  // An actor's battler and weapon pictures again (its equipment changed in battle).
  void RefreshActor(int ActorId);
  // The battle backdrop command: another backdrop picture, no terrain.
  void ChangeBackdrop(const std::string& Name);
  // The scene's reset: animations stopped, pictures and background released.
  void Clear();

  // One frame (the battle scene's Update): the actors' poses and action sequences (only while
  // no battle event runs or waits), the side animations, the panoramas.
  void Update(bool EventRunning, bool VictoryShown);

  // A battle animation on one battler (`Target` its party or troop position) or on the whole
  // side (`Target` -1).
  void PlayAnimation(int AnimationId, bool OnActors, int Target);
  // Either side's animation is playing.
  bool AnimationPlaying() const;

  // Places a battler on the grid of the battle's terrain and formation (automatic placement).
  void AutoPlace(TLcfgUnitItem& Unit, int Index);
  // Height of a monster's picture.
  int MonsterPictureHeight(const TLcfgMonsterItem& Monster);

  // Starts an actor's attack or skill: walk out, swings or casting, walk back. `LandBlow` runs
  // once per swing when the blow lands, with the troop position of a weapon thrown at each
  // monster in turn (else -1); `AfterAction` when the actor turns to walk back (the
  // after-action battle events). The actor's ActState returns to 0 when it is home.
  void StartActorAction(TLcfgPlayerItem& Actor, std::function<void(int TroopPosition)> LandBlow,
                        std::function<void()> AfterAction);

  // What the scene shows besides the battlers.
  struct TDrawState {
    int TargetMonster = -1;  // troop position under the target arrow, -1 none
    int TargetActor = -1;    // party position under the target arrow, -1 none
  };
  // Everything under the windows: background, battlers in drawing order, side animations,
  // pop-ups, the weather, and the party's timers that run in battle.
  void Draw(TTesselBoard& Board);
  // Over the windows: the target arrow and the targeted monster's state line.
  void DrawTarget(TTesselBoard& Board, const TDrawState& State);

  // --- For tests and the battle scene's own checks ----------------------------------------------
  // The actor at a party position as the battle shows it; nullptr before BuildPictures or outside
  // the party.
  TActorBattler* ActorBattler(int Position) const;
  // The animation player of the monsters' side (OnActors false) or of the party's.
  TBattleAnimationPlayer& SidePlayer(bool OnActors) const;
  // A monster's picture (normal or mirrored by its facing), loaded on first use; raises the
  // picture reader's error for a missing or unreadable picture.
  TTesselSheet& MonsterPicture(const TLcfgMonsterItem& Monster) const;
  // The opacity and zoom a monster is drawn with this frame (0 opacity: not drawn).
  int MonsterOpacity(const TLcfgMonsterItem& Monster) const;
  double MonsterZoom(const TLcfgMonsterItem& Monster) const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};
