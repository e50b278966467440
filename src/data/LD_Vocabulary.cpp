/*
 * Maps each vocabulary chunk id to its string. Term ids each get their own array slot.
 * Eleven-chunk ranges from 41, 54 and 67 go to the shop styles, and five-chunk ranges from 80 and
 * 85 go to the inn styles. Field does this routing for DescribeField and SetTerm, and the const
 * getters give an empty string or nullptr outside their ranges.
 */
#include "data/LD_Vocabulary.h"

#include <array>

namespace {

// One empty string lives for the whole program, so getters can return a reference to it for an id
// or number out of range.
const std::string kEmpty;

// The terms outside the shop and inn texts.
bool IsTermId(int id) {
  // Ids 1, 3 and 40, the shop and inn ranges and the other gaps are not terms, so Term gives them
  // the empty string.
  if (id == 2 || (id >= 4 && id <= 39)) return true;
  if (id == 92 || id == 93 || id == 95 || (id >= 101 && id <= 108) || id == 110 || id == 112) return true;
  if (id == 114 || id == 115 || (id >= 117 && id <= 140)) return true;
  return (id >= 146 && id <= 148) || (id >= 151 && id <= 153);
}

// First chunk id of each shop style's and inn style's texts.
constexpr int kShopFirst[TLcfVocabulary::kShopStyles] = {41, 54, 67};
constexpr int kInnFirst[TLcfVocabulary::kInnStyles] = {80, 85};

// Names the data tool shows: "Term38", "Shop1Text4", "Inn0Text2".
const std::array<std::string, TLcfVocabulary::kLastId + 1>& ChunkNames() {
  // The names are built once, on the first call. Ids in no range keep an empty name. Example:
  // chunk 56 is shop style 1, text 3, named "Shop1Text3".
  static const auto names = [] {
    std::array<std::string, TLcfVocabulary::kLastId + 1> result;
    for (int id = 0; id <= TLcfVocabulary::kLastId; ++id) {
      if (IsTermId(id)) result[static_cast<size_t>(id)] = "Term" + std::to_string(id);
    }
    for (int s = 0; s < TLcfVocabulary::kShopStyles; ++s) {
      for (int k = 0; k < TLcfVocabularyShop::kTexts; ++k)
        result[static_cast<size_t>(kShopFirst[s] + k)] = "Shop" + std::to_string(s) + "Text" + std::to_string(k + 1);
    }
    for (int s = 0; s < TLcfVocabulary::kInnStyles; ++s) {
      for (int k = 0; k < TLcfVocabularyInn::kTexts; ++k)
        result[static_cast<size_t>(kInnFirst[s] + k)] = "Inn" + std::to_string(s) + "Text" + std::to_string(k + 1);
    }
    return result;
  }();
  return names;
}

}  // namespace

const std::string& TLcfVocabularyShop::Text(int Number) const {
  return Number >= 1 && Number <= kTexts ? Texts[Number - 1] : kEmpty;
}

const std::string& TLcfVocabularyInn::Text(int Number) const {
  return Number >= 1 && Number <= kTexts ? Texts[Number - 1] : kEmpty;
}

std::string* TLcfVocabulary::Field(int Id) {
  // Terms are checked first, but the term, shop and inn ranges never overlap, so the order does
  // not change the result.
  if (IsTermId(Id)) return &terms_[Id];
  for (int s = 0; s < kShopStyles; ++s) {
    if (Id >= kShopFirst[s] && Id < kShopFirst[s] + TLcfVocabularyShop::kTexts)
      return &shops_[s].Texts[Id - kShopFirst[s]];
  }
  for (int s = 0; s < kInnStyles; ++s) {
    if (Id >= kInnFirst[s] && Id < kInnFirst[s] + TLcfVocabularyInn::kTexts) return &inns_[s].Texts[Id - kInnFirst[s]];
  }
  return nullptr;
}

void TLcfVocabulary::DescribeField(int Id, TCatalogVarData& V, bool) {
  // Field only returns a string for ids up to kLastId, so the name lookup stays inside the names
  // array.
  if (std::string* field = Field(Id)) V.SetStringVar(*field, false, ChunkNames()[static_cast<size_t>(Id)].c_str());
}

// Unlike SetTerm, this reads only term ids; shop and inn texts are read through Shop and Inn.
const std::string& TLcfVocabulary::Term(int Id) const { return IsTermId(Id) ? terms_[Id] : kEmpty; }

void TLcfVocabulary::SetTerm(int Id, const std::string& Text) {
  if (std::string* field = Field(Id)) *field = Text;
}

const TLcfVocabularyShop* TLcfVocabulary::Shop(int Style) const {
  return Style >= 0 && Style < kShopStyles ? &shops_[Style] : nullptr;
}

const TLcfVocabularyInn* TLcfVocabulary::Inn(int Style) const {
  return Style >= 0 && Style < kInnStyles ? &inns_[Style] : nullptr;
}
