#pragma once
// LGD_Screen: the whole-screen effects that event commands drive (`TLcfgScreen`, global
// `GameScreen`): the screen tone, which fades towards a target; the screen flash, once or
// repeating; the sideways shake; the weather; and one battle animation played on the map. The
// record goes into the save file; the field scene updates it once a frame and draws its weather
// and map animation.
//
// Units: durations in frames (the interpreter turns the commands' tenths of a second into
// frames); tone in percent with 100 neutral; flash colour 0 to 31 a channel and flash level 0 to
// 32; shake offsets in pixels; the map-fixed origin in 1/16 pixel.
//
// The screen effects know nothing of the world: the map animation's target is resolved, and its
// cells drawn, through the links below, which the owner of the run-time state fills in.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "data/Catalog.h"
#include "graphics/MapAnimationGraphic.h"
#include "graphics/TesselSheet.h"
#include "world/LGD_Weather.h"

// Rounds halves to even, as the game's Round does; values beyond the 32-bit range stop at its
// ends and NaN gives 0, so damaged saved reals cannot make the conversion undefined.
int RoundToInt(double v);

class TLcfAnimationItem;
class TLcfSound;

// The map animation's timing from the database record alone, drawing no cell: the screen and
// target flashes of its timings and their sounds. Sounds go to `PlaySound`. The screen effects
// draw with TMapAnimationCells (GR_Animation); this lighter graphic serves where no picture is
// wanted.
class TMapAnimationTimings : public TMapAnimationGraphic {
 public:
  explicit TMapAnimationTimings(std::function<void(const TLcfSound&)> PlaySound);
  void Load(int AnimationId) override;
  // The same from a record (the database's or a test's).
  void LoadRecord(const TLcfAnimationItem& Animation);
  int FrameCount() const override { return frameCount_; }
  TFlashColor ScreenFlash(int Frame) const override;
  TFlashColor TargetFlash(int Frame) const override;
  void PlaySounds(int Frame) override;
  void DrawFrame(TTesselBoard&, int, int, int) override {}
  bool CoversScreen() const override { return coversScreen_; }
  int AnchorLift() const override { return anchorLift_; }

 private:
  const TLcfAnimationItem* animation_ = nullptr;
  std::function<void(const TLcfSound&)> playSound_;
  int frameCount_ = 0;
  bool coversScreen_ = false;
  int anchorLift_ = 0;
  // Per frame index, frame count + 10 entries.
  std::vector<TFlashColor> screenFlashes_, targetFlashes_;
};

// A character that the map animation plays on, as the screen effects see it.
struct TAnimationTarget {
  // The character's screen point (the foot of its sprite), in pixels.
  std::function<int()> ScreenX = [] { return 0; };
  std::function<int()> ScreenY = [] { return 0; };
  // Flashes the character's sprite with a colour and level for `Frames` frames.
  std::function<void(int Red, int Green, int Blue, double Level, int Frames)> StartFlash = [](int, int, int, double,
                                                                                              int) {};
};

class TLcfgScreen : public TCatalogBaseItem {
 public:
  // Codes of the map animation's target that are not event ids.
  static constexpr int kTargetHero = 10001;
  static constexpr int kTargetBoat = 10002;
  static constexpr int kTargetShip = 10003;
  static constexpr int kTargetAirship = 10004;
  // The interpreter's continuing shake.
  static constexpr int kEndlessShake = 65535;
  // The strongest and fastest shake kept: far above what the editor offers (9), and low enough
  // that the offset, at most 2 x power + 1 pixels, adds to any drawing position safely.
  static constexpr int kMaxShakeSetting = 100;

  // The map animation is drawn with its cells (TMapAnimationCells); its sounds go to
  // PlayAnimationSound.
  TLcfgScreen();
  // Another animation graphic, which may be null: a map animation then plays nothing and lasts
  // no frame.
  explicit TLcfgScreen(std::unique_ptr<TMapAnimationGraphic> AnimationGraphic);

  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;
  // Tone and targets 100, every other saved field 0, the layers' opacities 0, and every weather
  // particle placed anew by RandInt. The repeating flash's restart values stay.
  void Reset() override;
  // A save's shake is kept within the limits of StartShake, its offset within the shake's reach.
  void AfterLoad() override;

  // --- Operations the event commands call ---------------------------------------------------
  // Stores the targets; Duration 0 (or less) sets the tone at once.
  void Tint(int Red, int Green, int Blue, int Gray, int Duration);
  // Mode 0 once, 1 repeating (restarting from Level with Duration each time it would reach 0).
  void StartFlash(int Red, int Green, int Blue, double Level, int Duration, int Mode);
  // The flash falls to 0 at the next Update and stays there.
  void StopFlash();
  // Power and speed are kept within 0 to kMaxShakeSetting.
  void StartShake(int Power, int Speed, int Duration, int Mode);
  // The offsets return to 0 at the next Update.
  void StopShake();
  // Type 0 none, 1 rain, 2 snow, 3 fog, 4 sandstorm; strength 0 to 2 (others are brought into
  // that range).
  void SetWeather(int Type, int Strength);
  // Plays database animation `AnimationId` on `Target` (10001 hero, 10002 to 10004 the vehicles,
  // else a map event id), or tiled over the whole view. Raises the missing-animation message and
  // whatever resolving the target raises.
  void ShowAnimation(int AnimationId, int Target, bool Tiled);

  // --- After a save file was read ---------------------------------------------------------
  // The weather texture's colours and layers for the loaded type and strength.
  void PrepareWeatherSheet();
  // A playing animation is loaded again and continues at the counter that was read.
  void ReattachAnimation();

  // --- Every frame ----------------------------------------------------------------------------
  // One frame of tone, flash, shake, the map animation and the weather particles, in that order.
  void Update();
  void DrawWeather(TTesselBoard& Board);
  void DrawAnimation(TTesselBoard& Board);

  // The view moved by D (1/16 pixel); the origin of weather and tiled animations moves the other
  // way, so that they stay fixed to the map.
  void ViewMovedRight(int D);
  void ViewMovedLeft(int D);
  void ViewMovedDown(int D);
  void ViewMovedUp(int D);

  // The current values rounded (halves to even).
  int CurrentRed() const;
  int CurrentGreen() const;
  int CurrentBlue() const;
  int CurrentGray() const;
  int CurrentFlashLevel() const;
  // The flash colour and level as a colour control takes them (each brought into its range).
  TFlashColor CurrentFlash() const;
  // Gives `Sheet`'s screen colour control the current tone and flash.
  void ApplyScreenColor(TTesselSheet& Sheet) const;

  // --- Links to the world ---------------------------------------------------------------------
  // Resolves a target code to its character; raises "Event script referenced an event that does
  // not exist." for an event the map does not have.
  std::function<TAnimationTarget(int Target)> ResolveAnimationTarget = [](int) { return TAnimationTarget{}; };
  // Plays a sound of the map animation's timings (the audio front); silent until filled in.
  std::function<void(const TLcfSound&)> PlayAnimationSound = [](const TLcfSound&) {};

  // --- Saved fields -----------------------------------------------------------------------------
  int32_t TargetRed = 100, TargetGreen = 100, TargetBlue = 100, TargetGray = 100;
  double Red = 100, Green = 100, Blue = 100, Gray = 100;
  int32_t ToneDuration = 0;
  int32_t FlashMode = 0;  // 0 once, 1 repeating, 2 stopped
  int32_t FlashRed = 0, FlashGreen = 0, FlashBlue = 0;
  double FlashLevel = 0;
  int32_t FlashDuration = 0;
  int32_t ShakeMode = 0;
  int32_t ShakePower = 0, ShakeSpeed = 0;
  int32_t ShakeX = 0, ShakeY = 0;
  int32_t ShakeDuration = 0;
  int32_t OriginX = 0;  // 0 to 5119
  int32_t OriginY = 0;  // 0 to 2559
  int32_t AnimationId = 0;
  int32_t AnimationTarget = 0;
  int32_t AnimationCounter = 0;
  uint8_t AnimationPlaying = 0;
  uint8_t AnimationTiled = 0;
  int32_t WeatherType = 0;
  int32_t WeatherStrength = 0;

  // --- Not saved --------------------------------------------------------------------------------
  double RepeatFlashLevel = 0;
  int32_t RepeatFlashDuration = 0;
  std::unique_ptr<TMapAnimationGraphic> AnimationGraphic;
  TAnimationTarget AnimationCharacter;
  TWeatherEffect Weather;

 private:
  void UpdateTone();
  void UpdateFlash();
  void UpdateShake();
  void UpdateAnimation();
  TWeatherView WeatherView() const;
};

// The screen effects of the running game; null while none exist.
extern TLcfgScreen* GameScreen;
