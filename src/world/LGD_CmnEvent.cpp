#include "world/LGD_CmnEvent.h"

#include "data/DataBaseObj.h"
#include "data/LD_RecordParts.h"
#include "world/LGD_Map.h"
#include "world/LGD_System.h"

TLcfgCommonEvent* CommonEventStates = nullptr;

namespace {

std::unique_ptr<TLcfgScriptState> MakeKeptState() { return std::make_unique<TLcfgScriptState>(); }

TScriptStateFactory scriptStateFactory = &MakeKeptState;

int DatabaseSaveCount() { return LcfSystem ? LcfSystem->SaveCount : 0; }

}  // namespace

void SetScriptStateFactory(TScriptStateFactory Factory) { scriptStateFactory = Factory ? Factory : &MakeKeptState; }

std::unique_ptr<TLcfgScriptState> MakeScriptState() { return scriptStateFactory(); }

TLcfgCommonEventItem::TLcfgCommonEventItem() : Interpreter(MakeScriptState()) { Reset(); }

void TLcfgCommonEventItem::DescribeField(int Id, TCatalogVarData& VarData, bool) {
  if (Id == 1) VarData.SetRecordVar(*Interpreter, "Interpreter");
}

void TLcfgCommonEvent::ResetStates() {
  Clear();
  EnsureItems();
}

void TLcfgCommonEvent::EnsureItems() {
  // One state for each common event of the database, with its id: a database whose ids have
  // gaps (or one huge id) gets no states for the ids it does not have.
  if (!LcfCommonEvent) return;
  for (int i = 0, n = LcfCommonEvent->Count(); i < n; ++i)
    if (const TCatalogItem* record = LcfCommonEvent->Items(i)) Need(record->Id);
}

void TLcfgCommonEvent::LoadStates(ByteReader& Stream, int SavedDatabaseCount) {
  if (SavedDatabaseCount == DatabaseSaveCount()) {
    try {
      TCatalog::LoadFromStream(Stream);
    } catch (...) {
      EnsureItems();
      throw;
    }
  } else {
    // The database was written again since the game was saved: the saved interpreters may run
    // scripts that no longer exist, so the fresh states stay. The saved list is still read past.
    TCatalogOf<TLcfgCommonEventItem> skipped;
    skipped.LoadFromStream(Stream);
  }
  EnsureItems();
}

void TLcfgCommonEvent::LoadFromStream(ByteReader& Stream) {
  int saved = GameMap ? GameMap->Links->SavedDatabaseCount() : DatabaseSaveCount();
  LoadStates(Stream, saved);
}

TLcfgCommonEventItem& TLcfgCommonEvent::StateOf(int Index) const {
  TLcfgCommonEventItem* item = Items(Index);
  if (!item) throw ERecordNotFound(kCommonEventMissingError);
  return *item;
}

const TLcfCommonEventItem* TLcfgCommonEvent::RecordOf(const TLcfgCommonEventItem& Item) {
  return LcfCommonEvent ? LcfCommonEvent->ItemById(Item.Id) : nullptr;
}

void TLcfgCommonEvent::RunParallel(TLcfgCommonEventItem& Item) {
  const TLcfCommonEventItem* record = RecordOf(Item);
  if (!record) return;
  if (record->SwitchCondition && !(GameSystem && GameSystem->GetSwitch(record->SwitchId))) return;
  if (record->Trigger != ctParallel) return;
  if (!Item.Interpreter->HasScript()) Item.Interpreter->Start(record->Script, 0);
  Item.Interpreter->RunFrame();
}

bool TLcfgCommonEvent::AutoStartReady(const TLcfgCommonEventItem& Item) const {
  const TLcfCommonEventItem* record = RecordOf(Item);
  if (!record) return false;
  bool switchOn = !record->SwitchCondition || (GameSystem && GameSystem->GetSwitch(record->SwitchId));
  return record->ReadyToAutoStart(switchOn);
}
