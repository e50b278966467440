#pragma once
// LGD_Weather: the particles and textures of the four weathers (rain, snow, fog, sandstorm) that
// the screen effects (`TLcfgScreen`, LGD_Screen.h) own. None of this is saved: the screen record
// keeps the weather's type and strength, and the particles start afresh after a load.
//
// Everything here is allocated once, by the constructor: a frame of weather never allocates.

#include <array>
#include <cstdint>

#include "graphics/TesselSheet.h"

// Weather types as the event command numbers them.
enum TWeatherType : int { wtNone = 0, wtRain = 1, wtSnow = 2, wtFog = 3, wtSandstorm = 4 };

// One rain drop, snow flake or sand grain. Positions in screen pixels.
struct TWeatherParticle {
  int32_t Life = 0;  // frames left; 0 = free
  int32_t X = 0, Y = 0;
  int32_t Alpha = 0;                              // sand grains' opacity; it grows as the grain flies
  double AccX = 0, AccY = 0, VelX = 0, VelY = 0;  // sandstorm only
};

// What the weather draws relative to: the screen's map-fixed origin (1/16 pixel) and its shake
// (pixels).
struct TWeatherView {
  int OriginX = 0, OriginY = 0;
  int ShakeX = 0, ShakeY = 0;
};

class TWeatherEffect {
 public:
  static constexpr int kParticleCount = 255;
  // Rain and snow use particles 1 to 100, sand grains 3 to 255; particles 1 and 2 of a fog or
  // sandstorm keep the frame counters of the two texture layers in their X.
  static constexpr int kRainParticles = 100;
  static constexpr int kFirstGrain = 3;

  // Builds the two sheets; the texture noise takes 256 draws of RandInt.
  TWeatherEffect();

  // Strength as the drawing uses it: 0, 1 or 2 (values outside are brought to the nearest).
  static int EffectiveStrength(int strength);

  // Every particle gets Life RandInt(40), X RandInt(320), Y RandInt(160), in that order, particle
  // by particle; its other fields 0. The layer opacities become 0.
  void ResetParticles();
  // Fog and sandstorm: the texture's colours and the two layers' opacities for `strength`. The
  // other types change nothing.
  void Prepare(int type, int strength);
  // One frame of the particles of `type`.
  void Update(int type);
  // Draws the weather onto `board`. The caller gives both sheets the screen's colour first.
  // Fog and sandstorm advance their layers' counters here, so they move only while drawn.
  void Draw(TTesselBoard& board, int type, int strength, const TWeatherView& view);

  // Indices 1 to 255 are the particles; entry 0 is never used.
  std::array<TWeatherParticle, kParticleCount + 1> Particles{};
  TTesselSheet RainSheet;     // 6 x 26: the drop (rows 0-23) and the flake (rows 24-25)
  TTesselSheet WeatherSheet;  // 16 x 18: fog and sand texture, then the grain colours
  int32_t LayerOpacity1 = 0, LayerOpacity2 = 0;

 private:
  void UpdateRain();
  void UpdateSnow();
  void UpdateSand();
  void DrawFalling(TTesselBoard& board, int count, int maxLife, int opacityStep, const TRect& shape,
                   const TWeatherView& view);
  void DrawLayers(TTesselBoard& board, const TWeatherView& view);
  void DrawGrains(TTesselBoard& board, int strength, const TWeatherView& view);
};
