#pragma once
// ScriptOperands: what several command groups share: reading and writing variables, the operand
// form "value (Pi, Pj)" (Pi 0 the constant Pj, 1 variable Pj, other 0), the page refresh after a
// change that page conditions read, and the checked lookups of database records by id.

#include <cstdint>

#include "script/ScriptCommands.h"

class TLcfgBaseScripter;

class TLcfgPlayerItem;

// Variable `Id` (0 without a system state or for an id it does not hold).
int32_t ScriptVariable(int Id);
// Stores a variable; ids below 1 are ignored.
void SetScriptVariable(int Id, int32_t Value);
bool ScriptSwitch(int Id);

// The operand of parameters (`KindParam`, `KindParam` + 1).
int32_t OperandValue(const TScriptCall& Call, int KindParam);

// A duration given in tenths of a second, in frames. Game files may hold any 32-bit value: the
// product is kept within 32 bits instead of overflowing.
int32_t TenthsToFrames(int32_t Tenths);

// Closes the message window at once (scene hand-overs and screen changes do not wait for it).
void ReleaseMessageWindow();

// Every map event chooses its page again; `Scripter` is charged for the pages looked at.
void RefreshEventPages(TLcfgBaseScripter& Scripter);

// The actor with that id; raises the missing hero message.
TLcfgPlayerItem& ScriptActor(int ActorId);
// Raise the missing-entry message of their kind when the database lacks the id.
void CheckItemExists(int ItemId);
void CheckSkillExists(int SkillId);
void CheckStateExists(int StateId);
