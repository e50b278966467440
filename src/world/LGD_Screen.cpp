#include "world/LGD_Screen.h"

#include <algorithm>
#include <cmath>

#include "data/DataBaseObj.h"
#include "data/LD_Animation.h"
#include "data/LD_RecordParts.h"
#include "data/LD_System.h"
#include "graphics/GR_Animation.h"

TLcfgScreen* GameScreen = nullptr;

namespace {

constexpr int kOriginRangeX = 5120;
constexpr int kOriginRangeY = 2560;
constexpr const char* kMissingAnimation = "Event script referenced a battle animation that does not exist.";

// Brings `v` into 0 .. range - 1, also for moves larger than the range.
int32_t WrapInto(int64_t v, int range) {
  int64_t r = v % range;
  return static_cast<int32_t>(r < 0 ? r + range : r);
}

int32_t ClampToInt(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The fraction of the way still to go that one frame covers: 1 / (frames left + 1). A duration
// below 0 (only damaged data gives one) counts as 0, so the value lands at once instead of
// dividing by zero or moving away from its target.
double StepDivisor(int32_t framesLeft) { return static_cast<double>(std::max(framesLeft, 0)) + 1.0; }

}  // namespace

int RoundToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int>(std::nearbyint(v));
}

// --- TMapAnimationTimings --------------------------------------------------------------------

TMapAnimationTimings::TMapAnimationTimings(std::function<void(const TLcfSound&)> PlaySound)
    : playSound_(std::move(PlaySound)) {}

void TMapAnimationTimings::Load(int AnimationId) {
  if (!LcfAnimation) throw ERecordNotFound(kMissingAnimation);
  LoadRecord(LcfAnimation->Get(AnimationId));
}

// The flash tables: a timing's flash shows on its own frame and the five after it, fading from
// 7/6 of its power (at most 31) in sixths; a later timing overwrites an earlier one.
void TMapAnimationTimings::LoadRecord(const TLcfAnimationItem& Animation) {
  animation_ = &Animation;
  frameCount_ = Animation.Frames.Count();
  coversScreen_ = Animation.Scope == 1;
  anchorLift_ = Animation.Position == 0 ? 24 : (Animation.Position == 1 ? 12 : 0);
  const int n = frameCount_ + 10;
  screenFlashes_.assign(static_cast<size_t>(n), TFlashColor{});
  targetFlashes_.assign(static_cast<size_t>(n), TFlashColor{});
  for (int t = 0; t < Animation.Timings.Count(); ++t) {
    const TLcfAnimationTimingItem& timing = *Animation.Timings.Items(t);
    const int64_t first = timing.Frame;
    for (int k = 0; k <= 5; ++k) {
      const int64_t j = first - 1 + k;
      if (j < 0 || j >= n) continue;
      const int64_t level = std::min<int64_t>(31, int64_t{timing.FlashPower} * (first + 6 - j) / 6);
      const TFlashColor flash{timing.FlashRed, timing.FlashGreen, timing.FlashBlue, static_cast<int>(level)};
      if (timing.FlashScope == TLcfAnimationTimingItem::afTarget) targetFlashes_[static_cast<size_t>(j)] = flash;
      if (timing.FlashScope == TLcfAnimationTimingItem::afScreen) screenFlashes_[static_cast<size_t>(j)] = flash;
    }
  }
}

TFlashColor TMapAnimationTimings::ScreenFlash(int Frame) const {
  if (Frame < 0 || Frame >= static_cast<int>(screenFlashes_.size())) return {};
  return screenFlashes_[static_cast<size_t>(Frame)];
}

TFlashColor TMapAnimationTimings::TargetFlash(int Frame) const {
  if (Frame < 0 || Frame >= static_cast<int>(targetFlashes_.size())) return {};
  return targetFlashes_[static_cast<size_t>(Frame)];
}

void TMapAnimationTimings::PlaySounds(int Frame) {
  if (!animation_ || !playSound_) return;
  for (int t = 0; t < animation_->Timings.Count(); ++t) {
    const TLcfAnimationTimingItem& timing = *animation_->Timings.Items(t);
    if (timing.Frame == static_cast<int64_t>(Frame) + 1 && !timing.Sound.IsSilent()) playSound_(timing.Sound);
  }
}

// --- TLcfgScreen -----------------------------------------------------------------------------

TLcfgScreen::TLcfgScreen()
    : TLcfgScreen(std::make_unique<TMapAnimationCells>([this](const TLcfSound& Sound) {
        if (PlayAnimationSound) PlayAnimationSound(Sound);
      })) {}

TLcfgScreen::TLcfgScreen(std::unique_ptr<TMapAnimationGraphic> Graphic) : AnimationGraphic(std::move(Graphic)) {
  Reset();
}

void TLcfgScreen::DescribeField(int Id, TCatalogVarData& VarData, bool) {
  switch (Id) {
    case 1: VarData.SetIntVar(TargetRed, 100, "TargetRed"); break;
    case 2: VarData.SetIntVar(TargetGreen, 100, "TargetGreen"); break;
    case 3: VarData.SetIntVar(TargetBlue, 100, "TargetBlue"); break;
    case 4: VarData.SetIntVar(TargetGray, 100, "TargetGray"); break;
    case 11: VarData.SetFloatVar(Red, 100.0, "Red"); break;
    case 12: VarData.SetFloatVar(Green, 100.0, "Green"); break;
    case 13: VarData.SetFloatVar(Blue, 100.0, "Blue"); break;
    case 14: VarData.SetFloatVar(Gray, 100.0, "Gray"); break;
    case 15: VarData.SetIntVar(ToneDuration, 0, "ToneDuration"); break;
    case 20: VarData.SetIntVar(FlashMode, 0, "FlashMode"); break;
    case 21: VarData.SetIntVar(FlashRed, 0, "FlashRed"); break;
    case 22: VarData.SetIntVar(FlashGreen, 0, "FlashGreen"); break;
    case 23: VarData.SetIntVar(FlashBlue, 0, "FlashBlue"); break;
    case 24: VarData.SetFloatVar(FlashLevel, 0.0, "FlashLevel"); break;
    case 25: VarData.SetIntVar(FlashDuration, 0, "FlashDuration"); break;
    case 30: VarData.SetIntVar(ShakeMode, 0, "ShakeMode"); break;
    case 31: VarData.SetIntVar(ShakePower, 0, "ShakePower"); break;
    case 32: VarData.SetIntVar(ShakeSpeed, 0, "ShakeSpeed"); break;
    case 33: VarData.SetIntVar(ShakeX, 0, "ShakeX"); break;
    case 34: VarData.SetIntVar(ShakeY, 0, "ShakeY"); break;
    case 35: VarData.SetIntVar(ShakeDuration, 0, "ShakeDuration"); break;
    case 41: VarData.SetIntVar(OriginX, 0, "OriginX"); break;
    case 42: VarData.SetIntVar(OriginY, 0, "OriginY"); break;
    case 43: VarData.SetIntVar(AnimationId, 0, "AnimationId"); break;
    case 44: VarData.SetIntVar(AnimationTarget, 0, "AnimationTarget"); break;
    case 45: VarData.SetIntVar(AnimationCounter, 0, "AnimationCounter"); break;
    case 46: VarData.SetByteVar(AnimationPlaying, 0, "AnimationPlaying"); break;
    case 47: VarData.SetByteVar(AnimationTiled, 0, "AnimationTiled"); break;
    case 48: VarData.SetIntVar(WeatherType, 0, "WeatherType"); break;
    case 49: VarData.SetIntVar(WeatherStrength, 0, "WeatherStrength"); break;
    default: break;
  }
}

void TLcfgScreen::Reset() {
  TCatalogBaseItem::Reset();  // every described field to its default
  Weather.ResetParticles();
}

void TLcfgScreen::Tint(int NewRed, int NewGreen, int NewBlue, int NewGray, int Duration) {
  TargetRed = NewRed;
  TargetGreen = NewGreen;
  TargetBlue = NewBlue;
  TargetGray = NewGray;
  ToneDuration = Duration;
  if (Duration <= 0) {
    Red = TargetRed;
    Green = TargetGreen;
    Blue = TargetBlue;
    Gray = TargetGray;
  }
}

void TLcfgScreen::StartFlash(int NewRed, int NewGreen, int NewBlue, double Level, int Duration, int Mode) {
  FlashRed = NewRed;
  FlashGreen = NewGreen;
  FlashBlue = NewBlue;
  FlashLevel = Level;
  FlashDuration = Duration;
  RepeatFlashLevel = Level;
  RepeatFlashDuration = Duration;
  FlashMode = Mode;
}

void TLcfgScreen::StopFlash() {
  FlashMode = 2;
  FlashDuration = 0;
}

void TLcfgScreen::StartShake(int Power, int Speed, int Duration, int Mode) {
  ShakePower = std::clamp(Power, 0, kMaxShakeSetting);
  ShakeSpeed = std::clamp(Speed, 0, kMaxShakeSetting);
  ShakeDuration = Duration;
  ShakeMode = Mode;
}

void TLcfgScreen::AfterLoad() {
  ShakePower = std::clamp(ShakePower, 0, kMaxShakeSetting);
  ShakeSpeed = std::clamp(ShakeSpeed, 0, kMaxShakeSetting);
  ShakeX = std::clamp(ShakeX, -(2 * kMaxShakeSetting + 1), 2 * kMaxShakeSetting + 1);
  ShakeY = 0;
}

// A mode 2 read from a save file would restart the shake at once; stopping ends it too.
void TLcfgScreen::StopShake() {
  ShakeDuration = 0;
  if (ShakeMode == 2) ShakeMode = 0;
}

void TLcfgScreen::SetWeather(int Type, int Strength) {
  WeatherType = Type;
  WeatherStrength = TWeatherEffect::EffectiveStrength(Strength);
  PrepareWeatherSheet();
}

void TLcfgScreen::PrepareWeatherSheet() { Weather.Prepare(WeatherType, WeatherStrength); }

void TLcfgScreen::ShowAnimation(int NewAnimationId, int Target, bool Tiled) {
  AnimationId = NewAnimationId;
  AnimationTarget = Target;
  AnimationCounter = 0;
  if (AnimationGraphic) AnimationGraphic->Load(NewAnimationId);
  AnimationCharacter = ResolveAnimationTarget(Target);
  AnimationPlaying = 1;
  AnimationTiled = Tiled ? 1 : 0;
}

void TLcfgScreen::ReattachAnimation() {
  if (!AnimationPlaying || AnimationId <= 0) return;
  if (AnimationGraphic) AnimationGraphic->Load(AnimationId);
  AnimationCharacter = ResolveAnimationTarget(AnimationTarget);
}

void TLcfgScreen::Update() {
  if (ToneDuration > 0) --ToneDuration;
  if (FlashDuration > 0) --FlashDuration;
  if (ShakeDuration > 0) --ShakeDuration;
  UpdateTone();
  UpdateFlash();
  UpdateShake();
  UpdateAnimation();
  Weather.Update(WeatherType);
}

// Each channel covers 1 / (frames left + 1) of the way, so a change over d frames is linear and
// ends exactly on the target.
void TLcfgScreen::UpdateTone() {
  const double n = StepDivisor(ToneDuration);
  Red += (TargetRed - Red) / n;
  Green += (TargetGreen - Green) / n;
  Blue += (TargetBlue - Blue) / n;
  Gray += (TargetGray - Gray) / n;
}

// A repeating flash restarts on the frame it would reach 0, so 0 is never shown.
void TLcfgScreen::UpdateFlash() {
  FlashLevel -= FlashLevel / StepDivisor(FlashDuration);
  if (FlashDuration < 1 && FlashMode == 1) {
    FlashLevel = RepeatFlashLevel;
    FlashDuration = RepeatFlashDuration;
  }
}

// The offset follows a sine but moves at most g pixels a frame. The sine's index keeps only the
// low 8 bits of the product, as a byte index does, whatever the product's size.
void TLcfgScreen::UpdateShake() {
  if (ShakeMode == 2 && ShakeDuration <= 0) {
    // Only a save file can hold mode 2 (no operation stores it); it keeps the shake going.
    ShakeDuration = kEndlessShake;
  }
  if (ShakeDuration <= 0) {
    ShakeX = 0;
    ShakeY = 0;
    return;
  }
  const int64_t phase = int64_t{ShakeDuration} * (int64_t{ShakeSpeed} + 2) * 4;
  const int64_t e = static_cast<int64_t>(SinOf(static_cast<uint8_t>(phase & 255)) * (int64_t{ShakePower} * 2 + 1));
  const int64_t g = int64_t{ShakePower} * ShakeSpeed / 4 + 1;
  ShakeX = ClampToInt(std::max<int64_t>(ShakeX - g, std::min<int64_t>(ShakeX + g, e)));
  ShakeY = 0;
}

// Frame 0 shows for one update and every later frame for two; the animation lasts twice its
// frame count. Each frame sets the screen flash (cancelling a command's flash) and the target's.
void TLcfgScreen::UpdateAnimation() {
  if (!AnimationPlaying) return;
  AnimationCounter = ClampToInt(int64_t{AnimationCounter} + 1);
  const int n = AnimationGraphic ? AnimationGraphic->FrameCount() : 0;
  if (AnimationCounter < 0 || AnimationCounter >= int64_t{n} * 2) {
    AnimationPlaying = 0;
    return;
  }
  const int f = AnimationCounter / 2;
  const TFlashColor screen = AnimationGraphic->ScreenFlash(f);
  StartFlash(screen.Red, screen.Green, screen.Blue, screen.Level, 0, 0);
  const TFlashColor target = AnimationGraphic->TargetFlash(f);
  AnimationCharacter.StartFlash(target.Red, target.Green, target.Blue, target.Level, 0);
  if (AnimationCounter % 2 == 1) AnimationGraphic->PlaySounds(f);
}

TWeatherView TLcfgScreen::WeatherView() const { return {OriginX, OriginY, ShakeX, ShakeY}; }

void TLcfgScreen::DrawWeather(TTesselBoard& Board) {
  if (WeatherType == wtRain || WeatherType == wtSnow) ApplyScreenColor(Weather.RainSheet);
  if (WeatherType == wtFog || WeatherType == wtSandstorm) ApplyScreenColor(Weather.WeatherSheet);
  Weather.Draw(Board, WeatherType, WeatherStrength, WeatherView());
}

void TLcfgScreen::DrawAnimation(TTesselBoard& Board) {
  if (!AnimationPlaying || !AnimationGraphic) return;
  const int f = AnimationCounter / 2;
  if (AnimationTiled) {
    // Twelve copies in a grid fixed to the map cover the view wherever it has scrolled to.
    for (int j = -1; j <= 2; ++j)
      for (int k = -1; k <= 1; ++k)
        AnimationGraphic->DrawFrame(Board, OriginX / 16 + k * 320 + ShakeX, OriginY / 16 + j * 160 + ShakeY, f);
  } else if (AnimationGraphic->CoversScreen()) {
    AnimationGraphic->DrawFrame(Board, 160 + ShakeX, 120 + ShakeY, f);
  } else {
    AnimationGraphic->DrawFrame(Board, AnimationCharacter.ScreenX() + ShakeX,
                                AnimationCharacter.ScreenY() + ShakeY - AnimationGraphic->AnchorLift(), f);
  }
}

void TLcfgScreen::ViewMovedRight(int D) { OriginX = WrapInto(int64_t{OriginX} - D, kOriginRangeX); }
void TLcfgScreen::ViewMovedLeft(int D) { OriginX = WrapInto(int64_t{OriginX} + D, kOriginRangeX); }
void TLcfgScreen::ViewMovedDown(int D) { OriginY = WrapInto(int64_t{OriginY} - D, kOriginRangeY); }
void TLcfgScreen::ViewMovedUp(int D) { OriginY = WrapInto(int64_t{OriginY} + D, kOriginRangeY); }

int TLcfgScreen::CurrentRed() const { return RoundToInt(Red); }
int TLcfgScreen::CurrentGreen() const { return RoundToInt(Green); }
int TLcfgScreen::CurrentBlue() const { return RoundToInt(Blue); }
int TLcfgScreen::CurrentGray() const { return RoundToInt(Gray); }
int TLcfgScreen::CurrentFlashLevel() const { return RoundToInt(FlashLevel); }

// The colour control does not bound the flash: a colour above 31 or a level above 32 would spill
// into the neighbouring channel's bits, so both are brought into range here.
TFlashColor TLcfgScreen::CurrentFlash() const {
  return {std::clamp(FlashRed, 0, 31), std::clamp(FlashGreen, 0, 31), std::clamp(FlashBlue, 0, 31),
          std::clamp(CurrentFlashLevel(), 0, 32)};
}

// Tone percentages beyond 0 to 200 act like the ends of that range once combined with a sheet's
// own tone; bounding them keeps the sum from overflowing.
void TLcfgScreen::ApplyScreenColor(TTesselSheet& Sheet) const {
  const TFlashColor flash = CurrentFlash();
  auto tone = [](int v) { return std::clamp(v, -1000, 1000); };
  Sheet.ScreenColorControl->SetColor(tone(CurrentRed()), tone(CurrentGreen()), tone(CurrentBlue()), tone(CurrentGray()),
                                     flash.Red, flash.Green, flash.Blue, flash.Level, true);
}
