#pragma once
// The 16-bit colours of a sheet's pixels, converted through its colour table once and kept for
// the opaque blits, which then copy rows instead of looking every pixel up again. A map draws the
// same tiles and sprite cells every frame, so one conversion serves many frames.
//
// The cache works in blocks of 8 by 8 pixels aligned to the sheet, converted only when a blit
// first reads them. For each block it also keeps which of its pixels are index 0, so a keyed blit
// copies a block without index 0 whole, skips a block of index 0 alone, and masks the rest.
//
// A cache belongs to one sheet and is valid for one state of it: the sheet's content version
// (bumped by every pixel access that can write and every change of its colour table). A sheet
// that changes between two draws is drawn the portable way; the cache is built on the second
// draw of one state, so pictures that are drawn once per change cost nothing extra.
//
// All caches together hold at most MaxBlocks blocks; when a new block would pass that, the cache
// used least recently gives all of its blocks back. Caches are used on the thread that draws
// (the game thread); the list of caches is guarded for creation and destruction elsewhere.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class TTesselSheet;

class TSheetPixelCache {
 public:
  static constexpr int BlockSide = 8;
  // Blocks of all caches together: 2048 blocks are 256 KiB of colours.
  static constexpr size_t MaxBlocks = 2048;

  // What a block's pixels are, for the keyed blits.
  enum TBlockKind : uint8_t { bkMixed = 0, bkSolid = 1, bkBlank = 2 };

  // One converted block: the colours of its 8 rows of 8 pixels, and per row a bit for each pixel
  // whose index is not 0 (bit i for column i). Pixels past the sheet's edge are 0 in both.
  struct alignas(16) TBlock {
    uint16_t Colours[BlockSide * BlockSide];
    uint8_t Drawn[BlockSide];
    TBlockKind Kind;
  };

  TSheetPixelCache();
  ~TSheetPixelCache();
  TSheetPixelCache(const TSheetPixelCache&) = delete;
  TSheetPixelCache& operator=(const TSheetPixelCache&) = delete;

  // True when the blocks of `sheet`, whose ContentVersion is `version`, may be read now: the
  // cache is valid for that version, or is made so here. False (draw the portable way) on the
  // first draw of a new state.
  bool Ready(const TTesselSheet& sheet, uint64_t version) {
    lastUse_ = Tick();
    return (valid_ && version_ == version) || Renew(sheet, version);
  }
  // The block at block column bx and row by, converted now when it was not yet. Only between a
  // Ready that answered true and the next change of the sheet; the pointer stays good until the
  // next call of Block on any cache.
  const TBlock& Block(const TTesselSheet& sheet, int bx, int by) {
    const uint16_t slot = slots_[static_cast<size_t>(by) * blocksAcross_ + bx];
    return slot != kNone ? SlotBlock(slot) : ConvertBlock(sheet, bx, by);
  }

  // The columns of one row of a rectangle from its first to its last pixel that is not index 0;
  // First > Last in a row of index 0 alone.
  struct TSpan {
    int First, Last;
  };
  // The spans of the rows of `rect` (inside the sheet), row Top first, for the sheet's pixels
  // as they are now (`pixelVersion` is the sheet's PixelVersion). A keyed draw of a cell of
  // battle animation visits only these parts of its rows. The spans of the last few rectangles
  // are kept, whatever the colours; the reference stays good until the next call.
  const std::vector<TSpan>& RowSpans(const TTesselSheet& sheet, uint64_t pixelVersion, int left, int top,
                                     int right, int bottom);

  // The blocks this cache holds now.
  size_t HeldBlocks() const { return blockCount_; }
  // The blocks all caches hold now.
  static size_t AllHeldBlocks();

 private:
  static constexpr int BlocksPerChunk = 32;
  static constexpr uint16_t kNone = 0xFFFF;

  bool Renew(const TTesselSheet& sheet, uint64_t version);
  void Reset(const TTesselSheet& sheet);
  // A count of draws for the order of use. Plain load and store: only the drawing thread counts,
  // and an order that is off by one under a race would still be harmless.
  static uint64_t Tick() {
    const uint64_t now = useClock_.load(std::memory_order_relaxed) + 1;
    useClock_.store(now, std::memory_order_relaxed);
    return now;
  }
  static inline std::atomic<uint64_t> useClock_{0};
  void FreeBlocks();
  uint16_t NewSlot();
  const TBlock& ConvertBlock(const TTesselSheet& sheet, int bx, int by);
  void Convert(const TTesselSheet& sheet, int bx, int by, TBlock& block) const;
  TBlock& SlotBlock(uint16_t slot) { return chunks_[slot / BlocksPerChunk][slot % BlocksPerChunk]; }

  friend class TPixelCacheRegistry;

  // Rectangles whose spans are kept: a battle animation shows a few cells a frame.
  static constexpr size_t MaxSpanEntries = 16;
  struct TSpanEntry {
    int Left, Top, Right, Bottom;
    uint64_t PixelVersion;
    uint64_t LastUse;
    std::vector<TSpan> Spans;
  };
  std::vector<TSpanEntry> spanEntries_;

  uint64_t version_ = 0;      // the sheet state the blocks belong to
  uint64_t seenVersion_ = 0;  // the state of the last draw, to build only on its second draw
  bool valid_ = false;
  bool seen_ = false;
  int blocksAcross_ = 0, blocksDown_ = 0;
  std::vector<uint16_t> slots_;  // per block of the sheet, its slot or kNone
  std::vector<std::unique_ptr<TBlock[]>> chunks_;
  size_t blockCount_ = 0;
  uint64_t lastUse_ = 0;
};
