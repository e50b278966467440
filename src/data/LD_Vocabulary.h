#pragma once
// LD_Vocabulary: the on-screen terms of the database (`TLcfVocabulary`, global `LcfVocabulary`):
// battle and level-up messages, menu labels, and the texts of the three shop styles and the two
// inn styles. Every term is a string, written even when empty.

#include <string>

#include "data/Catalog.h"

// The eleven texts of one shop style (chunks 41 to 51, 54 to 64 or 67 to 77).
struct TLcfVocabularyShop {
  static constexpr int kTexts = 11;
  std::string Texts[kTexts];
  // Text `Number` (1 to 11); empty for any other number.
  const std::string& Text(int Number) const;
};

// The five texts of one inn style (chunks 80 to 84 or 85 to 89).
struct TLcfVocabularyInn {
  static constexpr int kTexts = 5;
  std::string Texts[kTexts];
  // Text `Number` (1 to 5); empty for any other number.
  const std::string& Text(int Number) const;
};

class TLcfVocabulary : public TCatalogBaseItem {
 public:
  static constexpr int kShopStyles = 3;
  static constexpr int kInnStyles = 2;
  static constexpr int kLastId = 153;

  TLcfVocabulary() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;

  // The term of chunk `Id` (outside the shop and inn texts); empty for an id without a term.
  const std::string& Term(int Id) const;
  void SetTerm(int Id, const std::string& Text);
  // The texts of shop style 0 to 2 and inn style 0 to 1; nullptr for another style.
  const TLcfVocabularyShop* Shop(int Style) const;
  const TLcfVocabularyInn* Inn(int Style) const;

 private:
  // The string field of chunk `Id`, or nullptr when the vocabulary has no such chunk.
  std::string* Field(int Id);

  std::string terms_[kLastId + 1];
  TLcfVocabularyShop shops_[kShopStyles];
  TLcfVocabularyInn inns_[kInnStyles];
};
