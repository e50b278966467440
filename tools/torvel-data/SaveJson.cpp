#include "SaveJson.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

#include "battle/LGD_Player.h"
#include "save/SaveData.h"
#include "script/LGD_Scripter.h"
#include "script/ScriptLinks.h"
#include "world/LGD_CmnEvent.h"
#include "world/LGD_Event.h"
#include "world/LGD_Map.h"
#include "world/LGD_Panorama.h"
#include "world/LGD_Party.h"
#include "world/LGD_PartyInfo.h"
#include "world/LGD_Picture.h"
#include "world/LGD_Screen.h"
#include "world/LGD_Ship.h"
#include "world/LGD_System.h"
#include "world/LGD_Teleport.h"

namespace {

using Bytes = std::vector<uint8_t>;

// --- The state objects behind the top-level chunks ---------------------------------------------

// One object of every state class, used for its field descriptions (and by the check for a
// reading like the player's). They belong to no game: no global points at them.
// What the map, the hero and the party of such objects ask of a game around them: none is there,
// so a save loaded into them reaches no panorama, screen, interpreter, party or scene.
class DetachedMap final : public TLcfgMapLinks {
 public:
  void Panorama(const TPanoramaSettings&, bool) override {}
  void PanoramaScrollTo(int, int) override {}
  void ViewMoved(TScrollDirection, int) override {}
  void PrepareHero() override {}
  void ForceLeaveVehicle() override {}
  bool InterpreterIdle() override { return true; }
  int ShakeX() override { return 0; }
  int ShakeY() override { return 0; }
  void ApplyScreenTone(TTesselSheet&) override {}
  int SavedDatabaseCount() override { return 0; }
};

class DetachedHero final : public TLcfgHeroLinks {
 public:
  bool MessageWindowOpen() override { return false; }
  bool LeaderLook(std::string&, int&, bool&) override { return false; }
  void MembersStepped(int) override {}
  int TerrainDamage(int) override { return 0; }
  void StartBattle(const TEncounterSetup&) override {}
};

// The interpreter's questions: what the world holds (nothing here), and no scene to hand over to.
class DetachedInterpreter final : public TWorldScriptLinks {
 public:
  TLcfMessageWindow* MessageWindow() override { return nullptr; }
  TLcfMessagePool* MessagePool() override { return nullptr; }
  TMultiInput* Input() override { return nullptr; }
  bool TestPlay() override { return false; }
  bool StopKeyHeld() override { return false; }
  void CheckGameOver() override {}
  void Inn() override {}
  int LastBattleResult() override { return -1; }
  int MonsterValue(int, int) override { return 0; }
  bool AnyMonsterAlive() override { return false; }
  void ClearBattleEventFlag() override {}
  void MemberJoinedBattle(int) override {}
  void BattleMembersChanged() override {}
  void BattlerGraphicsChanged(int) override {}
};

struct DetachedWorld {
  DetachedMap map;
  DetachedHero hero;
  TLcfgWorldWithoutMap party{scField};
  DetachedInterpreter interpreter;
  TLinkScope<TScriptLinks> interpreterScope{GameScriptLinksLink(), &interpreter};
};

struct SaveObjects {
  SaveObjects() {
    hero.Links.Set(&detached.hero);
    party.Links.Set(&detached.party);
    map.Links.Set(&detached.map);
  }
  DetachedWorld detached;
  TLcfgSaveHeader header;
  TLcfgSystem system;
  TLcfgScreen screen;
  TLcfgPicture pictures;
  TLcfgParty hero;
  TLcfgShip boat{vkBoat}, ship{vkShip}, airship{vkAirship};
  TLcfgPlayer actors;
  TLcfgPartyInfo party;
  TLcfgTeleport teleports;
  TLcfgMap map{std::make_unique<TLcfgEvent>()};
  TLcfgPanorama panorama;
  TLcfgScripter interpreter;
  TLcfgCommonEvent commonEvents;
};

struct TopChunk {
  int Id;
  const char* Name;  // the global that holds the object in a running game
  TCatalogBaseItem* Record;
  TCatalog* List;
};

std::vector<TopChunk> TopChunks(SaveObjects& o) {
  return {
      {scHeader, "SaveHeader", &o.header, nullptr},
      {scSystem, "GameSystem", &o.system, nullptr},
      {scScreen, "GameScreen", &o.screen, nullptr},
      {scPictures, "GamePictures", nullptr, &o.pictures},
      {scHero, "GameHero", &o.hero, nullptr},
      {scBoat, "GameBoat", &o.boat, nullptr},
      {scShip, "GameShip", &o.ship, nullptr},
      {scAirship, "GameAirship", &o.airship, nullptr},
      {scActors, "GameActors", nullptr, &o.actors},
      {scParty, "GamePartyInfo", &o.party, nullptr},
      {scTeleports, "TeleportTargets", nullptr, &o.teleports},
      {scMap, "GameMap", &o.map, nullptr},
      {scPanorama, "GamePanorama", &o.panorama, nullptr},
      {scInterpreter, "MapInterpreter", &o.interpreter, nullptr},
      {scCommonEvents, "CommonEventStates", nullptr, &o.commonEvents},
  };
}

// --- Keys ---------------------------------------------------------------------------------------

TCatalogVarData Describe(TCatalogBaseItem& record, int id) {
  TCatalogVarData v;
  record.DescribeField(id, v, true);
  return v;
}

// The JSON key of chunk `id`: the field's name; "#<id>" for a chunk without one; a name that
// several chunks of the record share is followed by "#<id>".
std::string KeyOf(TCatalogBaseItem& record, int id) {
  const TCatalogVarData v = Describe(record, id);
  if (!v.Name) return "#" + std::to_string(id);
  for (int other : record.DescribedIds()) {
    if (other == id) continue;
    const TCatalogVarData w = Describe(record, other);
    if (w.Name && std::strcmp(w.Name, v.Name) == 0) return std::string(v.Name) + "#" + std::to_string(id);
  }
  return v.Name;
}

// The chunk id of a key (0 when the record knows no such name).
int IdOfKey(TCatalogBaseItem& record, const std::string& key) {
  const size_t hash = key.find('#');
  if (hash != std::string::npos) {
    const std::string digits = key.substr(hash + 1);
    if (digits.empty() || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
      return 0;
    const int id = std::stoi(digits);
    if (hash == 0) return id;
    return KeyOf(record, id) == key ? id : 0;
  }
  for (int id : record.DescribedIds()) {
    const TCatalogVarData v = Describe(record, id);
    if (v.Name && key == v.Name) return KeyOf(record, id) == key ? id : 0;
  }
  return 0;
}

// Pairs of (block id, integer id) where the integer holds the block's byte count: the JSON shows
// the block decoded and leaves the count out.
std::vector<std::pair<int, int>> BlockLengths(TCatalogBaseItem& record) {
  std::vector<std::pair<int, int>> pairs;
  for (int block : record.DescribedIds()) {
    const TCatalogVarData v = Describe(record, block);
    if (!v.LengthField) continue;
    for (int length : record.DescribedIds()) {
      const TCatalogVarData w = Describe(record, length);
      if (w.Kind == cvInteger && w.Data == v.LengthField) pairs.emplace_back(block, length);
    }
  }
  return pairs;
}

const Json* RawOf(const Json& value) {
  if (!value.is_object() || value.size() != 1) return nullptr;
  auto it = value.find("raw");
  return it == value.end() ? nullptr : &*it;
}

// A record whose chunks repeat an id: the player reads it (the later chunk wins), but its JSON
// cannot hold both, so the chunk that holds the record is kept raw.
struct NotRepresentable {};

Json Raw(std::span<const uint8_t> bytes) { return Json{{"raw", HexOfBytes(bytes)}}; }

// --- Writing ------------------------------------------------------------------------------------

Bytes EncodeRecord(TCatalogBaseItem& schema, const Json& value, const std::string& path);
Bytes EncodeList(TCatalog& schema, const Json& value, const std::string& path);

Bytes EncodeChunk(TCatalogBaseItem& record, int id, const Json& value, const std::string& path) {
  if (const Json* raw = RawOf(value)) return BytesOfHex(*raw, path + ".raw");
  const TCatalogVarData v = Describe(record, id);
  ByteWriter out;
  switch (v.Kind) {
    case cvInteger: WriteBerInt(out, Int32OfJson(value, path)); break;
    case cvByte: out.WriteByte(static_cast<uint8_t>(IntegerOfJson(value, path, 0, 255))); break;
    case cvFloat: {
      if (value.is_number()) {
        const double number = value.get<double>();
        out.Write(&number, sizeof number);
        break;
      }
      const Json* hex = value.is_object() && value.contains("hex") ? &value["hex"] : nullptr;
      Bytes bytes = hex ? BytesOfHex(*hex, path + ".hex") : Bytes{};
      if (bytes.size() != 8) FailJson(path, "expected a number or {\"hex\": 8 bytes}");
      return bytes;
    }
    case cvString: {
      const std::string text = TextFromJson(value, path);
      out.Write(text.data(), text.size());
      break;
    }
    case cvFixed: return ShapedBytesFromJson(v.Shape, value, path, true);
    case cvBuffer: return ShapedBytesFromJson(v.Shape, value, path, false);
    case cvRecord: return EncodeRecord(*static_cast<TCatalogBaseItem*>(v.Data), value, path);
    case cvList: return EncodeList(*static_cast<TCatalog*>(v.Data), value, path);
    default: return BytesOfHex(value, path);
  }
  return out.Take();
}

Bytes EncodeRecord(TCatalogBaseItem& schema, const Json& value, const std::string& path) {
  if (const Json* raw = RawOf(value)) return BytesOfHex(*raw, path + ".raw");
  if (!value.is_object()) FailJson(path, "expected an object");
  std::map<int, Bytes> chunks;
  for (auto it = value.begin(); it != value.end(); ++it) {
    if (it.key() == "Id") continue;
    const int id = IdOfKey(schema, it.key());
    if (id <= 0) FailJson(path, "unknown field \"" + it.key() + "\"");
    if (chunks.count(id)) FailJson(path, "chunk " + std::to_string(id) + " appears twice");
    chunks[id] = EncodeChunk(schema, id, it.value(), path + "." + it.key());
  }
  // A block's byte count is written as the player writes it: left out when 0.
  for (auto [block, length] : BlockLengths(schema)) {
    auto found = chunks.find(block);
    if (chunks.count(length) || found == chunks.end() || found->second.empty()) continue;
    ByteWriter count;
    WriteBerInt(count, static_cast<int32_t>(found->second.size()));
    chunks[length] = count.Take();
  }
  ByteWriter out;
  for (const auto& [id, bytes] : chunks) {
    WriteBerInt(out, id);
    WriteBerInt(out, static_cast<int32_t>(bytes.size()));
    out.Write(bytes);
  }
  out.WriteByte(0);
  return out.Take();
}

Bytes EncodeList(TCatalog& schema, const Json& value, const std::string& path) {
  if (const Json* raw = RawOf(value)) return BytesOfHex(*raw, path + ".raw");
  if (!value.is_array()) FailJson(path, "expected an array of items");
  ByteWriter out;
  WriteBerInt(out, static_cast<int32_t>(value.size()));
  int32_t lastId = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    const std::string at = path + "[" + std::to_string(i) + "]";
    const Json& entry = value[i];
    if (!entry.is_object()) FailJson(at, "expected an object");
    // Items without an id follow the one before.
    const int32_t id = entry.contains("Id") ? Int32OfJson(entry["Id"], at + ".Id") : lastId + 1;
    std::unique_ptr<TCatalogItem> item = schema.CreateItem(id);
    WriteBerInt(out, id);
    out.Write(EncodeRecord(*item, entry, at));
    lastId = id;
  }
  return out.Take();
}

// --- Reading ------------------------------------------------------------------------------------

Json DecodeRecord(TCatalogBaseItem& schema, ByteReader& in);
Json DecodeList(TCatalog& schema, ByteReader& in);

// A block in its shape; a script or route that does not decode is shown raw (the check reports
// it).
Json DecodeShaped(FieldShape shape, std::span<const uint8_t> bytes, bool singleByteNumber) {
  try {
    return ShapedBytesToJson(shape, bytes, singleByteNumber);
  } catch (const std::exception&) {
    return Raw(bytes);
  }
}

Json DecodeChunkValue(TCatalogBaseItem& record, int id, ByteReader& chunk) {
  const TCatalogVarData v = Describe(record, id);
  const std::span<const uint8_t> all = chunk.Take(chunk.Size());
  ByteReader payload(all, chunk.FileOffset() - all.size());
  switch (v.Kind) {
    case cvInteger: return ReadBerInt(payload);
    case cvByte: return all.size() == 1 ? Json(all[0]) : Raw(all);
    case cvFloat: {
      if (all.size() != 8) return Raw(all);
      double number;
      std::memcpy(&number, all.data(), 8);
      if (std::isfinite(number)) return number;
      return Json{{"hex", HexOfBytes(all)}};
    }
    case cvString: return TextToJson(std::string(all.begin(), all.end()));
    case cvFixed: return DecodeShaped(v.Shape, all, true);
    case cvBuffer: return DecodeShaped(v.Shape, all, false);
    case cvRecord: return DecodeRecord(*static_cast<TCatalogBaseItem*>(v.Data), payload);
    case cvList: return DecodeList(*static_cast<TCatalog*>(v.Data), payload);
    default: return HexOfBytes(all);
  }
}

// The value of one chunk; kept raw when its JSON would not write the same payload again.
Json DecodeChunk(TCatalogBaseItem& record, int id, ByteReader& chunk, const std::string& key) {
  const std::span<const uint8_t> payload = chunk.Take(chunk.Size());
  ByteReader reader(payload, chunk.FileOffset() - payload.size());
  Json value;
  try {
    value = DecodeChunkValue(record, id, reader);
  } catch (const NotRepresentable&) {
    return Raw(payload);
  }
  if (RawOf(value)) return value;
  try {
    if (EncodeChunk(record, id, value, key) == Bytes(payload.begin(), payload.end())) return value;
  } catch (const EJsonFormatError&) {
  }
  return Raw(payload);
}

Json DecodeRecord(TCatalogBaseItem& schema, ByteReader& in) {
  ByteReader::NestingGuard nesting(in);
  Json object = Json::object();
  std::map<int, size_t> blockSizes;
  for (;;) {
    const int32_t id = ReadBerInt(in);
    if (id == 0) break;
    const std::string key = KeyOf(schema, id);
    try {
      const uint32_t length = static_cast<uint32_t>(ReadBerInt(in));
      ByteReader chunk = in.Sub(length);
      blockSizes[id] = length;
      if (object.contains(key)) throw NotRepresentable{};
      object[key] = DecodeChunk(schema, id, chunk, key);
    } catch (EReadError& error) {
      error.AddPathStep(key);
      throw;
    }
  }
  // Byte counts that the builder works out again are left out.
  for (auto [block, length] : BlockLengths(schema)) {
    const std::string lengthKey = KeyOf(schema, length);
    auto size = blockSizes.find(block);
    if (size == blockSizes.end() || !object.contains(lengthKey)) continue;
    const Json& count = object[lengthKey];
    if (count.is_number_integer() && count.get<int64_t>() == static_cast<int64_t>(size->second))
      object.erase(lengthKey);
  }
  return object;
}

Json DecodeList(TCatalog& schema, ByteReader& in) {
  ByteReader::NestingGuard nesting(in);
  const uint32_t count = static_cast<uint32_t>(ReadBerInt(in));
  // Every item takes at least two bytes (its id and the 0 closing its record).
  if (count > in.Remaining() / 2) in.Fail();
  Json items = Json::array();
  int32_t id = 0;
  try {
    for (uint32_t i = 0; i < count; ++i) {
      id = ReadBerInt(in);
      std::unique_ptr<TCatalogItem> item = schema.CreateItem(id);
      Json entry = {{"Id", id}};
      Json fields = DecodeRecord(*item, in);
      for (auto it = fields.begin(); it != fields.end(); ++it) entry[it.key()] = std::move(it.value());
      items.push_back(std::move(entry));
    }
  } catch (EReadError& error) {
    error.AddPathStep("[" + std::to_string(id) + "]");
    throw;
  }
  return items;
}

// A top-level object's JSON, or its bytes raw when the JSON would not give them back (a record
// with bytes after its closing 0, a repeated chunk).
Json DecodeTopChunk(const TopChunk& top, ByteReader& payload) {
  const std::span<const uint8_t> bytes = payload.Take(payload.Size());
  ByteReader reader(bytes, payload.FileOffset() - bytes.size());
  Json value;
  try {
    value = top.List ? DecodeList(*top.List, reader) : DecodeRecord(*top.Record, reader);
  } catch (const NotRepresentable&) {
    return Raw(bytes);
  }
  try {
    const Bytes again = top.List ? EncodeList(*top.List, value, top.Name) : EncodeRecord(*top.Record, value, top.Name);
    if (again == Bytes(bytes.begin(), bytes.end())) return value;
  } catch (const EJsonFormatError&) {
  }
  return Raw(bytes);
}

// The key of a top-level chunk: the object's name, "#<id>" for an unknown id; a chunk that
// repeats is given "/2", "/3" ... after its key.
std::string TopKey(const Json& file, const std::string& base) {
  std::string key = base;
  for (int n = 2; file.contains(key); ++n) key = base + "/" + std::to_string(n);
  return key;
}

const TopChunk* TopChunkOf(const std::vector<TopChunk>& tops, int id) {
  for (const TopChunk& top : tops)
    if (top.Id == id) return &top;
  return nullptr;
}

}  // namespace

bool HasSaveSignature(std::span<const uint8_t> Bytes) {
  ByteReader reader(Bytes);
  try {
    CheckSignature(reader, kSaveSignature);
    return true;
  } catch (const EReadError&) {
    return false;
  }
}

Json SaveFileToJson(std::span<const uint8_t> Bytes) {
  auto objects = std::make_unique<SaveObjects>();
  const std::vector<TopChunk> tops = TopChunks(*objects);
  ByteReader file(Bytes);
  CheckSignature(file, kSaveSignature);
  Json json = {{"format", "save"}};
  while (!file.AtEnd()) {
    const int32_t id = ReadBerInt(file);
    const TopChunk* top = TopChunkOf(tops, id);
    const std::string key = TopKey(json, top ? top->Name : "#" + std::to_string(id));
    try {
      const uint32_t length = static_cast<uint32_t>(ReadBerInt(file));
      ByteReader payload = file.Sub(length);
      if (top && !json.contains(top->Name)) {
        json[key] = DecodeTopChunk(*top, payload);
      } else {
        // Unknown ids, and a known one that repeats (the player reads it again over the first),
        // are kept as they stand.
        json[key] = HexOfBytes(payload.Take(payload.Size()));
      }
    } catch (EReadError& error) {
      error.AddPathStep(key);
      throw;
    }
  }
  return json;
}

std::vector<uint8_t> SaveFileFromJson(const Json& Value) {
  auto objects = std::make_unique<SaveObjects>();
  const std::vector<TopChunk> tops = TopChunks(*objects);
  ByteWriter file;
  WriteBerString(file, kSaveSignature);
  // Top-level chunks are written in the order the JSON lists them (the player writes 100 to 114).
  for (auto it = Value.begin(); it != Value.end(); ++it) {
    const std::string& key = it.key();
    if (key == "format") continue;
    const std::string base = key.substr(0, key.find('/'));
    Bytes payload;
    int id = 0;
    auto top = std::find_if(tops.begin(), tops.end(), [&](const TopChunk& t) { return base == t.Name; });
    if (top != tops.end() && base == key) {
      id = top->Id;
      payload = top->List ? EncodeList(*top->List, it.value(), key) : EncodeRecord(*top->Record, it.value(), key);
    } else {
      if (top != tops.end()) {
        id = top->Id;
      } else if (base.size() > 1 && base[0] == '#' && base.size() <= 10 &&
                 std::all_of(base.begin() + 1, base.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
        id = std::stoi(base.substr(1));
      } else {
        FailJson("", "unknown save chunk \"" + key + "\"");
      }
      payload = BytesOfHex(it.value(), key);
    }
    WriteBerInt(file, id);
    WriteBerInt(file, static_cast<int32_t>(payload.size()));
    file.Write(payload);
  }
  return file.Take();
}

void CheckSaveFileLikeThePlayer(std::span<const uint8_t> Bytes) {
  auto objects = std::make_unique<SaveObjects>();
  const std::vector<TopChunk> tops = TopChunks(*objects);
  ByteReader file(Bytes);
  CheckSignature(file, kSaveSignature);
  while (!file.AtEnd()) {
    const int32_t id = ReadBerInt(file);
    const TopChunk* top = TopChunkOf(tops, id);
    try {
      const uint32_t length = static_cast<uint32_t>(ReadBerInt(file));
      ByteReader payload = file.Sub(length);
      try {
        if (top && top->List) top->List->LoadFromStream(payload);
        if (top && top->Record) top->Record->LoadFromStream(payload);
      } catch (EReadError& error) {
        // A state object that refuses a value it read names no place; the object's chunk is it.
        if (error.Offset() < payload.FileOffset() - payload.Position())
          error.SetOffset(payload.FileOffset() - payload.Position());
        throw;
      }
    } catch (EReadError& error) {
      error.AddPathStep(top ? top->Name : "#" + std::to_string(id));
      throw;
    }
  }
}
