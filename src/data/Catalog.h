#pragma once
// Catalog: the chunked record encoding that every data file and every save file is written in.
//
// Integers are variable-length (seven bits a byte, most significant group first, the high bit set
// on every byte but the last), strings are a length and their bytes, and a record is a run of
// numbered chunks (id, length, payload) closed by a single 0. A record class only describes its
// fields in `DescribeField`; reading, writing, defaults, skipping and copying live here, once.
//
// Data files are read whole into memory, so the streams are plain views of byte buffers. Every
// read is bounded by the bytes that remain (and a chunk's payload by its length), so damaged data
// raises `EReadError` ("Stream read error") instead of reading or allocating past the data.

#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

static_assert(std::endian::native == std::endian::little, "fixed-size chunks are copied as little-endian bytes");

namespace platform {
class Host;
class EFileRefused;
}  // namespace platform

// The message of every read past the end of the data.
inline constexpr const char* kStreamReadError = "Stream read error";

// A read error: the message, the byte offset in the file where it was noticed, and the path of
// records that led there (such as "Pages[2].Route"), filled in as the error leaves each record.
class EReadError : public std::runtime_error {
 public:
  EReadError(const std::string& message, size_t offset);
  size_t Offset() const { return offset_; }
  void SetOffset(size_t offset) { offset_ = offset; }
  const std::string& Path() const { return path_; }
  // Puts `step` in front of the path: a field name (".Name" is added between steps) or an
  // item index such as "[3]".
  void AddPathStep(const std::string& step);

 private:
  size_t offset_;
  std::string path_;
};

// A data file that cannot be opened or read.
class EFileOpenError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file of the game or a save that the player found damaged; the message names the file and
// tells where the fault lies.
class EDamagedFile : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The player's message for a read error in the file `What` (such as "The map file
// \"Map0003.lmu\""): "<What> is damaged: <the reader's message> at byte <offset> in <record
// path>."
std::string DamagedFileMessage(const std::string& What, const EReadError& Error);

// Runs `Read`; a read error it raises becomes EDamagedFile naming the file `What`.
template <class ReadCall>
void ReadNamingTheFile(const std::string& What, ReadCall&& Read) {
  try {
    Read();
  } catch (const EReadError& error) {
    throw EDamagedFile(DamagedFileMessage(What, error));
  }
}

// The message of a file that cannot be opened: "Cannot open file \"<path>\": <what is wrong>."
std::string FileOpenErrorMessage(const std::string& Path, const platform::EFileRefused& Refused);

// The whole content of a data file. Raises EFileOpenError("Cannot open file \"<path>\": <what is
// wrong>.") when it cannot be opened or read.
std::vector<uint8_t> ReadDataFile(const std::filesystem::path& Path);

// The message of a data file whose signature is wrong (database, map tree, map units, saves).
inline constexpr const char* kWrongSignatureError = "Event script referenced a \"shigunichi\" that does not exist.";

class ByteReader;
// Reads the signature string at the start of a data file; raises EReadError with
// kWrongSignatureError when it is not `Expected` (a file too short for it raises the same).
void CheckSignature(ByteReader& Stream, const std::string& Expected);

// How deep records and lists may nest inside one another before the data counts as damaged.
inline constexpr int kMaxNesting = 64;

// Reads from a byte span. `Sub` hands out a reader over the next bytes that keeps the absolute
// file offset (for error messages) and the nesting depth.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes, size_t baseOffset = 0)
      : data_(bytes.data()), size_(bytes.size()), base_(baseOffset) {}

  size_t Position() const { return pos_; }
  size_t Size() const { return size_; }
  size_t Remaining() const { return size_ - pos_; }
  bool AtEnd() const { return pos_ >= size_; }
  // Offset of the read position from the start of the whole file.
  size_t FileOffset() const { return base_ + pos_; }
  // Raises the read error when `position` lies past the end.
  void Seek(size_t position);

  uint8_t ReadByte() {
    if (pos_ >= size_) Fail();
    return data_[pos_++];
  }
  // The next `count` bytes (a view into the data); raises when fewer remain.
  std::span<const uint8_t> Take(size_t count) {
    if (count > Remaining()) Fail();
    std::span<const uint8_t> view(data_ + pos_, count);
    pos_ += count;
    return view;
  }
  void Read(void* out, size_t count) {
    auto view = Take(count);
    if (count) std::memcpy(out, view.data(), count);
  }
  // A reader over the next `count` bytes; this reader moves past them.
  ByteReader Sub(size_t count) {
    size_t start = pos_;
    auto view = Take(count);
    ByteReader sub(view, base_ + start);
    sub.depth_ = depth_;
    return sub;
  }

  // Raises EReadError("Stream read error") at the current offset.
  [[noreturn]] void Fail() const;

  // Counts one level of nesting while alive; raises the read error past kMaxNesting.
  class NestingGuard {
   public:
    explicit NestingGuard(ByteReader& reader) : reader_(reader) {
      if (++reader_.depth_ > kMaxNesting) reader_.Fail();
    }
    ~NestingGuard() { --reader_.depth_; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

   private:
    ByteReader& reader_;
  };

 private:
  const uint8_t* data_;
  size_t size_;
  size_t base_;
  size_t pos_ = 0;
  int depth_ = 0;
};

// Appends to a growing byte vector.
class ByteWriter {
 public:
  void WriteByte(uint8_t value) { bytes_.push_back(value); }
  void Write(const void* data, size_t count) {
    auto p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + count);
  }
  void Write(std::span<const uint8_t> data) { Write(data.data(), data.size()); }
  size_t Size() const { return bytes_.size(); }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  std::vector<uint8_t> Take() { return std::move(bytes_); }
  void Reserve(size_t count) { bytes_.reserve(count); }
  // Inserts `data` at byte `position` (used to put a length in front of a block once known).
  void InsertAt(size_t position, std::span<const uint8_t> data);
  uint8_t& At(size_t position) { return bytes_[position]; }

 private:
  std::vector<uint8_t> bytes_;
};

// --- Stream helpers ---------------------------------------------------------------------------

// Reads a variable-length integer kept in 32 bits; raises the read error at the end of data.
inline int32_t ReadBerInt(ByteReader& Stream) {
  uint32_t value = 0;
  uint8_t byte;
  do {
    byte = Stream.ReadByte();
    value = (value << 7) | (byte & 0x7F);
  } while (byte & 0x80);
  return static_cast<int32_t>(value);
}
// Reads a length and that many bytes; raises the read error when the length exceeds the data.
std::string ReadBerString(ByteReader& Stream);
// The number of bytes (1 to 5) that WriteBerInt uses for `Value`.
int BerIntSize(int32_t Value);
// Writes `Value` in the fewest bytes that hold it as unsigned; with `WithLength`, first one byte
// holding that number of bytes (how an integer chunk writes its length and value in one call).
void WriteBerInt(ByteWriter& Stream, int32_t Value, bool WithLength = false);
void WriteBerString(ByteWriter& Stream, const std::string& S);

// --- Field descriptions -----------------------------------------------------------------------

enum TCatalogVarKind : uint8_t {
  cvInteger = 0,
  cvFixed = 1,
  cvBuffer = 2,
  cvString = 3,
  cvRecord = 4,
  cvList = 5,
  cvByte = 6,
  cvFloat = 7,
  cvNone = 8,
};

// Width of the memory field behind a cvInteger chunk: the chunk always carries 32 bits, a narrower
// field keeps the low bits.
enum class IntWidth : uint8_t { Int32, Int16, UInt16, Int8, UInt8 };

// How the data tool shows a cvFixed or cvBuffer payload; the file encoding does not depend on it.
enum class FieldShape : uint8_t {
  Raw,           // hexadecimal bytes (a one-byte fixed field: a number)
  ByteArray,     // an array of numbers 0 to 255
  UInt16Array,   // little-endian unsigned 16-bit numbers
  Int32Array,    // little-endian signed 32-bit numbers
  EventScript,   // an encoded event script: lines of code, indent, text and parameters
  MoveCommands,  // an encoded move-route command list
};

class TCatalogBaseItem;
class TCatalog;

// What a record class tells about one chunk id.
struct TCatalogVarData {
  static constexpr int32_t kNoDefault = 2147483647;

  uint8_t Kind = cvNone;
  // The field: int32_t / narrower integer (cvInteger), raw bytes (cvFixed), std::vector<uint8_t>
  // (cvBuffer), std::string (cvString), TCatalogBaseItem (cvRecord), TCatalog (cvList),
  // uint8_t (cvByte), double (cvFloat).
  void* Data = nullptr;
  // Fixed size of cvFixed, cvByte and cvFloat; the byte count a cvBuffer writes; else 0.
  int32_t Size = 0;
  int32_t DefaultInt = 0;
  uint8_t DefaultByte = 0;
  double DefaultFloat = 0;
  bool SkipEmpty = false;
  // The field's name, used by the data tool (nullptr: the tool names the chunk by its id).
  const char* Name = nullptr;
  IntWidth Width = IntWidth::Int32;
  FieldShape Shape = FieldShape::Raw;
  // For an encoded script or route block: the integer field holding its used byte count, which
  // the data tool sets when it builds the block.
  int32_t* LengthField = nullptr;

  void SetVarData(uint8_t Kind, void* Data, int32_t Size, const char* Name = nullptr);
  void SetIntVar(int32_t& Data, int32_t Default, const char* Name = nullptr);
  void SetIntVar(int16_t& Data, int32_t Default, const char* Name = nullptr);
  void SetIntVar(uint16_t& Data, int32_t Default, const char* Name = nullptr);
  void SetIntVar(int8_t& Data, int32_t Default, const char* Name = nullptr);
  void SetIntVar(uint8_t& Data, int32_t Default, const char* Name = nullptr);
  void SetByteVar(uint8_t& Data, uint8_t Default, const char* Name = nullptr);
  void SetFloatVar(double& Data, double Default, const char* Name = nullptr);
  void SetStringVar(std::string& Data, bool SkipEmpty, const char* Name = nullptr);
  // A fixed-size field of `Size` raw bytes. A field of up to four bytes whose reset value is not
  // zero gives it as `Default` (the base Reset stores it little-endian).
  void SetFixedVar(void* Data, int32_t Size, const char* Name = nullptr, FieldShape Shape = FieldShape::Raw,
                   int32_t Default = kNoDefault);
  // A variable-size block; `Size` is the byte count written (missing bytes are written as 0).
  void SetBufferVar(std::vector<uint8_t>& Block, int32_t Size, const char* Name = nullptr,
                    FieldShape Shape = FieldShape::Raw, int32_t* LengthField = nullptr);
  void SetRecordVar(TCatalogBaseItem& Record, const char* Name = nullptr);
  void SetListVar(TCatalog& List, const char* Name = nullptr);

  // The integer behind a cvInteger field (widened) and storing one (low bits kept).
  int32_t GetInt() const;
  void PutInt(int32_t Value) const;

 private:
  // Every SetIntVar: an integer field of the given width.
  void SetInteger(void* Data, int32_t Default, const char* Name, IntWidth Width);
};

// A chunk whose id the record does not describe, kept with its payload so that a record read and
// written again loses nothing.
struct TCatalogRawChunk {
  int32_t Id = 0;
  std::vector<uint8_t> Bytes;
};

// --- Records --------------------------------------------------------------------------------

class TCatalogBaseItem {
 public:
  TCatalogBaseItem() = default;
  virtual ~TCatalogBaseItem() = default;
  // Records own sub-objects through field pointers; copy through Assign.
  TCatalogBaseItem(const TCatalogBaseItem&) = delete;
  TCatalogBaseItem& operator=(const TCatalogBaseItem&) = delete;

  // Fills `VarData` for chunk `Id`, or leaves Kind at cvNone for an id the record does not know.
  // `Reading` tells whether a read or a write asks. Every object of a class describes the same
  // ids (the list of ids is worked out once per class); only sizes and addresses may differ.
  virtual void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) = 0;
  // Sets every field to its default: described integers, bytes and floats to their defaults,
  // strings and blocks empty, fixed fields to their given default or zero, sub-records reset,
  // sub-lists emptied, kept unknown chunks dropped. Overrides call this first and then set what
  // differs.
  virtual void Reset();
  // A deep copy through the encoding.
  virtual void Assign(const TCatalogBaseItem& Source);
  // Resets the record and reads chunks up to the closing 0. Raises EReadError on damaged data;
  // the record then keeps what it read so far. Records extend reading through AfterLoad: a list
  // reads its new items with ReadChunks, without calling this.
  virtual void LoadFromStream(ByteReader& Stream);
  virtual void SaveToStream(ByteWriter& Stream);
  // Reads the first record of the clipboard block `Format`; false when there is none.
  virtual bool LoadFromClipboard(platform::Host& Host, const std::string& Format);
  // Puts this record on the clipboard as a block holding one record.
  virtual void SaveToClipboard(platform::Host& Host, const std::string& Format);

  // Called after every complete read (also after the data tool filled the fields): records that
  // keep a decoded form of a block (scripts, routes) decode it here.
  virtual void AfterLoad() {}
  // Called before every write: records encode their decoded forms back into their blocks here.
  virtual void BeforeSave() {}

  // The ids this record describes (1 to 999), ascending; worked out once per record class.
  const std::vector<int>& DescribedIds();
  // Chunks of ids the record does not describe, as read, ascending by id.
  const std::vector<TCatalogRawChunk>& KeptChunks() const { return kept_; }
  void KeepChunk(int32_t Id, std::span<const uint8_t> Bytes);

 protected:
  // Reset, except that the sub-record or sub-list at `Kept` (a field of this record) keeps its
  // content; nullptr keeps nothing. For a record whose reading must not undo what another
  // record set up in one of its fields before it.
  void ResetExcept(const void* Kept);
  // The reading part of LoadFromStream, for a record that is in its reset state already.
  void ReadChunks(ByteReader& Stream);

 private:
  friend class TCatalog;
  const std::vector<int>& IdsOfClass();
  void ReadChunk(int32_t Id, ByteReader& Chunk);
  void WriteField(int Id, const TCatalogVarData& VarData, ByteWriter& Stream);

  std::vector<TCatalogRawChunk> kept_;
  // The id list of the class this object was last asked as (a base class's constructor may
  // ask before the object is complete).
  const std::type_info* describedType_ = nullptr;
  const std::vector<int>* describedIds_ = nullptr;
};

// Whether a writer leaves the field out (its value equals the default, or an empty string that
// skips empty). Shared with the data tool, which shows exactly what a writer writes.
bool IsSkippedOnWrite(const TCatalogVarData& VarData);

class TCatalogItem : public TCatalogBaseItem {
 public:
  int32_t Id = 0;
  virtual void SetId(int32_t NewId) { Id = NewId; }
};

// --- Lists ----------------------------------------------------------------------------------

class TCatalog {
 public:
  // Creates one item of the list's item class in its reset state (its `Id` is set by the list).
  using ItemFactory = std::unique_ptr<TCatalogItem> (*)();

  explicit TCatalog(ItemFactory ItemClass) : ItemClass(ItemClass) {}
  virtual ~TCatalog() = default;
  TCatalog(const TCatalog&) = delete;
  TCatalog& operator=(const TCatalog&) = delete;

  virtual void LoadItem(int Index, ByteReader& Stream);
  virtual void SaveItem(int Index, ByteWriter& Stream);
  virtual void Assign(const TCatalog& Source);
  // Reads a count and that many id-and-record pairs. On damaged data the list is left empty and
  // EReadError is raised.
  virtual void LoadFromStream(ByteReader& Stream);
  virtual void SaveToStream(ByteWriter& Stream);
  // Reads the records of clipboard block `Format` into the items with ids Index + 1, Index + 2 ...
  // (ids above 5000 are not created); returns the number of records read.
  virtual int PasteFromClipboard(platform::Host& Host, const std::string& Format, int Index);
  // Puts the records of `Count` items from position `Index` on the clipboard.
  virtual void CopyToClipboard(platform::Host& Host, const std::string& Format, int Index, int Count);

  void Clear() {
    items_.clear();
    ++revision_;
  }
  int Count() const { return static_cast<int>(items_.size()); }
  // A number that changes whenever items are added, removed, renumbered or replaced (a cache of
  // the items compares it instead of item addresses, which a new item may reuse).
  uint64_t Revision() const { return revision_; }
  // The item at `Index`, or nullptr when the index is outside the list.
  TCatalogItem* Items(int Index) const;
  // The item with id `Id`, or nullptr.
  TCatalogItem* ItemById(int Id) const;
  // The item with id `Id`, created in its place when missing.
  TCatalogItem& Need(int Id);
  // A new item with the id after the last (1 in an empty list), at the end.
  TCatalogItem& Append();
  // Removes the item with id `Id` and renumbers those after it down by one.
  void Delete(int Id);
  // Empties the list and creates the items 1 to N.
  void SetCount(int N);
  // A fresh item of the list's class with id `Id`, not yet in the list.
  std::unique_ptr<TCatalogItem> CreateItem(int Id) const;

 protected:
  ItemFactory ItemClass;

 private:
  int PositionOf(int Id) const;  // first position whose id is not below `Id`
  void SortLoadedItems();
  std::vector<std::unique_ptr<TCatalogItem>> items_;
  uint64_t revision_ = 0;
};

// A list of items of class T, with typed access.
template <class T>
class TCatalogOf : public TCatalog {
 public:
  TCatalogOf() : TCatalog([]() -> std::unique_ptr<TCatalogItem> { return std::make_unique<T>(); }) {}
  T* Items(int Index) const { return static_cast<T*>(TCatalog::Items(Index)); }
  T* ItemById(int Id) const { return static_cast<T*>(TCatalog::ItemById(Id)); }
  T& Need(int Id) { return static_cast<T&>(TCatalog::Need(Id)); }
  T& Append() { return static_cast<T&>(TCatalog::Append()); }
};
