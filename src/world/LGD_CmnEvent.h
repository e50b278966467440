#pragma once
// LGD_CmnEvent: the run-time state of the database's common events (`TLcfgCommonEvent`, global
// `CommonEventStates`): one parallel interpreter per common event, with the same id.
//
// The interpreter itself belongs to the script module. This unit knows it through
// TLcfgScriptState, a record whose saved chunks survive a load and a save unchanged; the script
// module installs the factory of its real interpreter with SetScriptStateFactory.

#include <cstdint>
#include <memory>

#include "data/Catalog.h"

class TLcfEventScriptList;
class TLcfCommonEventItem;

// The state of one parallel script as this unit needs it. The base class runs nothing; it keeps
// whatever chunks a save holds for it and writes them back unchanged.
class TLcfgScriptState : public TCatalogBaseItem {
 public:
  TLcfgScriptState() = default;
  void DescribeField(int, TCatalogVarData&, bool) override {}
  // Whether a script is loaded and not yet finished.
  virtual bool HasScript() const { return false; }
  // Starts `Script`; `OwnerEventId` is the map event running it, 0 for none.
  virtual void Start(const TLcfEventScriptList& /*Script*/, int /*OwnerEventId*/) {}
  // Runs the script for one frame.
  virtual void RunFrame() {}
};

using TScriptStateFactory = std::unique_ptr<TLcfgScriptState> (*)();
// The factory every new common-event state (and map event state) takes its interpreter from.
void SetScriptStateFactory(TScriptStateFactory Factory);
std::unique_ptr<TLcfgScriptState> MakeScriptState();

// The message of a common event that has no state.
inline constexpr const char* kCommonEventMissingError = "Event script referenced a common event that does not exist.";

class TLcfgCommonEventItem : public TCatalogItem {
 public:
  TLcfgCommonEventItem();
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;

  std::unique_ptr<TLcfgScriptState> Interpreter;
};

class TLcfgCommonEvent : public TCatalogOf<TLcfgCommonEventItem> {
 public:
  TLcfgCommonEvent() = default;

  // One item for each common event of the database, with its id (none without a database): items
  // 1 to N for the editor's numbering.
  void ResetStates();
  // Reads the saved list only when `SavedDatabaseCount` equals the database's save counter; in
  // every case an item for each common event of the database exists afterwards. The bytes are
  // consumed either way.
  void LoadStates(ByteReader& Stream, int SavedDatabaseCount);
  // As LoadStates with the counter the map's links report (GameMap), or the database's own.
  void LoadFromStream(ByteReader& Stream) override;

  // The item at `Index`; raises ERecordNotFound(kCommonEventMissingError) when there is none.
  TLcfgCommonEventItem& StateOf(int Index) const;
  // Once per frame: starts and runs the interpreter of a parallel common event whose switch
  // condition holds.
  void RunParallel(TLcfgCommonEventItem& Item);
  // A common event that is to start by itself now.
  bool AutoStartReady(const TLcfgCommonEventItem& Item) const;

 private:
  void EnsureItems();
  // The database record of a state; nullptr when the database has none.
  static const TLcfCommonEventItem* RecordOf(const TLcfgCommonEventItem& Item);
};

// The common-event states of the running game; nullptr outside a run.
extern TLcfgCommonEvent* CommonEventStates;
