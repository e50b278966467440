#include "platform/CodePageDetector.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <unordered_map>

#include "platform/CodePage.h"
#include "platform/TextCodec.h"

namespace platform {
namespace {

bool InRange(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }
bool IsAsciiLetter(char32_t c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
bool IsLatinLetter(char32_t c) {
  return IsAsciiLetter(c) || (InRange(c, 0xC0, 0x24F) && c != 0xD7 && c != 0xF7) || c == 0xAA || c == 0xBA;
}
bool IsCyrillicLetter(char32_t c) { return InRange(c, 0x400, 0x4FF); }
bool IsLetter(char32_t c) { return IsLatinLetter(c) || IsCyrillicLetter(c); }
bool IsCjkIdeograph(char32_t c) { return InRange(c, 0x4E00, 0x9FFF) || InRange(c, 0x3400, 0x4DBF); }
bool IsKana(char32_t c) { return InRange(c, 0x3041, 0x30FF); }
bool IsHangul(char32_t c) { return InRange(c, 0xAC00, 0xD7A3); }
bool IsWideSymbol(char32_t c) {
  return InRange(c, 0x3000, 0x303F) || InRange(c, 0xFF01, 0xFF5E) || InRange(c, 0x2010, 0x203B) ||
         InRange(c, 0x2190, 0x21FF) || InRange(c, 0x25A0, 0x26FF) || InRange(c, 0x2460, 0x24FF) || c == 0xB7 ||
         c == 0xD7;
}
bool IsHalfWidthKana(char32_t c) { return InRange(c, 0xFF61, 0xFF9F); }
bool IsUpper(char32_t c) { return FoldLetterCase(c) != c; }

// Punctuation that writers of every Western and Cyrillic language use in game texts.
bool IsEverydayPunctuation(char32_t c) {
  return InRange(c, 0x2013, 0x2014) || InRange(c, 0x2018, 0x201E) || c == 0x2026 || c == 0xAB || c == 0xBB ||
         c == 0xA0 || c == 0x2022 || c == 0x20AC || c == 0x2116;
}
// Signs a game may show in any language (a copyright line, "×2", degrees, halves) that tell
// nothing either way.
bool IsNeutralSign(char32_t c) {
  return c == 0xA9 || c == 0xAE || c == 0xB0 || c == 0xB1 || c == 0xD7 || c == 0xB7 || c == 0xA7 || c == 0x2122 ||
         InRange(c, 0xBC, 0xBE) || c == 0xB2 || c == 0xB3;
}

enum class Script { Latin, Cyrillic, Japanese, SimplifiedChinese, TraditionalChinese, Korean };

struct Language {
  const char* name;
  int codePage;
  Script script;
  // Small letters above ASCII that the language writes every day, and those it writes rarely
  // (loan words, names). Capitals are folded to these.
  const char32_t* letters;
  const char32_t* rareLetters;
  // Punctuation of its own beyond the everyday set (Spanish ¿ ¡).
  const char32_t* ownPunctuation;
  // Letters that never begin a word (Polish ą ę ń, German ß, Icelandic ð).
  const char32_t* neverFirst = U"";
  // Letters that only come before an "e" (Portuguese õ, of "ões" and "põe").
  const char32_t* onlyBeforeE = U"";
};

// The most frequent characters of each double-byte language's writing (articles, particles,
// endings, pronouns) and of its games' words (sword, potion, village, dragon ...).
constexpr const char32_t* kJapaneseCommon = U"のはをにがでとたしてるいうかなもっですますこれそありんよ人日大村城者剣";
constexpr const char32_t* kSimplifiedCommon =
    U"的一是不了在人有我他这个们中来上大为和国地到以说时要就出会可也你对生能而子那得于着下自之年过发后作里"
    U"吗吧呢没还把被给让从很都多么什样经现问谢帮助欢迎经验值获得游戏继续开始退出装备物品技能钥匙金币城堡村龙剑药"
    U"点队伍山森林狼河桥勇士";
constexpr const char32_t* kTraditionalCommon =
    U"的一是不了在人有我他這個們中來上大為和國地到以說時要就出會可也你對生能而子那得於著下自之年過發後作裡"
    U"嗎吧呢沒還把被給讓從很都多麼什樣經現問謝幫助歡迎經驗值獲得遊戲繼續開始離開裝備物品技能鑰匙金幣城堡村龍劍藥"
    U"點隊伍山森林狼河橋勇士";
constexpr const char32_t* kKoreanCommon =
    U"이다는의에가고하을를요서지기나한으로도게사리자들그것수있어주만해니아시라습니까었았겠세오우내네저제"
    U"김박최정강조윤장임민준영희수철용검물약마을성게임장비아템스킬경험치얻었"
    U"다른새시작종료계속";

constexpr Language kLanguages[] = {
    {"Japanese", 932, Script::Japanese, kJapaneseCommon, U"", U""},
    {"English", 1252, Script::Latin, U"", U"éèïñçöüàâ", U""},
    {"French", 1252, Script::Latin, U"éèàêçôùâîûœ", U"ëïüÿæ", U""},
    {"Spanish", 1252, Script::Latin, U"ñáéíóú", U"ü", U"¿¡"},
    {"Portuguese", 1252, Script::Latin, U"ãõçáéíóúâêô", U"àü", U"", U"ãõç", U"õ"},
    {"German", 1252, Script::Latin, U"äöüß", U"éè", U"", U"ß"},
    {"Italian", 1252, Script::Latin, U"àèéìòù", U"íóî", U""},
    {"Dutch", 1252, Script::Latin, U"ëïé", U"èöü", U""},
    {"Swedish", 1252, Script::Latin, U"åäö", U"éü", U""},
    {"Danish", 1252, Script::Latin, U"æøå", U"é", U""},
    {"Icelandic", 1252, Script::Latin, U"áðéíóúýþæö", U"", U"", U"ð"},
    {"Polish", 1250, Script::Latin, U"ąćęłńóśźż", U"", U"", U"ąęń"},
    {"Czech", 1250, Script::Latin, U"áčďéěíňóřšťúůýž", U"", U"", U"ůě"},
    {"Slovak", 1250, Script::Latin, U"áäčďéíĺľňóôŕšťúýž", U"", U""},
    {"Hungarian", 1250, Script::Latin, U"áéíóöőúüű", U"", U""},
    {"Croatian", 1250, Script::Latin, U"čćđšž", U"", U""},
    {"Romanian", 1250, Script::Latin, U"ăâîşţ", U"", U""},
    {"Russian", 1251, Script::Cyrillic, U"абвгдеёжзийклмнопрстуфхцчшщъыьэюя", U"", U"", U"ъыь"},
    {"Ukrainian", 1251, Script::Cyrillic, U"абвгґдеєжзиіїйклмнопрстуфхцчшщьюя", U"", U"", U"ь"},
    {"Belarusian", 1251, Script::Cyrillic, U"абвгдеёжзійклмнопрстуўфхцчшыьэюя", U"", U"", U"ыь"},
    {"Serbian", 1251, Script::Cyrillic, U"абвгдђежзијклљмнњопрстћуфхцчџш", U"", U""},
    {"Bulgarian", 1251, Script::Cyrillic, U"абвгдежзийклмнопрстуфхцчшщъьюя", U"", U"", U"ь"},
    {"Simplified Chinese", 936, Script::SimplifiedChinese, kSimplifiedCommon, U"", U""},
    {"Korean", 949, Script::Korean, kKoreanCommon, U"", U""},
    {"Traditional Chinese", 950, Script::TraditionalChinese, kTraditionalCommon, U"", U""},
};
constexpr size_t kLanguageCount = std::size(kLanguages);

bool Holds(const char32_t* set, char32_t c) { return std::u32string_view(set).find(c) != std::u32string_view::npos; }

// A set of characters asked about for every character of every text: Latin and Cyrillic ones in
// a table, the rest (hanzi, Hangul) sorted for a binary search.
class CharacterSet {
 public:
  explicit CharacterSet(std::u32string_view members) {
    for (char32_t c : members) {
      if (c < kTableSize)
        table_[c] = true;
      else
        others_.push_back(c);
    }
    std::sort(others_.begin(), others_.end());
  }
  bool Has(char32_t c) const {
    return c < kTableSize ? table_[c] : std::binary_search(others_.begin(), others_.end(), c);
  }

 private:
  static constexpr char32_t kTableSize = 0x500;
  std::array<bool, kTableSize> table_{};
  std::vector<char32_t> others_;
};

// A language's sets, made once.
struct Profile {
  const Language& language;
  CharacterSet letters, rareLetters, ownPunctuation, neverFirst, onlyBeforeE;
};

const std::vector<Profile>& Profiles() {
  static const std::vector<Profile> profiles = [] {
    std::vector<Profile> all;
    for (const Language& l : kLanguages)
      all.push_back({l, CharacterSet(l.letters), CharacterSet(l.rareLetters), CharacterSet(l.ownPunctuation),
                     CharacterSet(l.neverFirst), CharacterSet(l.onlyBeforeE)});
    return all;
  }();
  return profiles;
}

const CharacterSet& CyrillicVowels() {
  static const CharacterSet vowels(U"аеёиоуыэюяіїєўАЕЁИОУЫЭЮЯІЇЄЎ");
  return vowels;
}
const CharacterSet& CyrillicOneLetterWords() {
  static const CharacterSet words(U"авжзиійкосуяєб");
  return words;
}

// One code page's characters, decoded once each: single bytes from a table, pairs on demand.
class Decoder {
 public:
  explicit Decoder(int codePage) : codePage_(codePage) {
    for (int b = 0x80; b < 0x100; ++b) single_[b] = DecodeCharacter(codePage, std::string(1, char(b)));
  }
  int CodePage() const { return codePage_; }
  char32_t Single(uint8_t b) const { return b < 0x80 ? b : single_[b]; }
  char32_t Pair(uint8_t lead, uint8_t trail) {
    const auto key = static_cast<uint16_t>(lead << 8 | trail);
    if (auto found = pairs_.find(key); found != pairs_.end()) return found->second;
    const char pair[2] = {char(lead), char(trail)};
    return pairs_[key] = DecodeCharacter(codePage_, std::string_view(pair, 2));
  }

 private:
  int codePage_;
  std::array<char32_t, 256> single_{};
  std::unordered_map<uint16_t, char32_t> pairs_;
};

// One character of a text as a code page reads it.
struct Character {
  char32_t code = 0;  // 0: bytes that are no character of the code page
  size_t at = 0, length = 1;
};

std::vector<Character> Decode(Decoder& decoder, std::string_view text) {
  std::vector<Character> characters;
  characters.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const size_t length = CharacterLengthIn(decoder.CodePage(), text, at);
    const auto lead = static_cast<uint8_t>(text[at]);
    Character c{length == 2 ? decoder.Pair(lead, static_cast<uint8_t>(text[at + 1])) : decoder.Single(lead), at,
                length};
    if (length == 1 && lead >= 0x80 && IsLeadByte(decoder.CodePage(), lead)) c.code = 0;  // cut short
    characters.push_back(c);
    at += length;
  }
  return characters;
}

constexpr int kUndecodable = -4;
constexpr int kForeign = -3;

// --- Letters: Latin and Cyrillic languages --------------------------------------------------

// The points of one word (a run of letters) of a single-byte language.
int ScoreWord(const Profile& profile, const std::vector<Character>& cs, size_t begin, size_t end) {
  const Language& language = profile.language;
  int ascii = 0, high = 0;
  bool vowel = false, small = false, capitalInside = false;
  for (size_t i = begin; i < end; ++i) {
    (cs[i].code < 0x80 ? ascii : high) += 1;
    vowel = vowel || CyrillicVowels().Has(cs[i].code);
    small = small || !IsUpper(cs[i].code);
    capitalInside = capitalInside || (i > begin && IsUpper(cs[i].code));
  }
  if (high == 0) return 0;
  const bool cyrillic = language.script == Script::Cyrillic;
  // Latin words carry a few accented letters among plain ones; a word mostly of accented
  // letters (or of nothing else) is another script read in the wrong code page. Cyrillic words have vowels. Words are
  // written in capitals, or in small letters after at most one capital.
  const bool misshapen =
      (cyrillic ? (ascii > 0 || (high >= 4 && !vowel)) : ((high >= 2 && ascii == 0) || (high >= 3 && high > ascii))) ||
      (small && capitalInside);
  int score = 0;
  for (size_t i = begin; i < end; ++i) {
    const char32_t c = cs[i].code;
    if (c < 0x80) continue;
    const char32_t folded = FoldLetterCase(c);
    int points = profile.letters.Has(folded) ? 2 : profile.rareLetters.Has(folded) ? 1 : kForeign;
    const bool first = i == begin;
    const bool beforeE = i + 1 < end && FoldLetterCase(cs[i + 1].code) == U'e';
    if ((first && profile.neverFirst.Has(folded)) || (profile.onlyBeforeE.Has(folded) && !beforeE))
      points = std::min(points, -1);
    // Cyrillic writing has a few words of one letter (prepositions, conjunctions); a lone other
    // letter is a byte of another script.
    if (cyrillic && end - begin == 1 && !CyrillicOneLetterWords().Has(folded)) points = std::min(points, -1);
    if (misshapen) points = std::min(points, -2);
    score += points;
  }
  return score;
}

bool IsLetterOf(const Language& language, char32_t c) {
  return language.script == Script::Cyrillic ? IsLetter(c) : IsLatinLetter(c);
}

int ScoreSingleByteText(const Profile& profile, const std::vector<Character>& cs) {
  const Language& language = profile.language;
  int score = 0;
  for (size_t i = 0; i < cs.size();) {
    const char32_t c = cs[i].code;
    if (c != 0 && IsLetterOf(language, c)) {
      size_t end = i;
      while (end < cs.size() && cs[end].code != 0 && IsLetterOf(language, cs[end].code)) ++end;
      score += ScoreWord(profile, cs, i, end);
      i = end;
      continue;
    }
    if (c == 0) {
      score += kUndecodable;
    } else if (c >= 0x80) {
      const bool letterBefore = i > 0 && IsLetter(cs[i - 1].code);
      const bool letterAfter = i + 1 < cs.size() && IsLetter(cs[i + 1].code);
      const bool capitalAfter = i + 1 < cs.size() && IsUpper(cs[i + 1].code);
      if (c == U'’' && letterBefore && letterAfter) score += 2;  // an apostrophe: "Hero’s", "don’t"
      // ¿ and ¡ open a sentence: "¿Dónde?" more than "y ¿qué?", never inside a word.
      else if (profile.ownPunctuation.Has(c))
        score += letterBefore ? kForeign : capitalAfter ? 2 : 1;
      else if (IsEverydayPunctuation(c))
        score += 1;
      else if (IsNeutralSign(c))
        score += 0;
      else
        score += kForeign;
    }
    ++i;
  }
  return score;
}

// --- Double-byte languages -------------------------------------------------------------------

// Points for one double-byte character: the everyday core of the code page (the first level of
// kanji and hanzi, the common Hangul syllables, kana) counts most, its rarer parts little,
// anything else against it.
int DoubleByteCharacterScore(const Profile& profile, uint8_t lead, uint8_t trail, char32_t c) {
  const Language& language = profile.language;
  int points = 0;
  switch (language.script) {
    case Script::Japanese:
      if (IsKana(c))
        points = 2;
      else if (IsCjkIdeograph(c))
        points = lead <= 0x98 ? 2 : 1;  // level 1 kanji below lead 0x99
      else
        points = IsWideSymbol(c) ? 1 : -1;
      break;
    case Script::SimplifiedChinese:
      if (IsCjkIdeograph(c))
        points = lead >= 0xB0 && lead <= 0xD7 && trail >= 0xA1 ? 2 : lead >= 0xD8 && trail >= 0xA1 ? 1 : 0;
      else
        points = IsWideSymbol(c) ? 1 : -1;
      break;
    case Script::TraditionalChinese:
      if (IsCjkIdeograph(c))
        points = lead >= 0xA4 && lead <= 0xC6 ? 2 : lead >= 0xC9 ? 1 : 0;
      else
        points = IsWideSymbol(c) ? 1 : -1;
      break;
    case Script::Korean:
      if (IsHangul(c))
        points = lead >= 0xB0 && lead <= 0xC8 && trail >= 0xA1 ? 2 : 0;
      else if (IsCjkIdeograph(c))
        points = 0;
      else
        points = IsWideSymbol(c) ? 1 : -1;
      break;
    default: points = kForeign;
  }
  if (profile.letters.Has(c)) points += 2;
  return points;
}

// Half-width katakana, the Japanese of many older games, come in runs; the sound marks, the
// small kana and the long-vowel mark follow the kana they belong to.
bool IsHalfWidthKanaLetter(char32_t c) { return InRange(c, 0xFF66, 0xFF9F); }

bool FollowsRightly(char32_t mark, char32_t before) {
  const auto in = [before](const char32_t* set) { return Holds(set, before); };
  switch (mark) {
    case U'ﾞ': return before == U'ｳ' || InRange(before, U'ｶ', U'ﾄ') || InRange(before, U'ﾊ', U'ﾎ');
    case U'ﾟ': return InRange(before, U'ﾊ', U'ﾎ');
    case U'ｧ':
    case U'ｨ':
    case U'ｩ':
    case U'ｪ':
    case U'ｫ': return in(U"ｳｸｼｽﾁﾂﾃﾄﾌﾞ");
    case U'ｬ':
    case U'ｭ':
    case U'ｮ': return in(U"ｷｼﾁﾆﾋﾐﾘﾃﾌﾞﾟ");
    case U'ｯ':
    case U'ｰ':
    case U'ﾝ': return IsHalfWidthKanaLetter(before) && before != U'ｯ' && before != U'ﾝ';
    default: return true;
  }
}

int HalfWidthKanaScore(const std::vector<Character>& cs, size_t i) {
  const char32_t c = cs[i].code;
  const char32_t before = i > 0 ? cs[i - 1].code : 0;
  const bool kanaBefore = IsHalfWidthKanaLetter(before);
  const bool kanaAfter = i + 1 < cs.size() && IsHalfWidthKanaLetter(cs[i + 1].code);
  if (c <= 0xFF65) return kanaBefore || kanaAfter ? 1 : -1;  // ｡ ｢ ｣ ､ ･ beside kana
  if (Holds(U"ﾞﾟｧｨｩｪｫｬｭｮｯｰﾝ", c)) return FollowsRightly(c, before) ? 2 : kForeign;
  return kanaBefore || kanaAfter ? 1 : 0;
}

int ScoreDoubleByteText(const Profile& profile, std::string_view text, const std::vector<Character>& cs) {
  const Language& language = profile.language;
  int score = 0;
  for (size_t i = 0; i < cs.size(); ++i) {
    const Character& ch = cs[i];
    const auto lead = static_cast<uint8_t>(text[ch.at]);
    if (ch.length == 1 && lead < 0x80) continue;
    if (ch.code == 0) {
      score += kUndecodable;
      continue;
    }
    if (ch.length == 1) {
      score += language.script == Script::Japanese && IsHalfWidthKana(ch.code) ? HalfWidthKanaScore(cs, i) : kForeign;
      continue;
    }
    const auto trail = static_cast<uint8_t>(text[ch.at + 1]);
    int points = DoubleByteCharacterScore(profile, lead, trail, ch.code);
    // A lone ideograph glued to a Latin word by an ASCII letter byte is an accented letter or a
    // curly quote of a Western text read in the wrong code page ("Hero’s" read as "Hero痴").
    const bool asciiBefore = i > 0 && cs[i - 1].length == 1 && IsAsciiLetter(cs[i - 1].code);
    const bool asciiAfter = i + 1 < cs.size() && cs[i + 1].length == 1 && IsAsciiLetter(cs[i + 1].code);
    const bool wideNeighbour = (i > 0 && cs[i - 1].length == 2) || (i + 1 < cs.size() && cs[i + 1].length == 2);
    if (!IsKana(ch.code) && !IsHangul(ch.code) && (asciiBefore || asciiAfter) && !wideNeighbour && trail < 0x80)
      points = -2;
    // Korean puts spaces between words; Chinese and Japanese writing does not.
    if (i >= 2 && cs[i - 1].code == ' ' && cs[i - 2].length == 2) points += language.script == Script::Korean ? 1 : -1;
    score += points;
  }
  return score;
}

}  // namespace

struct CodePageDetector::Scores {
  std::vector<Decoder> decoders;
  std::array<long, kLanguageCount> language{};
  size_t scoredBytes = 0;

  Decoder& DecoderFor(int codePage) {
    for (Decoder& decoder : decoders)
      if (decoder.CodePage() == codePage) return decoder;
    return decoders.emplace_back(codePage);
  }

  // Each code page's score: that of its best language.
  std::vector<std::pair<int, long>> CodePageScores() const {
    std::vector<std::pair<int, long>> scores;
    for (int codePage : SupportedCodePages()) {
      long best = 0;
      bool any = false;
      for (size_t k = 0; k < kLanguageCount; ++k)
        if (kLanguages[k].codePage == codePage) {
          best = any ? std::max(best, language[k]) : language[k];
          any = true;
        }
      scores.emplace_back(codePage, best);
    }
    return scores;
  }
};

CodePageDetector::CodePageDetector() : scores_(std::make_unique<Scores>()) {
  scores_->decoders.reserve(SupportedCodePages().size());
}
CodePageDetector::~CodePageDetector() = default;

bool CodePageDetector::IsFull() const { return scores_->scoredBytes >= MaxScoredBytes; }

void CodePageDetector::Add(std::string_view text) {
  if (IsFull() || std::all_of(text.begin(), text.end(), [](char b) { return static_cast<uint8_t>(b) < 0x80; })) return;
  scores_->scoredBytes += text.size();
  std::vector<std::pair<int, std::vector<Character>>> decoded;
  for (size_t k = 0; k < kLanguageCount; ++k) {
    const Language& language = kLanguages[k];
    auto found = std::find_if(decoded.begin(), decoded.end(),
                              [&](const auto& entry) { return entry.first == language.codePage; });
    if (found == decoded.end()) {
      decoded.emplace_back(language.codePage, Decode(scores_->DecoderFor(language.codePage), text));
      found = decoded.end() - 1;
    }
    const bool doubleByte = IsDoubleByteCodePage(language.codePage);
    const Profile& profile = Profiles()[k];
    scores_->language[k] +=
        doubleByte ? ScoreDoubleByteText(profile, text, found->second) : ScoreSingleByteText(profile, found->second);
  }
}

namespace {

// How much better than Japanese another code page must read: better at all for a few
// characters, by an eighth of the Japanese score for a whole game.
long Margin(long japanese) { return std::max(1L, std::abs(japanese) / 8); }

}  // namespace

int CodePageDetector::Guess() const {
  const auto scores = scores_->CodePageScores();
  auto best = scores.front();  // 932; ties go to the earlier code page
  for (const auto& entry : scores)
    if (entry.second > best.second) best = entry;
  const long japanese = scores.front().second;
  return best.second >= japanese + Margin(japanese) ? best.first : DefaultCodePage;
}

bool CodePageDetector::IsClear() const {
  auto scores = scores_->CodePageScores();
  std::sort(scores.begin(), scores.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  return scores.size() < 2 || scores[0].second - scores[1].second >= 40;
}

int DetectCodePage(const std::vector<std::string>& texts) {
  CodePageDetector detector;
  for (const std::string& text : texts) {
    if (detector.IsClear() || detector.IsFull()) break;
    detector.Add(text);
  }
  return detector.Guess();
}

}  // namespace platform
