#pragma once
// GameCodePage: which code page the running game's texts and file names are written in.
//
// The rule, first match wins:
//   1. the player's --code-page option;
//   2. the key "CodePage" of section [TORVEL_RT] in the game's ini file (the one that names the
//      game's title);
//   3. detection from the texts of the database and the map tree (platform/CodePage.h,
//      DetectCodePage), which keeps 932 unless another code page reads clearly better.
// A code page the player does not read ends the game with a message listing those it does.

#include <functional>
#include <optional>
#include <string>
#include <vector>

enum class CodePageSource { Option, IniFile, Detected };

struct CodePageChoice {
  int codePage = 932;
  CodePageSource source = CodePageSource::Detected;
};

// Applies the rule above. `gameTexts` is asked only when neither the option nor the ini file
// names a code page. Raises std::invalid_argument with the unsupported-code-page message.
CodePageChoice ChooseGameCodePage(std::optional<int> option,
                                  const std::function<std::vector<std::string>()>& gameTexts);
// The first report line of a headless run: "code page: 1252 (Western European), detected".
std::string DescribeCodePageChoice(const CodePageChoice& choice);
