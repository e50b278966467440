#pragma once
// ScriptCommandsFlow: the commands that steer a script: the end of a list, conditional branches
// and their else, loops and breaks, labels and jumps, waits, key input, comments, the end of
// event processing and the calls of common events and map event pages.

class TScriptCommandTable;
struct TScriptCall;

void RegisterFlowCommands(TScriptCommandTable& Table);

// The case rule every case line follows (choices, else, battle, shop and inn results): when the
// structure at the line's indent chose `Value`, the case is marked taken and its body runs;
// otherwise the script passes on to the next line at the same indent.
void RunScriptCase(TScriptCall& Call, int Value);

// The branch rule of the conditional branches (map and battle): when the condition `Holds`, the
// structure at the line's indent is marked taken and the body runs; otherwise it chose 1 (the
// else case) and the script passes on to the next line at the same indent.
void RunScriptBranch(TScriptCall& Call, bool Holds);
