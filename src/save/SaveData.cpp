#include "save/SaveData.h"

#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "battle/LGD_Player.h"
#include "data/LD_MapTree.h"
#include "files/GameFiles.h"
#include "platform/SafeFile.h"
#include "save/GameState.h"
#include "world/LGD_CmnEvent.h"
#include "world/LGD_Map.h"
#include "world/LGD_Panorama.h"
#include "world/LGD_Party.h"
#include "world/LGD_PartyInfo.h"
#include "world/LGD_Picture.h"
#include "world/LGD_Screen.h"
#include "world/LGD_Ship.h"
#include "world/LGD_System.h"
#include "world/LGD_Teleport.h"
#include "world/RunGlobals.h"

TLcfgSaveData* SaveData = nullptr;

namespace {

// Far above any real save; a file claiming more is not read at all.
constexpr size_t kMaxSaveBytes = size_t(64) << 20;
// Days from 30 December 1899 to 1 January 1970.
constexpr double kUnixEpochDays = 25569.0;

// The object behind a top-level chunk: a record or a list (or neither in this run).
struct TChunkObject {
  TCatalogBaseItem* Record = nullptr;
  TCatalog* List = nullptr;
  bool Exists() const { return Record || List; }
};

const std::string& EmptyString() {
  static const std::string empty;
  return empty;
}

}  // namespace

// --- Header ---------------------------------------------------------------------------------

void TLcfgSaveHeader::DescribeField(int Id, TCatalogVarData& VarData, bool) {
  switch (Id) {
    case 1: VarData.SetFloatVar(SaveTime, 0, "SaveTime"); return;
    case 11: VarData.SetStringVar(LeaderName, true, "LeaderName"); return;
    case 12: VarData.SetIntVar(LeaderLevel, 0, "LeaderLevel"); return;
    case 13: VarData.SetIntVar(LeaderHp, 0, "LeaderHp"); return;
    default: break;
  }
  if (Id < 21 || Id > 20 + 2 * kMembers) return;
  const size_t member = static_cast<size_t>((Id - 21) / 2);
  if ((Id - 21) % 2 == 0)
    VarData.SetStringVar(FaceNames[member], true, "FaceName");
  else
    VarData.SetIntVar(FaceIndexes[member], 0, "FaceIndex");
}

const std::string& TLcfgSaveHeader::FaceName(int Member) const {
  if (Member < 0 || Member >= kMembers) return EmptyString();
  return FaceNames[static_cast<size_t>(Member)];
}

int TLcfgSaveHeader::FaceIndex(int Member) const {
  if (Member < 0 || Member >= kMembers) return 0;
  return FaceIndexes[static_cast<size_t>(Member)];
}

double LocalSaveTime() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The local wall-clock time read as if it were UTC gives the local day count.
  std::time_t asUtc = timegm(&local);
  return kUnixEpochDays + static_cast<double>(asUtc) / 86400.0;
}

// --- Save data ------------------------------------------------------------------------------

namespace {

TChunkObject ObjectOf(int Id, TLcfgSaveHeader& Header, TCatalogBaseItem* Interpreter) {
  switch (Id) {
    case scHeader: return {&Header, nullptr};
    case scSystem: return {GameSystem, nullptr};
    case scScreen: return {GameScreen, nullptr};
    case scPictures: return {nullptr, GamePictures};
    case scHero: return {GameHero, nullptr};
    case scBoat: return {GameBoat, nullptr};
    case scShip: return {GameShip, nullptr};
    case scAirship: return {GameAirship, nullptr};
    case scActors: return {nullptr, GameActors};
    case scParty: return {GamePartyInfo, nullptr};
    case scTeleports: return {nullptr, TeleportTargets};
    case scMap: return {GameMap, nullptr};
    case scPanorama: return {GamePanorama, nullptr};
    case scInterpreter: return {Interpreter, nullptr};
    case scCommonEvents: return {nullptr, CommonEventStates};
    default: return {};
  }
}

}  // namespace

TLcfgSaveData::TLcfgSaveData() : GameFolder(::GameFolder), GameFolderName(::GameFolderName), ReadOnly(ExeReadOnly) {}

void TLcfgSaveData::Reset() {
  Header.Reset();
  if (GameSystem) GameSystem->Reset();
  if (GameScreen) GameScreen->Reset();
  if (GamePictures) {
    GamePictures->NeedAll();
    GamePictures->EraseAll();
  }
  for (TLcfgCharacter* character : {static_cast<TLcfgCharacter*>(GameHero), static_cast<TLcfgCharacter*>(GameBoat),
                                    static_cast<TLcfgCharacter*>(GameShip), static_cast<TLcfgCharacter*>(GameAirship)})
    if (character) character->Reset();
  if (GameActors) GameActors->ResetAll();
  if (GamePartyInfo) GamePartyInfo->Reset();
  if (TeleportTargets) TeleportTargets->ResetTargets();
  if (GameMap) {
    GameMap->Reset();
    GameMap->Events->Clear();
  }
  if (GamePanorama) GamePanorama->Reset();
  if (Interpreter) Interpreter->Reset();
  if (CommonEventStates) CommonEventStates->ResetStates();
}

void TLcfgSaveData::NewGame() {
  Reset();
  if (!MapTree || MapTree->StartPosition.MapId(0) == 0) throw std::runtime_error(kNoStartPositionError);
  if (GameState) GameState->NewGame();
}

std::string TLcfgSaveData::SavePath(int Slot) const {
  return SaveFolder(GameFolder, GameFolderName, ReadOnly) + SaveFileName(Slot);
}

void TLcfgSaveData::FillHeader() {
  Header.Reset();
  Header.SaveTime = Clock ? Clock() : LocalSaveTime();
  if (!GamePartyInfo) return;
  for (int i = 0; i < TLcfgSaveHeader::kMembers && i < GamePartyInfo->MemberCount(); ++i) {
    const TLcfgPlayerItem* member = PartyMember(*GamePartyInfo, i);
    if (!member) continue;
    if (i == 0) {
      Header.LeaderName = member->GetOriginalName();
      Header.LeaderLevel = member->Level;
      Header.LeaderHp = member->Hp;
    }
    Header.FaceNames[static_cast<size_t>(i)] = member->GetFaceName();
    Header.FaceIndexes[static_cast<size_t>(i)] = member->GetFaceIndex();
  }
}

void TLcfgSaveData::WriteChunk(ByteWriter& File, int Id) {
  TChunkObject object = ObjectOf(Id, Header, Interpreter);
  if (!object.Exists()) return;
  // Each object is encoded on its own first so that its length can go in front of it.
  ByteWriter payload;
  if (object.Record)
    object.Record->SaveToStream(payload);
  else
    object.List->SaveToStream(payload);
  WriteBerInt(File, Id);
  WriteBerInt(File, static_cast<int32_t>(payload.Size()));
  File.Write(payload.Bytes());
}

std::vector<uint8_t> TLcfgSaveData::Encode() {
  ByteWriter file;
  WriteBerString(file, kSaveSignature);
  for (int id = scHeader; id <= scCommonEvents; ++id) WriteChunk(file, id);
  return file.Take();
}

void TLcfgSaveData::ReadChunk(int Id, ByteReader& Payload) {
  TChunkObject object = ObjectOf(Id, Header, Interpreter);
  if (object.Record)
    object.Record->LoadFromStream(Payload);
  else if (object.List)
    object.List->LoadFromStream(Payload);
  if (Id == scPictures && GameScreen) GameScreen->PrepareWeatherSheet();
}

bool TLcfgSaveData::Decode(std::span<const uint8_t> Bytes) {
  if (!HeaderOnly) Reset();
  ByteReader file(Bytes);
  CheckSignature(file, kSaveSignature);
  bool heroRead = false;
  while (!file.AtEnd()) {
    const int32_t id = ReadBerInt(file);
    const int32_t length = ReadBerInt(file);
    if (length < 0) file.Fail();
    ByteReader payload = file.Sub(static_cast<size_t>(length));
    // A header read touches nothing but the header, whatever order a file's chunks come in.
    if (HeaderOnly && id != scHeader) continue;
    try {
      ReadChunk(id, payload);
    } catch (EReadError& error) {
      if (const char* name = SaveChunkName(id)) error.AddPathStep(name);
      throw;
    }
    if (HeaderOnly) return false;
    heroRead = heroRead || id == scHero;
  }
  if (!HeaderOnly && GameScreen) GameScreen->ReattachAnimation();
  return heroRead;
}

bool TLcfgSaveData::ReadHeader(int Slot) {
  Header.Reset();
  HeaderOnly = true;
  try {
    const std::string path = SavePath(Slot);
    if (!platform::IsRegularFile(path)) return false;
    Decode(platform::ReadRegularFile(path, kMaxSaveBytes));
    return true;
  } catch (const std::exception&) {
    Header.Reset();
    return false;
  }
}

TSaveSlot TLcfgSaveData::ReadSlot(int Slot) {
  if (ReadHeader(Slot)) {
    if (Header.SaveTime > 0) return TSaveSlot::HoldsGame;
    // Only an exact 0 means "no game"; a negative or not-a-number time is no time at all.
    return Header.SaveTime == 0 ? TSaveSlot::Empty : TSaveSlot::Damaged;
  }
  try {
    std::error_code error;
    const auto type = std::filesystem::symlink_status(SavePath(Slot), error).type();
    return type == std::filesystem::file_type::not_found ? TSaveSlot::Empty : TSaveSlot::Damaged;
  } catch (const ESaveFailed&) {
    return TSaveSlot::Empty;  // no save folder, so no file in it
  }
}

bool TLcfgSaveData::Load(int Slot) {
  HeaderOnly = false;
  const std::string path = SavePath(Slot);
  if (!platform::IsRegularFile(path)) return false;
  const std::vector<uint8_t> bytes = platform::ReadRegularFile(path, kMaxSaveBytes);
  try {
    bool heroRead = false;
    try {
      ReadNamingTheFile(SlotLabel(Slot), [&] { heroRead = Decode(bytes); });
    } catch (const EDamagedFile&) {
      throw;
    } catch (const std::runtime_error& error) {
      // What the save names may be missing from the game (a window skin, a map): the message
      // names the slot, as a damaged save's does.
      throw EDamagedFile(SlotLabel(Slot) + " cannot be loaded: " + error.what());
    }
    // Without the hero there is no map to play on: an empty field that could even be saved.
    if (GameHero && !heroRead) throw EDamagedFile(SlotLabel(Slot) + " is damaged: it holds no game.");
  } catch (...) {
    // A file that fails part-way must not leave a game made of two saves.
    Reset();
    throw;
  }
  return true;
}

std::string TLcfgSaveData::Save(int Slot) {
  // Before the header is filled: reading the slot resets it.
  const bool damaged = ReadSlot(Slot) == TSaveSlot::Damaged;
  FillHeader();
  const std::vector<uint8_t> bytes = Encode();
  const std::string folder = SaveFolder(GameFolder, GameFolderName, ReadOnly);
  CreateSaveFolder(folder);
  RemoveStaleSaveTemporaries(folder);
  const std::string path = folder + SaveFileName(Slot);
  const std::string kept = damaged ? KeepDamagedSave(path) : std::string();
  try {
    WriteFileSafely(path, bytes, WriteCall);
  } catch (const ESaveFailed&) {
    // The damaged file is still in its slot: one copy of it is enough.
    std::error_code ignored;
    if (!kept.empty()) std::filesystem::remove(kept, ignored);
    throw;
  }
  return kept;
}

const char* SaveChunkName(int Id) {
  static constexpr const char* kNames[] = {
      "SaveHeader",      "GameSystem", "GameScreen",   "GamePictures",   "GameHero",
      "GameBoat",        "GameShip",   "GameAirship",  "GameActors",     "GamePartyInfo",
      "TeleportTargets", "GameMap",    "GamePanorama", "MapInterpreter", "CommonEventStates",
  };
  if (Id < scHeader || Id > scCommonEvents) return nullptr;
  return kNames[Id - scHeader];
}

std::string SlotLabel(int Slot) { return "The save in slot " + std::to_string(Slot) + " (" + SaveFileName(Slot) + ")"; }

bool AnySavedGame(TLcfgSaveData& Saves) {
  for (int slot = 1; slot <= kSaveSlotCount; ++slot)
    if (Saves.ReadHeader(slot) && Saves.Header.SaveTime > 0) return true;
  return false;
}
