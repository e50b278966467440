#include "data/GameTextsCodePage.h"

#include <memory>
#include <set>

#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/RecordTexts.h"
#include "platform/CodePageDetector.h"

namespace {

// The maps in the order a player meets them: where the party starts, then the tree's order.
std::vector<int> MapsToRead(const TSTJMBPCWUW& tree) {
  std::vector<int> ids;
  std::set<int> seen;
  const auto add = [&](int id) {
    if (id > 0 && seen.insert(id).second) ids.push_back(id);
  };
  add(tree.StartPosition.MapId(0));
  for (int id : tree.Order) {
    const auto* item = static_cast<const TSTJMBPCWUWItem*>(tree.ItemById(id));
    if (item && !item->IsArea()) add(id);
  }
  return ids;
}

}  // namespace

int DetectGameCodePage(const TSTJMBPCWUWX& database, const TSTJMBPCWUW& tree, const MapFileReader& readMap) {
  platform::CodePageDetector detector;
  std::vector<std::string> texts;
  CollectDatabaseTexts(database, texts);
  CollectListTexts(tree, texts);
  for (const std::string& text : texts) {
    if (detector.IsClear()) return detector.Guess();
    detector.Add(text);
  }
  size_t bytesRead = 0;
  for (int id : MapsToRead(tree)) {
    if (detector.IsClear() || detector.IsFull() || bytesRead >= MaxDetectionMapBytes) break;
    const std::optional<std::vector<uint8_t>> bytes = readMap(id);
    if (!bytes) continue;
    bytesRead += bytes->size();
    try {
      auto map = std::make_unique<TLcfMap>();
      map->LoadFromBytes(*bytes);
      std::vector<std::string> mapTexts;
      CollectRecordTexts(*map, mapTexts);
      for (const std::string& text : mapTexts) detector.Add(text);
    } catch (const std::exception&) {
      // A damaged map says so when the party enters it; its texts tell nothing here.
    }
  }
  return detector.Guess();
}
