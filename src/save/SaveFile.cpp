/*
 * Names the save folder and the slot files, creates the folder, sweeps leftover temporaries, keeps
 * a damaged slot beside itself and replaces a slot through the platform's durable replace. Every
 * failure leaves through Fail as an ESaveFailed whose message names the path and the reason.
 * KeepDamagedSave has to run before WriteFileSafely replaces the slot, since the kept link or copy
 * must hold the old content.
 */
#include "save/SaveFile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "files/GameFiles.h"
#include "platform/DurableFile.h"

namespace {

[[noreturn]] void Fail(const std::string& Path, const std::string& Reason) {
  throw ESaveFailed("Cannot save the game to \"" + Path + "\": " + Reason + ".");
}

// "SaveNN.lsd." followed by six letters or digits.
bool IsSaveTemporaryName(const std::string& Name) {
  constexpr size_t kSlotNameSize = 10;  // "Save03.lsd"
  constexpr size_t kSuffixSize = 6;
  // The name must be exactly 17 characters, 10 for the slot name, one dot and 6 for the suffix, as
  // in "Save03.lsd.a1B2c3".
  if (Name.size() != kSlotNameSize + 1 + kSuffixSize) return false;
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  auto alnum = [&](char c) { return digit(c) || IsAlpha(c); };
  // Any two digits pass, so "Save00" or "Save99" names match too, not only slots 1 to 15.
  if (Name.compare(0, 4, "Save") != 0 || !digit(Name[4]) || !digit(Name[5]) || Name.compare(6, 5, ".lsd.") != 0)
    return false;
  return std::all_of(Name.begin() + kSlotNameSize + 1, Name.end(), alnum);
}

}  // namespace

std::string SaveFileName(int Slot) {
  char name[32];
  // %.2d pads to at least two digits: slot 3 gives "Save03.lsd", slot 123 gives "Save123.lsd".
  std::snprintf(name, sizeof name, "Save%.2d.lsd", Slot);
  return name;
}

std::string SaveFolder(const std::string& GameFolder, const std::string& GameFolderName, bool ReadOnly) {
  std::string folder = GameFolder;
  if (ReadOnly) folder = GetPersonalFolder() + GameFolderName;
  // An empty folder stays empty, so the slot path is then the bare file name.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

void CreateSaveFolder(const std::string& Folder) {
  std::error_code error;
  std::filesystem::create_directories(Folder, error);
  if (error) Fail(Folder, error.message());
}

void RemoveStaleSaveTemporaries(const std::string& Folder) {
  namespace fs = std::filesystem;
  std::error_code error;
  // The walk stops quietly at the first error, including a folder that cannot be opened; nothing
  // is raised.
  for (fs::directory_iterator it(Folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code ignored;
    if (IsSaveTemporaryName(it->path().filename().string()) &&
        it->symlink_status(ignored).type() == fs::file_type::regular)
      fs::remove(it->path(), ignored);
  }
}

std::string KeepDamagedSave(const std::string& Path) {
  namespace fs = std::filesystem;
  constexpr int kMaxKeptCopies = 99;
  std::error_code error;
  const bool regular = fs::symlink_status(Path, error).type() == fs::file_type::regular;
  for (int copy = 1; copy <= kMaxKeptCopies; ++copy) {
    const std::string kept = Path + ".damaged" + (copy > 1 ? std::to_string(copy) : "");
    std::error_code present;
    // Any existing entry, even a dangling link, takes its name and the next number is tried.
    if (fs::symlink_status(kept, present).type() != fs::file_type::not_found) continue;
    fs::create_hard_link(Path, kept, error);
    // The copy is tried only for a regular file; for anything else the link's error is raised.
    if (error && regular) {
      error.clear();
      fs::copy_file(Path, kept, fs::copy_options::none, error);
      // A copy cut short is no copy.
      std::error_code ignored;
      if (error) fs::remove(kept, ignored);
    }
    if (error) Fail(Path, "the damaged save there cannot be kept as \"" + kept + "\": " + error.message());
    return kept;
  }
  // Reached only when all 99 names are taken.
  Fail(Path,
       "the damaged save there cannot be kept: " + std::to_string(kMaxKeptCopies) + " damaged copies are kept already");
}

void WriteFileSafely(const std::string& Path, std::span<const uint8_t> Bytes, const TSaveWriteCall& Write) {
  try {
    platform::ReplaceFileDurably(Path, Bytes, Write);
  } catch (const platform::EDurableWriteFailed& error) {
    Fail(Path, error.what());
  }
}
