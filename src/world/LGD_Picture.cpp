#include "world/LGD_Picture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/Assertion.h"
#include "world/LGD_Screen.h"

TLcfgPicture* GamePictures = nullptr;

namespace {

constexpr int kAssertItemLine = 526;

// Truncates toward zero; values beyond the 32-bit range stop at its ends, NaN gives 0.
int32_t TruncToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// The low 8 bits of Round(v), for an angle that keeps growing while the picture turns.
uint8_t AngleByte(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<uint8_t>(static_cast<int64_t>(std::nearbyint(std::fmod(v, 65536.0))) & 255);
}

// Opacity from a transparency in percent: 0 opaque, 100 invisible. A transparency outside 0 to
// 100 gives the nearest end: a negative opacity would blend with weights that spill across the
// colour channels.
int OpacityOf(double transparency) { return std::clamp(RoundToInt(255 - transparency * 255 / 100), 0, 255); }

// The wave's amplitude in pixels. Beyond a few thousand pixels every row is off the board
// anyway; the bound keeps the blit's arithmetic within 32 bits.
int WaveAmplitude(double power) { return std::clamp(RoundToInt(power * 4), -65536, 65536); }

// A picture's centre on the screen, moved by the shake; a centre at the edge of the integers
// stays there.
int CentreOnScreen(double v, int shake) {
  return static_cast<int>(std::clamp<int64_t>(int64_t{RoundToInt(v)} + shake, INT32_MIN, INT32_MAX));
}

// Moves `v` 1 / b of the way to `target`.
void Glide(double& v, double target, double b) { v += (target - v) / b; }

}  // namespace

// --- TLcfgPictureItem ------------------------------------------------------------------------

TLcfgPictureItem::TLcfgPictureItem() {
  TopSheet.AutoSize = true;
  BottomSheet.AutoSize = true;
  Reset();
}

void TLcfgPictureItem::DescribeField(int Id, TCatalogVarData& VarData, bool) {
  switch (Id) {
    case 1: VarData.SetStringVar(Name, true, "Name"); break;
    case 2: VarData.SetFloatVar(OriginX, 0.0, "OriginX"); break;
    case 3: VarData.SetFloatVar(OriginY, 0.0, "OriginY"); break;
    case 4: VarData.SetFloatVar(X, 0.0, "X"); break;
    case 5: VarData.SetFloatVar(Y, 0.0, "Y"); break;
    case 6: VarData.SetByteVar(FixedToMap, 0, "FixedToMap"); break;
    case 7: VarData.SetFloatVar(Magnify, 100.0, "Magnify"); break;
    case 8: VarData.SetFloatVar(TopTransparency, 0.0, "TopTransparency"); break;
    case 9: VarData.SetByteVar(UseTransparentColor, 0, "UseTransparentColor"); break;
    case 11: VarData.SetFloatVar(Red, 100.0, "Red"); break;
    case 12: VarData.SetFloatVar(Green, 100.0, "Green"); break;
    case 13: VarData.SetFloatVar(Blue, 100.0, "Blue"); break;
    case 14: VarData.SetFloatVar(Saturation, 100.0, "Saturation"); break;
    case 15: VarData.SetIntVar(Effect, 0, "Effect"); break;
    case 16: VarData.SetFloatVar(EffectPower, 0.0, "EffectPower"); break;
    case 18: VarData.SetFloatVar(BottomTransparency, 0.0, "BottomTransparency"); break;
    case 31: VarData.SetFloatVar(TargetX, 0.0, "TargetX"); break;
    case 32: VarData.SetFloatVar(TargetY, 0.0, "TargetY"); break;
    case 33: VarData.SetIntVar(TargetMagnify, 100, "TargetMagnify"); break;
    case 34: VarData.SetIntVar(TargetTop, 0, "TargetTop"); break;
    case 35: VarData.SetIntVar(TargetBottom, 0, "TargetBottom"); break;
    case 41: VarData.SetIntVar(TargetRed, 100, "TargetRed"); break;
    case 42: VarData.SetIntVar(TargetGreen, 100, "TargetGreen"); break;
    case 43: VarData.SetIntVar(TargetBlue, 100, "TargetBlue"); break;
    case 44: VarData.SetIntVar(TargetSaturation, 100, "TargetSaturation"); break;
    case 46: VarData.SetIntVar(TargetEffectPower, 0, "TargetEffectPower"); break;
    case 51: VarData.SetIntVar(Duration, 0, "Duration"); break;
    case 52: VarData.SetFloatVar(Angle, 0.0, "Angle"); break;
    case 53: VarData.SetIntVar(WavePhase, 0, "WavePhase"); break;
    default: break;
  }
}

void TLcfgPictureItem::Reset() { TCatalogBaseItem::Reset(); }

void TLcfgPictureItem::LoadFromStream(ByteReader& Stream) {
  TCatalogBaseItem::LoadFromStream(Stream);
  Reload();
}

void TLcfgPictureItem::Show(const std::string& NewName, int PosX, int PosY, bool NewFixedToMap, int NewMagnify, int Top,
                            int Bottom, bool NewUseTransparentColor, int NewRed, int NewGreen, int NewBlue,
                            int NewSaturation, int NewEffect, int Power) {
  Name = NewName;
  OriginX = X = PosX;
  OriginY = Y = PosY;
  FixedToMap = NewFixedToMap ? 1 : 0;
  Magnify = NewMagnify;
  TopTransparency = Top;
  BottomTransparency = Bottom;
  UseTransparentColor = NewUseTransparentColor ? 1 : 0;
  Red = NewRed;
  Green = NewGreen;
  Blue = NewBlue;
  Saturation = NewSaturation;
  Effect = NewEffect;
  EffectPower = NewEffect == peNone ? 0 : Power;
  // At rest: every target is the value itself.
  TargetX = X;
  TargetY = Y;
  TargetMagnify = RoundToInt(Magnify);
  TargetTop = RoundToInt(TopTransparency);
  TargetBottom = RoundToInt(BottomTransparency);
  TargetRed = RoundToInt(Red);
  TargetGreen = RoundToInt(Green);
  TargetBlue = RoundToInt(Blue);
  TargetSaturation = RoundToInt(Saturation);
  TargetEffectPower = RoundToInt(EffectPower);
  Duration = 0;
  Angle = 0;
  WavePhase = 0;
  Reload();
}

void TLcfgPictureItem::Move(int PosX, int PosY, int NewMagnify, int Top, int Bottom, int NewRed, int NewGreen,
                            int NewBlue, int NewSaturation, int NewEffect, int Power, int NewDuration) {
  if (FixedToMap) {
    // The target is given on the screen as it is now; a move already under way keeps the
    // distance it has left to go.
    OriginX = X;
    OriginY = Y;
    TargetX = PosX + TargetX - OriginX;
    TargetY = PosY + TargetY - OriginY;
  } else {
    TargetX = PosX;
    TargetY = PosY;
  }
  TargetMagnify = NewMagnify;
  TargetTop = Top;
  TargetBottom = Bottom;
  TargetRed = NewRed;
  TargetGreen = NewGreen;
  TargetBlue = NewBlue;
  TargetSaturation = NewSaturation;
  if (NewEffect == Effect && NewEffect != peNone) {
    TargetEffectPower = Power;
  } else if (Effect == peWave && NewEffect == peNone) {
    TargetEffectPower = 0;  // the wave fades out
  } else if (Effect == peRotation && NewEffect == peNone) {
    Effect = peNone;  // the rotation winds down
  } else if (NewEffect != peNone) {
    Effect = NewEffect;
    EffectPower = Power;
    TargetEffectPower = Power;
  }
  Duration = NewDuration;
}

void TLcfgPictureItem::Erase() {
  Name.clear();
  TopSheet.SetSize(0, 0);
  BottomSheet.SetSize(0, 0);
}

void TLcfgPictureItem::Reload() {
  if (Name.empty()) return;
  TopSheet.LoadFromGameFile(Name, "Picture", true);
  BottomSheet.LoadFromGameFile(Name, "Picture", true);
  TopSheet.Transparent = UseTransparentColor != 0;
  BottomSheet.Transparent = UseTransparentColor != 0;
  if (!UseTransparentColor) return;
  const int h = BottomSheet.Height();
  BottomSheet.FillRect({0, 0, BottomSheet.Width(), h / 2}, 0);
  TopSheet.FillRect({0, h / 2, TopSheet.Width(), h}, 0);
}

void TLcfgPictureItem::Update() {
  if (Duration > 0) --Duration;
  // A negative duration (only damaged data holds one) counts as 0: the values land at once.
  const double b = static_cast<double>(std::max(Duration, 0)) + 1.0;
  Glide(X, TargetX, b);
  Glide(Y, TargetY, b);
  Glide(Magnify, TargetMagnify, b);
  Glide(TopTransparency, TargetTop, b);
  Glide(BottomTransparency, TargetBottom, b);
  Glide(Red, TargetRed, b);
  Glide(Green, TargetGreen, b);
  Glide(Blue, TargetBlue, b);
  Glide(Saturation, TargetSaturation, b);
  UpdateEffect(b);
}

void TLcfgPictureItem::UpdateEffect(double b) {
  switch (Effect) {
    case peNone: {
      // A rotation winding down keeps turning while more than one turn's worth of frames is
      // left, then finishes its current turn and stops upright.
      const int32_t p = TruncToInt(EffectPower);
      if (p <= 0) break;
      const int32_t m = 256 / p;  // frames one full turn takes
      if (m < Duration || Angle > 0) {
        Angle -= std::trunc(Angle / 256) * 256;
        Angle += EffectPower;
        if (m >= Duration && Angle >= 256) Angle = 0;
      }
      break;
    }
    case peRotation:
      Glide(EffectPower, TargetEffectPower, b);
      Angle += EffectPower;
      break;
    case peWave:
      Glide(EffectPower, TargetEffectPower, b);
      WavePhase = static_cast<int32_t>(static_cast<uint32_t>(WavePhase) + 8u);
      break;
    default: break;
  }
}

void TLcfgPictureItem::Draw(TTesselBoard& Board, const TLcfgScreen& Screen) {
  if (BottomSheet.Width() == 0) return;
  // The picture's own tone with the screen's flash; the screen's tone does not reach pictures.
  const TFlashColor flash = Screen.CurrentFlash();
  const int r = RoundToInt(Red), g = RoundToInt(Green), bl = RoundToInt(Blue), s = RoundToInt(Saturation);
  auto tone = [](int v) { return std::clamp(v, -1000, 1000); };
  for (TTesselSheet* sheet : {&TopSheet, &BottomSheet})
    sheet->ScreenColorControl->SetColor(tone(r), tone(g), tone(bl), tone(s), flash.Red, flash.Green, flash.Blue,
                                        flash.Level, true);
  TopSheet.Opacity = OpacityOf(TopTransparency);
  BottomSheet.Opacity = OpacityOf(BottomTransparency);

  const int cx = CentreOnScreen(X, Screen.ShakeX);
  const int cy = CentreOnScreen(Y, Screen.ShakeY);
  const int hw = BottomSheet.Width() / 2, hh = BottomSheet.Height() / 2;
  const double zoom = Magnify / 100;
  DrawSheet(Board, TopSheet, cx, cy, hw, hh, zoom);
  // Without the transparent colour the top sheet holds the whole picture.
  if (UseTransparentColor) DrawSheet(Board, BottomSheet, cx, cy, hw, hh, zoom);
}

void TLcfgPictureItem::DrawSheet(TTesselBoard& Board, TTesselSheet& Sheet, int cx, int cy, int hw, int hh,
                                 double zoom) {
  if (!std::isfinite(zoom)) return;
  const TRect rect = Sheet.BoundsRect();
  const uint8_t angle = AngleByte(Angle);
  if (Effect == peRotation || (Effect == peNone && angle != 0)) {
    Board.DrawRotate(cx, cy, Sheet, rect, hw, hh, angle, zoom);
  } else if (Effect == peNone) {
    Board.DrawZoom(cx, cy, Sheet, rect, hw, hh, zoom);
  } else if (Effect == peWave) {
    Board.DrawWave(cx, cy, Sheet, rect, hw, hh, WaveAmplitude(EffectPower), 32, static_cast<uint8_t>(WavePhase), zoom);
  }
}

void TLcfgPictureItem::ViewMovedRight(int D) {
  if (!FixedToMap) return;
  const double d = D / 16.0;
  X -= d, TargetX -= d, OriginX -= d;
}

void TLcfgPictureItem::ViewMovedLeft(int D) {
  if (!FixedToMap) return;
  const double d = D / 16.0;
  X += d, TargetX += d, OriginX += d;
}

void TLcfgPictureItem::ViewMovedDown(int D) {
  if (!FixedToMap) return;
  const double d = D / 16.0;
  Y -= d, TargetY -= d, OriginY -= d;
}

void TLcfgPictureItem::ViewMovedUp(int D) {
  if (!FixedToMap) return;
  const double d = D / 16.0;
  Y += d, TargetY += d, OriginY += d;
}

// --- TLcfgPicture ----------------------------------------------------------------------------

void TLcfgPicture::NeedAll() {
  for (int id = 1; id <= kPictureCount; ++id) Need(id);
}

TLcfgPictureItem& TLcfgPicture::Item(int Id) {
  TLcfgPictureItem* item = Id >= 1 && Id <= kPictureCount ? ItemById(Id) : nullptr;
  Assert(item != nullptr, "LGD_Picture", kAssertItemLine);
  return *item;
}

void TLcfgPicture::UpdateAll() {
  for (int id = 1; id <= kPictureCount; ++id) Item(id).Update();
}

void TLcfgPicture::DrawAll(TTesselBoard& Board, const TLcfgScreen& Screen) {
  for (int id = 1; id <= kPictureCount; ++id) Item(id).Draw(Board, Screen);
}

void TLcfgPicture::EraseAll() {
  for (int id = 1; id <= kPictureCount; ++id) Item(id).Erase();
}

void TLcfgPicture::ViewMovedRight(int D) {
  for (int id = 1; id <= kPictureCount; ++id) Item(id).ViewMovedRight(D);
}

void TLcfgPicture::ViewMovedLeft(int D) {
  for (int id = 1; id <= kPictureCount; ++id) Item(id).ViewMovedLeft(D);
}

void TLcfgPicture::ViewMovedDown(int D) {
  for (int id = 1; id <= kPictureCount; ++id) Item(id).ViewMovedDown(D);
}

void TLcfgPicture::ViewMovedUp(int D) {
  for (int id = 1; id <= kPictureCount; ++id) Item(id).ViewMovedUp(D);
}

void TLcfgPicture::LoadFromStream(ByteReader& Stream) {
  Clear();
  NeedAll();
  try {
    ByteReader::NestingGuard nesting(Stream);
    const uint32_t count = static_cast<uint32_t>(ReadBerInt(Stream));
    // Every entry takes at least two bytes (its number and the 0 closing its record).
    if (count > Stream.Remaining() / 2) Stream.Fail();
    for (uint32_t i = 0; i < count; ++i) {
      const int32_t id = ReadBerInt(Stream);
      if (id >= 1 && id <= kPictureCount) {
        Need(id).LoadFromStream(Stream);
      } else {
        // A number no picture has: its record is read past (the file lookup is left out too).
        TLcfgPictureItem stray;
        stray.TCatalogBaseItem::LoadFromStream(Stream);
      }
    }
  } catch (...) {
    Clear();
    NeedAll();
    throw;
  }
}
