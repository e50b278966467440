#pragma once
// ScriptCommandsActor: the commands that change actors: experience, levels, parameters, skills,
// equipment, HP, MP, states, full recovery, simulated attacks, class and battle commands, and
// names, titles, walking graphics and faces.

class TScriptCommandTable;

void RegisterActorCommands(TScriptCommandTable& Table);
