/*
 * Finds a game's translations. The Language folder is located in the game folder without regard to
 * letter case, each of its subfolders becomes a GameLanguage, and its language.ini, when present,
 * supplies a display name and a code page. ListGameLanguages and FindGameLanguage share
 * LanguagesFolder and ReadLanguage, and both give nothing when the build lacks the PO reader.
 */
#include "files/GameLanguages.h"

#include "files/GameFiles.h"
#include "platform/CodePage.h"
#include "platform/FileLookup.h"
#include "platform/IniFile.h"
#include "platform/SafeFile.h"
#include "platform/TextCodec.h"
#include "platform/po/PoFile.h"

std::string TranslationFolder;

namespace {

constexpr const char* kLanguagesFolder = "Language";
constexpr const char* kDescription = "language.ini";

std::optional<GameLanguage> ReadLanguage(const std::string& languages, const std::string& name) {
  const std::string folder = platform::FindFileNoCase(languages, name, platform::EntryKind::Folder);
  // A translation is part of the game: a link that leads out of the game's folder is none.
  if (folder.empty() || !platform::IsInsideFolder(folder, languages)) return std::nullopt;
  // The display name starts as the folder name and code page 0 means the game's own, so a
  // translation without a description, or whose description lies outside its folder, still counts
  // with these defaults.
  GameLanguage language{name, name, 0, AddBackslash(folder)};
  const std::string description = platform::FindFileNoCase(language.folder, kDescription, platform::EntryKind::File);
  if (description.empty() || !platform::IsInsideFolder(description, language.folder)) return language;
  const platform::IniFile ini = platform::IniFile::Load(description);
  // A name that is empty or not valid UTF-8 keeps the folder name.
  if (auto shown = ini.Value("Language", "Name"); shown && !shown->empty() && IsValidUtf8(*shown))
    language.displayName = *shown;
  if (auto codePage = ini.Integer("Language", "CodePage")) {
    // A code page the player cannot draw drops the whole translation, not just the setting.
    if (!platform::IsSupportedCodePage(*codePage)) return std::nullopt;
    language.codePage = *codePage;
  }
  return language;
}

std::string LanguagesFolder(const std::string& gameFolder) {
  const std::string folder =
      platform::FindFileNoCase(AddBackslash(gameFolder), kLanguagesFolder, platform::EntryKind::Folder);
  return !folder.empty() && platform::IsInsideFolder(folder, gameFolder) ? folder : std::string();
}

}  // namespace

std::vector<GameLanguage> ListGameLanguages(const std::string& gameFolder) {
  std::vector<GameLanguage> languages;
  // A build without the PO reader (the web page) plays every game in its own language.
  if (!platform::PoFilesSupported()) return languages;
  const std::string folder = LanguagesFolder(gameFolder);
  if (folder.empty()) return languages;
  for (const std::string& name : platform::ListFolderEntries(folder, platform::EntryKind::Folder))
    if (auto language = ReadLanguage(AddBackslash(folder), name)) languages.push_back(std::move(*language));
  return languages;
}

std::optional<GameLanguage> FindGameLanguage(const std::string& gameFolder, const std::string& name) {
  // An empty name, one that IsSafeRelativeName rejects, or one holding a separator is refused
  // before any lookup, so a name can only pick a direct subfolder of Language.
  if (name.empty() || !platform::IsSafeRelativeName(name) || name.find_first_of("/\\") != std::string::npos)
    return std::nullopt;
  if (!platform::PoFilesSupported()) return std::nullopt;
  const std::string folder = LanguagesFolder(gameFolder);
  if (folder.empty()) return std::nullopt;
  const std::string found = platform::FindFileNoCase(AddBackslash(folder), name, platform::EntryKind::Folder);
  if (found.empty()) return std::nullopt;
  // Keeps the spelling found on disk, so asking for "FR" when the folder is "fr" yields folderName
  // "fr".
  const std::string onDisk = found.substr(found.find_last_of('/') + 1);
  return ReadLanguage(AddBackslash(folder), onDisk);
}
