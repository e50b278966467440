// Feeds arbitrary bytes to the map unit reader (see DataFileRoundTrip.h for what must hold).
#include <cstdint>

#include "DataFileRoundTrip.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzDataFileRoundTrip<TLcfMap>(data, size);
}
