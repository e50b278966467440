#include "graphics/SheetPixelCache.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "graphics/TesselSheet.h"

// Every cache and the chunks of blocks they hold together, so that a new block can take the place
// of the blocks of the cache used least recently.
class TPixelCacheRegistry {
 public:
  // Never destroyed: sheets that live until the program's end give their caches back after
  // every other static object is gone.
  static TPixelCacheRegistry& Get() {
    static TPixelCacheRegistry* registry = new TPixelCacheRegistry;
    return *registry;
  }

  void Add(TSheetPixelCache* cache) {
    std::lock_guard lock(mutex_);
    caches_.push_back(cache);
  }
  void Remove(TSheetPixelCache* cache) {
    std::lock_guard lock(mutex_);
    caches_.erase(std::find(caches_.begin(), caches_.end(), cache));
    chunks_ -= cache->chunks_.size();
  }

  // Counts a new chunk for `cache`, first freeing the blocks of the caches used least recently
  // (`cache` itself last) until it fits.
  void MakeRoomForChunk(TSheetPixelCache* cache) {
    std::lock_guard lock(mutex_);
    constexpr size_t maxChunks = TSheetPixelCache::MaxBlocks / TSheetPixelCache::BlocksPerChunk;
    while (chunks_ + 1 > maxChunks) {
      TSheetPixelCache* victim = nullptr;
      for (TSheetPixelCache* other : caches_)
        if (other != cache && !other->chunks_.empty() && (!victim || other->lastUse_ < victim->lastUse_))
          victim = other;
      if (!victim) victim = cache;
      if (victim->chunks_.empty()) break;
      chunks_ -= victim->chunks_.size();
      victim->FreeBlocks();
    }
    ++chunks_;
  }

  size_t HeldBlocks() {
    std::lock_guard lock(mutex_);
    size_t blocks = 0;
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
  if (!seen_ || seenVersion_ != version) {
    seen_ = true;
    seenVersion_ = version;
    valid_ = false;
    return false;
  }
  Reset(sheet);
  version_ = version;
  valid_ = true;
  return true;
}

// Forgets every block (keeping the chunks for the new ones) and sizes the block table for the
// sheet as it is now.
void TSheetPixelCache::Reset(const TTesselSheet& sheet) {
  blocksAcross_ = (sheet.Width() + BlockSide - 1) / BlockSide;
  blocksDown_ = (sheet.Height() + BlockSide - 1) / BlockSide;
  slots_.assign(static_cast<size_t>(blocksAcross_) * blocksDown_, kNone);
  blockCount_ = 0;
}

void TSheetPixelCache::FreeBlocks() {
  chunks_.clear();
  chunks_.shrink_to_fit();
  std::fill(slots_.begin(), slots_.end(), kNone);
  blockCount_ = 0;
}

uint16_t TSheetPixelCache::NewSlot() {
  if (blockCount_ == chunks_.size() * BlocksPerChunk) {
    // Room may be made by giving back this cache's own blocks: counting starts again at 0.
    TPixelCacheRegistry::Get().MakeRoomForChunk(this);
    chunks_.push_back(std::make_unique<TBlock[]>(BlocksPerChunk));
  }
  return static_cast<uint16_t>(blockCount_++);
}

const TSheetPixelCache::TBlock& TSheetPixelCache::ConvertBlock(const TTesselSheet& sheet, int bx, int by) {
  uint16_t& slot = slots_[static_cast<size_t>(by) * blocksAcross_ + bx];
  const uint16_t fresh = NewSlot();
  // NewSlot may have emptied this cache, which leaves every slot at kNone: the reference into
  // the table is still the right entry.
  slot = fresh;
  TBlock& block = SlotBlock(fresh);
  Convert(sheet, bx, by, block);
  return block;
}

void TSheetPixelCache::Convert(const TTesselSheet& sheet, int bx, int by, TBlock& block) const {
  std::memset(&block, 0, sizeof block);
  const int left = bx * BlockSide, top = by * BlockSide;
  const int columns = std::min(BlockSide, sheet.Width() - left);
  const int rows = std::min(BlockSide, sheet.Height() - top);
  const uint16_t* table = sheet.ColorTable.data();
  int drawn = 0;
  for (int row = 0; row < rows; ++row) {
    const uint8_t* indices = sheet.ScanLine(top + row) + left;
    uint16_t* colours = block.Colours + row * BlockSide;
    uint8_t bits = 0;
    for (int column = 0; column < columns; ++column) {
      colours[column] = table[indices[column]];
      if (indices[column] != 0) bits = static_cast<uint8_t>(bits | 1 << column);
    }
    block.Drawn[row] = bits;
    drawn += __builtin_popcount(bits);
  }
  block.Kind = drawn == rows * columns ? bkSolid : drawn == 0 ? bkBlank : bkMixed;
}

const std::vector<TSheetPixelCache::TSpan>& TSheetPixelCache::RowSpans(const TTesselSheet& sheet, uint64_t pixelVersion,
                                                                       int left, int top, int right, int bottom) {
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
    entry->Spans[static_cast<size_t>(y - top)] = first < right ? TSpan{first, last} : TSpan{1, 0};
  }
  return entry->Spans;
}
