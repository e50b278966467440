#pragma once
// SaveFile: where save slots live and how a slot is replaced without ever losing the old one.
//
// A save is written to a temporary file in the slot's own folder, flushed to the disk and only
// then renamed over the slot, so a crash, a kill or a full disk during a save leaves the previous
// slot exactly as it was.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>

#include "platform/DurableFile.h"

// The number of save slots (1 to 15).
inline constexpr int kSaveSlotCount = 15;

// A save that could not be written; the message names the file and the reason. The old slot is
// untouched when this is raised.
class ESaveFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The file name of a slot: "Save%.2d.lsd" (slot 3 is "Save03.lsd").
std::string SaveFileName(int Slot);

// The folder saves go to, ending in '/': the game folder, or, when `ReadOnly`, the player's own
// folder followed by the game folder's name. Only named: looking for saves creates nothing.
std::string SaveFolder(const std::string& GameFolder, const std::string& GameFolderName, bool ReadOnly);
// Creates the save folder with its missing parents, when a save is about to be written into it;
// raises ESaveFailed when it cannot be.
void CreateSaveFolder(const std::string& Folder);

// Removes from `Folder` the temporary files that a save cut short by a kill or a crash left
// behind: regular files named like a slot followed by a dot and six letters or digits
// ("Save03.lsd.a1B2c3"), as WriteFileSafely names them. Nothing else is touched; a file that
// cannot be removed is left.
void RemoveStaleSaveTemporaries(const std::string& Folder);

// Keeps the damaged file at `Path`, a slot about to be saved over, beside it under the first free
// name of "<Path>.damaged", "<Path>.damaged2" ... "<Path>.damaged99", and returns that path.
// A hard link where the file system has them (the slot itself stays until the new save replaces
// it), else a copy of a regular file. Raises ESaveFailed when it cannot be kept; nothing has
// changed then.
std::string KeepDamagedSave(const std::string& Path);

// Writes some bytes to an open file descriptor (see platform::TWriteCall); tests pass one that
// fails part-way.
using TSaveWriteCall = platform::TWriteCall;

// Replaces the file `Path` with `Bytes`: a temporary file beside it is written, flushed to the
// disk and renamed over `Path`. Raises ESaveFailed on any failure; `Path` then still holds its
// old content (or still does not exist) and no temporary file is left behind.
void WriteFileSafely(const std::string& Path, std::span<const uint8_t> Bytes, const TSaveWriteCall& Write = {});
