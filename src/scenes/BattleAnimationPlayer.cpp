/*
 * Plays one side's battle animation tick by tick. Start resets the count and loads the database
 * animation into the graphic, and Step advances one tick, ending through Stop once Length ticks
 * are reached. ApplyTimings turns the shown frame's timings into calls on the links. Stop takes
 * back a target flash still standing, which is why Start calls it first.
 */
#include "scenes/BattleAnimationPlayer.h"

#include <algorithm>
#include <utility>

#include "battle/LGD_Unit.h"
#include "data/DataBaseObj.h"
#include "data/LD_Animation.h"

namespace {

constexpr const char* kMissingAnimation = "Event script referenced a battle animation that does not exist.";
// Shakes that the timings ask for.
constexpr int kShakePower = 3, kShakeSpeed = 4, kShakeFrames = 30;

}  // namespace

TBattleAnimationPlayer::TBattleAnimationPlayer(TLinks Links)
    : links_(std::move(Links)), graphic_([this](const TLcfSound& Sound) { links_.PlaySound(Sound); }) {}

void TBattleAnimationPlayer::Start(int AnimationId, int Facing, int Target) {
  Stop();
  animationId_ = AnimationId;
  target_ = Target;
  count_ = 0;
  if (AnimationId != 0) {
    if (!LcfAnimation) throw ERecordNotFound(kMissingAnimation);
    // The last argument is true when no battler is targeted, the case in which only the sounds
    // play.
    graphic_.Load(&LcfAnimation->Get(AnimationId), Facing, Target == kNoBattler);
  }
  playing_ = true;
}

void TBattleAnimationPlayer::Stop() {
  if (playing_ && targetsFlashed_)
    links_.ForEachTarget(target_, [](TLcfgUnitItem& unit) { unit.StartFlash(0, 0, 0, 0, 0); });
  targetsFlashed_ = false;
  playing_ = false;
}

int TBattleAnimationPlayer::Length() const {
  // Animation 0 has no frames; it lasts kSoundOnlyTicks, so the attack sound on tick 1 is followed
  // by 18 silent ticks.
  if (animationId_ == 0) return kSoundOnlyTicks;
  // Two ticks per frame: 12 frames give 24 ticks. With no battler this is cut to twice the last
  // frame with a timing; a last timing at frame 5 gives 10 ticks.
  int length = 2 * graphic_.FrameCount();
  if (target_ == kNoBattler) length = std::min(length, 2 * graphic_.LastTimingFrame());
  return length;
}

void TBattleAnimationPlayer::Step() {
  if (!playing_) return;
  ++count_;
  // The tick that reaches Length stops without applying, so a 24-tick animation applies ticks 1 to
  // 23. Tick 1 shows frame 0 and ticks 22 and 23 show frame 11.
  if (count_ >= Length()) {
    Stop();
    return;
  }
  if (animationId_ == 0) {
    if (count_ == 1) links_.PlayAttackSound();
    return;
  }
  ApplyTimings(Frame());
  // Each frame shows on one odd and one even tick, so its sounds play once.
  if (count_ % 2 == 1) graphic_.PlaySounds(Frame());
}

void TBattleAnimationPlayer::ApplyTimings(int Frame) {
  links_.FlashScreen(graphic_.ScreenFlash(Frame));
  const TFlashColor flash = graphic_.TargetFlash(Frame);
  const int shake = graphic_.ShakeAt(Frame);
  // A battler's flash fades only over frames it is given; a flash that lasts one animation frame
  // is set on each tick and taken back when the frame has none.
  if (flash.Level > 0 || targetsFlashed_) {
    links_.ForEachTarget(
        target_, [&](TLcfgUnitItem& unit) { unit.StartFlash(flash.Red, flash.Green, flash.Blue, flash.Level, 0); });
    // The flag stays set only while the frame has a flash, so the next frame without one sends a
    // level-0 flash.
    targetsFlashed_ = flash.Level > 0;
  }
  // Shake 1 shakes the targets and shake 2 shakes the whole screen.
  if (shake == 1)
    links_.ForEachTarget(target_, [](TLcfgUnitItem& unit) { unit.StartShake(kShakePower, kShakeSpeed, kShakeFrames); });
  if (shake == 2) links_.ShakeScreen(kShakePower, kShakeSpeed, kShakeFrames);
}
