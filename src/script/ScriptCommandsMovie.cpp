#include "script/ScriptCommandsMovie.h"

#include "script/ScriptCommands.h"

void RegisterMovieCommands(TScriptCommandTable& Table) { (void)Table; }
