/*
 * Checks whether the game folder's TORVEL_RT.ini can be read and, when it cannot, builds a message
 * box fault that names the file and the cause. A missing file, or one that reads, gives nothing.
 */
#include "files/GameIniFault.h"

#include "platform/FileLookup.h"
#include "platform/IniFile.h"
#include "platform/SafeFile.h"

std::optional<GameFolderFault> FindGameIniFault() {
  const std::string path = platform::FindFileNoCase(GameFolder, "TORVEL_RT.ini", platform::EntryKind::Any);
  if (path.empty()) return std::nullopt;
  std::string why;
  try {
    platform::ReadRegularFile(path, platform::IniFile::MaxBytes);
    return std::nullopt;
  } catch (const platform::EFileRefused& refused) {
    // A size refusal is reworded to give the limit in whole MiB (the byte limit shifted right by
    // 20); any other refusal reason is shown as it comes.
    why = refused.Reason() == "file too large"
              ? "it is larger than " + std::to_string(platform::IniFile::MaxBytes >> 20) + " MiB"
              : refused.Reason();
  }
  return GameFolderFault{"Cannot read the game's TORVEL_RT.ini",
                         "The game's TORVEL_RT.ini (\"" + path + "\") cannot be read: " + why +
                             ". It says whether the game carries every resource itself; without it the game needs "
                             "the shared runtime package, which was not found either."};
}
