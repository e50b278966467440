#pragma once
// Encoding a record or list into bytes and reading it back, for the data tests.

#include <cstdint>
#include <optional>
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

// The payload of chunk `Id` in one encoded record, or nothing when the chunk is absent.
inline std::optional<Bytes> Chunk(const Bytes& Encoded, int Id) {
  ByteReader reader(Encoded);
  for (int32_t id; (id = ReadBerInt(reader)) != 0;) {
    auto payload = reader.Take(static_cast<uint32_t>(ReadBerInt(reader)));
    if (id == Id) return Bytes(payload.begin(), payload.end());
  }
  return std::nullopt;
}
