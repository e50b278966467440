/*
 * Keeps every cache under one shared budget of chunks, each chunk eight converted blocks. A blit
 * calls Prepare; Renew builds nothing on the first draw of a sheet version and resets the slot
 * table on the second, then ConvertMissing reserves chunks through the registry, which may free
 * idle caches, and converts blocks in slot order. RowSpans works apart from the blocks: it keeps
 * the row spans of up to sixteen rectangles, keyed on the pixel version and replaced least
 * recently used first.
 */
#include "graphics/SheetPixelCache.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "graphics/TesselSheet.h"

// Every cache and the chunks of blocks they hold together, so that new blocks can take the place
// of those of idle caches.
class TPixelCacheRegistry {
 public:
  // Never destroyed: sheets that live until the program's end give their caches back after
  // every other static object is gone.
  static TPixelCacheRegistry& Get() {
    // Allocated once and never deleted, so it outlives static sheets.
    static TPixelCacheRegistry* registry = new TPixelCacheRegistry;
    return *registry;
  }

  void Add(TSheetPixelCache* cache) {
    std::lock_guard lock(mutex_);
    caches_.push_back(cache);
  }
  void Remove(TSheetPixelCache* cache) {
    std::lock_guard lock(mutex_);
    // Each cache adds itself in its constructor, so find locates it here.
    caches_.erase(std::find(caches_.begin(), caches_.end(), cache));
    // The count drops by the dying cache's chunks; their memory goes with its own members
    // afterwards.
    chunks_ -= cache->chunks_.size();
  }

  // Counts `count` more chunks for `cache`, first taking the blocks of idle caches, least
  // recently drawn first, when they would pass the budget. False when there is no room even so.
  bool Reserve(TSheetPixelCache* cache, size_t count, uint64_t now) {
    std::lock_guard lock(mutex_);
    // 1344 / 8 = 168 chunks for all caches.
    constexpr size_t maxChunks = TSheetPixelCache::MaxBlocks / TSheetPixelCache::BlocksPerChunk;
    // Example: 166 chunks held and 4 asked for make 170, so idle caches are freed one at a time
    // until the count fits.
    while (chunks_ + count > maxChunks) {
      TSheetPixelCache* victim = nullptr;
      for (TSheetPixelCache* other : caches_)
        if (other != cache && !other->chunks_.empty() && other->lastUse_ + TSheetPixelCache::IdleDraws < now &&
            (!victim || other->lastUse_ < victim->lastUse_))
          victim = other;
      if (!victim) return false;
      chunks_ -= victim->chunks_.size();
      // The victim's slots become kNone, so its next Prepare converts its blocks again.
      victim->FreeBlocks();
    }
    chunks_ += count;
    return true;
  }

  size_t HeldBlocks() {
    std::lock_guard lock(mutex_);
    size_t blocks = 0;
    // Counts converted blocks, not the room of the chunks.
    for (const TSheetPixelCache* cache : caches_) blocks += cache->blockCount_;
    return blocks;
  }

 private:
  std::mutex mutex_;
  std::vector<TSheetPixelCache*> caches_;
  size_t chunks_ = 0;
};

TSheetPixelCache::TSheetPixelCache() { TPixelCacheRegistry::Get().Add(this); }

TSheetPixelCache::~TSheetPixelCache() { TPixelCacheRegistry::Get().Remove(this); }

size_t TSheetPixelCache::AllHeldBlocks() { return TPixelCacheRegistry::Get().HeldBlocks(); }

bool TSheetPixelCache::Renew(const TTesselSheet& sheet, uint64_t version) {
  // First draw of a version: remember it and refuse. With version 7 the first Prepare returns
  // false and the second builds; a version that changes between every pair of draws is never
  // cached.
  if (!seen_ || seenVersion_ != version) {
    seen_ = true;
    seenVersion_ = version;
    valid_ = false;
    return false;
  }
  // Every block is forgotten; the chunks stay for the new ones.
  blocksAcross_ = (sheet.Width() + BlockSide - 1) / BlockSide;
  blocksDown_ = (sheet.Height() + BlockSide - 1) / BlockSide;
  // Slots are reset but the chunks kept, so new blocks reuse them from slot 0.
  slots_.assign(static_cast<size_t>(blocksAcross_) * blocksDown_, kNone);
  blockCount_ = 0;
  version_ = version;
  valid_ = true;
  return true;
}

void TSheetPixelCache::FreeBlocks() {
  chunks_.clear();
  // Releases the vector's own storage as well as the blocks.
  chunks_.shrink_to_fit();
  std::fill(slots_.begin(), slots_.end(), kNone);
  blockCount_ = 0;
}

bool TSheetPixelCache::ConvertMissing(const TTesselSheet& sheet, int left, int top, int right, int bottom) {
  // right and bottom are exclusive: left 5 and right 20 cover block columns 0 to 2.
  const int bx0 = left / BlockSide, bx1 = (right - 1) / BlockSide;
  const int by0 = top / BlockSide, by1 = (bottom - 1) / BlockSide;
  size_t missing = 0;
  for (int by = by0; by <= by1; ++by)
    for (int bx = bx0; bx <= bx1; ++bx) missing += slots_[static_cast<size_t>(by) * blocksAcross_ + bx] == kNone;
  if (missing == 0) return true;
  const size_t held = chunks_.size() * BlocksPerChunk;
  if (blockCount_ + missing > held) {
    // Example: 14 blocks held, 5 missing, room for 16: (19 - 16 + 7) / 8 = 1 chunk more.
    const size_t more = (blockCount_ + missing - held + BlocksPerChunk - 1) / BlocksPerChunk;
    // lastUse_ was just set by Prepare, so it is the current tick.
    if (!TPixelCacheRegistry::Get().Reserve(this, more, lastUse_)) return false;
    for (size_t i = 0; i < more; ++i) chunks_.push_back(std::make_unique<TBlock[]>(BlocksPerChunk));
  }
  for (int by = by0; by <= by1; ++by)
    for (int bx = bx0; bx <= bx1; ++bx) {
      uint16_t& slot = slots_[static_cast<size_t>(by) * blocksAcross_ + bx];
      if (slot != kNone) continue;
      // Slots go out in conversion order; slot / 8 picks the chunk, slot % 8 the block in it.
      slot = static_cast<uint16_t>(blockCount_++);
      Convert(sheet, bx, by, chunks_[slot / BlocksPerChunk][slot % BlocksPerChunk]);
    }
  return true;
}

void TSheetPixelCache::Convert(const TTesselSheet& sheet, int bx, int by, TBlock& block) const {
  // Zeroing leaves pixels past the sheet's edge at 0 in colours and bits.
  std::memset(&block, 0, sizeof block);
  const int left = bx * BlockSide, top = by * BlockSide;
  // At the edge a width of 20 leaves block column 2 with 20 - 16 = 4 columns.
  const int columns = std::min(BlockSide, sheet.Width() - left);
  const int rows = std::min(BlockSide, sheet.Height() - top);
  // With 4 columns this is 0b1111, so an edge block whose pixels inside the sheet are all drawn
  // counts as solid.
  const unsigned everyColumn = (1u << columns) - 1;
  const uint16_t* table = sheet.ColorTable.data();
  bool solid = true, blank = true;
  for (int row = 0; row < rows; ++row) {
    const uint8_t* indices = sheet.ScanLine(top + row) + left;
    uint16_t* colours = block.Colours + row * BlockSide;
    unsigned bits = 0;
    for (int column = 0; column < columns; ++column) {
      colours[column] = table[indices[column]];
      bits |= (indices[column] != 0 ? 1u : 0u) << column;
    }
    block.Drawn[row] = static_cast<uint8_t>(bits);
    solid = solid && bits == everyColumn;
    blank = blank && bits == 0;
  }
  block.Kind = solid ? bkSolid : blank ? bkBlank : bkMixed;
}

const std::vector<TSheetPixelCache::TSpan>& TSheetPixelCache::RowSpans(const TTesselSheet& sheet, uint64_t pixelVersion,
                                                                       int left, int top, int right, int bottom) {
  // Every RowSpans call also advances the shared draw clock.
  const uint64_t now = Tick();
  TSpanEntry* entry = nullptr;
  for (TSpanEntry& kept : spanEntries_) {
    if (kept.Left == left && kept.Top == top && kept.Right == right && kept.Bottom == bottom) {
      entry = &kept;
      break;
    }
  }
  if (!entry) {
    if (spanEntries_.size() < MaxSpanEntries) {
      entry = &spanEntries_.emplace_back();
    } else {
      // With sixteen rectangles kept, the one used longest ago is reused.
      entry = &*std::min_element(spanEntries_.begin(), spanEntries_.end(),
                                 [](const TSpanEntry& a, const TSpanEntry& b) { return a.LastUse < b.LastUse; });
    }
    *entry = TSpanEntry{left, top, right, bottom, pixelVersion + 1, 0, std::move(entry->Spans)};
  }
  entry->LastUse = now;
  if (entry->PixelVersion == pixelVersion) return entry->Spans;
  entry->PixelVersion = pixelVersion;
  entry->Spans.resize(static_cast<size_t>(std::max(0, bottom - top)));
  for (int y = top; y < bottom; ++y) {
    const uint8_t* row = sheet.ScanLine(y);
    int first = left, last = right - 1;
    while (first < right && row[first] == 0) ++first;
    while (last > first && row[last] == 0) --last;
    // A row of index 0 alone gives {1, 0}; columns 0 to 9 drawn only at 3 and 7 give {3, 7}.
    entry->Spans[static_cast<size_t>(y - top)] = first < right ? TSpan{first, last} : TSpan{1, 0};
  }
  return entry->Spans;
}
