#pragma once
// Memory that a data file's records cannot have, named: the game's "Insufficient memory." with
// the file and the cause, where a bare std::bad_alloc would name neither.

#include <cstddef>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>

// Raised when the records of a data file did not fit in memory.
class EDataFileOutOfMemory : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the data file `path` of `size` bytes with `load`; memory it cannot have raises
// EDataFileOutOfMemory ("Insufficient memory. The file "PATH" (N bytes) could not be read: ...").
template <typename Load>
void LoadNamingMemory(const std::filesystem::path& path, size_t size, Load load) {
  try {
    load();
  } catch (const std::bad_alloc&) {
    throw EDataFileOutOfMemory("Insufficient memory. The file \"" + path.string() + "\" (" + std::to_string(size) +
                               " bytes) could not be read: the system gave no more memory for its records.");
  }
}
