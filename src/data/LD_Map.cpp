/*
 * Converts between tile ids and tile kinds, keeps tile layers with resizing and wrapped reads, and
 * reads and writes a map unit. DescribeField binds chunk ids to fields; the two layer chunks are
 * read as raw bytes into buffers, and flags record whether the data held them. AfterLoad checks
 * the map size, copies those bytes into the layers and sets looping from ScrollType. BeforeSave
 * does the reverse, packing each layer at the map's size back into its buffer. LoadMap resets the
 * map before reading, so no flag or field from the previous map leaks in.
 */
#include "data/LD_Map.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "data/DataBaseObj.h"
#include "data/DataFileMemory.h"
#include "data/LD_MapTree.h"
#include "platform/FileLookup.h"

TLcfMap* CurrentMap = nullptr;

// Each band gives its kind: 2500 gives 2, 3050 gives 4, 4120 gives 120 / 50 + 6 = 8, and 5003
// gives 21, so each plain tile is a kind of its own.
int TileKind(int Id) {
  if (Id < 0) return -1;
  if (Id < 3000) return Id / 1000;
  if (Id < 4000) return (Id - 3000) / 50 + 3;
  if (Id > 4999) return Id - 4982;
  return (Id - 4000) / 50 + 6;
}

// Returns the first id of a kind, matching TileKind's bands: kind 4 gives 4 * 50 + 2850 = 3050,
// kind 8 gives 4100, kind 21 gives 5003.
int KindTile(int Kind) {
  if (Kind < 3) return Kind * 1000;
  if (Kind < 6) return Kind * 50 + 2850;
  if (Kind > 17) return Kind + 4982;
  return Kind * 50 + 3700;
}

// --- Layers ---------------------------------------------------------------------------------

void TLcfMapLayer::Reset() {
  Width = 20;
  Height = 15;
  Cells.assign(static_cast<size_t>(Width * Height), EmptyTile);
}

void TLcfMapLayer::Resize(int W, int H) {
  // Negative sizes clamp to 0, which leaves a layer with no cells.
  W = std::max(W, 0);
  H = std::max(H, 0);
  std::vector<uint16_t> cells(static_cast<size_t>(W) * static_cast<size_t>(H), EmptyTile);
  // Only the overlap is copied: going from 20 x 15 to 10 x 20 copies 10 x 15 cells, and rows 15 to
  // 19 keep EmptyTile.
  for (int y = 0; y < std::min(H, Height); ++y) {
    for (int x = 0; x < std::min(W, Width); ++x)
      cells[static_cast<size_t>(x + y * W)] = Cells[static_cast<size_t>(x + y * Width)];
  }
  // Width and Height change only after the copy, because the loop reads old cells with the old
  // Width.
  Cells = std::move(cells);
  Width = W;
  Height = H;
}

namespace {
// Wraps a coordinate into 0 .. size - 1 on an axis that loops.
int Wrap(int value, int size, bool loops) {
  if (!loops || size <= 0) return value;
  // The % operator keeps the dividend's sign, hence the correction: with size 20, -1 becomes 19
  // and 21 becomes 1.
  value %= size;
  return value < 0 ? value + size : value;
}
}  // namespace

int TLcfMapLayer::GetCell(int X, int Y) const {
  // On a looping axis (-1, 0) reads as (Width - 1, 0); on other axes the coordinate is unchanged
  // and the bounds check gives -1.
  X = Wrap(X, Width, LoopX);
  Y = Wrap(Y, Height, LoopY);
  if (X < 0 || Y < 0 || X >= Width || Y >= Height) return -1;
  return Cells[static_cast<size_t>(X + Y * Width)];
}

void TLcfMapLayer::SetCell(int X, int Y, int Tile) {
  // Unlike GetCell there is no wrapping, so on a looping layer a coordinate outside is ignored.
  if (X < 0 || Y < 0 || X >= Width || Y >= Height) return;
  Cells[static_cast<size_t>(X + Y * Width)] = static_cast<uint16_t>(Tile);
}

// --- Map units ------------------------------------------------------------------------------

TLcfMap::TLcfMap() { Reset(); }

// Each case binds one chunk id to a field, with its default and, where given, a name; ids not
// listed get no binding here.
void TLcfMap::DescribeField(int Id, TCatalogVarData& V, bool Reading) {
  switch (Id) {
    case 1: V.SetIntVar(ChipSetId, 1, "ChipSetId"); break;
    case 2: V.SetIntVar(Width, 20, "Width"); break;
    case 3: V.SetIntVar(Height, 15, "Height"); break;
    case 11: V.SetFixedVar(&ScrollType, 1, "ScrollType"); break;
    case 31: V.SetByteVar(PanoramaUsed, 0, "PanoramaUsed"); break;
    case 32: V.SetStringVar(PanoramaName, true, "PanoramaName"); break;
    case 33: V.SetByteVar(PanoramaLoopX, 0, "PanoramaLoopX"); break;
    case 34: V.SetByteVar(PanoramaLoopY, 0, "PanoramaLoopY"); break;
    case 35: V.SetByteVar(PanoramaAutoX, 0, "PanoramaAutoX"); break;
    case 36: V.SetIntVar(PanoramaSpeedX, 0, "PanoramaSpeedX"); break;
    case 37: V.SetByteVar(PanoramaAutoY, 0, "PanoramaAutoY"); break;
    case 38: V.SetIntVar(PanoramaSpeedY, 0, "PanoramaSpeedY"); break;
    case 40: V.SetByteVar(Generate, 0, "Generate"); break;
    case 41: V.SetIntVar(GeneratorMode, 0, "GeneratorMode"); break;
    case 42: V.SetByteVar(Unused42, 0); break;
    case 43: V.SetIntVar(Unused43, 0); break;
    case 44: V.SetIntVar(Unused44, 0); break;
    case 45: V.SetIntVar(Unused45, 0); break;
    case 46: V.SetIntVar(Unused46, 0); break;
    case 47: V.SetIntVar(Unused47, 0); break;
    case 48: V.SetIntVar(GeneratorWide, 0, "GeneratorWide"); break;
    case 49: V.SetIntVar(GeneratorSizeX, 4, "GeneratorSizeX"); break;
    case 50: V.SetIntVar(GeneratorSizeY, 1, "GeneratorSizeY"); break;  // reset to 2, omitted only at 1
    case 51: V.SetByteVar(GeneratorBorder, 1, "GeneratorBorder"); break;
    case 52: V.SetByteVar(GeneratorTallWalls, 1, "GeneratorTallWalls"); break;
    case 53: V.SetByteVar(GeneratorFloorB, 1, "GeneratorFloorB"); break;
    case 54: V.SetByteVar(GeneratorFloorC, 1, "GeneratorFloorC"); break;
    case 55: V.SetByteVar(GeneratorObjectB, 1, "GeneratorObjectB"); break;
    case 56: V.SetByteVar(GeneratorObjectC, 1, "GeneratorObjectC"); break;
    case 60: V.SetFixedVar(Unused60, sizeof Unused60); break;
    case 61: V.SetFixedVar(Unused61, sizeof Unused61); break;
    case 62: V.SetFixedVar(GeneratorTiles, sizeof GeneratorTiles, "GeneratorTiles", FieldShape::UInt16Array); break;
    // A layer chunk asked for while reading is one the data holds, even when it has no bytes.
    case 71:
      // The flag is only raised here, never lowered, so a chunk seen during a read stays marked
      // until AfterLoad or Reset clears it.
      lowerChunkRead_ = lowerChunkRead_ || Reading;
      // The buffer is bound at its current size, which BeforeSave sets to two bytes per cell
      // before a write.
      V.SetBufferVar(lowerBytes_, static_cast<int32_t>(lowerBytes_.size()), "LowerLayer", FieldShape::UInt16Array);
      break;
    case 72:
      upperChunkRead_ = upperChunkRead_ || Reading;
      V.SetBufferVar(upperBytes_, static_cast<int32_t>(upperBytes_.size()), "UpperLayer", FieldShape::UInt16Array);
      break;
    case 81: V.SetListVar(Events, "Events"); break;
    case 91: V.SetIntVar(SaveCount, 0, "SaveCount"); break;
  }
}

void TLcfMap::Reset() {
  // Chunks 60 to 62 are not reset: a map that lacks them keeps what the last map held.
  auto unused60 = std::to_array(Unused60);
  auto unused61 = std::to_array(Unused61);
  auto generatorTiles = std::to_array(GeneratorTiles);
  TLcfBaseMapUnit::Reset();
  std::copy(unused60.begin(), unused60.end(), Unused60);
  std::copy(unused61.begin(), unused61.end(), Unused61);
  std::copy(generatorTiles.begin(), generatorTiles.end(), GeneratorTiles);
  // Cleared so that a flag left by an earlier, partly read map cannot make AfterLoad take a stale
  // buffer.
  lowerChunkRead_ = upperChunkRead_ = false;
  // A fresh map holds 2, although the chunk's default is 1.
  GeneratorSizeY = 2;
  Lower.Reset();
  Upper.Reset();
  // The layers' own Reset leaves looping alone, so it is cleared here; AfterLoad sets it again
  // from ScrollType.
  Lower.LoopX = Lower.LoopY = Upper.LoopX = Upper.LoopY = false;
  Modified = false;
}

void TLcfMap::TakeLayer(std::vector<uint8_t>& bytes, bool chunkRead, TLcfMapLayer& layer) {
  if (!chunkRead) return;  // no layer chunk: the layer keeps its reset state
  // The layer takes the map's size; a chunk of another size (none at all included) leaves
  // every cell empty.
  layer.Width = Width;
  layer.Height = Height;
  layer.Cells.assign(static_cast<size_t>(Width) * static_cast<size_t>(Height), layer.EmptyTile);
  // A 20 x 15 map needs exactly 600 bytes; 598 bytes, or none at all, leave all 300 cells empty.
  if (!bytes.empty() && bytes.size() == layer.Cells.size() * 2)
    std::memcpy(layer.Cells.data(), bytes.data(), bytes.size());
  // The buffer is emptied and its memory released, so the cells live only in the layer until
  // BeforeSave rebuilds the bytes.
  bytes.clear();
  bytes.shrink_to_fit();
}

void TLcfMap::AfterLoad() {
  // A size no map has is damaged data; refusing it here keeps layers from growing past what
  // the file justifies, now or when the map is written.
  if (Width < 0 || Height < 0 || Width > kMaxMapSide || Height > kMaxMapSide ||
      static_cast<int64_t>(Width) * Height > kMaxMapCells)
    throw EReadError(kMapSizeError, 0);
  // Layers are taken only after the size check, because TakeLayer sizes them by Width and Height.
  TakeLayer(lowerBytes_, lowerChunkRead_, Lower);
  TakeLayer(upperBytes_, upperChunkRead_, Upper);
  // Cleared so that a later AfterLoad without a new read takes no layer again.
  lowerChunkRead_ = upperChunkRead_ = false;
  // ScrollType 3 loops both axes, 1 only Y and 2 only X; any other value, 0 included, loops
  // neither.
  bool loopY = ScrollType == 1 || ScrollType == 3;
  bool loopX = ScrollType == 2 || ScrollType == 3;
  Lower.LoopX = Upper.LoopX = loopX;
  Lower.LoopY = Upper.LoopY = loopY;
}

void TLcfMap::BeforeSave() {
  // The layer is copied before resizing, so a layer of another size is written padded or cut while
  // the live layer stays as it is.
  auto put = [this](const TLcfMapLayer& layer, std::vector<uint8_t>& bytes) {
    TLcfMapLayer sized = layer;
    if (sized.Width != Width || sized.Height != Height) sized.Resize(Width, Height);
    bytes.resize(sized.Cells.size() * 2);
    // The emptiness check keeps memcpy away from the data pointer of a map with no cells.
    if (!bytes.empty()) std::memcpy(bytes.data(), sized.Cells.data(), bytes.size());
  };
  put(Lower, lowerBytes_);
  put(Upper, upperBytes_);
}

std::string TLcfMap::FileName(int Id) {
  char name[32];
  // %.4d pads to at least four digits: map 7 gives Map0007.lmu and 12345 gives Map12345.lmu; 32
  // bytes hold any int.
  std::snprintf(name, sizeof name, "Map%.4d.lmu", Id);
  return name;
}

void TLcfMap::LoadFromBytes(std::span<const uint8_t> Bytes) {
  ByteReader reader(Bytes);
  // The signature is checked before any chunk is read.
  CheckSignature(reader, kMapSignature);
  LoadFromStream(reader);
}

void TLcfMap::LoadFile(const std::filesystem::path& Path) {
  const std::vector<uint8_t> bytes = ReadDataFile(Path);
  LoadNamingMemory(Path, bytes.size(), [&] { LoadFromBytes(bytes); });
}

void TLcfMap::LoadMap(const std::filesystem::path& GameFolder, int Id) {
  // Resetting first means fields the file omits take their defaults rather than the previous map's
  // values, apart from chunks 60 to 62.
  Reset();
  // Games name their units in any letter case; a unit that is missing is reported under the
  // name it should have.
  std::string name = FileName(Id);
  std::string found = platform::FindFileNoCase(GameFolder.string(), name);
  LoadFile(found.empty() ? GameFolder / name : std::filesystem::path(found));
  // Checked only when a tileset table exists.
  if (LcfChipSet && !LcfChipSet->ItemById(ChipSetId)) ChipSetId = 1;
  // The id is set after loading, so nothing the load resets can undo it.
  SetId(Id);
}

std::vector<uint8_t> TLcfMap::SaveToBytes() {
  ByteWriter writer;
  // Writes the same signature that LoadFromBytes checks, then the record.
  WriteBerString(writer, kMapSignature);
  SaveToStream(writer);
  return writer.Take();
}
