/*
 * Binds the map tree's records to their chunk ids and reads and writes the whole tree file. Each
 * DescribeField call binds one chunk id to a member, its default and its name. LoadFromBytes reads
 * the signature, entries, display order, selected id and start positions in that order, and
 * SaveToBytes writes the same sequence. The entries must load before the order, because each
 * listed id is looked up with Get.
 */
#include "data/LD_MapTree.h"

#include <array>

#include "data/DataFileMemory.h"
#include "data/LD_RecordParts.h"

TSTJMBPCWUW* MapTree = nullptr;

void TLcfEncountItem::DescribeField(int Id, TCatalogVarData& V, bool) {
  if (Id == 1) V.SetIntVar(MonGroupId, 0, "MonGroupId");
}

void TLcfEncountItem::Reset() {
  TCatalogItem::Reset();
  MonGroupId = 1;
}

void TLcfMapStartPosition::DescribeField(int Id, TCatalogVarData& V, bool) {
  static constexpr std::array<std::array<const char*, 3>, kSubjects> kNames = {{
      {"PartyMapId", "PartyX", "PartyY"},
      {"Vehicle1MapId", "Vehicle1X", "Vehicle1Y"},
      {"Vehicle2MapId", "Vehicle2X", "Vehicle2Y"},
      {"Vehicle3MapId", "Vehicle3X", "Vehicle3Y"},
  }};
  // Chunk ids are subject * 10 + part + 1. For example, id 21 gives subject 2 (vehicle 2) and part
  // 0 (its map id), and id 13 gives subject 1, part 2 (its y). A units digit of 0 or above 3, or a
  // subject of 4 and up, binds nothing.
  int subject = Id / 10;
  int part = Id % 10 - 1;
  if (Id > 0 && subject < kSubjects && part >= 0 && part < 3)
    V.SetIntVar(Places[subject][part], 0, kNames[static_cast<size_t>(subject)][static_cast<size_t>(part)]);
}

// An out-of-range subject answers 0, the same "nowhere" map id as an unset subject.
int TLcfMapStartPosition::MapId(int Subject) const {
  return Subject >= 0 && Subject < kSubjects ? Places[Subject][0] : 0;
}
int TLcfMapStartPosition::X(int Subject) const { return Subject >= 0 && Subject < kSubjects ? Places[Subject][1] : 0; }
int TLcfMapStartPosition::Y(int Subject) const { return Subject >= 0 && Subject < kSubjects ? Places[Subject][2] : 0; }

void TSTJMBPCWUWItem::DescribeField(int Id, TCatalogVarData& V, bool) {
  switch (Id) {
    case 1: V.SetStringVar(Name, true, "Name"); break;
    case 2: V.SetIntVar(ParentId, 0, "ParentId"); break;
    case 3: V.SetIntVar(Depth, 0, "Depth"); break;
    case 4: V.SetFixedVar(&EntryType, 1, "EntryType"); break;
    case 5: V.SetIntVar(ScrollX, 0, "ScrollX"); break;
    case 6: V.SetIntVar(ScrollY, 0, "ScrollY"); break;
    case 7: V.SetByteVar(Expanded, 0, "Expanded"); break;
    case 11: V.SetFixedVar(&MusicMode, 1, "MusicMode"); break;
    case 12: V.SetRecordVar(Music, "Music"); break;
    case 21: V.SetFixedVar(&BackMode, 1, "BackMode"); break;
    case 22: V.SetStringVar(BackName, true, "BackName"); break;
    case 31: V.SetFixedVar(&TeleportMode, 1, "TeleportMode"); break;
    case 32: V.SetFixedVar(&EscapeMode, 1, "EscapeMode"); break;
    case 33: V.SetFixedVar(&SaveMode, 1, "SaveMode"); break;
    case 41: V.SetListVar(Encounters, "Encounters"); break;
    // The default of 25 matches the member's initial value.
    case 44: V.SetIntVar(EncounterSteps, 25, "EncounterSteps"); break;
    case 51: V.SetFixedVar(AreaRect, sizeof AreaRect, "AreaRect", FieldShape::Int32Array); break;
  }
}

TSTJMBPCWUWItem& TSTJMBPCWUW::Get(int Id) const { return GetOrRaise(*this, Id, kMapMissingError); }

TSTJMBPCWUWItem& TSTJMBPCWUW::GetAt(int Index) const { return GetAtOrRaise(*this, Index, kMapMissingError); }

void TSTJMBPCWUW::Load(const std::filesystem::path& GameFolder) { LoadFile(GameFolder / kMapTreeFileName); }

void TSTJMBPCWUW::LoadFile(const std::filesystem::path& Path) {
  const std::vector<uint8_t> bytes = ReadDataFile(Path);
  LoadNamingMemory(Path, bytes.size(), [&] { LoadFromBytes(bytes); });
}

void TSTJMBPCWUW::LoadFromBytes(std::span<const uint8_t> Bytes) {
  ByteReader reader(Bytes);
  CheckSignature(reader, kMapSignature);
  LoadFromStream(reader);
  // Clearing first makes a second load replace the order rather than append to it.
  Order.clear();
  // The cast to unsigned turns a negative count into a huge one, which then fails the Remaining
  // check instead of reaching reserve.
  uint32_t count = static_cast<uint32_t>(ReadBerInt(reader));
  // Every id takes at least one byte.
  if (count > reader.Remaining()) reader.Fail();
  Order.reserve(count);
  // Each id goes through Get, so an order naming a missing map raises kMapMissingError.
  for (uint32_t i = 0; i < count; ++i) Order.push_back(Get(ReadBerInt(reader)).Id);
  SelectedId = ReadBerInt(reader);
  // A read error inside the start positions gains the path step "StartPosition" and is rethrown.
  try {
    StartPosition.LoadFromStream(reader);
  } catch (EReadError& error) {
    error.AddPathStep("StartPosition");
    throw;
  }
}

std::vector<uint8_t> TSTJMBPCWUW::SaveToBytes() {
  ByteWriter writer;
  WriteBerString(writer, kMapSignature);
  SaveToStream(writer);
  WriteBerInt(writer, static_cast<int32_t>(Order.size()));
  for (int32_t id : Order) WriteBerInt(writer, id);
  WriteBerInt(writer, SelectedId);
  StartPosition.SaveToStream(writer);
  return writer.Take();
}
