/*
 * Holds helpers that several command groups share: variables and switches, the
 * constant-or-variable operand, durations converted to frames, message window release, the charged
 * page refresh, and checked database lookups. Without GameSystem, variable and switch reads give 0
 * or false and writes are dropped. A missing database table raises the missing-entry error of its
 * kind.
 */
#include "script/ScriptOperands.h"

#include <algorithm>

#include "battle/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "data/LD_Event.h"
#include "data/LD_Item.h"
#include "data/LD_Map.h"
#include "data/LD_RecordParts.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "script/LGD_Scripter.h"
#include "script/ScriptLinks.h"
#include "windows/MessageWindow.h"
#include "world/LGD_System.h"

namespace {

constexpr const char* kHeroMissing = "Event script referenced a hero that does not exist.";
constexpr const char* kItemMissing = "Event script referenced an item that does not exist.";
constexpr const char* kSkillMissing = "Event script referenced a skill that does not exist.";
constexpr const char* kStateMissing = "Event script referenced a condition that does not exist.";

}  // namespace

// Six frames per tenth of a second means 60 frames a second. The product is taken in 64 bits and
// then clamped, so 400000000 tenths gives INT32_MAX instead of wrapping to a negative count.
int32_t TenthsToFrames(int32_t Tenths) {
  constexpr int64_t kFramesPerTenth = 6;
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{Tenths} * kFramesPerTenth, INT32_MIN, INT32_MAX));
}

void ReleaseMessageWindow() {
  if (TLcfMessageWindow* window = GameScriptLinks().MessageWindow()) window->Release();
}

int32_t ScriptVariable(int Id) { return GameSystem ? GameSystem->GetVariable(Id) : 0; }

void SetScriptVariable(int Id, int32_t Value) {
  if (GameSystem) GameSystem->SetVariable(Id, Value);
}

bool ScriptSwitch(int Id) { return GameSystem && GameSystem->GetSwitch(Id); }

int32_t OperandValue(const TScriptCall& Call, int KindParam) {
  const int32_t value = Call.P(KindParam + 1);
  // P(KindParam) chooses the form and P(KindParam + 1) holds the constant or the variable id. For
  // example, (1, 5) reads variable 5, and (2, 5) gives 0.
  switch (Call.P(KindParam)) {
    case 0: return value;
    case 1: return ScriptVariable(value);
    default: return 0;
  }
}

namespace {

// The pages of the loaded map's events, every one of which a refresh may look at.
int64_t MapEventPages() {
  // Without a loaded map unit, no pages are counted and the refresh costs nothing.
  if (!CurrentMap) return 0;
  int64_t pages = 0;
  for (int i = 0; i < CurrentMap->Events.Count(); ++i)
    pages += static_cast<const TLcfEventItem*>(CurrentMap->Events.Items(i))->Pages.Count();
  return pages;
}

}  // namespace

void RefreshEventPages(TLcfgBaseScripter& Scripter) {
  // The charge is one line for each kPagesPerLine pages and uses integer division, so a map with
  // fewer pages than that adds no cost.
  Scripter.ChargeLines(MapEventPages() / TLcfgBaseScripter::kPagesPerLine);
  GameScriptLinks().RefreshPages();
}

TLcfgPlayerItem& ScriptActor(int ActorId) {
  if (!GameActors) throw ERecordNotFound(kHeroMissing);
  return GameActors->Get(ActorId);
}

void CheckItemExists(int ItemId) {
  if (!LcfItem) throw ERecordNotFound(kItemMissing);
  // Get is called only for its check of the id; the record it returns is discarded.
  LcfItem->Get(ItemId);
}

void CheckSkillExists(int SkillId) {
  if (!LcfSkill) throw ERecordNotFound(kSkillMissing);
  LcfSkill->Get(SkillId);
}

void CheckStateExists(int StateId) {
  if (!LcfStatus) throw ERecordNotFound(kStateMissing);
  LcfStatus->Get(StateId);
}
