// The drawing routines of TTesselBoard (and the sheet-to-sheet copy): plain loops over rows with
// the sheet's 16-bit colour table. Every sheet draw uses one of four per-pixel variants, opaque
// or blended by Opacity, keyed on index 0 or not, chosen once per call.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

#include "graphics/SheetPixelCache.h"
#include "graphics/TesselSheet.h"

namespace {

// The colours and weights of a sheet draw.
struct PixelRule {
  const uint16_t* table;
  uint16_t w = 256;  // the source's weight: Opacity + 1
  uint16_t u = 1;    // the destination's: 257 - w

  explicit PixelRule(const TTesselSheet& sheet) : table(sheet.ColorTable.data()) {
    w = static_cast<uint16_t>(std::clamp(sheet.Opacity, 0, 255) + 1);
    u = static_cast<uint16_t>(257 - w);
  }
};

// Blends a row of source colours over the destination, eight pixels at a time: each channel
// weighs the source by w and the destination by u (w + u = 257), then drops 8 bits. Pixels whose
// `keep` word is all ones stay as they are (keyed index 0).
typedef uint16_t Lanes __attribute__((vector_size(16)));

void BlendRow(uint16_t* d, const uint16_t* s, const uint16_t* keep, int n, uint16_t w, uint16_t u) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    Lanes sv, dv, kv;
    std::memcpy(&sv, s + i, sizeof sv);
    std::memcpy(&dv, d + i, sizeof dv);
    std::memcpy(&kv, keep + i, sizeof kv);
    const Lanes r = (((sv >> 11) * w + (dv >> 11) * u) >> 8) << 11;
    const Lanes g = ((((sv >> 5) & 63) * w + ((dv >> 5) & 63) * u) >> 8) << 5;
    const Lanes b = ((sv & 31) * w + (dv & 31) * u) >> 8;
    const Lanes out = ((r | g | b) & ~kv) | (dv & kv);
    std::memcpy(d + i, &out, sizeof out);
  }
  for (; i < n; ++i) {
    if (keep[i]) continue;
    const uint32_t sc = s[i], dc = d[i];
    d[i] = static_cast<uint16_t>((((sc >> 11) * w + (dc >> 11) * u) >> 8) << 11 |
                                 ((((sc >> 5) & 63) * w + ((dc >> 5) & 63) * u) >> 8) << 5 |
                                 (((sc & 31) * w + (dc & 31) * u) >> 8));
  }
}

// Writes one destination row of a sheet draw. Opaque variants write each pixel at once; blended
// ones gather the row's colours first and blend them eight at a time.
template <bool Keyed, bool Blend>
class RowWriter {
 public:
  explicit RowWriter(const PixelRule& rule) : rule_(rule) {}

  // fetch(i), called once for each i from 0 to n - 1 in order, gives the source index of
  // destination pixel d[i], or -1 where nothing is drawn.
  template <class Fetch>
  void Write(uint16_t* d, int n, Fetch&& fetch) {
    if constexpr (!Blend) {
      for (int i = 0; i < n; ++i) {
        const int v = fetch(i);
        if (v > 0 || (v == 0 && !Keyed)) d[i] = rule_.table[v];
      }
    } else {
      colours_.resize(static_cast<size_t>(n));
      keep_.resize(static_cast<size_t>(n));
      for (int i = 0; i < n; ++i) {
        const int v = fetch(i);
        const bool skip = v < 0 || (Keyed && v == 0);
        colours_[i] = rule_.table[v & 255];
        keep_[i] = skip ? 0xFFFF : 0;
      }
      BlendRow(d, colours_.data(), keep_.data(), n, rule_.w, rule_.u);
    }
  }

 private:
  const PixelRule& rule_;
  std::vector<uint16_t> colours_, keep_;
};

// Calls f(std::bool_constant<Keyed>, std::bool_constant<Blend>) for the sheet's variant.
template <class F>
void WithVariant(const TTesselSheet& sheet, F&& f) {
  const bool keyed = sheet.Transparent, blend = sheet.Opacity < 255;
  if (blend) {
    keyed ? f(std::true_type{}, std::true_type{}) : f(std::false_type{}, std::true_type{});
  } else {
    keyed ? f(std::true_type{}, std::false_type{}) : f(std::false_type{}, std::false_type{});
  }
}

void HandOverBrightness(const TTesselBoard& board, TTesselSheet& sheet) {
  if (sheet.Brightness == board.Brightness) return;
  sheet.Brightness = board.Brightness;
  sheet.UpdateColorTable();
}

// --- Opaque blits from the converted colours ------------------------------------------------

// Copies `rows` rows of n (1 to 8) converted colours of a block, starting at `s`.
inline void CopyRows(uint16_t* d, ptrdiff_t stride, const uint16_t* s, int rows, int n) {
  constexpr int side = TSheetPixelCache::BlockSide;
  if (n == side) {
    for (int r = 0; r < rows; ++r) std::memcpy(d + r * stride, s + r * side, sizeof(uint16_t) * side);
  } else {
    for (int r = 0; r < rows; ++r) std::memcpy(d + r * stride, s + r * side, sizeof(uint16_t) * static_cast<size_t>(n));
  }
}

// The same, copying only the pixels whose bit is set in the row's `drawn` byte (bit i for
// pixel i of the block's row; `column` is the first column copied) and leaving the others.
inline void CopyRowsKeyed(uint16_t* d, ptrdiff_t stride, const uint16_t* s, const uint8_t* drawn, int rows, int column,
                          int n) {
  constexpr int side = TSheetPixelCache::BlockSide;
  if (n == side) {
    const Lanes bitOfLane = {1, 2, 4, 8, 16, 32, 64, 128};
    for (int r = 0; r < rows; ++r) {
      const Lanes take = ((Lanes{} + static_cast<uint16_t>(drawn[r])) & bitOfLane) != 0;
      Lanes sv, dv;
      std::memcpy(&sv, s + r * side, sizeof sv);
      std::memcpy(&dv, d + r * stride, sizeof dv);
      const Lanes out = (sv & take) | (dv & ~take);
      std::memcpy(d + r * stride, &out, sizeof out);
    }
    return;
  }
  for (int r = 0; r < rows; ++r)
    for (int i = 0; i < n; ++i)
      if (drawn[r] >> (column + i) & 1) d[r * stride + i] = s[r * side + i];
}

// The rectangle is already clipped and its blocks prepared. They are visited a block row at a
// time; the rows of each are copied at once, whole where no pixel is keyed out, skipped where
// every pixel is, and masked in between.
void DrawFromPixelCache(TTesselBoard& board, int dx, int dy, const TSheetPixelCache& cache, const TRect& source,
                        bool keyed) {
  constexpr int side = TSheetPixelCache::BlockSide;
  const ptrdiff_t stride = board.Width();
  uint16_t* const origin = board.ScanLine(dy) + dx;
  for (int top = source.Top; top < source.Bottom;) {
    const int by = top / side, row = top - by * side;
    const int bottom = std::min(source.Bottom, (by + 1) * side);
    uint16_t* const rowOrigin = origin + (top - source.Top) * stride;
    for (int left = source.Left; left < source.Right;) {
      const int bx = left / side, column = left - bx * side;
      const int right = std::min(source.Right, (bx + 1) * side);
      const TSheetPixelCache::TBlock& block = cache.Block(bx, by);
      const uint16_t* s = block.Colours + row * side + column;
      if (!keyed || block.Kind == TSheetPixelCache::bkSolid)
        CopyRows(rowOrigin + (left - source.Left), stride, s, bottom - top, right - left);
      else if (block.Kind == TSheetPixelCache::bkMixed)
        CopyRowsKeyed(rowOrigin + (left - source.Left), stride, s, block.Drawn + row, bottom - top, column,
                      right - left);
      left = right;
    }
    top = bottom;
  }
}

// A straight blit of w x h pixels from (sx, sy) to (dx, dy), clipped against the source and
// then the destination: a negative coordinate shortens the run and moves its partner along.
struct Blit {
  long long sx, sy, dx, dy, w, h;

  bool Clip(int sourceWidth, int sourceHeight, int destWidth, int destHeight) {
    Step(sx, dx, w, sourceWidth);
    Step(sy, dy, h, sourceHeight);
    Step(dx, sx, w, destWidth);
    Step(dy, sy, h, destHeight);
    return w > 0 && h > 0;
  }
  static void Step(long long& p, long long& partner, long long& length, int limit) {
    if (p < 0) {
      length += p;
      partner -= p;
      p = 0;
    }
    if (p + length > limit) length = limit - p;
  }
};

// a x b / c and a x b mod c without overflow of the product (truncating toward zero).
long long MulDiv(long long a, long long b, long long c) {
  return static_cast<long long>(static_cast<__int128>(a) * b / c);
}
long long MulMod(long long a, long long b, long long c) {
  return static_cast<long long>(static_cast<__int128>(a) * b % c);
}

// One axis of a scaled blit: clip position p of length L against [0, limit), keeping the other
// side's position and length in proportion.
void ProportionalClip(long long& p, long long& length, long long& otherP, long long& otherLength, long long limit) {
  if (p < 0) {
    const long long old = length;
    length += p;
    if (length > 0) {
      otherLength = MulDiv(otherLength, length, old);
      otherP += MulDiv(-p, otherLength, length);
    }
    p = 0;
  }
  if (p + length > limit) {
    const long long old = length;
    length = limit - p;
    if (old != 0) otherLength = std::max(1LL, MulDiv(otherLength, length, old));
  }
}

// Rectangle sizes without overflow, for rectangles from anywhere in the 32-bit plane.
long long WideWidth(const TRect& r) { return static_cast<long long>(r.Right) - r.Left; }
long long WideHeight(const TRect& r) { return static_cast<long long>(r.Bottom) - r.Top; }

long long TruncClamped(double v) {
  constexpr double limit = 9.0e15;
  if (!(v > -limit)) return static_cast<long long>(-limit);
  if (v > limit) return static_cast<long long>(limit);
  return static_cast<long long>(v);
}

}  // namespace

// --- Fills and board copies ----------------------------------------------------------------

void TTesselBoard::SetSize(int width, int height) {
  width = std::max(0, width);
  height = std::max(0, height);
  if (width == width_ && height == height_) {
    Clear();
    return;
  }
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<size_t>(width_) * height_, 0);
}

void TTesselBoard::Clear() { std::fill(pixels_.begin(), pixels_.end(), uint16_t{0}); }

void TTesselBoard::FillRect(const TRect& rect, uint32_t color) {
  auto bright = [this](int c) {
    if (Brightness < 100) return c * Brightness / 100;
    if (Brightness > 100) return c + (Brightness - 100) * (255 - c) / 100;
    return c;
  };
  const int r = std::clamp(bright((color >> 16) & 255), 0, 255);
  const int g = std::clamp(bright((color >> 8) & 255), 0, 255);
  const int b = std::clamp(bright(color & 255), 0, 255);
  const auto pixel = static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
  const int left = std::max(0, rect.Left), right = std::min(width_, rect.Right);
  const int top = std::max(0, rect.Top), bottom = std::min(height_, rect.Bottom);
  if (right <= left) return;
  for (int y = top; y < bottom; ++y) std::fill(ScanLine(y) + left, ScanLine(y) + right, pixel);
}

void TTesselBoard::CopyFrom(int x, int y, const TTesselBoard& source, const TRect& sourceRect) {
  Blit b{sourceRect.Left, sourceRect.Top, x, y, WideWidth(sourceRect), WideHeight(sourceRect)};
  if (!b.Clip(source.Width(), source.Height(), width_, height_)) return;
  for (long long row = 0; row < b.h; ++row)
    std::memmove(ScanLine(static_cast<int>(b.dy + row)) + b.dx, source.ScanLine(static_cast<int>(b.sy + row)) + b.sx,
                 static_cast<size_t>(b.w) * 2);
}

void TTesselSheet::Draw(int x, int y, const TTesselSheet& source, const TRect& sourceRect) {
  Blit b{sourceRect.Left, sourceRect.Top, x, y, WideWidth(sourceRect), WideHeight(sourceRect)};
  if (!b.Clip(source.Width(), source.Height(), width_, height_)) return;
  for (long long row = 0; row < b.h; ++row) {
    uint8_t* d = ScanLine(static_cast<int>(b.dy + row)) + b.dx;
    const uint8_t* s = source.ScanLine(static_cast<int>(b.sy + row)) + b.sx;
    if (!source.Transparent) {
      std::memmove(d, s, static_cast<size_t>(b.w));
      continue;
    }
    for (long long i = 0; i < b.w; ++i)
      if (s[i] != 0) d[i] = s[i];
  }
}

// --- Sheet blits -----------------------------------------------------------------------------

void TTesselBoard::Draw(int x, int y, TTesselSheet& sheet, const TRect& sourceRect) {
  Blit b{sourceRect.Left, sourceRect.Top, x, y, WideWidth(sourceRect), WideHeight(sourceRect)};
  if (!b.Clip(sheet.Width(), sheet.Height(), width_, height_)) return;
  HandOverBrightness(*this, sheet);
  if (sheet.Opacity >= 255) {
    const TRect source =
        Bounds(static_cast<int>(b.sx), static_cast<int>(b.sy), static_cast<int>(b.w), static_cast<int>(b.h));
    TSheetPixelCache& cache = sheet.PixelCache();
    if (cache.Prepare(sheet, sheet.ContentVersion(), source.Left, source.Top, source.Right, source.Bottom)) {
      DrawFromPixelCache(*this, static_cast<int>(b.dx), static_cast<int>(b.dy), cache, source, sheet.Transparent);
      return;
    }
  }
  const PixelRule rule(sheet);
  const int w = static_cast<int>(b.w);
  const int sx = static_cast<int>(b.sx), sy = static_cast<int>(b.sy);
  // A large keyed blend (a translucent cell of battle animation) visits of each row only its
  // drawn span; small ones (characters in bushes) are not worth keeping spans for.
  constexpr long long minimumSpannedPixels = 32 * 32;
  const std::vector<TSheetPixelCache::TSpan>* spans = nullptr;
  if (sheet.Transparent && sheet.Opacity < 255 && b.w * b.h >= minimumSpannedPixels)
    spans = &sheet.PixelCache().RowSpans(sheet, sheet.PixelVersion(), sx, sy, sx + w, sy + static_cast<int>(b.h));
  WithVariant(sheet, [&](auto keyed, auto blend) {
    RowWriter<keyed, blend> writer(rule);
    for (int row = 0; row < static_cast<int>(b.h); ++row) {
      int from = 0, to = w;
      if (spans) {
        const TSheetPixelCache::TSpan span = (*spans)[static_cast<size_t>(row)];
        from = span.First - sx;
        to = span.Last - sx + 1;
        if (from >= to) continue;
      }
      uint16_t* d = ScanLine(static_cast<int>(b.dy) + row) + b.dx + from;
      const uint8_t* s = std::as_const(sheet).ScanLine(sy + row) + sx + from;
      if constexpr (!keyed && !blend) {
        for (int i = 0; i < w; ++i) d[i] = rule.table[s[i]];
      } else {
        writer.Write(d, to - from, [s](int i) { return int{s[i]}; });
      }
    }
  });
}

void TTesselBoard::StretchDraw(const TRect& destRect, TTesselSheet& sheet, const TRect& sourceRect) {
  const long long sw = WideWidth(sourceRect), sh = WideHeight(sourceRect);
  const long long dw = WideWidth(destRect), dh = WideHeight(destRect);
  if (sw == dw && sh == dh) {
    Draw(destRect.Left, destRect.Top, sheet, sourceRect);
    return;
  }
  if (dw <= 0 || dh <= 0) return;
  long long csx = sourceRect.Left, csy = sourceRect.Top, csw = sw, csh = sh;
  long long cdx = destRect.Left, cdy = destRect.Top, cdw = dw, cdh = dh;
  ProportionalClip(csx, csw, cdx, cdw, sheet.Width());
  ProportionalClip(csy, csh, cdy, cdh, sheet.Height());
  ProportionalClip(cdx, cdw, csx, csw, width_);
  ProportionalClip(cdy, cdh, csy, csh, height_);
  if (csw < 0 || csh == 0 || cdw <= 0 || cdh <= 0) return;

  // Source columns and rows come from the unclipped rectangles, so clipping never shifts the
  // picture; visited pixels whose source lies outside the sheet are left out.
  std::vector<int> columns;
  columns.reserve(static_cast<size_t>(cdw));
  long long firstX = cdx;
  for (long long dx = cdx; dx < cdx + cdw; ++dx) {
    const long long sx = sourceRect.Left + MulDiv(dx - destRect.Left, sw, dw);
    if (sx < 0 || sx >= sheet.Width()) {
      if (columns.empty())
        firstX = dx + 1;
      else
        break;
      continue;
    }
    columns.push_back(static_cast<int>(sx));
  }
  if (columns.empty()) return;
  HandOverBrightness(*this, sheet);
  // A keyed draw visits of each row only the columns between its first and last pixel that is
  // not index 0: cells of battle animation are mostly empty. Only for a source rectangle the
  // right way round, whose rows and columns the draw visits in order.
  const int spanTop = static_cast<int>(std::max<long long>(0, sourceRect.Top));
  const std::vector<TSheetPixelCache::TSpan>* spans = nullptr;
  if (sheet.Transparent && sw > 0 && sh > 0)
    spans = &sheet.PixelCache().RowSpans(sheet, sheet.PixelVersion(), std::max(0, sourceRect.Left), spanTop,
                                         static_cast<int>(std::min<long long>(sheet.Width(), sourceRect.Right)),
                                         static_cast<int>(std::min<long long>(sheet.Height(), sourceRect.Bottom)));
  const PixelRule rule(sheet);
  WithVariant(sheet, [&](auto keyed, auto blend) {
    RowWriter<keyed, blend> writer(rule);
    for (long long dy = cdy; dy < cdy + cdh; ++dy) {
      const long long sy = sourceRect.Top + MulDiv(dy - destRect.Top, sh, dh);
      if (sy < 0 || sy >= sheet.Height()) continue;
      auto from = columns.begin(), to = columns.end();
      if (spans) {
        const TSheetPixelCache::TSpan span = (*spans)[static_cast<size_t>(sy - spanTop)];
        from = std::lower_bound(columns.begin(), columns.end(), span.First);
        to = std::upper_bound(from, columns.end(), span.Last);
        if (from >= to) continue;
      }
      const uint8_t* s = std::as_const(sheet).ScanLine(static_cast<int>(sy));
      uint16_t* d = ScanLine(static_cast<int>(dy)) + firstX + (from - columns.begin());
      writer.Write(d, static_cast<int>(to - from), [&](int i) { return int{s[from[i]]}; });
    }
  });
}

void TTesselBoard::DrawZoom(int centerX, int centerY, TTesselSheet& sheet, const TRect& sourceRect, int halfWidth,
                            int halfHeight, double zoom) {
  const int left = static_cast<int>(TruncClamped(std::nearbyint(centerX - halfWidth * zoom)));
  const int top = static_cast<int>(TruncClamped(std::nearbyint(centerY - halfHeight * zoom)));
  if (zoom == 1.0) {
    Draw(left, top, sheet, sourceRect);
    return;
  }
  const int right = static_cast<int>(TruncClamped(std::nearbyint(centerX + halfWidth * zoom)));
  const int bottom = static_cast<int>(TruncClamped(std::nearbyint(centerY + halfHeight * zoom)));
  StretchDraw({left, top, right, bottom}, sheet, sourceRect);
}

void TTesselBoard::DrawRotate(int x, int y, TTesselSheet& sheet, const TRect& sourceRect, int anchorX, int anchorY,
                              uint8_t angle, double zoom) {
  if (!(zoom > 0)) return;
  const double s = SinOf(angle), c = CosOf(angle);
  const double w = static_cast<double>(WideWidth(sourceRect)), h = static_cast<double>(WideHeight(sourceRect));
  const long long x0 = TruncClamped(x - zoom * (anchorX * c - anchorY * s));
  const long long y0 = TruncClamped(y - zoom * (anchorX * s + anchorY * c));
  const long long x1 = TruncClamped(x0 + w * c * zoom), y1 = TruncClamped(y0 + w * s * zoom);
  const long long x2 = TruncClamped(x0 - h * s * zoom), y2 = TruncClamped(y0 + h * c * zoom);
  const long long x3 = TruncClamped(x2 + w * c * zoom), y3 = TruncClamped(y2 + w * s * zoom);
  const int left = static_cast<int>(std::max(0LL, std::min({x0, x1, x2, x3})));
  const int top = static_cast<int>(std::max(0LL, std::min({y0, y1, y2, y3})));
  const int right = static_cast<int>(std::min<long long>(width_, std::max({x0, x1, x2, x3})));
  const int bottom = static_cast<int>(std::min<long long>(height_, std::max({y0, y1, y2, y3})));
  if (right <= left || bottom <= top) return;

  // Source points outside the rectangle (or the sheet) are not drawn; unsigned comparisons also
  // reject positions that went negative.
  const int uLeft = std::max(sourceRect.Left, 0), uRight = std::min(sourceRect.Right, sheet.Width());
  const int vTop = std::max(sourceRect.Top, 0), vBottom = std::min(sourceRect.Bottom, sheet.Height());
  if (uRight <= uLeft || vBottom <= vTop) return;
  const uint32_t uSpan = static_cast<uint32_t>(uRight - uLeft), vSpan = static_cast<uint32_t>(vBottom - vTop);
  const auto stepX = static_cast<uint32_t>(TruncClamped(c * 65536 / zoom));
  const auto stepY = static_cast<uint32_t>(TruncClamped(-s * 65536 / zoom));
  HandOverBrightness(*this, sheet);
  const PixelRule rule(sheet);
  WithVariant(sheet, [&](auto keyed, auto blend) {
    RowWriter<keyed, blend> writer(rule);
    for (int py = top; py < bottom; ++py) {
      auto sx = static_cast<uint32_t>(
          TruncClamped((((left - x) * c + (py - y) * s) / zoom + anchorX + sourceRect.Left) * 65536));
      auto sy = static_cast<uint32_t>(
          TruncClamped(((-(left - x) * s + (py - y) * c) / zoom + anchorY + sourceRect.Top) * 65536));
      writer.Write(ScanLine(py) + left, right - left, [&](int) {
        const uint32_t u = (sx >> 16) - static_cast<uint32_t>(uLeft);
        const uint32_t v = (sy >> 16) - static_cast<uint32_t>(vTop);
        sx += stepX;
        sy += stepY;
        return u < uSpan && v < vSpan ? int{std::as_const(sheet).ScanLine(vTop + static_cast<int>(v))[uLeft + u]} : -1;
      });
    }
  });
}

void TTesselBoard::DrawWave(int centerX, int centerY, TTesselSheet& sheet, const TRect& sourceRect, int halfWidth,
                            int halfHeight, int amplitude, int period, uint8_t phase, double zoom) {
  if (period <= 0) return;
  const long long sw = WideWidth(sourceRect), sh = WideHeight(sourceRect);
  const long long hw = TruncClamped(halfWidth * zoom), hh = TruncClamped(halfHeight * zoom);
  const long long left = centerX - hw, top = centerY - hh, right = hw + centerX, bottom = hh + centerY;
  const long long dw = TruncClamped(sw * zoom);
  long long csy = sourceRect.Top, csh = sh, cdy = top, cdh = TruncClamped(sh * zoom);
  ProportionalClip(csy, csh, cdy, cdh, sheet.Height());
  ProportionalClip(cdy, cdh, csy, csh, height_);
  if (csh <= 0 || cdh <= 0 || right <= left || bottom <= top || dw <= 0 || sw <= 0) return;

  // Column i of the scaled picture shows source column min(sw - 1, sw x i / span); each row
  // steps through the columns it shows with a quotient and remainder instead of a table, so
  // that a huge zoom costs nothing beyond the board's width.
  const long long span = right - left;
  const long long stepQuotient = sw / span, stepRemainder = sw % span;
  HandOverBrightness(*this, sheet);
  const PixelRule rule(sheet);
  WithVariant(sheet, [&](auto keyed, auto blend) {
    RowWriter<keyed, blend> writer(rule);
    for (long long j = 0; j < cdh; ++j) {
      const long long row = std::min(csh - 1, MulDiv(sh, j + cdy - top, bottom - top) - (csy - sourceRect.Top));
      const long long sy = csy + row;
      if (sy < 0 || sy >= sheet.Height()) continue;
      const auto index = static_cast<uint8_t>((MulDiv(j * 256, csh, cdh) / period + phase) & 255);
      const long long shift = TruncClamped(SinOf(index) * amplitude * zoom);
      const long long from = std::max(0LL, -left - shift);
      const long long to = std::min(dw, width_ - left - shift);
      if (to <= from) continue;
      const uint8_t* s = std::as_const(sheet).ScanLine(static_cast<int>(sy));
      long long quotient = MulDiv(sw, from, span), remainder = MulMod(sw, from, span);
      uint16_t* d = ScanLine(static_cast<int>(cdy + j)) + (left + shift + from);
      writer.Write(d, static_cast<int>(to - from), [&](int) {
        const long long column = sourceRect.Left + std::min(sw - 1, quotient);
        quotient += stepQuotient;
        if ((remainder += stepRemainder) >= span) remainder -= span, ++quotient;
        return column >= 0 && column < sheet.Width() ? int{s[column]} : -1;
      });
    }
  });
}
