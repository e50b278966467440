#pragma once
// The property every data-file fuzz target checks: whatever the reader accepts must not crash,
// and writing it must give a file that reads back; from the second writing on the file stays the
// same (the first may differ: a value such as troop 0, which a writer leaves out, reads back as
// its reset value).

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

template <class TFile>
int FuzzDataFileRoundTrip(const uint8_t* data, size_t size) {
  auto first = std::make_unique<TFile>();
  try {
    first->LoadFromBytes({data, size});
  } catch (const std::runtime_error&) {
    return 0;  // the reader's own errors: damaged data, missing maps
  }
  std::vector<uint8_t> written = first->SaveToBytes();
  for (int pass = 0; pass < 2; ++pass) {
    auto again = std::make_unique<TFile>();
    again->LoadFromBytes(written);  // a file the writer wrote must read
    std::vector<uint8_t> rewritten = again->SaveToBytes();
    if (pass == 1 && rewritten != written) std::abort();
    written = std::move(rewritten);
  }
  return 0;
}
