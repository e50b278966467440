// Code-page detection on games as their authors write them (tests/fixtures/codepage_detection):
// every language's whole game is detected right; ten texts and a single name are measured as
// rates, beside those of Debian's libuchardet on the same texts, and kept from falling.
#include <gtest/gtest.h>
#include <uchardet/uchardet.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/CodePageDetector.h"

using namespace platform;

namespace {

struct Game {
  std::string language;
  int codePage = 0;
  std::vector<std::string> texts;  // in the game's code page
  std::vector<std::string> names;  // the names among them
};

std::vector<Game> ReadGames() {
  std::ifstream in(std::string(TORVEL_SOURCE_DIR) + "/tests/fixtures/codepage_detection/games.txt");
  std::vector<Game> games;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      Game game;
      const size_t space = line.find(' ');
      game.language = line.substr(1, space - 1);
      game.codePage = std::stoi(line.substr(space + 1));
      games.push_back(game);
      continue;
    }
    const bool name = line.rfind("= ", 0) == 0;
    const std::string text = FromUtf8(games.back().codePage, name ? line.substr(2) : line).value();
    games.back().texts.push_back(text);
    if (name) games.back().names.push_back(text);
  }
  return games;
}

bool HasHighBytes(const std::vector<std::string>& texts) {
  for (const std::string& text : texts)
    for (char b : text)
      if (static_cast<unsigned char>(b) >= 0x80) return true;
  return false;
}

// libuchardet's answer for the texts, one a line, as one of our code pages (932 when it names
// none of them, as our own detector falls back).
int UchardetCodePage(const std::vector<std::string>& texts) {
  std::string all;
  for (const std::string& text : texts) all += text + "\n";
  uchardet_t detector = uchardet_new();
  uchardet_handle_data(detector, all.data(), all.size());
  uchardet_data_end(detector);
  const std::string charset = uchardet_get_charset(detector);
  uchardet_delete(detector);
  static const std::map<std::string, int> codePages = {
      {"SHIFT_JIS", 932},     {"EUC-JP", 932},        {"WINDOWS-1252", 1252}, {"ISO-8859-1", 1252},
      {"ISO-8859-15", 1252},  {"WINDOWS-1250", 1250}, {"ISO-8859-2", 1250},   {"MAC-CENTRALEUROPE", 1250},
      {"WINDOWS-1251", 1251}, {"ISO-8859-5", 1251},   {"KOI8-R", 1251},       {"IBM866", 1251},
      {"MAC-CYRILLIC", 1251}, {"GB18030", 936},       {"EUC-KR", 949},        {"UHC", 949},
      {"BIG5", 950},          {"EUC-TW", 950},
  };
  const auto found = codePages.find(charset);
  return found == codePages.end() ? DefaultCodePage : found->second;
}

struct Rate {
  int right = 0, tried = 0;
  double Percent() const { return tried ? 100.0 * right / tried : 100.0; }
};

using Detector = std::function<int(const std::vector<std::string>&)>;

struct Rates {
  Rate whole, ten, name;
};

// A detector's rates over every game: the whole game, each run of ten texts (in steps of five),
// each name; samples of ASCII alone, which read the same in every code page, are left out.
Rates Measure(const std::vector<Game>& games, const Detector& detect, std::map<std::string, Rates>* perGame) {
  Rates all;
  for (const Game& game : games) {
    Rates own;
    const auto tally = [&](Rate& rate, Rate& total, const std::vector<std::string>& sample) {
      if (!HasHighBytes(sample)) return;
      const bool right = detect(sample) == game.codePage;
      rate.right += right, total.right += right;
      ++rate.tried, ++total.tried;
    };
    tally(own.whole, all.whole, game.texts);
    for (size_t start = 0; start + 10 <= game.texts.size(); start += 5)
      tally(own.ten, all.ten, {game.texts.begin() + long(start), game.texts.begin() + long(start + 10)});
    for (const std::string& name : game.names) tally(own.name, all.name, {name});
    if (perGame) (*perGame)[game.language] = own;
  }
  return all;
}

TEST(CodePageDetectionTable, EveryWholeGameIsDetectedAndSmallSamplesMostly) {
  const std::vector<Game> games = ReadGames();
  ASSERT_EQ(games.size(), 19u);
  std::map<std::string, Rates> ours, theirs;
  const Rates own = Measure(games, DetectCodePage, &ours);
  const Rates uchardet = Measure(games, UchardetCodePage, &theirs);

  std::printf("%-20s %-17s %-17s %-17s\n", "game", "whole", "ten texts", "one name");
  for (const Game& game : games) {
    const Rates& a = ours[game.language];
    const Rates& b = theirs[game.language];
    std::printf("%-20s %3.0f%% (uchardet %3.0f%%) %3.0f%% (%3.0f%%) %3.0f%% (%3.0f%%)\n", game.language.c_str(),
                a.whole.Percent(), b.whole.Percent(), a.ten.Percent(), b.ten.Percent(), a.name.Percent(),
                b.name.Percent());
    EXPECT_EQ(DetectCodePage(game.texts), game.codePage) << game.language;
  }
  std::printf("all: whole %.0f%% (uchardet %.0f%%), ten texts %.0f%% of %d (%.0f%%), one name %.0f%% of %d (%.0f%%)\n",
              own.whole.Percent(), uchardet.whole.Percent(), own.ten.Percent(), own.ten.tried, uchardet.ten.Percent(),
              own.name.Percent(), own.name.tried, uchardet.name.Percent());
  // The rates measured when the table was written, kept from falling, and the reason the player
  // uses its own detector rather than libuchardet's.
  EXPECT_GE(own.ten.Percent(), 95.0);
  EXPECT_GE(own.name.Percent(), 90.0);
  EXPECT_GT(own.ten.Percent(), uchardet.ten.Percent());
  EXPECT_GT(own.name.Percent(), uchardet.name.Percent());
}

}  // namespace
