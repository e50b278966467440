/*
 * Names save slots, finds or creates the folder that saves go to, and writes files through the
 * platform's durable replace; each failure becomes an ESaveFailed whose message names the path and
 * the reason.
 */
#include "startup/SaveFile.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/DurableFile.h"
#include "startup/GameFiles.h"

namespace {

[[noreturn]] void Fail(const std::string& Path, const std::string& Reason) {
  throw ESaveFailed("Cannot save the game to \"" + Path + "\": " + Reason + ".");
}

}  // namespace

std::string SaveFileName(int Slot) {
  char name[32];
  // "%.2d" pads to at least two digits: slot 3 gives "Save03.lsd", slot 12 "Save12.lsd".
  std::snprintf(name, sizeof name, "Save%.2d.lsd", Slot);
  return name;
}

std::string SaveFolder(const std::string& GameFolder, const std::string& GameFolderName, bool ReadOnly) {
  std::string folder = GameFolder;
  // A read-only game folder sends saves to the personal folder joined with the game folder's name.
  if (ReadOnly) folder = GetPersonalFolder() + GameFolderName;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) Fail(folder, error.message());
  return folder;
}

void WriteFileSafely(const std::string& Path, std::span<const uint8_t> Bytes, const TSaveWriteCall& Write) {
  try {
    platform::ReplaceFileDurably(Path, Bytes, Write);
  } catch (const platform::EDurableWriteFailed& error) {
    Fail(Path, error.what());
  }
}
