#include "scenebase/ScreenTransition.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/Assertion.h"
#include "platform/Random.h"

namespace {

constexpr int W = 320, H = 240;
constexpr int BlockSize = 4, BlocksAcross = W / BlockSize;
constexpr int BlocksPerStep = DissolveBlocks / (TransitionSteps - 1);  // 120: done by step 39
constexpr TRect WholeBoard{0, 0, W, H};

bool IsDissolve(int t) { return t >= 1 && t <= 3; }

void CheckSize(const TTesselBoard& board) {
  Assert(board.Width() == W && board.Height() == H, "ScreenTransition", __LINE__);
}

// An opaque copy of `rect` of `source` to the same place on the board, clipped.
void CopyInPlace(TTesselBoard& board, const TTesselBoard& source, const TRect& rect) {
  board.CopyFrom(rect.Left, rect.Top, source, rect);
}

void CopyWhole(TTesselBoard& board, int x, int y, const TTesselBoard& source) {
  board.CopyFrom(x, y, source, WholeBoard);
}

void CopyBlock(TTesselBoard& board, const TTesselBoard& source, int block) {
  const int x = block % BlocksAcross * BlockSize, y = block / BlocksAcross * BlockSize;
  for (int row = y; row < y + BlockSize; ++row)
    std::memcpy(board.ScanLine(row) + x, source.ScanLine(row) + x, BlockSize * sizeof(uint16_t));
}

// --- Numbers 1 to 8: parts of the incoming board copied in place ---------------------------------

// Blinds: one row of every band of 8, moving down the band when erasing and up when showing.
void CopyBlinds(TTesselBoard& board, const TTesselBoard& to, TTransitionDirection direction, int i) {
  const int bandRow = direction == TTransitionDirection::Erase ? i / 5 : 7 - i / 5;
  for (int band = 0; band < H; band += 8) CopyInPlace(board, to, {0, band + bandRow, W, band + bandRow + 1});
}

void CopyRows(TTesselBoard& board, const TTesselBoard& to, int first, int count) {
  CopyInPlace(board, to, {0, first, W, first + count});
}

void CopyColumns(TTesselBoard& board, const TTesselBoard& to, int first, int count) {
  CopyInPlace(board, to, {first, 0, first + count, H});
}

// --- Numbers 9 to 15: the two boards moved against each other ------------------------------------

constexpr TRect TopHalf{0, 0, W, H / 2}, BottomHalf{0, H / 2, W, H};
constexpr TRect LeftHalf{0, 0, W / 2, H}, RightHalf{W / 2, 0, W, H};
constexpr TRect Quarters[4] = {{0, 0, W / 2, H / 2}, {W / 2, 0, W, H / 2}, {0, H / 2, W / 2, H}, {W / 2, H / 2, W, H}};

void DrawVerticalSplit(TTesselBoard& board, const TTesselBoard& from, const TTesselBoard& to,
                       TTransitionDirection direction, int i) {
  if (direction == TTransitionDirection::Show) {
    board.CopyFrom(0, 3 * i - 120, to, TopHalf);
    board.CopyFrom(0, 240 - 3 * i, to, BottomHalf);
    CopyInPlace(board, from, {0, 3 * i, W, 240 - 3 * i});
  } else {
    board.CopyFrom(0, -3 * i, from, TopHalf);
    board.CopyFrom(0, 120 + 3 * i, from, BottomHalf);
    CopyInPlace(board, to, {0, 120 - 3 * i, W, 120 + 3 * i});
  }
}

void DrawHorizontalSplit(TTesselBoard& board, const TTesselBoard& from, const TTesselBoard& to,
                         TTransitionDirection direction, int i) {
  if (direction == TTransitionDirection::Show) {
    board.CopyFrom(4 * i - 160, 0, to, LeftHalf);
    board.CopyFrom(320 - 4 * i, 0, to, RightHalf);
    CopyInPlace(board, from, {4 * i, 0, 320 - 4 * i, H});
  } else {
    board.CopyFrom(-4 * i, 0, from, LeftHalf);
    board.CopyFrom(160 + 4 * i, 0, from, RightHalf);
    CopyInPlace(board, to, {160 - 4 * i, 0, 160 + 4 * i, H});
  }
}

// Showing, the quarters of the new picture fly in from the corners over the old one; erasing, the
// quarters of the old picture fly out over the new one.
void DrawQuarters(TTesselBoard& board, const TTesselBoard& from, const TTesselBoard& to, TTransitionDirection direction,
                  int i) {
  const bool show = direction == TTransitionDirection::Show;
  const TTesselBoard& under = show ? from : to;
  const TTesselBoard& moving = show ? to : from;
  const std::array<TPoint, 4> places =
      show ? std::to_array<TPoint>({{4 * i - 160, 3 * i - 120},
                                    {320 - 4 * i, 3 * i - 120},
                                    {4 * i - 160, 240 - 3 * i},
                                    {320 - 4 * i, 240 - 3 * i}})
           : std::to_array<TPoint>(
                 {{-4 * i, -3 * i}, {160 + 4 * i, -3 * i}, {-4 * i, 120 + 3 * i}, {160 + 4 * i, 120 + 3 * i}});
  CopyWhole(board, 0, 0, under);
  for (int q = 0; q < 4; ++q) board.CopyFrom(places[q].X, places[q].Y, moving, Quarters[q]);
}

// --- Numbers 16 to 18: whole-board pictures of one source ----------------------------------------

// `rect` of the source enlarged over the whole board by pixel replication; an empty rectangle draws
// nothing.
void StretchToBoard(TTesselBoard& board, const TTesselBoard& source, const TRect& rect) {
  if (rect.Width() <= 0 || rect.Height() <= 0) return;
  std::array<int, W> column;
  for (int x = 0; x < W; ++x) column[x] = rect.Left + x * rect.Width() / W;
  for (int y = 0; y < H; ++y) {
    const uint16_t* s = source.ScanLine(rect.Top + y * rect.Height() / H);
    uint16_t* d = board.ScanLine(y);
    for (int x = 0; x < W; ++x) d[x] = s[column[x]];
  }
}

// The new picture grows out of the focus (show) or the old one is magnified into it (erase). The
// focus is lifted by 8 pixels, to the middle of the hero's body.
void DrawZoom(TTesselBoard& board, const TTesselBoard& from, const TTesselBoard& to, TTransitionDirection direction,
              TPoint focus, int i) {
  const int fx = focus.X, fy = focus.Y - 8;
  if (direction == TTransitionDirection::Show) {
    const int x = (2 * fx * (40 - i) + 160 * i) / (80 - i);
    const int y = (2 * fy * (40 - i) + 120 * i) / (80 - i);
    const TRect rect =
        Bounds(std::clamp(x - 4 * i, 0, 320 - 8 * i), std::clamp(y - 3 * i, 0, 240 - 6 * i), 8 * i, 6 * i);
    StretchToBoard(board, to, rect);
  } else {
    const int x = (2 * fx * i + 160 * (40 - i)) / (40 + i);
    const int y = (2 * fy * i + 120 * (40 - i)) / (40 + i);
    const TRect rect = Bounds(std::clamp(x - 4 * (40 - i), 0, 8 * i), std::clamp(y - 3 * (40 - i), 0, 6 * i),
                              320 - 8 * i, 240 - 6 * i);
    StretchToBoard(board, from, rect);
  }
}

// Blocks of B x B pixels each showing one source pixel; the grid jitters by a fresh random offset
// every call. B = 1 copies the source unchanged.
void DrawMosaic(TTesselBoard& board, const TTesselBoard& source, int b) {
  const int offset = RandInt(b) + b / 2;
  auto sample = [&](int p, int limit) { return std::clamp(b * ((p + offset) / b) - b / 2, 0, limit - 1); };
  std::array<int, W> column;
  for (int x = 0; x < W; ++x) column[x] = sample(x, W);
  for (int y = 0; y < H; ++y) {
    const uint16_t* s = source.ScanLine(sample(y, H));
    uint16_t* d = board.ScanLine(y);
    for (int x = 0; x < W; ++x) d[x] = s[column[x]];
  }
}

// Each row shifted sideways along a sine of 32 rows per turn and amplitude 2 x strength; the
// columns it uncovers turn black.
void DrawWave(TTesselBoard& board, const TTesselBoard& source, int strength) {
  for (int y = 0; y < H; ++y) {
    const auto phase = static_cast<uint8_t>((y * 256 / 32 + strength * 16) % 256);
    const int shift = static_cast<int>(SinOf(phase) * (strength * 2));
    const uint16_t* s = source.ScanLine(y);
    uint16_t* d = board.ScanLine(y);
    if (shift >= 0) {
      std::memcpy(d, s + shift, static_cast<size_t>(W - shift) * sizeof(uint16_t));
      std::fill(d + W - shift, d + W, uint16_t{0});
    } else {
      std::memcpy(d - shift, s, static_cast<size_t>(W + shift) * sizeof(uint16_t));
      std::fill(d, d - shift, uint16_t{0});
    }
  }
}

// --- The cross-fade ------------------------------------------------------------------------------

// Every pixel, channel by channel: (h x from + (257 - h) x to) div 256. Both products and their sum
// stay below 257 x 63, so 16-bit lanes hold them and the loop runs vectorised.
void BlendPixels(const uint16_t* __restrict from, const uint16_t* __restrict to, uint16_t* __restrict out, uint16_t h) {
  const auto g = static_cast<uint16_t>(257 - h);
  for (int i = 0; i < W * H; ++i) {
    const uint16_t a = from[i], b = to[i];
    const uint16_t red = (h * (a >> 11) + g * (b >> 11)) >> 8;
    const uint16_t green = (h * ((a >> 5) & 63) + g * ((b >> 5) & 63)) >> 8;
    const uint16_t blue = (h * (a & 31) + g * (b & 31)) >> 8;
    out[i] = static_cast<uint16_t>(red << 11 | green << 5 | blue);
  }
}

// --- The step loop -------------------------------------------------------------------------------

void CrossFade(TTesselBoard& fromBoard, TTesselBoard& toBoard, TTransitionHost& host) {
  TTesselBoard& board = host.ScreenBoard();
  for (int i = 0; i < TransitionSteps; ++i) {
    if (host.MayDraw()) {
      CrossFadeStep(i, fromBoard, toBoard, board);
      host.Present();
    }
    host.WaitForNextFrame();
  }
  host.ClearInput();
}

void RunTransition(TTransitionDirection direction, int transition, TTesselBoard& fromBoard, TTesselBoard& toBoard,
                   TTransitionHost& host) {
  TTesselBoard& board = host.ScreenBoard();
  if (transition == 19) {
    CopyWhole(board, 0, 0, toBoard);
    host.Present();
    return;
  }
  if (transition == 0) {
    if (direction == TTransitionDirection::Erase)
      host.FadeOut(3);
    else if (board.Brightness >= 100)
      CrossFade(fromBoard, toBoard, host);
    else
      host.FadeIn(3);
    return;
  }
  const TTransitionPainter painter(direction, transition, fromBoard, toBoard, host.FocusPoint());
  for (int i = 0; i < TransitionSteps; ++i) {
    painter.CopyStep(i, board);
    if (host.MayDraw()) {
      painter.DrawStep(i, board);
      host.Present();
    }
    host.WaitForNextFrame();
  }
}

void CheckBoards(TTesselBoard& fromBoard, TTesselBoard& toBoard, TTransitionHost& host) {
  CheckSize(fromBoard);
  CheckSize(toBoard);
  CheckSize(host.ScreenBoard());
}

}  // namespace

// --- Public --------------------------------------------------------------------------------------

TDissolveOrder MakeDissolveOrder(int transition) {
  TDissolveOrder order;
  for (int k = 0; k < DissolveBlocks; ++k)
    order[k] = static_cast<uint16_t>(transition == 3 ? DissolveBlocks - 1 - k : k);
  if (transition == 1) {
    for (int k = 0; k < DissolveBlocks; ++k) std::swap(order[k], order[RandInt(DissolveBlocks)]);
  } else if (transition == 2 || transition == 3) {
    // Shuffled only within a window of 20 block rows, so that the dissolve sweeps.
    for (int k = 800; k < 4000; ++k) std::swap(order[k], order[k - 800 + RandInt(1600)]);
  }
  return order;
}

TTransitionPainter::TTransitionPainter(TTransitionDirection direction, int transition, const TTesselBoard& fromBoard,
                                       const TTesselBoard& toBoard, TPoint focus)
    : direction_(direction),
      transition_(transition),
      from_(fromBoard),
      to_(toBoard),
      focus_(focus),
      order_(MakeDissolveOrder(IsDissolve(transition) ? transition : 0)) {
  CheckSize(fromBoard);
  CheckSize(toBoard);
}

void TTransitionPainter::CopyStep(int i, TTesselBoard& board) const {
  CheckSize(board);
  switch (transition_) {
    case 1:
    case 2:
    case 3:
      if (i < TransitionSteps - 1)
        for (int k = i * BlocksPerStep; k < (i + 1) * BlocksPerStep; ++k) CopyBlock(board, to_, order_[k]);
      break;
    case 4: CopyBlinds(board, to_, direction_, i); break;
    case 5:
      CopyRows(board, to_, 6 * i, 3);
      CopyRows(board, to_, 237 - 6 * i, 3);
      break;
    case 6:
      CopyColumns(board, to_, 8 * i, 4);
      CopyColumns(board, to_, 316 - 8 * i, 4);
      break;
    case 7:
      CopyRows(board, to_, 3 * i, 3);
      CopyRows(board, to_, 240 - 3 * i, 3);
      CopyColumns(board, to_, 4 * i, 4);
      CopyColumns(board, to_, 320 - 4 * i, 4);
      break;
    case 8: CopyInPlace(board, to_, Bounds(160 - 4 * i, 120 - 3 * i, 8 * i, 6 * i)); break;
    default: break;
  }
}

void TTransitionPainter::DrawStep(int i, TTesselBoard& board) const {
  CheckSize(board);
  const bool show = direction_ == TTransitionDirection::Show;
  switch (transition_) {
    case 9:  // scroll up
      CopyWhole(board, 0, -6 * i, from_);
      CopyWhole(board, 0, 240 - 6 * i, to_);
      break;
    case 10:  // scroll down
      CopyWhole(board, 0, 6 * i - 240, to_);
      CopyWhole(board, 0, 6 * i, from_);
      break;
    case 11:  // scroll left
      CopyWhole(board, -8 * i, 0, from_);
      CopyWhole(board, 320 - 8 * i, 0, to_);
      break;
    case 12:  // scroll right
      CopyWhole(board, 8 * i - 320, 0, to_);
      CopyWhole(board, 8 * i, 0, from_);
      break;
    case 13: DrawVerticalSplit(board, from_, to_, direction_, i); break;
    case 14: DrawHorizontalSplit(board, from_, to_, direction_, i); break;
    case 15: DrawQuarters(board, from_, to_, direction_, i); break;
    case 16: DrawZoom(board, from_, to_, direction_, focus_, i); break;
    case 17:
      if (show)
        DrawMosaic(board, to_, 41 - i);
      else
        DrawMosaic(board, from_, i + 1);
      break;
    case 18:
      if (show)
        DrawWave(board, to_, 41 - i);
      else
        DrawWave(board, from_, i + 1);
      break;
    default: break;
  }
}

void CrossFadeStep(int step, const TTesselBoard& from, const TTesselBoard& to, TTesselBoard& board) {
  // 6.4 is a little above its true value in a double, so the product never falls below a whole
  // number it should reach: step 40 gives exactly 256.
  CheckSize(from);
  CheckSize(to);
  CheckSize(board);
  const auto h = static_cast<uint16_t>(256 - static_cast<int>(step * 6.4));
  BlendPixels(from.Pixels(), to.Pixels(), board.ScanLine(0), h);
}

void EraseScreen(int transition, TTesselBoard& fromBoard, TTesselBoard& toBoard, TTransitionHost& host) {
  CheckBoards(fromBoard, toBoard, host);
  TTesselBoard& board = host.ScreenBoard();
  host.DrawScene();
  CopyWhole(fromBoard, 0, 0, board);
  toBoard.Clear();
  RunTransition(TTransitionDirection::Erase, transition, fromBoard, toBoard, host);
  // Drawn at brightness 0 the scene leaves the board black for the next present.
  board.Brightness = 0;
  host.DrawScene();
  host.ClearInput();
}

void ShowScreen(int transition, TTesselBoard& fromBoard, TTesselBoard& toBoard, TTransitionHost& host) {
  CheckBoards(fromBoard, toBoard, host);
  TTesselBoard& board = host.ScreenBoard();
  if (transition != 0) board.Brightness = 100;
  CopyWhole(fromBoard, 0, 0, board);
  host.DrawScene();
  CopyWhole(toBoard, 0, 0, board);
  CopyWhole(board, 0, 0, fromBoard);
  RunTransition(TTransitionDirection::Show, transition, fromBoard, toBoard, host);
  host.ClearInput();
}
