#pragma once
// The 16-bit colours of a sheet's pixels, converted through its colour table once and kept for
// the opaque blits, which then copy rows instead of looking every pixel up again. A map draws the
// same tiles and sprite cells every frame, so one conversion serves many frames.
//
// The cache works in blocks of 8 by 8 pixels aligned to the sheet, converted when a blit first
// needs them. For each block it also keeps which of its pixels are index 0, so a keyed blit
// copies a block without index 0 whole, skips a block of index 0 alone, and masks the rest.
//
// A cache belongs to one sheet and is valid for one state of it: the sheet's content version
// (bumped by every pixel access that can write and every change of its colour table). A sheet
// that changes between two draws is drawn the portable way; the cache is built on the second
// draw of one state, so pictures that are drawn once per change cost nothing extra.
//
// All caches together hold at most MaxBlocks blocks. A draw that needs more takes the blocks of
// caches that have not been drawn for a while (IdleDraws draws), least recently drawn first;
// when that is not enough it is drawn the portable way, so that pictures drawn every frame never
// push each other out in turn. Caches are used on the thread that draws (the game thread); the
// list of caches is guarded for creation and destruction elsewhere.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class TTesselSheet;

class TSheetPixelCache {
 public:
  static constexpr int BlockSide = 8;
  // Blocks of all caches together: room for one picture of the whole screen (1200 blocks) and
  // the window skin drawn over it, 189 KiB with the masks. The player's memory is budgeted to
  // the last few hundred KiB.
  static constexpr size_t MaxBlocks = 1344;
  // A cache not drawn during this many draws (of any sheet) may give its blocks to another:
  // several frames of a busy map.
  static constexpr uint64_t IdleDraws = 8192;

  // What a block's pixels are, for the keyed blits.
  enum TBlockKind : uint8_t { bkMixed = 0, bkSolid = 1, bkBlank = 2 };

  // One converted block: the colours of its 8 rows of 8 pixels, and per row a bit for each pixel
  // whose index is not 0 (bit i for column i). Pixels past the sheet's edge are 0 in both. The
  // kind and the bits come first, on the cache line of the first rows.
  struct alignas(16) TBlock {
    TBlockKind Kind;
    uint8_t Drawn[BlockSide];
    alignas(16) uint16_t Colours[BlockSide * BlockSide];
  };

  TSheetPixelCache();
  ~TSheetPixelCache();
  TSheetPixelCache(const TSheetPixelCache&) = delete;
  TSheetPixelCache& operator=(const TSheetPixelCache&) = delete;

  // True when every block under the rectangle (inside the sheet) of `sheet`, whose
  // ContentVersion is `version`, is converted: already, or here. False (draw the portable way)
  // on the first draw of a new state, and when the blocks cannot be held.
  bool Prepare(const TTesselSheet& sheet, uint64_t version, int left, int top, int right, int bottom) {
    lastUse_ = Tick();
    if (!valid_ || version_ != version) {
      if (!Renew(sheet, version)) return false;
    }
    if (blockCount_ == slots_.size()) return true;
    for (int by = top / BlockSide; by <= (bottom - 1) / BlockSide; ++by)
      for (int bx = left / BlockSide; bx <= (right - 1) / BlockSide; ++bx)
        if (slots_[static_cast<size_t>(by) * blocksAcross_ + bx] == kNone)
          return ConvertMissing(sheet, left, top, right, bottom);
    return true;
  }
  // The block at block column bx and row by, which a Prepare of a rectangle over it converted.
  const TBlock& Block(int bx, int by) const {
    const uint16_t slot = slots_[static_cast<size_t>(by) * blocksAcross_ + bx];
    return chunks_[slot / BlocksPerChunk][slot % BlocksPerChunk];
  }

  // The columns of one row of a rectangle from its first to its last pixel that is not index 0;
  // First > Last in a row of index 0 alone.
  struct TSpan {
    int First, Last;
  };
  // The spans of the rows of a rectangle (inside the sheet), row `top` first, for the sheet's
  // pixels as they are now (`pixelVersion` is the sheet's PixelVersion). A keyed draw of a cell
  // of battle animation visits only these parts of its rows. The spans of the last few
  // rectangles are kept, whatever the colours; the reference stays good until the next call.
  const std::vector<TSpan>& RowSpans(const TTesselSheet& sheet, uint64_t pixelVersion, int left, int top, int right,
                                     int bottom);

  // The blocks this cache holds now.
  size_t HeldBlocks() const { return blockCount_; }
  // The blocks all caches hold now.
  static size_t AllHeldBlocks();

 private:
  static constexpr size_t BlocksPerChunk = 8;
  static constexpr uint16_t kNone = 0xFFFF;

  bool Renew(const TTesselSheet& sheet, uint64_t version);
  bool ConvertMissing(const TTesselSheet& sheet, int left, int top, int right, int bottom);
  void FreeBlocks();
  void Convert(const TTesselSheet& sheet, int bx, int by, TBlock& block) const;
  // A count of draws for the order of use. Plain load and store: only the drawing thread counts,
  // and an order that is off by one under a race would still be harmless.
  static uint64_t Tick() {
    const uint64_t now = useClock_.load(std::memory_order_relaxed) + 1;
    useClock_.store(now, std::memory_order_relaxed);
    return now;
  }
  static inline std::atomic<uint64_t> useClock_{0};

  friend class TPixelCacheRegistry;

  uint64_t version_ = 0;      // the sheet state the blocks belong to
  uint64_t seenVersion_ = 0;  // the state of the last draw, to build only on its second draw
  bool valid_ = false;
  bool seen_ = false;
  int blocksAcross_ = 0, blocksDown_ = 0;
  std::vector<uint16_t> slots_;  // per block of the sheet, its slot or kNone
  std::vector<std::unique_ptr<TBlock[]>> chunks_;
  size_t blockCount_ = 0;
  uint64_t lastUse_ = 0;

  // Rectangles whose spans are kept: a battle animation shows a few cells a frame.
  static constexpr size_t MaxSpanEntries = 16;
  struct TSpanEntry {
    int Left, Top, Right, Bottom;
    uint64_t PixelVersion;
    uint64_t LastUse;
    std::vector<TSpan> Spans;
  };
  std::vector<TSpanEntry> spanEntries_;
};
