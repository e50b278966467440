#pragma once
// BattleAnimationPlayer: the battle animation that one side of a battle shows
// (`TBattleAnimationPlayer`): the animation on one battler of the side, on all of them, or on
// none (only its sounds), counted in ticks of one frame each, two ticks an animation frame. Each
// tick applies the frame's screen flash, flashes and shakes the targets and shakes the screen as
// the animation's timings say, and plays the frame's sounds on odd ticks.

#include <functional>

#include "graphics/GR_Animation.h"

class TLcfgUnitItem;

class TBattleAnimationPlayer {
 public:
  // Targets that are not a position on the side.
  static constexpr int kWholeSide = -1;
  static constexpr int kNoBattler = -2;
  // Animation 0 stands for the plain attack sound and lasts this many ticks.
  static constexpr int kSoundOnlyTicks = 20;

  // What a tick does outside the animation.
  struct TLinks {
    // A battle animation sound of the timings.
    std::function<void(const TLcfSound&)> PlaySound = [](const TLcfSound&) {};
    // The system's enemy-attack sound (animation 0).
    std::function<void()> PlayAttackSound = [] {};
    // The screen flash of the frame (level 0: none) and a screen shake.
    std::function<void(const TFlashColor&)> FlashScreen = [](const TFlashColor&) {};
    std::function<void(int Power, int Speed, int Frames)> ShakeScreen = [](int, int, int) {};
    // The battlers the animation plays on (a position of the side, or kWholeSide).
    std::function<void(int Target, const std::function<void(TLcfgUnitItem&)>&)> ForEachTarget =
        [](int, const std::function<void(TLcfgUnitItem&)>&) {};
  };

  explicit TBattleAnimationPlayer(TLinks Links);

  // Starts database animation `AnimationId` (0: the attack sound only) mirrored when `Facing` is
  // 1, on `Target`. Raises the missing-animation message for an id the database lacks and the
  // picture reader's error for its picture.
  void Start(int AnimationId, int Facing, int Target);
  // One tick; ends the animation once it has played.
  void Step();
  // Stops at once (the scene's reset); the picture stays loaded for the next start.
  void Stop();

  bool Playing() const { return playing_; }
  int AnimationId() const { return animationId_; }
  int Target() const { return target_; }
  int Count() const { return count_; }
  // The frame being shown (count / 2).
  int Frame() const { return count_ / 2; }
  // The animation is drawn: it plays on a battler or on the whole side.
  bool Drawn() const { return playing_ && animationId_ > 0 && target_ != kNoBattler; }
  TLcfAnimationGraphic& Graphic() { return graphic_; }

 private:
  void ApplyTimings(int Frame);
  int Length() const;

  TLinks links_;
  TLcfAnimationGraphic graphic_;
  int animationId_ = 0;
  int target_ = kNoBattler;
  int count_ = 0;
  bool playing_ = false;
  // The targets were flashed on the last tick: their flash is taken back when a frame has none.
  bool targetsFlashed_ = false;
};
