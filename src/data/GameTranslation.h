#pragma once
// GameTranslation: the translation a game is played in (files/GameLanguages.h), read once when
// the game starts. Its database texts replace those of the loaded database; the texts of
// scripts (messages, choices, names that commands set) and the actors' names and titles go into
// a table from original to translation that the commands and the actors ask when a text is
// shown. Everything is converted to the code page of the texts shown (platform::TextCodePage)
// while it is read, so showing a text costs a table look-up at most, never a conversion.
//
// The game's state keeps the original texts: a save is the same whatever the language, and one
// made in a translation loads in the original.
//
// An entry is used when it is translated and not fuzzy; any other shows the original.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "files/GameLanguages.h"

class TSTJMBPCWUWX;

class GameTranslation {
 public:
  // Reads the PO files of `language` for the game whose database is `database`, and puts the
  // translated database texts in its place. Raises platform::EPoFile, naming the file, for a
  // PO file that cannot be read.
  static std::unique_ptr<GameTranslation> Load(const GameLanguage& language, TSTJMBPCWUWX& database);

  const GameLanguage& Language() const { return language_; }
  // The translated lines of a script's text (a message's lines joined with '\n'), or nullptr.
  const std::vector<std::string>* Lines(const std::string& original) const;

 private:
  explicit GameTranslation(GameLanguage language) : language_(std::move(language)) {}
  void ReadScriptTexts(const std::string& path, const std::string& shownName);
  void TranslateDatabase(TSTJMBPCWUWX& database, const std::string& path);

  GameLanguage language_;
  std::unordered_map<std::string, std::vector<std::string>> lines_;
};

// The translation being played (nullptr: the game's own language). The player sets it when a
// game starts and clears it when the game ends.
void UseGameTranslation(std::unique_ptr<GameTranslation> translation);
const GameTranslation* PlayedTranslation();

// The lines to show for a message whose original lines are `lines`: the translation's when it
// has them, else the originals in the code page of the texts shown.
std::vector<std::string> ShownMessage(const std::vector<std::string>& lines);
// The text to show for one original text (a choice, an actor's name or title, a name that a
// command set): the translation's first line when it has one, else the original in the code
// page of the texts shown.
std::string ShownText(const std::string& original);
