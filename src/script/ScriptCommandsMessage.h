#pragma once
// ScriptCommandsMessage: the commands that talk to the player through the message window: show
// message, message options, select face, show choices with their cases, and input number.

class TScriptCommandTable;

void RegisterMessageCommands(TScriptCommandTable& Table);
