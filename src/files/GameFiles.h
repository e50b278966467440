#pragma once
// The game folder, the runtime package, the ini files and the one routine through which every
// resource file (pictures, music, sounds, movies) is found.
//
// Paths use '/' and folders end in '/'. File names from data are Shift-JIS or UTF-8 bytes
// without an extension; they are looked up without regard to letter case and never leave their
// folder: a name with a ".." component, or an absolute one, is not looked up at all.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/SafeFile.h"

// Folder of the game, ending in '/'.
extern std::string GameFolder;
// Last component of GameFolder, without any separator.
extern std::string GameFolderName;
// The path of the game's "program file", which names its ini file: TORVEL_RT in the game
// folder, unless the player program itself sits in the game folder under another name.
extern std::string ProgramFile;

using TExtList = std::vector<std::string>;
extern const TExtList ImageExts;  // "bmp", "png", "xyz"
extern const TExtList MusicExts;  // "mid", "wav", "mp3"
extern const TExtList SoundExts;  // "wav"
extern const TExtList MovieExts;  // "avi", "mpg"

// Sets GameFolder, GameFolderName and ProgramFile for a game folder and the player's own path.
void SetGameFolder(const std::string& folder, const std::string& exePath);

// What keeps a folder from being a game folder: a message box's title and text.
struct GameFolderFault {
  std::string title, text;
};
// Nothing when `folder` holds a game (its database TORVEL_RT.ldb and its map tree TORVEL_RT.lmt,
// in any letter case); else what is wrong: no such folder, not a folder, or no game in it,
// naming the missing files.
std::optional<GameFolderFault> FindGameFolderFault(const std::string& folder);

// "FullPackageFlag" of section "TORVEL_RT" in GameFolder + "TORVEL_RT.ini": non-zero is true
// (decimal, or hexadecimal with a "0x" prefix); false when the file or the key is missing.
bool ReadFullPackageFlag();
// "GameTitle" of section "TORVEL_RT" in the ini file named after the program file; "Untitled"
// when missing.
std::string ReadGameTitle();
// Reads an ini value the way the game's ini files are read (platform/IniFile.h); `fallback` when
// the file, section or key is missing, or for an integer, when the text is not a number that
// fits in 32 bits. Section and key ignore letter case.
int ReadIniInteger(const std::string& path, const std::string& section, const std::string& key, int fallback);
std::string ReadIniString(const std::string& path, const std::string& section, const std::string& key,
                          const std::string& fallback);

// The runtime package folder ending in '/', or empty when there is none. Read from the user's
// settings on every call; when unset and a folder "RTP" (in any letter case) sits in the game
// folder, or else beside the program, that folder is stored as the setting and used.
std::string GetRuntimePackagePath();
// The same, looking for the "RTP" folder beside `exeFolder` instead of beside the program.
std::string GetRuntimePackagePath(const std::string& exeFolder);
void SetRuntimePackagePath(const std::string& path);
// True when the runtime package is not needed (FullPackageFlag) or its folder exists.
bool RuntimePackageAvailable();
// The message shown when the runtime package is missing.
std::string RuntimePackageMissingMessage();

// The resource lookup: every extension in the played translation's `folder` (GameLanguages.h),
// then in the game folder's `folder`, then every extension in
// the runtime package's; only regular files that lie inside that folder once links are followed
// match. Returns the path found, or the empty string
// when the name is empty, is refused (absolute, or with a ".." component) or is found nowhere:
// a name that is not found never comes back as a path to open.
std::string FindResourceFile(const std::string& name, const std::string& folder, const TExtList& exts);

// The same lookup in one game folder alone, that of a game other than the running one (the
// shelf reads each game's title picture): no runtime package, the same refusals.
std::string FindResourceFileInGame(const std::string& gameFolder, const std::string& name, const std::string& folder,
                                   const TExtList& exts);

// Raised when a resource that the game names is refused or found nowhere; the message names it.
class EResourceNotFound : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The one way a resource file is opened: finds `name` with FindResourceFile and reads the whole
// file. Raises EResourceNotFound for an empty, refused or missing name, and
// platform::EFileRefused for a file that lies outside the game folder and the runtime package
// once links are followed, is no regular file, or is larger than `maxBytes`.
std::vector<uint8_t> ReadResourceFile(const std::string& name, const std::string& folder, const TExtList& exts,
                                      size_t maxBytes = platform::MaxResourceBytes);
// Reads a path that FindResourceFile returned, under the rules of ReadResourceFile.
std::vector<uint8_t> ReadFoundResource(const std::string& path, size_t maxBytes = platform::MaxResourceBytes);
// True when `path`, with links followed, lies inside the game folder or the runtime package.
bool IsResourcePath(const std::string& path);

// A data file of the game folder ("TORVEL_RT.ldb", "Map0001.lmu" ...), found without regard to
// letter case; the exact name in the game folder when there is no such file.
std::string GameDataFile(const std::string& name);

// The bytes of the map file of `mapId` ("Map0001.lmu") in `gameFolder`, found without regard
// to letter case; nothing when it is missing or refused. For code-page detection, which passes
// over a map it cannot read.
std::optional<std::vector<uint8_t>> ReadMapFileIfAny(const std::string& gameFolder, int mapId);

// The key of the player's own settings for the game in `gameFolder` (the code page chosen for it):
// a hash of its database and map tree, so that two copies of one game share their settings
// wherever they lie. Empty when neither file can be read.
std::string GameSettingsKey(const std::string& gameFolder);

// True when the file starts with the four characters "RIFF"; every error gives false.
bool IsRiffFile(const std::string& path);
// Folder of the player program, ending in '/'.
std::string GetExeFolder();
std::string GetTempFolder();
// The user's own data folder for the player, ending in '/': $XDG_DATA_HOME/torvel/ (by default
// ~/.local/share/torvel/). Saves go there when the game folder cannot be written.
std::string GetPersonalFolder();
// Appends '/' unless the path already ends in a separator.
std::string AddBackslash(const std::string& path);
// Lo if Value < Lo; otherwise Hi if Value > Hi; otherwise Value (the Lo test wins).
int Clamp(int value, int lo, int hi);
// True for "A" to "Z" and "a" to "z" only.
bool IsAlpha(char c);
