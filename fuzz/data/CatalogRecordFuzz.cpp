// Feeds arbitrary bytes to the record reader: a record with a field of every kind, whose list
// holds records of the same class so that the data may nest. Whatever reads must write and read
// back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/Catalog.h"

namespace {

class TFuzzRecord : public TCatalogItem {
 public:
  int32_t Number = 0;
  std::string Text;
  uint8_t Flag = 0;
  int32_t Fixed = 0;
  TCatalogOf<TFuzzRecord> List;
  double Ratio = 0;
  int16_t Narrow = 0;
  std::vector<uint8_t> Block;
  TFuzzRecord() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& V, bool) override {
    switch (Id) {
      case 1: V.SetIntVar(Number, 0, "Number"); break;
      case 2: V.SetStringVar(Text, true, "Text"); break;
      case 3: V.SetByteVar(Flag, 0, "Flag"); break;
      case 4: V.SetFixedVar(&Fixed, 4, "Fixed"); break;
      case 5: V.SetListVar(List, "List"); break;
      case 7: V.SetFloatVar(Ratio, 0, "Ratio"); break;
      case 8: V.SetIntVar(Narrow, 0, "Narrow"); break;
      case 9: V.SetBufferVar(Block, static_cast<int32_t>(Block.size()), "Block"); break;
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TFuzzRecord record;
  ByteReader reader({data, size});
  try {
    record.LoadFromStream(reader);
  } catch (const EReadError&) {
    return 0;
  }
  ByteWriter first;
  record.SaveToStream(first);
  TFuzzRecord again;
  ByteReader back(first.Bytes());
  again.LoadFromStream(back);
  ByteWriter second;
  again.SaveToStream(second);
  if (first.Bytes() != second.Bytes()) std::abort();
  return 0;
}
