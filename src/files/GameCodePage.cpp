/*
 * Picks the code page the running game's texts are read in and words reports about that pick.
 * ChooseGameCodePage tries the option, the ini key, the stored player choice and detection, in
 * that order. The describe and failure-note functions turn the resulting CodePageChoice into text,
 * and IniCodePageOf reads the same ini key for another game's folder.
 */
#include "files/GameCodePage.h"

#include <filesystem>
#include <stdexcept>

#include "files/GameFiles.h"
#include "platform/CodePage.h"
#include "platform/FileLookup.h"

namespace {

// Finds "<baseName>.ini" without regard to case; 0 is the fallback, so a key set to 0 counts as
// absent.
std::optional<int> IniKey(const std::string& folder, const std::string& baseName) {
  std::string path = platform::FindFileNoCase(folder, baseName + ".ini", platform::EntryKind::File);
  if (path.empty()) return std::nullopt;
  const int value = ReadIniInteger(path, "TORVEL_RT", "CodePage", 0);
  if (value == 0) return std::nullopt;
  return value;
}

// The key of the running game's ini file (the one named after the program file), or nothing
// when the file or the key is missing (or not a number).
std::optional<int> IniCodePage() { return IniKey(GameFolder, std::filesystem::path(ProgramFile).filename().string()); }

// Throws std::invalid_argument with the platform's message for an unsupported code page.
int Supported(int codePage) {
  if (!platform::IsSupportedCodePage(codePage))
    throw std::invalid_argument(platform::UnsupportedCodePageMessage(codePage));
  return codePage;
}

}  // namespace

CodePageChoice ChooseGameCodePage(std::optional<int> option, std::optional<int> playerChoice,
                                  const std::function<int()>& detect) {
  // Values from the option or the ini file throw when unsupported, while an unsupported stored
  // player choice is passed over and detection runs. detect is called only on this last step, and
  // its result is taken unchecked.
  if (option) return {Supported(*option), CodePageSource::Option};
  if (auto fromIni = IniCodePage()) return {Supported(*fromIni), CodePageSource::IniFile};
  if (playerChoice && platform::IsSupportedCodePage(*playerChoice))
    return {*playerChoice, CodePageSource::PlayerChoice};
  return {detect(), CodePageSource::Detected};
}

std::string DescribeCodePageChoice(const CodePageChoice& choice) {
  // Each source maps to one phrase, which is appended after the code page's label.
  const char* source = choice.source == CodePageSource::Option         ? "from --code-page"
                       : choice.source == CodePageSource::IniFile      ? "from the ini file"
                       : choice.source == CodePageSource::PlayerChoice ? "the player's choice"
                                                                       : "detected";
  return "code page: " + platform::CodePageLabel(choice.codePage) + ", " + source;
}

std::string CodePageFailureNote(const CodePageChoice& choice) {
  const char* how = choice.source == CodePageSource::Option         ? "given with --code-page"
                    : choice.source == CodePageSource::IniFile      ? "named by the key CodePage of the game's ini file"
                    : choice.source == CodePageSource::PlayerChoice ? "chosen for this game in the settings (F1)"
                                                                    : "detected from the game's texts";
  return "The game's texts were read in code page " + platform::CodePageLabel(choice.codePage) + ", " + how +
         ". If names or letters look wrong, choose the game's code page in the settings (F1), with "
         "--code-page N, or with CodePage=N in section [TORVEL_RT] of the game's ini file.";
}

// Uses the fixed base name TORVEL_RT rather than the program file's name, since ProgramFile
// belongs to the running game.
std::optional<int> IniCodePageOf(const std::string& gameFolder) { return IniKey(gameFolder, "TORVEL_RT"); }
