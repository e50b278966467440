/*
 * Creates, merges and checks the PO files of a game's translations. LoadGame reads the database,
 * map tree and maps after setting the process-wide game folder and code page, and GameTexts groups
 * their text places by PO file. NewTranslation writes language.ini and a template for each group.
 * UpdateTranslation rebuilds those files from the templates, carrying translations over by
 * context. CheckTranslation matches each place with its entry and has a Checker report what is
 * untranslated, fuzzy, has other control codes, cannot be written or does not fit.
 */
#include "TranslationTool.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "DumpCodePage.h"
#include "data/DataBaseObj.h"
#include "data/GameTranslation.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/TranslationPlaces.h"
#include "files/GameFiles.h"
#include "files/GameLanguages.h"
#include "platform/CodePage.h"
#include "platform/DurableFile.h"
#include "platform/fonts/GameFont.h"
#include "platform/po/PoFile.h"
#include "windows/MessageWindow.h"

namespace fs = std::filesystem;

namespace {

// The game's data as the player reads it, in the code page the player would choose for it.
struct LoadedGame {
  TSTJMBPCWUWX database;
  TSTJMBPCWUW tree;
  // Keyed by map-tree id; only entries with a positive id that are not areas are loaded.
  std::map<int, std::unique_ptr<TLcfMap>> maps;
};

// A faulty folder is reported before the global folder and code page change; both must be set
// before the reads below, which go through GameDataFile and GameFolder.
std::unique_ptr<LoadedGame> LoadGame(const std::string& folder) {
  if (auto fault = FindGameFolderFault(folder)) throw std::runtime_error(fault->title + ": " + fault->text);
  SetGameFolder(folder, "");
  platform::SetGameCodePage(ChooseGameFolderCodePage(folder));
  auto game = std::make_unique<LoadedGame>();
  game->database.LoadFile(GameDataFile(kDatabaseFileName));
  game->tree.LoadFile(GameDataFile(kMapTreeFileName));
  for (int i = 0; i < game->tree.Count(); ++i) {
    const TSTJMBPCWUWItem& entry = *game->tree.Items(i);
    if (entry.Id <= 0 || entry.IsArea()) continue;
    auto map = std::make_unique<TLcfMap>();
    map->LoadMap(GameFolder, entry.Id);
    game->maps.emplace(entry.Id, std::move(map));
  }
  return game;
}

struct PoFileTexts {
  std::string file;
  std::vector<TextPlace> places;
};

// Every text of the game by the PO file it belongs in, in the files' and the entries' order.
std::vector<PoFileTexts> GameTexts(LoadedGame& game) {
  // The database's file is always listed, even with no places; a map's or the common file only
  // when it has places. Maps come in ascending id.
  std::vector<PoFileTexts> files;
  files.push_back({kDatabasePoFile, {}});
  CollectDatabasePlaces(game.database, files.back().places);
  for (const auto& [id, map] : game.maps) {
    PoFileTexts texts{MapPoFile(id), {}};
    CollectMapPlaces(*map, id, texts.places);
    if (!texts.places.empty()) files.push_back(std::move(texts));
  }
  PoFileTexts common{kCommonPoFile, {}};
  CollectCommonPlaces(game.database, common.places);
  if (!common.places.empty()) files.push_back(std::move(common));
  return files;
}

// What the translator is told about an entry.
std::string NoteFor(const TextPlace& place) {
  switch (place.kind) {
    case TextKind::Message: {
      std::string note = "A message: 4 lines at most, each line as wide as the window";
      if (place.face) note += " beside a face";
      if (place.choicesAfter > 0) note += "; " + std::to_string(place.choicesAfter) + " choices follow it";
      if (place.numberInput) note += "; a number input follows it";
      return note + ".";
    }
    case TextKind::Choice: return "A choice: one line.";
    case TextKind::CommandName: return "A name or title that a command gives an actor.";
    default: return {};
  }
}

// Empty when the original does not convert from the game's code page; Template skips such places.
std::string Utf8Original(const TextPlace& place) {
  return platform::ToUtf8(platform::GameCodePage(), place.original).value_or(std::string());
}

std::vector<platform::PoEntry> Template(const std::vector<TextPlace>& places) {
  std::vector<platform::PoEntry> entries;
  for (const TextPlace& place : places) {
    const std::string original = Utf8Original(place);
    if (original.empty()) continue;  // bytes the game's code page does not read: nothing to match
    platform::PoEntry entry;
    entry.context = place.context;
    entry.original = original;
    entry.comment = NoteFor(place);
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::string LanguagesFolder(const std::string& gameFolder) { return AddBackslash(gameFolder) + "Language/"; }

GameLanguage NeedLanguage(const std::string& gameFolder, const std::string& name) {
  std::optional<GameLanguage> language = FindGameLanguage(gameFolder, name);
  if (!language)
    throw std::runtime_error("The game has no translation \"" + name + "\" (Language/" + name +
                             "/); translation new makes one");
  return *language;
}

// A missing file reads as no entries, so update writes it fresh and check counts every place in it
// as untranslated.
std::vector<platform::PoEntry> ReadIfPresent(const GameLanguage& language, const std::string& file) {
  const std::string path = language.folder + file;
  if (!fs::exists(path)) return {};
  return platform::ReadPoFile(path, "Language/" + language.folderName + "/" + file);
}

// --- Control codes ----------------------------------------------------------------------------

// The control codes of a text, each as "\C[2]" (the letter in capitals), sorted. The text is
// walked character by character of `codePage`, whose second bytes may be backslashes (UTF-8 is
// walked as a single-byte code page: its characters never hold a backslash byte).
std::vector<std::string> ControlCodes(std::string_view text, int codePage) {
  std::vector<std::string> codes;
  for (size_t at = 0; at < text.size();) {
    if (text[at] != '\\' || at + 1 >= text.size()) {
      at += platform::CharacterLengthIn(codePage, text, at);
      continue;
    }
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[at + 1])));
    std::string code = std::string("\\") + letter;
    at += 2;
    if (std::string_view("CSVN").find(letter) != std::string_view::npos && at < text.size() && text[at] == '[') {
      const size_t close = text.find(']', at);
      const size_t end = close == std::string_view::npos ? text.size() : close + 1;
      code += text.substr(at, end - at);
      at = end;
    }
    if (letter != '\\') codes.push_back(std::move(code));
  }
  // std::set_difference needs sorted input. Duplicates stay, so two \N[1] in the original against
  // one in the translation report one missing \N[1].
  std::sort(codes.begin(), codes.end());
  return codes;
}

std::string Listed(const std::vector<std::string>& codes) {
  std::string out;
  for (const std::string& code : codes) out += (out.empty() ? "" : " ") + code;
  return out.empty() ? "none" : out;
}

// "missing \N[1]; extra \C[3]", or empty when the two hold the same codes.
std::string CodesDiffer(const std::vector<std::string>& original, const std::vector<std::string>& translated) {
  std::vector<std::string> missing, extra;
  std::set_difference(original.begin(), original.end(), translated.begin(), translated.end(),
                      std::back_inserter(missing));
  std::set_difference(translated.begin(), translated.end(), original.begin(), original.end(),
                      std::back_inserter(extra));
  std::string out;
  if (!missing.empty()) out += "missing " + Listed(missing);
  if (!extra.empty()) out += std::string(out.empty() ? "" : "; ") + "extra " + Listed(extra);
  return out;
}

// --- Fit ----------------------------------------------------------------------------------------

TMessageContext ShownNames() {
  TMessageContext names;
  // The lambdas read LcfPlayer and LcfSystem only when called; a missing record gives an empty
  // name and a missing LcfSystem gives 0.
  names.ActorName = [](int actor) -> std::string {
    const TLcfPlayerItem* record = LcfPlayer ? LcfPlayer->ItemById(actor) : nullptr;
    return record ? ShownText(record->Name) : std::string();
  };
  names.FirstMemberId = [] { return LcfSystem ? LcfSystem->Party(0) : 0; };
  return names;
}

// Why the translated lines (in the code page of the texts shown) do not fit their window, one
// reason a line; empty when they fit.
std::vector<std::string> FitProblems(const TextPlace& place, const std::vector<std::string>& lines) {
  std::vector<std::string> problems;
  // Only messages and choices have a window to fit; any other kind never reports a problem.
  if (place.kind != TextKind::Message && place.kind != TextKind::Choice) return problems;
  if (place.kind == TextKind::Message && static_cast<int>(lines.size()) > TLcfMessageWindow::MaxLines)
    problems.push_back(std::to_string(lines.size()) + " lines; the window shows " +
                       std::to_string(TLcfMessageWindow::MaxLines) + " and drops the rest");
  const TMessageContext names = ShownNames();
  // The allowed width is MessageLastPen for the face setting plus 6 pixels. Each line is measured
  // after variables and then names are expanded, so an actor's name is counted as ShownText gives
  // it.
  const int shown = MessageLastPen(place.face) + 6;
  for (size_t i = 0; i < lines.size(); ++i) {
    // A choice is typed after two blanks. A variable's value is not known: it counts as one digit.
    const std::string text = place.kind == TextKind::Choice ? "  " + lines[i] : lines[i];
    const int width = MessageLineWidth(ExpandMessageNames(ExpandMessageVariables(text, names), names));
    if (width > shown)
      problems.push_back("line " + std::to_string(i + 1) + " is " + std::to_string(width) +
                         " pixels wide; the window shows " + std::to_string(shown) +
                         (place.face ? " beside a face" : ""));
  }
  return problems;
}

// The characters of `text` (bytes of the code page of the texts shown) that the player's font
// for that code page has no glyph for, as UTF-8, each once.
std::string MissingGlyphs(platform::GameFont& font, std::string_view text) {
  std::string missing;
  const int codePage = platform::TextCodePage();
  platform::GlyphBitmap glyph;
  for (size_t at = 0; at < text.size();) {
    const size_t length = platform::CharacterLengthIn(codePage, text, at);
    const std::string_view character = text.substr(at, length);
    at += length;
    // Control bytes below 0x20 and spaces are not looked up. A character without a glyph is added
    // once, as UTF-8, or as "?" when it does not convert.
    if (static_cast<unsigned char>(character[0]) < 0x20 || character == " " || font.Glyph(character, glyph)) continue;
    const std::string shown = platform::ToUtf8(codePage, character).value_or("?");
    if (missing.find(shown) == std::string::npos) missing += shown;
  }
  return missing;
}

struct Checker {
  // The report gathers counts and text across every file; shownFile is the path printed before
  // each message.
  TranslationReport& report;
  std::string shownFile;
  platform::GameFont& font;

  // A line of 0 stands for no place in the PO file and prints no line number.
  void Say(int line, const std::string& what) {
    report.text += shownFile + (line > 0 ? ":" + std::to_string(line) : "") + ": " + what + "\n";
  }

  // Stops early for a missing translation or an original that changed since the entry was written
  // (counted as fuzzy). Otherwise a fuzzy mark is counted and checking goes on, so one entry may
  // add to several counters. A translation the text code page cannot hold is not checked for
  // glyphs or fit.
  void Check(const TextPlace& place, const platform::PoEntry* entry) {
    if (!entry || entry->translation.empty()) {
      ++report.untranslated;
      Say(entry ? entry->line : 0, "untranslated: " + place.context);
      return;
    }
    if (entry->original != Utf8Original(place)) {
      ++report.fuzzy;
      Say(entry->line, "the original changed (translation update marks it fuzzy): " + place.context);
      return;
    }
    if (entry->fuzzy) {
      ++report.fuzzy;
      Say(entry->line, "fuzzy: " + place.context);
    }
    const std::string differ =
        CodesDiffer(ControlCodes(place.original, platform::GameCodePage()), ControlCodes(entry->translation, 1252));
    if (!differ.empty()) {
      ++report.codesDiffer;
      Say(entry->line, "control codes differ (" + differ + "): " + place.context);
    }
    // Glyphs and fit are judged on the bytes the player draws, in the text code page
    // CheckTranslation set from the language.
    const auto shown = platform::FromUtf8(platform::TextCodePage(), entry->translation);
    if (!shown) {
      ++report.unwritable;
      Say(entry->line, "code page " + std::to_string(platform::TextCodePage()) +
                           " cannot write a letter of the translation (CodePage in language.ini): " + place.context);
      return;
    }
    if (const std::string missing = MissingGlyphs(font, *shown); !missing.empty()) {
      ++report.unwritable;
      Say(entry->line, "the player's fonts have no letter for \"" + missing + "\": " + place.context);
    }
    for (const std::string& problem : FitProblems(place, SplitMessageLines(*shown))) {
      ++report.overflows;
      Say(entry->line, "does not fit: " + problem + ": " + place.context);
    }
  }
};

void WriteDescription(const std::string& folder, const std::string& name) {
  const std::string text =
      "; The description of this translation (docs/translating.md).\n"
      "[Language]\n"
      "; The name the shelf and the settings scene show.\n"
      "Name=" +
      name +
      "\n"
      "; The code page the translated texts are drawn in, when the game's own lacks their letters\n"
      "; (1252 for French, German or Spanish; 1251 for Russian ...). Without it: the game's own.\n"
      "; CodePage=1252\n";
  // The CodePage line is written commented out, so as written the file names no code page.
  const std::vector<uint8_t> bytes(text.begin(), text.end());
  platform::ReplaceFileDurably(folder + "language.ini", bytes);
}

}  // namespace

void NewTranslation(const std::string& gameFolder, const std::string& name) {
  // The name must serve as one folder under Language/: not empty, no separators, not . or .., and
  // not the original language's name.
  if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." || name == ".." ||
      name == kOriginalLanguage)
    throw std::runtime_error("\"" + name + "\" cannot name a translation: give a folder name such as fr or pt_BR");
  // The game is loaded and checked before anything is created, so a faulty game leaves no new
  // folder behind.
  auto game = LoadGame(gameFolder);
  if (FindGameLanguage(gameFolder, name))
    throw std::runtime_error("The game already has a translation \"" + name + "\": translation update merges it");
  const std::string folder = LanguagesFolder(gameFolder) + name + "/";
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) throw std::runtime_error(folder + ": " + error.message());
  WriteDescription(folder, name);
  for (const PoFileTexts& texts : GameTexts(*game))
    platform::WritePoFile(folder + texts.file, name, Template(texts.places));
}

std::string UpdateTranslation(const std::string& gameFolder, const std::string& name) {
  auto game = LoadGame(gameFolder);
  const GameLanguage language = NeedLanguage(gameFolder, name);
  std::string summary;
  for (const PoFileTexts& texts : GameTexts(*game)) {
    // try_emplace keeps the first of several entries with the same context; what is still in old
    // after the walk is counted as dropped.
    std::map<std::string, platform::PoEntry> old;
    for (platform::PoEntry& entry : ReadIfPresent(language, texts.file))
      old.try_emplace(entry.context, std::move(entry));
    std::vector<platform::PoEntry> entries = Template(texts.places);
    int added = 0, changed = 0;
    for (platform::PoEntry& entry : entries) {
      const auto found = old.find(entry.context);
      // A context new to the game keeps the template's empty translation.
      if (found == old.end()) {
        ++added;
        continue;
      }
      const platform::PoEntry& before = found->second;
      entry.translation = before.translation;
      entry.fuzzy = before.fuzzy;
      entry.previous = before.previous;
      // Only a non-empty translation is marked; previous keeps the old original, so a translation
      // made for "Hello" whose original is now "Hello!" becomes fuzzy with previous "Hello".
      if (before.original != entry.original && !before.translation.empty()) {
        // The translation was made for another original: the translator looks at it again.
        ++changed;
        entry.fuzzy = true;
        entry.previous = before.original;
      }
      old.erase(found);
    }
    // Files are rewritten in template order; PO files that GameTexts no longer lists are neither
    // read nor touched.
    platform::WritePoFile(language.folder + texts.file, language.folderName, entries);
    summary += texts.file + ": " + std::to_string(entries.size()) + " texts, " + std::to_string(added) + " new, " +
               std::to_string(changed) + " changed (marked fuzzy), " + std::to_string(old.size()) + " dropped\n";
  }
  return summary;
}

TranslationReport CheckTranslation(const std::string& gameFolder, const std::string& name) {
  auto game = LoadGame(gameFolder);
  const GameLanguage language = NeedLanguage(gameFolder, name);
  const std::vector<PoFileTexts> files = GameTexts(*game);
  // Must come before the font is opened and before Checker converts translations with FromUtf8,
  // both of which read the text code page.
  platform::SetTextCodePage(language.codePage);
  // The names that messages show come from the translation, as in play. The database is
  // translated in place: the places above keep copies of the originals.
  UseGameTranslation(GameTranslation::Load(language, game->database));
  // The letters are those of the player's first game font for the code page of the texts.
  const std::unique_ptr<platform::GameFont> font =
      platform::OpenGameFont(platform::DefaultGameFontFiles(0, platform::TextCodePage()), platform::TextCodePage());
  TranslationReport report;
  int texts = 0;
  for (const PoFileTexts& file : files) {
    std::map<std::string, platform::PoEntry> byContext;
    // Tested on its own because ReadIfPresent gives no entries for a missing file, the same as for
    // an empty one.
    const bool present = fs::exists(language.folder + file.file);
    for (platform::PoEntry& entry : ReadIfPresent(language, file.file))
      byContext.try_emplace(entry.context, std::move(entry));
    Checker checker{report, "Language/" + language.folderName + "/" + file.file, *font};
    if (!present) checker.Say(0, "missing (translation update writes it)");
    for (const TextPlace& place : file.places) {
      const auto found = byContext.find(place.context);
      checker.Check(place, found == byContext.end() ? nullptr : &found->second);
      // Matched entries are removed, so those left in byContext are the stale ones.
      if (found != byContext.end()) byContext.erase(found);
      ++texts;
    }
    for (const auto& [context, entry] : byContext) {
      ++report.stale;
      checker.Say(entry.line, "no longer in the game (translation update drops it): " + context);
    }
  }
  // Undoes the UseGameTranslation above once every file has been checked.
  UseGameTranslation(nullptr);
  report.text += "translation " + language.folderName + ": " + std::to_string(texts) + " texts, " +
                 std::to_string(report.untranslated) + " untranslated, " + std::to_string(report.fuzzy) + " fuzzy, " +
                 std::to_string(report.codesDiffer) + " with other control codes, " + std::to_string(report.overflows) +
                 " lines that do not fit, " + std::to_string(report.unwritable) +
                 " that the code page or the fonts cannot write\n";
  return report;
}
