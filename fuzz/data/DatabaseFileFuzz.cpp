// Feeds arbitrary bytes to the database reader (see DataFileRoundTrip.h for what must hold).
#include <cstdint>

#include "DataFileRoundTrip.h"
#include "data/DataBaseObj.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzDataFileRoundTrip<TSTJMBPCWUWX>(data, size);
}
