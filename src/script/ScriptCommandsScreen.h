#pragma once
// ScriptCommandsScreen: the event commands of the screen, pictures, sound and the system's music, sounds, graphic and
// transitions.

class TScriptCommandTable;

void RegisterScreenCommands(TScriptCommandTable& Table);
