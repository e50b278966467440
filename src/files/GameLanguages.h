#pragma once
// GameLanguages: the translations that sit beside a game, each a folder Language/<name>/ of the
// game folder holding a description (language.ini) and gettext PO files:
//
//   [Language]
//   Name=Français      the name the shelf and the settings scene show (UTF-8)
//   CodePage=1252      the code page its texts are drawn in, when the game's own lacks their
//                      letters (a French translation of a Japanese game); else the game's own
//
// A translation may also hold resource folders (Language/fr/Picture/Title.png): while it is
// played, the resource lookup looks there before the game's own folders.

#include <optional>
#include <string>
#include <vector>

// What --language and the settings take for the game's own language.
inline constexpr const char* kOriginalLanguage = "original";

struct GameLanguage {
  std::string folderName;   // the folder's name as it is on disk, which --language names
  std::string displayName;  // from the description; the folder's name when it gives none
  int codePage = 0;         // 0: the game's own
  std::string folder;       // the folder's path, ending in '/'
};

// The translations of the game in `gameFolder`, in byte order of their folder names. A folder
// whose description names a code page the player does not read is left out; a build without
// the PO reader (the web page) lists none.
std::vector<GameLanguage> ListGameLanguages(const std::string& gameFolder);
// The translation named `name` (its folder name, without regard to letter case), or nothing.
std::optional<GameLanguage> FindGameLanguage(const std::string& gameFolder, const std::string& name);

// The folder of the translation being played, ending in '/'; empty when the game plays in its
// own language. FindResourceFile looks there first.
extern std::string TranslationFolder;
