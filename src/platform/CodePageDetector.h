#pragma once
// CodePageDetector: which of the supported code pages a game's texts were written in, judged by
// what each code page's languages look like once the bytes are decoded.
//
// Each language (English, French, Spanish, ... Polish, Czech, Hungarian, ... Russian, Ukrainian,
// Serbian, ... Japanese, Chinese, Korean) scores every character above ASCII as decoded in its
// code page: its own letters, the punctuation its writers use (’ “ ” … « » ¿ ¡ „), its common
// hanzi, kana or Hangul count for it; letters of other languages, symbols, bytes that do not
// decode, letters glued to the wrong script, words that no language spells (a run of accented
// letters, a Cyrillic word without a vowel, a capital after a small letter) count against it. A
// code page scores as its best language, so a game keeps the points of its own language whole.
//
// Japanese (932), the default, is kept unless another code page scores better by a margin that
// grows with the evidence; texts of ASCII alone leave every score at zero and so 932.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class CodePageDetector {
 public:
  // The bytes of texts (with a byte above ASCII) scored at most: far more than any game needs to
  // tell its code page, a few tens of milliseconds of scoring.
  static constexpr size_t MaxScoredBytes = size_t(48) << 10;

  CodePageDetector();
  ~CodePageDetector();
  CodePageDetector(const CodePageDetector&) = delete;
  CodePageDetector& operator=(const CodePageDetector&) = delete;

  // Adds one text (a name, a message line, a menu word) in the game's bytes. Texts of ASCII
  // alone tell nothing and are passed over; once MaxScoredBytes of other texts have been
  // scored, further texts are passed over too, so that a large game costs no more than that.
  void Add(std::string_view text);
  // True when the detector takes no more texts.
  bool IsFull() const;
  // The code page the texts so far read best in (932 when nothing tells them apart).
  int Guess() const;
  // True when the texts so far decide clearly: the best code page leads every other by a wide
  // margin, so reading more of the game would not change the guess.
  bool IsClear() const;

 private:
  struct Scores;
  std::unique_ptr<Scores> scores_;
};

// The guess for all of `texts` at once.
int DetectCodePage(const std::vector<std::string>& texts);

}  // namespace platform
