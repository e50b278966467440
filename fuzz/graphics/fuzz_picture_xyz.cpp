// Fuzz target: the XYZ reader with arbitrary bytes. Any failure must be one of the reader's
// errors (an exception); crashes, hangs and oversized allocations are faults.
#include <cstddef>
#include <cstdint>

#include "FuzzPicture.h"
#include "graphics/TesselXyz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    TTesselXyz xyz;
    xyz.LoadFromMemory({data, size});
    DrawIfReadable(xyz);
  } catch (const std::exception&) {
  }
  return 0;
}
