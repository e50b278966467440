#pragma once
// Old zip tools wrote names in the game's code page (Shift-JIS) and still set the flag that marks
// a name as UTF-8. libzip refuses such an archive whole, at open. These are the places of those
// flags in an archive, so that the archive can be read with them cleared: each such name is then
// taken as the bytes stored, like any other name that is not marked UTF-8.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace platform {

// Reads up to `count` bytes at `offset` of the archive into `into`; returns how many it read.
using ArchiveReader = std::function<size_t(uint64_t offset, uint8_t* into, size_t count)>;

// The offsets of the flag bytes to clear (the second byte of each flags field, in the central
// directory and in the member's own header) for every member marked UTF-8 whose name or comment
// is no UTF-8, in ascending order. An archive whose directory cannot be found or walked gives
// none: libzip then says what is wrong with it. Reads the directory once (`archiveSize` bytes at
// most, in pieces), and keeps two offsets for each such member.
std::vector<uint64_t> FindFalseUtf8Flags(uint64_t archiveSize, const ArchiveReader& read);

// Clears the UTF-8 flag in the bytes `bytes`, read from offset `at` of the archive, at every
// offset of `flags` (as FindFalseUtf8Flags gives them) that lies in them.
void ClearFalseUtf8Flags(std::span<uint8_t> bytes, uint64_t at, const std::vector<uint64_t>& flags);

}  // namespace platform
