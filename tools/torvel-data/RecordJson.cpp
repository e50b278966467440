/*
 * Converts the game's binary data files (database, map tree, map unit and save) to JSON and back.
 * Records are walked field by field through DescribeField. Each field is written under its name or
 * "#id" in the shape its kind and FieldShape give, such as integers, code-page text, hex bytes,
 * number arrays, script lines or move commands. Chunks the record does not describe are kept and
 * carried as hex under "#id". Reading sorts a record's keys by chunk id before filling it, and
 * rebuilds byte counts from the blocks. The pretty printer lays the JSON out, keeping short values
 * on one line.
 */
#include "RecordJson.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <span>

#include "SaveJson.h"
#include "data/DataBaseObj.h"
#include "data/LD_Event.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/LD_MoveRoute.h"
#include "platform/CodePage.h"

namespace {

// Every parse error leaves through here. The path names the failing value, as in "Items[3].Name:
// ...", and "(top)" stands for the file object itself.
[[noreturn]] void Fail(const std::string& path, const std::string& message) {
  throw EJsonFormatError((path.empty() ? std::string("(top)") : path) + ": " + message);
}

// --- Bytes ----------------------------------------------------------------------------------

std::string ToHex(std::span<const uint8_t> bytes) {
  // Each byte becomes two lowercase digits, high nibble first: 0x8A gives "8a".
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  return hex;
}

std::vector<uint8_t> FromHex(const Json& value, const std::string& path) {
  if (!value.is_string()) Fail(path, "expected a string of hexadecimal digits");
  const std::string& hex = value.get_ref<const std::string&>();
  // An odd count is refused before any digit is read, so no byte is ever built from a lone digit.
  if (hex.size() % 2)
    Fail(path, "\"" + hex +
                   "\" has an odd number of digits: each byte is written as two hexadecimal digits "
                   "(for example \"0800\" for the bytes 08 and 00)");
  // Accepts both letter cases. Because Fail never returns, the lambda needs no final return.
  auto digit = [&](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    Fail(path, "not a hexadecimal digit");
  };
  std::vector<uint8_t> bytes(hex.size() / 2);
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<uint8_t>(digit(hex[2 * i]) << 4 | digit(hex[2 * i + 1]));
  return bytes;
}

// Accepts only JSON integers: 1.0 is refused. Unsigned values above INT64_MAX are clamped to
// INT64_MAX, so they fail the range check instead of wrapping to negative numbers.
int64_t IntegerFrom(const Json& value, const std::string& path, int64_t lo, int64_t hi) {
  if (!value.is_number_integer()) Fail(path, "expected an integer");
  int64_t number = value.is_number_unsigned()
                       ? static_cast<int64_t>(std::min<uint64_t>(value.get<uint64_t>(), INT64_MAX))
                       : value.get<int64_t>();
  if (number < lo || number > hi)
    Fail(path, "integer out of range " + std::to_string(lo) + " to " + std::to_string(hi));
  return number;
}

int32_t Int32From(const Json& value, const std::string& path) {
  return static_cast<int32_t>(IntegerFrom(value, path, INT32_MIN, INT32_MAX));
}

// The pointer refers into `object`, or is nullptr when the key is absent. It stays valid only as
// long as `object` does.
const Json* Member(const Json& object, const char* name) {
  auto it = object.find(name);
  return it == object.end() ? nullptr : &*it;
}

// --- Shaped blocks --------------------------------------------------------------------------

Json ScriptToJson(std::span<const uint8_t> block) {
  TLcfEventScriptList script;
  script.Decode(block);
  Json lines = Json::array();
  for (int i = 0; i < script.Count(); ++i) {
    const TLcfEventScriptLine& line = *script.Lines(i);
    // "text" and "params" are left out when empty, so the shortest line is {"code", "indent"}.
    Json entry = {{"code", line.Code}, {"indent", line.Indent}};
    if (!line.Text.empty()) entry["text"] = TextToJson(line.Text);
    if (!line.Params.empty()) entry["params"] = line.Params;
    lines.push_back(std::move(entry));
  }
  return lines;
}

std::vector<uint8_t> ScriptFromJson(const Json& value, const std::string& path) {
  if (!value.is_array()) Fail(path, "expected an array of script lines");
  TLcfEventScriptList script;
  for (size_t i = 0; i < value.size(); ++i) {
    std::string at = path + "[" + std::to_string(i) + "]";
    const Json& entry = value[i];
    if (!entry.is_object()) Fail(at, "expected a script line object");
    TLcfEventScriptLine line;
    // A missing "code" or "indent" leaves the line's default value. Every parameter must fit
    // int32, and the error path names its index.
    if (auto* code = Member(entry, "code")) line.Code = Int32From(*code, at + ".code");
    if (auto* indent = Member(entry, "indent")) line.Indent = Int32From(*indent, at + ".indent");
    if (auto* text = Member(entry, "text")) line.Text = TextFromJson(*text, at + ".text");
    if (auto* params = Member(entry, "params")) {
      if (!params->is_array()) Fail(at + ".params", "expected an array of integers");
      for (size_t k = 0; k < params->size(); ++k)
        line.Params.push_back(Int32From((*params)[k], at + ".params[" + std::to_string(k) + "]"));
    }
    script.Add(std::move(line));
  }
  return script.Encode();
}

// Only the codes that carry data get extra members: the two switch codes get "param", a sprite
// change gets "name" and "index", and a sound gets "name", "volume", "tempo" and "balance".
Json MoveCommandsToJson(std::span<const uint8_t> block) {
  Json commands = Json::array();
  for (const TLcfMoveRouteItem& item : DecodeMoveCommands(block)) {
    Json entry = {{"code", item.Code}};
    switch (item.Code) {
      case mcSwitchOn:
      case mcSwitchOff: entry["param"] = item.Param; break;
      case mcChangeSprite:
        entry["name"] = TextToJson(item.Name);
        entry["index"] = item.Index;
        break;
      case mcPlaySound:
        entry["name"] = TextToJson(item.Name);
        entry["volume"] = item.Volume;
        entry["tempo"] = item.Tempo;
        entry["balance"] = item.Balance;
        break;
      default: break;
    }
    commands.push_back(std::move(entry));
  }
  return commands;
}

std::vector<uint8_t> MoveCommandsFromJson(const Json& value, const std::string& path) {
  if (!value.is_array()) Fail(path, "expected an array of move commands");
  std::vector<TLcfMoveRouteItem> commands;
  for (size_t i = 0; i < value.size(); ++i) {
    std::string at = path + "[" + std::to_string(i) + "]";
    const Json& entry = value[i];
    if (!entry.is_object()) Fail(at, "expected a move command object");
    TLcfMoveRouteItem item;
    // Missing members count as 0. Every member is read whatever the code, so the item always has
    // all its numbers set.
    auto number = [&](const char* name) {
      auto* member = Member(entry, name);
      return member ? Int32From(*member, at + "." + name) : 0;
    };
    item.Code = number("code");
    item.Param = number("param");
    item.Index = number("index");
    item.Volume = number("volume");
    item.Tempo = number("tempo");
    item.Balance = number("balance");
    if (auto* name = Member(entry, "name")) item.Name = TextFromJson(*name, at + ".name");
    commands.push_back(std::move(item));
  }
  return EncodeMoveCommands(commands);
}

template <class T>
Json NumbersToJson(std::span<const uint8_t> bytes) {
  Json numbers = Json::array();
  // Bytes that don't fill a whole T at the end are dropped: 5 bytes read as uint16 give two
  // numbers. memcpy uses the machine's byte order.
  for (size_t at = 0; at + sizeof(T) <= bytes.size(); at += sizeof(T)) {
    T value;
    std::memcpy(&value, bytes.data() + at, sizeof(T));
    numbers.push_back(value);
  }
  return numbers;
}

template <class T>
std::vector<uint8_t> NumbersFromJson(const Json& value, const std::string& path) {
  if (!value.is_array()) Fail(path, "expected an array of numbers");
  std::vector<uint8_t> bytes(value.size() * sizeof(T));
  for (size_t i = 0; i < value.size(); ++i) {
    // Each element is range-checked for T, so 256 in a ByteArray, or -1 in a UInt16Array, fails
    // with its index in the path.
    T number = static_cast<T>(IntegerFrom(value[i], path + "[" + std::to_string(i) + "]", std::numeric_limits<T>::min(),
                                          std::numeric_limits<T>::max()));
    std::memcpy(bytes.data() + i * sizeof(T), &number, sizeof(T));
  }
  return bytes;
}

// A fixed or block payload in its shape. A one-byte raw field is a number.
Json BytesToJson(FieldShape shape, std::span<const uint8_t> bytes, bool singleByteNumber) {
  switch (shape) {
    case FieldShape::ByteArray: return NumbersToJson<uint8_t>(bytes);
    case FieldShape::UInt16Array: return NumbersToJson<uint16_t>(bytes);
    case FieldShape::Int32Array: return NumbersToJson<int32_t>(bytes);
    case FieldShape::EventScript: return ScriptToJson(bytes);
    case FieldShape::MoveCommands: return MoveCommandsToJson(bytes);
    case FieldShape::Raw: break;
  }
  // A one-byte raw payload becomes a plain number from 0 to 255 only when the caller asks for it.
  // Every other raw payload becomes a hex string.
  if (singleByteNumber && bytes.size() == 1) return bytes[0];
  return ToHex(bytes);
}

std::vector<uint8_t> BytesFromJson(FieldShape shape, const Json& value, const std::string& path,
                                   bool singleByteNumber) {
  switch (shape) {
    case FieldShape::ByteArray: return NumbersFromJson<uint8_t>(value, path);
    case FieldShape::UInt16Array: return NumbersFromJson<uint16_t>(value, path);
    case FieldShape::Int32Array: return NumbersFromJson<int32_t>(value, path);
    case FieldShape::EventScript: return ScriptFromJson(value, path);
    case FieldShape::MoveCommands: return MoveCommandsFromJson(value, path);
    case FieldShape::Raw: break;
  }
  // This mirrors BytesToJson: a number is taken only for a single byte, and anything else must be
  // hex.
  if (singleByteNumber && value.is_number()) return {static_cast<uint8_t>(IntegerFrom(value, path, 0, 255))};
  return FromHex(value, path);
}

// --- Fields ---------------------------------------------------------------------------------

std::string FieldKey(int id, const TCatalogVarData& v) {
  // A field with no name is keyed by its chunk id, as in "#12". KeyId turns that key back into the
  // id.
  return v.Name ? std::string(v.Name) : "#" + std::to_string(id);
}

Json FieldToJson(const TCatalogVarData& v) {
  switch (v.Kind) {
    case cvInteger: return v.GetInt();
    case cvByte: return *static_cast<const uint8_t*>(v.Data);
    case cvFloat: {
      double value = *static_cast<const double*>(v.Data);
      // NaN and infinity can't be JSON numbers, so their 8 bytes are written as {"hex": ...}
      // instead. FieldFromJson reads that form back.
      if (std::isfinite(value)) return value;
      return Json{{"hex", ToHex({static_cast<const uint8_t*>(v.Data), 8})}};
    }
    case cvString: return TextToJson(*static_cast<const std::string*>(v.Data));
    case cvFixed: return BytesToJson(v.Shape, {static_cast<const uint8_t*>(v.Data), static_cast<size_t>(v.Size)}, true);
    case cvBuffer: {
      // What a writer writes: the stated size, the block padded with zeros when shorter.
      std::vector<uint8_t> bytes = *static_cast<const std::vector<uint8_t>*>(v.Data);
      // A negative Size counts as 0. For example, with Size 4 and a 2-byte block, two zero bytes
      // are appended, and a longer block is cut to 4.
      bytes.resize(static_cast<size_t>(std::max(v.Size, 0)));
      return BytesToJson(v.Shape, bytes, false);
    }
    case cvRecord: return RecordToJson(*static_cast<TCatalogBaseItem*>(v.Data));
    case cvList: return ListToJson(*static_cast<TCatalog*>(v.Data));
    // Kinds with no JSON form become null.
    default: return nullptr;
  }
}

void FieldFromJson(const TCatalogVarData& v, const Json& value, const std::string& path) {
  switch (v.Kind) {
    case cvInteger: v.PutInt(Int32From(value, path)); break;
    case cvByte: *static_cast<uint8_t*>(v.Data) = static_cast<uint8_t>(IntegerFrom(value, path, 0, 255)); break;
    case cvFloat: {
      double number = 0;
      if (value.is_number()) {
        number = value.get<double>();
      } else {
        // A float given as hex must be exactly 8 bytes, copied into the double as they stand.
        auto* hex = value.is_object() ? Member(value, "hex") : nullptr;
        auto bytes = hex ? FromHex(*hex, path + ".hex") : std::vector<uint8_t>{};
        if (bytes.size() != 8) Fail(path, "expected a number or {\"hex\": 8 bytes}");
        std::memcpy(&number, bytes.data(), 8);
      }
      *static_cast<double*>(v.Data) = number;
      break;
    }
    case cvString: *static_cast<std::string*>(v.Data) = TextFromJson(value, path); break;
    case cvFixed: {
      auto bytes = BytesFromJson(v.Shape, value, path, true);
      // A fixed field must match its size exactly. For Size 2 the message asks for 4 hex digits,
      // such as "0000", and gives the count it received.
      if (bytes.size() != static_cast<size_t>(v.Size))
        Fail(path, "expected " + std::to_string(v.Size) + " bytes (" + std::to_string(2 * v.Size) +
                       " hexadecimal digits in a string, such as \"" + std::string(2 * v.Size, '0') + "\"), got " +
                       std::to_string(bytes.size()));
      std::memcpy(v.Data, bytes.data(), bytes.size());
      break;
    }
    case cvBuffer: {
      auto bytes = BytesFromJson(v.Shape, value, path, false);
      // The length field is set from the block itself. This is why RecordToJson leaves length
      // fields out and why they must be filled before the block.
      if (v.LengthField) *v.LengthField = static_cast<int32_t>(bytes.size());
      *static_cast<std::vector<uint8_t>*>(v.Data) = std::move(bytes);
      break;
    }
    case cvRecord: RecordFromJson(*static_cast<TCatalogBaseItem*>(v.Data), value, path); break;
    case cvList: ListFromJson(*static_cast<TCatalog*>(v.Data), value, path); break;
    default: break;
  }
}

// The byte counts that go with encoded blocks: the block's JSON says it all, so they are left out.
std::vector<const void*> LengthFields(TCatalogBaseItem& record) {
  // Pointers to the integer byte-count fields of the record's blocks. RecordToJson compares field
  // data pointers against them to skip these fields.
  std::vector<const void*> fields;
  for (int id : record.DescribedIds()) {
    TCatalogVarData v;
    record.DescribeField(id, v, false);
    if (v.LengthField) fields.push_back(v.LengthField);
  }
  return fields;
}

// Chunk id of a key: a field name of the record or "#<id>".
int KeyId(TCatalogBaseItem& record, const std::string& key) {
  // "#" followed by text that isn't a number gives 0, which the caller reports as an unknown
  // field. Digits followed by other characters, such as "#12x", give 12. A lone "#" falls through
  // to the name lookup.
  if (key.size() > 1 && key[0] == '#') {
    try {
      return std::stoi(key.substr(1));
    } catch (const std::exception&) {
      return 0;
    }
  }
  for (int id : record.DescribedIds()) {
    TCatalogVarData v;
    record.DescribeField(id, v, false);
    if (v.Name && key == v.Name) return id;
  }
  return 0;
}

}  // namespace

// --- Records and lists ----------------------------------------------------------------------

Json RecordToJson(TCatalogBaseItem& Record) {
  // BeforeSave runs before any field is described, so the fields reflect the record as it would be
  // saved.
  Record.BeforeSave();
  auto lengths = LengthFields(Record);
  Json object = Json::object();
  const auto& kept = Record.KeptChunks();
  auto nextKept = kept.begin();
  // Kept chunks and described ids are both walked in ascending id order. Each kept chunk is
  // emitted just before the first described field with a higher id, and the rest are emitted after
  // the last field.
  auto putKeptBelow = [&](int64_t limit) {
    for (; nextKept != kept.end() && nextKept->Id < limit; ++nextKept)
      object["#" + std::to_string(nextKept->Id)] = ToHex(nextKept->Bytes);
  };
  for (int id : Record.DescribedIds()) {
    putKeptBelow(id);
    TCatalogVarData v;
    Record.DescribeField(id, v, false);
    if (IsSkippedOnWrite(v)) continue;
    // Integer fields that only count a block's bytes are skipped; FieldFromJson rebuilds them from
    // the block.
    if (v.Kind == cvInteger && std::find(lengths.begin(), lengths.end(), v.Data) != lengths.end()) continue;
    object[FieldKey(id, v)] = FieldToJson(v);
  }
  putKeptBelow(INT64_MAX);
  return object;
}

void RecordFromJson(TCatalogBaseItem& Record, const Json& Value, const std::string& Path) {
  if (!Value.is_object()) Fail(Path, "expected an object");
  // Reset comes first, so any field the JSON leaves out keeps its reset value rather than an old
  // one.
  Record.Reset();
  // Fields are filled in id order, as a reader meets them, so sizes come before the blocks
  // that depend on them.
  std::map<int, std::pair<std::string, const Json*>> byId;
  for (auto it = Value.begin(); it != Value.end(); ++it) {
    // "Id" belongs to the list item and is handled by ListFromJson, so it is not a field here.
    if (it.key() == "Id") continue;
    int id = KeyId(Record, it.key());
    if (id == 0) Fail(Path, "unknown field \"" + it.key() + "\"");
    // If "#5" and the name of field 5 both appear, they share a map slot, and the key met later in
    // the object's iteration wins.
    byId[id] = {it.key(), &it.value()};
  }
  for (const auto& [id, entry] : byId) {
    std::string at = Path + "." + entry.first;
    TCatalogVarData v;
    Record.DescribeField(id, v, true);
    // An id with no described field is stored as a raw chunk, so its value must be hex.
    if (v.Kind == cvNone) {
      Record.KeepChunk(id, FromHex(*entry.second, at));
      continue;
    }
    FieldFromJson(v, *entry.second, at);
  }
  try {
    // A load-time refusal from AfterLoad is turned into a JSON error at this record's path.
    Record.AfterLoad();
  } catch (const EReadError& error) {
    Fail(Path, error.what());
  }
}

Json ListToJson(TCatalog& List) {
  Json items = Json::array();
  for (int i = 0; i < List.Count(); ++i) {
    TCatalogItem& item = *List.Items(i);
    // Each item is an object with its "Id" and then the record's fields merged into it.
    Json entry = {{"Id", item.Id}};
    Json fields = RecordToJson(item);
    for (auto it = fields.begin(); it != fields.end(); ++it) entry[it.key()] = std::move(it.value());
    items.push_back(std::move(entry));
  }
  return items;
}

void ListFromJson(TCatalog& List, const Json& Value, const std::string& Path) {
  if (!Value.is_array()) Fail(Path, "expected an array of items");
  List.Clear();
  // An item without "Id" takes the previous item's id plus one, and the first one takes 1. For
  // example, 5, then none, then none, gives 5, 6 and 7. A repeated id fails.
  int32_t lastId = 0;
  for (size_t i = 0; i < Value.size(); ++i) {
    const Json& entry = Value[i];
    std::string at = Path + "[" + std::to_string(i) + "]";
    if (!entry.is_object()) Fail(at, "expected an object");
    // Items without an id follow the one before.
    auto* id = Member(entry, "Id");
    int32_t itemId = id ? Int32From(*id, at + ".Id") : lastId + 1;
    if (List.ItemById(itemId)) Fail(at, "id " + std::to_string(itemId) + " appears twice");
    // Need adds the item with that id, and RecordFromJson then fills it from the entry.
    RecordFromJson(List.Need(itemId), entry, at);
    lastId = itemId;
  }
}

// --- Text -----------------------------------------------------------------------------------

Json TextToJson(const std::string& Bytes) {
  // UTF-8 is used only when the bytes convert and convert back unchanged. Any other text is kept
  // exactly, as {"hex": ...}.
  if (auto utf8 = platform::ToUtf8RoundTrip(platform::GameCodePage(), Bytes)) return *utf8;
  return Json{{"hex", ToHex({reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size()})}};
}

std::string TextFromJson(const Json& Value, const std::string& Path) {
  if (Value.is_string()) {
    auto bytes = platform::FromUtf8(platform::GameCodePage(), Value.get_ref<const std::string&>());
    // A string that can't be written in the game's code page fails; the hex form is the only way
    // to give such bytes.
    if (!bytes) Fail(Path, "text has characters that code page " + std::to_string(platform::GameCodePage()) + " lacks");
    return *bytes;
  }
  auto* hex = Value.is_object() ? Member(Value, "hex") : nullptr;
  if (!hex) Fail(Path, "expected a string or {\"hex\": ...}");
  auto bytes = FromHex(*hex, Path + ".hex");
  return std::string(bytes.begin(), bytes.end());
}

// --- Files ----------------------------------------------------------------------------------

const char* DataFileKindName(DataFileKind Kind) {
  switch (Kind) {
    case DataFileKind::Database: return "database";
    case DataFileKind::MapTree: return "maptree";
    case DataFileKind::MapUnit: return "mapunit";
    case DataFileKind::Save: return "save";
  }
  return "";
}

DataFileKind DetectDataFileKind(const std::filesystem::path& Path, const std::vector<uint8_t>& Bytes) {
  // The save signature is tested first. Other files must start with a BER string: the database
  // signature, or the map signature that map trees and map units share. A ".lmt" extension, in any
  // letter case, tells those two apart.
  if (HasSaveSignature(Bytes)) return DataFileKind::Save;
  ByteReader reader(Bytes);
  std::string signature;
  try {
    signature = ReadBerString(reader);
  } catch (const EReadError&) {
    throw EReadError(kWrongSignatureError, 0);
  }
  if (signature == kDatabaseSignature) return DataFileKind::Database;
  if (signature != kMapSignature) throw EReadError(kWrongSignatureError, 0);
  std::string extension = Path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return extension == ".lmt" ? DataFileKind::MapTree : DataFileKind::MapUnit;
}

Json DataFileToJson(DataFileKind Kind, const std::vector<uint8_t>& Bytes) {
  Json file = {{"format", DataFileKindName(Kind)}};
  switch (Kind) {
    case DataFileKind::Database: {
      // Tables and kept chunks are emitted by ascending id, in the same way as RecordToJson does
      // for fields.
      auto database = std::make_unique<TSTJMBPCWUWX>();
      database->LoadFromBytes(Bytes);
      auto kept = database->KeptChunks().begin();
      auto keptEnd = database->KeptChunks().end();
      for (const auto& table : database->Tables()) {
        for (; kept != keptEnd && kept->Id < table.Id; ++kept)
          file["#" + std::to_string(kept->Id)] = ToHex(kept->Bytes);
        file[table.Name] = table.List ? ListToJson(*table.List) : RecordToJson(*table.Record);
      }
      for (; kept != keptEnd; ++kept) file["#" + std::to_string(kept->Id)] = ToHex(kept->Bytes);
      break;
    }
    case DataFileKind::MapTree: {
      TSTJMBPCWUW tree;
      tree.LoadFromBytes(Bytes);
      file["Maps"] = ListToJson(tree);
      file["Order"] = tree.Order;
      file["SelectedId"] = tree.SelectedId;
      file["StartPosition"] = RecordToJson(tree.StartPosition);
      break;
    }
    case DataFileKind::MapUnit: {
      auto map = std::make_unique<TLcfMap>();
      map->LoadFromBytes(Bytes);
      file["Map"] = RecordToJson(*map);
      break;
    }
    case DataFileKind::Save: return SaveFileToJson(Bytes);
  }
  return file;
}

// Only decodes, the same way the JSON conversion does, and throws away the result. Any read error
// propagates to the caller.
void ReadDataFileLikeThePlayer(DataFileKind Kind, const std::vector<uint8_t>& Bytes) {
  switch (Kind) {
    case DataFileKind::Database: std::make_unique<TSTJMBPCWUWX>()->LoadFromBytes(Bytes); return;
    case DataFileKind::MapTree: TSTJMBPCWUW().LoadFromBytes(Bytes); return;
    case DataFileKind::MapUnit: std::make_unique<TLcfMap>()->LoadFromBytes(Bytes); return;
    case DataFileKind::Save:
      // The JSON is discarded; the call checks only that the save's layout decodes.
      SaveFileToJson(Bytes);
      // The layout may be sound while a state object still refuses what it holds.
      CheckSaveFileLikeThePlayer(Bytes);
      return;
  }
}

namespace {

std::vector<uint8_t> DatabaseFromJson(const Json& value) {
  auto database = std::make_unique<TSTJMBPCWUWX>();
  for (auto it = value.begin(); it != value.end(); ++it) {
    const std::string& key = it.key();
    if (key == "format") continue;
    if (key.size() > 1 && key[0] == '#') {
      // A "#" key becomes a kept database chunk, and its value must be hex.
      database->KeepChunk(std::stoi(key.substr(1)), FromHex(it.value(), key));
      continue;
    }
    auto table = std::find_if(database->Tables().begin(), database->Tables().end(),
                              [&](const auto& t) { return key == t.Name; });
    // Every other key must name a table, and the table's List or Record form decides how it is
    // read.
    if (table == database->Tables().end()) Fail("", "unknown table \"" + key + "\"");
    if (table->List)
      ListFromJson(*table->List, it.value(), key);
    else
      RecordFromJson(*table->Record, it.value(), key);
  }
  return database->SaveToBytes();
}

std::vector<uint8_t> MapTreeFromJson(const Json& value) {
  TSTJMBPCWUW tree;
  // "Maps" is read before "Order", whatever the key order in the JSON, because each entry of Order
  // must name a map already in the tree.
  if (auto* maps = Member(value, "Maps")) ListFromJson(tree, *maps, "Maps");
  if (auto* order = Member(value, "Order")) {
    if (!order->is_array()) Fail("Order", "expected an array of map ids");
    for (size_t i = 0; i < order->size(); ++i) {
      int32_t id = Int32From((*order)[i], "Order[" + std::to_string(i) + "]");
      if (!tree.ItemById(id)) Fail("Order[" + std::to_string(i) + "]", "no map with id " + std::to_string(id));
      tree.Order.push_back(id);
    }
  }
  if (auto* selected = Member(value, "SelectedId")) tree.SelectedId = Int32From(*selected, "SelectedId");
  if (auto* start = Member(value, "StartPosition")) RecordFromJson(tree.StartPosition, *start, "StartPosition");
  return tree.SaveToBytes();
}

std::vector<uint8_t> MapUnitFromJson(const Json& value) {
  auto map = std::make_unique<TLcfMap>();
  auto* record = Member(value, "Map");
  // A map unit without its "Map" object is refused.
  if (!record) Fail("", "a map unit needs a \"Map\" object");
  RecordFromJson(*map, *record, "Map");
  return map->SaveToBytes();
}

}  // namespace

std::vector<uint8_t> DataFileFromJson(const Json& Value) {
  if (!Value.is_object()) Fail("", "expected an object");
  // "codePage" is removed from a copy and the copy is converted again, so it is never taken for a
  // record or a table.
  if (Value.contains("codePage")) {
    // The code page is the tool's choice, not a part of the file's records.
    Json records = Value;
    records.erase("codePage");
    return DataFileFromJson(records);
  }
  auto* format = Member(Value, "format");
  // A missing or non-string "format" gives an empty kind, which falls to the Fail below.
  std::string kind = format && format->is_string() ? format->get<std::string>() : "";
  if (kind == "database") return DatabaseFromJson(Value);
  if (kind == "maptree") return MapTreeFromJson(Value);
  if (kind == "mapunit") return MapUnitFromJson(Value);
  if (kind == "save") return SaveFileFromJson(Value);
  Fail("format", "expected \"database\", \"maptree\", \"mapunit\" or \"save\"");
}

// --- Shared pieces --------------------------------------------------------------------------

std::string HexOfBytes(std::span<const uint8_t> Bytes) { return ToHex(Bytes); }
// These wrappers expose the helpers above to other files, with the same checks and error paths.
std::vector<uint8_t> BytesOfHex(const Json& Value, const std::string& Path) { return FromHex(Value, Path); }
int32_t Int32OfJson(const Json& Value, const std::string& Path) { return Int32From(Value, Path); }
int64_t IntegerOfJson(const Json& Value, const std::string& Path, int64_t Lo, int64_t Hi) {
  return IntegerFrom(Value, Path, Lo, Hi);
}
Json ShapedBytesToJson(FieldShape Shape, std::span<const uint8_t> Bytes, bool SingleByteNumber) {
  return BytesToJson(Shape, Bytes, SingleByteNumber);
}
std::vector<uint8_t> ShapedBytesFromJson(FieldShape Shape, const Json& Value, const std::string& Path,
                                         bool SingleByteNumber) {
  return BytesFromJson(Shape, Value, Path, SingleByteNumber);
}
void FailJson(const std::string& Path, const std::string& Message) { Fail(Path, Message); }

// --- Layout ---------------------------------------------------------------------------------

namespace {

bool PrintsOnOneLine(const Json& value) {
  // A value stays on one line when it is a scalar, an array holding only numbers (however long),
  // or a structure whose compact dump is at most 100 characters.
  if (!value.is_structured()) return true;
  if (value.is_array() && std::all_of(value.begin(), value.end(), [](const Json& v) { return v.is_number(); }))
    return true;
  return value.dump().size() <= 100;
}

void Pretty(const Json& value, int indent, std::string& out) {
  if (PrintsOnOneLine(value)) {
    // The strict handler throws on invalid UTF-8 in strings instead of replacing it.
    out += value.dump(-1, ' ', false, nlohmann::detail::error_handler_t::strict);
    return;
  }
  std::string pad(static_cast<size_t>(indent + 2), ' ');
  bool isObject = value.is_object();
  out += isObject ? "{\n" : "[\n";
  bool first = true;
  for (auto it = value.begin(); it != value.end(); ++it) {
    if (!first) out += ",\n";
    first = false;
    out += pad;
    // Keys are dumped through Json, so quotes and control characters in them are escaped.
    if (isObject) out += Json(it.key()).dump() + ": ";
    Pretty(it.value(), indent + 2, out);
  }
  out += "\n" + std::string(static_cast<size_t>(indent), ' ') + (isObject ? "}" : "]");
}

}  // namespace

// Output always ends with a newline.
std::string PrettyJson(const Json& Value) {
  std::string out;
  Pretty(Value, 0, out);
  out += "\n";
  return out;
}
