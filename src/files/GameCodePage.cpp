#include "files/GameCodePage.h"

#include <filesystem>
#include <stdexcept>

#include "files/GameFiles.h"
#include "platform/CodePage.h"
#include "platform/FileLookup.h"

namespace {

// The key of the game's ini file, or nothing when the file or the key is missing (or not a
// number).
std::optional<int> IniCodePage() {
  const std::string base = std::filesystem::path(ProgramFile).filename().string() + ".ini";
  std::string path = platform::FindFileNoCase(GameFolder, base, platform::EntryKind::File);
  if (path.empty()) return std::nullopt;
  const int value = ReadIniInteger(path, "TORVEL_RT", "CodePage", 0);
  if (value == 0) return std::nullopt;
  return value;
}

int Supported(int codePage) {
  if (!platform::IsSupportedCodePage(codePage))
    throw std::invalid_argument(platform::UnsupportedCodePageMessage(codePage));
  return codePage;
}

}  // namespace

CodePageChoice ChooseGameCodePage(std::optional<int> option,
                                  const std::function<std::vector<std::string>()>& gameTexts) {
  if (option) return {Supported(*option), CodePageSource::Option};
  if (auto fromIni = IniCodePage()) return {Supported(*fromIni), CodePageSource::IniFile};
  return {platform::DetectCodePage(gameTexts()), CodePageSource::Detected};
}

std::string DescribeCodePageChoice(const CodePageChoice& choice) {
  const char* source = choice.source == CodePageSource::Option    ? "from --code-page"
                       : choice.source == CodePageSource::IniFile ? "from the ini file"
                                                                  : "detected";
  return "code page: " + platform::CodePageLabel(choice.codePage) + ", " + source;
}
