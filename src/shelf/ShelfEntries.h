#pragma once
// The games the shelf lists: the game folders and zip archives of the games folders, and the
// bundled demo. A games folder is outside input: it may hold thousands of entries or broken
// games, so a scan looks at a bounded number of entries and lists a bounded number of games. A
// folder without a database is no game and left out; a game that looks broken (shelf/ShelfJudge.h)
// and an archive that cannot be opened are listed with what is wrong, never stopping the scan.

#include <cstddef>
#include <string>
#include <vector>

enum class ShelfEntryKind { Folder, Archive, Demo };

struct ShelfEntry {
  std::string path;   // the game folder (ending in '/') or the archive file
  std::string title;  // UTF-8: the game's title, else the folder's or archive's name
  ShelfEntryKind kind = ShelfEntryKind::Folder;
  // The title as the game's ini file holds it, in the game's code page (empty: no title), and
  // that code page: the ini file's key, the player's choice for the game, else detection. The
  // shelf draws these bytes with the code page's font; `title` is their UTF-8 form, converted
  // once.
  std::string titleBytes;
  int codePage = 932;
  // Empty when the game looks sound; else what keeps it from starting, in a few words.
  std::string problem;
  // The names of the game's translations (files/GameLanguages.h), UTF-8, in their folders' order.
  std::vector<std::string> languages;
};

// How much of a games folder is looked at: entries of the folder listing, games listed.
inline constexpr size_t MaxShelfScannedEntries = 4096;
inline constexpr size_t MaxShelfGames = 500;

// The games of one games folder, in the byte order of their file names: every folder holding a
// game database and every ".zip" file (any letter case), each judged; an archive is mounted
// only while its title is read (files/GameArchive.h). Nothing when the folder does not exist
// or cannot be read. Looks at most at the first `maxScanned` entries by name and lists at most
// `maxGames`; a folder cut short is named on standard error with what was left out.
std::vector<ShelfEntry> ScanGamesFolder(const std::string& folder, size_t maxScanned = MaxShelfScannedEntries,
                                        size_t maxGames = MaxShelfGames);

// The shelf: the games of each folder in `gamesFolders` (the first ones first, a folder named
// twice looked at once), then the demo when `demoFolder` holds a game; at most MaxShelfGames.
std::vector<ShelfEntry> BuildShelf(const std::vector<std::string>& gamesFolders, const std::string& demoFolder);

// The title of the game in `folder`: GameTitle in its TORVEL_RT.ini (any letter case), in the
// game's code page (above); `fallback` (UTF-8) when there is none.
ShelfEntry ReadShelfTitle(const std::string& folder, const std::string& fallback);
// The code page of the game in `folder` for its title `titleBytes`: 932 for a title of ASCII
// alone (which reads the same in every code page), else as ShelfEntry says.
int ShelfCodePage(const std::string& folder, const std::string& titleBytes);
// Reads the entry's title again (after the player chose its code page).
void RereadShelfTitle(ShelfEntry& entry);
// The key of the entry's game among the player's settings (files/GameFiles.h, GameSettingsKey).
std::string ShelfSettingsKey(const ShelfEntry& entry);

// The entry's languages as one line: "Français, Deutsch".
std::string JoinedLanguages(const ShelfEntry& entry);
