/*
 * Walks every described field of a record, recurses into nested records and lists, and appends
 * each non-empty string. CollectDatabaseTexts runs this over every list and record that the
 * database's Tables() yields.
 */
#include "data/RecordTexts.h"

#include "data/Catalog.h"
#include "data/DataBaseObj.h"

void CollectRecordTexts(TCatalogBaseItem& record, std::vector<std::string>& texts) {
  for (int id : record.DescribedIds()) {
    // Each id is described into a fresh VarData, whose Kind tells how to read its Data pointer.
    TCatalogVarData field;
    record.DescribeField(id, field, false);
    switch (field.Kind) {
      case cvString:
        if (const auto& text = *static_cast<const std::string*>(field.Data); !text.empty()) texts.push_back(text);
        break;
      case cvRecord: CollectRecordTexts(*static_cast<TCatalogBaseItem*>(field.Data), texts); break;
      case cvList: CollectListTexts(*static_cast<const TCatalog*>(field.Data), texts); break;
      default: break;
    }
  }
}

void CollectListTexts(const TCatalog& list, std::vector<std::string>& texts) {
  for (int i = 0; i < list.Count(); ++i) CollectRecordTexts(*list.Items(i), texts);
}

void CollectDatabaseTexts(const TSTJMBPCWUWX& database, std::vector<std::string>& texts) {
  for (const auto& table : database.Tables()) {
    // A table may have a list, a record or both, and its list texts come before its record texts.
    if (table.List) CollectListTexts(*table.List, texts);
    if (table.Record) CollectRecordTexts(*table.Record, texts);
  }
}
