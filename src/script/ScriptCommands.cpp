/*
 * Builds the game's command table by letting each command group register its functions, and
 * answers lookups by code through a vector indexed by code.
 */
#include "script/ScriptCommands.h"

#include "script/ScriptCommandsActor.h"
#include "script/ScriptCommandsBattle.h"
#include "script/ScriptCommandsData.h"
#include "script/ScriptCommandsFlow.h"
#include "script/ScriptCommandsMap.h"
#include "script/ScriptCommandsMessage.h"
#include "script/ScriptCommandsMovie.h"
#include "script/ScriptCommandsScene.h"
#include "script/ScriptCommandsScreen.h"

void TScriptCommandTable::Add(int Code, TScriptCommand Command) {
  if (Code < 0 || Code > kMaxCode) return;
  // Growing with nullptr fills the gaps, so Find answers nullptr for unregistered codes below the
  // highest one.
  if (byCode_.size() <= static_cast<size_t>(Code)) byCode_.resize(static_cast<size_t>(Code) + 1, nullptr);
  byCode_[static_cast<size_t>(Code)] = Command;
}

namespace {

TScriptCommandTable BuildTable() {
  // A later group's Add replaces an earlier group's function for the same code, so this order
  // decides which group wins.
  TScriptCommandTable table;
  RegisterFlowCommands(table);
  RegisterMessageCommands(table);
  RegisterDataCommands(table);
  RegisterActorCommands(table);
  RegisterMapCommands(table);
  RegisterScreenCommands(table);
  RegisterSceneCommands(table);
  RegisterMovieCommands(table);
  RegisterBattleCommands(table);
  return table;
}

}  // namespace

TScriptCommandTable& ScriptCommands() {
  // A function-local static, so the table is built once, on the first lookup.
  static TScriptCommandTable table = BuildTable();
  return table;
}
