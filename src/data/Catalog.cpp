#include "data/Catalog.h"

#include <algorithm>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "platform/FileBudgets.h"
#include "platform/Host.h"
#include "platform/SafeFile.h"

// --- Errors and streams -----------------------------------------------------------------------

EReadError::EReadError(const std::string& message, size_t offset) : std::runtime_error(message), offset_(offset) {}

void EReadError::AddPathStep(const std::string& step) {
  if (step.empty()) return;
  bool joinWithDot = !path_.empty() && path_[0] != '[';
  path_ = step + (joinWithDot ? "." : "") + path_;
}

std::string DamagedFileMessage(const std::string& What, const EReadError& Error) {
  std::string reason = Error.what();
  if (!reason.empty() && reason.back() == '.') reason.pop_back();
  std::string message = What + " is damaged: " + reason + " at byte " + std::to_string(Error.Offset());
  if (!Error.Path().empty()) message += " in " + Error.Path();
  return message + ".";
}

void ByteReader::Seek(size_t position) {
  if (position > size_) Fail();
  pos_ = position;
}

void ByteReader::Fail() const { throw EReadError(kStreamReadError, FileOffset()); }

void ByteWriter::InsertAt(size_t position, std::span<const uint8_t> data) {
  bytes_.insert(bytes_.begin() + static_cast<std::ptrdiff_t>(position), data.begin(), data.end());
}

std::string FileOpenErrorMessage(const std::string& Path, const platform::EFileRefused& Refused) {
  const std::string& reason = Refused.Reason();
  return "Cannot open file \"" + Path + "\"" + (reason.empty() ? std::string() : ": " + reason) + ".";
}

// A folder, a pipe, a device or a file larger than MaxDataFileBytes cannot be opened either.
std::vector<uint8_t> ReadDataFile(const std::filesystem::path& Path) {
  // A data file's name may lead anywhere once resolved: only a regular file of a plausible size
  // is read, and it is opened without blocking, so a pipe or a device never hangs the reader.
  try {
    return platform::ReadRegularFile(Path.string(), platform::MaxDataFileBytes);
  } catch (const platform::EFileRefused& refused) {
    throw EFileOpenError(FileOpenErrorMessage(Path.string(), refused));
  }
}

void CheckSignature(ByteReader& Stream, const std::string& Expected) {
  try {
    if (ReadBerString(Stream) == Expected) return;
  } catch (const EReadError&) {
    // A file too short for its signature is not this kind of file either.
  }
  throw EReadError(kWrongSignatureError, 0);
}

std::string ReadBerString(ByteReader& Stream) {
  uint32_t length = static_cast<uint32_t>(ReadBerInt(Stream));
  auto bytes = Stream.Take(length);  // checks the length against the data before allocating
  return std::string(bytes.begin(), bytes.end());
}

int BerIntSize(int32_t Value) {
  uint32_t u = static_cast<uint32_t>(Value);
  int count = 1;
  while (count < 5 && (u >> (7 * count)) != 0) ++count;
  return count;
}

void WriteBerInt(ByteWriter& Stream, int32_t Value, bool WithLength) {
  uint32_t u = static_cast<uint32_t>(Value);
  int count = BerIntSize(Value);
  if (WithLength) Stream.WriteByte(static_cast<uint8_t>(count));
  for (int i = count - 1; i > 0; --i) Stream.WriteByte(static_cast<uint8_t>(((u >> (7 * i)) & 0x7F) | 0x80));
  Stream.WriteByte(static_cast<uint8_t>(u & 0x7F));
}

void WriteBerString(ByteWriter& Stream, const std::string& S) {
  WriteBerInt(Stream, static_cast<int32_t>(S.size()));
  Stream.Write(S.data(), S.size());
}

namespace {

// Writes a block whose length is known only after it was written: one byte is set aside for
// the length, which almost every block fits, and the rest is inserted when it does not.
template <class WriteBody>
void WriteWithLength(ByteWriter& Stream, WriteBody body) {
  size_t lengthAt = Stream.Size();
  Stream.WriteByte(0);
  body();
  int32_t length = static_cast<int32_t>(Stream.Size() - lengthAt - 1);
  if (length < 0x80) {
    Stream.At(lengthAt) = static_cast<uint8_t>(length);
    return;
  }
  ByteWriter encoded;
  WriteBerInt(encoded, length);
  Stream.At(lengthAt) = encoded.Bytes()[0];
  Stream.InsertAt(lengthAt + 1, std::span(encoded.Bytes()).subspan(1));
}

uint32_t ReadLe32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

void WriteLe32(ByteWriter& Stream, uint32_t value) {
  for (int i = 0; i < 4; ++i) Stream.WriteByte(static_cast<uint8_t>(value >> (8 * i)));
}

// A clipboard block: byte count S, record count, then S bytes of records.
std::vector<uint8_t> MakeClipboardBlock(const std::vector<uint8_t>& records, int count) {
  ByteWriter block;
  WriteLe32(block, static_cast<uint32_t>(records.size()));
  WriteLe32(block, static_cast<uint32_t>(count));
  block.Write(records.data(), records.size());
  return block.Take();
}

// The records part of a clipboard block and its record count; nothing for a damaged block.
bool OpenClipboardBlock(const std::vector<uint8_t>& block, std::span<const uint8_t>& records, uint32_t& count) {
  if (block.size() < 8) return false;
  uint32_t size = ReadLe32(block.data());
  count = ReadLe32(block.data() + 4);
  size = std::min<uint32_t>(size, static_cast<uint32_t>(block.size() - 8));
  records = std::span<const uint8_t>(block.data() + 8, size);
  return true;
}

}  // namespace

// --- Field descriptions -----------------------------------------------------------------------

void TCatalogVarData::SetVarData(uint8_t kind, void* data, int32_t size, const char* name) {
  Kind = kind;
  Data = data;
  Size = size;
  DefaultInt = kNoDefault;
  Name = name;
}

void TCatalogVarData::SetInteger(void* data, int32_t defaultValue, const char* name, IntWidth width) {
  Kind = cvInteger;
  Data = data;
  Size = 0;
  DefaultInt = defaultValue;
  Name = name;
  Width = width;
}

void TCatalogVarData::SetIntVar(int32_t& data, int32_t defaultValue, const char* name) {
  SetInteger(&data, defaultValue, name, IntWidth::Int32);
}
void TCatalogVarData::SetIntVar(int16_t& data, int32_t defaultValue, const char* name) {
  SetInteger(&data, defaultValue, name, IntWidth::Int16);
}
void TCatalogVarData::SetIntVar(uint16_t& data, int32_t defaultValue, const char* name) {
  SetInteger(&data, defaultValue, name, IntWidth::UInt16);
}
void TCatalogVarData::SetIntVar(int8_t& data, int32_t defaultValue, const char* name) {
  SetInteger(&data, defaultValue, name, IntWidth::Int8);
}
void TCatalogVarData::SetIntVar(uint8_t& data, int32_t defaultValue, const char* name) {
  SetInteger(&data, defaultValue, name, IntWidth::UInt8);
}

void TCatalogVarData::SetByteVar(uint8_t& data, uint8_t defaultValue, const char* name) {
  Kind = cvByte;
  Data = &data;
  Size = 1;
  DefaultByte = defaultValue;
  Name = name;
}

void TCatalogVarData::SetFloatVar(double& data, double defaultValue, const char* name) {
  Kind = cvFloat;
  Data = &data;
  Size = 8;
  DefaultFloat = defaultValue;
  Name = name;
}

void TCatalogVarData::SetStringVar(std::string& data, bool skipEmpty, const char* name) {
  Kind = cvString;
  Data = &data;
  Size = 0;
  SkipEmpty = skipEmpty;
  Name = name;
}

void TCatalogVarData::SetFixedVar(void* data, int32_t size, const char* name, FieldShape shape, int32_t defaultValue) {
  SetVarData(cvFixed, data, size, name);
  Shape = shape;
  DefaultInt = defaultValue;
}

void TCatalogVarData::SetBufferVar(std::vector<uint8_t>& block, int32_t size, const char* name, FieldShape shape,
                                   int32_t* lengthField) {
  SetVarData(cvBuffer, &block, size, name);
  Shape = shape;
  LengthField = lengthField;
}

void TCatalogVarData::SetRecordVar(TCatalogBaseItem& record, const char* name) {
  SetVarData(cvRecord, &record, 0, name);
}

void TCatalogVarData::SetListVar(TCatalog& list, const char* name) { SetVarData(cvList, &list, 0, name); }

int32_t TCatalogVarData::GetInt() const {
  switch (Width) {
    case IntWidth::Int16: return *static_cast<const int16_t*>(Data);
    case IntWidth::UInt16: return *static_cast<const uint16_t*>(Data);
    case IntWidth::Int8: return *static_cast<const int8_t*>(Data);
    case IntWidth::UInt8: return *static_cast<const uint8_t*>(Data);
    case IntWidth::Int32: break;
  }
  return *static_cast<const int32_t*>(Data);
}

void TCatalogVarData::PutInt(int32_t value) const {
  switch (Width) {
    case IntWidth::Int16: *static_cast<int16_t*>(Data) = static_cast<int16_t>(value); return;
    case IntWidth::UInt16: *static_cast<uint16_t*>(Data) = static_cast<uint16_t>(value); return;
    case IntWidth::Int8: *static_cast<int8_t*>(Data) = static_cast<int8_t>(value); return;
    case IntWidth::UInt8: *static_cast<uint8_t*>(Data) = static_cast<uint8_t>(value); return;
    case IntWidth::Int32: break;
  }
  *static_cast<int32_t*>(Data) = value;
}

bool IsSkippedOnWrite(const TCatalogVarData& v) {
  switch (v.Kind) {
    // kNoDefault marks a field written whatever it holds, the largest integer included.
    case cvInteger: return v.DefaultInt != TCatalogVarData::kNoDefault && v.GetInt() == v.DefaultInt;
    case cvByte: return *static_cast<const uint8_t*>(v.Data) == v.DefaultByte;
    case cvFloat: return *static_cast<const double*>(v.Data) == v.DefaultFloat;
    case cvString: return v.SkipEmpty && static_cast<const std::string*>(v.Data)->empty();
    case cvNone: return true;
    default: return false;
  }
}

// --- Records --------------------------------------------------------------------------------

const std::vector<int>& TCatalogBaseItem::DescribedIds() {
  const std::type_info& type = typeid(*this);
  if (describedIds_ && *describedType_ == type) return *describedIds_;
  // Each thread remembers the lists it has seen, so that new objects rarely take the lock. The
  // address of the type's description is a cheap key; a class seen under two addresses simply
  // gets two entries for the same list.
  thread_local std::unordered_map<const std::type_info*, const std::vector<int>*> seen;
  const std::vector<int>*& known = seen[&type];
  if (!known) known = &IdsOfClass();
  describedType_ = &type;
  describedIds_ = known;
  return *known;
}

const std::vector<int>& TCatalogBaseItem::IdsOfClass() {
  // Worked out once per record class by asking for every id a writer may write. The lists are
  // never changed afterwards, so objects keep a pointer to theirs.
  static std::mutex guard;
  static std::unordered_map<std::type_index, std::vector<int>> idsByClass;
  std::lock_guard lock(guard);
  auto [entry, inserted] = idsByClass.try_emplace(std::type_index(typeid(*this)));
  if (inserted) {
    for (int id = 1; id <= 999; ++id) {
      TCatalogVarData v;
      DescribeField(id, v, false);
      if (v.Kind != cvNone) entry->second.push_back(id);
    }
  }
  return entry->second;
}

void TCatalogBaseItem::KeepChunk(int32_t id, std::span<const uint8_t> bytes) {
  auto at = std::lower_bound(kept_.begin(), kept_.end(), id,
                             [](const TCatalogRawChunk& c, int32_t value) { return c.Id < value; });
  if (at == kept_.end() || at->Id != id) at = kept_.insert(at, TCatalogRawChunk{id, {}});
  at->Bytes.assign(bytes.begin(), bytes.end());
}

void TCatalogBaseItem::Reset() { ResetExcept(nullptr); }

void TCatalogBaseItem::ResetExcept(const void* Kept) {
  kept_.clear();
  for (int id : DescribedIds()) {
    TCatalogVarData v;
    DescribeField(id, v, false);
    if (Kept && v.Data == Kept) continue;
    switch (v.Kind) {
      // A field written always (no default) starts from 0.
      case cvInteger: v.PutInt(v.DefaultInt == TCatalogVarData::kNoDefault ? 0 : v.DefaultInt); break;
      case cvByte: *static_cast<uint8_t*>(v.Data) = v.DefaultByte; break;
      case cvFloat: *static_cast<double*>(v.Data) = v.DefaultFloat; break;
      case cvString: static_cast<std::string*>(v.Data)->clear(); break;
      case cvBuffer: static_cast<std::vector<uint8_t>*>(v.Data)->clear(); break;
      case cvRecord: static_cast<TCatalogBaseItem*>(v.Data)->Reset(); break;
      case cvList: static_cast<TCatalog*>(v.Data)->Clear(); break;
      case cvFixed: {
        std::memset(v.Data, 0, static_cast<size_t>(v.Size));
        if (v.DefaultInt != TCatalogVarData::kNoDefault && v.Size <= 4)
          std::memcpy(v.Data, &v.DefaultInt, static_cast<size_t>(v.Size));
        break;
      }
      default: break;
    }
  }
}

void TCatalogBaseItem::Assign(const TCatalogBaseItem& Source) {
  // Writing only refreshes the source's encoded blocks from their decoded form, so the copy
  // leaves the source as it was.
  ByteWriter scratch;
  const_cast<TCatalogBaseItem&>(Source).SaveToStream(scratch);
  Reset();
  ByteReader reader(scratch.Bytes());
  LoadFromStream(reader);
}

void TCatalogBaseItem::LoadFromStream(ByteReader& Stream) {
  Reset();
  kept_.clear();
  ReadChunks(Stream);
}

void TCatalogBaseItem::ReadChunks(ByteReader& Stream) {
  ByteReader::NestingGuard nesting(Stream);
  for (;;) {
    int32_t id = ReadBerInt(Stream);
    if (id == 0) break;
    uint32_t length = static_cast<uint32_t>(ReadBerInt(Stream));
    ByteReader chunk = Stream.Sub(length);
    try {
      ReadChunk(id, chunk);
    } catch (EReadError& error) {
      TCatalogVarData v;
      DescribeField(id, v, true);
      error.AddPathStep(v.Name ? std::string(v.Name) : "#" + std::to_string(id));
      throw;
    }
  }
  try {
    AfterLoad();
  } catch (EReadError& error) {
    // A block decoded after the read (a script, a route, a layer) is not in the file as it
    // stands; the fault is reported at the end of the record that holds it.
    error.SetOffset(Stream.FileOffset());
    throw;
  }
}

void TCatalogBaseItem::ReadChunk(int32_t id, ByteReader& chunk) {
  TCatalogVarData v;
  DescribeField(id, v, true);
  switch (v.Kind) {
    case cvInteger: v.PutInt(ReadBerInt(chunk)); break;
    case cvFixed:
    case cvByte:
    case cvFloat:
      // A chunk of another size than the field's is skipped; the field keeps its default.
      if (chunk.Size() == static_cast<size_t>(v.Size)) chunk.Read(v.Data, chunk.Size());
      break;
    case cvBuffer: {
      auto bytes = chunk.Take(chunk.Size());
      static_cast<std::vector<uint8_t>*>(v.Data)->assign(bytes.begin(), bytes.end());
      break;
    }
    case cvString: {
      auto bytes = chunk.Take(chunk.Size());
      static_cast<std::string*>(v.Data)->assign(bytes.begin(), bytes.end());
      break;
    }
    case cvRecord: static_cast<TCatalogBaseItem*>(v.Data)->LoadFromStream(chunk); break;
    case cvList: static_cast<TCatalog*>(v.Data)->LoadFromStream(chunk); break;
    default: KeepChunk(id, chunk.Take(chunk.Size())); break;
  }
}

void TCatalogBaseItem::WriteField(int id, const TCatalogVarData& v, ByteWriter& Stream) {
  if (IsSkippedOnWrite(v)) return;
  WriteBerInt(Stream, id);
  switch (v.Kind) {
    case cvInteger: WriteBerInt(Stream, v.GetInt(), true); break;
    case cvFixed:
    case cvByte:
    case cvFloat:
      WriteBerInt(Stream, v.Size);
      Stream.Write(v.Data, static_cast<size_t>(v.Size));
      break;
    case cvBuffer: {
      // The record states the size; a block shorter than that is padded with zeros.
      auto& block = *static_cast<const std::vector<uint8_t>*>(v.Data);
      size_t size = static_cast<size_t>(std::max(v.Size, 0));
      WriteBerInt(Stream, static_cast<int32_t>(size));
      size_t present = std::min(size, block.size());
      Stream.Write(block.data(), present);
      for (size_t i = present; i < size; ++i) Stream.WriteByte(0);
      break;
    }
    case cvString: WriteBerString(Stream, *static_cast<const std::string*>(v.Data)); break;
    case cvRecord:
      WriteWithLength(Stream, [&] { static_cast<TCatalogBaseItem*>(v.Data)->SaveToStream(Stream); });
      break;
    case cvList: WriteWithLength(Stream, [&] { static_cast<TCatalog*>(v.Data)->SaveToStream(Stream); }); break;
    default: break;
  }
}

void TCatalogBaseItem::SaveToStream(ByteWriter& Stream) {
  BeforeSave();
  // Described fields and kept unknown chunks go out together in ascending id order.
  auto kept = kept_.begin();
  auto writeKeptBelow = [&](int64_t limit) {
    for (; kept != kept_.end() && kept->Id < limit; ++kept) {
      WriteBerInt(Stream, kept->Id);
      WriteBerInt(Stream, static_cast<int32_t>(kept->Bytes.size()));
      Stream.Write(kept->Bytes.data(), kept->Bytes.size());
    }
  };
  for (int id : DescribedIds()) {
    writeKeptBelow(id);
    TCatalogVarData v;
    DescribeField(id, v, false);
    WriteField(id, v, Stream);
  }
  writeKeptBelow(INT64_MAX);
  Stream.WriteByte(0);
}

bool TCatalogBaseItem::LoadFromClipboard(platform::Host& Host, const std::string& Format) {
  auto block = Host.GetClipboardBlock(Format);
  std::span<const uint8_t> records;
  uint32_t count = 0;
  if (!block || !OpenClipboardBlock(*block, records, count) || count == 0) return false;
  ByteReader reader(records);
  LoadFromStream(reader);
  return true;
}

void TCatalogBaseItem::SaveToClipboard(platform::Host& Host, const std::string& Format) {
  ByteWriter records;
  SaveToStream(records);
  Host.SetClipboardBlock(Format, MakeClipboardBlock(records.Bytes(), 1));
}

// --- Lists ----------------------------------------------------------------------------------

std::unique_ptr<TCatalogItem> TCatalog::CreateItem(int Id) const {
  auto item = ItemClass();
  item->SetId(Id);
  return item;
}

TCatalogItem* TCatalog::Items(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return items_[static_cast<size_t>(Index)].get();
}

int TCatalog::PositionOf(int Id) const {
  auto at = std::lower_bound(items_.begin(), items_.end(), Id,
                             [](const std::unique_ptr<TCatalogItem>& item, int id) { return item->Id < id; });
  return static_cast<int>(at - items_.begin());
}

TCatalogItem* TCatalog::ItemById(int Id) const {
  // Ids are usually dense from 1, so the item is usually at position Id - 1.
  if (Id >= 1 && Id <= Count() && items_[static_cast<size_t>(Id - 1)]->Id == Id)
    return items_[static_cast<size_t>(Id - 1)].get();
  if (items_.empty() || items_.back()->Id < Id) return nullptr;
  int at = PositionOf(Id);
  return at < Count() && items_[static_cast<size_t>(at)]->Id == Id ? items_[static_cast<size_t>(at)].get() : nullptr;
}

TCatalogItem& TCatalog::Need(int Id) {
  if (TCatalogItem* found = ItemById(Id)) return *found;
  int at = PositionOf(Id);
  ++revision_;
  return **items_.insert(items_.begin() + at, CreateItem(Id));
}

TCatalogItem& TCatalog::Append() {
  int id = items_.empty() ? 1 : items_.back()->Id + 1;
  items_.push_back(CreateItem(id));
  ++revision_;
  return *items_.back();
}

void TCatalog::Delete(int Id) {
  int at = PositionOf(Id);
  if (at >= Count() || items_[static_cast<size_t>(at)]->Id != Id) return;
  items_.erase(items_.begin() + at);
  ++revision_;
  for (size_t i = static_cast<size_t>(at); i < items_.size(); ++i) items_[i]->SetId(items_[i]->Id - 1);
}

void TCatalog::SetCount(int N) {
  Clear();
  items_.reserve(static_cast<size_t>(std::max(N, 0)));
  for (int id = 1; id <= N; ++id) items_.push_back(CreateItem(id));
  ++revision_;
}

void TCatalog::LoadItem(int Index, ByteReader& Stream) {
  items_.at(static_cast<size_t>(Index))->LoadFromStream(Stream);
}

void TCatalog::SaveItem(int Index, ByteWriter& Stream) { items_.at(static_cast<size_t>(Index))->SaveToStream(Stream); }

void TCatalog::Assign(const TCatalog& Source) {
  if (&Source == this) return;
  Clear();
  for (const auto& item : Source.items_) Need(item->Id).Assign(*item);
}

void TCatalog::LoadFromStream(ByteReader& Stream) {
  Clear();
  ByteReader::NestingGuard nesting(Stream);
  uint32_t count = static_cast<uint32_t>(ReadBerInt(Stream));
  // Every item takes at least two bytes (its id and the 0 closing its record).
  if (count > Stream.Remaining() / 2) Stream.Fail();
  bool ascending = true;
  int32_t id = 0;
  try {
    for (uint32_t i = 0; i < count; ++i) {
      id = ReadBerInt(Stream);
      if (!items_.empty() && id <= items_.back()->Id) ascending = false;
      // A new item is in its reset state already (record constructors reset), so it only
      // reads its chunks.
      items_.push_back(CreateItem(id));
      items_.back()->ReadChunks(Stream);
    }
  } catch (EReadError& error) {
    Clear();
    error.AddPathStep("[" + std::to_string(id) + "]");
    throw;
  }
  if (!ascending) SortLoadedItems();
  ++revision_;
}

void TCatalog::SortLoadedItems() {
  // Items came out of order or repeated: order them by id; of a repeated id the copy read last
  // wins, as when it is read again into the same item.
  std::stable_sort(items_.begin(), items_.end(), [](const auto& a, const auto& b) { return a->Id < b->Id; });
  std::vector<std::unique_ptr<TCatalogItem>> unique;
  unique.reserve(items_.size());
  for (auto& item : items_) {
    if (!unique.empty() && unique.back()->Id == item->Id)
      unique.back() = std::move(item);
    else
      unique.push_back(std::move(item));
  }
  items_ = std::move(unique);
}

void TCatalog::SaveToStream(ByteWriter& Stream) {
  WriteBerInt(Stream, Count());
  for (int i = 0; i < Count(); ++i) {
    WriteBerInt(Stream, items_[static_cast<size_t>(i)]->Id);
    SaveItem(i, Stream);
  }
}

int TCatalog::PasteFromClipboard(platform::Host& Host, const std::string& Format, int Index) {
  auto block = Host.GetClipboardBlock(Format);
  std::span<const uint8_t> records;
  uint32_t count = 0;
  if (!block || !OpenClipboardBlock(*block, records, count)) return 0;
  ByteReader reader(records);
  int read = 0;
  constexpr int kMaxPasteId = 5000;
  for (uint32_t k = 0; k < count && Index + static_cast<int64_t>(k) + 1 <= kMaxPasteId; ++k) {
    int id = Index + static_cast<int>(k) + 1;
    Need(id);
    LoadItem(PositionOf(id), reader);
    ++read;
  }
  return read;
}

void TCatalog::CopyToClipboard(platform::Host& Host, const std::string& Format, int Index, int Count) {
  ByteWriter records;
  int copied = 0;
  for (int i = std::max(Index, 0); i < Index + Count && i < this->Count(); ++i, ++copied) SaveItem(i, records);
  Host.SetClipboardBlock(Format, MakeClipboardBlock(records.Bytes(), copied));
}
