#pragma once
// GameCodePage: which code page the running game's texts and file names are written in.
//
// The rule, first match wins:
//   1. the player's --code-page option;
//   2. the key "CodePage" of section [TORVEL_RT] in the game's ini file (the one that names the
//      game's title);
//   3. the player's own choice for this game, made in the settings scene (F1) and kept in the
//      user's settings (platform/PlayerSettings.h, GameCodePageChoice);
//   4. detection from the game's texts (data/GameTextsCodePage.h), which keeps 932 unless
//      another code page reads clearly better.
// A code page the player does not read ends the game with a message listing those it does.

#include <functional>
#include <optional>
#include <string>
#include <vector>

enum class CodePageSource { Option, IniFile, PlayerChoice, Detected };

struct CodePageChoice {
  int codePage = 932;
  CodePageSource source = CodePageSource::Detected;
};

// Applies the rule above. `detect` is asked only when no earlier rule names a code page. Raises
// std::invalid_argument with the unsupported-code-page message.
CodePageChoice ChooseGameCodePage(std::optional<int> option, std::optional<int> playerChoice,
                                  const std::function<int()>& detect);
// The first report line of a headless run: "code page: 1252 (Western European), detected".
std::string DescribeCodePageChoice(const CodePageChoice& choice);
// What a failure report adds: the code page the game was read in, how it was chosen and how to
// choose another.
std::string CodePageFailureNote(const CodePageChoice& choice);
// The code page of the game in `gameFolder` (not the running one) as far as its ini file names
// it: nothing when it does not.
std::optional<int> IniCodePageOf(const std::string& gameFolder);
