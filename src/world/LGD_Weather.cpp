#include "world/LGD_Weather.h"

#include <algorithm>
#include <cmath>

#include "platform/Random.h"

namespace {

constexpr int kRainLife = 12;
constexpr int kSnowLife = 30;
constexpr int kSandLife = 80;

// Opacities of the two texture layers by strength 0, 1, 2.
constexpr std::array<int, 3> kLayerOpacity1 = {32, 64, 96};
constexpr std::array<int, 3> kLayerOpacity2 = {64, 80, 160};

// Converts a real to an integer by truncation; values outside the 32-bit range stop at its ends
// (a damaged save must not make the conversion undefined).
int32_t TruncToInt(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int32_t>(v);
}

// Adds without the overflow being undefined: positions and counters wrap like the game's 32-bit
// integers.
int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

TWeatherEffect::TWeatherEffect() {
  RainSheet.SetSize(6, 26);
  RainSheet.SetPaletteColor(1, 255, 255, 255);
  // The drop is a diagonal line, one pixel a row, moving left every four rows.
  for (int r = 0; r < 24; ++r) RainSheet.ScanLine(r)[5 - r / 4] = 1;
  RainSheet.FillRect({0, 24, 2, 26}, 1);
  RainSheet.UpdateColorTable();
  RainSheet.Transparent = true;

  WeatherSheet.SetSize(16, 18);
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) WeatherSheet.ScanLine(r)[c] = static_cast<uint8_t>(RandInt(3) + 1);
  for (int r = 16; r < 18; ++r)
    for (int c = 0; c < 4; ++c) WeatherSheet.ScanLine(r)[c] = static_cast<uint8_t>(4 + c);
  WeatherSheet.Transparent = false;
}

int TWeatherEffect::EffectiveStrength(int strength) { return std::clamp(strength, 0, 2); }

void TWeatherEffect::ResetParticles() {
  LayerOpacity1 = 0;
  LayerOpacity2 = 0;
  for (int i = 1; i <= kParticleCount; ++i) {
    TWeatherParticle& p = Particles[i];
    p = TWeatherParticle{};
    p.Life = RandInt(40);
    p.X = RandInt(320);
    p.Y = RandInt(160);
  }
}

void TWeatherEffect::Prepare(int type, int strength) {
  if (type == wtFog) {
    WeatherSheet.SetPaletteColor(1, 255, 255, 255);
    WeatherSheet.SetPaletteColor(2, 240, 240, 240);
    WeatherSheet.SetPaletteColor(3, 230, 230, 230);
  } else if (type == wtSandstorm) {
    WeatherSheet.SetPaletteColor(1, 240, 240, 180);
    WeatherSheet.SetPaletteColor(2, 230, 230, 170);
    WeatherSheet.SetPaletteColor(3, 220, 220, 160);
    WeatherSheet.SetPaletteColor(4, 255, 255, 240);
    WeatherSheet.SetPaletteColor(5, 255, 255, 32);
    WeatherSheet.SetPaletteColor(6, 255, 180, 32);
    WeatherSheet.SetPaletteColor(7, 255, 32, 32);
  } else {
    return;
  }
  const int s = EffectiveStrength(strength);
  LayerOpacity1 = kLayerOpacity1[s];
  LayerOpacity2 = kLayerOpacity2[s];
  WeatherSheet.UpdateColorTable();
}

void TWeatherEffect::Update(int type) {
  switch (type) {
    case wtRain: UpdateRain(); break;
    case wtSnow: UpdateSnow(); break;
    case wtSandstorm: UpdateSand(); break;
    default: break;
  }
}

void TWeatherEffect::UpdateRain() {
  for (int i = 1; i <= kRainParticles; ++i) {
    TWeatherParticle& p = Particles[i];
    if (p.Life != 0) {
      p.Life = WrapAdd(p.Life, -1);
      p.X = WrapAdd(p.X, -1);
      p.Y = WrapAdd(p.Y, 4);
    } else if (RandInt(10) == 0) {
      p.Life = kRainLife;
      p.X = RandInt(320);
      p.Y = RandInt(160);
    }
  }
}

void TWeatherEffect::UpdateSnow() {
  for (int i = 1; i <= kRainParticles; ++i) {
    TWeatherParticle& p = Particles[i];
    if (p.Life != 0) {
      p.Life = WrapAdd(p.Life, -1);
      p.X = WrapAdd(p.X, -RandInt(2));
      p.Y = WrapAdd(p.Y, RandInt(2) + 2);
    } else if (RandInt(20) == 0) {
      p.Life = kSnowLife;
      p.X = RandInt(320);
      p.Y = RandInt(160);
    }
  }
}

void TWeatherEffect::UpdateSand() {
  for (int i = kFirstGrain; i <= kParticleCount; ++i) {
    TWeatherParticle& p = Particles[i];
    if (p.Life != 0) {
      p.Life = WrapAdd(p.Life, -1);
      p.AccX += p.VelX;
      p.AccY += p.VelY;
      p.X = WrapAdd(p.X, TruncToInt(p.AccX));
      p.Y = WrapAdd(p.Y, TruncToInt(p.AccY));
      p.Alpha = WrapAdd(p.Alpha, 2);
    } else if (RandInt(10) == 0) {
      // A direction in the lower half turn (angles 1 to 127 of 256), two separate draws.
      const double c = CosOf(static_cast<uint8_t>(RandInt(127) + 1));
      const double s = SinOf(static_cast<uint8_t>(RandInt(127) + 1));
      const int d = RandInt(80) + 16;
      p.Life = kSandLife;
      p.X = TruncToInt(d * c * 2) + 160;
      p.Y = TruncToInt(d * s);
      p.Alpha = 180;
      p.AccX = p.AccY = 0;
      p.VelX = c * 2;
      p.VelY = s * 2;
    }
  }
}

void TWeatherEffect::Draw(TTesselBoard& board, int type, int strength, const TWeatherView& view) {
  const int s = EffectiveStrength(strength);
  switch (type) {
    case wtRain: DrawFalling(board, s * 40 + 20, kRainLife, s + 5, {0, 0, 6, 24}, view); break;
    case wtSnow: DrawFalling(board, s * 40 + 20, kSnowLife, s + 7, {0, 24, 2, 26}, view); break;
    case wtFog: DrawLayers(board, view); break;
    case wtSandstorm:
      DrawLayers(board, view);
      DrawGrains(board, s, view);
      break;
    default: break;
  }
}

// Rain and snow: each living particle twelve times, in a grid of 320 x 160 pixel cells fixed to
// the map, so that the view is covered wherever the map has scrolled to.
void TWeatherEffect::DrawFalling(TTesselBoard& board, int count, int maxLife, int opacityStep, const TRect& shape,
                                 const TWeatherView& view) {
  const int baseX = view.OriginX / 16 + view.ShakeX;
  const int baseY = view.OriginY / 16 + view.ShakeY;
  for (int i = 1; i <= count; ++i) {
    const TWeatherParticle& p = Particles[i];
    if (p.Life < 1 || p.Life > maxLife) continue;
    RainSheet.Opacity = p.Life * opacityStep;
    for (int j = -1; j <= 2; ++j)
      for (int k = -1; k <= 1; ++k) board.Draw(baseX + k * 320 + p.X, baseY + j * 160 + p.Y, RainSheet, shape);
  }
}

// Fog and sand: two translucent layers of the texture; the first drifts right one pixel every
// four frames, the second left one pixel every eight frames while it slowly bobs.
void TWeatherEffect::DrawLayers(TTesselBoard& board, const TWeatherView& view) {
  const int32_t c1 = Particles[1].X = WrapAdd(Particles[1].X, 1);
  const int32_t c2 = Particles[2].X = WrapAdd(Particles[2].X, 1);
  const int o1 = (c1 / 4) % 16;
  const int o2 = (c2 / 8) % 16;
  const int bob = TruncToInt(SinOf(static_cast<uint8_t>((c1 / 32) % 256)) * 8) - 4;
  const TRect texture{0, 0, 16, 16};
  WeatherSheet.Opacity = LayerOpacity1;
  for (int r = 0; r <= 14; ++r)
    for (int q = -16; q <= 19; ++q) board.Draw(q * 16 + view.ShakeX + o1, r * 16 + view.ShakeY, WeatherSheet, texture);
  WeatherSheet.Opacity = LayerOpacity2;
  for (int r = -16; r <= 15; ++r)
    for (int q = 0; q <= 20; ++q)
      board.Draw(q * 16 + view.ShakeX - o2, r * 16 + view.ShakeY + bob, WeatherSheet, texture);
}

// Sand grains, 1 x 2 pixels of one of four colours. A free grain stays where it stopped until it
// is sent out again; after a reset its Alpha is 0, so it does not show.
void TWeatherEffect::DrawGrains(TTesselBoard& board, int strength, const TWeatherView& view) {
  const int last = strength * 64 + 127;
  for (int i = kFirstGrain; i <= last; ++i) {
    const TWeatherParticle& p = Particles[i];
    WeatherSheet.Opacity = std::min(255, p.Alpha);
    const int colour = i % 4;
    board.Draw(p.X + view.ShakeX, p.Y + view.ShakeY, WeatherSheet, {colour, 16, colour + 1, 18});
  }
}
