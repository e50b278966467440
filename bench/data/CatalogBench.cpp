// Decoding and encoding a large list of records in the chunked encoding.
// Target: 150 MB/s or more on one core, each way (the bytes_per_second column).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "data/Catalog.h"

namespace {

// A record shaped like a typical database entry: a name, a dozen integers, flags, a parameter
// block and a nested list.
class TBenchSub : public TCatalogItem {
 public:
  // Both fields start at 1, the value DescribeField passes beside them.
  int32_t Level = 1, Skill = 1;
  TBenchSub() { Reset(); }
  // Maps field ids 1 and 2 to the two members; any other id describes nothing.
  void DescribeField(int Id, TCatalogVarData& V, bool) override {
    if (Id == 1) V.SetIntVar(Level, 1, "Level");
    if (Id == 2) V.SetIntVar(Skill, 1, "Skill");
  }
};

// A record with every kind of field the catalog describes: strings, integers, bytes, a fixed
// table, a variable buffer and a nested list.
class TBenchItem : public TCatalogItem {
 public:
  std::string Name, Title;
  int32_t Numbers[12] = {};
  uint8_t Flags[4] = {};
  uint8_t Table[64] = {};
  std::vector<uint8_t> Block;
  TCatalogOf<TBenchSub> Learning;
  TBenchItem() { Reset(); }
  // Ids are grouped by range: 11 to 22 map to Numbers[0..11] and 31 to 34 to Flags[0..3]. For
  // example, Id 15 gives Numbers[4]. The buffer is described with its current size.
  void DescribeField(int Id, TCatalogVarData& V, bool) override {
    if (Id == 1)
      V.SetStringVar(Name, true, "Name");
    else if (Id == 2)
      V.SetStringVar(Title, true, "Title");
    else if (Id >= 11 && Id < 23)
      V.SetIntVar(Numbers[Id - 11], 0);
    else if (Id >= 31 && Id < 35)
      V.SetByteVar(Flags[Id - 31], 0);
    else if (Id == 41)
      V.SetFixedVar(Table, sizeof Table, "Table");
    else if (Id == 42)
      V.SetBufferVar(Block, static_cast<int32_t>(Block.size()), "Block");
    else if (Id == 51)
      V.SetListVar(Learning, "Learning");
  }
};

// Each item's id is i. Numbers[k] is i * (k + 1) * 37; for example, item 2, k = 3 gives 296. Table
// bytes wrap at 256 through the cast, and Learning gets entries 1 to 4 with levels 10 to 40.
std::vector<uint8_t> MakeList(int count) {
  TCatalogOf<TBenchItem> list;
  list.SetCount(count);
  for (int i = 1; i <= count; ++i) {
    TBenchItem& item = *list.ItemById(i);
    item.Name = "Item number " + std::to_string(i);
    item.Title = "A title of some length";
    for (int k = 0; k < 12; ++k) item.Numbers[k] = i * (k + 1) * 37;
    item.Flags[1] = 1;
    for (int k = 0; k < 64; ++k) item.Table[k] = static_cast<uint8_t>(i + k);
    item.Block.assign(40, static_cast<uint8_t>(i));
    for (int k = 1; k <= 4; ++k) item.Learning.Need(k).Level = k * 10;
  }
  // The encoded list becomes the input for both benchmarks.
  ByteWriter writer;
  list.SaveToStream(writer);
  return writer.Take();
}

// Decodes into the same list on every iteration.
void BM_DecodeList(benchmark::State& state) {
  auto bytes = MakeList(20000);
  TCatalogOf<TBenchItem> list;
  for (auto _ : state) {
    // A fresh reader per iteration, so each decode starts at the first byte.
    ByteReader reader(bytes);
    list.LoadFromStream(reader);
    benchmark::DoNotOptimize(list.Count());
  }
  // Throughput counts the whole encoded size once per iteration.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodeList)->Unit(benchmark::kMillisecond);

// The list is decoded once outside the loop, so the timed encoding writes back what decoding
// produced.
void BM_EncodeList(benchmark::State& state) {
  auto bytes = MakeList(20000);
  TCatalogOf<TBenchItem> list;
  ByteReader reader(bytes);
  list.LoadFromStream(reader);
  for (auto _ : state) {
    ByteWriter writer;
    // Sized to the earlier encoding of the same list.
    writer.Reserve(bytes.size());
    list.SaveToStream(writer);
    benchmark::DoNotOptimize(writer.Size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_EncodeList)->Unit(benchmark::kMillisecond);

}  // namespace
