#pragma once
// LD_RecordParts: pieces that several database records share.
//
// - `TLcfByteList`: a list of small values kept as two chunks, an integer count and a block of
//   that many bytes (entry k, from 1, is byte k - 1). Ranks, condition and element lists, and the
//   lists of who may use an item are byte lists.
// - `TLcfParameterTable`: the parameter curves of an actor or a class by level.
// - `ERecordNotFound` and `GetOrRaise`: the lookup with an error that every table offers.
// - `WordsOfBlock` and `BlockOfWords`: lists of 16-bit ids kept as a block of little-endian words.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/Catalog.h"

// The first `Count` 16-bit little-endian words of `Block`; fewer when the block is shorter (a
// count read from a file never reaches past its block), none for a negative count.
std::vector<uint16_t> WordsOfBlock(const std::vector<uint8_t>& Block, int32_t Count);
// The words as a block of little-endian bytes, two a word.
std::vector<uint8_t> BlockOfWords(const std::vector<uint16_t>& Words);

// A table lookup named an id that the table lacks. The message is the table's own text, such as
// "Event script referenced a skill that does not exist.".
class ERecordNotFound : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The item of `List` with id `Id`; raises ERecordNotFound(`Message`) when there is none.
template <class T>
T& GetOrRaise(const TCatalogOf<T>& List, int Id, const char* Message) {
  if (T* item = List.ItemById(Id)) return *item;
  throw ERecordNotFound(Message);
}

// The item of `List` at position `Index` (from 0); raises ERecordNotFound(`Message`) outside it.
template <class T>
T& GetAtOrRaise(const TCatalogOf<T>& List, int Index, const char* Message) {
  if (T* item = List.Items(Index)) return *item;
  throw ERecordNotFound(Message);
}

// A byte list: `Count` (the integer chunk) and `Bytes` (the block chunk). After a read the two
// agree: a count larger than the block or a block longer than the count is cut to the shorter,
// so an entry exists only where the data really holds it.
struct TLcfByteList {
  int32_t Count = 0;
  std::vector<uint8_t> Bytes;

  // Describes the count chunk and the block chunk of this list.
  void DescribeCount(TCatalogVarData& VarData, const char* Name);
  void DescribeBytes(TCatalogVarData& VarData, const char* Name);

  // Entry `K` (from 1), or `Absent` when the list does not hold it.
  int Get(int K, int Absent) const;
  // Stores entry `K` (from 1), growing the list with `Fill` up to it; K below 1 is ignored.
  void Set(int K, uint8_t Value, uint8_t Fill);
  // Makes count and block agree (see above).
  void Normalize();
  // Drops the entries at the end that equal `Unused`, then keeps at most `MaxCount` entries
  // (no limit when MaxCount is negative): how a list is shortened before it is written.
  void Trim(uint8_t Unused, int MaxCount);
};

// The number of conditions and of elements in the database, which bound the rank and effect
// lists that records write; -1 (no bound) while no database exists.
int ConditionTableCount();
int ElementTableCount();

// Six rows of 99 levels: 0 max HP, 1 max MP, 2 attack, 3 defence, 4 spirit, 5 agility.
//
// A record that never had its own curves (a new record, or one whose data lacks the table) shares
// the built-in curves instead of holding 1,188 bytes of its own: a database of many empty actor
// or class records stays small. The table becomes the record's own on the first write.
class TLcfParameterTable {
 public:
  static constexpr int kRows = 6;
  static constexpr int kLevels = 99;
  static constexpr int kBytes = kRows * kLevels * 2;
  // Stored as in the file: little-endian 16-bit values, row after row.
  struct Rows {
    uint16_t Values[kRows][kLevels];
  };

  TLcfParameterTable() = default;
  TLcfParameterTable(const TLcfParameterTable& Other) { *this = Other; }
  TLcfParameterTable& operator=(const TLcfParameterTable& Other);

  // The value of `Row` at `Level` (1 to 99); 0 outside the table.
  int Get(int Row, int Level) const;
  // Stores the value of `Row` at `Level` (1 to 99); nothing outside the table.
  void Set(int Row, int Level, uint16_t Value);
  // Back to the curves a new actor or class starts with, until its data replaces them.
  void FillBuiltIn() { own_.reset(); }
  bool IsBuiltIn() const { return !own_; }

  // The table's bytes for a reader of the record's data, which may overwrite all of them: the
  // record's own table from now on.
  void* BytesToRead();
  // The table's bytes for a writer or a reset of the record's encoding. A record on the built-in
  // curves hands out a scratch copy of them, so nothing written there reaches the shared curves.
  void* BytesToWrite() const;

 private:
  const Rows& Values() const;

  // Null while the record follows the built-in curves.
  std::unique_ptr<Rows> own_;
};
