#pragma once
// Encoding a record or list into bytes and reading it back, for the data tests.

#include <cstdint>
#include <vector>

#include "data/Catalog.h"

using Bytes = std::vector<uint8_t>;

template <class Object>
Bytes Encode(Object& object) {
  ByteWriter writer;
  object.SaveToStream(writer);
  return writer.Take();
}

template <class Object>
void Decode(Object& object, const Bytes& bytes) {
  ByteReader reader(bytes);
  object.LoadFromStream(reader);
}
