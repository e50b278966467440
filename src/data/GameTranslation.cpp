#include "data/GameTranslation.h"

#include <map>
#include <utility>

#include "data/DataBaseObj.h"
#include "data/TranslationPlaces.h"
#include "platform/CodePage.h"
#include "platform/FileLookup.h"
#include "platform/SafeFile.h"
#include "platform/po/PoFile.h"

namespace {

std::unique_ptr<GameTranslation> played;

// `text` (UTF-8) in the code page of the texts shown; nothing when it lacks a character.
std::optional<std::string> ForDisplay(const std::string& utf8) {
  return platform::FromUtf8(platform::TextCodePage(), utf8);
}

// An original of the game in the code page of the texts shown, kept as it is when the two code
// pages are one or it has a character the other lacks.
std::string OriginalForDisplay(const std::string& original) {
  const int game = platform::GameCodePage(), text = platform::TextCodePage();
  if (game == text) return original;
  const auto utf8 = platform::ToUtf8(game, original);
  const auto shown = utf8 ? platform::FromUtf8(text, *utf8) : std::nullopt;
  return shown ? *shown : original;
}

bool Usable(const platform::PoEntry& entry) { return !entry.translation.empty() && !entry.fuzzy; }

std::string ShownName(const GameLanguage& language, const std::string& file) {
  return "Language/" + language.folderName + "/" + file;
}

}  // namespace

std::unique_ptr<GameTranslation> GameTranslation::Load(const GameLanguage& language, TSTJMBPCWUWX& database) {
  std::unique_ptr<GameTranslation> translation(new GameTranslation(language));
  for (const std::string& name : platform::ListFolderEntries(language.folder, platform::EntryKind::File)) {
    if (name.size() < 3 || name.compare(name.size() - 3, 3, ".po") != 0) continue;
    // Only the translation's own files: a link out of its folder is passed over.
    if (!platform::IsInsideFolder(language.folder + name, language.folder)) continue;
    if (name == kDatabasePoFile)
      translation->TranslateDatabase(database, language.folder + name);
    else
      translation->ReadScriptTexts(language.folder + name, ShownName(language, name));
  }
  return translation;
}

void GameTranslation::ReadScriptTexts(const std::string& path, const std::string& shownName) {
  for (const platform::PoEntry& entry : platform::ReadPoFile(path, shownName)) {
    if (!Usable(entry)) continue;
    const auto original = platform::FromUtf8(platform::GameCodePage(), entry.original);
    const auto shown = ForDisplay(entry.translation);
    // An original the game cannot hold matches nothing; a translation the code page of the
    // texts cannot write is left out (translation check names both).
    if (!original || !shown) continue;
    lines_.try_emplace(*original, SplitMessageLines(*shown));
  }
}

void GameTranslation::TranslateDatabase(TSTJMBPCWUWX& database, const std::string& path) {
  std::map<std::string, platform::PoEntry> byContext;
  for (platform::PoEntry& entry : platform::ReadPoFile(path, ShownName(language_, kDatabasePoFile)))
    byContext.try_emplace(entry.context, std::move(entry));
  std::vector<TextPlace> places;
  CollectDatabasePlaces(database, places);
  for (TextPlace& place : places) {
    const auto found = byContext.find(place.context);
    const auto originalUtf8 = platform::ToUtf8(platform::GameCodePage(), place.original);
    std::optional<std::string> shown;
    if (found != byContext.end() && Usable(found->second) && originalUtf8 == found->second.original)
      shown = ForDisplay(found->second.translation);
    if (place.kind == TextKind::ActorName) {
      // Actors keep their original names in the game's state; they are shown through Lines().
      if (shown) lines_.try_emplace(place.original, std::vector<std::string>{*shown});
    } else {
      *place.field = shown ? *shown : OriginalForDisplay(place.original);
    }
  }
}

const std::vector<std::string>* GameTranslation::Lines(const std::string& original) const {
  const auto found = lines_.find(original);
  return found == lines_.end() ? nullptr : &found->second;
}

void UseGameTranslation(std::unique_ptr<GameTranslation> translation) { played = std::move(translation); }

const GameTranslation* PlayedTranslation() { return played.get(); }

std::vector<std::string> ShownMessage(const std::vector<std::string>& lines) {
  if (!played) return lines;
  std::string joined;
  for (size_t i = 0; i < lines.size(); ++i) joined += (i ? "\n" : "") + lines[i];
  if (const auto* translated = played->Lines(joined)) return *translated;
  std::vector<std::string> shown;
  for (const std::string& line : lines) shown.push_back(OriginalForDisplay(line));
  return shown;
}

std::string ShownText(const std::string& original) {
  if (!played) return original;
  if (const auto* translated = played->Lines(original)) return translated->front();
  return OriginalForDisplay(original);
}
