#pragma once
// RecordTexts: every text field of a record or list, nested records and lists included, for the
// code-page detection that reads a game's own words.

#include <string>
#include <vector>

class TCatalogBaseItem;
class TCatalog;
class TSTJMBPCWUWX;

// Appends the non-empty texts of `record` (and of the records and lists inside it) to `texts`.
void CollectRecordTexts(TCatalogBaseItem& record, std::vector<std::string>& texts);
void CollectListTexts(const TCatalog& list, std::vector<std::string>& texts);
// Every text of every table of the database.
void CollectDatabaseTexts(const TSTJMBPCWUWX& database, std::vector<std::string>& texts);
