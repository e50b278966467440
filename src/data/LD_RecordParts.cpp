/*
 * Implements the byte list, the parameter table that shares built-in curves until a record needs
 * its own, the table-size bounds used when trimming, and the conversion between word lists and
 * little-endian byte blocks.
 */
#include "data/LD_RecordParts.h"

#include <algorithm>

#include "data/DataBaseObj.h"

void TLcfByteList::DescribeCount(TCatalogVarData& VarData, const char* Name) { VarData.SetIntVar(Count, 0, Name); }

void TLcfByteList::DescribeBytes(TCatalogVarData& VarData, const char* Name) {
  // The block is written with as many bytes as the count says; the data tool sets the count
  // from the block it builds.
  VarData.SetBufferVar(Bytes, std::max(Count, 0), Name, FieldShape::ByteArray, &Count);
}

int TLcfByteList::Get(int K, int Absent) const {
  // Example: with Count 4 and only 3 bytes, Get(4, 2) returns 2 because the block lacks entry 4.
  if (K < 1 || K > Count || K > static_cast<int>(Bytes.size())) return Absent;
  return Bytes[static_cast<size_t>(K - 1)];
}

void TLcfByteList::Set(int K, uint8_t Value, uint8_t Fill) {
  if (K < 1) return;
  // Normalize first so growth starts from the agreed length. Example: Count 2 with bytes {5,6,7}
  // becomes {5,6}, then Set(4,9,2) gives {5,6,2,9} with Count 4.
  Normalize();
  if (static_cast<size_t>(K) > Bytes.size()) Bytes.resize(static_cast<size_t>(K), Fill);
  Bytes[static_cast<size_t>(K - 1)] = Value;
  Count = static_cast<int32_t>(Bytes.size());
}

void TLcfByteList::Normalize() {
  size_t n = std::min(static_cast<size_t>(std::max(Count, 0)), Bytes.size());
  Bytes.resize(n);
  Count = static_cast<int32_t>(n);
}

void TLcfByteList::Trim(uint8_t Unused, int MaxCount) {
  Normalize();
  while (!Bytes.empty() && Bytes.back() == Unused) Bytes.pop_back();
  // A negative MaxCount, which the table counts return while no database exists, leaves the length
  // uncut.
  if (MaxCount >= 0 && Bytes.size() > static_cast<size_t>(MaxCount)) Bytes.resize(static_cast<size_t>(MaxCount));
  Count = static_cast<int32_t>(Bytes.size());
}

namespace {

// Gentle curves that stay inside the game's limits (HP 9999, MP 999, parameters 999) at level 99:
// HP grows a little faster with level, the others grow evenly.
const TLcfParameterTable::Rows& BuiltInCurves() {
  static const TLcfParameterTable::Rows curves = [] {
    TLcfParameterTable::Rows rows{};
    for (int n = 0; n < TLcfParameterTable::kLevels; ++n) {  // n = level - 1
      // The static is built once, on the first call. At level 99 (n = 98), HP is 50 + 2940 +
      // 9604/4 = 5391, MP is 902 and the other rows are 505, 404, 402 and 402, so all of them fit
      // in uint16_t.
      rows.Values[0][n] = static_cast<uint16_t>(50 + 30 * n + n * n / 4);
      rows.Values[1][n] = static_cast<uint16_t>(20 + 9 * n);
      rows.Values[2][n] = static_cast<uint16_t>(15 + 5 * n);
      rows.Values[3][n] = static_cast<uint16_t>(12 + 4 * n);
      rows.Values[4][n] = static_cast<uint16_t>(10 + 4 * n);
      rows.Values[5][n] = static_cast<uint16_t>(10 + 4 * n);
    }
    return rows;
  }();
  return curves;
}

}  // namespace

const TLcfParameterTable::Rows& TLcfParameterTable::Values() const { return own_ ? *own_ : BuiltInCurves(); }

int TLcfParameterTable::Get(int Row, int Level) const {
  if (Row < 0 || Row >= kRows || Level < 1 || Level > kLevels) return 0;
  return Values().Values[Row][Level - 1];
}

void TLcfParameterTable::Set(int Row, int Level, uint16_t Value) {
  if (Row < 0 || Row >= kRows || Level < 1 || Level > kLevels) return;
  // Writes through BytesToRead, so the first Set copies the built-in curves into an own table and
  // the shared curves are never changed.
  static_cast<Rows*>(BytesToRead())->Values[Row][Level - 1] = Value;
}

TLcfParameterTable& TLcfParameterTable::operator=(const TLcfParameterTable& Other) {
  // Deep copy: a source on the built-in curves leaves the target on them too, and an own table is
  // duplicated, not shared.
  if (this != &Other) own_ = Other.own_ ? std::make_unique<Rows>(*Other.own_) : nullptr;
  return *this;
}

void* TLcfParameterTable::BytesToRead() {
  // The own table starts as a copy of the built-in curves, so any bytes a reader does not
  // overwrite keep the built-in values.
  if (!own_) own_ = std::make_unique<Rows>(BuiltInCurves());
  return own_.get();
}

void* TLcfParameterTable::BytesToWrite() const {
  if (own_) return own_.get();
  thread_local Rows scratch;
  // The copy is refreshed on every call, so earlier writes into the scratch are discarded. The
  // pointer stays valid only until the next call on the same thread.
  scratch = BuiltInCurves();
  return &scratch;
}

int ConditionTableCount() { return LcfStatus ? LcfStatus->Count() : -1; }

int ElementTableCount() { return LcfAttrib ? LcfAttrib->Count() : -1; }

std::vector<uint16_t> WordsOfBlock(const std::vector<uint8_t>& Block, int32_t Count) {
  const size_t n = std::min<size_t>(static_cast<size_t>(std::max(Count, 0)), Block.size() / 2);
  std::vector<uint16_t> words(n);
  // Low byte first: bytes {0x34, 0x12} give 0x1234. With Count 5 and a 7-byte block, n is 3 and
  // the odd last byte is ignored.
  for (size_t i = 0; i < n; ++i) words[i] = static_cast<uint16_t>(Block[2 * i] | Block[2 * i + 1] << 8);
  return words;
}

std::vector<uint8_t> BlockOfWords(const std::vector<uint16_t>& Words) {
  std::vector<uint8_t> block(Words.size() * 2);
  for (size_t i = 0; i < Words.size(); ++i) {
    block[2 * i] = static_cast<uint8_t>(Words[i]);
    block[2 * i + 1] = static_cast<uint8_t>(Words[i] >> 8);
  }
  return block;
}
