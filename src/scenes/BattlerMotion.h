#pragma once
// BattlerMotion: an actor as the battle shows it (`TActorBattler`): its battler strips (a 144 x 48
// strip of three 48 x 48 frames per pose, and the mirrored strips) and weapon strips (three
// 64 x 64 frames, with mirrored copies, for the weapons in both hands and their projectiles), the
// frame a pose shows, the poses that end by themselves, and the action sequence of an attack, a
// skill or an item: walking out, the swings of each hand (or the casting), ranged projectiles and
// walking back.
//
// Ticks are the battler's FrameCounter, which the battle's frame advances by 2 for an actor
// before Update runs. Positions are the centre of the battler's picture in board pixels.

#include <array>
#include <functional>
#include <memory>

#include "graphics/GR_Animation.h"
#include "graphics/TesselSheet.h"

class TLcfBattleSides;
class TLcfgMonsterItem;
class TLcfgPlayerItem;
class TLcfItemItem;
class TLcfAnimation2Item;

// Poses of a battler in battle.
enum : int {
  bpIdle = 0,
  bpFirstHand = 1,
  bpSecondHand = 2,
  bpAttack = 3,
  bpWalkTo = 4,
  bpSkill = 5,
  bpItem = 6,
  bpDead = 7,
  bpDamage = 8,
  bpHeld = 9,
  bpDefend = 10,
  bpRowChanged = 11,
  bpWalkOut = 12,
  bpWalkBack = 13,
  bpVictory = 14,
  bpStand = 15,
  bpEscape = 16,
  bpWait = 17,
};

// The frame 0..2 of a battler strip that pose `Pose` shows after `Ticks` ticks; `Speed` is the
// battler animation set's ticks per frame of the attack poses.
int BattlerStripFrame(int Pose, int Ticks, int Speed);

// What an actor's motion needs of the battle around it.
struct TMotionLinks {
  TLcfBattleSides* Sides = nullptr;
  // Either side's battle animation plays.
  std::function<bool()> AnimationPlaying = [] { return false; };
  std::function<void(int AnimationId, bool OnActors, int Target)> PlayAnimation = [](int, bool, int) {};
  // Half the width of a monster's picture.
  std::function<int(const TLcfgMonsterItem&)> HalfWidth = [](const TLcfgMonsterItem&) { return 0; };
  bool CanEscape = true;
};

// What drawing a battler needs of the screen.
struct TBattlerView {
  int ShakeX = 0, ShakeY = 0;
  // Gives a sheet the screen's tone and flash.
  std::function<void(TTesselSheet&)> ApplyScreenColor = [](TTesselSheet&) {};
};

class TActorBattler {
 public:
  static constexpr int kPoses = 32;
  static constexpr int kFrameSize = 48;
  static constexpr int kWeaponSize = 64;
  static constexpr int kWalkTicks = 25;
  static constexpr int kRowShift = 24;

  TActorBattler(TLcfgPlayerItem& Actor, std::function<void(const TLcfSound&)> PlaySound);
  ~TActorBattler();
  TActorBattler(const TActorBattler&) = delete;
  TActorBattler& operator=(const TActorBattler&) = delete;

  // Reads the battler strips of the actor's battler animation set and the weapon strips of both
  // hands. Raises the picture reader's error for a picture that is missing or unreadable.
  void LoadPictures();

  // Starts the actor's queued action (Act): `LandBlow` runs once per swing when the blow lands,
  // with the troop position of a weapon thrown monster by monster (else -1); `AfterAction` when
  // the actor turns to walk back.
  void StartAction(const TMotionLinks& Links, std::function<void(int TroopPosition)> LandBlow,
                   std::function<void()> AfterAction);
  // One frame: poses that end, escaping, the action sequence, and victory. Nothing moves while
  // a blow lands (its waits run frames of their own).
  void Update(const TMotionLinks& Links, bool VictoryShown);
  // One frame of the pose's own battle animation and of the shake offset.
  void Animate();
  // The action sequence runs.
  bool Acting() const { return phase_ != TPhase::Idle; }

  void Draw(TTesselBoard& Board, const TBattlerView& View);

  // The battler animation set's pose index that the actor's pose shows.
  int PoseIndex() const;
  int StripFrame() const;

  TLcfgPlayerItem& Actor;
  int ShakeOffset = 0;

  // --- Action members -------------------------------------------------------------------------
  int Movement = 0;
  bool AfterImage = false;
  int Repeats = 0;
  bool Ranged = false;
  int RangedSpeed = 0;
  int RangedTrajectory = 0;
  int RangedTarget = 0;
  int SwingFrames = 40;
  int SwingCount = 0;
  int SwingTotal = 0;
  std::array<TPoint, 3> Trail{};

 private:
  enum class TPhase { Idle, Item, WalkOut, Swing, WalkBack };
  struct TStrip {
    TTesselSheet Normal, Mirrored;
  };
  struct TWeaponStrips {
    TStrip Swing, Projectile;
    bool HasSwing = false, HasProjectile = false;
    // Swing shown by a battle animation in the battler's place (0: the weapon strip).
    int AnimationId = 0;
  };

  const TLcfAnimation2Item* BattlerSet() const;
  static void LoadStrip(TStrip& Strip, const std::string& File, const char* Folder, int Row, int Width, int Height);
  void LoadWeapon(int Slot);
  const TLcfItemItem* WeaponIn(int Slot) const;

  void UpdatePoses(const TMotionLinks& Links);
  void BeginAction(const TMotionLinks& Links);
  void SelectHand(const TMotionLinks& Links, int Slot);
  void StartSwing(const TMotionLinks& Links);
  void PlayHandAnimation(const TMotionLinks& Links);
  void UpdateSwing(const TMotionLinks& Links);
  void NextHand(const TMotionLinks& Links);
  void WalkBack();
  void FinishItem(const TMotionLinks& Links);
  bool TargetSideDown(const TMotionLinks& Links) const;
  bool ProjectileArrived() const;
  void LandBlow(int TroopPosition);
  // The troop position of this swing's throw for a weapon thrown at each monster in turn, else -1.
  int ThrowTarget(const TMotionLinks& Links) const;
  bool PoseAnimationPlayed() const;
  std::vector<TPoint> ProjectilePoints() const;

  void DrawBody(TTesselBoard& Board, const TBattlerView& View, int X, int Y, int Opacity);
  void DrawWeapon(TTesselBoard& Board, const TBattlerView& View, int X, int Y);
  void DrawProjectiles(TTesselBoard& Board, const TBattlerView& View);
  void ApplyColors(TTesselSheet& Sheet, const TBattlerView& View) const;

  std::array<std::unique_ptr<TStrip>, kPoses> strips_;
  std::array<TWeaponStrips, 2> weapons_;
  // The pose's (or the swing's) battle animation.
  TLcfAnimationGraphic poseAnimation_;
  int poseAnimationId_ = 0;
  int poseAnimationCounter_ = 0;
  int poseAnimationPose_ = -1;

  TPhase phase_ = TPhase::Idle;
  bool skill_ = false;
  int hand_ = 0;
  bool blowLanded_ = false;
  bool handAnimationStarted_ = false;
  std::vector<TPoint> targets_;
  bool landingBlow_ = false;
  std::function<void(int)> landBlow_;
  std::function<void()> afterAction_;
};
