#pragma once
// TranslationTool: `torvel-data translation new|update|check GAME NAME`, the translator's side of
// a game's translations (files/GameLanguages.h, data/TranslationPlaces.h).
//
// new     writes Language/NAME/ with its description and a PO template of every text of the
//         game, in a stable order (the database table by table, then each map by id, then the
//         common events and the troops), so that a later update merges cleanly;
// update  writes the PO files again from the game as it is now, keeping every translation: an
//         entry whose original changed keeps its translation, marked fuzzy with the original it
//         was made from; entries for texts the game no longer has are dropped;
// check   lists untranslated and fuzzy entries, control codes that differ from the original's,
//         texts the translation's code page cannot write, and every translated line that does
//         not fit its window in pixels (the message window's own rules: faces, choices, number
//         input), each with its PO file and line. Exit status 1 when something does not fit or
//         cannot be written.

#include <string>

struct TranslationReport {
  int untranslated = 0, fuzzy = 0, codesDiffer = 0, overflows = 0, unwritable = 0, stale = 0;
  // What check printed, one finding a line.
  std::string text;
};

// Raise std::runtime_error with a message for the person at the terminal.
void NewTranslation(const std::string& gameFolder, const std::string& name);
std::string UpdateTranslation(const std::string& gameFolder, const std::string& name);
TranslationReport CheckTranslation(const std::string& gameFolder, const std::string& name);
